#pragma once
// One number, 1000.5, in the forms a person types it, and the locales that read each form: plain
// with either decimal sign, grouped in a locale's own way (",", ".", the apostrophes of Swiss
// German, the blanks of French), typed twice into a pre-filled box, and a text that is no number.
// Every place where a user types a number takes a form read in its locale as 1000.5 and refuses
// any other with a word that names it: never a part of it ("1'000.5" read as 1).
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// The locales people type numbers in: the C locale, "." ones grouping with "," (en_US, ja_JP) and
// with an apostrophe (de_CH, U+2019), "," ones grouping with "." (de_DE) and with a narrow
// no-break space (fr_FR).
inline QStringList TypingLocaleNames() {
    return {QStringLiteral("C"),     QStringLiteral("en_US"), QStringLiteral("de_DE"),
            QStringLiteral("fr_FR"), QStringLiteral("de_CH"), QStringLiteral("ja_JP")};
}

inline QLocale TypingLocale(const QString& name) {
    return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

struct TypedForm {
    const char* form;
    QString text;
    // The locales that read it as 1000.5; every other refuses it.
    QStringList readIn;
    // A text that does not begin with a number: a place that takes words too (a script's user
    // input) keeps it as a text; a place that wants a number refuses it.
    bool noNumber = false;
};

inline std::vector<TypedForm> TypedForms() {
    const QStringList all = TypingLocaleNames();
    return {
        {"plain, a point", QStringLiteral("1000.5"), all},
        {"plain, a comma", QStringLiteral("1000,5"), all},
        {"grouped with commas",
         QStringLiteral("1,000.5"),
         {QStringLiteral("C"), QStringLiteral("en_US"), QStringLiteral("ja_JP")}},
        {"grouped with points", QStringLiteral("1.000,5"), {QStringLiteral("de_DE")}},
        {"apostrophe", QStringLiteral("1'000.5"), {QStringLiteral("de_CH")}},
        {"right single quotation mark", QStringLiteral("1\u2019000.5"), {QStringLiteral("de_CH")}},
        {"no-break space", QStringLiteral("1\u00A0000,5"), {QStringLiteral("fr_FR")}},
        {"narrow no-break space", QStringLiteral("1\u202F000,5"), {QStringLiteral("fr_FR")}},
        {"blank", QStringLiteral("1 000,5"), {QStringLiteral("fr_FR")}},
        {"typed twice", QStringLiteral("1000.51000.5"), {}},
        {"typed twice, comma", QStringLiteral("1000,51000,5"), {}},
        {"no number", QStringLiteral("abc"), {}, true},
    };
}

} // namespace testsupport
