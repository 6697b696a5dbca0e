// The two readers of a number: what a person types, read in the typer's locale, and what a program
// stored, read as any release stored it. Each reads a number whole or refuses the text with a word
// that names it, never the part of it in front of a sign; both read the same characters as digits
// and signs.
#include "common/text/NumberReading.h"

#include "QStringPrinter.h"
#include "TypedNumberForms.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using common::text::AfterNumber;
using common::text::LoneSign;
using common::text::NumberReading;
using common::text::ReadStoredNumber;
using common::text::ReadTypedNumber;

namespace {

QString text8(const char* text) {
    return QString::fromUtf8(text);
}

TEST(NumberReading, EachTypedFormIsReadWholeOrRefusedInEveryLocale) {
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        for (const testsupport::TypedForm& f : testsupport::EveryTypedForm()) {
            SCOPED_TRACE(name.toStdString() + ", " + f.form);
            for (const LoneSign lone : {LoneSign::Groups, LoneSign::Decimal}) {
                const NumberReading read = ReadTypedNumber(f.text, AfterNumber::Nothing, locale, lone);
                if (f.readIn.contains(name)) {
                    ASSERT_TRUE(read.onlyNumber()) << read.refusal().toStdString();
                    EXPECT_EQ(read.value, f.value);
                    EXPECT_EQ(read.number, f.number);
                    EXPECT_EQ(read.refusal(), QString());
                } else {
                    EXPECT_EQ(read.kind,
                              f.noNumber ? NumberReading::Kind::None : NumberReading::Kind::Refused);
                    EXPECT_EQ(read.value, 0);
                    EXPECT_EQ(read.stored(), f.text) << "the text itself is handed back";
                    EXPECT_TRUE(read.refusal().contains(QLatin1Char('"') + f.text + QLatin1Char('"')))
                        << read.refusal().toStdString();
                }
            }
        }
    }
}

// A "." or "," alone that the locale groups with: grouping in a box of the person's own number,
// a decimal sign in a box of a meter's reading, in every locale.
TEST(NumberReading, ALoneGroupSignGroupsUnlessItIsAMetersReading) {
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        for (const testsupport::LoneSignForm& f : testsupport::LoneSignForms()) {
            SCOPED_TRACE(name.toStdString() + ", " + f.text.toStdString());
            const NumberReading own = ReadTypedNumber(f.text, AfterNumber::Nothing, locale, LoneSign::Groups);
            const NumberReading reading =
                ReadTypedNumber(f.text, AfterNumber::Nothing, locale, LoneSign::Decimal);
            EXPECT_EQ(own.value, f.groupsIn.contains(name) ? 1000 : 1);
            EXPECT_EQ(reading.value, 1);
            EXPECT_EQ(reading.number, QStringLiteral("1.000"));
        }
    }
}

// The number before a unit, its sign and exponent, and the groupings that are and are not the
// locale's.
TEST(NumberReading, ATypedNumberBeforeItsUnitInItsOneForm) {
    const QLocale en(QStringLiteral("en_US")), de(QStringLiteral("de_DE")), ch(QStringLiteral("de_CH")),
        fr(QStringLiteral("fr_FR")), sv(QStringLiteral("sv_SE"));
    struct Case {
        QLocale locale;
        QString typed;
        const char* number; // nullptr: refused; "": no number
        const char* rest;
    };
    const Case cases[] = {
        {de, text8(" 1.000,5 mV "), "1000.5", " mV"},
        {en, text8("-1,234,567.25V"), "-1234567.25", "V"},
        {de, text8("1.234.567"), "1234567", ""}, // two group signs and no decimal sign
        {en, text8("1,000"), "1000", ""},        // the locale's group sign alone, a group of three
        {en, text8("1,0000"), "1.0000", ""},     // ... that cannot group: the decimal sign
        {en, text8("0,500"), "0.500", ""},       // no group begins with 0
        {de, text8("1,5"), "1.5", ""},
        {de, text8("1.5"), "1.5", ""},
        {ch, text8("1’000,5"), "1000.5", ""}, // the other decimal sign after the locale's grouping
        {ch, text8("1,000"), "1.000", ""},
        {fr, text8("−5 000,25"), "-5000.25", ""},
        {sv, text8("−5 000,25"), "-5000.25", ""},
        {en, text8("+1.5e3Hz"), "+1.5E3", "Hz"},
        {de, text8("2,5D-3"), "2.5E-3", ""},
        {en, text8(",5"), ".5", ""},
        {en, text8("100 mV"), "100", " mV"}, // a blank before the unit is no group sign
        {en, text8("5.V"), "5", "V"},        // a decimal sign with no decimals
        {en, text8("5."), "5", ""},
        {en, text8("１０ｍＶ"), "10", "ｍＶ"},  // the unit stays as typed
        {en, text8("1,00,000.5"), nullptr, ""}, // groups of three only
        {en, text8("0,500.5"), nullptr, ""},
        {de, text8("12.34.5"), nullptr, ""},
        {de, text8("1,000.5"), nullptr, ""},
        {en, text8("1'000"), nullptr, ""},
        {en, text8("1E3.5"), nullptr, ""}, // more number after the exponent
        {en, text8("1,,5"), nullptr, ""},
        {en, text8("1.5.V"), nullptr, ""},
        {en, text8("1,000."), nullptr, ""}, // a decimal sign with no decimals stands alone
        {de, text8("1.234,V"), nullptr, ""},
        {en, text8("12٣"), nullptr, ""}, // a digit of another script after the number
        {en, text8("-"), "", ""},
        {en, text8("<OVERRANGE>"), "", ""},
        {en, text8(""), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.typed.toStdString());
        const NumberReading read = ReadTypedNumber(c.typed, AfterNumber::Unit, c.locale);
        if (!c.number) {
            EXPECT_EQ(read.kind, NumberReading::Kind::Refused);
            EXPECT_EQ(read.stored(), c.typed.trimmed());
            continue;
        }
        if (*c.number == 0) {
            EXPECT_EQ(read.kind, NumberReading::Kind::None);
            continue;
        }
        ASSERT_EQ(read.kind, NumberReading::Kind::Whole);
        EXPECT_EQ(read.number, text8(c.number));
        EXPECT_EQ(read.rest, text8(c.rest));
        EXPECT_EQ(read.stored(), read.number + read.rest);
    }
}

TEST(NumberReading, AStoredNumberIsReadWholeOrRefused) {
    const struct {
        QString stored;
        const char* number; // nullptr: refused; "": no number
        const char* rest;
    } cases[] = {
        {text8("1000.5V"), "1000.5", "V"},
        {text8("1,5V"), "1.5", "V"}, // an older procedure's decimal comma
        {text8("1,000V"), "1.000", "V"},
        {text8("1.000V"), "1.000", "V"},
        {text8("-0,25 mV"), "-0.25", " mV"},
        {text8("1,000.5V"), "1000.5", "V"},
        {text8("1.000,5mV"), "1000.5", "mV"},
        {text8("-12,345,678.9mV"), "-12345678.9", "mV"},
        {text8("1,000,000V"), "1000000", "V"},
        {text8("1.000.000V"), "1000000", "V"},
        {text8("1'000V"), "1000", "V"},
        {text8("1 000mV"), "1000", "mV"},
        {text8("1’000.5V"), "1000.5", "V"},
        {text8("1 000,5V"), "1000.5", "V"},
        {text8("1'000,000V"), "1000.000", "V"},
        {text8("１０mV"), "10", "mV"},
        {text8("−5V"), "-5", "V"},
        {text8("1.5E-3V"), "1.5E-3", "V"},
        {text8("100R4"), "100", "R4"},
        {text8("21"), "21", ""},
        {text8("1,00.5V"), nullptr, ""},
        {text8("1.000.5V"), nullptr, ""},
        {text8("1,0000.5V"), nullptr, ""},
        {text8("1 5V"), nullptr, ""},
        {text8("1.2.3V"), nullptr, ""},
        {text8("1.234,OK"), nullptr, ""},     // never 1234 before a separator
        {text8("1,000'000.5V"), nullptr, ""}, // one kind of sign groups a number
        {text8("١٠V"), nullptr, ""},
        {text8("1E400V"), nullptr, ""},
        {text8("FAULT"), "", ""},
        {text8("YES"), "", ""},
        {text8(""), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const NumberReading read = ReadStoredNumber(c.stored);
        if (!c.number) {
            EXPECT_EQ(read.kind, NumberReading::Kind::Refused);
            EXPECT_TRUE(read.refusal().contains(c.stored)) << read.refusal().toStdString();
            continue;
        }
        if (*c.number == 0) {
            EXPECT_EQ(read.kind, NumberReading::Kind::None);
            EXPECT_EQ(read.value, 0);
            continue;
        }
        ASSERT_EQ(read.kind, NumberReading::Kind::Whole);
        EXPECT_EQ(read.number, text8(c.number));
        EXPECT_EQ(read.rest, text8(c.rest));
    }
}

// Both readers take the same characters for digits and signs, and the same sizes of a number.
TEST(NumberReading, BothReadersShareTheDigitsSignsAndSizes) {
    const QLocale en(QStringLiteral("en_US"));
    const struct {
        QString text;
        double value; // NaN: refused
        NumberReading::Why why;
    } cases[] = {
        {text8("１２３"), 123, NumberReading::Why::Read},
        {text8("１２．５"), 12.5, NumberReading::Why::Read},
        {text8("－１２"), -12, NumberReading::Why::Read},
        {text8("＋１２"), 12, NumberReading::Why::Read},
        {text8("−12.5"), -12.5, NumberReading::Why::Read},
        {text8("1.5E3"), 1500, NumberReading::Why::Read},
        {text8("1.5e-3"), 0.0015, NumberReading::Why::Read},
        {text8("2D2"), 200, NumberReading::Why::Read},
        {text8("1E308"), 1e308, NumberReading::Why::Read},
        {text8("0E999"), 0, NumberReading::Why::Read},
        {text8("1E-310"), 1e-310, NumberReading::Why::Read},
        {text8("٣"), std::nan(""), NumberReading::Why::Digits},
        {text8("१२"), std::nan(""), NumberReading::Why::Digits},
        {text8("12٣"), std::nan(""), NumberReading::Why::Digits},
        {text8("1E400"), std::nan(""), NumberReading::Why::TooLarge},
        {text8("-1E400"), std::nan(""), NumberReading::Why::TooLarge},
        {QStringLiteral("1") + QString(400, u'0'), std::nan(""), NumberReading::Why::TooLarge},
        {text8("1E-400"), std::nan(""), NumberReading::Why::TooSmall},
        {QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1"), std::nan(""),
         NumberReading::Why::TooSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        for (const NumberReading& read : {ReadTypedNumber(c.text, AfterNumber::Nothing, en),
                                          ReadStoredNumber(c.text, AfterNumber::Nothing)}) {
            EXPECT_EQ(read.why, c.why);
            if (std::isnan(c.value)) {
                EXPECT_TRUE(read.refused());
                EXPECT_TRUE(read.refusal().contains(c.text)) << read.refusal().toStdString();
            } else {
                ASSERT_TRUE(read.onlyNumber());
                EXPECT_EQ(read.value, c.value);
            }
        }
    }
}

TEST(NumberReading, TheRefusalNamesTheTextAndWhatIsWrong) {
    const QLocale de(QStringLiteral("de_DE")), fr(QStringLiteral("fr_FR"));
    EXPECT_EQ(ReadTypedNumber(text8("abc"), AfterNumber::Nothing, de).refusal(),
              text8("\"abc\" is not a number."));
    EXPECT_EQ(ReadTypedNumber(text8(" 1,000.5 "), AfterNumber::Nothing, de).refusal(),
              text8("\"1,000.5\" is not a number as this desktop writes one: type it as 1234,5 or 1.234,5."));
    EXPECT_EQ(ReadTypedNumber(text8("1.000,5"), AfterNumber::Nothing, fr).refusal(),
              text8("\"1.000,5\" is not a number as this desktop writes one: type it as 1234,5 or 1 234,5."));
    EXPECT_EQ(ReadTypedNumber(text8("5abc"), AfterNumber::Nothing, de).refusal(),
              text8("\"5abc\" is not a number alone: \"abc\" follows it."));
    EXPECT_EQ(ReadStoredNumber(text8("1,00.5V")).refusal(), text8("\"1,00.5V\" is not one number."));
    EXPECT_EQ(ReadStoredNumber(text8("١٠")).refusal(), text8("\"١٠\" holds digits other than 0 to 9."));
    EXPECT_EQ(ReadStoredNumber(text8("1E400")).refusal(), text8("\"1E400\" is too large a number."));
    EXPECT_EQ(ReadStoredNumber(text8("1E-400")).refusal(), text8("\"1E-400\" is too small a number."));
}

TEST(NumberReading, WholeNumbersAndScaledValues) {
    EXPECT_EQ(ReadStoredNumber(text8(" 21 ")).wholeNumber<int>(), 21);
    EXPECT_EQ(ReadStoredNumber(text8("21.0")).wholeNumber<int>(), 21);
    EXPECT_EQ(ReadStoredNumber(text8("21.5")).wholeNumber<int>(), std::nullopt);
    EXPECT_EQ(ReadStoredNumber(text8("21x")).wholeNumber<int>(), std::nullopt);
    EXPECT_EQ(ReadStoredNumber(text8("3000000000")).wholeNumber<int>(), std::nullopt);
    EXPECT_EQ(ReadStoredNumber(text8("-2")).wholeNumber(common::text::WholeRange<int>{0, 8}), std::nullopt);
    EXPECT_EQ(ReadStoredNumber(text8("abc")).wholeNumber<int>(), std::nullopt);

    EXPECT_EQ(ReadStoredNumber(text8("10mV")).scaled(), 0.01);
    EXPECT_EQ(ReadStoredNumber(text8("1000.000000mV")).scaled(), 1.0);
    EXPECT_EQ(ReadStoredNumber(text8("1.5kV")).scaled(), 1500);
    EXPECT_EQ(ReadStoredNumber(text8("10K")).scaled(), 10);
    EXPECT_EQ(ReadStoredNumber(text8("10K")).scaled(common::text::CapitalK::Kilo), 10000);
    EXPECT_EQ(ReadStoredNumber(text8("1,00.5mV")).scaled(), 0);
}

} // namespace
