/*
 * Drives the 5051 through the digital I/O card's host, translating the current test into the
 * unit's own test record and the unit's boxes into driver notices. Each operation first calls the
 * unit and then collects its boxes, so that they travel with the outcome, the reading or the
 * failure. The role decides what is possible: the oscilloscope role has its own output path, and
 * only the meter role gives readings.
 */
#include "calibration-run/instruments/drivers/Vezu5051Driver.h"

#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <stdexcept>

namespace runval {

// For calls that cannot go on without the card. `takeReading` and `makeSafe` test for it
// themselves and return quietly instead of throwing.
dio::Vezu5051& Vezu5051Driver::unit() {
    if (!parts_.dio || !parts_.dio->unit())
        throw std::runtime_error("The digital I/O card of the 5051 is not available.");
    return *parts_.dio->unit();
}

// The nominal text is a parameter because an output uses the request's text and a reading the
// test's own.
dio::Test5051 Vezu5051Driver::testFor(const CurrentTestData& test, const QString& nominal) {
    dio::Test5051 t;
    t.NominalText = nominal;
    t.kind = test.kind();
    t.Function = test.Function;
    QString unit;
    // A blank frequency counts as 0; otherwise the number is scaled by its unit, and the unit text
    // itself is not used further.
    t.Frequency = test.FrequencyText.trimmed().isEmpty()
                      ? 0
                      : common::text::ReadStoredNumber(test.FrequencyText).scaled(unit);
    t.Formulation = test.Formulation;
    t.CoilTurns = test.CoilTurns;
    t.CalInstrument = test.CalInstrumentFlag;
    t.MeterFunction = test.MeterFunction;
    t.MeterRange = test.MeterRange;
    t.NominalNumber = test.NominalNumber;
    t.NominalUnit = test.NominalUnit;
    return t;
}

DriverOutcome Vezu5051Driver::noticesOf(dio::Vezu5051& unit) {
    DriverOutcome outcome;
    for (const common::MessageRequest& box : unit.takeBoxes())
        outcome.notices.push_back(DriverBox{box.title, box.text, box.icon});
    return outcome;
}

DriverOutcome Vezu5051Driver::initialise() {
    dio::Vezu5051& u = unit();
    // The boxes are collected before the result is checked, so a failure carries them too.
    const auto loaded = u.Init5051();
    DriverOutcome outcome = noticesOf(u);
    if (loaded.failed != dio::File5051::None)
        throw DriverFailure(loaded.error.toStdString(), outcome.notices);
    return outcome;
}

DriverOutcome Vezu5051Driver::setOutput(const OutputRequest& request) {
    dio::Vezu5051& u = unit();
    dio::Test5051 t = testFor(test(), request.nominal);
    t.ColdJunctionText = request.coldJunction.temperature;
    // The callable holds `request` by reference, so `t` must not be kept beyond this call. Without
    // a formula evaluator the member stays as the record made it.
    if (request.formula)
        t.evaluateFormula = [this, &request](double& value, int& /*errorFlag*/) {
            value = request.formula(value, test().Formulation);
        };
    if (role() == StandardRole::OscCal) {
        u.SetScope5051(t);
        return noticesOf(u);
    }
    const dio::Output5051 out = u.SetOutput5051(t);
    DriverOutcome outcome = noticesOf(u);
    // The outcome then carries just the boxes, and neither a frequency nor a level is set below.
    if (!out.ok)
        return outcome;
    // Row 35 is set by frequency selection instead of a level. The nominal is written with up to
    // 10 significant digits: 1000000 stays "1000000", but 12345678901 becomes "1.23456789e+10".
    if (out.row == 35) {
        QString frequency = QString::number(t.NominalNumber, 'g', 10);
        u.Select5051Frequency(frequency, t.ValuePattern);
        return outcome;
    }
    QString error;
    if (!u.Set5051OutputLevel(out.value, out.row, out.frequency, &error))
        throw DriverFailure(error.toStdString(), outcome.notices);
    return outcome;
}

Reading Vezu5051Driver::takeReading(const CancelToken&) {
    if (role() != StandardRole::Meter || !parts_.dio || !parts_.dio->unit())
        return Reading::none(QStringLiteral("No reply"));
    dio::Vezu5051& u = *parts_.dio->unit();
    // The range is set anew before each reading, from the test as it stands now.
    u.SetRange5051(testFor(test(), test().NominalText));
    const QString text = u.Read5051Meter();
    Reading reading = blankReply(text) ? Reading::none(QStringLiteral("No reply")) : Reading::of(text);
    // Collected after both calls, so it covers range setting and reading. A reading has room for
    // one box, so the first is kept.
    const DriverOutcome met = noticesOf(u);
    if (!met.notices.empty())
        reading.box = met.notices.front();
    return reading;
}

// Without a card or unit there is nothing to bring to rest, so an empty outcome is returned.
DriverOutcome Vezu5051Driver::makeSafe() {
    if (!parts_.dio || !parts_.dio->unit())
        return {};
    StatusSink& status = parts_.ports.status();
    // The unit calls back with true to show the ramp-down message and with false to take it away.
    parts_.dio->unit()->Rest5051(test().kind(), state().Output5051Ok, [&](bool start) {
        if (start)
            status.showInfoWindow(QStringLiteral("High Voltage Ramping Down"));
        else
            status.closeInfoWindow();
    });
    return noticesOf(*parts_.dio->unit());
}

} // namespace runval
