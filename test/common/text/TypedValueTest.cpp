// Value texts typed in a locale's form, and stored ones that hold what an older program stored as
// typed: each number is read whole, in the stored form, or refused; never a part of it.
#include "common/text/TypedValue.h"

#include <gtest/gtest.h>

using common::text::TypedNumberValue;
using common::text::TypedValueText;
using common::text::UngroupedStoredText;

namespace {

const QString kNbsp = QString(QChar(0x00A0));
const QString kNarrowNbsp = QString(QChar(0x202F));
const QString kRightQuote = QString(QChar(0x2019));

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The locales the table reads in, in the order of Case::read.
const char* const kLocales[] = {"C", "en_US", "de_DE", "fr_FR", "de_CH", "ja_JP"};

QLocale localeNamed(const char* name) {
    return QLocale(QString::fromLatin1(name));
}

TEST(TypedValueText, TheLocalesOwnSignsAreReadWholeAndEveryOtherGroupingIsRefused) {
    // What each locale stores of a typed value; nullptr: refused.
    struct Case {
        QString typed;
        const char* read[6]; // C, en_US, de_DE, fr_FR, de_CH, ja_JP
    };
    const Case cases[] = {
        // plain, and one sign that cannot group: either decimal sign
        {"1000V", {"1000V", "1000V", "1000V", "1000V", "1000V", "1000V"}},
        {"1.5V", {"1.5V", "1.5V", "1.5V", "1.5V", "1.5V", "1.5V"}},
        {"1,5V", {"1.5V", "1.5V", "1.5V", "1.5V", "1.5V", "1.5V"}},
        {"-0,25mV", {"-0.25mV", "-0.25mV", "-0.25mV", "-0.25mV", "-0.25mV", "-0.25mV"}},
        // grouped by "," or ".": grouping where the locale groups with it, else a decimal sign
        {"1,000V", {"1000V", "1000V", "1.000V", "1.000V", "1.000V", "1000V"}},
        {"1.000V", {"1.000V", "1.000V", "1000V", "1.000V", "1.000V", "1.000V"}},
        {"0,500V", {"0.500V", "0.500V", "0.500V", "0.500V", "0.500V", "0.500V"}}, // no group begins with 0
        {"1,000,000", {"1000000", "1000000", nullptr, nullptr, nullptr, "1000000"}},
        // both signs: whole where the locale writes them so, refused elsewhere
        {"1,000.5V", {"1000.5V", "1000.5V", nullptr, nullptr, nullptr, "1000.5V"}},
        {"1.000,5V", {nullptr, nullptr, "1000.5V", nullptr, nullptr, nullptr}},
        {"1,00.5V", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"1.5.3", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        // the apostrophe and U+2019 group in Swiss German alone
        {"1'000.5V", {nullptr, nullptr, nullptr, nullptr, "1000.5V", nullptr}},
        {u("1\u2019000.5V"), {nullptr, nullptr, nullptr, nullptr, "1000.5V", nullptr}},
        {"1'000", {nullptr, nullptr, nullptr, nullptr, "1000", nullptr}},
        // the no-break spaces and the blank group in French alone
        {u("1\u00A0000,5mV"), {nullptr, nullptr, nullptr, "1000.5mV", nullptr, nullptr}},
        {u("1\u202F000,5mV"), {nullptr, nullptr, nullptr, "1000.5mV", nullptr, nullptr}},
        {"1 000,5 mV", {nullptr, nullptr, nullptr, "1000.5 mV", nullptr, nullptr}},
        {"12 34", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        // an exponent and a trailing blank before the unit belong where they stand
        {"1,5E-3V", {"1.5E-3V", "1.5E-3V", "1.5E-3V", "1.5E-3V", "1.5E-3V", "1.5E-3V"}},
        {"10 V", {"10 V", "10 V", "10 V", "10 V", "10 V", "10 V"}},
        // no number: as typed, for the checks of the text to judge
        {"YES", {"YES", "YES", "YES", "YES", "YES", "YES"}},
        {"", {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        for (size_t l = 0; l < std::size(kLocales); ++l) {
            SCOPED_TRACE(c.typed.toStdString() + " in " + kLocales[l]);
            const std::optional<QString> stored = TypedValueText(c.typed, localeNamed(kLocales[l]));
            if (c.read[l])
                EXPECT_EQ(stored, std::optional<QString>(u(c.read[l])));
            else
                EXPECT_EQ(stored, std::nullopt);
        }
    }
}

// The signs the table relies on are those the locales write with.
TEST(TypedValueText, EachLocaleReadsTheNumbersItWrites) {
    for (const char* name : kLocales) {
        const QLocale locale = localeNamed(name);
        SCOPED_TRACE(name);
        for (const double value : {1000.5, 1234567.25, -98765.125, 0.5}) {
            const QString written = locale.toString(value, 'f', 3);
            EXPECT_EQ(TypedNumberValue(written, locale), value) << written.toStdString();
        }
    }
}

TEST(TypedNumberValue, ANumberAndNothingElse) {
    const QLocale en(QStringLiteral("en_US"));
    EXPECT_EQ(TypedNumberValue(" 1,000 ", en), 1000.0);
    EXPECT_EQ(TypedNumberValue("2,5", en), 2.5);
    EXPECT_EQ(TypedNumberValue("1e3", en), 1000.0);
    for (const char* bad : {"", "5mA", "abc", "1,000.5.0", "1'000", "2.5,0", "- 5"})
        EXPECT_EQ(TypedNumberValue(bad, en), std::nullopt) << bad;
}

TEST(UngroupedStoredText, OneSignStaysTheDecimalSignAndGroupingIsReadWholeOrRefused) {
    const struct {
        QString stored;
        const char* read; // nullptr: refused
    } cases[] = {
        {"1,5V", "1,5V"}, // an older procedure's decimal comma, read as before
        {"1,000V", "1,000V"},
        {"1.000V", "1.000V"},
        {"10V", "10V"},
        {"FAULT", "FAULT"},
        {"1,000.5V", "1000.5V"},
        {"1.000,5V", "1000.5V"},
        {"-12,345,678.9mV", "-12345678.9mV"},
        {"1,000,000V", "1000000V"},
        {"1.000.000V", "1000000V"},
        {"1'000V", "1000V"},
        {u("1\u2019000.5V"), "1000.5V"},
        {u("1\u00A0000,5V"), "1000.5V"},
        {"1,00.5V", nullptr},
        {"1.000.5V", nullptr},
        {"1,0000.5V", nullptr},
        {"1 5V", nullptr},
        {"1'000,000V", "1000.000V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const std::optional<QString> read = UngroupedStoredText(c.stored);
        if (c.read) {
            EXPECT_EQ(read, std::optional<QString>(u(c.read)));
        } else {
            EXPECT_EQ(read, std::nullopt);
        }
    }
}

} // namespace
