#pragma once
// Dates as the certificates and labels print them in the locale of the run: the day, the
// month's name in the locale's words and the year.
#include <QDate>
#include <QLocale>
#include <QString>

namespace certtest {

// A label's date ("05 Mar 2024" in English).
inline QString labelDate(int year, int month, int day) {
    return QLocale().toString(QDate(year, month, day), QStringLiteral("dd MMM yyyy"));
}

// A page's date in full ("05 March 2008" in English).
inline QString longDateOf(int year, int month, int day) {
    return QLocale().toString(QDate(year, month, day), QStringLiteral("dd MMMM yyyy"));
}

} // namespace certtest
