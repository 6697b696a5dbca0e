/*
 * Works out a test's uncertainty text from its value, its tolerance and the table.
 * CalcSystemUncert scales the value to base units, systemUncertRow turns function, type and size
 * into a row, and that row's percentage and zero term are combined as a root sum of squares before
 * a prefix is chosen. Some functions leave earlier with a plain percentage. A test without a row
 * gives an empty result, while a row with a blank REF gives an error that systemUncertErrorText
 * words for a box.
 */
#include "procedure-editor/library/core/SystemUncert.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>
#include <span>

namespace stenrow {

namespace text = common::text;

namespace {

// The limits must rise, as decadeRow takes the first that fits, and their count must match the
// rows of a table block: five here, for rows 1 to 5 and again 6 to 10. The margin above the decade
// keeps 10 itself, or 10.05, in the row that ends at 10.1.
constexpr std::array<double, 5> kVoltageLimits{0.101, 1.01, 10.1, 101, 1010};
constexpr std::array<double, 8> kCurrentLimits{0.000101, 0.00101, 0.0101, 0.101, 1.01, 10.1, 101, 1010};
constexpr std::array<double, 11> kResistanceLimits{0.101,  1.01,    10.1,     101,    1010,   10100,
                                                   101000, 1010000, 10100000, 1.01e8, 1.001e9};

// The first row of a block whose upper limit `value` does not exceed; 0 beyond the last.
int decadeRow(int firstRow, std::span<const double> limits, double value) {
    for (size_t i = 0; i < limits.size(); ++i)
        if (value <= limits[i])
            return firstRow + static_cast<int>(i);
    return 0;
}

// A number of a value, tolerance or zero text read as a single would hold it: 0 beyond.
double boundedNumber(const QString& text) {
    const double n = text::ReadStoredNumber(text).value;
    return std::fabs(n) > 1e38 ? 0.0 : n;
}

// The unit of a value or tolerance text: its trailing characters that are neither digits nor
// "."; blanks around it dropped.
QString valueUnit(const QString& text) {
    return text::UnitOf(text).trimmed();
}

// The unit of a zero term: its trailing characters that are not digits.
QString zeroUnit(const QString& text) {
    qsizetype i = text.size();
    while (i > 0 && !(text[i - 1] >= u'0' && text[i - 1] <= u'9'))
        --i;
    return text.mid(i).trimmed();
}

struct ResultPrefix {
    double value;
    const char* letter;
};
constexpr ResultPrefix kResultPrefixes[] = {{1e18, "E"},  {1e15, "P"},  {1e12, "T"}, {1e9, "G"},  {1e6, "M"},
                                            {1e3, "k"},   {1, ""},      {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"},
                                            {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"}};

ResultPrefix resultPrefix(double u) {
    for (const ResultPrefix& p : kResultPrefixes)
        if (u >= p.value)
            return p;
    // Zero and anything below 1e-18 get no letter; they round to "0" later and so end as an empty
    // result.
    return {1, ""};
}

// A single-precision number as the system writes it: up to seven significant digits.
QString singleText(double x) {
    QString s = QString::number(static_cast<double>(static_cast<float>(x)), 'g', 7);
    return s.replace(QLatin1Char('.'), text::DecimalSign());
}

// A negative term counts as nothing instead of turning positive when squared, so a negative
// tolerance adds no uncertainty.
double square(double term) {
    return term > 0 ? term * term : 0.0;
}

} // namespace

// Type "1" picks a fixed row by function alone. For other types, functions 1 to 5 choose a block
// and the size chooses the row in it, with a second block for type "3": function 1 at 5 gives row
// 3, or row 8 when measured. A size above the last limit gives 0.
int systemUncertRow(const QString& function, const QString& type, double value) {
    const double a = std::fabs(value);
    if (type == QLatin1String("1")) {
        if (function == QLatin1String("1"))
            return 79;
        if (function == QLatin1String("2"))
            return 78;
        if (function == QLatin1String("3") || function == QLatin1String("4"))
            return 75;
        return 0;
    }
    const bool measured = type == QLatin1String("3");
    const std::optional<int> code = text::StoredWholeNumber<int>(function);
    if (!code)
        return 0;
    const int f = *code;
    switch (f) {
    // The blocks lie end to end (1 to 5, 6 to 10, 11 to 15, 16 to 20, 21 to 28 and on), so one
    // more limit in an array would run into the next block.
    case 1:
        return decadeRow(measured ? 6 : 1, kVoltageLimits, a);
    case 3:
        return decadeRow(measured ? 16 : 11, kVoltageLimits, a);
    case 2:
        return decadeRow(measured ? 29 : 21, kCurrentLimits, a);
    case 4:
        return decadeRow(measured ? 45 : 37, kCurrentLimits, a);
    case 5:
        return decadeRow(measured ? 64 : 53, kResistanceLimits, a);
    case 6:
        return 76;
    case 7:
        return 77;
    case 8:
        return 78;
    case 9:
        return 75;
    case 11:
        return 83;
    case 12:
        return 82;
    case 21:
        return 81;
    default:
        return f >= 13 && f <= 20 ? 80 : 0;
    }
}

SystemUncert CalcSystemUncert(QString& valueText, QString& toleranceText, const QString& function,
                              const QString& type, const common::repositories::SysUncertTable& table,
                              double toleranceWeight) {
    SystemUncert out;
    const bool scope = type == QLatin1String("1");
    if (!scope && type != QLatin1String("2") && type != QLatin1String("3") && type != QLatin1String("4"))
        return out;

    double a = 0;
    double t = 0;
    QString valueUnitText;
    if (!scope) {
        // Done before the unit is read: "10R4" must become "10R", or its last digit would hide the
        // unit. A bare "R4" is left alone.
        if (valueText.size() > 2 && valueText.endsWith(QLatin1String("R4")))
            valueText.chop(1);
        valueUnitText = valueUnit(valueText);
        a = std::fabs(boundedNumber(valueText)) * text::PrefixFactor(valueUnitText);
        if (toleranceText.endsWith(QLatin1Char('%')))
            toleranceText.chop(1);
        // The tolerance is scaled by its own prefix, which may differ from the value's.
        t = boundedNumber(toleranceText) * text::PrefixFactor(valueUnit(toleranceText));
    }

    // For type "1" `a` is still 0, which does no harm as its rows do not depend on size.
    const int row = systemUncertRow(function, type, a);
    if (row == 0)
        return out;
    const auto& entry = table[static_cast<size_t>(row - 1)];
    if (entry.REF.trimmed().isEmpty()) {
        out.errorNumber = kSystemUncertRowMissing;
        out.error = QStringLiteral("The system uncertainty table (Labunc.MDB) has no row %1.").arg(row);
        return out;
    }
    const double percent = text::ReadStoredNumber(entry.PercentOfReading).value;

    const bool percentage = scope ? (function == QLatin1String("1") || function == QLatin1String("2"))
                                  : function == QLatin1String("8");
    if (percentage) {
        const double n = boundedNumber(toleranceText);
        // A fifth of the tolerance plus the table figure as a factor on it: tolerance 5 with 0.01
        // gives 1 + 0.05, shown as "1.05%".
        const double x = n * 0.2 + n * percent;
        out.text = singleText(std::fabs(x)) + QLatin1Char('%');
        return out;
    }
    // Type "1" with function "3" or "4" gets this far: a missing row is still reported for it, but
    // no text is made.
    if (scope || function == QLatin1String("23"))
        return out;

    const QString zero = entry.ZERO.trimmed();
    const QString zUnit = zeroUnit(zero);
    // A zero term without a unit counts as 0, whatever its number.
    const double z = zUnit.isEmpty() ? 0.0 : text::ReadStoredNumber(zero).value * text::PrefixFactor(zUnit);
    const double p = (a != 0 && percent != 0) ? a / 100 * percent : 0.0;
    // The halving and doubling cancel out, leaving the root of p² + z². A reading of 3 V at 0.0001
    // percent gives 3e-6; with a zero term of "4uV" the result is 5e-6, so "5uV" when the
    // tolerance weight is 0.
    const double u1 = 2 * std::sqrt(square(p / 2) + square(z / 2));
    double u = 2 * std::sqrt(square(u1 / 2) + square(toleranceWeight * t / 2));
    // A minus sign drops the whole result, not just the zero term: `u` becomes 0 and the check
    // below returns an empty text.
    if (zero.startsWith(QLatin1Char('-')))
        u = 0;

    const ResultPrefix prefix = resultPrefix(u);
    QString number = text::FormatNumber(u / prefix.value, QStringLiteral("0.0"));
    // Handles either decimal sign: "3.0" or "3,0" becomes "3", while "750.1" stays.
    if (number.endsWith(QLatin1String(".0")) || number.endsWith(QLatin1String(",0")))
        number.chop(2);
    if (text::ReadStoredNumber(number).value == 0)
        return out;
    // The value's prefix letter was taken into `a`, so it gives way to the result's own: every
    // letter that scaled it goes ("K" and "a" too, or "1KV" would come back as "500mKV").
    QString unit = valueUnitText;
    if (!unit.isEmpty() && text::PrefixFactor(unit.left(1)) != 1.0)
        unit.remove(0, 1);
    out.text = number + QString::fromLatin1(prefix.letter) + unit;
    return out;
}

// The description is filled in last, so a "%" followed by a digit inside it is not taken for a
// placeholder.
QString systemUncertErrorText(const SystemUncert& failed) {
    return QStringLiteral("The following error occurred while calculating the uncertainty value : \n\n"
                          "Error %1 : %2\n\nClick OK to Continue.")
        .arg(failed.errorNumber)
        .arg(failed.error);
}

} // namespace stenrow
