#pragma once
// Engineering value texts: a number, an optional SI prefix letter and a unit
// ("100mV", "10kR", "1.5A", "100R4" four-wire). Reading, writing and locale-aware
// formatting of numbers for the whole suite.
//
// "The system's decimal sign" is that of QLocale() (the default locale, which the
// programs set from the user's settings and tests set explicitly).

#include <optional>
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
// The value of a value text in base units, its prefix letter taken as EngValueText takes it
// ("10mV" gives 0.01, "1,5kV" 1500), to 15 significant digits; 0 for a number above 1e38. The
// number EngValueText writes, for a caller that wants the number: nothing is lost on the way.
double EngValueOf(QStringView valueText);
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
// The first "," becomes "."; the result is the leading-number value. This is the suite's one
// reader of a number text: the decimal sign may be either "." or "," (the first of them in the
// number; a second one ends it), so that a text reads the same whoever wrote it and whatever
// the locale ("1,25" and "1.25" alike). A number written to a text is read back with it.
double ValComma(QStringView text);
// The value of a text that is one number and nothing else: blanks around it, an optional sign,
// digits with at most one decimal sign of either kind, an optional exponent by E; nullopt for
// anything else ("abc", "nan", "0x10", "5abc"). A number past a double reads as the largest.
std::optional<double> ExactNumberValue(QStringView text);
// A number as a person types it in `locale`: the text without the locale's digit grouping, its
// decimal sign as typed, read as ReadLocaleNumber reads it ("1.234,5" in German, "1,234.5" in
// English gives "1234,5", "1234.5"; "1 000,5" in French, "1’000.5" in Swiss German). Any other
// text comes back as it is, one grouped in another locale's way among them: a single sign is a
// decimal sign in every locale ("1.234" is 1.234 in German too).
QString UngroupedNumberText(const QString& text, const QLocale& locale = QLocale());
// A value text in the one form it is stored in, whatever the locale that wrote it: the decimal
// sign of its leading number a "." ("10,025V" gives "10.025V", " -0,5" gives " -0.5"). Blanks, a
// sign, "<" or ">" may stand before the number; a text without such a number, or whose number
// holds both signs, comes back as it is ("FAULT", "1,234.5").
QString StoredNumberText(const QString& text);
// A stored value text as `locale` shows it: the "." of its leading number becomes the locale's
// decimal sign ("10.025V" gives "10,025V" in German); any other text as StoredNumberText leaves
// it.
QString ShownNumberText(const QString& text, const QLocale& locale = QLocale());
// The same with the locale's decimal sign given (DecimalSign(locale)), for a caller showing
// many texts in one locale: the text itself comes back, not a copy, where its sign is already
// that one or it has none.
QString ShownNumberText(const QString& text, QChar decimalSign);
// A value text ("123456789.123456V") in at most `width` characters, for a field of that width:
// unchanged when it fits; otherwise its number in the shortest form that keeps the value to the
// digits that fit, followed by its unit: fewer decimals first ("123456789.123V"), then the
// scientific form with as many of the digits written as fit, zeros too ("1.0000000E+15V" for
// 999999999999999V, "1.2345679E+17V"), rounded half away from zero. The decimal sign stays the one the text
// was written with (the locale's when it has none). A text that is no number followed by its unit, or whose
// unit leaves no room for a number, comes back unchanged: a value is never cut.
QString FittedValueText(const QString& valueText, int width, const QLocale& locale = QLocale());

// ---- the suite's one numbers-and-dates module ----

// Format-style number patterns ("0.00", "#,##0.0", "0.000E+00") in the given locale,
// rounding half away from zero.
QString FormatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());
// Rounding half away from zero to `decimals` (for shown values).
double RoundHalfAway(double value, int decimals);
// The value to 15 significant digits, as a double holds a number written with them: what a
// product of a number and a prefix or scale factor keeps, without the digits the binary
// arithmetic adds (1000.000000 × 0.001 gives 1, not 1.0000000000000002).
double Significant15(double value);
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
// The locale's short form as a person reads it in a word that asks for a date: "MM/DD/YYYY",
// "DD.MM.YYYY", "YYYY-MM-DD" (the order and signs of ShortDate).
QString ShortDateForm(const QLocale& locale = QLocale());
// A date as the laboratory's files and tables store it, whatever the locale: day, month and
// year, day first, parted by "/" or "." ("dd/MM/yy", "dd/MM/yyyy", "1.2.03"), or ISO
// "yyyy-MM-dd"; invalid when it is none. A two-digit year is 2000 to 2029 for 00 to 29, 1930
// to 1999 for 30 to 99, settled before the date is checked ("29/02/00" is 29 February 2000).
QDate ReadStoredDate(const QString& text);
// The stored form of a date with its year in four digits ("dd/MM/yyyy"), read by ReadStoredDate.
QString StoredDate(const QDate& date);
// A date that a program wrote in the short form of its own locale, before such dates had one
// stored form, read where its form tells the order: the stored form and any day-first form
// with dots or a four-digit year ("17.12.26", "17/12/2026"), a year-first one ("2026-12-17",
// "2026/12/17"), the C locale's spelled month ("17 Dec 2026"), and a slashed two-digit year
// whose day or month is above 12 ("12/17/26" is month first, "17/12/26" day first), or a slashed
// four-digit year that is a date month first alone ("12/17/2026"); a slashed four-digit year
// with a one-digit day or month is no stored form ("dd/MM/yyyy"): day first when its first number
// is above 12 ("17/5/2026"), else its order cannot be known ("12/5/2026": 5 December as a US desk
// wrote it, or 12 May). Invalid for anything else, "3/5/26" and "12/5/2026" among them: such a
// date is kept and shown as written, and found by its written form.
QDate ReadWrittenDate(const QString& text);
// A date typed in the locale's short form, written in its stored form; a text that is no date
// stays as typed (trimmed). ShownDate is the way back: a stored date in the locale's short form.
QString StoredDateOfTyped(const QString& typed, const QLocale& locale = QLocale());
QString ShownDate(const QString& stored, const QLocale& locale = QLocale());

} // namespace common::text
