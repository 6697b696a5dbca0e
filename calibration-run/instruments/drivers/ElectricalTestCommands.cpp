/*
 * Works out what the electrical test calibrator is to be told for a test, as a plan of caption,
 * mode and command tokens; nothing is sent from here. PlanElectricalTestOutput finds the kind's
 * row in kKinds, gets the figure and range from electricalSetting, and appends the tokens in
 * order: mode, range, figure, then the extras of some kinds. A range of 0 means that no range
 * token is added. No state is kept between calls.
 */
#include "calibration-run/instruments/drivers/ElectricalTestCommands.h"

#include "calibration-run/instruments/ports/ReplyNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>
#include <QLocale>

namespace runval {

namespace {

using common::schema::TestKind;
using K = TestKind;

// A null caption stands for kMainsCaption. Modes repeat between kinds, as F1 does for Cont and
// ContCurr, so a row must be looked up by its kind.
struct KindRow {
    TestKind kind;
    const char* caption;
    const char* mode;
};

const QString kMainsCaption = QStringLiteral("> Setting Mains Output on\r    LOOP && RCD TEST Socket...");

// The size must grow with the table: too many rows do not compile, while too large a size leaves
// blank rows with a null mode.
constexpr std::array<KindRow, 21> kKinds{{
    {K::Cont, "> Setting Continuity Resistance Mode...", "F1"},
    {K::Ins, "> Setting Insulation Resistance Mode...", "F2"},
    {K::TestVolt, "> Setting Insulation Test Voltage Mode...", "F3"},
    {K::VoltMeasure, "> Setting Voltage Measurement Mode...", "F4"},
    {K::ContCurr, "> Setting Continuity Current Mode...", "F1"},
    {K::BondRes, "> Setting Earth Bond Resistance Mode...", "F11"},
    {K::BondCurrent, "> Setting Earth Bond Current Mode...", "F87"},
    {K::PATIns, "> Setting PAT Insulation Mode...", "F13"},
    {K::PATLoad, "> Setting PAT Load Mode...", "F14"},
    {K::PATLeak, "> Setting PAT Leakage Mode...", "F16"},
    {K::PATC1V, "> Setting PAT Flash C1 Mode...", "F58"},
    {K::PATC1VL, "> Setting PAT Flash C1 Mode...", "F71"},
    {K::PATC1C, "> Setting PAT Flash C1 Mode...", "F71"},
    {K::PATC2V, "> Setting PAT Flash C2 Mode...", "F59"},
    {K::PATC2VL, "> Setting PAT Flash C2 Mode...", "F72"},
    {K::PATC2C, "> Setting PAT Flash C2 Mode...", "F72"},
    {K::TripCurrent, "> Setting RCD Trip Current Mode...", "F85"},
    {K::TripTime, "> Setting RCD Trip Time Mode...", "F86"},
    {K::LoopBond, "> Setting Loop Resistance Mode...", "F31"},
    {K::LoopMains, nullptr, "F5"},
    {K::RCDMains, nullptr, "F5"},
}};

// Range 1.. of the first bound the value stays at or below (`inclusive`) or below; past
// every bound: `above` (0 for none).
template <size_t N> int rangeFor(const std::array<double, N>& bounds, double v, bool inclusive, int above) {
    // The first bound that fits wins, so the bounds must ascend. A value below the lowest bound,
    // zero and negatives included, gives range 1.
    for (size_t i = 0; i < N; ++i)
        if (inclusive ? v <= bounds[i] : v < bounds[i])
            return static_cast<int>(i) + 1;
    return above;
}

// This table and the next are used inclusively: 500 gives range 4 and 500.1 gives range 5. Above
// the last bound the range is 0.
constexpr std::array<double, 5> kTestVoltBounds{50, 100, 250, 500, 1000};
constexpr std::array<double, 5> kVoltMeasureBounds{115, 220, 260, 340, 450};
// This table and the two after it are used with a strict comparison, so a value equal to a bound
// moves up: 10 here is past both bounds and gives range 3.
constexpr std::array<double, 2> kBondCurrentBounds{1, 10};
constexpr std::array<double, 2> kLeakageBounds{0.0025, 0.006};
constexpr std::array<double, 10> kLoopBounds{0.025, 0.075, 0.16, 0.275, 0.415, 0.75, 3, 7.5, 55, 550};

// The pattern each stored earth-bond standard is written with, cells 41 to 51.
const char* bondPattern(int cell) {
    // The number of decimals matters because EarthBondRange compares texts, not numbers.
    if (cell <= 48)
        return "0.0000";
    if (cell == 49)
        return "00.0000";
    if (cell == 50)
        return "00.000";
    return "000.000";
}

} // namespace

// Finds the stored standard whose written value equals the nominal. If cell 43 reads as 100000, it
// becomes 0.1 and is written as 0.1000R; a nominal of 0.1000R then gives range 43 - 40 = 3. The
// first match wins.
int EarthBondRange(const QString& nominal, const QStringList& data) {
    for (int cell = 41; cell <= 51; ++cell) {
        // A shorter list ends the search, and the result is 0 unless an earlier cell matched.
        if (cell >= data.size())
            break;
        const double ohms = ReplyValue(data.at(cell)) / 1000000.0;
        const QString text = common::text::FormatLocal(QString::number(ohms, 'g', 15),
                                                       QString::fromLatin1(bondPattern(cell)), QLocale()) +
                             QLatin1Char('R');
        // The nominal may be written with either decimal sign: a procedure stores ".", a
        // standard's value is shown in the locale's.
        if (common::text::StoredNumberText(text) == common::text::StoredNumberText(nominal))
            return cell - 40;
    }
    return 0;
}

namespace {

// The figure a test kind sends (megohms of an insulation, milliamps or milliseconds of a
// trip) and its range number (0 for none).
struct ElectricalSetting {
    double value = 0;
    int range = 0;
};

ElectricalSetting electricalSetting(const ElectricalTestRequest& r) {
    ElectricalSetting s;
    QString unit;
    // A PATLoad nominal can be the text S/C or O/C, so it is not read as a number and the figure
    // stays 0.
    s.value = r.kind == K::PATLoad ? 0 : common::text::ReadStoredNumber(r.nominal).scaled(unit);
    switch (r.kind) {
    // Insulation figures go out in megohms: 2000000 becomes 2 and is sent as S2.
    case K::Ins:
    case K::PATIns:
        if (s.value > 0)
            s.value /= 1000000.0;
        break;
    case K::TestVolt:
        s.range = rangeFor(kTestVoltBounds, s.value, true, 0);
        break;
    case K::VoltMeasure:
        s.range = rangeFor(kVoltMeasureBounds, s.value, true, 0);
        break;
    case K::BondRes:
        // Without calibration data no standard can be matched, and the plan carries no range
        // token.
        s.range = r.calibrationData ? EarthBondRange(r.nominal, *r.calibrationData) : 0;
        break;
    case K::BondCurrent:
        s.range = rangeFor(kBondCurrentBounds, s.value, false, 3);
        break;
    case K::PATLoad:
        // Any nominal other than the two texts takes range 1.
        s.range = r.nominal == QLatin1String("S/C") ? 2 : r.nominal == QLatin1String("O/C") ? 3 : 1;
        break;
    case K::PATLeak:
        s.range = rangeFor(kLeakageBounds, s.value, false, 3);
        break;
    case K::TripCurrent:
    case K::TripTime:
        // Amps or seconds become thousandths, so a trip current of 0.03 is sent as 30.
        s.value *= 1000;
        break;
    // The range comes from the loop value, while the figure kept in s.value is still the nominal.
    // A loop value of 0.5 is first below 0.75 and gives range 6; 550 or more gives 11.
    case K::LoopBond: {
        QString loopUnit;
        s.range =
            rangeFor(kLoopBounds, common::text::ReadStoredNumber(r.loopValue).scaled(loopUnit), false, 11);
        break;
    }
    default:
        break;
    }
    return s;
}

// A trip test's other setting from the meter range: the trip time of a trip-current test,
// the trip current of a trip-time test; nothing when it is 0.
void addSecondTripSetting(const ElectricalTestRequest& r, ElectricalTestPlan& plan) {
    QString secondUnit;
    // Rounded to a whole number before the zero test, so a setting below half a thousandth is left
    // out as well.
    const long long second =
        std::llround(1000 * common::text::ReadStoredNumber(r.meterRange).scaled(secondUnit));
    if (second == 0)
        return;
    const bool current = r.kind == K::TripCurrent;
    plan.caption += QStringLiteral("\r") + (current ? QStringLiteral("> Setting Trip Time to ") +
                                                          QString::number(second) + QStringLiteral("ms...")
                                                    : QStringLiteral("> Setting Trip Current to ") +
                                                          QString::number(second) + QStringLiteral("mA..."));
    // The second setting uses the other trip kind's mode number. A trip-current test of 30 mA with
    // a meter range of 200 ms gives F85, S30, F86/S200, F21.
    plan.tokens << (current ? QStringLiteral("F86/S") : QStringLiteral("F85/S")) + QString::number(second);
}

} // namespace

ElectricalTestPlan PlanElectricalTestOutput(const ElectricalTestRequest& r) {
    ElectricalTestPlan plan;
    const KindRow* row = nullptr;
    for (const KindRow& k : kKinds)
        if (k.kind == r.kind)
            row = &k;
    // A kind not in the table returns the plan as constructed, with no tokens added.
    if (!row)
        return plan;
    plan.caption = row->caption ? QString::fromLatin1(row->caption) : kMainsCaption;
    plan.mode = QString::fromLatin1(row->mode);

    const ElectricalSetting setting = electricalSetting(r);
    // Refers to the plan's own list, so what addSecondTripSetting appends lands between the figure
    // and F21.
    QStringList& t = plan.tokens;
    t << plan.mode;
    if (setting.range > 0)
        t << QLatin1Char('R') + QString::number(setting.range);
    // Kinds not listed here send no figure, although theirs still reaches outputValue.
    switch (r.kind) {
    case K::Cont:
    case K::Ins:
    case K::PATIns:
    case K::TripCurrent:
    case K::TripTime:
        t << QLatin1Char('S') + plainNumber(setting.value);
        break;
    case K::ContCurr:
        // Sent whatever the nominal is.
        t << QStringLiteral("S1");
        break;
    default:
        break;
    }
    if (r.kind == K::TripCurrent || r.kind == K::TripTime) {
        addSecondTripSetting(r, plan);
        // Closes the tokens of a trip test even when there was no second setting to add.
        t << QStringLiteral("F21");
    }
    if (r.kind == K::BondCurrent)
        t << QStringLiteral("F12");
    if (r.kind == K::LoopBond)
        t << QStringLiteral("P");
    // Holds the figure in the units sent, not the base unit: 30 for a 30 mA trip.
    plan.outputValue = static_cast<float>(setting.value);
    plan.keepStatusWindow = r.kind == K::LoopMains || r.kind == K::RCDMains || r.kind == K::VoltMeasure;
    return plan;
}

} // namespace runval
