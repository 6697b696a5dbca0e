// A reading's number and texts: the overloads meters send (9.9E+37, the drivers' 1.0E20,
// infinities and not-a-number as meters write them) are read with their size, and every text
// shown or stored of a reading or a per-cent reads as a number a person can read.
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <QLocale>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLargest = std::numeric_limits<double>::max();

// A reading's number is read whole or not at all: after its digits, its one decimal sign and
// its exponent, no sign or blank stands before more digits. A reading that came (a meter's, a
// script's) reads as a stored number; one typed reads in the typer's locale, as a display reads.
TEST(ReadingText, AReadingIsReadWholeOrIsNone) {
    for (const char* whole : {"1000.5", "-1,5", "+.5", "1.5E-3", "1.5e3 mV", "10mV", "10 mV", "1.", "2,5 V",
                              "1.0E20", "12 V 3", "1,000.5", "1.000,5"})
        EXPECT_TRUE(runval::IsReading(QString::fromLatin1(whole))) << whole;
    for (const char* part : {"1,00.5", "1.000.5", "1,5,2", "1.5E3.2", "12 3", "abc", ""})
        EXPECT_FALSE(runval::IsReading(QString::fromLatin1(part))) << part;
    const QLocale us(QStringLiteral("en_US"));
    for (const char* whole :
         {"1000.5", "-1,5", "+.5", "1.5E-3", "1.5e3 mV", "10mV", "10 mV", "1.", "2,5 V", "1.0E20", "12 V 3"})
        EXPECT_TRUE(runval::TypedReadingText(QString::fromLatin1(whole), us)) << whole;
    for (const char* part : {"1.000,5", "1 000,5", "1.000.000", "1,5,2", "1.5E3.2", "12 3"})
        EXPECT_EQ(runval::TypedReadingText(QString::fromLatin1(part), us), std::nullopt) << part;
    // Typed in French a blank groups as the locale's own space does; in English it does not. The
    // number typed is kept in its one form.
    const QLocale fr(QStringLiteral("fr_FR"));
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral(" 1 000,5 "), fr), "1000.5");
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral("1 000 000 V"), fr), "1000000 V");
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral("1 000,5"), us), std::nullopt);
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral("1,000.5"), us), "1000.5");
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral("-inf"), us), "-1.0E20");
    // As a meter's display reads: one "." or "," alone is the decimal sign, in German too.
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral("1.000"), QLocale(QStringLiteral("de_DE"))), "1.000");
    EXPECT_EQ(runval::TypedReadingText(QStringLiteral("1,000"), us), "1.000");
}

TEST(ReadingText, AMetersWordForAValueBeyondAnyNumberIsTheDriversOverload) {
    const std::pair<const char*, const char*> cases[] = {
        {"INF", "1.0E20"},
        {"+INF", "1.0E20"},
        {"-INF", "-1.0E20"},
        {" - inf V", "-1.0E20"},
        {"Infinity", "1.0E20"},
        {"NAN", "1.0E20"},
        {"-nan(ind)", "-1.0E20"},
        {"1.#INF", "1.0E20"},
        {"-1.#IND", "-1.0E20"},
        {"1.#QNAN", "1.0E20"},
        {"9.9E+37", "9.9E+37"},
        {"INFO", "INFO"},
        {"NANO", "NANO"},
        {"10mV", "10mV"},
        {"", ""},
        {"OVERLOAD", "OVERLOAD"},
        // A number past the largest double names no value a reading holds either.
        {"1e400", "1.0E20"},
        {"-1e400V", "-1.0E20"},
        {"1e308", "1e308"},
    };
    for (const auto& [text, read] : cases)
        EXPECT_EQ(runval::ReadingNumberText(QString::fromLatin1(text)), QLatin1String(read)) << text;
    EXPECT_EQ(runval::ReadingNumberText(QString(10000, u'9')), "1.0E20") << "ten thousand digits";
    EXPECT_EQ(runval::ReadingNumberText(QLatin1Char('-') + QString(10000, u'9')), "-1.0E20");
}

TEST(ReadingText, AReadingKeepsItsSizeWhereAValueTextGivesZero) {
    const std::pair<const char*, double> cases[] = {
        {"10kV", 10000},         {"9.9E+37", 9.9e37}, {"-9.9E+37V", -9.9e37},
        {"1.0E20", 1e20},        {"1e39", 1e39}, // a value text gives 0 above 1e38: an overload must not
        {"-1e39V", -1e39},       {"1,5e39", 1.5e39},  {"1e400", kLargest}, // past any double: the largest
        {"-1e99999", -kLargest}, {"-0", 0},           {"", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(runval::ReadingValueOfText(QString::fromLatin1(text)), value) << text;
        EXPECT_TRUE(std::isfinite(runval::ReadingValueOfText(QString::fromLatin1(text)))) << text;
    }
    EXPECT_EQ(runval::ValueOfText("1e39"), 0) << "a nominal or a limit reads as its value text does";
}

// A pattern writes every integer digit: 38 of them for an overload, more than a double holds
// and more than the results' fields take. From the overload's size on a value is written as
// a general number in its scientific form, with the system's decimal sign.
TEST(ReadingText, AValueOfTheOverloadsSizeIsWrittenInScientificForm) {
    const struct {
        double value;
        const char* pattern;
        const char* dot;
        const char* comma;
    } cases[] = {
        {10.05, "0.0000", "10.0500", "10,0500"},
        {999999999999999.0, "0.0", "999999999999999.0", "999999999999999,0"},
        {1e15, "0.0", "1E+15", "1E+15"},
        {1e20, "0.000", "1E+20", "1E+20"},
        {9.9e37, "0.000", "9.9E+37", "9,9E+37"},
        {-9.9e37, "0.000", "-9.9E+37", "-9,9E+37"},
        {1.5e39, "00.00000000", "1.5E+39", "1,5E+39"},
        {kLargest, "0", "1.79769313486232E+308", "1,79769313486232E+308"},
        {-kLargest, "0", "-1.79769313486232E+308", "-1,79769313486232E+308"},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromLatin1(c.pattern);
        testsupport::ForEachNumberLocale([&](const QLocale& locale) {
            const QLatin1String written(locale.decimalPoint() == QLatin1String(",") ? c.comma : c.dot);
            EXPECT_EQ(runval::PatternText(c.value, pattern), written) << c.value;
            EXPECT_EQ(runval::PatternTextOf(QString::number(c.value, 'g', 15), pattern), written) << c.value;
        });
    }
    EXPECT_EQ(runval::PatternTextOf(" 1e400", "0.000"), testsupport::Shown("1.79769313486232E+308"));
    EXPECT_EQ(runval::PatternTextOf(" 12abc", "0.000"), "12abc") << "a text that is no number stands";
}

// The settling texts' whole part of a per cent.
TEST(ReadingText, APerCentBeyondAnyWholeNumberReadsAsTheFormAbove999) {
    const std::pair<double, const char*> cases[] = {
        {150.7, "150"},
        {-150.2, "-150"},
        {0, "0"},
        {99999999999999.9, "99999999999999"},
        {1e15, ">999"},
        {-1e15, ">999"},
        {1e30, ">999"},
        {9.3e18, ">999"}, // past a long long
        {kInf, ">999"},
        {-kInf, ">999"},
        {std::nan(""), ">999"},
    };
    for (const auto& [perCent, text] : cases)
        EXPECT_EQ(runval::WholePerCentText(perCent), QLatin1String(text)) << perCent;
}

// One per cent of specification on every screen: the deviation panel, the test list and the
// question give the same number for a reading, on either side of the nominal, as the stored
// per-cent does: its magnitude, rounded halves to even.
TEST(ReadingText, APerCentOfSpecificationIsShownOneWayEverywhere) {
    const std::pair<double, const char*> cases[] = {
        {416.6, "417"},
        {-416.6, "417"},
        {416.4, "416"},
        {2.5, "2"},
        {3.5, "4"},
        {-3.5, "4"},
        {999, "999"},
        {999.4, ">999"},
        {-999.4, ">999"},
        {1e30, ">999"},
        {runval::PerSpecOf(-9.9e37, 10, 1), ">999"},
        {-kInf, ">999"},
        {std::nan(""), ">999"},
    };
    for (const auto& [perSpec, number] : cases) {
        SCOPED_TRACE(perSpec);
        EXPECT_EQ(runval::PerCentOfSpecText(perSpec), QLatin1String(number));
        EXPECT_EQ(runval::DeviationText(perSpec), QLatin1String(number) + QStringLiteral("% of Spec."));
        if (!(std::fabs(perSpec) < 100)) {
            EXPECT_EQ(runval::OutOfSpecQuestion(perSpec),
                      QStringLiteral("The current reading is ") + QLatin1String(number) +
                          QStringLiteral("% of instrument specification :"));
        }
    }
}

// The question every screen asks before storing a reading out of specification: the per-cent
// of an overload over a tolerance of 1 is infinite.
TEST(OutOfSpecQuestion, AsksWithAWholeNumberOrTheFormAbove999) {
    const std::pair<double, const char*> cases[] = {
        {99.9, ""},
        {-99.9, ""},
        {100, "100"},
        {-100.5, "100"},
        {123456.7, ">999"},
        {runval::PerSpecOf(9.9e37, 10, 1), ">999"},
        {runval::PerSpecOf(-9.9e37, 10, 1), ">999"},
        {runval::PerSpecOf(10.5, 10, 1e-300), ">999"}, // a tolerance near 0
        {1e30, ">999"},
        {kInf, ">999"},
        {-kInf, ">999"},
        {std::nan(""), ">999"}, // out of specification too
    };
    for (const auto& [perSpec, number] : cases) {
        const QString asked = runval::OutOfSpecQuestion(perSpec);
        if (*number == '\0') {
            EXPECT_TRUE(asked.isEmpty()) << perSpec;
        } else {
            EXPECT_EQ(asked, QStringLiteral("The current reading is ") + QLatin1String(number) +
                                 QStringLiteral("% of instrument specification :"))
                << perSpec;
        }
    }
}

} // namespace
