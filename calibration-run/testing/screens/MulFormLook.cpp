/*
 * Turns the screen's state into what the window displays: caption, title, prompt, scale, deviation
 * and live list line. It computes no reading and changes nothing; MulFormLogic fills the values,
 * boxes, verdict and method handed over here. Texts go through ScreenWords with an English
 * default.
 */
#include "calibration-run/testing/screens/MulFormLook.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/MulFormBoxes.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "calibration-run/testing/screens/TestListLines.h"

namespace runval {

// MulFormLogic constructs this before load() fills the boxes and picks the method, so nothing may
// be read from the arguments here.
MulFormLook::MulFormLook(const TestRun& run, const ScreenValues& values, const ScreenWords& words,
                         const QString& verdict, const MulFormBoxes& boxes, const InputMethod& method)
    : run_(run), values_(values), words_(words), verdict_(verdict), boxes_(boxes), method_(method) {}

QString MulFormLook::windowCaption() const {
    const bool pressure = run_.CurrentTest.kind() == common::schema::TestKind::PresGauge;
    // Both kinds use the same caption key; only the English default differs for a pressure gauge.
    return ScreenCaptions(run_, words_.captions())
        .caption("Multimeter Calibration", pressure ? QStringLiteral("Pressure Gauge Calibration")
                                                    : QStringLiteral("Multimeter Calibration"));
}

QString MulFormLook::titleText() const {
    return ScreenCaptions(run_, words_.captions()).title();
}

bool MulFormLook::afterAdjustmentSection() const {
    return run_.TestSection == 3;
}

QString MulFormLook::promptText() const {
    switch (method_) {
    case InputMethod::Dev:
        // The prompt ends with the test's NominalText, which load() normally rewrites in its
        // displayed form, such as "100mV".
        return words_.caption("Adjust output for meter reading of",
                              QStringLiteral("Adjust output for meter reading of")) +
               QLatin1Char(' ') + run_.CurrentTest.NominalText;
    case InputMethod::IncDec:
        return words_.caption("Adjust flashing screen value to equal value on meter",
                              QStringLiteral("Adjust flashing screen value to equal value on meter"));
    // Covers Keyboard and Ieee.
    default:
        return words_.caption("Enter value displayed on meter",
                              QStringLiteral("Enter value displayed on meter (without units)."));
    }
}

// "IncDec" hides the pointer whatever the flag says, since a reading taken by processReading()
// clears pointerHidden for any method.
ScaleView MulFormLook::scale() const {
    return MulFormScale(values_.PointerPosition, values_.UncertaintyHalfWidth,
                        boxes_.pointerHidden || method_ == InputMethod::IncDec);
}

QString MulFormLook::deviationText() const {
    return DeviationText(values_.PerSpec);
}

QString MulFormLook::liveListLine() const {
    return CurrentLiveLine(run_, values_, boxes_.liveReading);
}

// Asks about the same PerSpec that deviationText() displays.
QString MulFormLook::outOfSpecText() const {
    return words_.outOfSpecQuestion(values_.PerSpec, "WithinSpecMsg1", "WithinSpecMsg2");
}

} // namespace runval
