// The 5051's own calibration step: a step text chooses a row and a value, a reference reads
// the output, and the matching factor of CALFACT.DAT or FREQCAL.DAT is adjusted from it.
#include "calibration-run/instruments/dio/CalStep5051.h"

#include "calibration-run/instruments/dio/Wiring5051.h"

#include "common/services/Clock.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval::dio {

namespace {

// The multiplier that brings a reading to the size of the step's value: on row 3 a reading of 50
// becomes 5, on row 13 a reading of 0.01 becomes 100. Zero factors are also scaled by it, so a
// changed entry shifts both the output level and the adjustment.
float scaleOfRow(int row) {
    switch (row) {
    case 1:
    case 8:
    case 16:
    case 22:
        return 10;
    case 3:
    case 10:
    case 18:
    case 24:
        return 0.1F;
    case 4:
    case 6:
    case 11:
        return 0.01F;
    case 5:
    case 7:
    case 12:
        return 0.001F;
    case 13:
    case 19:
        return 10000;
    case 14:
    case 20:
        return 1000;
    case 15:
    case 21:
        return 100;
    default:
        return 1;
    }
}

// The factor row and pattern of a resistance row's true value.
struct TrueValueRow {
    int outputRow;
    int factorRow;
    const char* pattern;
};
// Rows 25 to 30 keep their true value under their own number, rows 36 to 42 under a number 29
// higher. Parse5051CalSpec relies on the same offset for its nominal text, so the two must change
// together.
constexpr TrueValueRow kTrueValueRows[] = {
    {25, 25, "#.#######"}, {26, 26, "##.######"}, {27, 27, "###.#####"},  {28, 28, "####.####"},
    {29, 29, "#####.###"}, {30, 30, "######.##"}, {36, 65, "#.########"}, {37, 66, "#.#######"},
    {38, 67, "##.######"}, {39, 68, "###.#####"}, {40, 69, "####.####"},  {41, 70, "#####.###"},
    {42, 71, "######.##"},
};

const TrueValueRow* trueValueRow(int outputRow) {
    for (const auto& r : kTrueValueRows)
        if (r.outputRow == outputRow)
            return &r;
    return nullptr;
}

bool calStepFinite(double v) {
    return std::isfinite(v);
}

} // namespace

// State, tables and files are references into the unit, which must outlive the step object, as
// must the clock.
CalStep5051::CalStep5051(Vezu5051& unit, common::Clock& clock)
    : unit_(unit), clock_(clock), state_(unit.state()), tables_(unit.tables()), files_(unit.files()) {}

// An empty code makes Adjust5051Factor refuse a reading. Adjust state 0 leaves Write5051Factors
// nothing to write and lets Set5051LevelFromTest raise the level in steps again.
void CalStep5051::clearCalStep() {
    state_.Cal5051Code.clear();
    state_.Cal5051AdjustState = 0;
}

// For example, "100/15/5/0/B" gives value 100, row 15, kind "5", frequency 0 and code "B", with
// scale 100 from the row. What has been adjusted so far (Cal5051AdjustState) is not reset here;
// clearCalStep does that.
bool CalStep5051::Parse5051CalSpec(const QString& text, QString* nominalText, QString* error) {
    QString rest = text;
    // Cuts off the text up to the next slash. With no slash left it changes nothing, so in a short
    // text the missing fields keep their former values in the state and the remainder becomes the
    // code.
    const auto take = [&](QString& field) {
        const int slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return false;
        field = rest.left(slash);
        rest = rest.mid(slash + 1);
        return true;
    };
    QString f;
    if (take(f))
        state_.Cal5051Value = static_cast<float>(common::text::ReadStoredNumber(f).value);
    bool usable = true;
    // A row that cannot be used does not stop the parsing: the remaining fields are still taken,
    // and the failure is returned at the end.
    if (take(f)) {
        const auto row = common::text::ReadStoredNumber(f).truncated<int>();
        usable = row.has_value();
        if (!usable && error)
            *error = common::text::unusableNumberText(QStringLiteral("the 5051 calibration step \"") + text +
                                                          QLatin1Char('"'),
                                                      QStringLiteral("row"), f);
        state_.Cal5051Range = row.value_or(0);
    }
    if (take(f))
        state_.Cal5051Kind = f;
    if (take(f))
        state_.Cal5051Frequency = static_cast<float>(common::text::ReadStoredNumber(f).value);
    state_.Cal5051Code = rest;
    // Starts again at 1 so that an AC correction made in an earlier step does not carry over into
    // this one.
    state_.FreqFactorMultiplier = 1;
    const int row = state_.Cal5051Range;
    if (nominalText) {
        // The table holds these values in kilohms, hence the scales: 0.1 in row 25 shows as "100R"
        // and 9990 in row 29 as "9.99MR". For other rows the caller's text is left untouched.
        const auto text = [&](int factorRow, double scale, const char* unit) {
            *nominalText =
                QString::number(tables_.calFact(factorRow, 1) * scale, 'g', 10) + QLatin1String(unit);
        };
        if (row == 25)
            text(25, 1000, "R");
        else if (row >= 26 && row <= 28)
            text(row, 1, "kR");
        else if (row == 29 || row == 30)
            text(row, 0.001, "MR");
        else if (row == 36 || row == 37)
            text(row + 29, 1000, "R");
        else if (row >= 38 && row <= 40)
            text(row + 29, 1, "kR");
        else if (row == 41 || row == 42)
            text(row + 29, 0.001, "MR");
    }
    state_.Cal5051Scale = scaleOfRow(row);
    return usable;
}

void CalStep5051::Load5051Latches(const QString& uut5051Term) {
    const int row = state_.Cal5051Range;
    const bool alternative = wiring5051::alternativeTerminals(row, uut5051Term);
    wiring5051::writeRangeLatches(unit_.card(), tables_, row, false, alternative, false);
}

bool CalStep5051::Set5051LevelFromTest(QString* error) {
    const int row = state_.Cal5051Range;
    // Column 1 holds the zero in millionths before scaling, columns 2 and 3 the gains for positive
    // and negative values. On row 1 (scale 10) a zero of 200 is 0.002; with value 1, gain 1 and no
    // frequency the level is 1.002, and the DAC gets 250500.
    const double zero = tables_.calFact(row, 1) / 1000000 * state_.Cal5051Scale;
    const double value = state_.Cal5051Value;
    const double gain = value < 0 ? tables_.calFact(row, 3) : tables_.calFact(row, 2);
    if (gain == 0) {
        if (error)
            *error = QStringLiteral("The 5051 has no gain factor for output row %1 in CALFACT.DAT.").arg(row);
        return false;
    }
    double level = value < 0 ? (value - zero) / gain : (value + zero) / gain;
    if (state_.Cal5051Frequency != 0 && Files5051::freqCalFirstRecord(row) != 0) {
        // The raised frequency is kept in the state, so a step at 50 looks up its factor at 60 and
        // also sends 60 to the card.
        if (state_.Cal5051Frequency < 60)
            state_.Cal5051Frequency = 60;
        QString why;
        const auto points = files_.readFreqCal(row, &why);
        if (!points) {
            if (error)
                *error = why;
            return false;
        }
        // The point found here is remembered by record and frequency, so that Write5051Factors
        // later changes the same point the level was worked out from. That method passes the
        // record number less one: first record 11 and point 2 give 13 here and 12 there.
        int point = 0;
        state_.FreqFactor = static_cast<float>(acFactor5051(*points, state_.Cal5051Frequency, &point));
        state_.FreqCalRecord = Files5051::freqCalFirstRecord(row) + point - 1 + 1;
        state_.FreqCalPoint = static_cast<float>((*points)[point].x);
        level *= double(state_.FreqFactor) * state_.FreqFactorMultiplier;
    }
    if (row >= 13 && row <= 18)
        level = -level;
    state_.DacLevel = state_.CalibratorOutputValue = static_cast<float>(250000 * level);
    unit_.card().DioWrite16Bits(static_cast<int>(std::nearbyint(state_.Cal5051Frequency)));
    // Until a factor has been adjusted, these rows climb in twentieths, 0.05 seconds apart: for
    // 200000 the writes are 10000, 20000 and so on to 190000, and the write after the loop gives
    // the full level. Once Cal5051AdjustState is set, the level goes out in a single write.
    if (state_.Cal5051AdjustState == 0 && ((row >= 4 && row <= 7) || row == 11 || row == 12)) {
        for (int k = 1; k <= 19; ++k) {
            unit_.DioDacWrite(k * double(state_.DacLevel) / 20, false);
            clock_.pauseSeconds(0.05);
        }
    }
    unit_.DioDacWrite(state_.DacLevel, false);
    return true;
}

// Must run before the second step is parsed, since parsing replaces Cal5051Value. The reading is
// scaled as in Adjust5051Factor, so that code "C" can set both points against each other.
void CalStep5051::storeFirstPoint(double reading) {
    state_.Cal5051FirstReading = static_cast<float>(reading * state_.Cal5051Scale);
    state_.Cal5051FirstValue = state_.Cal5051Value;
}

bool CalStep5051::Adjust5051Factor(double reading) {
    const int row = state_.Cal5051Range;
    const double m = reading * state_.Cal5051Scale;
    const double v = state_.Cal5051Value;
    const QString code = state_.Cal5051Code.trimmed();
    if (code.isEmpty())
        return false; // no step is active
    // A changed factor is kept only when it is a finite number.
    const auto setFactor = [&](int column, double value) {
        if (!calStepFinite(value))
            return false;
        tables_.setCalFact(row, column, value);
        state_.Cal5051AdjustState = 1;
        return true;
    };
    bool changed = false;
    if (code == QLatin1String("B")) {
        // The scaled reading is itself the error here. On row 1 a reading of 0.001 scales to 0.01,
        // and the zero factor drops by 1000, the reverse of how Set5051LevelFromTest applies it.
        if (std::fabs(m) < 0.2 && state_.Cal5051Scale != 0)
            changed = setFactor(1, tables_.calFact(row, 1) - 1000000 * m / state_.Cal5051Scale);
    } else if (code == QLatin1String("D") || code == QLatin1String("E") || code == QLatin1String("G")) {
        // The relative error: 10.01 for a value of 10 gives 0.001. Gains divide the level, so the
        // error is added to them; the AC multiplier multiplies it, so there the error is
        // subtracted. A value of 0 gives NaN, which the next test refuses, as it does errors of 10
        // percent or more.
        const double r = v != 0 ? m / v - 1 : std::nan("");
        if (calStepFinite(r) && std::fabs(r) < 0.1) {
            if (code == QLatin1String("D")) {
                changed = setFactor(2, tables_.calFact(row, 2) + r);
            } else if (code == QLatin1String("E")) {
                changed = setFactor(3, tables_.calFact(row, 3) + r);
            } else {
                state_.FreqFactorMultiplier = static_cast<float>(state_.FreqFactorMultiplier - r);
                state_.Cal5051AdjustState = 2;
                changed = true;
            }
        }
    } else if (code == QLatin1String("C")) {
        // Two points separate the offset from the gain. With first value 1 read as 1.01 and second
        // value 10 read as 10.01, q is 0.1 and z is 0.009 / -0.9 = -0.01, the shared offset with
        // its sign turned. Equal values give q = 1 and a division by zero, so they are refused, as
        // is a second reading not within 20 percent of its value.
        const double q = v != 0 ? state_.Cal5051FirstValue / v : std::nan("");
        const double ratio = v != 0 ? m / v : std::nan("");
        if (calStepFinite(q) && q != 1 && ratio > 0.8 && ratio < 1.2 && state_.Cal5051Scale != 0) {
            double z = (state_.Cal5051FirstReading - q * m) / (q - 1);
            if (row == 6 || row == 7)
                z = -z;
            changed = setFactor(1, tables_.calFact(row, 1) + 1000000 * z / state_.Cal5051Scale);
        }
    } else if (code == QLatin1String("H")) {
        if (const TrueValueRow* r = trueValueRow(row)) {
            // Kilohms, as the table holds them: a reading of 100 is stored as 0.1, which
            // Parse5051CalSpec shows again as "100R".
            QString text = QString::number(m / 1000, 'f', 10);
            common::text::FormatLocal(text, QLatin1String(r->pattern));
            // The files hold numbers with a decimal point whatever the locale.
            text.replace(QLocale().decimalPoint(), QStringLiteral("."));
            tables_.CalFactTable[r->factorRow][1] = text.trimmed();
        }
        state_.Cal5051AdjustState = 3;
        changed = true;
    }
    // Puts the output on the level that follows from the factors as they now stand, so the next
    // reading shows the effect of a change. Steps of kind "5" keep their level.
    if (state_.Cal5051Kind.trimmed() != QLatin1String("5"))
        Set5051LevelFromTest();
    return changed;
}

bool CalStep5051::Write5051Factors(QString* error) {
    const int row = state_.Cal5051Range;
    switch (state_.Cal5051AdjustState) {
    case 1:
        return files_.writeCalFact(tables_, row, error);
    case 2: {
        // The stored factor takes in the multiplier gathered by code "G": 1.002 with a multiplier
        // of 0.999 is written as 1.000998.
        const double factor = double(state_.FreqFactor) * state_.FreqFactorMultiplier;
        if (!calStepFinite(factor)) {
            if (error)
                *error = QStringLiteral("The adjusted AC factor is not a number; nothing was written.");
            return false;
        }
        return files_.writeFreqCal(state_.FreqCalRecord - 1, state_.FreqCalPoint, factor, error);
    }
    case 3: {
        const TrueValueRow* r = trueValueRow(row);
        if (!r)
            return true;
        return files_.writeCalFact(tables_, tables_.OptionBoard5051 == 2 ? row + 29 : row, error);
    }
    default:
        return true;
    }
}

} // namespace runval::dio
