#pragma once
// The two readers of a number in a text, and the only ones of the suite: one for what a person
// types (ReadTypedNumber), one for what a program stored (ReadStoredNumber). Every number read
// from a typed or stored text is read by one of them (scripts/check-number-readers.py fails on
// any other way outside this folder); both read the number whole or refuse the text, never the
// part of it in front of a sign.
//
// What both take for the characters of a number:
// - a digit is 0 to 9, or the full-width digit U+FF10 to U+FF19 an input method types, which is
//   the same digit ("１０００" is 1000); a digit of any other script (Arabic-Indic, Devanagari...)
//   refuses the text, with a word that names it;
// - a sign before the number: "-", the minus sign U+2212 (pasted from documents, and the sign a
//   Swedish desktop writes) and the full-width U+FF0D are minus; "+" and the full-width U+FF0B
//   plus;
// - the signs that may stand between digits: "." and "," (and their full-width U+FF0E, U+FF0C),
//   the apostrophe and U+2019 (one sign), the blank, U+00A0 and U+202F (one sign);
// - an exponent after the digits: E, e, D or d (full-width too), an optional sign, digits
//   ("1.5E3", "2,5D-3");
// - a number past what a double holds ("1E400", a 401-digit number) or one that is not zero and
//   too small for it ("1E-400") is refused, never read as the largest double or as 0;
// - after the number may come the rest of the text, as written (its unit: " mV", "V", "%"); a
//   rest that begins with "." or "," or with a sign between digits and a digit ("1E3.5") means
//   more number than could be read, and the text is refused.
// The number is kept in one form, the form that is stored and sent: its sign as "-" or "+" as
// written, its digits in ASCII without grouping, "." as its decimal sign (left out when no digit
// follows it: "5." gives "5"), its exponent as "E" ("1.5E3").

#include "common/text/CheckedNumbers.h"

#include <cmath>
#include <optional>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace common::text {

// What a text may hold after its number.
enum class AfterNumber {
    Nothing, // the number alone: anything after it refuses the text ("5abc", "5 V")
    Unit,    // a unit or any other rest, kept in NumberReading::rest
};

// How a typed "." or "," that stands alone in the number and could group it is read ("1,000" in
// English, "1.000" in German).
enum class LoneSign {
    // As the locale writes numbers: its group sign ("1,000" is 1000 in English, "1.000" is 1000
    // in German). The rule of every box where a person types a number of their own: a value, a
    // price, a quantity, an uncertainty, a condition, a register.
    Groups,
    // As a meter's display reads: a decimal sign in every locale ("1.000" is 1 in German too). The
    // rule of the boxes where a reading is copied from a display; such a box shows the number it
    // read before it is kept (see the reading screens).
    Decimal,
};

// A unit's first letter "K": a prefix (kilo) or a unit of its own (kelvin). "k" is kilo always.
enum class CapitalK { Unit, Kilo };

struct NumberReading {
    enum class Kind {
        None,    // the text does not begin with a number ("abc", "", "-", "<OVERRANGE>")
        Whole,   // read whole
        Refused, // it begins with a number that cannot be read whole; `why` says what is wrong
    };
    enum class Why {
        Read,     // not refused
        Form,     // a sign between the digits that neither parts nor groups them ("1,00.5",
                  // "21.521.5", another locale's grouping, a group of other than three digits)
        Digits,   // a digit of another script
        TooLarge, // past a double's range
        TooSmall, // not zero, and too small for a double
        Follows,  // something after a number where the reader was told nothing may follow
    };
    Kind kind = Kind::None;
    Why why = Why::Read;
    // The text that was read, without the blanks around it: what a refusal names.
    QString text;
    // The number in its one form (see above); empty unless Whole.
    QString number;
    // Its value; 0 unless Whole.
    double value = 0;
    // What follows the number, as written (" mV", "V"); empty unless Whole.
    QString rest;
    // For a typed text refused for its form: the locale's own forms of 1234.5 ("1234,5 or
    // 1.234,5" in German), which the refusal offers.
    QString forms;

    bool whole() const { return kind == Kind::Whole; }
    bool refused() const { return kind == Kind::Refused; }
    // Whole, and nothing follows the number.
    bool onlyNumber() const { return whole() && rest.isEmpty(); }
    // The rest without its blanks ("mV" of "10 mV").
    QString unit() const { return rest.trimmed(); }
    // The text in its one form: the number followed by its rest ("1000.5 mV" for "1.000,5 mV"
    // typed in German); a text that is not read whole comes back as it was (trimmed).
    QString stored() const { return whole() ? number + rest : text; }
    // The value in the unit without its prefix letter ("10mV" gives 0.01, "1.5kV" 1500), to 15
    // significant digits so that the prefix adds no digit nobody wrote; 0 unless Whole. A prefix
    // can take a number near a double's end past it ("1E308k"): infinite then.
    double scaled(CapitalK k = CapitalK::Unit) const;
    // The same, with the unit (with its prefix letter, unit()) written to `unit`: empty unless
    // Whole.
    double scaled(QString& unit, CapitalK k = CapitalK::Unit) const {
        unit = this->unit();
        return scaled(k);
    }
    // The number as a whole number of T when it is one, nothing follows it and it lies within
    // T (and `range` where given); nullopt otherwise ("21" gives 21, "21.0" 21, "21.5" and "21x"
    // nothing).
    template <class T> std::optional<T> wholeNumber() const {
        if (!onlyNumber() || std::trunc(value) != value)
            return std::nullopt;
        return checkedInteger<T>(value);
    }
    template <class T> std::optional<T> wholeNumber(WholeRange<T> range) const {
        if (!onlyNumber() || std::trunc(value) != value)
            return std::nullopt;
        return checkedInteger<T>(value, range);
    }
    // The number truncated toward zero, as a cast takes it (checkedInteger), when it is read whole
    // and lies within T (and `range`), whatever follows it ("12.7" and "12 weeks" give 12);
    // nullopt otherwise.
    template <class T> std::optional<T> truncated() const {
        return whole() ? checkedInteger<T>(value) : std::nullopt;
    }
    template <class T> std::optional<T> truncated(WholeRange<T> range) const {
        return whole() ? checkedInteger<T>(value, range) : std::nullopt;
    }
    // The value for a check that names a field holding no usable number (checkedInteger,
    // wholeNumberError): the value when read whole, 0 for a text without a number (as an empty
    // field reads), an infinity of its sign for a number past a double's range ("Overflow"), NaN
    // for any other text that cannot be read whole ("Type mismatch").
    double valueForCheck() const;
    // The value, but for a number past a double's range the largest double of its sign (for a
    // caller that tells an overload by its size, as meters write one); 0 for a text without a
    // number or one refused for any other reason.
    double largestOrValue() const;
    // Why the text is no number, naming it: `"abc" is not a number.`, `"1,00.5" is not one
    // number.`, `"1,000.5" is not a number as this desktop writes one: type it as 1234,5 or
    // 1.234,5.`, `"١٢" holds digits other than 0 to 9.`, `"1E400" is too large a number.`,
    // `"5abc" is not a number alone: "abc" follows it.`; empty for a text read whole.
    QString refusal() const;
};

// A number as a person types it in `locale` (blanks around it ignored):
// - the locale's decimal sign is a decimal sign, and so is the other of "." and "," where the
//   locale does not group with it ("1,5" in English, "1.5" in German, "1’000,5" in Swiss German);
// - the locale's group sign groups the whole digits in threes before the decimal sign, the
//   first group one to three digits not led by 0: "1,000.5" in English and Japanese, "1.000,5" in
//   German and Brazilian Portuguese, "1’000.5" in Swiss German, "1 000,5" in French and Swedish.
//   An apostrophe stands for U+2019, and a blank, U+00A0 and U+202F for each other, as people
//   type the same sign. Two or more of the locale's "." or "," group without a decimal sign
//   ("1.000.000" in German);
// - a "." or "," alone follows `lone`;
// - any other sign between digits refuses the text (another locale's grouping, a second decimal
//   sign, a group of other than three digits: "1,000.5" in German, "1'000" in English,
//   "21.521.5" everywhere).
NumberReading ReadTypedNumber(const QString& typed, AfterNumber after, const QLocale& locale = QLocale(),
                              LoneSign lone = LoneSign::Groups);

// A number as a program stored it (blanks around it ignored): in the one form above, or as an
// older release stored what was typed under any locale:
// - one "." or "," alone is the decimal sign ("1,5V" and "1.5V" alike; an older "1,000V" is 1 V);
// - where both "." and "," stand, or one of them beside other signs, the last "." or "," is the
//   decimal sign when no sign before it is the same, and the signs before it, of one kind, group
//   in threes ("1,000.5V", "1.000,5V", "1'000.5V" give 1000.5);
// - a number grouped by one kind of sign alone has no decimal sign ("1,000,000V", "1'000V",
//   "1 000V");
// - a whole number in the hexadecimal and octal forms of an older release's settings, "&H300"
//   and "&O17" (768 and 15), with its digits of that base;
// - anything else refuses the text ("1,00.5V", "1.2.3V", "1 5V").
NumberReading ReadStoredNumber(QStringView stored, AfterNumber after = AfterNumber::Unit);

// The value of a stored value text in the unit without its prefix, its first letter "K" a prefix
// too ("10mV" gives 0.01, "1,5kV" 1500, "10K" 10000), to 15 significant digits: 0 for a number
// above 1e38 (a figure no value holds), for a text without a number and for one that cannot be
// read whole.
double StoredValueOf(QStringView valueText);

// A stored whole number alone (a code, a count, a slot, a line number):
// ReadStoredNumber(text, AfterNumber::Nothing).wholeNumber<T>() ("21", " 21 ", "21.0" give 21;
// "21.5", "21x", "A" and "" nothing).
template <class T = int> std::optional<T> StoredWholeNumber(QStringView text) {
    return ReadStoredNumber(text, AfterNumber::Nothing).wholeNumber<T>();
}
template <class T> std::optional<T> StoredWholeNumber(QStringView text, WholeRange<T> range) {
    return ReadStoredNumber(text, AfterNumber::Nothing).wholeNumber<T>(range);
}

// A whole number stored as the programs write one, ASCII digits alone (one to 18 of them), read
// from its UTF-8 bytes without a text made of them: for a reader of many rows. Nullopt for any
// other text, which ReadStoredNumber reads.
std::optional<qint64> StoredDigits(QByteArrayView utf8);

} // namespace common::text
