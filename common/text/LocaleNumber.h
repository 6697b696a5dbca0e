#pragma once
// The one reader of a number a person types: read whole in the locale it is typed in, or
// refused; never read up to a sign it does not know and cut there.
//
// A typed text begins with its number: an optional sign, digits with the signs that part or
// group them, an optional exponent (E or D and digits); what follows is the rest (a unit).
// Within the number:
// - one "." or "," alone is the decimal sign in every locale ("1,25" and "1.25" alike, "1.234"
//   is 1.234 in German too: a meter's display is typed as it reads);
// - the locale's group sign groups whole digits in threes before the decimal sign, the first
//   group of one to three digits: "1,000.5" in English, "1.000,5" in German, "1’000.5" in Swiss
//   German, "1 000,5" in French. An apostrophe and a right single quotation mark (U+2019) stand
//   for each other, and so do a blank, a no-break space (U+00A0) and a narrow no-break space
//   (U+202F), as people type them for the same sign. Two or more of the locale's "." or ","
//   group without a decimal sign too ("1.000.000" in German);
// - any other sign between digits (another locale's grouping, a second decimal sign, a group
//   of other than three digits, "21.521.5") refuses the text.

#include <QLocale>
#include <QString>

namespace common::text {

struct LocaleNumber {
    enum class Kind {
        None,    // the text does not begin with a number ("abc", "", "-", "<OVERRANGE>")
        Whole,   // read whole
        Refused, // begins with digits and signs that are no number of the locale
    };
    Kind kind = Kind::None;
    // The number in the one form that is stored and sent: its sign ("-", "+" as typed), the
    // digits without grouping, "." as the decimal sign and the exponent with "E" ("1234.50",
    // "-0.5", "1.5E3"); empty unless Whole.
    QString number;
    // The same digits with the decimal sign as typed ("1234,50" for "1.234,50" in German);
    // empty unless Whole.
    QString ungrouped;
    // The number's value (the largest double of its sign past that); 0 unless Whole.
    double value = 0;
    // What follows the number, as typed (" mV", "V"); the trimmed text unless Whole.
    QString rest;

    bool whole() const { return kind == Kind::Whole; }
    // Whole and nothing after the number.
    bool onlyNumber() const { return kind == Kind::Whole && rest.isEmpty(); }
};

// Reads `typed` (blanks around it ignored) as a person of `locale` types a number.
LocaleNumber ReadLocaleNumber(const QString& typed, const QLocale& locale = QLocale());

// The text in the form that is stored and sent: its number as LocaleNumber::number followed by
// its rest; a text that does not begin with a number of the locale comes back trimmed.
QString StoredFormOfTyped(const QString& typed, const QLocale& locale = QLocale());

} // namespace common::text
