/*
 * Turns a test's nominal, function, frequency and coil turns into the ordered command tokens of
 * the calibrator, without touching a port. A source output goes through a range choice by unit,
 * which looks the value up in a table of bounds, and then through token building; power and
 * oscilloscope outputs have planners of their own. The instrument's state comes in with each
 * request: the firmware selects tables and closing token, and the last range decides which mode
 * must be left and whether a range token is needed. The caller must therefore keep that last range
 * in step with what it has sent. An output that cannot be set gives a plan marked not valid, with
 * no tokens.
 */
#include "calibration-run/instruments/drivers/MultiProductCommands.h"

#include "common/text/CheckedNumbers.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace runval {

using common::CR;

namespace {

// These are the ranges PlanMultiProductScope selects. A scope range added there must be added here
// too, or the next source or power output would not send "A0" to leave the scope mode first.
bool scopeMode(const QString& range) {
    return range == QLatin1String("A1") || range == QLatin1String("R61") || range == QLatin1String("R62") ||
           range == QLatin1String("R63");
}

// First entry whose bound the value stays below (or up to, with `inclusive`); -1 above all.
template <size_t N> int rowFor(const std::array<double, N>& bounds, double v, bool inclusive) {
    // The bounds must rise from first to last, because the first match wins. The flag matters only
    // for a value equal to a bound: 0.203 V (exclusive) moves up to the next row, 0.05 ohm
    // (inclusive) stays in the first.
    for (size_t i = 0; i < N; ++i)
        if (inclusive ? v <= bounds[i] : v < bounds[i])
            return static_cast<int>(i);
    // NaN ends here as well, since it fails every comparison, so a caller that refuses on -1 also
    // refuses a value that is not a number.
    return -1;
}

QString range(int number) {
    return QLatin1Char('R') + QString::number(number);
}

// Voltage ranges 1..5 by |v| (millivolts below 0.203 V).
constexpr std::array<double, 5> kVoltageBounds{0.203, 2.03, 20.3, 203, 1020};
// Current ranges 6..11 by |i|, with the value's scale on each.
constexpr std::array<double, 6> kCurrentBounds{0.000203, 0.00203, 0.0203, 0.203, 2.03, 20.2};
// One entry per row of kCurrentBounds, so the two arrays change together. The figure goes out in
// microamps on the first range, milliamps on the next three and amps on the last two: 0.15 mA is
// sent as 150, 50 mA as 50.
constexpr std::array<double, 6> kCurrentScale{1e6, 1e3, 1e3, 1e3, 1, 1};
// Resistance, upper bounds inclusive, with the ranges below and from firmware 5.
constexpr std::array<double, 11> kResistanceBounds{0.05, 0.5, 5, 50, 500, 5000, 5e4, 5e5, 5e6, 5e7, 5e8};
// Both range lists are indexed by the row found in kResistanceBounds. The older firmware has one
// range, R23, for the first three rows. For example 10 kohm falls in row 6 (up to 50 kohm), which
// is R27 here and R29 in the newer list.
constexpr std::array<int, 11> kResistanceOld{23, 23, 23, 24, 25, 26, 27, 28, 29, 30, 31};
constexpr std::array<int, 11> kResistanceNew{23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
// Capacitance, upper bounds inclusive: R32.. below firmware 5, R34.. from 5.
constexpr std::array<double, 8> kCapacitanceBounds{5e-9, 1.5e-8, 4e-8, 7.5e-8, 5e-7, 5e-6, 5e-5, 5e-4};
// Inductance, upper bounds exclusive: R40.. below firmware 5, R42.. from 5.
constexpr std::array<double, 11> kInductanceOld{0.0015, 0.004, 0.009, 0.018, 0.04, 0.09,
                                                0.18,   0.45,  0.9,   2,     15};
constexpr std::array<double, 7> kInductanceNew{0.005, 0.015, 0.024, 0.04, 0.075, 0.5, 5};
// Values from 5 H up to, but not including, this bound take R49, the number after the table's last
// range (R48).
constexpr double kInductanceNewTop = 15;
// Resistance thermometer: R50.. below each bound, the last one inclusive.
constexpr std::array<double, 8> kRtdBounds{-50, 15, 45, 80, 150, 250, 600, 900};
// Frequency presets H0..H9 from firmware 5, upper bounds exclusive.
constexpr std::array<double, 10> kFrequencyPresets{5, 50, 500, 5000, 15000, 35000, 75000, 5e5, 5e6, 1.5e7};
// Scope amplitude per division H0..H13 and timebase H27..H0, upper bounds inclusive.
constexpr std::array<double, 14> kAmplitudeBounds{0.0035, 0.0075, 0.015, 0.035, 0.075, 0.15, 0.35,
                                                  0.75,   1.5,    3.5,   7.5,   15,    35,   55};
constexpr std::array<double, 28> kTimebaseBounds{7.5e-9,  1.5e-8,  3.5e-8, 7.5e-8, 1.5e-7, 3.5e-7, 7.5e-7,
                                                 1.5e-6,  3.5e-6,  7.5e-6, 1.5e-5, 3.5e-5, 7.5e-5, 0.00015,
                                                 0.00035, 0.00075, 0.0015, 0.0035, 0.0075, 0.015,  0.035,
                                                 0.075,   0.15,    0.35,   0.75,   1.5,    3.5,    5.5};

// The closing token of every output from firmware 5.
void closeWithS0(QStringList& tokens, float firmware) {
    if (firmware > 4)
        tokens << QStringLiteral("S0");
}

// The quantity decides the shape of the token list in multiProductTokens: the first group there is
// range, then value; the second is a lead selection or preset around the range.
enum class MultiProductQuantity {
    Invalid,
    Voltage,
    Current,
    Resistance,
    Capacitance,
    Inductance,
    Temperature,
    Frequency,
    Rpm
};

// What a nominal asks of the calibrator: its quantity, its range and the figure its output
// sends after "O".
struct MultiProductRange {
    MultiProductQuantity quantity = MultiProductQuantity::Invalid;
    QString range;
    bool valid = true;
    QString reason;
    // Stays false where the range or preset alone fixes the output (resistance, capacitance,
    // inductance, resistance thermometer, newer frequency presets); the plan then reports an
    // output value of 0.
    bool hasValue = false;
    double sent = 0;
    QString typeToken;   // the thermocouple's type
    QString presetToken; // the frequency preset from firmware 5
    bool repaintFirst = false;

    // Leaves the range and the figure as they are, so a refused choice can still carry both: a
    // thermocouple temperature outside its limits keeps R60.
    void refuse(const QString& why = {}) {
        valid = false;
        reason = why;
    }
};

// The range goes by magnitude and the sign stays in the figure, so -10 V DC is R3 with -10. Any
// non-zero frequency moves to the AC ranges eleven numbers higher: R1 to R5 become R12 to R16. The
// lowest range takes millivolts, so 100 mV is sent as 100.
MultiProductRange multiProductVoltage(double v, double frequency) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Voltage;
    const int row = rowFor(kVoltageBounds, std::fabs(v), false);
    if (row < 0) {
        out.refuse();
    } else {
        const int index = row + 1;
        out.range = range(frequency == 0 ? index : index + 11);
        out.hasValue = true;
        out.sent = index == 1 ? 1000 * v : v;
    }
    // Judged on the value in volts, not on the figure sent, which for 100 mV is 100 and would pass
    // the limit wrongly.
    out.repaintFirst = std::fabs(v) > 39;
    return out;
}

MultiProductRange multiProductCurrent(double v, double frequency, float firmware) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Current;
    // A value above the table has one more chance below: with firmware 11 or higher, 25 A is put
    // on the top row, giving R11 for DC or R22 for AC, and is sent in amps.
    int row = rowFor(kCurrentBounds, std::fabs(v), false);
    // 20.2 A to 30 A only on the 7400 family.
    if (row < 0 && std::fabs(v) <= 30 && firmware >= 11)
        row = 5;
    if (row < 0) {
        out.refuse();
    } else {
        const int index = row + 6;
        out.range = range(frequency == 0 ? index : index + 11);
        out.hasValue = true;
        out.sent = kCurrentScale[static_cast<size_t>(row)] * v;
    }
    return out;
}

// Picks a fixed standard, so no figure is set. The table works on the value as recalled, which
// need not be zero for a nominal of zero; the original nominal therefore has the last word.
MultiProductRange multiProductResistance(double v, bool newRanges, const QString& originalNominal) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Resistance;
    const int row = rowFor(kResistanceBounds, v, true);
    if (row < 0)
        out.refuse();
    else
        out.range = range((newRanges ? kResistanceNew : kResistanceOld)[static_cast<size_t>(row)]);
    // Runs after the table lookup on purpose: a zero original nominal replaces the range found and
    // also lifts a refusal. Without it, a recalled 0.06 ohm would select R24 instead of R23.
    if (newRanges && !originalNominal.isEmpty() &&
        common::text::ReadStoredNumber(originalNominal).value == 0) {
        out.range = QStringLiteral("R23");
        out.valid = true;
    }
    return out;
}

// Both firmware groups share one table and differ by two range numbers: 1 uF falls in row 5,
// giving R37 below firmware 5 and R39 from it.
MultiProductRange multiProductCapacitance(double v, bool newRanges) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Capacitance;
    const int row = rowFor(kCapacitanceBounds, v, true);
    if (row < 0)
        out.refuse();
    else
        out.range = range((newRanges ? 34 : 32) + row);
    return out;
}

// The two firmware groups have different bounds, not just different numbers. 10 H is row 10 of the
// older table, R50; in the newer one it lies above the last row and takes R49 through the extra
// bound.
MultiProductRange multiProductInductance(double v, bool newRanges) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Inductance;
    const int row = newRanges ? rowFor(kInductanceNew, v, false) : rowFor(kInductanceOld, v, false);
    if (row >= 0)
        out.range = range((newRanges ? 42 : 40) + row);
    else if (newRanges && v < kInductanceNewTop)
        out.range = QStringLiteral("R49");
    else
        out.refuse();
    return out;
}

// A thermocouple (functions 13 to 20) or a resistance thermometer (21, 22).
MultiProductRange multiProductTemperature(double v, int function) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Temperature;
    if (function >= 13 && function <= 20) {
        // The result is dereferenced unchecked, so the function codes admitted by this condition
        // must all be ones thermocoupleRange knows.
        const ThermocoupleRange& t = *thermocoupleRange(function);
        out.range = QStringLiteral("R60");
        out.typeToken = QString::fromLatin1(t.typeToken);
        out.hasValue = true;
        out.sent = v;
        if (v < t.min || v > t.max)
            out.refuse(thermocoupleLimitText(t));
    } else if (function == 21 || function == 22) {
        // The range itself stands for the temperature: 100 degrees lies below 150, row 4, so R54.
        // The lookup is exclusive, and the step after it brings exactly 900 back to the last row,
        // R57, instead of refusing it.
        int row = rowFor(kRtdBounds, v, false);
        if (row < 0 && v <= kRtdBounds.back())
            row = static_cast<int>(kRtdBounds.size()) - 1;
        if (row < 0)
            out.refuse();
        else
            out.range = range(50 + row);
    } else {
        // No range of the calibrator simulates another function's temperature.
        out.refuse();
    }
    return out;
}

// From firmware 5 the frequency selects a preset: 50 Hz is not below the bound 50, so it takes the
// next row, H2. Before that, the output is an AC voltage on R13 at the wanted frequency, with 2 as
// the figure reported for it.
MultiProductRange multiProductFrequency(double v, bool newRanges) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Frequency;
    if (newRanges) {
        const int row = rowFor(kFrequencyPresets, v, false);
        if (row < 0) {
            out.refuse();
        } else {
            out.range = QStringLiteral("R58");
            out.presetToken = QLatin1Char('H') + QString::number(row);
        }
    } else if (v < 40 || v > 40000) {
        out.refuse(QStringLiteral("Valid frequency range is from 40Hz to 40000Hz."));
    } else {
        out.range = QStringLiteral("R13");
        out.hasValue = true;
        out.sent = 2;
    }
    return out;
}

MultiProductRange multiProductRpm(double v) {
    MultiProductRange out;
    out.quantity = MultiProductQuantity::Rpm;
    out.range = QStringLiteral("R64");
    out.hasValue = true;
    out.sent = v;
    if (v > 60000 || v < 60)
        out.refuse(QStringLiteral("Valid RPM range is from 240 to 60000 RPM."));
    return out;
}

// The range of a value by the last character of its unit.
MultiProductRange multiProductRangeFor(const MultiProductRequest& r, QChar unit, double v, double frequency,
                                       int function) {
    // One flag switches resistance, capacitance, inductance and frequency together; the voltage
    // ranges do not depend on the firmware, and current has its own test for it.
    const bool newRanges = r.firmware >= 5;
    // The unit must arrive without its prefix and in this letter case: "Hz" is known by "z", "RPM"
    // by "M", "°C" by "C". An empty unit comes in as a null character and is refused by the
    // default case.
    switch (unit.unicode()) {
    case 'V':
        return multiProductVoltage(v, frequency);
    case 'A':
        return multiProductCurrent(v, frequency, r.firmware);
    case 'R':
        return multiProductResistance(v, newRanges, r.originalNominal);
    case 'F':
        return multiProductCapacitance(v, newRanges);
    case 'H':
        return multiProductInductance(v, newRanges);
    case 'C':
        return multiProductTemperature(v, function);
    case 'z':
        return multiProductFrequency(v, newRanges);
    case 'M':
        return multiProductRpm(v);
    default: {
        MultiProductRange none;
        none.refuse();
        return none;
    }
    }
}

// "F" and the frequency of an AC voltage or current, sent before its value.
QString multiProductFrequencyToken(const MultiProductRange& p, double frequency, int function) {
    // The quantity is checked because a test of a resistance or temperature may carry a frequency
    // too, and that must not reach the calibrator.
    const bool alternating =
        p.quantity == MultiProductQuantity::Voltage || p.quantity == MultiProductQuantity::Current;
    return function != 23 && frequency > 0 && alternating ? QLatin1Char('F') + plainNumber(frequency)
                                                          : QString();
}

// The commands of a valid output: out of scope or the other mode it was left in, the range
// when it changes, then the output.
QStringList multiProductTokens(const MultiProductRequest& r, const MultiProductRange& p, double v,
                               double frequency, int function, const QString& frequencyToken) {
    // Leaving a mode comes before everything else. No source range equals a scope range or "B1",
    // so after either mode the range token is sent again without a special case.
    QStringList t;
    if (scopeMode(r.lastRange))
        t << QStringLiteral("A0");
    else if (r.lastRange == QLatin1String("B1"))
        t << QStringLiteral("B0");
    const bool newRange = p.range != r.lastRange;
    switch (p.quantity) {
    case MultiProductQuantity::Voltage:
    case MultiProductQuantity::Current:
    case MultiProductQuantity::Temperature:
    case MultiProductQuantity::Rpm:
        // Skipping an unchanged range relies on the last range being what the instrument really
        // holds. Example for 10 V at 50 Hz coming from R3 with firmware 5: R14, F50, O10, S0.
        if (newRange)
            t << p.range;
        if (!p.typeToken.isEmpty())
            t << p.typeToken;
        if (function == 23) {
            t << (frequency > 0 ? QLatin1Char('O') : QLatin1Char('F')) + plainNumber(p.sent);
        } else {
            if (!frequencyToken.isEmpty())
                t << frequencyToken;
            // A resistance thermometer has no figure of its own; without this test a meaningless
            // zero would follow its range token.
            if (function != 21 && function != 22)
                t << QLatin1Char('O') + plainNumber(p.sent);
        }
        if (function >= 13 && function <= 20)
            t << (r.autoColdJunction ? QStringLiteral("K1") : QStringLiteral("K0"));
        break;
    case MultiProductQuantity::Resistance:
    case MultiProductQuantity::Capacitance:
    case MultiProductQuantity::Inductance:
    case MultiProductQuantity::Frequency:
        if (p.quantity != MultiProductQuantity::Frequency)
            t << (r.fourWire ? QStringLiteral("I1") : QStringLiteral("I0"));
        if (newRange)
            t << p.range;
        if (p.quantity == MultiProductQuantity::Frequency) {
            // The older form writes the nominal after "F", not the choice's figure, which holds
            // the fixed 2 of the "O2" token.
            if (r.firmware >= 5)
                t << p.presetToken;
            else
                t << QLatin1Char('F') + plainNumber(v) << QStringLiteral("O2");
        }
        break;
    case MultiProductQuantity::Invalid:
        break;
    }
    closeWithS0(t, r.firmware);
    return t;
}

void refuseMultiProductPower(MultiProductPowerPlan& plan, const QString& reason) {
    plan.valid = false;
    plan.reason = reason;
}

// The test's function code; nullopt, with the plan refused naming the field, when no whole
// number can hold it.
std::optional<int> multiProductFunction(const QString& function, TokenPlan& plan) {
    if (const auto code = common::text::ReadStoredNumber(function).truncated<int>())
        return code;
    plan.valid = false;
    plan.reason = common::text::unusableNumberText(QStringLiteral("the test"),
                                                   QStringLiteral("TEST_FUNCTION"), function);
    return std::nullopt;
}

// The current of a power (24) or power factor (25) test: the power over the voltage's
// in-phase part, rounded to three decimals.
double multiProductPowerCurrent(const MultiProductPowerRequest& r, double voltage) {
    QString nominalUnit;
    const double power = common::text::ReadStoredNumber(r.nominal).scaled(nominalUnit);
    const double phase = common::text::ReadStoredNumber(r.phase).value * std::numbers::pi / 180.0;
    // The sign is dropped, so the current is a magnitude. Example: 1000 W at 230 V and 60 degrees
    // is 1000 / (230 * 0.5), rounded to 8.696 A. A zero voltage gives infinity or NaN, which is
    // passed on unrounded for multiProductCurrentToken to refuse.
    const double i = std::fabs(power / (voltage * std::cos(phase)));
    return std::isfinite(i) ? common::text::RoundHalfAway(i, 3) : i;
}

// The "C" token of the current the calibrator sources: `i` through the coil's turns, or the
// fifty-turn clamp coil above 20 A when none is configured and the operator agrees. A current
// the calibrator cannot source refuses the plan.
QString multiProductCurrentToken(MultiProductPowerPlan& plan, const MultiProductPowerRequest& r, double& i,
                                 const ClampCoilQuestion& useFiftyTurnCoil) {
    // The limit applies to the whole current, before any division by turns. The finite test is
    // separate because NaN would pass the comparison.
    if (!std::isfinite(i) || std::fabs(i) > 1000) {
        refuseMultiProductPower(plan,
                                QStringLiteral("The required current setting is > 1000A - this is above the "
                                               "maximum current setting."));
        return {};
    }
    if (std::fabs(i) > 20 && r.coilTurns == 0) {
        // An empty question counts as a "no"; calling an empty std::function would throw.
        if (!useFiftyTurnCoil || !useFiftyTurnCoil()) {
            refuseMultiProductPower(plan,
                                    QStringLiteral("The required current setting is > 20A - a clamp coil has "
                                                   "not been configured for use."));
            return {};
        }
        // Both the turns and the divided current go back to the caller, the current through the
        // reference: 100 A becomes 2 A through fifty turns.
        plan.coilTurns = 50;
        i /= 50;
        return QLatin1Char('C') + plainNumber(i);
    }
    if (std::fabs(i) < 2) {
        refuseMultiProductPower(plan,
                                QStringLiteral("The required current setting is < 2A - this is below the "
                                               "minimum current setting."));
        return {};
    }
    if (r.coilTurns < 1)
        return QLatin1Char('C') + plainNumber(i);
    i /= r.coilTurns;
    // The minimum is tested again per turn: 30 A through 10 turns gives 3 A and passes, through 20
    // turns 1.5 A and is refused. The token returned after a refusal is not used, as the caller
    // looks at the plan first.
    if (std::fabs(i) < 2 || std::fabs(i) > 1000)
        refuseMultiProductPower(
            plan, QStringLiteral("Please check the coil turn setting / power settings in the procedure."));
    return QLatin1Char('C') + plainNumber(i);
}

} // namespace

MultiProductPlan PlanMultiProductOutput(const MultiProductRequest& request) {
    QString unit;
    const double value = common::text::ReadStoredNumber(request.nominal).scaled(unit);
    return PlanMultiProductOutput(request, value);
}

// The nominal is read again here for its unit and unmodified value, while the range and figure
// follow `scaled`.
MultiProductPlan PlanMultiProductOutput(const MultiProductRequest& r, double scaled) {
    MultiProductPlan plan;
    plan.value = common::text::ReadStoredNumber(r.nominal).scaled(plan.unit);
    const double frequency = common::text::ReadStoredNumber(r.frequency).value;
    const auto code = multiProductFunction(r.function, plan);
    if (!code)
        return plan;
    const int function = *code;
    // The division comes before the range choice, so the range fits what the calibrator sources:
    // 100 A through 50 turns is 2 A, on R10 for DC.
    const double v = scaled / (r.coilTurns > 0 ? r.coilTurns : 1);
    const QChar last = plan.unit.isEmpty() ? QChar() : plan.unit.back();

    const MultiProductRange choice = multiProductRangeFor(r, last, v, frequency, function);
    // Copied before the validity test, so a refused plan may name a range that was not set. Record
    // it as the last range only after the tokens have been sent.
    plan.range = choice.range;
    plan.valid = choice.valid;
    plan.reason = choice.reason;
    plan.repaintFirst = choice.repaintFirst;
    plan.outputValue = choice.hasValue ? static_cast<float>(choice.sent) : 0.0f;
    if (!plan.valid)
        return plan;
    plan.frequencyToken = multiProductFrequencyToken(choice, frequency, function);
    plan.tokens = multiProductTokens(r, choice, v, frequency, function, plan.frequencyToken);
    return plan;
}

MultiProductPowerPlan PlanMultiProductPower(const MultiProductPowerRequest& r,
                                            const ClampCoilQuestion& useFiftyTurnCoil) {
    MultiProductPowerPlan plan;
    plan.coilTurns = r.coilTurns;
    const QString frequency = plainNumber(common::text::ReadStoredNumber(r.frequency).value);
    const auto code = multiProductFunction(r.function, plan);
    if (!code) {
        plan.refusalText = plan.reason;
        return plan;
    }
    const int function = *code;
    QString unit;
    double u = static_cast<float>(common::text::ReadStoredNumber(r.voltage).scaled(unit));

    // Must stay ahead of the conversion to millivolts below, or 100 mV would count as 100.
    plan.repaintFirst = std::fabs(u) > 39;
    QString rangeToken;
    const int row = rowFor(kVoltageBounds, std::fabs(u), false);
    if (row < 0) {
        refuseMultiProductPower(
            plan, QStringLiteral("Voltage setting is above maximum for a 8400/7400 Series calibrator"));
    } else {
        if (row == 0)
            u *= 1000;
        // A power output uses the AC voltage ranges whatever the frequency text says: row 0 is
        // R12, and 230 V is row 4, R16.
        rangeToken = range(row + 12);
    }
    plan.voltage = u;

    // Function codes other than 24 and 25 run at a fixed 5 A, which then passes the same coil and
    // limit checks. The current is worked out even after a refused voltage, because the refusal
    // text shows it.
    double i = function == 24 || function == 25 ? multiProductPowerCurrent(r, u) : 5;
    // Skipped for a refused voltage, so that the operator is not asked about a coil in vain and
    // the first reason is not overwritten.
    const QString currentToken =
        plan.valid ? multiProductCurrentToken(plan, r, i, useFiftyTurnCoil) : QString();
    // Taken after the token is built, since that step may have divided the current by the coil's
    // turns.
    plan.current = i;

    const QString phaseText = r.phase.trimmed();
    if (!plan.valid) {
        plan.refusalText = QStringLiteral("WARNING :") + CR + CR +
                           QStringLiteral("It is not possible to set the following output") + CR +
                           QStringLiteral("on the 8400/7400 Series calibrator :") + CR + CR +
                           QStringLiteral("Voltage Output : ") + plainNumber(u) + QStringLiteral("V") + CR +
                           QStringLiteral("Current Output : ") + plainNumber(i) + QStringLiteral("A") + CR +
                           QStringLiteral("Phase Angle : ") + phaseText + QStringLiteral("\u00b0") + CR + CR +
                           plan.reason + CR;
        return plan;
    }
    QStringList& t = plan.tokens;
    if (scopeMode(r.lastRange))
        t << QStringLiteral("A0");
    if (r.lastRange != QLatin1String("B1"))
        t << QStringLiteral("B1");
    // The voltage range is sent every time: a last range of "B1" tells only that the power mode is
    // on, not which voltage range it holds.
    t << rangeToken << QLatin1Char('O') + plainNumber(u) << QLatin1Char('F') + frequency << currentToken
      << currentToken << QLatin1Char('M') + common::text::StoredNumberText(phaseText);
    closeWithS0(t, r.firmware);
    return plan;
}

MultiProductScopePlan PlanMultiProductScope(const MultiProductScopeRequest& r) {
    MultiProductScopePlan plan;
    const auto code = multiProductFunction(r.function, plan);
    if (!code)
        return plan;
    const int function = *code;
    const double v = r.nominalValue;
    QString hToken;
    QString waveToken;
    QString valueToken;
    const auto invalid = [&](const QString& reason) {
        plan.valid = false;
        plan.reason = reason;
    };
    switch (function) {
    case 1: {
        plan.range = QStringLiteral("A1");
        const double a = v / common::text::ReadStoredNumber(r.graticuleHeight).value;
        const int row = rowFor(kAmplitudeBounds, a, true);
        // Written as a negated comparison so that NaN, such as zero over a zero graticule height,
        // is refused as well; a non-zero value over zero height is infinite and finds no row.
        // Example: 0.6 V over 6 divisions is 0.1 V per division, H5.
        if (!(a >= 0.002) || row < 0)
            invalid(QStringLiteral("Valid amplitude range is from 2mV to 50V (1,2,5 steps)."));
        else
            hToken = QLatin1Char('H') + QString::number(row);
        const bool dc = r.waveform == QLatin1String("DC+") || r.waveform == QLatin1String("DC-");
        waveToken = dc ? QStringLiteral("G1") : QStringLiteral("G0");
        break;
    }
    case 2: {
        plan.range = QStringLiteral("R61");
        // The codes run against the table, longest time first: 5 ns is row 0 and H27, 1 ms is row
        // 16 and H11, 5 s is row 27 and H0.
        const int row = rowFor(kTimebaseBounds, v, true);
        if (row < 0)
            invalid(QStringLiteral("Valid timebase range is from 5ns to 5s (1,2,5 steps)."));
        else
            hToken = QLatin1Char('H') + QString::number(27 - row);
        break;
    }
    case 3:
        plan.range = QStringLiteral("R63");
        break;
    case 4:
        // The sweep frequency is sent in megahertz: 50 MHz goes out as 50 after "O".
        if (v > 3e6 && v <= 6.2e8) {
            plan.range = QStringLiteral("R62");
            valueToken = QLatin1Char('O') + plainNumber(v / 1e6);
        } else {
            invalid(QStringLiteral("Valid bandwidth range is from 3MHz to 620MHz."));
        }
        break;
    case 5:
        invalid(QStringLiteral("8400 Series Fast Rise output not installed"));
        break;
    default:
        break;
    }
    if (!plan.valid)
        return plan;
    QStringList& t = plan.tokens;
    // Only the power mode has to be left here; going from one scope range to another needs no
    // "A0".
    if (r.lastRange == QLatin1String("B1"))
        t << QStringLiteral("B0");
    // The range goes ahead of the "H" token because the same code means an amplitude on A1 and a
    // timebase on R61.
    if (!plan.range.isEmpty() && plan.range != r.lastRange)
        t << plan.range;
    for (const QString& token : {hToken, waveToken, valueToken})
        if (!token.isEmpty())
            t << token;
    closeWithS0(t, r.firmware);
    return plan;
}

// The reason may be empty, as for a voltage above the table; the box then shows blank lines in its
// place.
QString MultiProductRefusalText(const QString& nominal, const QString& reason) {
    return QStringLiteral("WARNING :") + CR + CR +
           QStringLiteral("It is not possible to set the following output") + CR +
           QStringLiteral("on the 8400/7400 Series calibrator :") + CR + CR + QStringLiteral("Output : ") +
           nominal + CR + CR + reason + CR + CR + QStringLiteral("Please check the procedure test settings.");
}

} // namespace runval
