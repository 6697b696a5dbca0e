/*
 * Drives the 5051 through the digital I/O card: start-up trimming, choosing and wiring an output
 * row, setting level and frequency, and taking the output back to rest. Init5051 must run first,
 * since it loads the tables and finds the DAC offset and gain that DioDacWrite applies.
 * SetOutput5051 then records the row in state_.Source5051Range, which later calls read, and
 * Set5051OutputLevel stores the level from which the ramps in Rest5051 and Zero5051Output come
 * down. Messages are queued until takeBoxes collects them.
 */
#include "calibration-run/instruments/dio/Vezu5051.h"

#include "calibration-run/instruments/dio/OutputRows5051.h"
#include "calibration-run/instruments/dio/Wiring5051.h"
#include "calibration-run/maths/Temperature.h"
#include "common/services/Clock.h"
#include "common/services/SoundService.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <utility>

namespace runval::dio {

namespace {

using common::schema::TestKind;

// The voltage rows from 20.5 V up: 4 and 5 for DC, 6 and 7 for negative DC, 11 and 12 for AC.
// Callers step the level on these rows instead of jumping.
bool highVoltageRow(int row) {
    return (row >= 4 && row <= 7) || row == 11 || row == 12;
}

QString numberText(double value) {
    return QString::number(value, 'g', 10);
}

// A passive standard's nominal as the test shows it: signed, in the test's value pattern.
void formatPassiveNominal5051(Test5051& test) {
    const QString unitText = common::text::UnitOf(test.NominalText);
    QString number = test.NominalText.left(test.NominalText.size() - unitText.size()).trimmed();
    common::text::FormatLocal(number, test.ValuePattern);
    test.NominalText = (QStringLiteral("+") + number + unitText).trimmed();
}

} // namespace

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
    // A missing option file only queues a message and start-up goes on; a failed file ends it
    // here, before any trimming.
    if (loaded.failed != File5051::None)
        return loaded;
    // trimmer reads latch byte 6 of the row in Source5051Range, so the row must be set before it
    // is called. The zero search then precedes the gain search, which needs its offset.
    state_.Source5051Range = 1;
    state_.DacOffset = 0;
    state_.DacGain = 1;
    report(20);
    DacTrim5051 trim = trimmer();
    state_.DacOffset = trim.zeroSearch();
    report(40);
    const DacGain5051 gain = trim.gainSearch(state_.DacOffset);
    state_.DacGainTrim = gain.trim;
    state_.DacGain = gain.gain;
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

// With gain 2 and offset 3, a value of 10 becomes count 23; raw sends the count as it is, past the
// trim.
void Vezu5051::DioDacWrite(double value, bool raw) {
    wiring5051::writeDacCount(card_, raw ? value : value * state_.DacGain + state_.DacOffset);
}

DacTrim5051 Vezu5051::trimmer() {
    return DacTrim5051(card_, clock_, sound_,
                       tables_.Latch5051Table[std::clamp(state_.Source5051Range, 1, kOutputRows5051)][6]);
}

void Vezu5051::DioZeroFineSearch() {
    state_.DacOffset = trimmer().zeroFineSearch(state_.DacOffset);
}

void Vezu5051::DioGainFineSearch() {
    const DacGain5051 gain = trimmer().gainFineSearch(state_.DacOffset, state_.DacGainTrim);
    state_.DacGainTrim = gain.trim;
    state_.DacGain = gain.gain;
}

void Vezu5051::refuseTestData() {
    state_.TestDataInvalid = true;
    box(QStringLiteral("Test Data Error"),
        QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator."));
}

Output5051 Vezu5051::SetOutput5051(Test5051& test) {
    Output5051 out;
    const bool scopeKind = test.kind == TestKind::Harnlode;
    out.frequency = scopeKind ? 0 : test.Frequency;
    const OutputRow5051 chosen = OutputRows5051(tables_).choose(test, scopeKind, out.frequency);
    if (chosen.dataInvalid)
        state_.TestDataInvalid = true;
    if (chosen.coldJunctionOutOfRange)
        box(ColdJunctionRangeTitle(), ColdJunctionRangeText());
    out.passive = chosen.passive;

    const QChar last = test.NominalUnit.isEmpty() ? QChar() : test.NominalUnit.back();
    const bool variableResistance =
        test.CalInstrument && last == QLatin1Char('R') && test.Function.trimmed() != QLatin1String("21");
    bool alternative = false;
    if (!variableResistance && chosen.row != 0) {
        if (chosen.passive)
            formatPassiveNominal5051(test);
        alternative = wiring5051::alternativeTerminals(chosen.row, test.Uut5051Term);
    }

    if (chosen.row == 0) {
        refuseTestData();
        return out;
    }
    // The flag may come from this call's formula or from an earlier refusal; either way the
    // latches are left alone.
    if (state_.TestDataInvalid)
        return out;
    // The row must be stored before DioSetRange runs, which looks up its factors and latch byte by
    // it.
    state_.Source5051Range = chosen.row;
    wiring5051::writeRangeLatches(card_, tables_, chosen.row, scopeKind, alternative, true);
    if (chosen.variable && !DioSetRange(std::fabs(chosen.value), chosen.fullScale)) {
        refuseTestData();
        return out;
    }
    out.ok = true;
    out.row = chosen.row;
    out.value = chosen.value;
    return out;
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
    // A value of 100 on code 8 is 100 * 100 / 409.6 = 24.414 percent of full scale, from which
    // offset and gain are then taken out.
    const double percent = (100 * value / fullScales[code - 7] - offset) / gain;
    card_.DioSetOutput(percent);
    return true;
}

bool Vezu5051::Set5051OutputLevel(double value, int row, double frequency, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Column 1 is a zero correction in millionths, column 2 the gain for positive values and zero,
    // column 3 for negative ones. A positive correction widens the magnitude on both sides: with
    // factor 50 and gain 1, 1 becomes 1.00005 and -1 becomes -1.00005.
    const double zero = tables_.calFact(row, 1) / 1000000;
    const double gain = value < 0 ? tables_.calFact(row, 3) : tables_.calFact(row, 2);
    if (gain == 0)
        return fail(QStringLiteral("The 5051 has no gain factor for output row %1 in CALFACT.DAT.").arg(row));
    double level = value < 0 ? (value - zero) / gain : (value + zero) / gain;
    if (frequency != 0 && Files5051::freqCalFirstRecord(row) != 0) {
        QString why;
        // Like a zero gain, an unreadable frequency calibration returns before the card is
        // written, so the output in force stays as it was.
        const auto points = files_.readFreqCal(row, &why);
        if (!points)
            return fail(why);
        state_.FreqFactor = static_cast<float>(acFactor5051(*points, frequency, nullptr));
        level *= state_.FreqFactor;
    }
    // The DC current rows need the opposite polarity at the DAC; the AC rows from 19 on keep
    // theirs.
    if (row >= 13 && row <= 18)
        level = -level;
    state_.DacLevel = state_.CalibratorOutputValue = static_cast<float>(wiring5051::dacScale(row) * level);
    card_.DioWrite16Bits(frequency < 20 ? 60 : static_cast<int>(std::nearbyint(frequency)));
    // High voltage is built up gradually: 0 first, then 19 steps of a twentieth, 0.1 s apart, with
    // the full level written after the loop. A level of 10 goes 0.5, 1.0 and so on to 9.5, then
    // 10.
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
    const double f = std::nearbyint(common::text::ReadStoredNumber(text).value);
    const auto& rows = tables_.FreqTable5051;
    int n = kFreqRows5051;
    // Relies on the table falling in frequency and stops at the first entry not above f; if all
    // are above it, the last row stays chosen.
    for (int r = 1; r <= kFreqRows5051; ++r)
        if (rows[r].frequency <= f) {
            n = r;
            break;
        }
    // The row above is taken when f lies past the midpoint: between 1000 and 500, 800 is over 750
    // and goes to 1000, while 750 itself stays at 500. The n > 1 test keeps the lookup off row 0.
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
    // Keeps bits 0 to 3 and 12 to 14 of the mode read back (28687 is 0x700F) and takes the others
    // from the table's masterMode. Both the read and the write go low byte first.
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
            // This ramp must come before the 0 V calls below, which overwrite
            // CalibratorOutputValue. Its twenty steps of 0.08 s take about 1.6 s, so events are
            // processed in between.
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
    // After a successful 0 V call this is row 1, as 0 is below that row's 0.205 V limit; if
    // TestDataInvalid blocked the call, it is still the row of the test.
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
    // A cleared bit means tripped: the bit of value 4 serves rows 1 to 7, the bit of value 8 rows
    // 8 to 12. Other rows report false without reading the card.
    return (card_.readC() & (row <= 7 ? 4 : 8)) == 0;
}

void Vezu5051::OperateTrip5051(const QString& uut5051Term, bool allLatches) {
    const int row = std::clamp(state_.Source5051Range, 1, kOutputRows5051);
    // Count 0 is written raw, so the trim offset is not added.
    DioDacWrite(0, true);
    card_.writeLatch(1, tables_.Latch5051Table[row][1] & 223);
    card_.writeLatch(6, tables_.Latch5051Table[row][6] | 1);
    pause(0.3);
    const bool alternative = wiring5051::alternativeTerminals(row, uut5051Term);
    for (int i = 0; i <= (allLatches ? 13 : 10); ++i) {
        if (i == 5)
            continue;
        int byte = tables_.Latch5051Table[row][i];
        // Alternative terminals swap bit 64 for bit 32 on latches 8 and 10: a byte of 68 becomes
        // 36.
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
        // Latch 1 loses bit 32, latch 3 keeps only its top three bits, so 0xE5 becomes 0xE0, and
        // latches 8 to 10 go to 0. A row outside the table clears every latch written here.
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
