#pragma once
// The accuracy boxes of the wizard pages as they are stored: a percentage as a plain number
// with "." ("2,5" gives "2.5"), an absolute term as a number and the box's unit ("5" in a
// mV box gives "5mV", "0.5V" gives "500mV"). Letters, signs, two decimal separators or
// another kind of unit are refused, and the box is left as typed.

#include <optional>
#include <QString>

namespace stenrow::wizards {

// True when `box` is empty (cleared) or a number of at least 0, rewritten as stored.
bool normalisePercentBox(QString& box);

// `unit` is a prefix letter and a base unit ("mV", "mA", "mR"). True when `box` is empty
// (cleared), a bare number, or a number with the base unit under any SI prefix (converted
// to `unit`); the box then holds the number and `unit`.
bool normaliseAbsoluteBox(QString& box, const QString& unit);

// A count or a size typed in a box: a number with either decimal sign, optionally followed
// by `unit` ("10", "10V", "2,5 A"); nullopt for anything else.
std::optional<double> typedQuantity(const QString& text, const QString& unit);

} // namespace stenrow::wizards
