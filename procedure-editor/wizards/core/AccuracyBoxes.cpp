/*
 * Turns what was typed in a box into the text that is stored. The store functions read the box
 * through typedNumber or readQuantity, check its range and rewrite it through plainNumber; on a
 * refusal they return before touching the box. readQuantity splits number, prefix and base unit,
 * and its callers decide whether the prefix is converted, kept or refused.
 */
#include "procedure-editor/wizards/core/AccuracyBoxes.h"

#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/ValueScanning.h"
#include "procedure-editor/wizards/core/TestWriters.h"

#include <QRegularExpression>

namespace stenrow::wizards {

namespace {

// The base of a unit written with its prefix: "kR" -> "R", "R" -> "R", "mA" -> "A".
QString baseOf(const QString& unit) {
    // A unit of one letter is returned whole, even if that letter could also be a prefix.
    return unit.size() > 1 && IsPrefixLetter(unit.front()) ? unit.mid(1) : unit;
}

// A number as stored: "." as the decimal sign, no exponent, no trailing zeros ("0.00005", "5000").
QString plainNumber(double value) {
    // Twelve decimals are written and the spare zeros cut: 0.05 goes from "0.050000000000" to
    // "0.05", and 5000 loses its zeros and then the bare point. The test for a point protects the
    // zeros of a whole number.
    QString text = QString::number(value, 'f', 12);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

std::optional<TypedQuantity> readQuantity(const QString& text, const QString& baseUnit, bool bareAllowed) {
    // A number without sign, read whole as the desktop's locale writes numbers, then at most one
    // unit word.
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(text, common::text::AfterNumber::Unit);
    if (!read.whole() || read.number.startsWith(QLatin1Char('-')) || read.number.startsWith(QLatin1Char('+')))
        return std::nullopt;
    QString unit = read.unit();
    if (unit.contains(QRegularExpression(QStringLiteral(R"(\s)"))))
        return std::nullopt;
    // Done before the base unit is compared, so "kΩ" passes as "kR" and gives the prefix "k".
    unit.replace(QString::fromUtf8("\u03a9"), QStringLiteral("R"));
    if (unit.isEmpty())
        return bareAllowed ? std::optional<TypedQuantity>(TypedQuantity{read.value, {}, true}) : std::nullopt;
    if (!unit.endsWith(baseUnit))
        return std::nullopt;
    // What stands before the base unit must be empty or one known prefix letter: "mA" leaves "m",
    // while two letters are refused.
    const QString prefix = unit.left(unit.size() - baseUnit.size());
    if (prefix.size() > 1 || (prefix.size() == 1 && !IsPrefixLetter(prefix.front())))
        return std::nullopt;
    return TypedQuantity{read.value, prefix, false};
}

bool storePercent(QString& box) {
    if (box.trimmed().isEmpty()) {
        box.clear();
        return true;
    }
    const auto number = typedNumber(box);
    if (!number || *number < 0)
        return false;
    box = plainNumber(*number);
    return true;
}

bool storeAbsolute(QString& box, const QString& unit, AbsoluteForm form) {
    if (box.trimmed().isEmpty()) {
        box.clear();
        return true;
    }
    const QString base = baseOf(unit);
    const auto typed = readQuantity(box, base);
    if (!typed)
        return false;
    const QString unitPrefix = unit.left(unit.size() - base.size());
    double number = typed->number;
    // A bare number is already in the box's unit: "2" in a "kR" box means 2kR. Its empty prefix
    // must not be converted as if ohms were typed. "250R" in that box becomes 250 / 1000 =
    // "0.25kR".
    if (!typed->bare && typed->prefix != unitPrefix)
        number = number * UnitPrefixFactor(typed->prefix) / UnitPrefixFactor(unitPrefix);
    box = plainNumber(number) + (form == AbsoluteForm::WithUnit ? unit : QString());
    return true;
}

bool storeQuantity(QString& box, const QString& baseUnit) {
    const auto typed = readQuantity(box, baseUnit);
    if (!typed || typed->number <= 0)
        return false;
    box = plainNumber(typed->number) + typed->prefix + baseUnit;
    return true;
}

std::optional<double> typedQuantity(const QString& text, const QString& unit) {
    const auto typed = readQuantity(text, unit);
    // The result is a number alone and could not tell "10kV" from "10V", so a prefix is refused.
    if (!typed || !typed->prefix.isEmpty())
        return std::nullopt;
    return typed->number;
}

} // namespace stenrow::wizards
