#pragma once
// A reading's number from the text a driver, a script or the operator gives, and the texts the
// screens, the test list and the stored result show of it. Every meter's overload (9.9E+37,
// the drivers' 1.0E20 and 1E+15) is a reading of the overload's size: it is read with its size,
// never as 0, judged out of specification, and shown in a form a person can read.

#include <optional>
#include <QLocale>
#include <QString>

namespace runval {

// Readings at or above this magnitude are the drivers' overload value.
inline constexpr double kOverloadReading = 1e15;

// A reading text as the screens read it: one that names a value beyond any number, as meters
// and their libraries write it ("INF", "+Infinity", "-INF", "NAN", "1.#INF", any case, with
// anything after the word), or a number past the largest double ("1e400", a number of ten
// thousand digits, as a meter or a program gives it), becomes the overload the drivers give in
// place of a reading too large, with its sign ("1.0E20", "-1.0E20"); any other text comes back
// as it is.
QString ReadingNumberText(const QString& readingText);
// Whether a reading text from an instrument, a script or a program is a reading: it begins with a
// number read whole as a stored number is read (ReadStoredNumber: "1,5" and "1.234,5" alike), its
// unit after it. A text read up to a sign ("1,00.5", "21.521.5") is none.
bool IsReading(const QString& readingText);

// A reading a person typed in `locale`, as the screens read it: as a meter's display is typed
// (ReadTypedNumber with LoneSign::Decimal: the locale's grouping read whole, "1.000" 1 in German as
// the display shows it; the screen shows the number it read), a unit after it allowed, in its one
// form ("1000.5mV" for "1.000,5mV" in German); a meter's word for a value beyond any number is
// the overload (ReadingNumberText). Nullopt for a text that is no reading: one the reader
// refuses (another locale's grouping, digits of another script, a number past any double nobody
// reads off a display) or that holds no number; the screens refuse it naming it.
std::optional<QString> TypedReadingText(const QString& typed, const QLocale& locale = QLocale());
// The title and text of the box that refuses a typed entry that is no reading, naming what was
// typed.
QString RefusedReadingTitle();
QString RefusedReadingText(const QString& entryText);

// The number of a value text with its unit prefix ("10mV" gives 0.01, "10,025V" 10.025, "K" a
// prefix too), read as a stored number is read (ReadStoredNumber) to the digits written; 0 for a
// number above 1e38, and for a text that holds no number or cannot be read whole.
double ValueOfText(const QString& valueText);
// The number of a reading text with its unit prefix, as ValueOfText, except that a number above
// 1e38 keeps its size and sign: an overload is never read as 0. Always finite (a number past
// the largest double is read as that; the screens read such a text through ReadingNumberText
// first).
double ReadingValueOfText(const QString& readingText);

// `value` with the display pattern, trimmed ("10.000"). A value of the overload's size (a
// pattern would write digits no double holds: 38 of them for 9.9E+37) is written in the
// scientific form of a general number instead ("9.9E+37"), so that it reads and fits the
// fields it is shown and stored in.
QString PatternText(double value, const QString& pattern);
// A number text with the display pattern (FormatLocal in the system's decimal sign), trimmed;
// one of the overload's size as PatternText writes it.
QString PatternTextOf(const QString& numberText, const QString& pattern);

// At and beyond this magnitude a per cent is no whole number worth reading.
inline constexpr double kLargestWholePerCent = 1e15;
// A per cent as a whole number text, its fraction dropped ("150", "-102"). One beyond any whole
// number worth reading (an overload's, or one over a tolerance near 0, up to infinity) and one
// that is not a number read ">999", the form the screens give a per cent above 999.
QString WholePerCentText(double perCent);
// A per cent of specification as every screen shows it: in its deviation panel, its test list
// line and its out-of-specification question alike. The magnitude rounded to a whole number
// (halves to even, "417" for 416.6 and for -416.6); ">999" above 999, infinite or not a number.
// No sign is shown, as none is stored.
QString PerCentOfSpecText(double perSpec);

} // namespace runval
