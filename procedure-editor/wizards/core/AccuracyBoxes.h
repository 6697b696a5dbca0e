#pragma once
// The accuracy boxes and typed quantities of the wizard pages as they are stored: "." as the
// decimal sign whichever sign was typed, no grouping, and a unit that says what the number
// means. A number is typed in the locale's form, its grouping included ("1,000.5" in English,
// "1.000,5" in German: typedNumber); one that cannot be read whole is refused.
//
// A percentage is a number. An absolute is a number in its box's unit ("R", "kR", "mA"),
// typed bare, with that unit, or with another prefix of the same unit, which is converted
// ("50mR" in an ohms box is "0.05R", "5MR" in a kilo-ohms box "5000kR"; "Ω" reads as "R"). A quantity (a range,
// a resolution, a test point) keeps the prefix it was typed with. Anything else (text, two
// decimal signs, a sign inside, another unit) is refused and the box is left as typed, for
// the page to name it in its validation lines.

#include <optional>
#include <QString>

namespace stenrow::wizards {

// A number and the prefix letter it was typed with ("" for none), read from "2,5 mA" when
// `baseUnit` is "A". A bare number is allowed when `bareAllowed`.
struct TypedQuantity {
    double number = 0;
    QString prefix;
    bool bare = false; // no unit typed
};
std::optional<TypedQuantity> readQuantity(const QString& text, const QString& baseUnit,
                                          bool bareAllowed = true);

// `box` cleared when blank, else rewritten as a number of 0 or more with "."; false (the box
// as typed) for anything else.
bool storePercent(QString& box);

// How an absolute box is written back.
enum class AbsoluteForm {
    WithUnit, // "0.05R": the box carries its unit
    Bare,     // "0.05": the writer appends the unit
};
// `box` cleared when blank, else rewritten in `unit` (with its prefix, "kR"); false (the box
// as typed) when it is not a number of 0 or more in a prefix of the unit's base.
bool storeAbsolute(QString& box, const QString& unit, AbsoluteForm form);

// `box` rewritten as its number with "." and the prefix and unit it was typed with, the base
// unit appended to a bare number ("2,5" -> "2.5R", "2kR" stays); false (the box as typed)
// when it is not a number above 0 in a prefix of `baseUnit`.
bool storeQuantity(QString& box, const QString& baseUnit);

// A count or a size typed in a box: a number with either decimal sign, bare or followed by
// `unit` itself ("10", "10V", "2,5 A"); nullopt for anything else, another prefix included.
std::optional<double> typedQuantity(const QString& text, const QString& unit);

} // namespace stenrow::wizards
