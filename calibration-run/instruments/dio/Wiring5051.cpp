/*
 * Translates the 5051's row numbers into hardware constants and writes two kinds of result to the
 * card. The lookups keep no state: a range text or a period becomes a row, and a row becomes a DAC
 * scale, a terminal choice or a latch byte. Input outside a table gets a substitute answer, not an
 * error, so callers must know each lookup's fallback. The two writers go through DioCard; the DAC
 * is clocked bit by bit on ports A and B, so the order of those writes matters.
 */
#include "calibration-run/instruments/dio/Wiring5051.h"

#include <algorithm>
#include <cmath>

namespace runval::dio::wiring5051 {

namespace {

bool meterRangeIsOneOf(const QString& text, std::initializer_list<const char*> texts) {
    for (const char* t : texts)
        if (text == QLatin1String(t))
            return true;
    return false;
}

} // namespace

int terminalGroup(int row) {
    if (row >= 1 && row <= 7)
        return 1;
    if (row >= 8 && row <= 12)
        return 3;
    if (row >= 13 && row <= 17)
        return 2;
    if (row >= 19 && row <= 23)
        return 4;
    if ((row >= 25 && row <= 29) || (row >= 36 && row <= 42))
        return 5;
    if (row >= 30 && row <= 33)
        return 6;
    return 0;
}

bool alternativeTerminals(int row, const QString& term) {
    const int group = terminalGroup(row);
    // The group is a 1-based position in the text: row 14 is group 2, so "NA" selects the
    // alternative set. A text too short for the group counts as the normal set.
    return group > 0 && term.size() >= group && term.at(group - 1) == QLatin1Char('A');
}

// With 25000 counts per unit, an output of 10 is a count of 250000, and the 600000 limit of
// writeDacCount is reached at 24.
double dacScale(int row) {
    switch (row) {
    case 1:
    case 8:
    case 16:
    case 22:
        return 2500000;
    case 2:
    case 9:
    case 17:
    case 23:
        return 250000;
    case 3:
    case 10:
    case 18:
    case 24:
        return 25000;
    case 4:
    case 6:
    case 11:
        return 2500;
    case 5:
    case 7:
    case 12:
        return 250;
    case 13:
    case 19:
        return 2500000000.0;
    case 14:
    case 20:
        return 250000000;
    case 15:
    case 21:
        return 25000000;
    default:
        return 0;
    }
}

int meterRowFor(const QString& function, const QString& rangeText, bool* valid) {
    const QString range = rangeText.trimmed();
    int row = 0;
    // Serves DCV, whose highest row is 5, and also a function name that matches none of the
    // branches below.
    int fallback = 5;
    // Returns 0 for an unlisted text, which cannot be mistaken for a row because the bases passed
    // in start at 2. The match is exact, so "20V" under ACV gives 9 + 1 = 10 but "20 V" gives
    // nothing.
    const auto voltage = [&](int base) {
        if (meterRangeIsOneOf(range, {"2V", "1V", "0.1V", "0.2V", "100mV", "200mV"}))
            return base;
        if (meterRangeIsOneOf(range, {"20V", "10V", "3V"}))
            return base + 1;
        if (meterRangeIsOneOf(range, {"200V", "100V", "30V"}))
            return base + 2;
        if (meterRangeIsOneOf(range, {"1000V", "300V"}))
            return base + 3;
        return 0;
    };
    const auto current = [&](int base) {
        if (meterRangeIsOneOf(range, {"200uA", "100uA"}))
            return base;
        if (meterRangeIsOneOf(range, {"2mA", "1mA"}))
            return base + 1;
        if (meterRangeIsOneOf(range, {"20mA", "10mA"}))
            return base + 2;
        if (meterRangeIsOneOf(range, {"200mA", "100mA"}))
            return base + 3;
        if (meterRangeIsOneOf(range, {"2A", "1A"}))
            return base + 4;
        return 0;
    };
    if (function == QLatin1String("DCV")) {
        row = voltage(2);
    } else if (function == QLatin1String("ACV")) {
        row = voltage(9);
        fallback = 12;
    } else if (function == QLatin1String("DCI")) {
        row = current(13);
        fallback = 17;
    } else if (function == QLatin1String("ACI")) {
        row = current(19);
        fallback = 23;
    } else if (function == QLatin1String("OHMS")) {
        fallback = 30;
        static const char* const pairs[6][2] = {{"200R", "100R"},   {"2kR", "1kR"}, {"20kR", "10kR"},
                                                {"200kR", "100kR"}, {"2MR", "1MR"}, {"20MR", "10MR"}};
        for (int i = 0; i < 6; ++i)
            if (range == QLatin1String(pairs[i][0]) || range == QLatin1String(pairs[i][1]))
                row = 25 + i;
    }
    if (valid)
        *valid = row != 0;
    return row != 0 ? row : fallback;
}

int scopeAmpByte(int latch, int column) {
    static const int latch12[4] = {160, 163, 165, 169};
    if (column < 1 || column > 8)
        return 0;
    switch (latch) {
    case 12:
        // Columns 1 to 4 and 5 to 8 share these bytes and differ in latch 15: columns 2 and 6 both
        // give 163 here, with 128 and 0 there.
        return latch12[(column - 1) % 4];
    case 15:
        return column <= 4 ? 128 : 0;
    default:
        return 0;
    }
}

int scopeTimeByte(int latch, int row) {
    static const int latch15[24] = {162, 161, 160, 158, 157, 156, 154, 153, 152, 150, 149, 148,
                                    146, 145, 144, 142, 141, 140, 138, 137, 136, 134, 133, 132};
    // Keeps the index into latch15 in bounds; a row of 0 is treated as row 1.
    row = std::clamp(row, 1, 27);
    switch (latch) {
    case 12:
        return row <= 21 ? 17 : row <= 24 ? 24 : 81;
    case 13:
        return 208;
    case 14:
        return row <= 24 ? 7 : row == 25 ? 135 : row == 26 ? 71 : 39;
    case 15:
        return row <= 24 ? latch15[row - 1] : 160;
    default:
        return 0;
    }
}

int timeMarkerRow(double seconds, int previousRow) {
    static const double limits[27] = {1.1e-8,  2.1e-8, 5.1e-8, 1.1e-7, 2.1e-7, 5.1e-7,  1.1e-6,
                                      2.1e-6,  5.1e-6, 1.1e-5, 2.1e-5, 5.1e-5, 0.00011, 0.00021,
                                      0.00051, 0.0011, 0.0021, 0.0051, 0.011,  0.021,   0.051,
                                      0.11,    0.21,   0.51,   1.1,    2.1,    5.1};
    // The limits ascend while the rows descend, and each lies a little above a nominal period so
    // that rounding cannot push it into the next row. A period of 0.001 first falls below 0.0011
    // at i = 15, giving row 12.
    for (int i = 0; i < 27; ++i)
        if (seconds < limits[i])
            return 27 - i;
    return previousRow;
}

void writeRangeLatches(DioCard& card, const Tables5051& tables, int row, bool scopeKind, bool alternative,
                       bool clearScope) {
    for (int i = 0; i <= 13; ++i) {
        if (i == 5)
            continue;
        // The row is checked before it indexes the table; a row outside it gives 0 for each latch.
        int byte = row >= 1 && row <= kOutputRows5051 ? tables.Latch5051Table[row][i] : 0;
        if (clearScope && scopeKind && i >= 8)
            byte = 0;
        // Sets bit 32 and clears bit 64, after the scope clearing, so an emptied latch 8 or 10
        // still ends up as 32.
        if (alternative && (i == 8 || i == 10))
            byte = (byte | 32) & ~64;
        card.writeLatch(i, byte, true);
    }
}

void writeDacCount(DioCard& card, double count) {
    if (!std::isfinite(count) || std::fabs(count) > 600000)
        count = 0;
    const auto whole = static_cast<long>(std::nearbyint(count)); // halves to even
    // The limit of 600000 is below 2^20, so the sign fits in bit 21; a count of -1 becomes
    // 0x1FFFFF.
    const auto bits = static_cast<unsigned long>(whole) & 0x1FFFFFUL;
    card.writeA(32);
    card.writeB(5);
    for (int k = 1; k <= 21; ++k) {
        const int bit = static_cast<int>((bits >> (21 - k)) & 1UL);
        // The highest bit goes first. Bit value 4 carries the data and bit value 1 is pulsed: a 1
        // at k = 1 writes 36, 37, 36. From k = 11 on, bit value 2 is held high as well.
        const int s = 4 * bit + 1 + (k >= 11 ? 2 : 0);
        card.writeA(32 + s - 1, false);
        card.writeA(32 + s, false);
        card.writeA(32 + s - 1, false);
        if (k == 10)
            card.writeA(32 + 2 + 4 * bit, false);
    }
    // One more pulse with the data low follows the 21 bits before port A is left at 160.
    for (int v : {32, 33, 32, 160})
        card.writeA(v);
    card.writeB(16);
}

} // namespace runval::dio::wiring5051
