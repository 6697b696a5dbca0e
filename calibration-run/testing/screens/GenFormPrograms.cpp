/*
 * Runs a test's two external programs through the hooks and turns their answers into a nominal, a
 * pending action or a jump. Nothing is carried out here: the choice is stored and the run's stop
 * request raised, and the owner reads it once its loop has returned. Both runs first clear the
 * pending nominal, so an earlier answer can't leak into the next test.
 */
#include "calibration-run/testing/screens/GenFormPrograms.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/GenFormView.h"
#include "calibration-run/testing/screens/MulFormLoops.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

namespace text = common::text;

GenFormPrograms::GenFormPrograms(TestRun& run, ScreenValues& values, ScreenHooks& hooks, GenFormView& view,
                                 const bool& closed)
    : run_(run), values_(values), hooks_(hooks), view_(view), closed_(closed) {}

void GenFormPrograms::RunExtAdj() {
    auto& t = run_.CurrentTest;
    const auto& s = values_;
    run_.PendingNominalText.clear();
    ScreenHooks::ExternalReading answer;
    // The limit itself is not enough: with a limit of 50, a per cent of 50 runs nothing and -50.1
    // does. The step below is still followed, then from the default answer.
    if (!t.ExtCalProg.trimmed().isEmpty() && std::fabs(s.PerSpec) > t.ExtCalPerSpec) {
        // The program is handed the reading in the nominal's own unit ("10.05mV").
        const double multiplier = s.NominalPrefixMultiplier == 0 ? 1 : s.NominalPrefixMultiplier;
        // A reading of 0.01005 with multiplier 0.001 becomes 10.05 before the unit is added. The
        // text is a member because RunExtProg hands it on too.
        extReadingText_ =
            text::FormatNumber(s.ReadingValue / multiplier, QStringLiteral("############0.0########")) +
            t.NominalUnit;
        common::guard(u"RunExternalCalProgram", [&] {
            answer = hooks_.RunExternalCalProgram(t.MeterFunction, extReadingText_, values_.PerSpec);
        });
        // A nominal the program answers is the next test's.
        if (!answer.answer.isEmpty())
            run_.PendingNominalText = answer.answer;
    }
    follow(NextStepOf(answer));
}

void GenFormPrograms::RunExtProg() {
    auto& t = run_.CurrentTest;
    if (t.ExtConProg.trimmed().isEmpty() || closed_)
        return;
    run_.PendingNominalText.clear();
    ScreenHooks::ExternalReading answer;
    common::guard(u"RunExternalControlProgram", [&] {
        answer = hooks_.RunExternalControlProgram(t.MeterFunction, extReadingText_, values_.PerSpec);
    });
    // The screen can close while the program runs, so the flag is read again before the answer
    // touches the view or the run.
    if (closed_)
        return;
    // A value the program answers is the nominal the unit was set to.
    if (!answer.answer.isEmpty())
        view_.showNominal(ShowScreenNominal(run_, values_, answer.answer));
    // Stay is filtered out because follow() would clear a jump already waiting.
    if (const NextStep next = ControlStepOf(answer); next.kind != NextStep::Kind::Stay)
        follow(next);
}

void GenFormPrograms::follow(const NextStep& next) {
    jumpTest_ = 0;
    if (next.kind == NextStep::Kind::Jump) {
        // List indexes start at 0 and jumpTest_ keeps 0 for none, so index 4 is stored as 5.
        jumpTest_ = next.listIndex + 1;
        run_.StopRequest = true; // the jump waits for the loop to return
    } else if (const QString action = ActionLetterOf(next); !action.isEmpty()) {
        setPendingAction(action);
    }
}

void GenFormPrograms::setPendingAction(const QString& action) {
    run_.StopRequest = true;
    pendingAction_ = action;
}

} // namespace runval
