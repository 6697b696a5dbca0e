/*
 * Gives the model drivers their shared groundwork: operator texts, the screen repaint, and the
 * values a deviation step is worked out from. Conversions of thermocouple temperatures happen
 * inside a callable, which has no outcome to report through, so it leaves its boxes in `notices_`.
 * A driver that converts passes its outcome through `noticed()` at the end; otherwise the boxes
 * stay and turn up with a later outcome.
 */
#include "calibration-run/instruments/drivers/StandardDriver.h"

#include "calibration-run/instruments/drivers/SourceCommands.h"
#include "calibration-run/maths/Temperature.h"
#include "common/services/Clock.h"

#include <stdexcept>

namespace runval {

QString ClampCoilTitle() {
    return QStringLiteral("Clamp Coil Required");
}

QString ClampCoilText() {
    return QStringLiteral("The required current setting is > 20A - a clamp coil has not been "
                          "configured for use.\r\rDo you want to use a 50 Turn coil?");
}

QString LostCalibratorText(const QString& where, const QString& reason) {
    return QStringLiteral("The ") + where + QStringLiteral(" was lost (") + reason + QStringLiteral(").\r\r") +
           QStringLiteral("The output has not been set and no further command was sent. Reconnect the "
                          "calibrator, then press Enter on the test screen and click Retry to set the output again.");
}

// `state()` and `test()` dereference these pointers without a check, so a driver without either
// must not come into being.
StandardDriver::StandardDriver(const DriverParts& parts, StandardRole role) : parts_(parts), role_(role) {
    if (!parts_.state || !parts_.test)
        throw std::logic_error("a driver is made without the drivers' state or the test it works for");
}

void StandardDriver::repaintBeforeHighVoltage() {
    if (parts_.repaintScreen)
        parts_.repaintScreen();
    else
        parts_.clock.processEvents();
}

std::function<QString(const QString&, double)>
StandardDriver::thermocoupleVoltage(const ColdJunction& coldJunction) const {
    // The cold junction's text is copied, but `this` is captured as a pointer: the callable may
    // outlive the request, not the driver.
    return [this, cold = coldJunction.temperature](const QString& function, double t) {
        bool outOfRange = false;
        const QString text = ThermocoupleCompensation(function, t, cold, outOfRange);
        if (outOfRange)
            notices_.push_back(DriverBox{ColdJunctionRangeTitle(), ColdJunctionRangeText()});
        return text;
    };
}

// Kept boxes go in front of the outcome's own, in the order they arose, and the list is emptied so
// that none is shown twice.
DriverOutcome StandardDriver::noticed(DriverOutcome outcome) const {
    outcome.notices.insert(outcome.notices.begin(), notices_.begin(), notices_.end());
    notices_.clear();
    return outcome;
}

DeviationInput StandardDriver::deviationInput(const DeviationRequest& request) const {
    const CurrentTestData& t = test();
    DeviationInput in;
    in.outputValue = state().CalibratorOutputValue;
    in.unit = t.NominalUnit;
    in.function = t.Function;
    in.frequency = frequencyValue(t.FrequencyText);
    in.nominalNumber = t.NominalNumber;
    in.step = request.scopeStep;
    in.scope = ScopeInput{t.NominalText, t.Function, t.GraticuleHeight, t.WaveformWord, t.FrequencyText};
    in.nominal = request.nominal;
    in.applied = request.applied;
    in.unitScale = request.unitScale;
    in.thermocouple = thermocoupleVoltage(request.coldJunction);
    return in;
}

} // namespace runval
