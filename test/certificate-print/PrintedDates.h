#pragma once
// Dates as the certificates print them in the locale of the run (the day, the month's name in
// the locale's words and the year), and as the labels print them in every locale.
#include <QDate>
#include <QLocale>
#include <QString>

namespace certtest {

// A label's date, one form in every locale ("05 Mar 2024").
inline QString labelDate(int year, int month, int day) {
    return QLocale::c().toString(QDate(year, month, day), QStringLiteral("dd MMM yyyy"));
}

// A page's date in full ("05 March 2008" in English).
inline QString longDateOf(int year, int month, int day) {
    return QLocale().toString(QDate(year, month, day), QStringLiteral("dd MMMM yyyy"));
}

} // namespace certtest
