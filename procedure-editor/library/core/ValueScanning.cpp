#include "procedure-editor/library/core/ValueScanning.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/TypedValue.h"

#include <cmath>

namespace stenrow {

namespace {

bool scannedIntoUnit(QChar c) {
    return c.unicode() >= 58 || c == u'/' || c == u'.' || c == u'"' || c == u'\'';
}

bool endsFourWire(const QString& text) {
    return text.endsWith(QLatin1String("R4"));
}

} // namespace

double UnitPrefixFactor(const QString& unit) {
    // The same letters as the run's reader with "K" refused: its case-as-written table.
    return common::text::PrefixScale(unit);
}

bool IsPrefixLetter(QChar c) {
    return UnitPrefixFactor(QString(c)) != 1.0;
}

SplitValue SplitValueUnits(const QString& valueText) {
    // Three blanks in front stop the backward scan before the start of the text.
    const QString padded = QStringLiteral("   ") + valueText;
    const bool fourWire = valueText.size() > 2 && endsFourWire(valueText);
    qsizetype end = padded.size() - (fourWire ? 1 : 0);
    qsizetype start = end;
    while (start > 0 && scannedIntoUnit(padded[start - 1]))
        --start;
    SplitValue out;
    out.unit = padded.mid(start, end - start);
    if (endsFourWire(valueText))
        out.unit += QLatin1Char('4');
    // One "," is the decimal sign, as older procedures stored it; a number that groups its
    // digits is read whole, and one that cannot be read whole is no number (never its first part).
    const QString numberText = padded.left(std::max<qsizetype>(0, padded.size() - out.unit.size()));
    out.number = common::text::ReadStoredNumber(numberText).value * UnitPrefixFactor(out.unit);
    return out;
}

float ScaledResolution(const QString& valueText, int decimals, int counts) {
    QString text = valueText;
    if (endsFourWire(text))
        text.chop(1);
    text.prepend(QLatin1Char(' '));
    QString unit;
    while (text != QLatin1String(" ")) {
        const QChar last = text.back();
        if ((last >= u'0' && last <= u'9') || last == u',' || last == u'.')
            break;
        unit = QString(last + unit).trimmed();
        text.chop(1);
    }
    const float step = static_cast<float>(std::pow(10.0, -decimals) * counts);
    const double factor = UnitPrefixFactor(unit);
    const double result = text.trimmed().startsWith(QLatin1Char('-')) ? -factor * step : factor * step;
    const float single = static_cast<float>(result);
    return std::isfinite(single) ? single : 0.0f;
}

} // namespace stenrow
