/*
 * Checks the accuracy limit worked out for a nominal value: a percentage of the reading, a
 * percentage of the range, a zero term and a counts term are added and written with a unit prefix.
 * Table rows become AccuracyInputs and run under a decimal point and a decimal comma. Later tests
 * pick rows from the same table by index or build the inputs from a database record. A term that
 * fails is reported in a box and the others still add up.
 */
#include "calibration-run/maths/AccuracyLimits.h"
#include "MathsFakes.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QSqlField>
#include <QSqlRecord>

using namespace runval;
using mathstest::local;

namespace {

// A nullptr stands for a field without a value and "" for one that holds an empty text. nominal
// and expected must not be nullptr, since the trace text joins them to a std::string.
struct AccuracyCase {
    const char* nominal;
    const char* percentReading;
    const char* percentFullScale;
    const char* range;
    const char* zero;
    const char* counts;
    const char* readDp;
    const char* decimals;
    const char* expected; // with "." for the decimal sign
};

// Keeps the difference between the two: nullptr gives no value, while "" gives a value that is an
// empty string.
std::optional<QString> opt(const char* s) {
    return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
}

AccuracyInputs inputsOf(const AccuracyCase& c) {
    AccuracyInputs in;
    in.nominal = QString::fromUtf8(c.nominal);
    in.percentReading = opt(c.percentReading);
    in.percentFullScale = opt(c.percentFullScale);
    in.instRange = opt(c.range);
    in.instZero = opt(c.zero);
    in.meterRange = opt(c.counts);
    in.readDp = opt(c.readDp);
    in.decimalPlaces = opt(c.decimals);
    return in;
}

// In "2R4" the unit is R4 and the value 2, not 2.4: 1 per cent is 20m, plus the 10m zero term
// makes 30mR. For 100mV the counts follow the prefix: 5 x 0.001 x 1e-3 is 5u. Where Read_DP is 3
// and the decimals are 1, a count is 0.001, giving 10m + 1m = 11mV; with one decimal it would be
// 110mV. Counts alone give a limit for 1.00V but none for 0V. Later tests use rows 1 and 3 by
// index, so add new rows below them.
const AccuracyCase kCases[] = {
    // nominal   %rdg    %fs     range   zero     counts rdp   dp    expected
    {"10V", "0.1", nullptr, nullptr, nullptr, "2", "3", nullptr, "12mV"},      // 0.01 + 0.002
    {"100mV", "0.05", nullptr, nullptr, nullptr, "5", "3", nullptr, "55uV"},   // 50u + 5u
    {"2R4", "1", nullptr, nullptr, "10mR", nullptr, nullptr, nullptr, "30mR"}, // four-wire counts as R
    {"5V", "0.25", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "12.5mV"},
    {"5V", "0.2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "10mV"},     // ".0" removed
    {"5V", "0.245", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "12.3mV"}, // 12.25: half away
    {"5V", "0.235", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "11.8mV"}, // 11.75: half away
    {"0V", nullptr, nullptr, nullptr, nullptr, "3", "2", nullptr, ""},               // nothing but counts
    {"0V", nullptr, nullptr, "0V", "0V", "1", nullptr, "2", ""},                     // V, R, Z all 0
    {"1.00V", nullptr, nullptr, nullptr, nullptr, "1", nullptr, "2", "10mV"},        // C = 0.01
    {"1.00V", "0.5", nullptr, nullptr, nullptr, "1", nullptr, "2", "15mV"}, // C from the nominal's decimals
    {"1V", "1", nullptr, nullptr, nullptr, "1", "3", "1", "11mV"},          // Read_DP wins over decimals
    {"500fF", "1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "5fF"},
    {"1V", nullptr, "0.01", "10V", nullptr, nullptr, nullptr, nullptr, "1mV"}, // per cent of range
    {"1V", nullptr, "0.01", "10kV", nullptr, nullptr, nullptr, nullptr, "1V"},
    {"1V", nullptr, nullptr, nullptr, "10 mV", nullptr, nullptr, nullptr, "10mV"}, // blank before the unit
    {"1,5V", "0,2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "3mV"},  // decimal commas read
    {"3.3V", "0.1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "3.3mV"},
    {"2000V", "100", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2kV"},
    {"10MR", "1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "100kR"},
    {"100K", "1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "1K"}, // K is kelvin here
    {"-10V", "0.1", nullptr, nullptr, nullptr, "2", "3", nullptr, "12mV"},     // sign dropped, counts kept
    {"1e39V", "1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ""},  // beyond 1e38 counts as 0
    {"1V", "0.000000000000000001", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ""}, // below 1e-18
    {"1V", "", "", "", "", "", "", "", ""},                                                   // empty fields
};

TEST(AccuracyLimits, TableUnderBothDecimalSigns) {
    for (const QLocale& locale : mathstest::decimalSignLocales()) {
        // The scope must be in place before the calculation and ends with each pass, so one locale
        // does not leak into the next.
        mathstest::LocaleScope scope(locale);
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(locale.name().toStdString()) + " nominal " + c.nominal + " -> " +
                         c.expected);
            // Each row gets its own dialogs with nothing queued, as no row is meant to raise a
            // box.
            testsupport::ScriptedDialogs dialogs;
            // Only the expected text is changed to the locale's sign, so "12.5mV" becomes "12,5mV"
            // in the German pass. The inputs stay as written, so points and commas must be read
            // under both locales.
            EXPECT_EQ(CalcAccuracyLimits(inputsOf(c), dialogs).text,
                      local(QString::fromUtf8(c.expected), locale));
        }
    }
}

TEST(AccuracyLimits, CountsTermSetsTheNominalPrefixMultiplier) {
    testsupport::ScriptedDialogs dialogs;
    const auto withCounts = CalcAccuracyLimits(inputsOf(kCases[1]), dialogs); // 100mV with counts
    ASSERT_TRUE(withCounts.nominalPrefixMultiplier.has_value());
    // The nominal is 100mV, so the multiplier is that of milli. Row 3, the 5V one, has no counts
    // and leaves the multiplier unset, which a caller has to allow for.
    EXPECT_DOUBLE_EQ(*withCounts.nominalPrefixMultiplier, 1e-3);
    EXPECT_FALSE(CalcAccuracyLimits(inputsOf(kCases[3]), dialogs).nominalPrefixMultiplier.has_value());
}

QSqlRecord recordWith(const QList<QPair<QString, QVariant>>& fields) {
    QSqlRecord rec;
    for (const auto& [name, value] : fields) {
        // The field is appended first because setValue() by name works only on a field the record
        // already has. A default QVariant leaves the field null.
        rec.append(QSqlField(name, QMetaType(QMetaType::QString)));
        rec.setValue(name, value);
    }
    return rec;
}

TEST(AccuracyLimits, ReadsARecordInAnyLetterCaseWithNullsAsEmpty) {
    const QSqlRecord rec = recordWith({{"%reading", "0.1"},
                                       {"%FULL_SCALE", QVariant()},
                                       {"inst_range", QVariant()},
                                       {"Inst_Zero", QVariant()},
                                       {"meter_range", "2"},
                                       {"read_dp", "3"},
                                       {"Number_Of_Decimal_Places", QVariant()}});
    // The nominal is passed beside the record and is not one of its columns. A null column counts
    // as present, so missingFields stays empty even though the value itself is absent.
    const AccuracyInputs in = AccuracyInputs::fromRecord(rec, QStringLiteral("10V"));
    EXPECT_TRUE(in.missingFields.isEmpty());
    EXPECT_FALSE(in.instRange.has_value());
    testsupport::ScriptedDialogs dialogs;
    // The same figures as the first table row: 10m from the reading and 2m from the counts.
    EXPECT_EQ(CalcAccuracyLimits(in, dialogs).text, QStringLiteral("12mV"));
}

TEST(AccuracyLimits, FailingStepsAreReportedAndTheirTermsCountZero) {
    // Inst_Zero is missing from the record, Meter_Range does not fit a whole number.
    const QSqlRecord rec = recordWith({{"%Reading", "0.1"},
                                       {"%Full_Scale", QVariant()},
                                       {"Inst_Range", QVariant()},
                                       {"Meter_Range", "99999"},
                                       {"Read_DP", "3"},
                                       {"NUMBER_OF_DECIMAL_PLACES", QVariant()}});
    // fromRecord() is given no dialogs. It carries the absent Inst_Zero along in its result, and
    // the box appears only when the limits are calculated.
    const AccuracyInputs in = AccuracyInputs::fromRecord(rec, QStringLiteral("10V"));
    testsupport::ScriptedDialogs dialogs;
    // One box for each failing step: first the missing field, then the overflow. The calculation
    // goes on after both.
    dialogs.expectMessage("Accuracy Calculation Error").expectMessage("Accuracy Calculation Error");
    EXPECT_EQ(CalcAccuracyLimits(in, dialogs).text, QStringLiteral("10mV")); // the reading term alone
    // An assertion that stops the test, because the lines below index the two boxes.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // The whole text is compared, including its line breaks, which are single carriage returns.
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The following error occurred while calculating the accuracy value : \r\r"
                             "Error 3265 : Item not found in this collection.\r\rClick OK to Continue."));
    EXPECT_EQ(dialogs.shown()[0].icon, common::MsgIcon::Exclamation);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(QStringLiteral("Error 6 : Overflow")));
}

} // namespace
