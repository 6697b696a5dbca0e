// The 5051 as reference meter and as oscilloscope calibrator.
#include "calibration-run/instruments/dio/Vezu5051.h"
#include "calibration-run/instruments/dio/Wiring5051.h"

#include "common/services/Clock.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval::dio {

namespace {

using common::schema::TestKind;

// Turns a balance count into a reading, count * factor / divisor: 100000 counts on row 2 give
// 0.5722. On row 30 the divisor -10 makes 1000 counts 40000.
struct MeterScale {
    double factor;
    double divisor; // a negative divisor multiplies instead
};

MeterScale meterScale(int row) {
    switch (row) {
    case 2:
        return {5.722, 1000000};
    case 3:
        return {5.722, 100000};
    case 4:
        return {5.722, 10000};
    case 5:
        return {5.722, 1000};
    case 9:
        return {4, 1000000};
    case 10:
        return {4, 100000};
    case 11:
        return {4, 10000};
    case 12:
        return {4, 1000};
    case 13:
        return {5.722, 10000000000.0};
    case 14:
        return {5.722, 1000000000};
    case 15:
        return {5.722, 100000000};
    case 16:
        return {5.722, 10000000};
    case 17:
        return {5.722, 1000000};
    case 19:
        return {4, 1000000000};
    case 20:
        return {4, 100000000};
    case 21:
        return {4, 10000000};
    case 22:
        return {4, 1000000};
    case 23:
        return {4, 100000};
    case 25:
        return {5.722, 10000};
    case 26:
        return {5.722, 1000};
    case 27:
        return {5.722, 100};
    case 28:
        return {5.722, 10};
    case 29:
        return {5.722, 1};
    case 30:
        return {4, -10};
    default:
        return {0, 1};
    }
}

} // namespace

// Records the row that Read5051Meter later scales and corrects by, so it must run before a
// reading. An invalid function or range still sets the latches for the row returned, and the
// message comes afterwards.
void Vezu5051::SetRange5051(const Test5051& test) {
    bool valid = false;
    const int row = wiring5051::meterRowFor(test.MeterFunction, test.MeterRange, &valid);
    state_.Source5051Range = row;
    const bool ohms = test.MeterFunction == QLatin1String("OHMS");
    // Ohms ranges share latch row 2, with bit 7 added to latch 8, and differ only in the relay
    // chosen below. For other functions a row above 24 has no latch record and gets zero bytes.
    const int latchRow = ohms ? 2 : row;
    for (int i = 0; i <= 13; ++i) {
        if (i == 5)
            continue;
        int byte = latchRow <= kMeterRows5051 ? tables_.MeterLatchTable5051[latchRow][i] : 0;
        if (ohms && i == 8)
            byte |= 128;
        card_.writeLatch(i, byte, true);
    }
    // Has to come after the loop, which also writes latch 2, where the relay code goes.
    if (ohms)
        card_.DioSelectRelay(row);
    if (!valid)
        box(QStringLiteral("Vezu Vuvirezivid 5051"),
            QStringLiteral("Function / Range Not Valid. \r\rThe following settings are not valid for "
                           "the Vezu Vuvirezivid 5051.\r\rFunction : ") +
                test.MeterFunction + QStringLiteral("\rRange    : ") + test.MeterRange +
                QStringLiteral("\r\rPlease check test procedure ") + test.ProcName,
            common::MsgIcon::Information);
}

// Balances the DAC against the input, then scales and corrects the count. Track counts 0 and 1 run
// a halving search before the unit steps; at 2 the search starts from the previous count instead.
// Two good full searches in a row are thus needed before tracking begins.
QString Vezu5051::Read5051Meter() {
    int count = 0;
    bool up = false;
    if (state_.MeterTrackCount != 2) {
        DioDacWrite(count, false);
        pause(0.05);
        up = card_.comparator();
        int step = 262144;
        for (int i = 0; i < 14; ++i) {
            count += up ? step : -step;
            step /= 2;
            DioDacWrite(count, false);
            pause(0.05);
            up = card_.comparator();
        }
    } else {
        count = state_.MeterCount;
        up = state_.MeterBit;
    }
    int limit = 40;
    if (state_.MeterTrackCount < 2) {
        // The halving ends on a step of 32. If the comparator still reads 1, the balance is above
        // and 20 below is margin enough; otherwise it may lie up to 32 lower, so the start drops
        // by 32 + 20.
        count -= up ? 20 : 52;
        limit = 100;
        ++state_.MeterTrackCount;
    } else {
        count -= 20;
    }
    int steps = 0;
    do {
        ++count;
        ++steps;
        DioDacWrite(count, false);
        // The first write jumps back by many counts and gets a longer wait than the single steps
        // after it.
        pause(steps == 1 ? 0.1 : 0.01);
        up = card_.comparator();
    } while (up && steps < limit);
    // A stop on the first step means the input fell below the start, and reaching the limit means
    // it rose too far. Either way the next reading begins with a full search.
    if (steps == 1 || steps >= limit)
        state_.MeterTrackCount = 0;
    state_.MeterCount = count;
    state_.MeterBit = up;

    const int row = state_.Source5051Range;
    const MeterScale scale = meterScale(row);
    double result =
        scale.divisor < 0 ? count * scale.factor * -scale.divisor : count * scale.factor / scale.divisor;
    const int factorRow = row + 34;
    // The stored zero is in units of 1e-9 for rows 13..24 and 1e-6 for the others, and gain has
    // separate columns for each sign. A reading of 1.0005 with zero 500 on row 2 and gain 1
    // becomes 1. A blank or zero gain leaves the reading uncorrected, zero included.
    const double zero = tables_.calFact(factorRow, 1) / (row >= 13 && row <= 24 ? 1000000000.0 : 1000000.0);
    const double gain = tables_.calFact(factorRow, result >= 0 ? 2 : 3);
    if (gain != 0)
        result = (result - zero) / gain;
    const QString text = QString::number(result, 'g', 10);
    return result >= 0 ? QLatin1Char(' ') + text : text;
}

double Vezu5051::scopeFactor(double v) const {
    return factorAt(tables_.ScopeFactTable.data(), kScopePoints5051, v, false);
}

void Vezu5051::writeScopeLevel(double v) {
    // v = 250 gives 1561, written as low byte 25 and high byte 6.
    const int count = static_cast<int>(v) + 1311;
    card_.writeLatch(8, count % 256);
    card_.writeLatch(9, count / 256);
    DioDacWrite(52400 * scopeFactor(v), false);
}

void Vezu5051::SetScope5051(Test5051& test) {
    const QString function = test.Function.trimmed();
    if (function == QLatin1String("1")) {
        const double b = test.NominalNumber;
        // Small amplitudes are set 10 or 100 times larger, and the column picks the matching
        // amplifier bytes. 0.05 is set as 5 with column 4, or column 8 when a frequency is given.
        // The caller's test is left holding the scaled copy's number and unit.
        double multiplier = 1;
        int column = 1;
        if (b >= 10.1) {
            column = 1;
        } else if (b >= 1.01) {
            column = 2;
        } else if (b >= 0.101) {
            multiplier = 10;
            column = 3;
        } else {
            multiplier = 100;
            column = 4;
        }
        const QChar unit = test.NominalUnit.isEmpty() ? QLatin1Char('V') : test.NominalUnit.back();
        Test5051 scaled = test;
        scaled.NominalText = QString::number(b * multiplier, 'g', 10) + unit;
        scaled.Formulation.clear();
        const Output5051 out = SetOutput5051(scaled);
        if (!out.ok)
            return;
        test.NominalNumber = scaled.NominalNumber;
        test.NominalUnit = scaled.NominalUnit;
        Set5051OutputLevel(scaled.NominalNumber, state_.Source5051Range, 0);
        if (test.Frequency == 0) {
            QString zero = QStringLiteral("0");
            Select5051Frequency(zero, test.ValuePattern);
        } else {
            QString text = QString::number(test.Frequency, 'g', 10);
            Select5051Frequency(text, test.ValuePattern);
            column += 4;
        }
        card_.writeLatch(10, 8);
        for (int latch = 12; latch <= 15; ++latch)
            card_.writeLatch(latch, wiring5051::scopeAmpByte(latch, column));
    } else if (function == QLatin1String("2") || function == QLatin1String("3")) {
        const int row = function == QLatin1String("3")
                            ? 24
                            : wiring5051::timeMarkerRow(test.NominalNumber, state_.ScopeRow5051);
        state_.ScopeRow5051 = row;
        card_.writeLatch(10, 8);
        for (int latch = 12; latch <= 15; ++latch)
            card_.writeLatch(latch, wiring5051::scopeTimeByte(latch, row));
        // Overwrites latches 13 and 14 from the loop above, so it must come after it. 2000 is sent
        // as 208 and 7, 1600 as 64 and 6.
        const int count = row == 25 ? 1600 : 2000;
        card_.writeLatch(13, count % 256);
        card_.writeLatch(14, count / 256);
    } else if (function == QLatin1String("4")) {
        card_.writeLatch(10, 8);
        card_.writeLatch(14, 16);
        pause(0.3);
        const double v = std::clamp(
            std::trunc(common::text::ReadStoredNumber(test.NominalText).value / 4000000), 3.0, 250.0);
        writeScopeLevel(v);
    }
}

void Vezu5051::Deviate5051(const Test5051& test, double percent, double nominalValue, double appliedValue,
                           double readingValue) {
    if (state_.TestDataInvalid)
        return;
    const bool scopeKind = test.kind == TestKind::Harnlode;
    const QString function = test.Function.trimmed();
    if (scopeKind && function == QLatin1String("2")) {
        const double base = state_.ScopeRow5051 == 25 ? 1600 : 2000;
        const int count = static_cast<int>(base - base * percent / 100);
        // 2 percent on a base of 2000 gives 1960, sent as 168 and 7. Above 100 percent the count
        // turns negative, and the extra 256 keeps the low byte in 0..255.
        card_.writeLatch(13, ((count % 256) + 256) % 256);
        card_.writeLatch(14, (count / 256) & 15);
    }
    if (!(scopeKind && function == QLatin1String("4"))) {
        if (nominalValue == 0) {
            box(QString(), QStringLiteral("Deviation not allowed with zero output."));
            return;
        }
        // The factor equals applied / nominal: 10.1 on 10 gives 1.01. It multiplies the stored
        // undeviated level, so repeated deviations do not build on one another.
        state_.DacLevel = static_cast<float>(state_.CalibratorOutputValue *
                                             ((appliedValue - nominalValue) / nominalValue + 1));
        DioDacWrite(state_.DacLevel, false);
        return;
    }
    const double v = std::clamp(std::trunc(readingValue / 1000000), 3.0, 1000.0);
    writeScopeLevel(v);
}

} // namespace runval::dio
