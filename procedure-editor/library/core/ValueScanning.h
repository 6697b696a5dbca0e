#pragma once
// Value texts of a procedure's tests ("10.5mV", "100kR", "47R4", "1,5V") read as numbers for
// the test editor and the wizards. The prefix letter is compared as written: "k" is kilo,
// "K" and "P" are no prefix (the run's value reader, common::text::ParseEngValue, keeps its
// own rule).

#include <QString>

namespace stenrow {

struct SplitValue {
    double number = 0; // in base units
    QString unit;      // as written, prefix letter kept; "R4" of a four-wire value kept whole
};

// Splits a value text into its number (scaled by the unit's prefix) and its unit. The unit is
// the run of trailing characters with codes from 58 up, "/", ".", a double quote or an
// apostrophe; a text of more than two characters ending in "R4" keeps its "4" out of the
// scan and appends it to the unit. The number is the leading number of what is left, one comma
// read as the decimal point; a number that groups its digits is read whole ("1,000.5V" is
// 1000.5: UngroupedStoredText), one that cannot be read whole gives 0, never its first part;
// nothing numeric gives 0. Never fails: "5%" gives 5
// with no unit, "YES" gives 0 and "YES", "R4" alone gives 0 and "4".
SplitValue SplitValueUnits(const QString& valueText);

// The size of `counts` display counts at `decimals` decimal places in the base units of the
// value's prefix: counts x 10^-decimals x the prefix factor, negative when the number of the
// text starts with "-". The number itself does not enter the result. Single precision, as
// the editor stores resolutions; 0 when the result is not a finite number.
float ScaledResolution(const QString& valueText, int decimals, int counts);

// The factor of a unit's first letter as written (T, G, M, k, m, u, n, p, f, a), 1 for any
// other letter or an empty unit.
double UnitPrefixFactor(const QString& unit);

// One of the prefix letters of UnitPrefixFactor, as written (a f p n u m k M G T).
bool IsPrefixLetter(QChar c);

} // namespace stenrow
