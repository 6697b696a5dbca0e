#pragma once
// A date typed to be searched for: in the reader's short form, whole or with the wildcards of a
// typed pattern, matched against dates held in their stored form whoever wrote them.

#include <optional>
#include <QLocale>
#include <QString>

namespace common::text {

// A date pattern typed in the locale's short form, its fields in the locale's order and parted by
// "/", "." or "-", each field digits or a typed pattern ("*", "?", "#", "[..]"): the pattern in the
// stored form of dates, "dd/MM/yyyy" ("*.12.2026" in German and "12/*/2026" in English give
// "*/12/2026"), a field of digits written as stored (a one-digit day or month with its 0, a
// two-digit year with its century). A first field of four digits is a year, ISO's order. Nullopt
// for a text that is not three such fields, or whose field of digits is no day, month or year.
std::optional<QString> StoredDatePattern(const QString& typed, const QLocale& locale = QLocale());
// What a date typed into a search is looked for as: a whole date read in the locale's short form
// (ParseShortDate) in its stored form, else its StoredDatePattern, else the text as typed.
QString SearchedDate(const QString& typed, const QLocale& locale = QLocale());

} // namespace common::text
