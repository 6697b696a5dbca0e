/*
 * Works out what a window paints and asks, afresh at every call, from the run, the screen's values
 * and view, and the last verdict letter. Nothing is cached or changed here, so each answer follows
 * the state as the reading loop left it. Verdict colours come from the shared judging code, and
 * the texts of Enter's questions from the screen's words.
 */
#include "calibration-run/testing/screens/GenFormLook.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/GenFormView.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "calibration-run/testing/screens/TestListLines.h"

namespace runval {

using common::schema::TestKind;

bool TripOrBondTest(TestKind k) {
    return k == TestKind::TripCurrent || k == TestKind::BondCurrent;
}

// Keeps references only, the verdict letter included, so all five objects must outlive this one;
// later changes to them show without an update call.
GenFormLook::GenFormLook(const TestRun& run, const ScreenValues& values, const GenFormView& view,
                         const QString& verdict, const ScreenWords& words)
    : run_(run), values_(values), view_(view), verdict_(verdict), words_(words) {}

// Peak hold darkens the panel in any test, whereas the tester's flag counts only in a trip or bond
// test.
bool GenFormLook::sampleDarkRed() const {
    return view_.peakHold || (view_.testerRed && TripOrBondTest(run_.CurrentTest.kind()));
}

double GenFormLook::perSpec() const {
    return values_.PerSpec;
}

VerdictLook GenFormLook::verdictLook() const {
    return LookOfVerdict(verdict_);
}

QString GenFormLook::autoStepText() const {
    return words_.autoStepText(run_.AutoStep);
}

// The view's flags are checked besides the letter, so N or Y flashes only while a real reading
// stands on the scale.
bool GenFormLook::barsFlash() const {
    return view_.hasReading && !view_.checkConnections && verdictLook().flash;
}

QString GenFormLook::liveListLine() const {
    return CurrentLiveLine(run_, values_, view_.liveReading);
}

ScaleView GenFormLook::scale() const {
    const auto& s = values_;
    if (view_.checkConnections) {
        // An overload hides the pointer and the bars; the arrow of its side stands alone.
        ScaleView v;
        // The sign of the per cent picks the side: -130 gives the left arrow, 130 the right. Zero
        // counts as right, so exactly one arrow shows.
        v.leftArrow = s.PerSpec < 0;
        v.rightArrow = !v.leftArrow;
        return v;
    }
    // Without a reading (none yet, or the instrument stopped giving them) nothing stands on
    // the scale: an arrow at either end would say where a reading lies.
    if (!view_.hasReading)
        return {};
    return ScreenScale(s.PointerPosition, s.UncertaintyHalfWidth, false, GenFormScaleGeometry());
}

bool GenFormLook::safetyWarningFirst() const {
    return run_.CurrentTest.kind() == TestKind::TestVolt;
}

QString GenFormLook::safetyWarningTitle() const {
    return words_.caption("ReleaseButtonMsgTitle", QStringLiteral("Safety Warning"));
}

QString GenFormLook::safetyWarningText() const {
    return words_.caption("ReleaseButtonMsg1",
                          QStringLiteral("Please release the Insulation / Continuity tester TEST button.")) +
           kScreenCr + kScreenCr +
           words_.caption("ReleaseButtonMsg2", QStringLiteral("Click OK to continue."));
}

QString GenFormLook::checkConnectionsText() const {
    return words_.caption("CheckConnections", QStringLiteral("CHECK CONNECTIONS / OUTPUT"));
}

QString GenFormLook::outOfSpecText() const {
    return words_.outOfSpecQuestion(values_.PerSpec, "CurrentReadingMsg1", "CurrentReadingMsg2");
}

} // namespace runval
