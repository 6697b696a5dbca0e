/*
 * Picks the output row for a test's nominal and the value to put out there. choose has nominal
 * read the text and apply formula and coil turns, then branches on the last letter of the unit:
 * voltages and currents go through limit tables, resistance, capacitance and inductance to a
 * method that may also replace the nominal text with a standard's calibrated value. Row 0 is
 * carried through unchanged as the sign that no row takes the value.
 */
#include "calibration-run/instruments/dio/OutputRows5051.h"

#include "calibration-run/maths/Temperature.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval::dio {

namespace {

// The first row whose limit the magnitude stays below, or 0.
template <std::size_t N>
int rowBelow5051(double magnitude, const std::array<std::pair<double, int>, N>& rows) {
    // Limits must rise through the table, because the first match wins. The comparison is strict,
    // so a magnitude equal to a limit goes on to the next row: 0.205 V takes row 2. A magnitude at
    // or above the last limit, or a NaN, falls through to 0.
    for (const auto& [limit, row] : rows)
        if (magnitude < limit)
            return row;
    return 0;
}

// The voltage rows 1..5 by magnitude; AC on rows 8..12, negative high voltage on 6 and 7.
int voltageRow5051(double value, double frequency) {
    static const std::array<std::pair<double, int>, 5> rows{
        {{0.205, 1}, {2.05, 2}, {20.5, 3}, {205, 4}, {1020, 5}}};
    int row = rowBelow5051(std::fabs(value), rows);
    // Row 0 must skip the shifts, or an AC value that fits nowhere would land on row 7. Frequency
    // is tested before sign: 100 V gives row 4 as DC and row 11 at 50 Hz, while -100 V DC gives
    // row 6.
    if (row != 0) {
        if (frequency != 0)
            row += 7;
        else if (value < 0 && (row == 4 || row == 5))
            row += 2;
    }
    return row;
}

// The current rows 13..18 by magnitude; AC six rows on.
int currentRow5051(double magnitude, double frequency) {
    static const std::array<std::pair<double, int>, 6> rows{
        {{0.000205, 13}, {0.00205, 14}, {0.0205, 15}, {0.205, 16}, {2.05, 17}, {20.5, 18}}};
    const int row = rowBelow5051(magnitude, rows);
    // 0.1 A gives row 16, or 22 with a frequency. Row 0 stays 0, since adding 6 would name a
    // voltage row.
    return row != 0 && frequency != 0 ? row + 6 : row;
}

} // namespace

OutputRows5051::OutputRows5051(const Tables5051& tables) : tables_(tables) {}

double OutputRows5051::nominal(Test5051& test, bool scopeKind, OutputRow5051& chosen) const {
    QString unit;
    double value = common::text::ReadStoredNumber(test.NominalText).scaled(unit);
    test.NominalNumber = value;
    test.NominalUnit = unit;
    if (!test.Formulation.trimmed().isEmpty() && !test.Formulation.contains(QStringLiteral("N=")) &&
        !scopeKind && test.evaluateFormula) {
        int error = 0;
        test.evaluateFormula(value, error);
        // A failed formula only marks the result; the row is still chosen from whatever value the
        // evaluator left.
        if (error != 0)
            chosen.dataInvalid = true;
    }
    // A coil multiplies the current, so the source supplies only its share: 100 A over 50 turns
    // becomes 2 A, which takes row 17. Zero turns leaves the value undivided.
    if (test.CoilTurns != 0)
        value /= test.CoilTurns;
    return value;
}

OutputRow5051 OutputRows5051::choose(Test5051& test, bool scopeKind, double frequency) const {
    OutputRow5051 chosen;
    const double value = nominal(test, scopeKind, chosen);
    const QChar unit = test.NominalUnit.isEmpty() ? QChar() : test.NominalUnit.back();
    chosen.value = value;
    const double magnitude = std::fabs(value);
    if (unit == QLatin1Char('V')) {
        chosen.row = voltageRow5051(value, frequency);
    } else if (unit == QLatin1Char('A')) {
        chosen.row = currentRow5051(magnitude, frequency);
    } else if (unit == QLatin1Char('R') || test.Function.trimmed() == QLatin1String("21")) {
        // Function 21 comes here with any unit except V or A; testing it before C keeps a
        // temperature nominal with that function off the thermocouple path.
        resistanceRow(test, chosen);
    } else if (unit == QLatin1Char('F')) {
        chosen.passive = true;
        chosen.row = capacitanceRow(test, magnitude);
    } else if (unit == QLatin1Char('H')) {
        chosen.passive = true;
        // Option board 1 has no inductance: refused like any other value it cannot output.
        if (tables_.OptionBoard5051 == 2)
            chosen.row = inductanceRow(test, magnitude);
    } else if (unit == QLatin1Char('C')) {
        chosen.value = thermocoupleVolts(test, value, chosen);
        chosen.row = 1;
    } else if (unit == QLatin1Char('z')) {
        chosen.row = 35;
    }
    return chosen;
}

// The factor comes from column 1 and is multiplied by scale to suit the suffix: 0.100012 with
// scale 1000 and R gives 100.012R. Only the text changes; NominalNumber and NominalUnit keep what
// nominal stored.
void OutputRows5051::showFixedStandard(Test5051& test, int factorRow, double scale,
                                       const char* suffix) const {
    test.NominalText =
        QString::number(tables_.calFact(factorRow, 1) * scale, 'g', 10) + QLatin1String(suffix);
}

void OutputRows5051::resistanceRow(Test5051& test, OutputRow5051& chosen) const {
    chosen.passive = true;
    const double value = chosen.value;
    const double magnitude = std::fabs(value);
    const int function = common::schema::functionNumber(test.Function).value_or(0);
    int& row = chosen.row;
    if (tables_.OptionBoard5051 != 2) {
        // Fixed resistors match on exact equality only, so 150 ohms leaves row 0. 1000 ohms is i =
        // 1 and takes row 26, whose factor row has the same number.
        static const double values[] = {100, 1000, 10000, 100000, 1000000, 10000000};
        for (int i = 0; i < 6; ++i)
            if (magnitude == values[i])
                row = 25 + i;
        if (row == 25)
            showFixedStandard(test, 25, 1000, "R");
        else if (row >= 26 && row <= 28)
            showFixedStandard(test, row, 1, "kR");
        else if (row != 0)
            showFixedStandard(test, row, 0.001, "MR");
    } else if (test.CalInstrument || function >= 21) {
        chosen.variable = true;
        if (function >= 21) {
            // For functions from 21 the nominal is a temperature; its ohms replace chosen.value
            // before the range is picked, because the caller sets the resistance from that value.
            double temperature = value;
            int error = 0;
            double ohms = 0;
            InterpolateTempTable(temperature, error, ohms);
            if (error != 0)
                chosen.dataInvalid = true;
            chosen.value = ohms;
        }
        const double m = std::fabs(chosen.value);
        static const double limits[] = {40.9, 409, 4090, 40900, 409000, 4090000, 40900000};
        // The row == 0 condition stops at the first range that holds the value. 100 ohms exceeds
        // 40.9 and gives i = 1: row 37, full scale code 8. Above 40900000 the row stays 0.
        for (int i = 0; i < 7 && row == 0; ++i)
            if (m <= limits[i]) {
                row = 36 + i;
                chosen.fullScale = 7 + i;
            }
    } else {
        static const double values[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000};
        for (int i = 0; i < 7; ++i)
            if (magnitude == values[i])
                row = 36 + i;
        if (row == 36 || row == 37)
            showFixedStandard(test, row + 29, 1000, "R");
        else if (row >= 38 && row <= 40)
            showFixedStandard(test, row + 29, 1, "kR");
        else if (row != 0)
            showFixedStandard(test, row + 29, 0.001, "MR");
    }
}

int OutputRows5051::capacitanceRow(Test5051& test, double magnitude) const {
    if (tables_.OptionBoard5051 != 2) {
        static const std::array<std::pair<double, int>, 4> rows{
            {{1.01e-9, 31}, {1.01e-8, 32}, {1.01e-7, 33}, {1.01e-6, 34}}};
        // Any magnitude under a limit takes its row, not only the standard's own value: 3 nF takes
        // row 32, and the text is replaced with that standard's factor in nF.
        const int row = rowBelow5051(magnitude, rows);
        if (row >= 31 && row <= 33)
            showFixedStandard(test, row, 1, "nF");
        else if (row == 34)
            showFixedStandard(test, 34, 0.001, "uF");
        return row;
    }
    static const std::array<std::pair<double, int>, 8> rows{{{1.01e-10, 43},
                                                             {1.01e-9, 44},
                                                             {1.01e-8, 45},
                                                             {2.01e-8, 46},
                                                             {5.01e-8, 47},
                                                             {1.01e-7, 48},
                                                             {1.01e-6, 49},
                                                             {1.01e-5, 50}}};
    const int row = rowBelow5051(magnitude, rows);
    if (row == 43)
        showFixedStandard(test, 72, 1000, "pF");
    else if (row >= 44 && row <= 48)
        showFixedStandard(test, row + 29, 1, "nF");
    else if (row != 0)
        showFixedStandard(test, row + 29, 0.001, "uF");
    return row;
}

int OutputRows5051::inductanceRow(Test5051& test, double magnitude) const {
    static const std::array<std::pair<double, int>, 11> rows{{{0.00101, 51},
                                                              {0.00191, 52},
                                                              {0.00501, 53},
                                                              {0.0101, 54},
                                                              {0.0191, 55},
                                                              {0.0501, 56},
                                                              {0.101, 57},
                                                              {0.191, 58},
                                                              {0.501, 59},
                                                              {1.01, 60},
                                                              {10.1, 61}}};
    // 5 mH is below 0.00501 and takes row 53. Its text comes from factor row 82, as the factor
    // rows lie 29 above the output rows here.
    const int row = rowBelow5051(magnitude, rows);
    if (row >= 51 && row <= 59)
        showFixedStandard(test, row + 29, 1, "mH");
    else if (row != 0)
        showFixedStandard(test, row + 29, 0.001, "H");
    return row;
}

double OutputRows5051::thermocoupleVolts(const Test5051& test, double value, OutputRow5051& chosen) const {
    bool coldJunctionOutOfRange = false;
    const QString millivolts =
        ThermocoupleCompensation(test.Function, value, test.ColdJunctionText, coldJunctionOutOfRange);
    chosen.coldJunctionOutOfRange = coldJunctionOutOfRange;
    // The compensation text is in millivolts, the output value in volts: 4.096 becomes 0.004096.
    return common::text::ReadStoredNumber(millivolts).value / 1000;
}

} // namespace runval::dio
