/*
 * Applies a test's formula either to the reading or to the nominal, depending on whether it
 * contains "N=". onReading() replaces the reading in the screen values; onNominal() computes a new
 * nominal and passes it through ShowScreenNominal, which writes it to both the screen values and
 * the current test. Results that are not finite are dropped. Warnings from either path go through
 * one OnceDialogs, so a formula evaluated again and again does not repeat its message.
 */
#include "calibration-run/testing/screens/ScreenFormula.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/maths/TestFormula.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/RunFormulaContext.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/DialogService.h"

#include <QSet>

#include <cmath>

namespace runval {

bool NominalFormula(const QString& formulation) {
    // Matches at any position and in either case, but without blanks: "n=t5" is a nominal formula,
    // "N = 5" is not.
    return formulation.contains(QLatin1String("N="), Qt::CaseInsensitive);
}

bool ReadingFormula(const QString& formulation) {
    // Every formula that is not blank is thus of exactly one kind, and onReading() and onNominal()
    // never both act on the same one.
    return !formulation.trimmed().isEmpty() && !NominalFormula(formulation);
}

namespace {

// ShowNominalValue's view of the run: the screen values and the current test's nominal.
class RunNominalDisplay final : public NominalDisplayContext {
public:
    RunNominalDisplay(TestRun& run, ScreenValues& screen) : run_(run), screen_(screen) {}
    QString screenNominalUnit() const override { return screen_.ScreenNominalUnit; }
    QString valuePattern() const override { return run_.ValuePattern; }
    common::schema::TestKind testKind() const override { return run_.CurrentTest.kind(); }
    void setScreenNominalValue(double value) override { screen_.ScreenNominalValue = value; }
    // A scale of 0 is kept as 1, as in LoadScreenNominal, because values are divided by it for
    // display.
    void setScreenUnitScale(double scale) override { screen_.ScreenUnitScale = scale == 0 ? 1 : scale; }
    void setCurrentNominalText(const QString& text) override { run_.CurrentTest.NominalText = text; }
    // Only the target is remembered; ShowScreenNominal hands it back so that the caller can fill
    // the right box.
    void showNominal(NominalTarget target, const QString&) override { target_ = target; }
    NominalTarget target() const { return target_; }

private:
    TestRun& run_;
    ScreenValues& screen_;
    NominalTarget target_ = NominalTarget::None;
};

} // namespace

std::optional<ShownNominal> ShowScreenNominal(TestRun& run, ScreenValues& screen,
                                              const QString& nominalText) {
    QString text = nominalText.trimmed();
    // Left before anything is written, so a text that is no reading leaves the screen and the test
    // as they were.
    if (!IsReading(text))
        return std::nullopt;
    RunNominalDisplay display(run, screen);
    ShowNominalValue(text, display);
    return ShownNominal{text, display.target()};
}

// Shows each warning once; everything else goes to the program's dialogs.
class ScreenFormula::OnceDialogs final : public common::DialogService {
public:
    explicit OnceDialogs(common::DialogService& dialogs) : dialogs_(dialogs) {}
    common::MsgAnswer message(const common::MessageRequest& request) override {
        // The zero character keeps title and text apart: "AB" with "C" and "A" with "BC" are
        // different messages.
        const QString key = request.title + QChar(0) + request.text;
        // A repeat is answered Ok without being shown. The set lives as long as the ScreenFormula,
        // not for one evaluation.
        if (shown_.contains(key))
            return common::MsgAnswer::Ok;
        shown_.insert(key);
        return dialogs_.message(request);
    }
    std::optional<QString> input(const common::InputRequest& request) override {
        return dialogs_.input(request);
    }
    std::optional<QString> file(const common::FileRequest& request) override {
        return dialogs_.file(request);
    }
    std::optional<common::PrinterChoice> printer(const QString& title,
                                                 const common::PrinterChoice& initial) override {
        return dialogs_.printer(title, initial);
    }

private:
    common::DialogService& dialogs_;
    QSet<QString> shown_;
};

ScreenFormula::ScreenFormula(TestRun& run, ScreenValues& values, common::DialogService& dialogs,
                             const ScreenHooks& hooks)
    : run_(run), values_(values), hooks_(hooks), dialogs_(std::make_unique<OnceDialogs>(dialogs)) {}

// Defined here, where OnceDialogs is a complete type, as the unique_ptr needs for deleting it.
ScreenFormula::~ScreenFormula() = default;

void ScreenFormula::onReading() {
    const QString formulation = run_.CurrentTest.Formulation;
    double& reading = values_.ReadingValue;
    // An infinite or NaN reading, such as an overload may be, is left as it is.
    if (!ReadingFormula(formulation) || !std::isfinite(reading))
        return;
    // READ in the formula is the reading itself.
    RunFormulaContext context(run_, hooks_.instruments(), &values_);
    int errorFlag = 0;
    // The formula works on a copy, so ReadingValue still holds the raw reading during the
    // evaluation and survives a result that is not finite. A second call for the same reading
    // would apply the formula to its own result.
    double value = reading;
    EvaluateTestFormula(value, formulation, errorFlag, context, *dialogs_);
    if (std::isfinite(value))
        reading = value;
}

std::optional<ShownNominal> ScreenFormula::onNominal() {
    const QString formulation = run_.CurrentTest.Formulation;
    if (!NominalFormula(formulation))
        return std::nullopt;
    RunFormulaContext context(run_, hooks_.instruments(), &values_);
    int errorFlag = 0;
    // The evaluation starts from the nominal now on the screen.
    double value = values_.ScreenNominalValue;
    // Its operands are read in capitals, as "n=t5" was meant.
    EvaluateTestFormula(value, formulation.toUpper(), errorFlag, context, *dialogs_);
    if (!std::isfinite(value))
        return std::nullopt;
    // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 becomes "0.3". The text
    // carries no unit; the display context supplies the screen's.
    return ShowScreenNominal(run_, values_, QString::number(value, 'g', 15));
}

} // namespace runval
