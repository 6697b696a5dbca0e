#include "AccuracyLimits.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <QSqlField>
#include <QSqlRecord>
#include <utility>

namespace runval {

namespace {

using common::text::FormatLocal;

struct Split {
    QStringView number;
    QStringView unit;
};

// Splits a value text into its number and the trailing unit: the unit is every character
// from the right end for which `inUnit` holds; a blank ends it. A blank number reads as 0.
template <typename Pred> Split splitUnit(QStringView text, Pred inUnit) {
    qsizetype i = text.size();
    while (i > 0 && text.at(i - 1) != QLatin1Char(' ') && inUnit(text.at(i - 1)))
        --i;
    return Split{text.left(i), text.mid(i)};
}

// Multiplier of a unit's first letter (K is not kilo here).
double unitMultiplier(QStringView unit) {
    if (unit.isEmpty())
        return 1;
    switch (unit.front().unicode()) {
    case 'T':
        return 1e12;
    case 'G':
        return 1e9;
    case 'M':
        return 1e6;
    case 'k':
        return 1e3;
    case 'm':
        return 1e-3;
    case 'u':
        return 1e-6;
    case 'n':
        return 1e-9;
    case 'p':
        return 1e-12;
    case 'f':
        return 1e-15;
    case 'a':
        return 1e-18;
    default:
        return 1;
    }
}

// 10^d, exact for the decimals a display has.
double powerOfTen(int d) {
    static constexpr double kPowers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (d >= 0 && d < static_cast<int>(std::size(kPowers)))
        return kPowers[d];
    return std::pow(10.0, d);
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

class Steps {
public:
    Steps(const AccuracyInputs& in, common::DialogService& dialogs) : in_(in), dialogs_(dialogs) {}

    // The field's text, or nullopt when empty; reports a field the record lacks.
    std::optional<QString> field(const char* name, const std::optional<QString>& value) {
        if (!in_.missingFields.isEmpty() &&
            in_.missingFields.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            report(3265, QStringLiteral("Item not found in this collection."));
            return std::nullopt;
        }
        if (!value || value->isEmpty())
            return std::nullopt;
        return value;
    }

    // A whole-number field: -1 when empty, the rounded number otherwise (16-bit).
    int wholeNumber(const char* name, const std::optional<QString>& value) {
        const auto text = field(name, value);
        if (!text)
            return -1;
        const double v =
            std::nearbyint(common::text::ReadStoredNumber(*text).valueForCheck()); // halves to even
        if (std::isnan(v)) {
            report(13, QStringLiteral("Type mismatch"));
            return -1;
        }
        if (!std::isfinite(v) || v < -32768 || v > 32767) {
            report(6, QStringLiteral("Overflow"));
            return -1;
        }
        return static_cast<int>(v);
    }

    void report(int number, const QString& description) {
        dialogs_.show(QStringLiteral("Accuracy Calculation Error"),
                      QStringLiteral("The following error occurred while calculating the accuracy value : ") +
                          QStringLiteral("\r\rError ") + QString::number(number) + QStringLiteral(" : ") +
                          description + QStringLiteral("\r\rClick OK to Continue."),
                      common::MsgIcon::Exclamation);
    }

private:
    const AccuracyInputs& in_;
    common::DialogService& dialogs_;
};

// |number x multiplier|, or 0 for a number above 1e38 (or one that is not finite).
double term(double number, double multiplier) {
    if (!(number <= 1e38) || !std::isfinite(number))
        return 0;
    return std::fabs(number * multiplier);
}

struct OutputPrefix {
    double threshold;
    const char* letter;
};
constexpr OutputPrefix kOutputPrefixes[] = {{1e18, "E"},  {1e15, "P"},  {1e12, "T"}, {1e9, "G"},  {1e6, "M"},
                                            {1e3, "k"},   {1, ""},      {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"},
                                            {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"}};

} // namespace

AccuracyInputs AccuracyInputs::fromRecord(const QSqlRecord& record, const QString& nominalText) {
    AccuracyInputs in;
    in.nominal = nominalText;
    auto read = [&](const char* name, std::optional<QString>& out) {
        const int index = record.indexOf(QLatin1String(name));
        if (index < 0) {
            in.missingFields << QLatin1String(name);
            return;
        }
        const QVariant v = record.value(index);
        if (!v.isNull())
            out = v.toString();
    };
    read("%Reading", in.percentReading);
    read("%Full_Scale", in.percentFullScale);
    read("Inst_Range", in.instRange);
    read("Inst_Zero", in.instZero);
    read("Meter_Range", in.meterRange);
    read("Read_DP", in.readDp);
    read("NUMBER_OF_DECIMAL_PLACES", in.decimalPlaces);
    return in;
}

namespace {

// The total limit `T` as shown: the output prefix (8), one decimal with a trailing ".0"
// dropped (9), and the nominal's unit without its own prefix (11). Empty when the number
// shows no digit above zero (10).
QString accuracyLimitText(double T, QStringView nominalUnit) {
    // 8. Output prefix.
    const char* prefix = "";
    double divisor = 1;
    for (const auto& p : kOutputPrefixes) {
        if (T >= p.threshold) {
            prefix = p.letter;
            divisor = p.threshold;
            break;
        }
    }

    // 9. One decimal, a trailing ".0" dropped.
    QString number = QString::number(T / divisor, 'g', 15);
    FormatLocal(number, QStringLiteral("0000000000.0"));
    if (number.endsWith(QLatin1String(".0")) || number.endsWith(QLatin1String(",0")))
        number.chop(2);

    // 10. Nothing to show.
    if (std::none_of(number.cbegin(), number.cend(),
                     [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
        return {};

    // 11. The nominal's unit without its own prefix.
    QStringView unit = nominalUnit;
    if (!unit.isEmpty() && QStringView(u"TGMkmunpf").contains(unit.front()))
        unit = unit.mid(1);
    return number + QLatin1String(prefix) + unit.toString();
}

} // namespace

AccuracyLimit CalcAccuracyLimits(const AccuracyInputs& in, common::DialogService& dialogs) {
    Steps steps(in, dialogs);
    AccuracyLimit out;

    // 1. Nominal: a trailing R4 (four-wire) counts as R.
    QStringView nominalText(in.nominal);
    if (nominalText.size() > 1 && nominalText.endsWith(QLatin1String("R4")))
        nominalText.chop(1);
    const Split nominal = splitUnit(
        nominalText, [](QChar c) { return !isDigit(c) && c != QLatin1Char(',') && c != QLatin1Char('.'); });
    const double nominalNumber = common::text::ReadStoredNumber(nominal.number).value;
    const double nominalMultiplier = unitMultiplier(nominal.unit);

    // 2. Zero and range terms.
    auto valueField = [&](const char* name, const std::optional<QString>& value, double& number) {
        number = 0;
        const auto text = steps.field(name, value);
        if (!text)
            return 0.0;
        const Split s = splitUnit(*text, [](QChar c) { return !isDigit(c); });
        number = common::text::ReadStoredNumber(s.number).value;
        return term(number, unitMultiplier(s.unit));
    };
    double zeroNumber = 0;
    double rangeNumber = 0;
    const double Z = valueField("Inst_Zero", in.instZero, zeroNumber);
    const double R = valueField("Inst_Range", in.instRange, rangeNumber);

    // 3. The reading term's base.
    const double V = term(nominalNumber, nominalMultiplier);

    // 4. Decimals and counts.
    const int d1 = steps.wholeNumber("NUMBER_OF_DECIMAL_PLACES", in.decimalPlaces);
    const int d2 = steps.wholeNumber("Read_DP", in.readDp);
    const int n = steps.wholeNumber("Meter_Range", in.meterRange);

    // 5. Counts of the last digit, in the unit the reading is shown in (the nominal's).
    double C = 0;
    const bool nominalAboveZero = std::isfinite(nominalNumber) && std::fabs(nominalNumber) > 0;
    if ((d1 >= 0 || d2 >= 0) && (nominalAboveZero || rangeNumber > 0) && n >= 0) {
        const int d = d2 >= 0 ? d2 : d1;
        C = std::fabs(n / powerOfTen(d) * nominalMultiplier);
        out.nominalPrefixMultiplier = nominalMultiplier;
    }

    // 6. Percentages.
    auto percent = [&](const char* name, const std::optional<QString>& value) {
        const auto text = steps.field(name, value);
        if (!text)
            return 0.0;
        return common::text::ReadStoredNumber(*text).value;
    };
    const double r = percent("%Reading", in.percentReading);
    const double s = percent("%Full_Scale", in.percentFullScale);

    // 7. Total.
    double T = 0;
    if (V != 0 && r != 0)
        T = V / 100 * r;
    if (R != 0 && s != 0)
        T += R / 100 * s;
    T += Z + C;
    if (V == 0 && R == 0 && Z == 0)
        T = 0;
    T = std::fabs(T);
    if (!std::isfinite(T))
        T = 0;

    // 8 to 11: the text, when it shows anything.
    if (QString text = accuracyLimitText(T, nominal.unit); !text.isEmpty())
        out.text = std::move(text);
    return out;
}

} // namespace runval
