/*
 * Turns a test's stored values into the command texts that source instruments take, and refuses
 * values outside an instrument's limits; nothing is sent from here. The calibrator builders share
 * one preparation step that reads the value, applies formula and coil and picks the quantity from
 * the unit's last letter, while the power and scope builders read their inputs themselves. The
 * output value a builder hands back matters later: a deviation is worked out by scaling it, so it
 * has to be in the unit the instrument was given. The last part plans the commands that bring an
 * output down after a test.
 */
#include "calibration-run/instruments/drivers/SourceCommands.h"

#include "calibration-run/instruments/drivers/MakerCommon.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <optional>

namespace runval {

// A blank text gives 0, which the builders take as direct voltage or current. The unit is read
// only to scale the number and is then dropped.
double frequencyValue(const QString& text) {
    if (text.trimmed().isEmpty())
        return 0;
    QString unit;
    return common::text::ReadStoredNumber(text).scaled(unit);
}

using common::text::FormatLocal;
using common::text::FormatNumber;
using common::text::StoredNumberText;

// Zero and positive numbers get a blank where the minus sign would stand: 1.5 becomes " 1.5" and
// -1.5 stays "-1.5".
QString blankedNumber(double v) {
    return v < 0 ? numberText(v) : QLatin1Char(' ') + numberText(v);
}

namespace {

// Three literal characters, not a carriage return byte. The builders that know about a serial line
// put "\n" in its place there.
constexpr char kCr[] = ">CR";

// The test's value after the preparation every source output shares.
struct Prepared {
    // False for a value that cannot be read, with a reason, and for a formulation that came
    // without a formula function, where the reason stays empty.
    bool ok = true;
    QString reason; // why the value was refused
    double frequency = 0;
    double number = 0; // as parsed, before formula and coil
    QString unit;
    // The value after formula and coil: the one that is checked against the limits and sent.
    double v = 0;
    // Last letter of the unit, such as 'V', 'A', 'R' or the 'z' of Hz; a null character without a
    // unit, which ends in the builders' default case.
    QChar quantity;
};

// Works in a fixed order: read the number, apply the formula, divide by the coil turns. A nominal
// of 100 A with 50 turns and no formulation leaves 100 in number and 2 in v.
Prepared prepare(const SourceInput& in) {
    Prepared p;
    p.frequency = frequencyValue(in.frequencyText);
    // A value whose number groups its digits is read whole; one that cannot be read whole is
    // refused, never sent as the part in front of its first sign.
    const common::text::NumberReading nominal = common::text::ReadStoredNumber(in.nominal);
    if (nominal.refused()) {
        p.ok = false;
        p.reason = QStringLiteral("The test value \"") + in.nominal.trimmed() +
                   QStringLiteral("\" is not one number: correct it with Stenrow.");
        return p;
    }
    p.number = nominal.scaled(p.unit);
    p.v = p.number;
    // A formulation that contains "N=" is not calculated here, and the value goes on as it was
    // read.
    if (!in.formulation.trimmed().isEmpty() && !in.formulation.contains(QLatin1String("N="))) {
        if (!in.formula) {
            p.ok = false;
            return p;
        }
        p.v = in.formula(p.v, in.formulation);
    }
    // Comes after the formula, so the formula sees the full current and not the part that flows
    // through each turn. Zero turns means no coil and also avoids dividing by zero.
    if (in.coilTurns != 0)
        p.v /= in.coilTurns;
    p.quantity = p.unit.isEmpty() ? QChar() : p.unit.back();
    return p;
}

// The thermoelectric voltage (millivolts) of a temperature, with a decimal point; empty
// without a converter.
QString thermocoupleText(const std::function<QString(const QString&, double)>& convert,
                         const QString& function, double t) {
    return convert ? StoredNumberText(convert(function, t)) : QString();
}

// Also used when a value is outside an instrument's limits; the reason is then empty unless the
// caller fills it in. The number and unit are handed back so the caller can still name the value.
SourceCommand refusal(const Prepared& p) {
    SourceCommand out;
    out.reason = p.reason;
    out.nominalNumber = p.number;
    out.nominalUnit = p.unit;
    return out;
}

// outputValue is the caller's choice: the Fluke builders give the nominal as read, the Wavetek and
// Datron builders the value after formula and coil, and the 982x builder the number in the units
// of its range. DeviationFor scales whatever was given here.
SourceCommand accepted(const Prepared& p, QStringList commands, double outputValue) {
    SourceCommand out;
    out.valid = true;
    out.commands = std::move(commands);
    out.outputValue = outputValue;
    out.nominalNumber = p.number;
    out.nominalUnit = p.unit;
    return out;
}

// The Fluke commands carry the frequency as it was stored; the parsed p.frequency only decides
// there whether the output is alternating.
QString trimmedFrequency(const SourceInput& in) {
    return StoredNumberText(in.frequencyText.trimmed());
}

// Fixed text: the pattern's decimals, leading zeros dropped but one, a decimal point.
QString fixed(double v, const char* pattern) {
    // Writing 15 decimals first keeps small values out of exponent form before the pattern
    // shortens them.
    return FormatLocal(QString::number(v, 'f', 15), QString::fromLatin1(pattern), QLocale::c());
}

} // namespace

// Builds one line holding the setting, a status clear and OPER. Each quantity has its own limits,
// and a value outside them leaves the command unset, which ends in a refusal.
SourceCommand Fluke5x00Output(const SourceInput& in, const QString& model, bool serial) {
    const Prepared p = prepare(in);
    if (!p.ok)
        return refusal(p);
    const double v = p.v;
    const double mag = std::abs(v);
    const QString value = numberText(v);
    // Unset and empty differ: unset means refused, while an empty text is accepted and sends just
    // the frame around it.
    std::optional<QString> command;
    switch (p.quantity.toLatin1()) {
    case 'V':
        // The bound is exclusive, so 1020 V itself is refused, whereas the current, resistance and
        // frequency limits below include their end value.
        if (mag < 1020)
            command =
                QStringLiteral("OUT ") + value +
                (p.frequency == 0 ? QStringLiteral(" V,0 Hz")
                                  : QStringLiteral(" V,") + trimmedFrequency(in) + QStringLiteral(" Hz"));
        break;
    case 'A':
        if (mag <= 11)
            command =
                QStringLiteral("OUT ") + value +
                (p.frequency == 0 ? QStringLiteral(" A,0 Hz ; ")
                                  : QStringLiteral(" A, ") + trimmedFrequency(in) + QStringLiteral(" Hz ; "));
        break;
    case 'R':
        if (mag <= 3.3E8)
            command = QStringLiteral("OUT ") + value + QStringLiteral(" OHM") +
                      (in.fourWire ? QStringLiteral(" ; EXTSENSE ON") : QStringLiteral(" ; EXTSENSE OFF"));
        break;
    case 'F':
        // Tested with the sign, so a negative capacitance is refused. The pattern has room for 15
        // decimals, enough to write 3.3E-10 as 0.00000000033 without an exponent.
        if (v >= 3.3E-10 && v <= 0.0011)
            command = QStringLiteral("OUT ") +
                      FormatLocal(value, QStringLiteral("0.0##############"), QLocale::c()) +
                      QStringLiteral(" F");
        break;
    case 'C': {
        const int code = common::schema::functionNumber(in.function).value_or(0);
        // Function numbers from 21 up are accepted with an empty command. Below that, a number
        // without a thermocouple range leaves the command unset and is refused.
        if (code >= 21) {
            command = QString();
        } else if (const ThermocoupleRange* range = thermocoupleRange(code)) {
            // Both ends of the range are allowed. This refusal carries its own text because a
            // plain range refusal has no reason.
            if (v < range->min || v > range->max) {
                SourceCommand out = refusal(p);
                out.reason = thermocoupleLimitText(*range);
                return out;
            }
            // The cold junction goes out as a number in its one form, or not at all: a text
            // that is none would be sent as it stands.
            const QString coldJunction = in.coldJunctionText.trimmed();
            if (!in.autoColdJunction &&
                !common::text::ReadStoredNumber(coldJunction, common::text::AfterNumber::Nothing).whole()) {
                SourceCommand out = refusal(p);
                out.reason = QStringLiteral("The cold junction temperature \"") + coldJunction +
                             QStringLiteral("\" is not a number.");
                return out;
            }
            const QString type = QString(QLatin1Char(range->type));
            command = in.autoColdJunction
                          ? QStringLiteral("TC_TYPE ") + type + QStringLiteral(" ; TC_REF INT ; OUT ") +
                                value + QStringLiteral(" CEL")
                          : QStringLiteral("TC_TYPE ") + type + QStringLiteral(" ; TC_REF EXT, ") +
                                StoredNumberText(coldJunction) + QStringLiteral(" CEL ; OUT ") + value +
                                QStringLiteral(" CEL");
        }
        break;
    }
    case 'z':
        // A frequency test has no level of its own, so the value becomes the frequency of a fixed
        // 2 V output, up to 2 MHz.
        if (mag <= 2E6)
            command = QStringLiteral("OUT 2 V,") + value + QStringLiteral(" Hz");
        break;
    default:
        break;
    }
    if (!command)
        return refusal(p);
    // The setting comes before OPER, so the output is switched on with the new value in place. The
    // 5500 first leaves its scope mode, which the scope and power commands also deal with.
    const QString frame = model == QLatin1String("5500")
                              ? QStringLiteral("SCOPE OFF ; ") + *command + QStringLiteral(" ; *CLS ; OPER")
                              : *command + QStringLiteral(" ; *CLS ; OPER");
    // The nominal before formula and coil is handed back here, although the command carries p.v.
    // With a 50-turn coil and 100 A, 2 is sent and 100 returned.
    return accepted(p, {frame + (serial ? QStringLiteral("\n") : QString::fromLatin1(kCr))}, p.number);
}

// Builds a single "CC" command. The limits for voltage, current and resistance are exclusive, so
// exactly 1020 V, 2.2 A or 11 megohms is refused, as is a unit without a case, such as F.
SourceCommand Fluke5100Output(const SourceInput& in) {
    const Prepared p = prepare(in);
    if (!p.ok)
        return refusal(p);
    const double mag = std::abs(p.v);
    const QString value = numberText(p.v);
    // The frequency stands in front of the value and is left out for direct output: 10 V at 50 Hz
    // gives "CC 50 H, 10V, N>CR", and without a frequency "CC 10V, N>CR". Resistance and
    // temperature do not use it.
    const QString withFrequency =
        p.frequency != 0 ? trimmedFrequency(in) + QStringLiteral(" H, ") : QString();
    QString command;
    switch (p.quantity.toLatin1()) {
    case 'V':
        if (mag >= 1020)
            return refusal(p);
        command = QStringLiteral("CC ") + withFrequency + value + QStringLiteral("V, N");
        break;
    case 'A':
        if (mag >= 2.2)
            return refusal(p);
        command = QStringLiteral("CC ") + withFrequency + value + QStringLiteral("A, N");
        break;
    case 'R':
        if (mag >= 11000000)
            return refusal(p);
        command = QStringLiteral("CC ") + value + QStringLiteral("Z, N");
        break;
    case 'C':
        command = QStringLiteral("CC ") + thermocoupleText(in.thermocouple, in.function, p.v) +
                  QStringLiteral("V, N");
        break;
    default:
        return refusal(p);
    }
    return accepted(p, {command + QLatin1String(kCr)}, p.number);
}

// Gives a list of separate commands to be sent in order. For 10 V at 50 Hz these are "FUNC
// SIN;:VOLT  10>CR", "FREQ  50>CR" and "OUTP ON>CR"; the double blank comes from blankedNumber.
// Voltage and current limits are inclusive, so 1100 V and 20 A pass.
SourceCommand Wavetek9100Output(const SourceInput& in) {
    const Prepared p = prepare(in);
    if (!p.ok)
        return refusal(p);
    const double v = p.v;
    const double mag = std::abs(v);
    const QString func = p.frequency != 0 ? QStringLiteral("FUNC SIN;:") : QStringLiteral("FUNC DC;:");
    QString command;
    switch (p.quantity.toLatin1()) {
    case 'V':
        if (mag > 1100)
            return refusal(p);
        command = func + QStringLiteral("VOLT ") + blankedNumber(v);
        break;
    case 'A':
        if (mag > 20)
            return refusal(p);
        command = func + QStringLiteral("CURR ") + blankedNumber(v);
        break;
    case 'R':
        if (v > 400000000)
            return refusal(p);
        command = QStringLiteral("RES ") + blankedNumber(v);
        break;
    case 'F':
        // The signed value is compared, so negative capacitances fall below the lower limit.
        if (v < 5E-10 || v > 0.04)
            return refusal(p);
        command = QStringLiteral("CAP ") + blankedNumber(v);
        break;
    case 'C':
        command = thermocoupleText(in.thermocouple, in.function, v);
        break;
    default:
        return refusal(p);
    }
    QStringList commands{command + QLatin1String(kCr)};
    if (p.frequency > 0)
        commands << QStringLiteral("FREQ ") + blankedNumber(p.frequency) + QLatin1String(kCr);
    // Stays last, so that the output comes on after its value and frequency have been set.
    commands << QStringLiteral("OUTP ON") + QLatin1String(kCr);
    SourceCommand out = accepted(p, commands, v);
    // Judged on the value after formula and coil, since that is what stands at the terminals;
    // exactly 39 V does not count.
    out.highVoltage = p.quantity == QLatin1Char('V') && mag > 39;
    return out;
}

// Works out voltage and current for a power output and checks them, voltage first, with at most
// one reason as the result. useClampCoil is asked only when more than 20 A is needed and no coil
// is set; a missing function counts as a no. The coil turns handed back are the ones the sent
// current was divided by.
PowerCommand Fluke5500Power(const PowerInput& in, bool serial, const std::function<bool()>& useClampCoil) {
    PowerCommand out;
    out.coilTurns = in.coilTurns;
    QString unit;
    const double u = common::text::ReadStoredNumber(in.voltage).scaled(unit);
    // Set before the limits are checked, so a refused output carries it as well.
    out.highVoltage = std::abs(u) > 39;
    const int function = common::schema::functionNumber(in.function).value_or(0);
    // The current for functions other than 24 and 25, whose nominal is a power.
    double i = 5;
    if (function == 24 || function == 25) {
        constexpr double kPi = 3.14159265358979323846;
        const double power = common::text::ReadStoredNumber(in.nominal).scaled(unit);
        // Power divided by voltage and the cosine of the phase, which is stored in degrees: 2300 W
        // at 230 V needs 10 A at phase 0 and 20 A at phase 60.
        const double current =
            power / (u * std::cos(common::text::ReadStoredNumber(in.phase).value * kPi / 180));
        // Going through the text rounds the current to three decimals, so 10.12345 becomes 10.123.
        // Zero volts gives an infinite or undefined current, which is replaced by 0. A phase of 90
        // degrees does not: its cosine is tiny but not zero in floating point, so the current
        // comes out huge and is refused below.
        i = common::text::ReadStoredNumber(
                FormatNumber(std::isfinite(current) ? current : 0, QStringLiteral("##0.0##"), QLocale::c()))
                .value;
    }
    out.voltageText = numberText(u);
    // The order matters: the 1000 A check sees the full current, before a coil divides it.
    if (std::abs(u) > 1020) {
        out.reason = QStringLiteral("Voltage setting is above maximum for 5500 calibrator");
    } else if (std::abs(i) > 1000) {
        out.reason =
            QStringLiteral("The required current setting is > 1000A - this is above the maximum current "
                           "setting (including coil).");
    } else if (std::abs(i) > 20 && in.coilTurns == 0) {
        // With 50 turns, 100 A becomes 2 A, and the largest current that gets this far, 1000 A,
        // becomes 20 A.
        if (useClampCoil && useClampCoil()) {
            out.coilTurns = 50;
            i /= 50;
        } else {
            out.reason = QStringLiteral("The required current setting is > 20A - a clamp coil has not been "
                                        "configured for use.");
        }
    } else if (in.coilTurns > 0) {
        i /= in.coilTurns;
        if (std::abs(i) > 1000)
            out.reason =
                QStringLiteral("Please check the coil turn setting / power settings in the procedure.");
    }
    // Written before the refusal returns, because powerRefusalText shows both texts to the
    // operator. By now the current is divided by the coil turns where a coil applies.
    out.currentText = numberText(i);
    if (!out.reason.isEmpty())
        return out;
    out.valid = true;
    out.outputValue = u;
    out.commands << QStringLiteral("SCOPE OFF ; OUT ") + out.voltageText + QStringLiteral(" V, ") +
                        out.currentText + QStringLiteral(" A, ") +
                        StoredNumberText(in.frequencyText.trimmed()) + QStringLiteral(" Hz ; PHASE ") +
                        StoredNumberText(in.phase.trimmed()) + QStringLiteral(" ; *CLS ; OPER") +
                        (serial ? QStringLiteral("\n") : QString::fromLatin1(kCr));
    return out;
}

// Meant for a refused command: it relies on Fluke5500Power having filled in both value texts and
// the reason. A bare "\r" separates the lines.
QString powerRefusalText(const PowerCommand& command) {
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("WARNING :") + cr + cr +
           QStringLiteral("It is not possible to set the following output") + cr + cr +
           QStringLiteral("Voltage Output : ") + command.voltageText + QStringLiteral("V") + cr +
           QStringLiteral("Current Output : ") + command.currentText + QStringLiteral("A") + cr + cr +
           command.reason + cr;
}

namespace {

// The range token of a magnitude: the first bound it lies below (the last inclusive).
struct RangeBound {
    double below;
    const char* token;
};
// The table must rise, as the first match wins. Bounds are exclusive: 0.2 V on kDatronVolts is not
// R4 but R5. With lastInclusive the final bound itself still passes, so 1100 V gives R8. Above the
// table the text is empty, which callers treat as a refusal.
template <size_t N> QString boundToken(const RangeBound (&table)[N], double mag, bool lastInclusive) {
    for (size_t i = 0; i < N; ++i) {
        const bool last = i + 1 == N;
        if (mag < table[i].below || (last && lastInclusive && mag == table[i].below))
            return QString::fromLatin1(table[i].token);
    }
    return {};
}

constexpr RangeBound kDatronVolts[] = {{0.0002, "R1"}, {0.002, "R2"}, {0.02, "R3"}, {0.2, "R4"},
                                       {2, "R5"},      {20, "R6"},    {200, "R7"},  {1100, "R8"}};
constexpr RangeBound kDatronAmps[] = {{0.0002, "R1"}, {0.002, "R2"}, {0.02, "R3"}, {0.2, "R4"}, {2, "R5"}};

} // namespace

// Joins function, frequency, range, value and output switch with slashes. 10 V without a frequency
// gives "F0/R6/M 10/O1=", and an alternating output changes F0 to F1 and adds the H part after it.
SourceCommand Datron470xOutput(const SourceInput& in) {
    const Prepared p = prepare(in);
    if (!p.ok)
        return refusal(p);
    const double v = p.v;
    const double mag = std::abs(v);
    const bool ac = p.frequency != 0;
    const QString freq = QStringLiteral("H") + blankedNumber(p.frequency) + QLatin1Char('/');
    QString command;
    switch (p.quantity.toLatin1()) {
    case 'V': {
        const QString range = boundToken(kDatronVolts, mag, true);
        if (range.isEmpty())
            return refusal(p);
        command = (ac ? QStringLiteral("F1/") + freq : QStringLiteral("F0/")) + range + QStringLiteral("/M") +
                  blankedNumber(v) + QStringLiteral("/O1");
        break;
    }
    case 'A': {
        // Unlike the voltage, the last bound is exclusive here, so 2 A is refused.
        const QString range = boundToken(kDatronAmps, mag, false);
        if (range.isEmpty())
            return refusal(p);
        command = (ac ? QStringLiteral("F3/") + freq : QStringLiteral("F2/")) + range + QStringLiteral("/M") +
                  blankedNumber(v) + QStringLiteral("/O1");
        break;
    }
    case 'R': {
        static constexpr double kDecades[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        QString range;
        // Only whole decades can be set: 10 ohms gives R2 and 100 megohms R9, while 50 ohms finds
        // no range and is refused. The small relative tolerance absorbs rounding from scaling the
        // stored number. The command names just the range and carries no value.
        for (int i = 0; i < 8; ++i)
            if (std::abs(v - kDecades[i]) <= kDecades[i] * 1e-12)
                range = QStringLiteral("R%1").arg(i + 2);
        if (range.isEmpty())
            return refusal(p);
        command = QStringLiteral("F4/") + range + QStringLiteral("/A1/O1");
        break;
    }
    case 'C': {
        const QString t = thermocoupleText(in.thermocouple, in.function, v);
        // The range follows the converted voltage in millivolts, not the temperature: up to 10 in
        // magnitude takes R3, above that R4.
        command = std::abs(common::text::ReadStoredNumber(t).value) <= 10
                      ? QStringLiteral("F0/R3/M/") + t + QStringLiteral("/O1")
                      : QStringLiteral("F0/R4/M") + t + QStringLiteral("/O1");
        break;
    }
    default:
        return refusal(p);
    }
    // The 470x takes a command only when it comes twice.
    const QString once = command + QLatin1Char('=');
    SourceCommand out = accepted(p, {once, once}, v);
    out.highVoltage = p.quantity == QLatin1Char('V') && mag > 39;
    return out;
}

namespace {

// One range: its exclusive upper bound for each generation, in volts or amps, and the factor that
// turns the value into the number the range is written in.
struct Range982x {
    const char* token;
    double gen2;
    double gen1;
    double factor;
};
constexpr Range982x kVolts982x[] = {{"R1", 0.0203, 0.0103, 1000}, {"R2", 0.203, 0.103, 1000},
                                    {"R3", 2.03, 1.03, 1},        {"R4", 20.3, 10.3, 1},
                                    {"R5", 203, 103, 1},          {"R6", 1020, 1020, 1}};
constexpr Range982x kAmps982x[] = {
    {"R7", 0.000203, 0.000103, 1000000}, {"R8", 0.00203, 0.00103, 1000}, {"R9", 0.0203, 0.0103, 1000},
    {"R10", 0.203, 0.103, 1000},         {"R11", 2.03, 1.03, 1},         {"R12", 10.2, 10.2, 1}};

// Generation 1 has its own bounds; any other number uses gen2. For 0.015 V, generation 1 passes
// over R1 (0.0103) and takes R2, whereas generation 2 stays in R1 (0.0203). The last bound is
// exclusive too, so 1020 V finds no range.
template <size_t N> const Range982x* range982x(const Range982x (&table)[N], double mag, int generation) {
    for (const Range982x& r : table)
        if (mag < (generation == 1 ? r.gen1 : r.gen2))
            return &r;
    return nullptr;
}

} // namespace

// Builds one command with waveform, range and value. The output value returned is the number as
// sent, in the units of the range, because a later deviation sends just a new number to the same
// range.
SourceCommand Calibrator982xOutput(const SourceInput& in, int generation) {
    const Prepared p = prepare(in);
    if (!p.ok)
        return refusal(p);
    const double v = p.v;
    const double mag = std::abs(v);
    QString command;
    double out = v;
    switch (p.quantity.toLatin1()) {
    case 'V':
    case 'A': {
        const bool volts = p.quantity == QLatin1Char('V');
        const Range982x* r =
            volts ? range982x(kVolts982x, mag, generation) : range982x(kAmps982x, mag, generation);
        if (!r)
            return refusal(p);
        // 0.015 V becomes 15 in R1 or R2; from R3 up the voltage is sent in volts.
        out = v * r->factor;
        // Voltages keep the number text's blank; currents are written trimmed.
        const QString outText = volts ? blankedNumber(out) : numberText(out);
        const QString freqText = volts ? blankedNumber(p.frequency) : numberText(p.frequency);
        // 1 V without a frequency gives "W7/R3/ 1>CR" on either generation; at 50 Hz it is "W1/F
        // 50/R3/ 1>CR".
        command = p.frequency == 0
                      ? QStringLiteral("W7/") + QLatin1String(r->token) + QLatin1Char('/') + outText
                      : QStringLiteral("W1/F") + freqText + QLatin1Char('/') + QLatin1String(r->token) +
                            QLatin1Char('/') + outText;
        break;
    }
    case 'R': {
        if (v < 9)
            return refusal(p);
        QString token;
        double decade = 10;
        // Takes the first decade at or above the value: 10 ohms gives O1, 100 ohms O2 and 10
        // megohms O7. Anything higher leaves the token empty and is refused.
        for (int i = 1; i <= 7 && token.isEmpty(); ++i, decade *= 10)
            if (v <= decade)
                token = QStringLiteral("O%1").arg(i);
        if (token.isEmpty())
            return refusal(p);
        command = token;
        break;
    }
    case 'C': {
        const QString t = thermocoupleText(in.thermocouple, in.function, v);
        // The converted value is already in millivolts, the unit R1 and R2 are written in, so no
        // factor is needed. The limits lie just inside the R1 bounds of 10.3 and 20.3 millivolts.
        const double limit = generation == 1 ? 10 : 20;
        command = (std::abs(common::text::ReadStoredNumber(t).value) <= limit ? QStringLiteral("W7/R1/")
                                                                              : QStringLiteral("W7/R2/")) +
                  t;
        break;
    }
    case 'z': {
        if (v < 15 || v > 20000)
            return refusal(p);
        // The value is the frequency here, so the level is fixed at what R3 can hold: 1 V for
        // generation 1, whose bound is 1.03, and 2 V otherwise. The level, not the frequency, is
        // returned as the output value.
        out = generation == 1 ? 1 : 2;
        command = QStringLiteral("W1/F") + blankedNumber(v) + QStringLiteral("/R3/") + blankedNumber(out);
        break;
    }
    default:
        return refusal(p);
    }
    SourceCommand result = accepted(p, {command + QLatin1String(kCr)}, out);
    result.highVoltage = p.quantity == QLatin1Char('V') && mag > 39;
    return result;
}

namespace {

// Each bound lies just above a 1-2-5 step, so the step falls into its own range despite rounding:
// 0.02 is below 0.0201 and gives R5.
constexpr RangeBound kAmplitude9803[] = {{0.00101, "R1"}, {0.00201, "R2"}, {0.00501, "R3"}, {0.0101, "R4"},
                                         {0.0201, "R5"},  {0.0501, "R6"},  {0.101, "R7"},   {0.201, "R8"},
                                         {0.501, "R9"},   {1.01, "R10"},   {2.01, "R11"},   {5.01, "R12"},
                                         {10.1, "R13"},   {20.1, "R14"},   {50.1, "R15"}};
// The same 1-2-5 idea, but the tokens count down as the time grows: 1E-7 is R22 and 1 is R1.
constexpr RangeBound kTimebase9803[] = {
    {1.01E-7, "R22"},  {2.01E-7, "R21"},  {5.01E-7, "R20"}, {1.01E-6, "R19"}, {2.01E-6, "R18"},
    {5.01E-6, "R17"},  {1.01E-5, "R16"},  {2.01E-5, "R15"}, {5.01E-5, "R14"}, {0.000101, "R13"},
    {0.000201, "R12"}, {0.000501, "R11"}, {0.00101, "R10"}, {0.00201, "R9"},  {0.00501, "R8"},
    {0.0101, "R7"},    {0.0201, "R6"},    {0.0501, "R5"},   {0.101, "R4"},    {0.201, "R3"},
    {0.501, "R2"},     {1.01, "R1"}};

QString tokenOf(const QString& key, std::initializer_list<std::pair<const char*, const char*>> table) {
    for (const auto& [k, token] : table)
        if (key == QLatin1String(k))
            return QString::fromLatin1(token);
    return {};
}

// An unset command is a refusal. An empty one is accepted with an empty command list, so there is
// nothing to send. The value is handed back in both cases.
SourceCommand scopeResult(double v, std::optional<QString> command) {
    SourceCommand out;
    out.outputValue = v;
    out.nominalNumber = v;
    if (command) {
        out.valid = true;
        if (!command->isEmpty())
            out.commands << *command;
    }
    return out;
}

} // namespace

// The function number picks the command form. Functions 1 and 2 choose a range from a table and
// are refused outside it, function 3 is a fixed command, and a number other than 1 to 4 is
// accepted with nothing to send.
SourceCommand Scope9803Output(const ScopeInput& in) {
    QString unit;
    const double v = common::text::ReadStoredNumber(in.nominal).scaled(unit);
    const int function = common::schema::functionNumber(in.function).value_or(0);
    std::optional<QString> command;
    if (function == 1) {
        // Slightly below the smallest step of 0.001, so rounding cannot push that step out;
        // function 2 does the same below 1E-7.
        if (v >= 0.00099) {
            const QString range = boundToken(kAmplitude9803, v, false);
            if (!range.isEmpty()) {
                const QString height = tokenOf(in.graticuleHeight.trimmed(),
                                               {{"2", "H0"}, {"4", "H1"}, {"6", "H2"}, {"8", "H3"}});
                const QString wave =
                    tokenOf(in.waveform.trimmed(),
                            {{"SQUARE", "W2"}, {"TRAPEZOIDAL", "W6"}, {"DC+", "W7"}, {"DC-", "W8"}});
                // A value of 0.02 with height 4 and a SQUARE waveform gives "M0/H1/W2/R5", before
                // the ending is added.
                command = QStringLiteral("M0/") + height + QLatin1Char('/') + wave + QLatin1Char('/') + range;
            }
        }
    } else if (function == 2) {
        if (v >= 9.9E-8) {
            const QString range = boundToken(kTimebase9803, v, false);
            if (!range.isEmpty())
                command = QStringLiteral("M1/") + range;
        }
    } else if (function == 3) {
        command = QStringLiteral("M1/R22");
    } else if (function == 4) {
        // Written with one decimal: a value of 1E8 gives "M2/F25.0".
        command = QStringLiteral("M2/F") + fixed(v / 4000000, "00000.0");
    } else {
        command = QString();
    }
    SourceCommand out = scopeResult(v, command);
    for (QString& c : out.commands)
        c += QLatin1String(kCr);
    return out;
}

namespace {

// The amplitude and frequency texts of the 5500's scope voltage: DC levels have no
// frequency, and DC- is the negative level.
QString scopeVolt5500(double amplitude, const ScopeInput& in) {
    const QString wave = in.waveform.trimmed();
    const bool dc = wave == QLatin1String("DC+") || wave == QLatin1String("DC-");
    const double a = wave == QLatin1String("DC-") ? -amplitude : amplitude;
    return QStringLiteral("SCOPE VOLT; OUT ") + numberText(a) + QStringLiteral("V, ") +
           (dc ? QStringLiteral("0") : StoredNumberText(in.frequencyText.trimmed())) + QStringLiteral("Hz");
}

// Shared by the scope output and its deviation, so both clear the status and switch to operate in
// the same way.
QString ending5500(bool serial) {
    return serial ? QStringLiteral(" ; *CLS ; OPER\n") : QStringLiteral(" ; *CLS ; OPER>CR");
}

} // namespace

// Builds the scope option's commands. Functions 1, 2 and 4 are refused outside their limits and
// function 5 in every case, while function 3 has one fixed command. Function numbers not listed
// are accepted and send the ending alone.
SourceCommand ScopeFluke5500Output(const ScopeInput& in, bool serial) {
    QString unit;
    const double v = common::text::ReadStoredNumber(in.nominal).scaled(unit);
    const int function = common::schema::functionNumber(in.function).value_or(0);
    std::optional<QString> command;
    switch (function) {
    case 1: {
        // The nominal is per division, so the output is that times the graticule height: 0.005 V
        // at height 6 gives 0.03 V. The limits apply to the product and not to the nominal.
        const double a = v * common::text::ReadStoredNumber(in.graticuleHeight).value;
        if (a >= 0.002 && a <= 55)
            command = scopeVolt5500(a, in);
        break;
    }
    case 2:
        // The limits are checked on the scaled number, but the stored text is sent.
        if (v >= 5E-9 && v <= 5)
            command = QStringLiteral("SCOPE MARKER; OUT ") + StoredNumberText(in.nominal);
        break;
    case 3:
        command = QStringLiteral("SCOPE LEVSINE; OUT 1V, 50kHz");
        break;
    case 4:
        // The lower limit is exclusive: 50 kHz is the fixed frequency of function 3.
        if (v > 5E4 && v <= 3E8)
            command = QStringLiteral("SCOPE LEVSINE; OUT 600 mV, ") + StoredNumberText(in.nominal);
        break;
    case 5:
        break;
    default:
        command = QString();
        break;
    }
    SourceCommand out = scopeResult(v, command);
    // scopeResult drops an empty command; one is put back so that the loop below has something to
    // add the ending to.
    if (out.valid && out.commands.isEmpty())
        out.commands << QString();
    for (QString& c : out.commands)
        c += ending5500(serial);
    return out;
}

namespace {

// Picks the decimals for a Datron deviation from the size of the nominal, with fewer decimals as
// the range grows. 10 V gets five decimals without a frequency and four with one. A null pointer,
// for another unit or a value beyond the table, makes the caller write the number in its plain
// form.
const char* datronPattern(const DeviationInput& in) {
    const double mag = std::abs(in.nominalNumber);
    const QChar q = in.unit.isEmpty() ? QChar() : in.unit.back();
    if (q == QLatin1Char('A')) {
        const char* p[] = {"00000.000000000", "00000.00000000", "00000.0000000", "00000.000000",
                           "00000.00000"};
        const double bounds[] = {0.0002, 0.002, 0.02, 0.2, 2};
        for (int i = 0; i < 5; ++i)
            if (mag < bounds[i])
                return p[i];
        return nullptr;
    }
    if (q == QLatin1Char('V')) {
        const double bounds[] = {0.2, 2, 20, 200};
        const char* dc[] = {"00000.0000000", "00000.000000", "00000.00000", "00000.0000", "00000.000"};
        const char* ac[] = {"00000.000000", "00000.00000", "00000.0000", "00000.000", "00000.00"};
        const char** p = in.frequency == 0 ? dc : ac;
        for (int i = 0; i < 4; ++i)
            if (mag < bounds[i])
                return p[i];
        return mag <= 1100 ? p[4] : nullptr;
    }
    return nullptr;
}

// Looks at the last letter only. A unit that is not in the table, such as C, adds nothing to the
// command.
QString byUnit(const QString& unit, std::initializer_list<std::pair<char, const char*>> table) {
    const QChar q = unit.isEmpty() ? QChar() : unit.back();
    for (const auto& [letter, text] : table)
        if (q == QLatin1Char(letter))
            return QString::fromLatin1(text);
    return {};
}

} // namespace

// Builds the command that moves an output already set to the applied value. For several models it
// holds little more than the new number, so the output command for the same test must have gone
// out first, and in.outputValue must be the one that command returned.
DeviationCommand DeviationFor(DeviationModel model, const DeviationInput& in, bool serial) {
    DeviationCommand out;
    const bool scope = model == DeviationModel::Scope9803 || model == DeviationModel::ScopeFluke5500;
    // The deviation is relative to the nominal, so zero would be a divisor. The scope models get
    // past this check and are handled in their own cases.
    if (!scope && in.nominal == 0) {
        out.message = QStringLiteral("Deviation not allowed with zero output.");
        return out;
    }
    // Scales the sent value by applied over nominal, which keeps it in the instrument's own units:
    // 100 sent for 0.1 V, with 0.101 applied, becomes 101.
    double scaled = in.nominal == 0 ? 0 : in.outputValue * ((in.applied - in.nominal) / in.nominal + 1);
    const bool temperature = !in.unit.isEmpty() && in.unit.back() == QLatin1Char('C');
    // The deviation is applied to the temperature first and the result converted, because
    // thermoelectric voltage is not proportional to temperature. The Fluke 5x00 is left out as it
    // takes temperatures directly.
    if (temperature && !scope && model != DeviationModel::Fluke5x00 && in.thermocouple)
        scaled = common::text::ReadStoredNumber(in.thermocouple(in.function, scaled)).value;
    switch (model) {
    case DeviationModel::Calibrator982x:
        out.command = fixed(scaled, "00000.000000") + QLatin1String(kCr);
        break;
    case DeviationModel::Wavetek9100:
        out.command = byUnit(in.unit, {{'V', "VOLT "}, {'A', "CURR "}, {'R', "RES "}, {'F', "CAP "}}) +
                      fixed(scaled, "00000.000000") + QLatin1String(kCr);
        break;
    case DeviationModel::Fluke5100:
        out.command = fixed(scaled, "00000.000000") +
                      byUnit(in.unit, {{'V', "V, N"}, {'A', "A, N"}, {'R', "Z, N"}}) + QLatin1String(kCr);
        break;
    case DeviationModel::Fluke5x00:
        out.command = QStringLiteral("OUT ") + fixed(scaled, "00000.000000000") +
                      byUnit(in.unit, {{'V', " V"}, {'A', " A"}, {'R', " OHM"}}) + QStringLiteral(" ; *CLS") +
                      (serial ? QStringLiteral("\n") : QString::fromLatin1(kCr));
        break;
    case DeviationModel::Datron470x: {
        const char* pattern = datronPattern(in);
        out.command =
            QStringLiteral("M") + (pattern ? fixed(scaled, pattern) : numberText(scaled)) + QLatin1Char('=');
        break;
    }
    case DeviationModel::Scope9803: {
        const int function = common::schema::functionNumber(in.function).value_or(0);
        // Functions 1 and 2 send the step itself and do not use the scaled value; the others send
        // the applied value divided by a million.
        out.command = (function == 1 || function == 2)
                          ? QStringLiteral("P") + fixed(in.step, "00000.000000")
                          : QStringLiteral("F") + fixed(in.applied / 1000000, "00000.0");
        out.command += QLatin1String(kCr);
        break;
    }
    case DeviationModel::ScopeFluke5500: {
        // Returns an empty command without a message, unlike the zero check for the calibrators
        // above.
        if (in.nominal == 0)
            return out;
        const int function = common::schema::functionNumber(in.function).value_or(0);
        QString text;
        // The scope output returned the value per division, so the graticule height has to be
        // multiplied in again.
        if (function == 1)
            text = scopeVolt5500(scaled * common::text::ReadStoredNumber(in.scope.graticuleHeight).value,
                                 in.scope);
        else if (function == 2)
            text = QStringLiteral("SCOPE MARKER; OUT ") + numberText(scaled);
        else if (function == 4)
            text = QStringLiteral("SCOPE LEVSINE; OUT 1V, ") +
                   FormatNumber(scaled / 1000000, QStringLiteral("##0.0000"), QLocale::c()) +
                   QStringLiteral(" MHz");
        out.command = text + ending5500(serial);
        break;
    }
    }
    return out;
}

// Values are divided by the unit scale before they are sent, and a scale of 0 counts as 1. With
// scale 100000, an output and nominal of 200000 and 202000 applied, the result is ":SOUR 2.02" and
// a line end. A nominal of zero or below cannot serve as the base of the ratio here, so the
// applied value is sent directly.
QString Dpi515Deviation(const DeviationInput& in) {
    const double scale = in.unitScale == 0 ? 1 : in.unitScale;
    const double nominal = in.nominal / scale;
    const double applied = in.applied / scale;
    const double value =
        in.nominal > 0 ? (in.outputValue / scale) * ((applied - nominal) / nominal + 1) : applied;
    return QStringLiteral(":SOUR ") + FormatNumber(value, QStringLiteral("##0.0#####"), QLocale::c()) +
           QLatin1Char('\n');
}

// The sign does not matter and exactly 39 is not high. The number is compared as given, without
// regard to a prefix in the unit, so it must already be in volts.
bool highVoltage(double nominal, const QString& unit) {
    return std::abs(nominal) > 39 && unit.endsWith(QLatin1Char('V'));
}

// Plans how an output is brought down, chosen by the model prefix: first the commands, then a ramp
// step time, then the closing commands. A prefix without a branch gets an empty plan.
SafePlan SafePlanFor(const SafeInput& in) {
    SafePlan plan;
    const bool hv = highVoltage(in.nominal, in.unit);
    const QChar last = in.unit.isEmpty() ? QChar() : in.unit.back();
    const QString& p = in.prefix;
    // A step time is given only after a high voltage; otherwise it is 0.
    const auto ramp = [&](double step) { plan.rampStepSeconds = hv ? step : 0; };
    if (p == QLatin1String("982")) {
        plan.commands << QStringLiteral("0>CR");
        ramp(0.5);
        plan.closing << QStringLiteral("R1>CR");
    } else if (p == QLatin1String("510") || p == QLatin1String("513")) {
        plan.commands << QStringLiteral("CC 0V, S>CR");
        ramp(0.1);
    } else if (p == QLatin1String("550") || p == QLatin1String("570")) {
        plan.commands << (in.serial ? QStringLiteral("STBY\n") : QStringLiteral("STBY>CR"));
        ramp(0.1);
    } else if (p == QLatin1String("470")) {
        plan.commands << QStringLiteral("O0=");
        // The zero value is sent only after a direct output; resistance and alternating outputs
        // get just the switch-off.
        if (last != QLatin1Char('R') && in.frequency == 0)
            plan.commands << QStringLiteral("M0=");
        ramp(0.5);
        // The closing range is R2 after alternating voltage or current and after resistance, where
        // R2 is the lowest range the output command uses, and R1 after the rest.
        const bool alternating = (last == QLatin1Char('A') || last == QLatin1Char('V')) && in.frequency > 0;
        plan.closing << (alternating || last == QLatin1Char('R') ? QStringLiteral("R2=")
                                                                 : QStringLiteral("R1="));
    } else if (p == QLatin1String("910")) {
        const QString off = QStringLiteral("OUTP OFF>CR");
        plan.commands << off;
        // With the output already off, the value is brought down too: to 0 after a direct output,
        // but to a small value above zero after an alternating one. Capacitance keeps its value,
        // and a unit without a case gets the switch-off a second time.
        const bool ac = in.frequency != 0;
        switch (last.toLatin1()) {
        case 'V':
            plan.commands << (ac ? QStringLiteral("VOLT 0.001>CR") : QStringLiteral("VOLT 0>CR"));
            break;
        case 'A':
            plan.commands << (ac ? QStringLiteral("CURR 0.000001>CR") : QStringLiteral("CURR 0>CR"));
            break;
        case 'R':
            plan.commands << QStringLiteral("RES 0>CR");
            break;
        case 'F':
            break;
        default:
            plan.commands << off;
            break;
        }
        ramp(0.1);
    }
    return plan;
}

} // namespace runval
