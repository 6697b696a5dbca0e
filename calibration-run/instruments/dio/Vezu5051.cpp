#include "calibration-run/instruments/dio/Vezu5051.h"

#include "calibration-run/maths/Temperature.h"
#include "common/services/Clock.h"
#include "common/services/SoundService.h"
#include "common/text/EngValue.h"

#include <cmath>
#include <utility>

namespace runval::dio {

namespace {

using common::schema::TestKind;

constexpr int kZeroInput = 227;
constexpr int kGainInput = 226;
constexpr int kNormalInput = 231;
constexpr double kGainReference = 433869.29151999997;

bool highVoltageRow(int row) {
    return (row >= 4 && row <= 7) || row == 11 || row == 12;
}

// The first row whose limit the magnitude stays below, or 0.
template <std::size_t N> int rowBelow(double magnitude, const std::array<std::pair<double, int>, N>& rows) {
    for (const auto& [limit, row] : rows)
        if (magnitude < limit)
            return row;
    return 0;
}

QString numberText(double value) {
    return QString::number(value, 'g', 10);
}

// The voltage rows 1..5 by magnitude; AC on rows 8..12, negative high voltage on 6 and 7.
int voltageRow5051(double value, double frequency) {
    static const std::array<std::pair<double, int>, 5> rows{
        {{0.205, 1}, {2.05, 2}, {20.5, 3}, {205, 4}, {1020, 5}}};
    int row = rowBelow(std::fabs(value), rows);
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
    const int row = rowBelow(magnitude, rows);
    return row != 0 && frequency != 0 ? row + 6 : row;
}

// A passive standard's nominal as the test shows it: signed, in the test's value pattern.
void formatPassiveNominal5051(Test5051& test) {
    const QString unitText = common::text::UnitOf(test.NominalText);
    QString number = test.NominalText.left(test.NominalText.size() - unitText.size()).trimmed();
    common::text::FormatLocal(number, test.ValuePattern);
    test.NominalText = (QStringLiteral("+") + number + unitText).trimmed();
}

} // namespace

// The character of Uut5051Term that chooses a row's terminal set (1-based), 0 for none.
int Vezu5051::terminalGroup(int row) {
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

bool Vezu5051::alternativeTerminals(int row, const QString& term) {
    const int group = terminalGroup(row);
    return group > 0 && term.size() >= group && term.at(group - 1) == QLatin1Char('A');
}

Vezu5051::Vezu5051(DioCard& card, Files5051 files, common::Clock& clock, common::SoundService& sound)
    : card_(card), files_(std::move(files)), clock_(clock), sound_(sound) {}

std::vector<common::MessageRequest> Vezu5051::takeBoxes() {
    return std::exchange(boxes_, {});
}

void Vezu5051::box(const QString& title, const QString& text, common::MsgIcon icon) {
    boxes_.push_back({title, text, icon, common::MsgButtons::Ok, 0});
}

void Vezu5051::pause(double seconds) {
    clock_.pauseSeconds(seconds);
}

QString Vezu5051::initCaption(const QString& initialisingLabel, int base) {
    return initialisingLabel + QStringLiteral(" 5051 [DIO Address ") + QLatin1Char(' ') +
           QString::number(base) + QLatin1Char(']');
}

double Vezu5051::dacScale(int row) {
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

Load5051Result Vezu5051::Init5051(const std::function<void(int)>& progress) {
    const auto report = [&](int value) {
        if (progress)
            progress(value);
    };
    card_.writeControl(137, false);
    card_.writeA(0, false);
    card_.writeB(16, false);
    card_.io().out(static_cast<std::uint16_t>(card_.base() + 2), 1);
    const Load5051Result loaded = files_.load(tables_);
    if (loaded.optionFileMissing)
        box(QStringLiteral("Data file not found"),
            QStringLiteral("Cannot find the 5051 option data file -\rdefaulting to R/C/L o/p board."),
            common::MsgIcon::Exclamation);
    if (loaded.failed != File5051::None)
        return loaded;
    state_.Source5051Range = 1;
    state_.DacOffset = 0;
    state_.DacGain = 1;
    report(20);
    DioZeroSearch();
    report(40);
    DioGainSearch();
    report(60);
    DioZeroFineSearch();
    report(80);
    DioGainFineSearch();
    report(90);
    card_.writeLatch(10, 8);
    pause(0.3);
    card_.writeLatch(12, 32);
    card_.writeLatch(13, 0);
    card_.writeLatch(14, 0);
    card_.writeLatch(15, 0);
    card_.writeLatch(10, 0);
    report(100);
    return loaded;
}

void Vezu5051::DioDacWrite(double value, bool raw) {
    double count = raw ? value : value * state_.DacGain + state_.DacOffset;
    if (!std::isfinite(count) || std::fabs(count) > 600000)
        count = 0;
    const auto whole = static_cast<long>(std::nearbyint(count)); // halves to even
    const auto bits = static_cast<unsigned long>(whole) & 0x1FFFFFUL;
    card_.writeA(32);
    card_.writeB(5);
    for (int k = 1; k <= 21; ++k) {
        const int bit = static_cast<int>((bits >> (21 - k)) & 1UL);
        const int s = 4 * bit + 1 + (k >= 11 ? 2 : 0);
        card_.writeA(32 + s - 1, false);
        card_.writeA(32 + s, false);
        card_.writeA(32 + s - 1, false);
        if (k == 10)
            card_.writeA(32 + 2 + 4 * bit, false);
    }
    for (int v : {32, 33, 32, 160})
        card_.writeA(v);
    card_.writeB(16);
}

void Vezu5051::selectInput(int input) {
    card_.pulseLatch(2, input);
    card_.pulseLatch(6,
                     tables_.Latch5051Table[std::clamp(state_.Source5051Range, 1, kOutputRows5051)][6] & 159);
}

void Vezu5051::restoreAfterTrim() {
    card_.pulseLatch(2, kNormalInput);
    card_.pulseLatch(6, tables_.Latch5051Table[std::clamp(state_.Source5051Range, 1, kOutputRows5051)][6]);
}

int Vezu5051::halvingSearch(int input, int start, int step, int halvings) {
    selectInput(input);
    int count = start;
    DioDacWrite(count, true);
    pause(0.3);
    bool up = card_.comparator();
    for (int i = 0; i < halvings; ++i) {
        count += up ? step : -step;
        step /= 2;
        DioDacWrite(count, true);
        pause(0.1);
        up = card_.comparator();
    }
    return count;
}

int Vezu5051::unitSearch(int input, int start, int& count) {
    selectInput(input);
    count = start;
    DioDacWrite(count, true);
    pause(0.2);
    bool up = card_.comparator();
    int steps = 0;
    while (up && steps < 40) {
        ++count;
        ++steps;
        DioDacWrite(count, true);
        pause(0.05);
        up = card_.comparator();
    }
    return up ? 40 : steps;
}

void Vezu5051::DioZeroSearch() {
    state_.DacOffset = static_cast<float>(halvingSearch(kZeroInput, 0, 16384, 14));
    restoreAfterTrim();
}

void Vezu5051::DioGainSearch() {
    const int count = halvingSearch(kGainInput, 428000, 32768, 17);
    state_.DacGainTrim = static_cast<float>(count);
    state_.DacGain = static_cast<float>((count - state_.DacOffset) / kGainReference);
    DioDacWrite(0, true);
    restoreAfterTrim();
}

void Vezu5051::DioZeroFineSearch() {
    int count = 0;
    const int steps = unitSearch(kZeroInput, static_cast<int>(std::nearbyint(state_.DacOffset)) - 20, count);
    if (steps >= 3 && steps <= 38) {
        state_.DacOffset = static_cast<float>(count);
        restoreAfterTrim();
        return;
    }
    sound_.beep();
    DioZeroSearch();
}

void Vezu5051::DioGainFineSearch() {
    int count = 0;
    const int steps =
        unitSearch(kGainInput, static_cast<int>(std::nearbyint(state_.DacGainTrim)) - 20, count);
    if (steps >= 3 && steps <= 38) {
        state_.DacGainTrim = static_cast<float>(count);
        state_.DacGain = static_cast<float>((count - state_.DacOffset) / kGainReference);
        DioDacWrite(0, true);
        restoreAfterTrim();
        return;
    }
    sound_.beep();
    DioGainSearch();
}

void Vezu5051::refuseTestData() {
    state_.TestDataInvalid = true;
    box(QStringLiteral("Test Data Error"),
        QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator."));
}

void Vezu5051::writeRangeLatches(int row, bool scopeKind, bool alternative, bool clearScope) {
    for (int i = 0; i <= 13; ++i) {
        if (i == 5)
            continue;
        int byte = row >= 1 && row <= kOutputRows5051 ? tables_.Latch5051Table[row][i] : 0;
        if (clearScope && scopeKind && i >= 8)
            byte = 0;
        if (alternative && (i == 8 || i == 10))
            byte = (byte | 32) & ~64;
        card_.writeLatch(i, byte, true);
    }
}

Output5051 Vezu5051::SetOutput5051(Test5051& test) {
    Output5051 out;
    const bool scopeKind = test.kind == TestKind::Harnlode;
    out.frequency = scopeKind ? 0 : test.Frequency;
    const double value = nominal5051(test, scopeKind);
    const QChar last = test.NominalUnit.isEmpty() ? QChar() : test.NominalUnit.back();
    const Row5051 chosen = outputRow5051(test, last, value, out.frequency);
    out.passive = chosen.passive;

    const bool variableResistance =
        test.CalInstrument && last == QLatin1Char('R') && test.Function.trimmed() != QLatin1String("21");
    bool alternative = false;
    if (!variableResistance && chosen.row != 0) {
        if (chosen.passive)
            formatPassiveNominal5051(test);
        alternative = alternativeTerminals(chosen.row, test.Uut5051Term);
    }

    if (chosen.row == 0) {
        refuseTestData();
        return out;
    }
    if (state_.TestDataInvalid)
        return out;
    state_.Source5051Range = chosen.row;
    writeRangeLatches(chosen.row, scopeKind, alternative, true);
    if (chosen.variable && !DioSetRange(std::fabs(chosen.value), chosen.fullScale)) {
        refuseTestData();
        return out;
    }
    out.ok = true;
    out.row = chosen.row;
    out.value = chosen.value;
    return out;
}

double Vezu5051::nominal5051(Test5051& test, bool scopeKind) {
    QString unit;
    double value = common::text::ParseEngValue(test.NominalText, unit);
    test.NominalNumber = value;
    test.NominalUnit = unit;
    if (!test.Formulation.trimmed().isEmpty() && !test.Formulation.contains(QStringLiteral("N=")) &&
        !scopeKind && test.evaluateFormula) {
        int error = 0;
        test.evaluateFormula(value, error);
        if (error != 0)
            state_.TestDataInvalid = true;
    }
    if (test.CoilTurns != 0)
        value /= test.CoilTurns;
    return value;
}

Vezu5051::Row5051 Vezu5051::outputRow5051(Test5051& test, QChar unit, double value, double frequency) {
    Row5051 chosen;
    chosen.value = value;
    const double magnitude = std::fabs(value);
    if (unit == QLatin1Char('V')) {
        chosen.row = voltageRow5051(value, frequency);
    } else if (unit == QLatin1Char('A')) {
        chosen.row = currentRow5051(magnitude, frequency);
    } else if (unit == QLatin1Char('R') || test.Function.trimmed() == QLatin1String("21")) {
        chosen = resistanceRow5051(test, value);
    } else if (unit == QLatin1Char('F')) {
        chosen.passive = true;
        chosen.row = capacitanceRow5051(test, magnitude);
    } else if (unit == QLatin1Char('H')) {
        chosen.passive = true;
        // Option board 1 has no inductance: refused like any other value it cannot output.
        if (tables_.OptionBoard5051 == 2)
            chosen.row = inductanceRow5051(test, magnitude);
    } else if (unit == QLatin1Char('C')) {
        chosen.value = thermocoupleVolts5051(test, value);
        chosen.row = 1;
    } else if (unit == QLatin1Char('z')) {
        chosen.row = 35;
    }
    return chosen;
}

void Vezu5051::showFixedStandard(Test5051& test, int factorRow, double scale, const char* suffix) const {
    test.NominalText = numberText(tables_.calFact(factorRow, 1) * scale) + QLatin1String(suffix);
}

Vezu5051::Row5051 Vezu5051::resistanceRow5051(Test5051& test, double value) {
    Row5051 chosen;
    chosen.passive = true;
    chosen.value = value;
    const double magnitude = std::fabs(value);
    const int function = test.Function.trimmed().toInt();
    int& row = chosen.row;
    if (tables_.OptionBoard5051 != 2) {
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
            double temperature = value;
            int error = 0;
            double ohms = 0;
            InterpolateTempTable(temperature, error, ohms);
            if (error != 0)
                state_.TestDataInvalid = true;
            chosen.value = ohms;
        }
        const double m = std::fabs(chosen.value);
        static const double limits[] = {40.9, 409, 4090, 40900, 409000, 4090000, 40900000};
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
    return chosen;
}

int Vezu5051::capacitanceRow5051(Test5051& test, double magnitude) {
    if (tables_.OptionBoard5051 != 2) {
        static const std::array<std::pair<double, int>, 4> rows{
            {{1.01e-9, 31}, {1.01e-8, 32}, {1.01e-7, 33}, {1.01e-6, 34}}};
        const int row = rowBelow(magnitude, rows);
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
    const int row = rowBelow(magnitude, rows);
    if (row == 43)
        showFixedStandard(test, 72, 1000, "pF");
    else if (row >= 44 && row <= 48)
        showFixedStandard(test, row + 29, 1, "nF");
    else if (row != 0)
        showFixedStandard(test, row + 29, 0.001, "uF");
    return row;
}

int Vezu5051::inductanceRow5051(Test5051& test, double magnitude) {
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
    const int row = rowBelow(magnitude, rows);
    if (row >= 51 && row <= 59)
        showFixedStandard(test, row + 29, 1, "mH");
    else if (row != 0)
        showFixedStandard(test, row + 29, 0.001, "H");
    return row;
}

double Vezu5051::thermocoupleVolts5051(const Test5051& test, double value) {
    bool coldJunctionOutOfRange = false;
    const QString millivolts =
        ThermocoupleCompensation(test.Function, value, test.ColdJunctionText, coldJunctionOutOfRange);
    if (coldJunctionOutOfRange)
        box(ColdJunctionRangeTitle(), ColdJunctionRangeText());
    return common::text::ValComma(millivolts) / 1000;
}

bool Vezu5051::DioSetRange(double value, int code) {
    static const double fullScales[] = {40.96, 409.6, 4096, 40960, 409600, 4096000, 40960000};
    if (code < 7 || code > 13)
        return false;
    const int row = std::clamp(state_.Source5051Range, 1, kOutputRows5051);
    const double offset = tables_.calFact(row + 29, 2);
    const double gain = tables_.calFact(row + 29, 3);
    if (gain == 0)
        return false;
    card_.writeLatch(9, (tables_.Latch5051Table[row][9] & 253) | 50);
    const double percent = (100 * value / fullScales[code - 7] - offset) / gain;
    card_.DioSetOutput(percent);
    return true;
}

double Vezu5051::acFactor(const std::array<FactorPoint, kFreqCalPoints + 1>& points, double frequency,
                          int* record) {
    return factorAt(points.data(), kFreqCalPoints, std::max(frequency, 60.0), true, record);
}

bool Vezu5051::Set5051OutputLevel(double value, int row, double frequency, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const double zero = tables_.calFact(row, 1) / 1000000;
    const double gain = value < 0 ? tables_.calFact(row, 3) : tables_.calFact(row, 2);
    if (gain == 0)
        return fail(QStringLiteral("The 5051 has no gain factor for output row %1 in CALFACT.DAT.").arg(row));
    double level = value < 0 ? (value - zero) / gain : (value + zero) / gain;
    if (frequency != 0 && Files5051::freqCalFirstRecord(row) != 0) {
        QString why;
        const auto points = files_.readFreqCal(row, &why);
        if (!points)
            return fail(why);
        state_.FreqFactor = static_cast<float>(acFactor(*points, frequency, nullptr));
        level *= state_.FreqFactor;
    }
    if (row >= 13 && row <= 18)
        level = -level;
    state_.DacLevel = state_.CalibratorOutputValue = static_cast<float>(dacScale(row) * level);
    card_.DioWrite16Bits(frequency < 20 ? 60 : static_cast<int>(std::nearbyint(frequency)));
    if (highVoltageRow(row)) {
        pause(0.6);
        DioDacWrite(0, false);
        pause(0.6);
        for (int k = 1; k <= 19; ++k) {
            pause(0.1);
            DioDacWrite(k * double(state_.DacLevel) / 20, false);
        }
    }
    DioDacWrite(state_.DacLevel, false);
    return true;
}

void Vezu5051::Select5051Frequency(QString& text, const QString& valuePattern, double* nominalNumber) {
    const double f = std::nearbyint(common::text::LeadingNumberValue(text));
    const auto& rows = tables_.FreqTable5051;
    int n = kFreqRows5051;
    for (int r = 1; r <= kFreqRows5051; ++r)
        if (rows[r].frequency <= f) {
            n = r;
            break;
        }
    if (n > 1 && f > (double(rows[n].frequency) + rows[n - 1].frequency) / 2)
        n = n - 1;
    const double chosen = rows[n].frequency;
    if (f != chosen) {
        double shown = chosen;
        QString unit = QStringLiteral("Hz");
        if (chosen >= 999999) {
            shown = chosen / 1000000;
            unit = QStringLiteral("MHz");
        } else if (chosen >= 999) {
            shown = chosen / 1000;
            unit = QStringLiteral("kHz");
        }
        QString number = numberText(shown);
        common::text::FormatLocal(number, valuePattern);
        text = (QStringLiteral("+") + number + unit).trimmed();
        if (nominalNumber)
            *nominalNumber = chosen;
    }
    card_.chipCommand(255);
    card_.chipCommand(1);
    card_.chipData(96);
    card_.chipData(1);
    card_.chipCommand(1);
    card_.chipData(96);
    card_.chipData(1);
    card_.chipCommand(23);
    const int low = card_.chipRead();
    const int high = card_.chipRead();
    const int mode = ((high * 256 + low) & 28687) | rows[n].masterMode;
    card_.chipCommand(23);
    card_.chipData(mode % 256);
    card_.chipData((mode / 256) % 256);
}

void Vezu5051::Rest5051(common::schema::TestKind kind, bool outputOk, const std::function<void(bool)>& ramp) {
    const int row = state_.Source5051Range;
    if (kind == TestKind::Dorvanex) {
        if (outputOk && highVoltageRow(row)) {
            if (ramp)
                ramp(true);
            for (int i = 19; i >= 0; --i) {
                DioDacWrite(i * double(state_.CalibratorOutputValue) / 20, false);
                pause(0.08);
                clock_.processEvents();
            }
            if (ramp)
                ramp(false);
        }
        DioDacWrite(-10, false);
        card_.chipCommand(238);
        // 0 V twice, half a second apart, on the row of the test.
        for (int n = 0; n < 2; ++n) {
            if (n == 1)
                pause(0.5);
            Test5051 zero;
            zero.NominalText = QStringLiteral("0V");
            zero.kind = kind;
            const Output5051 out = SetOutput5051(zero);
            if (out.ok)
                Set5051OutputLevel(out.value, state_.Source5051Range, 0);
        }
    } else if (kind == TestKind::Harnlode) {
        card_.writeLatch(10, 8);
        card_.writeLatch(12, 32);
        card_.writeLatch(13, 0);
        card_.writeLatch(14, 0);
        card_.writeLatch(15, 0);
        card_.writeLatch(10, 0);
        card_.chipCommand(238);
    }
    pause(0.1);
    const int restRow = state_.Source5051Range;
    for (int i = 0; i <= 10; ++i) {
        if (i == 5)
            continue;
        int byte = 0;
        if (kind == TestKind::Dorvanex) {
            byte = restRow >= 1 && restRow <= kOutputRows5051 ? tables_.Latch5051Table[restRow][i] : 0;
            if (i == 1)
                byte &= ~32;
            else if (i == 6)
                byte |= 1;
        } else {
            byte = restRow >= 1 && restRow <= kMeterRows5051 ? tables_.MeterLatchTable5051[restRow][i] : 0;
        }
        pause(0.1);
        card_.writeLatch(i, i <= 7 ? byte : 0, true);
    }
}

bool Vezu5051::outputTripped() {
    const int row = state_.Source5051Range;
    if (row < 1 || row > 12)
        return false;
    return (card_.readC() & (row <= 7 ? 4 : 8)) == 0;
}

void Vezu5051::OperateTrip5051(const QString& uut5051Term, bool allLatches) {
    const int row = std::clamp(state_.Source5051Range, 1, kOutputRows5051);
    DioDacWrite(0, true);
    card_.writeLatch(1, tables_.Latch5051Table[row][1] & 223);
    card_.writeLatch(6, tables_.Latch5051Table[row][6] | 1);
    pause(0.3);
    const bool alternative = alternativeTerminals(row, uut5051Term);
    for (int i = 0; i <= (allLatches ? 13 : 10); ++i) {
        if (i == 5)
            continue;
        int byte = tables_.Latch5051Table[row][i];
        if (alternative && (i == 8 || i == 10))
            byte = (byte | 32) & ~64;
        card_.writeLatch(i, byte, true);
    }
}

void Vezu5051::Zero5051Output() {
    const int row = state_.Cal5051Range;
    if (highVoltageRow(row)) {
        for (int i = 19; i >= 0; --i) {
            DioDacWrite(i * double(state_.CalibratorOutputValue) / 20, false);
            pause(0.08);
        }
    }
    DioDacWrite(-100, false);
    pause(0.1);
    for (int i = 0; i <= 10; ++i) {
        if (i == 5)
            continue;
        int byte = row >= 1 && row <= kOutputRows5051 ? tables_.Latch5051Table[row][i] : 0;
        if (i == 1)
            byte &= ~32;
        else if (i == 3)
            byte &= 0xE0;
        else if (i >= 8)
            byte = 0;
        card_.writeLatch(i, byte, true);
    }
}

} // namespace runval::dio
