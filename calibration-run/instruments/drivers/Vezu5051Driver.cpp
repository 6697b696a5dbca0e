#include "calibration-run/instruments/drivers/Vezu5051Driver.h"

#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/text/EngValue.h"

#include <stdexcept>

namespace runval {

dio::Vezu5051& Vezu5051Driver::unit() {
    if (!parts_.dio || !parts_.dio->unit())
        throw std::runtime_error("The digital I/O card of the 5051 is not available.");
    return *parts_.dio->unit();
}

dio::Test5051 Vezu5051Driver::testFor(const CurrentTestData& test, const QString& nominal) {
    dio::Test5051 t;
    t.NominalText = nominal;
    t.kind = test.kind();
    t.Function = test.Function;
    QString unit;
    t.Frequency =
        test.FrequencyText.trimmed().isEmpty() ? 0 : common::text::ParseEngValue(test.FrequencyText, unit);
    t.Formulation = test.Formulation;
    t.CoilTurns = test.CoilTurns;
    t.CalInstrument = test.CalInstrumentFlag;
    t.MeterFunction = test.MeterFunction;
    t.MeterRange = test.MeterRange;
    t.NominalNumber = test.NominalNumber;
    t.NominalUnit = test.NominalUnit;
    return t;
}

void Vezu5051Driver::initialise() {
    const auto loaded = unit().Init5051();
    if (loaded.failed != dio::File5051::None)
        throw std::runtime_error(loaded.error.toStdString());
}

DriverOutcome Vezu5051Driver::setOutput(const OutputRequest& request) {
    dio::Vezu5051& u = unit();
    dio::Test5051 t = testFor(parts_.test, request.nominal);
    if (parts_.formula)
        t.evaluateFormula = [this](double& value, int& /*errorFlag*/) {
            value = parts_.formula(value, parts_.test.Formulation);
        };
    if (role() == StandardRole::OscCal) {
        u.SetScope5051(t);
        return {};
    }
    const dio::Output5051 out = u.SetOutput5051(t);
    if (!out.ok)
        return {};
    if (out.row == 35) {
        QString frequency = QString::number(t.NominalNumber, 'g', 10);
        u.Select5051Frequency(frequency, t.ValuePattern);
        return {};
    }
    QString error;
    if (!u.Set5051OutputLevel(out.value, out.row, out.frequency, &error))
        throw std::runtime_error(error.toStdString());
    return {};
}

QString Vezu5051Driver::read() {
    if (role() != StandardRole::Meter || !parts_.dio || !parts_.dio->unit())
        return {};
    dio::Vezu5051& u = *parts_.dio->unit();
    u.SetRange5051(testFor(parts_.test, parts_.test.NominalText));
    return u.Read5051Meter();
}

void Vezu5051Driver::makeSafe() {
    if (!parts_.dio || !parts_.dio->unit())
        return;
    StatusSink& status = parts_.ports.status();
    parts_.dio->unit()->Rest5051(parts_.test.kind(), parts_.state.Output5051Ok, [&](bool start) {
        if (start)
            status.showInfoWindow(QStringLiteral("High Voltage Ramping Down"));
        else
            status.closeInfoWindow();
    });
}

} // namespace runval
