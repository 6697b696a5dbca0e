// The one reader of a typed number: each form of 1000.5 read whole in the locales that write it
// and refused in the others, never read up to a sign and cut there; what follows the number, and
// the forms it hands on.
#include "common/text/LocaleNumber.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/TypedValue.h"

#include "QStringPrinter.h"
#include "TypedNumberForms.h"

#include <gtest/gtest.h>
#include <limits>
#include <QRegularExpression>

using common::text::LocaleNumber;
using common::text::ReadLocaleNumber;

namespace {

TEST(LocaleNumber, EachFormIsReadWholeOrRefusedInEveryLocale) {
    // A reading, as a meter's display reads (ReadTypedNumber with LoneSign::Decimal).
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        for (const testsupport::TypedForm& f : testsupport::EveryTypedForm()) {
            SCOPED_TRACE(name.toStdString() + ", " + f.form);
            const common::text::NumberReading read = common::text::ReadTypedNumber(
                f.text, common::text::AfterNumber::Unit, locale, common::text::LoneSign::Decimal);
            if (f.readIn.contains(name)) {
                EXPECT_EQ(read.kind, common::text::NumberReading::Kind::Whole);
                EXPECT_EQ(read.value, f.value);
                EXPECT_EQ(read.number, f.number);
                EXPECT_TRUE(read.rest.isEmpty());
            } else {
                EXPECT_EQ(read.kind, f.noNumber ? common::text::NumberReading::Kind::None
                                                : common::text::NumberReading::Kind::Refused);
                EXPECT_EQ(read.value, 0);
                EXPECT_EQ(read.stored(), f.text) << "the text itself is handed back, to be named";
            }
        }
    }
}

// The number before a unit, its sign and exponent, and the groupings that are and are not the
// locale's: in threes, not led by 0, two of the locale's "." or "," without a decimal sign.
TEST(LocaleNumber, TheNumberBeforeItsUnitInItsOneForm) {
    const QLocale en(QStringLiteral("en_US")), de(QStringLiteral("de_DE")), ch(QStringLiteral("de_CH")),
        fr(QStringLiteral("fr_FR"));
    struct Case {
        QLocale locale;
        QString typed;
        const char* number; // nullptr: refused
        const char* rest;
    };
    const Case cases[] = {
        {de, QStringLiteral(" 1.000,5 mV "), "1000.5", " mV"},
        {en, QStringLiteral("-1,234,567.25V"), "-1234567.25", "V"},
        {de, QStringLiteral("1.234.567"), "1234567", ""}, // two group signs and no decimal sign
        {en, QStringLiteral("1,000"), "1.000", ""},       // one sign alone: the decimal sign
        {de, QStringLiteral("1.234"), "1.234", ""},
        {ch, QStringLiteral("1\u2019000,5"), "1000.5", ""},
        {fr, QStringLiteral("\u22125\u202F000,25"), "-5000.25", ""}, // the minus sign too
        {en, QStringLiteral("+1.5e3Hz"), "+1.5E3", "Hz"},
        {de, QStringLiteral("2,5D-3"), "2.5E-3", ""},
        {en, QStringLiteral(",5"), ".5", ""},
        {en, QStringLiteral("100 mV"), "100", " mV"}, // a blank before the unit is no group sign
        {en, QStringLiteral("5.V"), "5", ".V"},
        {en, QStringLiteral("1,00,000.5"), nullptr, ""}, // groups of three only
        {en, QStringLiteral("0,500.5"), nullptr, ""},    // no group begins with 0
        {de, QStringLiteral("12.34"), "12.34", ""},
        {de, QStringLiteral("12.34.5"), nullptr, ""},
        {en, QStringLiteral("1E3.5"), nullptr, ""}, // more number after the exponent
        {en, QStringLiteral("-"), "", ""},          // nothing of a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.typed.toStdString());
        const LocaleNumber read = ReadLocaleNumber(c.typed, c.locale);
        if (!c.number) {
            EXPECT_EQ(read.kind, LocaleNumber::Kind::Refused);
            EXPECT_EQ(common::text::StoredFormOfTyped(c.typed, c.locale), c.typed.trimmed());
            continue;
        }
        if (*c.number == 0) {
            EXPECT_EQ(read.kind, LocaleNumber::Kind::None);
            continue;
        }
        ASSERT_EQ(read.kind, LocaleNumber::Kind::Whole);
        EXPECT_EQ(read.number, QString::fromUtf8(c.number));
        EXPECT_EQ(read.rest, QString::fromUtf8(c.rest));
        EXPECT_EQ(read.value, common::text::ExactNumberValue(read.number).value_or(-1));
        EXPECT_EQ(common::text::StoredFormOfTyped(c.typed, c.locale), read.number + read.rest);
    }
    EXPECT_EQ(ReadLocaleNumber(QStringLiteral("1e400"), en).value, std::numeric_limits<double>::max());
}

// The ungrouped text keeps the decimal sign as typed, and the blanks around the text.
TEST(LocaleNumber, UngroupingKeepsTheDecimalSignTyped) {
    EXPECT_EQ(
        common::text::UngroupedNumberText(QStringLiteral(" 1.000,5V"), QLocale(QStringLiteral("de_DE"))),
        QStringLiteral(" 1000,5V"));
    EXPECT_EQ(common::text::UngroupedNumberText(QStringLiteral("1'000.5"), QLocale(QStringLiteral("de_CH"))),
              QStringLiteral("1000.5"));
    EXPECT_EQ(common::text::UngroupedNumberText(QStringLiteral("1'000.5"), QLocale(QStringLiteral("de_DE"))),
              QStringLiteral("1'000.5"));
}

} // namespace

// The reader of a reading and the reader of a procedure's value agree on every typed text but
// one: a lone "." or "," that is the locale's group sign with three digits after it, which a
// reading takes as its decimal sign (as a meter's display reads) and a procedure's value as
// grouping (as the writer's locale writes a number).
TEST(LocaleNumber, TheReadingsReaderAndTheProceduresReaderDifferOnlyOnALoneGroupSign) {
    QStringList texts;
    for (const testsupport::TypedForm& f : testsupport::EveryTypedForm())
        texts << f.text;
    texts << QStringLiteral("12,5") << QStringLiteral("12.5") << QStringLiteral("0,500")
          << QStringLiteral("0.500") << QStringLiteral("-1.5") << QStringLiteral(".5")
          << QStringLiteral("1.5E3") << QStringLiteral("1,00,000") << QStringLiteral("1.000.000")
          << QStringLiteral("1,000,000") << QStringLiteral("1 5") << QStringLiteral("10")
          << QStringLiteral("1,0000") << QStringLiteral("1.2.3");
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        const QString group = locale.groupSeparator();
        for (const QString& text : texts) {
            SCOPED_TRACE(name.toStdString() + ", " + text.toStdString());
            using common::text::AfterNumber;
            using common::text::LoneSign;
            const common::text::NumberReading reading =
                common::text::ReadTypedNumber(text, AfterNumber::Nothing, locale, LoneSign::Decimal);
            const common::text::NumberReading own =
                common::text::ReadTypedNumber(text, AfterNumber::Nothing, locale, LoneSign::Groups);
            const bool loneGroupSign =
                (group == QStringLiteral(".") || group == QStringLiteral(",")) &&
                QRegularExpression(QStringLiteral("^[1-9][0-9]{0,2}") + QRegularExpression::escape(group) +
                                   QStringLiteral("[0-9]{3}$"))
                    .match(text)
                    .hasMatch();
            if (loneGroupSign) {
                EXPECT_NE(own.value, reading.value);
                continue;
            }
            EXPECT_EQ(own.kind, reading.kind);
            EXPECT_EQ(own.value, reading.value);
        }
    }
}
