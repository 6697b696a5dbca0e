#pragma once
// The locales whose number forms the programs must read and write alike: the C locale, a "."
// one with "," grouping (en_US) and two "," ones (de_DE, fr_FR, which groups with a no-break
// space). ForEachNumberLocale runs a check in each, made the program's locale for the while:
// Qt's default locale, and the C library's numeric locale where the machine has it (QLocale
// needs no system locale; a missing one leaves the C library in "C").
#include <QLocale>
#include <QString>

#include <clocale>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<QLocale> NumberLocales() {
    return {QLocale::c(), QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE")),
            QLocale(QStringLiteral("fr_FR"))};
}

// Makes `locale` the program's locale until the scope ends, then puts the previous one back.
class InLocale {
public:
    explicit InLocale(const QLocale& locale) : previous_(QLocale()) {
        if (const char* now = std::setlocale(LC_NUMERIC, nullptr))
            previousC_ = now;
        QLocale::setDefault(locale);
        const std::string name = locale == QLocale::c() ? "C" : locale.name().toStdString() + ".UTF-8";
        std::setlocale(LC_NUMERIC, name.c_str());
    }
    ~InLocale() {
        QLocale::setDefault(previous_);
        std::setlocale(LC_NUMERIC, previousC_.c_str());
    }
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;

private:
    QLocale previous_;
    std::string previousC_ = "C";
};

// `check` once in each of NumberLocales(), each failure naming its locale.
inline void ForEachNumberLocale(const std::function<void(const QLocale&)>& check) {
    for (const QLocale& locale : NumberLocales()) {
        SCOPED_TRACE("locale " + (locale == QLocale::c() ? std::string("C") : locale.name().toStdString()));
        InLocale scope(locale);
        check(locale);
    }
}

// `text` typed as a person of `locale` types it: its "." the locale's decimal sign.
inline QString TypedIn(const QLocale& locale, QString text) {
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

// `text` as the program shows it in the locale it runs in (QLocale()): its "." the decimal sign.
inline QString Shown(const QString& text) {
    return TypedIn(QLocale(), text);
}

} // namespace testsupport
