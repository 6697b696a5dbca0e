/*
 * Turns budget values into text and back. A PrefixRule picks an engineering prefix by magnitude
 * and remembers it, displayForm scales by it and writes one decimal, and engValue reads such a
 * text as a number again. FormatUncertainty works on a finished text and rounds only its leading
 * number. The unit helpers take the unit from the end of a test value or from behind its number,
 * and drop a trailing "4".
 */
#include "calibration-run/uncertainty/budget/Figures.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <QLocale>

namespace runval::uncertainty {

Prefix PrefixRule::choose(double y) {
    struct Step {
        float atLeast;
        const char* letter;
        double factor;
    };
    static const Step steps[] = {{1e18f, "E", 1e18},  {1e15f, "P", 1e15},   {1e12f, "T", 1e12},
                                 {1e9f, "G", 1e9},    {1e6f, "M", 1e6},     {1000.0f, "k", 1e3},
                                 {1.0f, "", 1.0},     {0.001f, "m", 1e-3},  {1e-6f, "u", 1e-6},
                                 {1e-9f, "n", 1e-9},  {1e-12f, "p", 1e-12}, {1e-15f, "f", 1e-15},
                                 {1e-18f, "a", 1e-18}};
    // Value and steps are compared as floats, so a double a hair under a step still reaches it:
    // 0.00099999999999 becomes the same float as 0.001f and gets "m".
    const float v = static_cast<float>(y);
    // The steps fall in size, so the first hit is the largest prefix that fits. NaN passes no
    // comparison and leaves last_ as it was.
    for (const Step& s : steps)
        if (v >= s.atLeast) {
            last_ = Prefix{QString::fromLatin1(s.letter), s.factor};
            break;
        }
    return last_;
}

QString displayForm(double x, const Prefix& prefix, const QString& unit) {
    const double scaled = prefix.factor != 0 ? x / prefix.factor : x;
    return common::text::FormatLocal(QString::number(scaled, 'g', 15), QStringLiteral("#####0.0"),
                                     QLocale::c())
               .trimmed() +
           prefix.letter + unit;
}

QString displayForm(double x, double y, const QString& unit, PrefixRule& rule) {
    return displayForm(x, rule.choose(y), unit);
}

double engValue(const QString& text) {
    return common::text::StoredValueOf(text);
}

QString FormatUncertainty(const QString& text) {
    const float a = static_cast<float>(common::text::ReadStoredNumber(text).value);
    qsizetype cut = 0;
    while (cut < text.size() && (text[cut].isDigit() || text[cut] == QLatin1Char('.')))
        ++cut;
    const QString suffix = text.mid(cut);
    struct Step {
        float below;
        float scale;
    };
    static const Step steps[] = {{0.001f, 100000.0f}, {0.01f, 10000.0f}, {0.1f, 1000.0f},
                                 {1.0f, 100.0f},      {10.0f, 10.0f},    {100.0f, 1.0f},
                                 {1000.0f, 0.1f},     {10000.0f, 0.01f}, {100000.0f, 0.001f}};
    // Used from 100000 up, where no step matches: 123456 becomes 123.456, then 123, then 123000.
    // Below that the scale brings 123 to 12.3, which rounds to 12 and returns as 120.
    float scale = 0.001f;
    for (const Step& s : steps)
        if (a < s.below) {
            scale = s.scale;
            break;
        }
    const float rounded = std::nearbyint(a * scale) / scale; // halves to even
    // Seven digits hide the float's error, so 0.012 is not written with stray digits behind it.
    return QString::number(static_cast<double>(rounded), 'g', 7).trimmed() + suffix;
}

QString mapUnit(QChar unit) {
    if (unit == QLatin1Char('C'))
        return QStringLiteral("\u00b0C");
    if (unit == QLatin1Char('z'))
        return QStringLiteral("Hz");
    if (unit == QLatin1Char('M'))
        return QStringLiteral("RPM");
    return unit.isNull() ? QString() : QString(unit);
}

QString testUnit(const QString& testValue) {
    const QString v = testValue;
    if (v.isEmpty())
        return {};
    // The size check keeps a lone "4" from reading the character before the start.
    if (v.endsWith(QLatin1Char('4')) && v.size() > 1)
        return mapUnit(v[v.size() - 2]);
    return mapUnit(v.back());
}

QString unitPart(const QString& testValue) {
    qsizetype cut = 0;
    while (cut < testValue.size() && (testValue[cut].isDigit() || testValue[cut] == QLatin1Char('.')))
        ++cut;
    // Digits are already gone here, so "104" leaves an empty unit and only a "4" behind a unit is
    // chopped: "100R4" gives "R".
    QString unit = testValue.mid(cut);
    if (unit.endsWith(QLatin1Char('4')))
        unit.chop(1);
    return unit;
}

} // namespace runval::uncertainty
