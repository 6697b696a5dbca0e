/*
 * Checks how value texts such as "12.3mV" are read, split into number and unit, scaled by their
 * prefix, rounded and written again, and how dates are read, stored and shown. Most tests walk a
 * table of inputs and expected results, and several feed the output of a writing function back to
 * a reading one to show that nothing is lost. Functions called without a locale follow the
 * process's default, so a test that expects one decimal sign from them sets that default first
 * through LocaleScope. Functions that take a locale are given it directly.
 */
#include "common/text/EngValue.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <QDate>

using namespace common::text;

namespace {

// Sets the default locale for one test and restores the previous one afterwards.
class LocaleScope {
public:
    // The old default is copied in the initializer list, before the body replaces it. Taken
    // afterwards, it would be the new locale, and the destructor would restore nothing.
    explicit LocaleScope(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// The two locales stand for the two decimal signs: the C locale writes "." and German writes ",".
const QLocale kDot = QLocale::c();
const QLocale kComma = QLocale(QLocale::German, QLocale::Germany);

} // namespace

// Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2 and
// "1,5" gives 1. "D" marks an exponent as "E" does, but only with digits after it: "1D2" is 100,
// while "5dB" is 5. A text without a leading number is 0, and a number too large for a double
// becomes the largest double of its sign, not infinity.
TEST(LeadingNumberValue, ReadsTheLeadingNumberOnly) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12.3mV", 12.3},
        {"  -4.5 V", -4.5},
        {"+7", 7},
        {".5", 0.5},
        {"-.25", -0.25},
        {"1.2.3", 1.2},
        {"1E3", 1000},
        {"2.5e-3x", 0.0025},
        {"1D2", 100},
        {"5dB", 5},
        {"1E", 1},
        {"1E+", 1},
        {"-", 0},
        {".", 0},
        {"1,5", 1},
        {"\t3", 3},
        {"1e999", std::numeric_limits<double>::max()},
        {"-1e999", -std::numeric_limits<double>::max()},
        {"1e-999", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumberValue(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(LeadingNumberValue, VeryLongDigitRunsKeepTheirSize) {
    const QString many = QString(300, QLatin1Char('1'));
    // 300 ones are about 1.11E+299, whose logarithm is 299.0457. Comparing logarithms checks the
    // size without asking for each digit.
    EXPECT_NEAR(std::log10(LeadingNumberValue(many)), 299.0457, 1e-3);
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, which next to 0 is
    // next to nothing. The 5 behind 300 zeros must therefore not count at all.
    EXPECT_DOUBLE_EQ(
        LeadingNumberValue(QStringLiteral("0.") + QString(300, QLatin1Char('0')) + QStringLiteral("5")), 0.0);
}

// Just the first comma becomes a point, and the leading number is read from the result: "1,5,7"
// turns into "1.5,7" and gives 1.5.
TEST(ValComma, FirstCommaIsTheDecimalPoint) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {{"1,25", 1.25}, {"12.3mV", 12.3}, {"", 0}, {"1,5,7", 1.5}, {"-0,5V", -0.5}, {"1.5,3", 1.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ValComma(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// One reader for every number text: either decimal sign, in every locale, whoever wrote it.
TEST(ValComma, ReadsEitherDecimalSignAlikeInEveryLocale) {
    // Grouping is not guessed at: whichever sign comes first is the decimal sign, so "1,234.5" and
    // "1.234,5" both give 1.234. Text with grouping has to go through a function such as
    // UngroupedNumberText beforehand.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"10,025", 10.025},  {"10.025", 10.025},  {"99,7R", 99.7}, {"1.0005V", 1.0005},
        {"9.9E+37", 9.9e37}, {"9,9E+37", 9.9e37}, {"-0,5", -0.5},  {"1,234.5", 1.234},
        {"1.234,5", 1.234},  {"2,5%", 2.5},       {"abc", 0},
    };
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ(ValComma(QString::fromUtf8(c.text)), c.expected) << c.text;
    });
}

// The number of a value text keeps the digits written ("1000.000000mV" is 1 V, not
// 1.000000047 V), and what EngValueText writes of it reads back as that number in every locale.
TEST(EngValueOf, KeepsTheDigitsWrittenAndItsTextReadsBackAsIt) {
    // The comparison below is exact, not within a tolerance, so the prefix must not add a rounding
    // error of its own: 1000.000000mV has to be 1.0 to the last bit. "2e39V" is outside the
    // accepted range and counts as 0, while "9.9E+37V" is still kept.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1000.000000mV", 1.0}, {"10000.12345678mV", 10.00012345678},
        {"5uV", 5e-6},          {"100,00mV", 0.1},
        {"12.3mV", 0.0123},     {"10,025V", 10.025},
        {"1,5kV", 1500},        {"9.9E+37V", 9.9e37},
        {"2e39V", 0},           {"", 0},
    };
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        for (const auto& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            EXPECT_EQ(EngValueOf(text), c.expected) << c.text;
            EXPECT_EQ(ValComma(EngValueText(text)), c.expected)
                << c.text << " as " << EngValueText(text).toStdString();
        }
    });
}

// A text is one number, or no number at all: the decimal places of a test are read so.
TEST(ExactNumberValue, OnlyATextThatIsOneNumber) {
    // Blanks around the number and either decimal sign are accepted, but anything left over makes
    // the text no number. "nan", "inf" and "0x10" are listed because the C library's strtod would
    // take them.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"5", 5},     {" 2,0 ", 2}, {"-1e3", -1000}, {"+.5", 0.5},  {"2.5", 2.5}, {"abc", {}}, {"nan", {}},
        {"0x10", {}}, {"5abc", {}}, {"", {}},        {"1.5.3", {}}, {"1e", {}},   {"-", {}},   {"inf", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExactNumberValue(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A number that is too large is still a number: it is limited to the largest double, as in
    // LeadingNumberValue, and not refused.
    EXPECT_EQ(ExactNumberValue(u"1e999"), std::numeric_limits<double>::max());
}

// What a person types in a locale: its grouping taken out only where nothing else could be
// meant; a single "." or "," is a decimal sign in every locale.
TEST(UngroupedNumberText, OnlyTheLocalesUnmistakableGroupingGoes) {
    // The French group separator is asked of QLocale instead of written out, so the test uses the
    // very character that the locale data in use holds.
    const QString frGroup = QLocale(QStringLiteral("fr_FR")).groupSeparator();
    const struct {
        QString text;
        const char* c; // C and en_US alike: "," groups, "." is the decimal sign
        const char* de;
        const char* fr;
    } cases[] = {
        {"1,234.5", "1234.5", "1,234.5", "1,234.5"},
        {"-12,345,678.9mV", "-12345678.9mV", "-12,345,678.9mV", "-12,345,678.9mV"},
        {"1.234,5", "1.234,5", "1234,5", "1.234,5"},
        {"+12.345.678,9", "+12.345.678,9", "+12345678,9", "+12.345.678,9"},
        {"1.234", "1.234", "1.234", "1.234"},
        {"1,234", "1,234", "1,234", "1,234"},
        {"0.123,4", "0.123,4", "0.123,4", "0.123,4"}, // no group begins with 0
        {"1.23,4", "1.23,4", "1.23,4", "1.23,4"},     // groups of three only
        {"1.2345,6", "1.2345,6", "1.2345,6", "1.2345,6"},
        {QStringLiteral("1") + frGroup + QStringLiteral("234,5"), nullptr, nullptr, "1234,5"},
        {"abc", "abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        const auto expect = [&](const char* locale, const char* expected) {
            // A nullptr in the table means that the text must come back unchanged in that locale.
            // Under de_DE "1.234,5" loses its point, since the comma must be the decimal sign, but
            // "1.234" alone could mean either and stays.
            const QString want = expected ? QString::fromUtf8(expected) : c.text;
            EXPECT_EQ(UngroupedNumberText(c.text, QLocale(QString::fromLatin1(locale))), want)
                << c.text.toStdString() << " in " << locale;
        };
        EXPECT_EQ(UngroupedNumberText(c.text, QLocale::c()), c.c ? QString::fromUtf8(c.c) : c.text)
            << c.text.toStdString();
        expect("en_US", c.c);
        expect("de_DE", c.de);
        expect("fr_FR", c.fr);
    }
}

// A value text has one stored form, "." its decimal sign, and is shown in the locale's.
TEST(StoredNumberText, OneStoredFormShownInTheLocalesSign) {
    const struct {
        const char* shownDe; // as written or shown under de_DE
        const char* stored;
    } cases[] = {
        {"10,0250V", "10.0250V"},
        {" -0,5", " -0.5"},
        {"<0,001V", "<0.001V"},
        {",5V", ".5V"},
        {"9,9E+37V", "9.9E+37V"},
        {"100,00mV/Div", "100.00mV/Div"},
        {"FAULT", "FAULT"},
        {" ---", " ---"},
        {"10V", "10V"},
        {">999", ">999"},
        {"", ""},
        {"1,0000,mV", "1.0000,mV"}, // a "," that no digit follows is the unit's
    };
    for (const auto& c : cases) {
        const QString shown = QString::fromUtf8(c.shownDe);
        const QString stored = QString::fromUtf8(c.stored);
        // Each row is checked four ways: the shown form is turned into the stored one, the stored
        // form is left alone when stored again, and it is shown once with a comma and once with a
        // point. Storing a text twice therefore does no harm.
        EXPECT_EQ(StoredNumberText(shown), stored) << c.shownDe;
        EXPECT_EQ(StoredNumberText(stored), stored) << c.stored;
        EXPECT_EQ(ShownNumberText(stored, kComma), shown) << c.stored;
        EXPECT_EQ(ShownNumberText(stored, kDot), stored) << c.stored;
    }
    // A text whose number holds both signs, or two of one, is no value text to change.
    for (const char* other : {"1,234.5V", "1.234,5V", "1,5,7", "a,5"}) {
        // Such texts pass through both functions unchanged, as no single sign in them can be taken
        // as the decimal one. "a,5" has a letter in front of its comma, unlike ",5V" above.
        EXPECT_EQ(StoredNumberText(QString::fromUtf8(other)), QString::fromUtf8(other));
        EXPECT_EQ(ShownNumberText(QString::fromUtf8(other), kComma), QString::fromUtf8(other));
    }
}

// The value comes back in the base unit, but the unit keeps its prefix: "12.3mV" gives 0.0123 with
// "mV", so a caller must not scale it a second time. A blank between number and unit is skipped.
// Capital K does not scale here, and "3KV" is 3. A text that starts without a number has the value
// 0.
TEST(ParseEngValue, SplitsNumberAndUnit) {
    struct Case {
        const char* text;
        double value;
        const char* unit;
    } cases[] = {
        {"12.3mV", 0.0123, "mV"},
        {"10kR", 10000, "kR"},
        {"100R4", 100, "R4"},
        {"5 mV", 0.005, "mV"},
        {"1,5V", 1.5, "V"},
        {"2.2fF", 2.2e-15, "fF"},
        {"3KV", 3, "KV"},
        {"R4", 0, "4"},
        {"", 0, ""},
        {"10", 10, ""},
        {"-2.5MHz", -2.5e6, "MHz"},
        {"25°C", 25, "°C"},
        {"50%", 50, "%"},
        {"1.5TOhm", 1.5e12, "TOhm"},
        {"4aA", 4e-18, "aA"},
        {"7uA", 7e-6, "uA"},
        {"3nF", 3e-9, "nF"},
        {"8pF", 8e-12, "pF"},
        {"2GHz", 2e9, "GHz"},
        {"1.5kR4", 1500, "kR4"},
    };
    for (const auto& c : cases) {
        // The unit starts with a stale text to show that it is set for an empty input too.
        QString unit = QStringLiteral("stale");
        const double value = ParseEngValue(QString::fromUtf8(c.text), unit);
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(unit, QString::fromUtf8(c.unit)) << c.text;
    }
}

// The unit is what follows the last digit or point, so "R4" and "12." have none and "-5,V" has
// ",V". The blank of "10 mV" stays in the result, where ParseEngValue drops it.
TEST(UnitOf, TakesTheTrailingNonNumber) {
    struct Case {
        const char* text;
        const char* unit;
    } cases[] = {{"12.3mV", "mV"}, {"R4", ""},     {"10 mV", " mV"}, {"mV", "mV"},
                 {"", ""},         {"-5,V", ",V"}, {"12.", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.unit)) << c.text;
}

// The functions differ on capital K: StripPrefix takes it off and PrefixFactor counts it as 1000,
// but PrefixScale and PrefixMultiplierOf leave it at 1. Exchanging one for another would change
// the value of "KV" by a factor of 1000. The flag is "1" where the multiplier is 1 and "0" where a
// prefix was applied.
TEST(PrefixRoutines, LettersAndTheirMultipliers) {
    struct Case {
        const char* unit;
        const char* stripped;
        double scale;  // PrefixScale
        double factor; // PrefixFactor
        double multiplier;
        const char* flag;
    } cases[] = {
        {"V", "V", 1, 1, 1, "1"},
        {"mV", "V", 1e-3, 1e-3, 1e-3, "0"},
        {"fF", "F", 1e-15, 1e-15, 1e-15, "0"},
        {"KV", "V", 1, 1e3, 1, "1"},
        {"kV", "V", 1e3, 1e3, 1e3, "0"},
        {"MHz", "Hz", 1e6, 1e6, 1e6, "0"},
        {"TR", "R", 1e12, 1e12, 1e12, "0"},
        {"GHz", "Hz", 1e9, 1e9, 1e9, "0"},
        {"uA", "A", 1e-6, 1e-6, 1e-6, "0"},
        {"nF", "F", 1e-9, 1e-9, 1e-9, "0"},
        {"pF", "F", 1e-12, 1e-12, 1e-12, "0"},
        {"aA", "A", 1e-18, 1e-18, 1e-18, "0"},
        {"", "", 1, 1, 1, "1"},
        {"%", "%", 1, 1, 1, "1"},
        {"EV", "EV", 1, 1, 1, "1"},
    };
    for (const auto& c : cases) {
        const QString unit = QString::fromUtf8(c.unit);
        EXPECT_EQ(StripPrefix(unit), QString::fromUtf8(c.stripped)) << c.unit;
        EXPECT_DOUBLE_EQ(PrefixScale(unit), c.scale) << c.unit;
        EXPECT_DOUBLE_EQ(PrefixFactor(unit), c.factor) << c.unit;
        QString flag = QStringLiteral("x");
        EXPECT_DOUBLE_EQ(PrefixMultiplierOf(unit, flag), c.multiplier) << c.unit;
        EXPECT_EQ(flag, QString::fromUtf8(c.flag)) << c.unit;
    }
}

// A prefix applies from its threshold on, by the size of the number without its sign: 1000 gives
// "k", 999.999 nothing and -0.002 "m". Above the last step "T" stays in use, as for 5e15, but
// below "a" there is no prefix, so 1e-19 has none.
TEST(PrefixFor, ThresholdsAreReachedAtTheirValue) {
    struct Case {
        double value;
        const char* prefix;
    } cases[] = {{999.999, ""}, {1000, "k"},  {-0.002, "m"}, {0, ""},     {1, ""},           {0.999, "m"},
                 {1e6, "M"},    {2e9, "G"},   {1e12, "T"},   {5e15, "T"}, {1e-6, "u"},       {1e-9, "n"},
                 {1e-12, "p"},  {1e-15, "f"}, {1e-18, "a"},  {1e-19, ""}, {std::nan(""), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PrefixFor(c.value), QString::fromUtf8(c.prefix)) << c.value;
}

// The result is the bare number in the base unit, without the unit text. Capital K does count
// here, "2KV" being 2000, unlike in ParseEngValue. Very large and very small numbers take an
// exponent of at least two digits, and a number out of range is written as 0.
TEST(EngValueText, BaseUnitsInTheSystemDecimalSign) {
    struct Case {
        const char* text;
        const char* dot;
        const char* comma;
    } cases[] = {
        {"10kR", "10000", "10000"},
        // the prefix factor adds no digit nobody wrote
        {"12.3mV", "0.0123", "0,0123"},
        {"1000.000000mV", "1", "1"},
        {"10000.12345678mV", "10.00012345678", "10,00012345678"},
        {"1,5V", "1.5", "1,5"},
        {"2KV", "2000", "2000"},
        {"5", "5", "5"},
        {"", "0", "0"},
        {"2e39", "0", "0"},
        {"-2e39", "0", "0"},
        {"1e20", "1E+20", "1E+20"},
        {"0.00001", "1E-05", "1E-05"},
    };
    for (const auto& c : cases) {
        {
            // The braces end each scope before the next begins, so the first one's destructor has
            // put the old default back by the time the second one saves it.
            LocaleScope scope(kDot);
            EXPECT_EQ(EngValueText(QString::fromUtf8(c.text)), QString::fromUtf8(c.dot)) << c.text;
        }
        {
            LocaleScope scope(kComma);
            EXPECT_EQ(EngValueText(QString::fromUtf8(c.text)), QString::fromUtf8(c.comma)) << c.text;
        }
    }
}

// The value is in the base unit and the prefix is chosen anew, whatever the given unit had. A step
// is taken only above its threshold, not at it: 1 V becomes 1000.00mV and 1000 V stays in V. The
// choice comes before the rounding and is not revisited, so 0.000999999 V is shown as 1000.00uV.
// Unlike PrefixFor, this goes beyond T to P and E.
TEST(FormatFixedDigits, PrefixByStrictComparison) {
    struct Case {
        double value;
        const char* unit;
        int decimals;
        const char* dot;
        const char* comma;
        // The multiplier of the prefix in the unit passed in, not of the one shown: 0.5 with "A"
        // is shown in mA and still has 1 here.
        double nominal;
    } cases[] = {
        {0.00123, "mV", 2, "1.23mV", "1,23mV", 1e-3},
        {1000, "V", 2, "1000.00V", "1000,00V", 1},
        {1, "V", 2, "1000.00mV", "1000,00mV", 1},
        {1500, "kR", 3, "1.500kR", "1,500kR", 1e3},
        {2.5e6, "Hz", 0, "3MHz", "3MHz", 1},
        {2.4e6, "Hz", 0, "2MHz", "2MHz", 1},
        {0.5, "A", 7, "500.0000000mA", "500,0000000mA", 1},
        {0.0005, "A", 1, "500.0uA", "500,0uA", 1},
        {2e19, "V", 1, "20.0EV", "20,0EV", 1},
        {3e16, "V", 1, "30.0PV", "30,0PV", 1},
        {5e-17, "F", 1, "50.0aF", "50,0aF", 1},
        {1.234, "V", 9, "1.234V", "1.234V", 1}, // decimals outside 0..7: the ratio unformatted
        {0, "V", 2, "0.00V", "0,00V", 1},
        {-0.00123, "mV", 2, "-1.23mV", "-1,23mV", 1e-3},
        {0.0009995, "V", 2, "999.50uV", "999,50uV", 1},
        {0.000999999, "V", 2, "1000.00uV", "1000,00uV", 1},
    };
    for (const auto& c : cases) {
        for (bool comma : {false, true}) {
            LocaleScope scope(comma ? kComma : kDot);
            // No expected nominal is negative, so a call that left the variable unset would fail
            // the check below.
            double nominal = -1;
            EXPECT_EQ(FormatFixedDigits(c.value, QString::fromUtf8(c.unit), c.decimals, &nominal),
                      QString::fromUtf8(comma ? c.comma : c.dot))
                << c.value << " " << c.unit << " " << c.decimals << (comma ? " comma" : " dot");
            EXPECT_DOUBLE_EQ(nominal, c.nominal);
        }
    }
    // The last argument may be left out. A value that is not a number takes no prefix but keeps
    // its unit.
    EXPECT_EQ(FormatFixedDigits(std::nan(""), QStringLiteral("V"), 2), QStringLiteral("NaNV"));
}

// Zeros before the decimal point do not pad here: "0000000.00" turns 12.5 into "12.50". Zeros
// after it do set the decimals. A text that is not wholly a number, such as "12.3mV", comes back
// unchanged. Digits past the fifteenth significant one are written as zeros, as the last row
// shows.
TEST(FormatLocal, PatternsInBothDecimalSigns) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* dot;
        const char* comma;
    } cases[] = {
        {"12.5", "0000000.00", "12.50", "12,50"},
        {"12,5", "0000000.00", "12.50", "12,50"},
        {"-3", "000000000", "-3", "-3"},
        {"0.5", "00.0000000", "0.5000000", "0,5000000"},
        {"0", "000000000", "0", "0"},
        {"  7.25  ", "0.0", "7.3", "7,3"}, // half away from zero
        {"-7.25", "0.0", "-7.3", "-7,3"},
        {"2.675", "0.00", "2.68", "2,68"}, // decided on the decimal digits
        {"-0.001", "000000000", "0", "0"}, // no minus in front of a zero
        {"0.999", "0.00", "1.00", "1,00"},
        {"99.95", "00.0", "100.0", "100,0"},
        {"1.5e-3", "0.0000", "0.0015", "0,0015"},
        {"12345.678", "#,##0.00", "12,345.68", "12.345,68"},
        {"0.125", "0.00%", "12.50%", "12,50%"},
        {"12345", "0.00E+00", "1.23E+04", "1,23E+04"},
        {"abc", "0.00", "abc", "abc"},
        {"", "0.00", "", ""},
        {"12.3mV", "0.00", "12.3mV", "12.3mV"},
        {"1.23456789012345678", "0.0000000000000000", "1.2345678901234600", "1,2345678901234600"},
    };
    for (const auto& c : cases) {
        for (bool comma : {false, true}) {
            LocaleScope scope(comma ? kComma : kDot);
            // The text is built again in each round because FormatLocal overwrites its argument
            // with the result. Otherwise the second locale would be given text already formatted
            // for the first.
            QString text = QString::fromUtf8(c.text);
            const QString result = FormatLocal(text, QString::fromUtf8(c.pattern));
            const QString expected = QString::fromUtf8(comma ? c.comma : c.dot);
            EXPECT_EQ(result, expected) << c.text << " " << c.pattern << (comma ? " comma" : " dot");
            EXPECT_EQ(text, expected) << "written back: " << c.text;
        }
    }
}

// Here zeros before the point do pad, so 5 with "00" is "05", unlike in FormatLocal. Semicolons
// separate the forms for positive, negative and zero values, and the negative form brings its own
// sign: -5 with "0.0;(0.0)" is "(5.0)" without a minus. A comma at the end of the digits divides
// by 1000, so 1234567 becomes "1,235".
TEST(FormatNumber, FormatStylePatterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* dot;
        const char* comma;
    } cases[] = {
        {1.005, "0.00", "1.01", "1,01"}, // 1.005 shows as 1.005, so it rounds up
        {-2.5, "0", "-3", "-3"},
        {2.5, "0", "3", "3"},
        {0.5, "#.00", ".50", ",50"},
        {5, "0.##", "5", "5"},
        {5.25, "0.0#", "5.25", "5,25"},
        {5, "00", "05", "05"},
        {1234567.891, "#,##0.0", "1,234,567.9", "1.234.567,9"},
        {1234567, "#,##0,", "1,235", "1.235"},
        {-5, "0.0;(0.0)", "(5.0)", "(5,0)"},
        {0, "0.0;(0.0);\"nil\"", "nil", "nil"},
        {0.000123, "0.0E-00", "1.2E-04", "1,2E-04"},
        {9.999, "0.00E+00", "1.00E+01", "1,00E+01"},
        {0, "0.00E+00", "0.00E+00", "0,00E+00"},
        {12.5, "\"V=\"0.0\" V\"", "V=12.5 V", "V=12,5 V"},
        {1234.5, "Standard", "1,234.50", "1.234,50"},
        {3.14159, "Fixed", "3.14", "3,14"},
        {0.25, "Percent", "25.00%", "25,00%"},
        {0.1, "", "0.1", "0,1"},
        {0.1 + 0.2, "General Number", "0.3", "0,3"},
        {-0.004, "0.00", "0.00", "0,00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.pattern), kDot), QString::fromUtf8(c.dot))
            << c.value << " " << c.pattern;
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.pattern), kComma), QString::fromUtf8(c.comma))
            << c.value << " " << c.pattern;
    }
    // 1e300 is a 1 and 300 more digits, 301 characters in all, so no fixed number of digits may
    // cut the result short.
    const QString huge = FormatNumber(1e300, QStringLiteral("0"), kDot);
    EXPECT_EQ(huge.size(), 301);
    EXPECT_TRUE(huge.startsWith(QLatin1String("1000")));
}

// A value text for a field of 14 characters: cut, "999999999999999V" would read as a tenth of
// the value without its unit.
TEST(FittedValueText, KeepsTheValueToTheDigitsThatFitAndItsUnit) {
    // The steps are tried from the mildest on: the text as it is, without its outer blanks, with
    // fewer decimals, then in scientific form. "123456789.123456V" has 17 characters and loses
    // three decimals to reach 14. A longer unit leaves less room for digits: with "V" seven
    // decimals fit in front of E+17, with "mV" six in front of E+16.
    struct Case {
        const char* value;
        const char* fitted;
    } cases[] = {
        {"10.000V", "10.000V"},
        {"12345678901234", "12345678901234"},
        {"  10.000V  ", "  10.000V  "},          // fits as it is
        {"      123456.789V", "123456.789V"},    // fits without its blanks
        {"123456789.123456V", "123456789.123V"}, // fewer decimals
        {"-123456789.12345V", "-123456789.12V"},
        {"123456789.99999V", "123456790.000V"}, // rounded, half away from zero
        {"999999999999999V", "1.0000000E+15V"}, // no decimals to drop: the scientific form, zeros kept
        {"123456789012345678V", "1.2345679E+17V"},
        {"12345678901234567mV", "1.234568E+16mV"},
        {"1.23456789012345E+20V", "1.2345679E+20V"}, // an exponent: fewer digits
        {"-1.79769313486232E+308V", "-1.79769E+308V"},
        {"0.000000000001234V", "1.234E-12V"}, // rounded to 11 decimals it would be 0
        {"0.0000000000000V", "0.00000000000V"},
        {"1.50000000000000V", "1.50000000000V"},
        {"FAULT", "FAULT"},
        {"Visual inspection passed", "Visual inspection passed"}, // no number: never cut
        {"1.5 volts of output", "1.5 volts of output"},           // no room for a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FittedValueText(QString::fromUtf8(c.value), 14, kDot), QString::fromUtf8(c.fitted));
    }
    // The decimal sign it was written with, or the locale's when it has none.
    EXPECT_EQ(FittedValueText(QStringLiteral("123456789,123456V"), 14, kDot), "123456789,123V");
    // Without a decimal sign of its own the number takes the locale's, since the scientific form
    // needs one.
    EXPECT_EQ(FittedValueText(QStringLiteral("123456789012345678V"), 14, kComma), "1,2345679E+17V");
}

// Both functions decide on the decimal digits, not on the binary value: 2.675 is held as slightly
// less than that, yet counts as a tie and gives 2.68 either way, 8 being even. On 0.125 they part,
// with 0.13 and 0.12. Negative decimals round in front of the point, so -2 means hundreds.
TEST(Rounding, HalfAwayForShownValuesAndHalfEvenForStoredOnes) {
    struct Case {
        double value;
        int decimals;
        double away;
        double even;
    } cases[] = {
        {2.5, 0, 3, 2},         {3.5, 0, 4, 4},         {-2.5, 0, -3, -2},          {0.125, 2, 0.13, 0.12},
        {0.135, 2, 0.14, 0.14}, {2.675, 2, 2.68, 2.68}, {1.2345, 3, 1.235, 1.234},  {0.5, 0, 1, 0},
        {1250, -2, 1300, 1200}, {0.004, 2, 0, 0},       {123.456, 1, 123.5, 123.5}, {0, 3, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundHalfAway(c.value, c.decimals), c.away) << c.value << " " << c.decimals;
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.value, c.decimals), c.even) << c.value << " " << c.decimals;
    }
    EXPECT_TRUE(std::isnan(RoundHalfAway(std::nan(""), 2)));
    EXPECT_FLOAT_EQ(static_cast<float>(ToSingle(0.1)), 0.1f);
    // 0.1 rounded to single precision is no longer the double nearest to 0.1, so the two must
    // differ.
    EXPECT_NE(ToSingle(0.1), 0.1);
}

// The year is written with four digits even where the locale's own short form has two. Each text
// is also parsed back to the date it came from.
TEST(Dates, ShortDatesWithFourDigitYears) {
    const QDate date(2026, 1, 5);
    struct Case {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "05.01.2026"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "05/01/2026"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1/5/2026"},
        // The C locale spells the month; a short date must fit a 10-character field.
        {QLocale::c(), "05/01/2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortDate(date, c.locale), QString::fromUtf8(c.text)) << c.locale.name().toStdString();
        EXPECT_EQ(ParseShortDate(QString::fromUtf8(c.text), c.locale), date) << c.locale.name().toStdString();
    }
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ParseShortDate(QStringLiteral("5.1.26"), de), date); // two-digit year
    // The century depends on the two digits: 26 is taken as 2026 and 95 as 1995.
    EXPECT_EQ(ParseShortDate(QStringLiteral("5.1.95"), de), QDate(1995, 1, 5));
    EXPECT_EQ(ParseShortDate(QStringLiteral("2026-01-05"), de), date); // ISO is always read
    EXPECT_FALSE(ParseShortDate(QStringLiteral("31.02.2026"), de).isValid());
    EXPECT_FALSE(ParseShortDate(QStringLiteral("soon"), de).isValid());
    EXPECT_TRUE(ShortDate(QDate(), de).isEmpty());
    {
        // Without a locale argument, ShortDate and DecimalSign follow the process's default, which
        // is German until this block ends.
        LocaleScope scope(de);
        EXPECT_EQ(ShortDate(date), QStringLiteral("05.01.2026"));
        EXPECT_EQ(DecimalSign(), QLatin1Char(','));
    }
    EXPECT_EQ(DecimalSign(QLocale::c()), QLatin1Char('.'));
}

// A stored date has one form, day first, and reads alike whatever the process's locale (the test
// command runs this suite under several); a date typed in the locale's form is stored in it and
// shown again in the locale's form. A two-digit year takes its century before the date is checked.
// A date written in the short form of whichever locale wrote it is read where its form tells
// the order, and left unread where it does not: every locale's own stamp of 17 December 2026
// reads as that day, and the form each locale asks for in a word names its order.
TEST(Dates, DatesWrittenInAnyLocalesFormReadWhereTheirFormTellsTheOrder) {
    const QDate dec17(2026, 12, 17);
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "sv_SE", "ja_JP", "es_ES"}) {
        const QLocale locale =
            QLatin1String(name) == QLatin1String("C") ? QLocale::c() : QLocale(QLatin1String(name));
        // The stamp comes from Qt's own short format, and ReadWrittenDate is not told which locale
        // made it. With day 17 the order can be seen, as no month has that number.
        const QString written = locale.toString(dec17, QLocale::ShortFormat);
        EXPECT_EQ(ReadWrittenDate(written), dec17) << name << " " << written.toStdString();
    }
    // An empty date in the table means that the text must be left unread. Where both numbers could
    // be months, the padding decides: "12/05/2026" looks like the stored form and is read day
    // first, while "12/5/2026" could come from either order and is given up.
    const struct {
        const char* written;
        QDate date;
    } cases[] = {
        {"17/12/2026", QDate(2026, 12, 17)},
        {"12/17/26", QDate(2026, 12, 17)},
        {"17/12/26", QDate(2026, 12, 17)},
        {"17.12.26", QDate(2026, 12, 17)},
        {"2026-03-05", QDate(2026, 3, 5)},
        {"2026/3/5", QDate(2026, 3, 5)},
        {"5 Mar 2026", QDate(2026, 3, 5)},
        {"3/5/26", {}},
        {"12/17/2026", QDate(2026, 12, 17)}, // a date month first alone
        {"12/05/2026", QDate(2026, 5, 12)},  // either: day first, as stored
        {"12/5/2026", {}},                   // 5 December from a US desk, or 12 May: unknown
        {"5/12/2026", {}},                   // 5 December from a day-first desk, or 12 May
        {"1/2/2026", {}},
        {"17/5/2026", QDate(2026, 5, 17)}, // day first: no month is 17
        {"5/17/2026", QDate(2026, 5, 17)}, // month first alone
        {"13/13/2026", {}},
        {"soon", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadWrittenDate(QString::fromLatin1(c.written)), c.date) << c.written;

    const std::pair<const char*, const char*> forms[] = {
        {"en_US", "MM/DD/YYYY"}, {"de_DE", "DD.MM.YYYY"}, {"ja_JP", "YYYY/MM/DD"}, {"sv_SE", "YYYY-MM-DD"}};
    for (const auto& [name, form] : forms)
        EXPECT_EQ(ShortDateForm(QLocale(QLatin1String(name))), QLatin1String(form)) << name;
    EXPECT_EQ(ShortDateForm(QLocale::c()), "DD/MM/YYYY");
}

// The order is fixed as day, month, year, so "12/17/26" is refused rather than turned round.
// Two-digit years from 30 on fall in the 1900s and those up to 29 in the 2000s, as the rows for 30
// and 29 show. The year is completed before the day is checked, so 29/02/00 is valid in the leap
// year 2000, while 29/02/1900 is not.
TEST(Dates, StoredDatesReadAlikeInEveryLocale) {
    const struct {
        const char* stored;
        QDate date;
    } cases[] = {
        {"17/12/26", QDate(2026, 12, 17)},
        {"05/12/26", QDate(2026, 12, 5)},
        {"29/02/00", QDate(2000, 2, 29)},
        {"01.02.03", QDate(2003, 2, 1)},
        {"1/2/2003", QDate(2003, 2, 1)},
        {"31/12/30", QDate(1930, 12, 31)},
        {"01/01/29", QDate(2029, 1, 1)},
        {"2026-12-17", QDate(2026, 12, 17)},
        {" 05/12/26 ", QDate(2026, 12, 5)},
        {"12/17/26", {}},
        {"31/02/26", {}},
        {"29/02/1900", {}},
        {"05-12-26", {}},
        {"05/12/026", {}},
        {"5/12", {}},
        {"", {}},
        {"soon", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadStoredDate(QString::fromLatin1(c.stored)), c.date)
            << c.stored << " " << QLocale().name().toStdString();
    EXPECT_EQ(StoredDate(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
    EXPECT_TRUE(StoredDate(QDate()).isEmpty());

    // Typed in a locale's short form, two-digit years included; stored and shown back.
    const struct {
        QLocale locale;
        const char *typed, *shown;
        QDate date;
    } typed[] = {
        {QLocale(QLocale::German, QLocale::Germany), "29.02.00", "29.02.2000", QDate(2000, 2, 29)},
        {QLocale(QLocale::German, QLocale::Germany), "17/12/26", "17.12.2026", QDate(2026, 12, 17)},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2/29/00", "2/29/2000", QDate(2000, 2, 29)},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/5/26", "12/5/2026", QDate(2026, 12, 5)},
        {QLocale(QLocale::French, QLocale::France), "05/12/2026", "05/12/2026", QDate(2026, 12, 5)},
        {QLocale::c(), "29/02/00", "29/02/2000", QDate(2000, 2, 29)},
    };
    // Each date goes the whole way: typed text is parsed, turned into the stored form, read back
    // without a locale and shown again in the locale's form. The "12/5/26" typed under en_US stays
    // 5 December throughout, although its stored form puts the day first.
    for (const auto& c : typed) {
        const QString text = QString::fromLatin1(c.typed);
        EXPECT_EQ(ParseShortDate(text, c.locale), c.date) << c.typed << " " << c.locale.name().toStdString();
        const QString stored = StoredDateOfTyped(text, c.locale);
        EXPECT_EQ(ReadStoredDate(stored), c.date) << c.typed << " " << c.locale.name().toStdString();
        EXPECT_EQ(ShownDate(stored, c.locale), QString::fromLatin1(c.shown))
            << c.typed << " " << c.locale.name().toStdString();
    }
    // A text that is no date is not lost: it is stored without its outer blanks and shown as
    // stored.
    EXPECT_EQ(StoredDateOfTyped(QStringLiteral(" soon "), QLocale()),
              QStringLiteral("soon")); // kept as typed
    EXPECT_EQ(ShownDate(QStringLiteral("soon"), QLocale()), QStringLiteral("soon"));
    // A locale that puts the day first does not fall back to month first, even where no other
    // reading is possible.
    EXPECT_FALSE(ParseShortDate(QStringLiteral("12/17/26"), QLocale(QLocale::English, QLocale::UnitedKingdom))
                     .isValid());
}
