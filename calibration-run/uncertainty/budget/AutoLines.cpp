/*
 * Picks the number of an uncertainty line from a test's type, function, value, frequency and
 * wiring, and answers 0 when no line fits. autoLineTableFor turns a model word into one of the
 * public lookups. Seven of these pass a constant table to multiProduct, while the 8500, 3458A and
 * 5075 lookups carry their own switches. Many line numbers are not written out but computed as a
 * first line plus the index of the limit or band that matched, so inserting a limit shifts the
 * numbers after it. The tables are constant, and a lookup keeps nothing between calls.
 */
#include "calibration-run/uncertainty/budget/AutoLines.h"

#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>
#include <vector>

namespace runval::uncertainty {

namespace {

// Whether a value limit includes its own value.
enum class Edge { AtMost, Below };

// The line of the first limit that `v` falls under, counting on from `first`; past the last
// limit `openTop` gives the next line, otherwise 0.
int ladder(float v, const std::vector<float>& limits, int first, Edge edge, bool openTop = false) {
    for (size_t i = 0; i < limits.size(); ++i)
        if (edge == Edge::AtMost ? v <= limits[i] : v < limits[i])
            return first + static_cast<int>(i);
    // A NaN also ends here, because every comparison with it is false; with openTop set it would
    // get the open line.
    return openTop ? first + static_cast<int>(limits.size()) : 0;
}

// A frequency band: f below `below` gives `line`.
struct Band {
    // The bound itself is excluded: 10001 lets the whole number 10000 in, while 1000 leaves 1000
    // to the next band.
    long below;
    int line;
};

// A value decade (v at most `atMost`) split into frequency bands; a frequency beyond the
// decade's last band gives no line, even where a higher decade would have one.
struct Decade {
    float atMost;
    // Ascending by `below`, since byDecade takes the first band that fits.
    std::vector<Band> bands;
};

int byDecade(float v, long f, const std::vector<Decade>& decades) {
    for (const Decade& d : decades) {
        if (v > d.atMost)
            continue;
        for (const Band& b : d.bands)
            if (f < b.below)
                return b.line;
        return 0;
    }
    return 0;
}

// A thermocouple: the low line up to the limit, the high line above it; a limit of 0 means
// one line for every value.
struct Thermocouple {
    int function;
    // The limit itself still belongs to the low line.
    float limit;
    int low, high;
};

// The resistance lines: bands with a two-wire and (where given) a four-wire line, then
// bands with one line each.
struct Resistance {
    // Ascending and never empty: multiProduct reads its last element.
    std::vector<float> wireLimits;
    // Applies to wireLimits only; the upper limits are compared with Edge::Below whatever stands
    // here.
    Edge edge;
    int twoWireFirst, fourWireFirst; // fourWireFirst 0: the two-wire lines serve both
    std::vector<float> upperLimits;  // Below
    int upperFirst;
    bool upperOpenTop;
};

// The table of a multi-product calibrator, function by function.
struct MultiProduct {
    // The tables below fill this struct by position, so moving or inserting a field means changing
    // each of them.
    std::vector<float> dcCurrent; // lines 6 on, AtMost
    std::vector<Decade> acVoltage, acCurrent;
    Resistance resistance;
    std::vector<float> capacitance; // AtMost
    int capacitanceFirst;
    std::vector<float> inductance; // Below
    int inductanceFirst;
    int frequency, pt100First;
    std::vector<Thermocouple> thermocouples;
    int rpm;
    std::array<int, 3> scope; // oscilloscope functions 1, 2, 4; 0 none
    int measurement;          // type 3; 0 none
};

const std::vector<float> kDcVoltage{0.202f, 2.02f, 20.2f, 202.0f, 1020.0f};
const std::vector<float> kPt100{0.0f, 15.0f, 45.0f, 80.0f, 150.0f, 300.0f, 600.0f};
const std::vector<float> kCapacitance8{5e-9f, 1.5e-8f, 4e-8f, 7.5e-8f, 5e-7f, 5e-6f, 5e-5f, 5e-4f};
const std::vector<float> kInductance{0.005f, 0.015f, 0.024f, 0.04f, 0.075f, 0.5f, 5.0f, 15.0f};
// Used with Edge::Below, so 50000 itself is no longer a wire value and goes on to the upper
// limits.
const std::vector<float> kWire7{0.05f, 0.5f, 5.0f, 50.0f, 500.0f, 5000.0f, 50000.0f};
const std::vector<float> kDcCurrent6{0.000202f, 0.00202f, 0.0202f, 0.202f, 2.02f, 20.2f};

int multiProduct(const MultiProduct& m, const AutoLineInput& in) {
    // These tables read the type as a number: a letter type is 0 and has no line.
    const int type = common::text::StoredWholeNumber(in.type).value_or(0);
    const int function = common::text::StoredWholeNumber(in.function).value_or(0);
    const float v = in.value;
    if (type == 1) {
        switch (function) {
        case 1:
            return m.scope[0];
        case 2:
            return m.scope[1];
        case 4:
            return m.scope[2];
        default:
            return 0;
        }
    }
    if (type == 3)
        return m.measurement;
    if (type != 2)
        return 0;
    switch (function) {
    case 1:
        return ladder(v, kDcVoltage, 1, Edge::AtMost);
    case 2:
        return ladder(v, m.dcCurrent, 6, Edge::AtMost);
    case 3:
        return byDecade(v, in.frequency, m.acVoltage);
    case 4:
        return byDecade(v, in.frequency, m.acCurrent);
    case 5: {
        const Resistance& r = m.resistance;
        // The wiring is read from the last character of the test value here; the 3458A and 5075
        // lookups read it from the meter range.
        const bool fourWire = in.testValue.endsWith(QLatin1Char('4'));
        const int first = fourWire && r.fourWireFirst > 0 ? r.fourWireFirst : r.twoWireFirst;
        // A result of 0 can stand for "not found" because the first wire line is above 0 in every
        // table.
        if (const int line = ladder(v, r.wireLimits, first, r.edge))
            return line;
        // After a failed wire ladder only a NaN makes this false. Without the test, a NaN would
        // reach the open top line of the upper limits.
        const bool aboveWires = r.edge == Edge::AtMost ? v > r.wireLimits.back() : v >= r.wireLimits.back();
        // Both wirings share these lines. In k8440, 60000 passes all the wire limits, is below 5e5
        // and gives 51, whether two-wire or four-wire.
        return aboveWires ? ladder(v, r.upperLimits, r.upperFirst, Edge::Below, r.upperOpenTop) : 0;
    }
    case 6:
        return ladder(v, m.capacitance, m.capacitanceFirst, Edge::AtMost);
    case 7:
        return ladder(v, m.inductance, m.inductanceFirst, Edge::Below);
    case 9:
        return m.frequency;
    case 21:
        return m.pt100First > 0 ? ladder(v, kPt100, m.pt100First, Edge::Below, true) : 0;
    case 23:
        return m.rpm;
    default:
        for (const Thermocouple& t : m.thermocouples)
            if (t.function == function)
                return t.limit > 0 && v > t.limit ? t.high : t.low;
        return 0;
    }
}

// Thermocouple function codes.
enum Tc { K = 13, J = 14, B = 15, E = 16, N = 17, R = 18, S = 19, T = 20 };

// clang-format off
const MultiProduct k8450{
    kDcCurrent6,
    {{0.202f, {{1000, 12}, {10001, 13}}}, {2.02f, {{1000, 14}, {10001, 15}}}, {20.2f, {{1000, 16}, {10001, 17}}},
     {202.0f, {{1000, 18}, {10001, 19}}}, {1020.0f, {{1001, 20}}}},
    {{0.000202f, {{501, 21}}}, {0.00202f, {{501, 22}}}, {0.0202f, {{501, 23}}}, {0.202f, {{501, 24}}},
     {2.02f, {{501, 25}}}, {20.2f, {{501, 26}}}},
    {{15.0f, 500.0f, 5000.0f, 50000.0f, 500000.0f, 5e6f, 5e7f}, Edge::AtMost, 27, 0, {}, 0, false},
    {1e-8f, 1e-6f}, 34,
    {}, 0,
    36, 37,
    {{K, 200, 48, 49}, {J, 150, 50, 51}, {B, 1200, 52, 53}, {N, 260, 55, 56}, {R, 500, 57, 58},
     {S, 1200, 59, 60}, {T, 0, 61, 61}},
    62, {45, 46, 47}, 63};

// The 8440 family and the 9823 share their AC tables.
const std::vector<Decade> kAcVoltage8440{
    {0.202f, {{30, 12}, {1000, 13}, {10000, 14}, {40001, 15}}},
    {2.02f, {{30, 16}, {1000, 17}, {20000, 18}, {100001, 19}}},
    {20.2f, {{30, 20}, {1000, 21}, {20000, 22}, {100001, 23}}},
    {202.0f, {{1000, 24}, {10000, 25}, {20001, 26}}},
    {1020.0f, {{1000, 27}, {10001, 28}}}};
const std::vector<Decade> kAcCurrent8440{
    {0.000202f, {{30, 29}, {1000, 30}, {2001, 31}}},
    {0.00202f, {{30, 32}, {1000, 33}, {10001, 34}}},
    {0.0202f, {{30, 35}, {1000, 36}, {10001, 37}}},
    {0.202f, {{30, 38}, {1000, 39}, {2001, 40}}},
    {2.02f, {{1000, 41}, {2001, 42}}},
    {20.2f, {{501, 43}}}};

// The ranges follow one another without overlap: two-wire 44 to 50, upper 51 to 55, four-wire 56
// to 62, capacitance 63 to 70, inductance 71 to 78. A limit added to a shared list would run into
// the next range unless the first lines after it move too.
const MultiProduct k8440{
    kDcCurrent6, kAcVoltage8440, kAcCurrent8440,
    {kWire7, Edge::Below, 44, 56, {5e5f, 5e6f, 5e7f, 5e8f}, 51, true},
    kCapacitance8, 63, kInductance, 71,
    79, 80,
    {{K, 200, 91, 92}, {J, 150, 93, 94}, {B, 1200, 95, 96}, {N, 260, 98, 99}, {R, 500, 100, 101},
     {S, 1200, 102, 103}, {T, 0, 104, 104}},
    105, {88, 89, 90}, 106};

// The empty lists and zeros make capacitance, inductance, pt100, thermocouples and rpm answer 0.
// The upper resistance is closed, so 5e7 and above has no line.
const MultiProduct k9823{
    kDcCurrent6, kAcVoltage8440, kAcCurrent8440,
    {kWire7, Edge::Below, 44, 56, {5e5f, 5e6f, 5e7f}, 51, false},
    {}, 0, {}, 0,
    79, 0, {}, 0, {0, 0, 0}, 0};

// One more AC voltage line and two more AC current lines than k8440 put everything from resistance
// on three numbers higher.
const MultiProduct k8405{
    kDcCurrent6,
    {{0.202f, {{30, 12}, {1000, 13}, {10000, 14}, {60001, 15}}},
     {2.02f, {{30, 16}, {1000, 17}, {20000, 18}, {100001, 19}}},
     {20.2f, {{30, 20}, {1000, 21}, {20000, 22}, {100001, 23}}},
     {202.0f, {{1000, 24}, {10000, 25}, {40001, 26}}},
     {1020.0f, {{1000, 27}, {10001, 28}, {40001, 29}}}},
    {{0.000202f, {{30, 30}, {1000, 31}, {10001, 32}}},
     {0.00202f, {{30, 33}, {1000, 34}, {10001, 35}}},
     {0.0202f, {{30, 36}, {1000, 37}, {10001, 38}}},
     {0.202f, {{30, 39}, {1000, 40}, {5001, 41}}},
     {2.02f, {{30, 42}, {1000, 43}, {2001, 44}}},
     {20.2f, {{500, 45}, {1001, 46}}}},
    {kWire7, Edge::Below, 47, 59, {5e5f, 5e6f, 5e7f, 5e8f}, 54, true},
    kCapacitance8, 66, kInductance, 74,
    82, 83,
    {{K, 200, 94, 95}, {J, 150, 96, 97}, {B, 1200, 98, 99}, {N, 260, 101, 102}, {R, 500, 103, 104},
     {S, 1200, 105, 106}, {T, 0, 107, 107}},
    108, {91, 92, 93}, 109};

// The 7400 family.
const std::vector<float> kWire8{0.05f, 0.5f, 5.0f, 50.0f, 500.0f, 5000.0f, 50000.0f, 500000.0f};
const std::vector<float> kCapacitance10{5e-9f, 1.5e-8f, 4e-8f, 7.5e-8f, 5e-7f, 5e-6f, 5e-5f, 5e-4f, 0.005f, 0.05f};
const std::vector<Decade> kAcVoltage7450Upper{
    {2.02f, {{45, 17}, {1000, 18}, {20000, 19}, {100000, 20}, {500001, 21}}},
    {20.2f, {{45, 22}, {1000, 23}, {20000, 24}, {100001, 25}}},
    {202.0f, {{45, 26}, {1000, 27}, {20001, 28}}},
    {1020.0f, {{45, 29}, {1000, 30}, {10001, 31}}}};
const std::vector<Decade> kAcCurrent7450{
    {0.000202f, {{45, 32}, {1000, 33}, {10001, 34}}},
    {0.00202f, {{45, 35}, {1000, 36}, {10001, 37}}},
    {0.0202f, {{45, 38}, {1000, 39}, {10001, 40}}},
    {0.202f, {{45, 41}, {1000, 42}, {5001, 43}}},
    {2.02f, {{45, 44}, {1000, 45}, {5001, 46}}},
    {30.0f, {{45, 47}, {100, 48}, {1001, 49}}}};
const std::vector<Thermocouple> kThermocouples7450{
    {K, 200, 100, 101}, {J, 150, 102, 103}, {B, 1200, 104, 105}, {E, 0, 106, 106}, {N, 260, 107, 108},
    {R, 500, 109, 110}, {S, 1200, 111, 112}, {T, 0, 113, 113}};

// `first` must have the lowest atMost, because byDecade searches in list order.
std::vector<Decade> withFirst(Decade first, const std::vector<Decade>& rest) {
    std::vector<Decade> all{std::move(first)};
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Objects at namespace scope are built in order of definition, and this one copies the lists above
// while it is built. Those lists must stay above it, or they would be read before they exist.
const MultiProduct k7450{
    {0.000202f, 0.00202f, 0.0202f, 0.202f, 2.02f, 20.2f},
    withFirst({0.202f, {{45, 12}, {1000, 13}, {20000, 14}, {500001, 15}}}, kAcVoltage7450Upper),
    kAcCurrent7450,
    {kWire8, Edge::Below, 50, 62, {5e6f, 5e7f, 5e8f}, 58, true},
    kCapacitance10, 70, kInductance, 80,
    88, 89, kThermocouples7450, 114, {67, 68, 69}, 106};

const MultiProduct k7441{
    {0.000202f, 0.00202f, 0.0202f, 0.202f, 2.02f, 30.0f},
    withFirst({0.202f, {{45, 12}, {1000, 13}, {20000, 14}, {100000, 15}, {500001, 16}}}, kAcVoltage7450Upper),
    kAcCurrent7450,
    {kWire8, Edge::Below, 50, 62, {5e6f, 5e7f, 5e8f}, 58, true},
    kCapacitance10, 70, kInductance, 80,
    88, 89, kThermocouples7450, 114, {97, 98, 99}, 0};

const MultiProduct k7410{
    {0.000202f, 0.00202f, 0.0202f, 0.202f, 2.02f, 20.2f, 30.0f},
    {{0.202f, {{45, 13}, {1000, 14}, {20000, 15}, {100000, 16}, {500001, 17}}},
     {2.02f, {{45, 18}, {1000, 19}, {20000, 20}, {100000, 21}, {500001, 22}}},
     {20.2f, {{45, 23}, {1000, 24}, {20000, 25}, {100001, 26}}},
     {202.0f, {{45, 27}, {1000, 28}, {10000, 29}, {400001, 30}}},
     {1020.0f, {{45, 31}, {1000, 32}, {10001, 33}}}},
    {{0.000202f, {{45, 34}, {1000, 35}, {10001, 36}}},
     {0.00202f, {{45, 37}, {1000, 38}, {10001, 39}}},
     {0.0202f, {{45, 40}, {1000, 41}, {10001, 42}}},
     {0.202f, {{45, 43}, {1000, 44}, {5001, 45}}},
     {2.02f, {{45, 46}, {1000, 47}, {5001, 48}}},
     {10.0f, {{45, 49}, {100, 50}, {1001, 51}}},
     {30.0f, {{45, 52}, {100, 53}, {1001, 54}}}},
    {kWire8, Edge::Below, 55, 67, {5e6f, 5e7f, 5e8f}, 63, true},
    kCapacitance10, 75, kInductance, 85,
    93, 94,
    {{K, 200, 105, 106}, {J, 150, 107, 108}, {B, 1200, 109, 110}, {E, 0, 111, 111}, {N, 260, 112, 113},
     {R, 500, 114, 115}, {S, 1200, 116, 117}, {T, 0, 118, 118}},
    119, {102, 103, 104}, 0};
// clang-format on

bool meterFourWire(const AutoLineInput& in) {
    return in.meterRange.endsWith(QLatin1Char('4'));
}

// Limits of 1 and 3 per decade from mantissa `m` (1 or 3) times 10^`e` up to and including
// 10^`lastE` times `lastM`.
std::vector<float> oneThree(int m, int e, int lastM, int lastE) {
    std::vector<float> out;
    // oneThree(3, -3, 1, 4) yields 0.003, 0.01, 0.03 and so on to 10000. There m turns to 3,
    // exceeds lastM and ends the loop, after 14 limits.
    while (e < lastE || (e == lastE && m <= lastM)) {
        out.push_back(static_cast<float>(m * std::pow(10.0, e)));
        if (m == 1) {
            m = 3;
        } else {
            m = 1;
            ++e;
        }
    }
    return out;
}

// Limits of `m` times each power of ten from 10^`e` to 10^`lastE`.
std::vector<float> decades(int m, int e, int lastE) {
    std::vector<float> out;
    for (; e <= lastE; ++e)
        out.push_back(static_cast<float>(m * std::pow(10.0, e)));
    return out;
}

// A value decade whose lines run through the first `count` frequency bands (AtMost).
struct BandRow {
    float atMost;
    // `count` must not exceed the size of the band list passed along, as byBandRows indexes it
    // unchecked.
    int count, first;
};

int byBandRows(float v, long f, const std::vector<long>& bands, std::initializer_list<BandRow> rows) {
    for (const BandRow& r : rows) {
        if (v > r.atMost)
            continue;
        for (int i = 0; i < r.count; ++i)
            if (f <= bands[i])
                return r.first + i;
        return 0;
    }
    return 0;
}

} // namespace

int AutoLine8450(const AutoLineInput& in) {
    return multiProduct(k8450, in);
}
int AutoLine8440(const AutoLineInput& in) {
    return multiProduct(k8440, in);
}
int AutoLine8405(const AutoLineInput& in) {
    return multiProduct(k8405, in);
}
int AutoLine9823(const AutoLineInput& in) {
    return common::text::StoredWholeNumber(in.type) == 2 ? multiProduct(k9823, in) : 0;
}
int AutoLine7450(const AutoLineInput& in) {
    return multiProduct(k7450, in);
}
int AutoLine7441(const AutoLineInput& in) {
    return multiProduct(k7441, in);
}
int AutoLine7410(const AutoLineInput& in) {
    return multiProduct(k7410, in);
}

int AutoLine8500(const AutoLineInput& in) {
    // Kept as text because "A" is a type here; read as a number it would be lost.
    const QString type = in.type.trimmed();
    const int function = common::text::StoredWholeNumber(in.function).value_or(0);
    const float v = in.value;
    const auto insulation = [&] { return ladder(v, {1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f}, 4, Edge::AtMost); };
    if (type == QLatin1String("7")) {
        switch (function) {
        case 1:
            return v <= 10.0f ? 1 : 2;
        case 2:
            return insulation();
        case 3:
            return 10;
        case 4:
            return 32;
        case 5:
            return 3;
        default:
            return 0;
        }
    }
    if (type == QLatin1String("8")) {
        switch (function) {
        case 1:
            return v <= 10.0f ? 21 : 22;
        case 2:
            return v <= 0.1f ? 23 : v <= 10.0f ? 24 : 25;
        case 3:
            return insulation();
        case 4:
            return 27;
        case 5:
            return 26;
        case 6:
        case 7:
            return v <= 1000.0f ? 28 : 29;
        case 9:
        case 10:
            return 30;
        case 8:
        case 11:
            return 31;
        default:
            return 0;
        }
    }
    if (type == QLatin1String("9")) {
        switch (function) {
        case 1:
            // A range no whole number can hold counts as 0 (the budget's box names it).
            if (common::text::ReadStoredNumber(in.meterRange).truncated<long>().value_or(0) > 190)
                return v <= 1.0f ? 16 : 17;
            // A meter range of exactly 190 still belongs here; 191 takes 16 or 17.
            return v <= 1.0f ? 14 : 15;
        case 2:
            return 13;
        case 3:
            return 32;
        default:
            return 0;
        }
    }
    if (type == QLatin1String("A")) {
        switch (function) {
        case 1:
            return v <= 10.0f ? 18 : v <= 100.0f ? 19 : 20;
        case 2:
            return 32;
        default:
            return 0;
        }
    }
    return 0;
}

int AutoLine3458A(const AutoLineInput& in) {
    const float v = in.value;
    const long f = in.frequency;
    switch (common::text::StoredWholeNumber(in.function).value_or(0)) {
    case 1:
        return ladder(v, decades(1, -1, 3), 1, Edge::AtMost);
    case 2:
        return ladder(v, decades(1, -7, 0), 6, Edge::AtMost);
    case 3:
        return byBandRows(v, f, {40, 1000, 20000, 50000, 100000, 300000, 1000000, 2000000},
                          {{0.01f, 6, 14},
                           {0.1f, 8, 20},
                           {1.0f, 8, 28},
                           {10.0f, 8, 36},
                           {100.0f, 7, 44},
                           {1000.0f, 5, 51}});
    case 4:
        return byBandRows(v, f, {20, 45, 100, 5000, 20000, 50000, 100000},
                          {{1e-4f, 4, 56}, {1e-3f, 7, 60}, {0.01f, 7, 67}, {0.1f, 7, 74}, {1.0f, 6, 81}});
    case 5:
        // Nine limits, 10 to 1e9, fill 87 to 95 for two-wire and 96 to 104 for four-wire.
        return ladder(v, decades(1, 1, 9), meterFourWire(in) ? 96 : 87, Edge::AtMost);
    case 9:
        // Tests the value itself, not in.frequency; above 1e7 there is no line.
        return v <= 40.0f ? 105 : v <= 1e7f ? 106 : 0;
    default:
        return 0;
    }
}

int AutoLine5075(const AutoLineInput& in) {
    const float v = in.value;
    switch (common::text::StoredWholeNumber(in.function).value_or(0)) {
    case 1:
        // The first lines in this switch rest on the lengths of the generated lists: 14 limits
        // here fill 1 to 14, and the next 15 fill 15 to 29. Changing an end point means
        // renumbering what follows.
        return ladder(v, oneThree(3, -3, 1, 4), 1, Edge::AtMost);
    case 2:
        return ladder(v, oneThree(3, -6, 3, 1), 15, Edge::AtMost);
    case 3:
        return ladder(v, decades(3, -2, 3), 30, Edge::AtMost);
    case 4:
        return ladder(v, decades(3, -5, 1), 36, Edge::AtMost);
    case 5:
        // The wirings cover different spans with no fallback between them: 20000 gives 0 as
        // four-wire and 55 as two-wire.
        return meterFourWire(in) ? ladder(v, oneThree(3, -2, 1, 4), 43, Edge::AtMost)
                                 : ladder(v, oneThree(3, 4, 1, 9), 55, Edge::AtMost);
    case 6:
        return ladder(v, decades(3, -8, -4), 65, Edge::AtMost);
    case 21:
        return 70;
    case 9:
        return v <= 1e5f ? 71 : 0;
    default:
        return 0;
    }
}

AutoLineTable autoLineTableFor(const QString& modelWord) {
    using F = AutoLineFamily;
    switch (AutoLineFamilyOf(modelWord)) {
    case F::M8450:
        return AutoLine8450;
    case F::M7450:
        return AutoLine7450;
    case F::M8440:
        return AutoLine8440;
    case F::M7441:
        return AutoLine7441;
    case F::M8405:
        return AutoLine8405;
    case F::M7410:
        return AutoLine7410;
    case F::M8500:
        return AutoLine8500;
    case F::M3458A:
        return AutoLine3458A;
    case F::M9823:
        return AutoLine9823;
    case F::M5075:
        return AutoLine5075;
    case F::None:
        break;
    }
    // A model without a family has no lookup, so callers must test the result before calling it.
    return nullptr;
}

} // namespace runval::uncertainty
