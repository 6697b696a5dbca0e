#pragma once
// Value texts ("1,000.5V", "1.000,5V", "1 000,5 mV", "1'000V") whose number a person typed in
// the form of a locale, and stored ones that an older program wrote as they were typed. Their
// number is read whole or not at all: a text is never taken as the part of its number in front
// of a sign that groups digits.
//
// The signs that may stand inside a number: "." and ",", the apostrophe and U+2019, the
// blank, the no-break space U+00A0 and the narrow no-break space U+202F. A group of digits
// after a grouping sign is three digits long, and the first group one to three digits that do
// not begin with 0.

#include <optional>
#include <QLocale>
#include <QString>

namespace common::text {

// A value text typed in `locale`, in the one form it is stored in: the number at its start
// (after blanks and a sign) with "." as its decimal sign and without grouping, the rest of the
// text as typed ("1,000.5V" in English and "1.000,5V" in German give "1000.5V"). The locale's
// decimal sign is its decimal sign; the locale's group sign groups, the apostrophe beside
// U+2019 and the blank beside the no-break spaces where the locale groups with one of them
// ("1'000.5" in Swiss German, "1 000,5" in French). One "." or "," that cannot group in the
// locale is a decimal sign ("1,5" in English, "1.5" in German). Nullopt when the number cannot
// be read whole so: two decimal signs, a grouping sign the locale does not use or in a wrong
// place ("1,000.5" in German, "1'000" in English, "1,00,000"). A text that does not begin with
// a number comes back as it is.
std::optional<QString> TypedValueText(const QString& typed, const QLocale& locale = QLocale());
// The number of a text that is a typed number and nothing else (blanks around it), read as
// TypedValueText reads it; nullopt for anything else ("5mA", "abc", "1,000.5" in German).
std::optional<double> TypedNumberValue(const QString& typed, const QLocale& locale = QLocale());

// A stored value text whose number groups its digits, as an older program stored what was typed,
// with its number ungrouped: where "." and "," both stand in it, the last is its decimal sign
// ("1,000.5V" and "1.000,5V" give "1000.5V"); a number grouped by one kind of sign alone
// ("1,000,000V", "1'000V", "1 000V") has no decimal sign. A number with one "." or "," and no
// other sign stays as it stands: that sign is its decimal sign ("1,000V" is 1 V). Nullopt when
// the number cannot be read whole ("1,00.5V", "1.2.3V", "1 5V").
std::optional<QString> UngroupedStoredText(const QString& stored);

} // namespace common::text
