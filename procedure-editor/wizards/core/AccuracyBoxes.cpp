#include "procedure-editor/wizards/core/AccuracyBoxes.h"

#include "common/text/EngValue.h"
#include "procedure-editor/wizards/core/TestWriters.h"

#include <array>
#include <QRegularExpression>

namespace stenrow::wizards {

namespace {

// The prefixes an absolute term may carry, with their factors.
struct BoxPrefix {
    QChar letter;
    double factor;
};
constexpr std::array<BoxPrefix, 5> kBoxPrefixes{
    {{u'p', 1e-12}, {u'n', 1e-9}, {u'u', 1e-6}, {u'm', 1e-3}, {u'k', 1e3}}};

std::optional<double> boxUnitFactor(const QString& given, const QString& base) {
    if (given == base)
        return 1.0;
    if (given.size() != base.size() + 1 || !given.endsWith(base))
        return std::nullopt;
    for (const BoxPrefix& p : kBoxPrefixes)
        if (given.front() == p.letter)
            return p.factor;
    return std::nullopt;
}

// The base unit of a stored unit ("mV" gives "V"); "Ω" stands for "R".
QString boxBaseUnit(const QString& unit) {
    return unit.size() > 1 ? unit.mid(1) : unit;
}

} // namespace

bool normalisePercentBox(QString& box) {
    const QString t = box.trimmed();
    if (t.isEmpty()) {
        box.clear();
        return true;
    }
    if (t.contains(QLatin1Char('+')) || t.contains(QLatin1Char('-')))
        return false;
    const auto number = typedNumber(t);
    if (!number || *number < 0)
        return false;
    box = storedNumber(*number);
    return true;
}

bool normaliseAbsoluteBox(QString& box, const QString& unit) {
    if (box.trimmed().isEmpty()) {
        box.clear();
        return true;
    }
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d+[.,]?\d*|[.,]\d+)\s*(\S*)\s*$)"));
    const auto match = form.match(box);
    if (!match.hasMatch())
        return false;
    const auto number = typedNumber(match.captured(1));
    if (!number)
        return false;
    QString given = match.captured(2);
    given.replace(QString::fromUtf8("Ω"), QStringLiteral("R"));
    double value = *number;
    if (!given.isEmpty()) {
        const QString base = boxBaseUnit(unit);
        const auto from = boxUnitFactor(given, base);
        const auto to = boxUnitFactor(unit, base);
        if (!from || !to)
            return false;
        // Rounded to the digits typed, so that 0.5V reads 500mV and not 499.99999999999994mV.
        value = common::text::RoundHalfEven(value * *from / *to, 9);
    }
    box = storedNumber(value) + unit;
    return true;
}

std::optional<double> typedQuantity(const QString& text, const QString& unit) {
    QString t = text.trimmed();
    if (!unit.isEmpty() && t.endsWith(unit))
        t.chop(unit.size());
    if (t.contains(QLatin1Char('+')) || t.contains(QLatin1Char('-')))
        return std::nullopt;
    return typedNumber(t);
}

} // namespace stenrow::wizards
