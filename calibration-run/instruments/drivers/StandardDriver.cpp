#include "calibration-run/instruments/drivers/StandardDriver.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/instruments/drivers/SourceCommands.h"
#include "calibration-run/maths/Temperature.h"
#include "common/services/Clock.h"

namespace runval {

void StandardDriver::repaintBeforeHighVoltage() {
    if (parts_.repaintScreen)
        parts_.repaintScreen();
    else
        parts_.clock.processEvents();
}

float StandardDriver::screenScopeStep() const {
    return parts_.run ? static_cast<float>(parts_.run->Screen.ScopeDeviation) : 0.0F;
}

std::function<QString(const QString&, double)> StandardDriver::thermocoupleVoltage() const {
    const QString cold = parts_.run ? parts_.run->ColdJunctionTemp : QString();
    return [&dialogs = parts_.dialogs, cold](const QString& function, double t) {
        return ThermocoupleCompensation(function, t, cold, dialogs);
    };
}

DeviationInput StandardDriver::deviationInput(float step) const {
    const CurrentTestData& t = parts_.test;
    DeviationInput in;
    in.outputValue = parts_.state.CalibratorOutputValue;
    in.unit = t.NominalUnit;
    in.function = t.Function;
    in.frequency = frequencyValue(t.FrequencyText);
    in.nominalNumber = t.NominalNumber;
    in.step = step;
    in.scope = ScopeInput{t.NominalText, t.Function, t.GraticuleHeight, t.WaveformWord, t.FrequencyText};
    if (parts_.run) {
        const ScreenValues& screen = parts_.run->Screen;
        in.nominal = screen.ScreenNominalValue;
        in.applied = screen.ReadingValue;
        in.unitScale = screen.ScreenUnitScale;
        in.thermocouple = thermocoupleVoltage();
    }
    return in;
}

} // namespace runval
