#pragma once
// Engineering value texts: a number, an optional SI prefix letter and a unit
// ("100mV", "10kR", "1.5A", "100R4" four-wire). Reading, writing and locale-aware
// formatting of numbers for the whole suite.
//
// "The system's decimal sign" is that of QLocale() (the default locale, which the
// programs set from the user's settings and tests set explicitly).

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace common::text {

// Leading-number value: skip blanks, optional sign, digits with at most one ".", optional
// exponent introduced by E or D; stop at the first character that cannot continue the
// number; no number gives 0. The decimal sign is always ".". E, e, D and d introduce an
// exponent only when digits follow. A value too large for a double gives the largest
// double of its sign, one too small gives 0.
double LeadingNumberValue(QStringView text);

// Splits a value text into its value in base units and its unit text (prefix letter kept).
double ParseEngValue(const QString& text, QString& unit);
// Trailing unit text (see UnitOf rules: blanks, signs and commas belong to it).
QString UnitOf(const QString& text);
QString StripPrefix(const QString& unit);
QString PrefixFor(double value);
double PrefixScale(const QString& unit);
double PrefixFactor(const QString& unit);
// Multiplier of the unit's first letter; noPrefixFlag "0" when it was a prefix, "1" when not.
double PrefixMultiplierOf(const QString& unit, QString& noPrefixFlag);
QString EngValueText(const QString& valueText);
// Writes value with an output prefix and the base unit. Zero takes no prefix ("0.00V");
// a negative value takes the prefix of its magnitude ("-1.23mV"). `nominalPrefixMultiplier`
// receives the multiplier of the unit's own prefix (the run's NominalPrefixMultiplier).
QString FormatFixedDigits(double value, const QString& unit, int decimals,
                          double* nominalPrefixMultiplier = nullptr);

// Formats a number text with a Format pattern ("0000000.00") in the system's decimal sign,
// rounding half away from zero, leading zeros removed; the result is also written back.
// The number is read with 15 significant digits and rounded on its decimal digits (2.675
// gives 2.68 with "0.00"). A text that is not a number comes back trimmed and unchanged; a
// negative value shown as zero loses its "-".
QString FormatLocal(QString& text, const QString& pattern);
QString FormatLocal(const QString& text, const QString& pattern, const QLocale& locale);
// The first "," becomes "."; the result is the leading-number value.
double ValComma(QStringView text);
// A value text ("123456789.123456V") in at most `width` characters, for a field of that width:
// unchanged when it fits; otherwise its number in the shortest form that keeps the value to the
// digits that fit, followed by its unit: fewer decimals first ("123456789.123V"), then the
// scientific form ("1E+15V" for 999999999999999V, "1.2345679E+17V"), rounded half away from
// zero. The decimal sign stays the one the text was written with (the locale's when it has
// none). A text that is no number followed by its unit, or whose unit leaves no room for a
// number, comes back unchanged: a value is never cut.
QString FittedValueText(const QString& valueText, int width, const QLocale& locale = QLocale());

// ---- the suite's one numbers-and-dates module ----

// Format-style number patterns ("0.00", "#,##0.0", "0.000E+00") in the given locale,
// rounding half away from zero.
QString FormatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());
// Rounding half away from zero to `decimals` (for shown values).
double RoundHalfAway(double value, int decimals);
// Banker's rounding (half to even) to `decimals` (for stored values).
double RoundHalfEven(double value, int decimals);
// Single-precision step: the value as a 32-bit float, widened back.
inline double ToSingle(double value) {
    return static_cast<double>(static_cast<float>(value));
}
// The decimal sign of the locale ("." or ",").
QChar DecimalSign(const QLocale& locale = QLocale());
// Short date in the locale's format, always with a four-digit year, and its reading back:
// day and month in one or two digits in the locale's order, parted by any one sign, a
// two-digit year as 1930 to 2029, or ISO "yyyy-MM-dd"; invalid when unreadable. This is how a
// user sees and types a date.
QString ShortDate(const QDate& date, const QLocale& locale = QLocale());
QDate ParseShortDate(const QString& text, const QLocale& locale = QLocale());
// A date as the laboratory's files and tables store it, whatever the locale: day, month and
// year, day first, parted by "/" or "." ("dd/MM/yy", "dd/MM/yyyy", "1.2.03"), or ISO
// "yyyy-MM-dd"; invalid when it is none. A two-digit year is 2000 to 2029 for 00 to 29, 1930
// to 1999 for 30 to 99, settled before the date is checked ("29/02/00" is 29 February 2000).
QDate ReadStoredDate(const QString& text);
// The stored form of a date with its year in four digits ("dd/MM/yyyy"), read by ReadStoredDate.
QString StoredDate(const QDate& date);
// A date typed in the locale's short form, written in its stored form; a text that is no date
// stays as typed (trimmed). ShownDate is the way back: a stored date in the locale's short form.
QString StoredDateOfTyped(const QString& typed, const QLocale& locale = QLocale());
QString ShownDate(const QString& stored, const QLocale& locale = QLocale());

} // namespace common::text
