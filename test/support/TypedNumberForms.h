#pragma once
// One number, 1000.5 (or -1000.5), in the forms a person types it, and the locales that read each
// form: plain with either decimal sign, grouped in a locale's own way (",", ".", the apostrophes of
// Swiss German, the blanks of French and Swedish), with full-width digits from an input method,
// with the minus sign U+2212, with an exponent, typed twice into a pre-filled box, in digits of
// another script, a number of 401 digits and a text that is no number. Every place where a user
// types a number takes a form read in its locale as its value and refuses any other with a word
// that names it: never a part of it ("1'000.5" read as 1).
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// The locales people type numbers in: the C locale, "." ones grouping with "," (en_US, ja_JP) and
// with U+2019 (de_CH), "," ones grouping with "." (de_DE, pt_BR), with a narrow no-break space
// (fr_FR) and with a no-break space (sv_SE, whose minus sign is U+2212).
inline QStringList TypingLocaleNames() {
    return {QStringLiteral("C"),     QStringLiteral("en_US"), QStringLiteral("de_DE"),
            QStringLiteral("fr_FR"), QStringLiteral("de_CH"), QStringLiteral("sv_SE"),
            QStringLiteral("pt_BR"), QStringLiteral("ja_JP")};
}

inline QLocale TypingLocale(const QString& name) {
    return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

struct TypedForm {
    const char* form;
    QString text;
    // The locales that read it as `value`; every other refuses it.
    QStringList readIn;
    // A text that does not begin with a number: a place that takes words too (a script's user
    // input) keeps it as a text; a place that wants a number refuses it.
    bool noNumber = false;
    double value = 1000.5;
    // Its value in the one form that is stored and sent.
    QString number = QStringLiteral("1000.5");
};

// The forms of 1000.5 by grouping and decimal sign, a text typed twice and one that is no number.
inline std::vector<TypedForm> TypedForms() {
    const QStringList all = TypingLocaleNames();
    const QStringList commaGrouping{QStringLiteral("C"), QStringLiteral("en_US"), QStringLiteral("ja_JP")};
    const QStringList blankGrouping{QStringLiteral("fr_FR"), QStringLiteral("sv_SE")};
    return {
        {"plain, a point", QStringLiteral("1000.5"), all},
        {"plain, a comma", QStringLiteral("1000,5"), all},
        {"grouped with commas", QStringLiteral("1,000.5"), commaGrouping},
        {"grouped with points",
         QStringLiteral("1.000,5"),
         {QStringLiteral("de_DE"), QStringLiteral("pt_BR")}},
        {"apostrophe", QStringLiteral("1'000.5"), {QStringLiteral("de_CH")}},
        {"right single quotation mark", QStringLiteral("1\u2019000.5"), {QStringLiteral("de_CH")}},
        {"no-break space", QStringLiteral("1\u00A0000,5"), blankGrouping},
        {"narrow no-break space", QStringLiteral("1\u202F000,5"), blankGrouping},
        {"blank", QStringLiteral("1 000,5"), blankGrouping},
        {"typed twice", QStringLiteral("1000.51000.5"), {}},
        {"typed twice, comma", QStringLiteral("1000,51000,5"), {}},
        {"no number", QStringLiteral("abc"), {}, true},
    };
}

// The further forms a person types: both signs, the minus sign U+2212 pasted from a document,
// full-width digits from an input method, an exponent, a number past any double (401 digits,
// or by its exponent) and digits of another script.
inline std::vector<TypedForm> MoreTypedForms() {
    const QStringList all = TypingLocaleNames();
    const QStringList commaGrouping{QStringLiteral("C"), QStringLiteral("en_US"), QStringLiteral("ja_JP")};
    const QStringList blankGrouping{QStringLiteral("fr_FR"), QStringLiteral("sv_SE")};
    return {
        {"negative, grouped with commas", QStringLiteral("-1,000.5"), commaGrouping, false, -1000.5,
         QStringLiteral("-1000.5")},
        {"negative, grouped with points",
         QStringLiteral("-1.000,5"),
         {QStringLiteral("de_DE"), QStringLiteral("pt_BR")},
         false,
         -1000.5,
         QStringLiteral("-1000.5")},
        {"minus sign U+2212", QStringLiteral("\u22121000.5"), all, false, -1000.5, QStringLiteral("-1000.5")},
        {"minus sign U+2212, grouped with a blank", QStringLiteral("\u22121\u00A0000,5"), blankGrouping,
         false, -1000.5, QStringLiteral("-1000.5")},
        {"full-width digits", QStringLiteral("\uFF11\uFF10\uFF10\uFF10\uFF0E\uFF15"), all},
        {"full-width digits, grouped", QStringLiteral("\uFF11\uFF0C\uFF10\uFF10\uFF10\uFF0E\uFF15"),
         commaGrouping},
        {"exponent", QStringLiteral("1.0005E3"), all, false, 1000.5, QStringLiteral("1.0005E3")},
        {"exponent, a comma", QStringLiteral("1,0005e3"), all, false, 1000.5, QStringLiteral("1.0005E3")},
        {"401 digits", QStringLiteral("1") + QString(400, u'0'), {}},
        {"past a double by its exponent", QStringLiteral("1E400"), {}},
        {"Arabic-Indic digits", QStringLiteral("\u0661\u0660\u0660\u0660\u066B\u0665"), {}},
    };
}

// Every form above.
inline std::vector<TypedForm> EveryTypedForm() {
    std::vector<TypedForm> forms = TypedForms();
    for (TypedForm& f : MoreTypedForms())
        forms.push_back(std::move(f));
    return forms;
}

// A "." or "," alone that the locale groups with, three digits after it: 1000 where the locale
// writes it so, 1 where it is the decimal sign; a box of a reading, which reads it as a meter's
// display does, takes it as 1 everywhere.
struct LoneSignForm {
    QString text;
    QStringList groupsIn;
};

inline std::vector<LoneSignForm> LoneSignForms() {
    return {
        {QStringLiteral("1,000"), {QStringLiteral("C"), QStringLiteral("en_US"), QStringLiteral("ja_JP")}},
        {QStringLiteral("1.000"), {QStringLiteral("de_DE"), QStringLiteral("pt_BR")}},
    };
}

} // namespace testsupport
