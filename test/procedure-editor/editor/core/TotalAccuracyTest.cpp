// The total accuracy and the power-test current, in a "." and a "," locale: typed numbers
// read with either sign, results always written with ".".
#include "procedure-editor/editor/core/TotalAccuracy.h"

#include "common/db/Database.h"
#include "LabFixture.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace stenrow;

namespace {

// The tables run once in each locale; in the "," locale the typed numbers use ",".
class InLocale : public ::testing::TestWithParam<QLocale::Language> {
protected:
    // A default-constructed QLocale copies the current default, so it has to be saved before
    // setDefault replaces it.
    void SetUp() override {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(GetParam()));
    }
    // The default locale is shared by the whole process; without this step the "," locale would
    // carry over into tests that type their numbers with ".".
    void TearDown() override { QLocale::setDefault(saved_); }
    // A typed number in the locale's decimal sign.
    static QString typed(const char* text) {
        // Latin-1 is enough because the tables type ASCII only. In the "," locale "0.005" becomes
        // "0,005", while text without a point, such as "10V", passes unchanged.
        QString t = QString::fromLatin1(text);
        if (QLocale().decimalPoint() == QLatin1String(","))
            t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }

private:
    QLocale saved_;
};

// One row of the accuracy table. The inputs stay text, as typed, so that a row can also hold
// something that is no number, such as "abc".
struct AccuracyCase {
    const char* name;
    const char* type;
    const char* value;
    const char* pctReading;
    const char* range;
    const char* pctFullScale;
    const char* zero;
    const char* counts;
    const char* decimals;
    // Wins over decimals when both are given: 3 counts at 2 decimals are 30mV, at 4 decimals
    // 300uV.
    const char* readingDecimals;
    // When true the result gets a fitting prefix, 1.5mV; when false the same sum is written
    // 0.0015V.
    bool autoUnits;
    const char* expected;
};

// The terms add up. In the first row 0.01% of 10V is 1mV and 0.005% of the 10V range is 0.5mV,
// giving 1.5mV. In the "counts" row 0.01% of 1V is 100uV and 3 counts in the fourth decimal are
// 300uV, giving 400uV. For "100R4" the last 4 is not part of the number: 0.1% of 100 is 100mR.
TEST_P(InLocale, TotalAccuracyTable) {
    const AccuracyCase cases[] = {
        {"reading and range", "2", "10V", "0.01", "10V", "0.005", "", "", "", "", true, "1.5mV"},
        {"in the zero term's prefix", "2", "10V", "0.01", "10V", "0.005", "", "", "", "", false, "0.0015V"},
        {"counts", "2", "1.0000V", "0.01", "", "", "", "3", "4", "", true, "400uV"},
        {"reading decimals first", "2", "1.0000V", "0.01", "", "", "", "3", "4", "2", true, "30.1mV"},
        {"counts without decimals add nothing", "2", "1V", "0.01", "", "", "", "3", "", "", true, "100uV"},
        {"counts without a value give no accuracy", "2", "", "", "", "", "", "3", "4", "", true, ""},
        {"four-wire", "2", "100R4", "0.1", "", "", "", "", "", "", true, "100mR"},
        {"zero term only", "2", "10V", "", "", "", "5mV", "", "", "", true, "5mV"},
        {"zero term only, its own prefix", "2", "10V", "", "", "", "5mV", "", "", "", false, "5mV"},
        {"negative zero term", "2", "10V", "", "", "", "-5mV", "", "", "", true, "-5mV"},
        {"femto", "2", "10fF", "1", "", "", "", "", "", "", true, "100aF"},
        {"kilo", "3", "100kR", "2", "", "", "", "", "", "", true, "2kR"},
        {"general: bare numbers", "4", "1V", "1", "", "", "", "", "", "", false, "0.010V"},
        {"general: unit as typed", "4", "1mV", "1", "", "", "", "", "", "", false, "0.010mV"},
        {"general with Auto Units", "4", "1mV", "1", "", "", "", "", "", "", true, "10uV"},
        {"whole result loses .0", "2", "100V", "12", "", "", "", "", "", "", false, "12V"},
        {"all empty", "2", "", "", "", "", "", "", "", "", true, ""},
        {"nothing scans", "2", "abc", "x", "volts", "y", "zz", "q", "w", "", true, ""},
        {"blank between number and zero unit", "2", "10V", "", "", "", "5 mV", "", "", "", false, "0.0050V"},
    };
    for (const AccuracyCase& c : cases) {
        SCOPED_TRACE(c.name);
        AccuracyTerms t;
        t.testType = c.type;
        t.testValue = typed(c.value);
        t.pctReading = typed(c.pctReading);
        t.range = typed(c.range);
        t.pctFullScale = typed(c.pctFullScale);
        t.zero = typed(c.zero);
        // Counts and decimals are whole numbers in the table, so they skip typed().
        t.counts = c.counts;
        t.valueDecimals = c.decimals;
        t.readingDecimals = c.readingDecimals;
        t.autoUnits = c.autoUnits;
        const TotalAccuracy got = CalcTotalAccuracy(t);
        // Holds for the rows with a blank result too: types 2, 3 and 4 have an accuracy even when
        // nothing can be calculated, and that is no error.
        EXPECT_TRUE(got.applies);
        EXPECT_FALSE(got.error.has_value());
        // The expected text does not go through typed(), so the "," run also demands a "." in the
        // result.
        EXPECT_EQ(got.accuracy, QString::fromLatin1(c.expected));
    }
}

// The current is power / (voltage x cos phase), sign dropped: 1000 / 240 is 4.167A, and at 60
// degrees, where the cosine is 0.5, 8.333A. The band edges belong to the plain side: exactly 20A
// needs no coil and exactly 1000A is not too high. At 90 degrees the cosine is practically zero,
// so the current passes the maximum. A zero voltage or zero power gives blank texts, not a
// message.
TEST_P(InLocale, PowerCurrentBands) {
    struct Case {
        const char* value;
        const char* voltage;
        const char* phase;
        // A number of turns silences the error lines, but the caption keeps its coil note.
        const char* coil;
        const char* caption;
        // Each message line ends in "\r", the last one included.
        const char* errorLines;
    };
    const Case cases[] = {
        {"100W", "240V", "0", "", "CURRENT TOO LOW",
         "    * Power current required is below the 2A minimum\r"},
        {"1000W", "240V", "0", "", "4.167A", ""},
        {"1kW", "240V", "0", "", "4.167A", ""},
        {"10kW", "240V", "0", "", "41.667A\r[Coil Required]",
         "    * Power current is >20A\r      > Use clamp coil by setting number of coil turns\r"
         "      > or adjust settings\r"},
        {"10kW", "240V", "0", "5", "41.667A\r[Coil Required]", ""},
        {"4.8kW", "240V", "0", "", "20.0A", ""},
        {"240kW", "240V", "0", "", "1000.0A\r[Coil Required]",
         "    * Power current is >20A\r      > Use clamp coil by setting number of coil turns\r"
         "      > or adjust settings\r"},
        {"1000W", "240V", "90", "", "CURRENT TOO HIGH",
         "    * Power current required is above the 1000A maximum\r"},
        {"1000W", "240V", "60", "", "8.333A", ""},
        {"-1000W", "240V", "0", "", "4.167A", ""},
        {"1000W", "0V", "0", "", "", ""},
        {"1000W", "240V", "", "", "", ""},
        {"", "240V", "0", "", "", ""},
        {"0W", "240V", "0", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " " << c.voltage << " " << c.phase);
        const PowerCurrent got = CalcPowerI({typed(c.value), typed(c.voltage), typed(c.phase), c.coil});
        EXPECT_EQ(got.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(got.errorLines, QString::fromLatin1(c.errorLines));
    }
}

// Runs both tables once per locale.
INSTANTIATE_TEST_SUITE_P(Locales, InLocale, ::testing::Values(QLocale::English, QLocale::German),
                         [](const auto& info) {
                             // The name becomes part of the test's name and must be unique; a
                             // third locale would also get "Comma" here and needs its own branch.
                             return info.param == QLocale::English ? std::string("Point")
                                                                   : std::string("Comma");
                         });

// The value and percentage would give a result under type 2, so the type alone decides that no
// accuracy applies.
TEST(TotalAccuracy, TypesWithoutAnAccuracyAndTheRefusedPercentSign) {
    for (const char* type : {"1", "5", "6", "", " "}) {
        AccuracyTerms t;
        t.testType = type;
        t.testValue = "10V";
        t.pctReading = "1";
        EXPECT_FALSE(CalcTotalAccuracy(t).applies) << type;
    }
    AccuracyTerms t;
    t.testType = "2";
    t.testValue = "5%";
    t.pctReading = "1";
    const TotalAccuracy got = CalcTotalAccuracy(t);
    // ASSERT, not EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(got.error.has_value());
    EXPECT_EQ(got.error->title, "Accuracy calculation error");
    EXPECT_EQ(got.error->text, "Use of the '%' symbol is not permitted.");
}

// The lookup falls back key by key, so one result can mix the user's language with English.
TEST(PowerCurrent, TextsOfTheUsersLanguageWithEnglishForMissingKeys) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    lab.makeLanguage("Deutsch", {{"SR ERR2", "TooLow", "STROM ZU NIEDRIG"},
                                 {"SR ERR2", "Coil Required", "[Spule nötig]"},
                                 {"SR ERR2", "PMsg2", "    * Strom unter 2A"}});
    // Reads back the section just written; the keys outside these three rows are the ones expected
    // in English.
    const auto table =
        common::lang::LanguageTable::load(lab.languages() + "/Deutsch.mdb", "Deutsch", "SR ERR2");
    ASSERT_TRUE(table.loaded());
    const PowerCurrent low = CalcPowerI({"100W", "240V", "0", ""}, table);
    EXPECT_EQ(low.caption, "STROM ZU NIEDRIG");
    // The stored text has no "\r"; the calculation adds it.
    EXPECT_EQ(low.errorLines, "    * Strom unter 2A\r");
    const PowerCurrent coil = CalcPowerI({"10kW", "240V", "0", ""}, table);
    // The caption joins the current, a "\r" and the translated note; fromUtf8 is spelled out for
    // the "ö".
    EXPECT_EQ(coil.caption, QString::fromUtf8("41.667A\r[Spule nötig]"));
    EXPECT_TRUE(coil.errorLines.startsWith("    * Power current is >20A\r")); // no PMsg1 in the row
    EXPECT_EQ(CalcPowerI({"1000W", "240V", "90", ""}, table).caption, "CURRENT TOO HIGH");
}

} // namespace
