#include "calibration-run/instruments/drivers/MakerDeviation.h"

#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

using common::CR;
using common::text::FormatLocal;
using common::text::FormatNumber;
using common::text::ValComma;

namespace {

QString fixedText(double v, const char* pattern) {
    return FormatLocal(QString::number(v, 'f', 15), QString::fromLatin1(pattern), QLocale());
}
// The fixed text read back and written as a plain number ("10.05", "-10.02").
QString plainFixed(double v, const char* pattern) {
    return numberText(ValComma(fixedText(v, pattern)));
}

double scaledValue(const DeviationInput& in) {
    return in.outputValue * ((in.applied - in.nominal) / in.nominal + 1);
}

struct ThermocoupleLimit {
    int function;
    double low;
    double high;
    const char* text;
};
constexpr ThermocoupleLimit kThermocoupleLimits[] = {
    {13, -140, 1340, "Min = -140\u00b0C : Max = 1340\u00b0C"},
    {14, -180, 750, "Min = -180\u00b0C : Max = 750\u00b0C"},
    {15, 0, 1820, "Min = 0\u00b0C : Max = 1820\u00b0C"},
    {16, 0, 800, "Min = 0\u00b0C : Max = 800\u00b0C"},
    {17, -270, 1300, "Min = -270\u00b0C : Max = 1300\u00b0C"},
    {18, -50, 1700, "Min = -50\u00b0C : Max = 1700\u00b0C"},
    {19, -50, 1700, "Min = -50\u00b0C : Max = 1700\u00b0C"},
    {20, -250, 400, "Min = -250\u00b0C : Max = 400\u00b0C"}};

} // namespace

MakerDeviation DeviateMultiProduct(const MakerDeviationInput& in) {
    const DeviationInput& s = in.step;
    const double value = s.nominal > 0 ? scaledValue(s) : s.applied / (s.unitScale == 0 ? 1 : s.unitScale);
    const int function = s.function.trimmed().toInt();
    for (const ThermocoupleLimit& limit : kThermocoupleLimits) {
        if (limit.function != function || (value >= limit.low && value <= limit.high))
            continue;
        MakerDeviation out;
        out.title = QStringLiteral("8400/7400 Series : Deviation Value Cannot Be Set");
        out.message = QStringLiteral("WARNING :") + CR + CR +
                      QStringLiteral("It is not possible to set the following output") + CR +
                      QStringLiteral("on the 8400/7400 Series calibrator :") + CR + CR +
                      QStringLiteral("Output : ") + fixedText(value, "00000.00").trimmed() + s.unit + CR +
                      QString::fromUtf8(limit.text) + CR + CR + QStringLiteral("Click OK to Continue.");
        return out;
    }
    return MakerDeviation{QStringLiteral("O") + plainFixed(value, "00000.000000"), {}, {}};
}

MakerDeviation DeviateElectricalTest(const MakerDeviationInput& in) {
    const DeviationInput& s = in.step;
    MakerDeviation out;
    double value = 0;
    if (s.nominal > 0) {
        value = scaledValue(s);
    } else if (in.specPercent >= 0) {
        value = ValComma(
            FormatNumber(in.tolerance * in.specPercent / 100, QStringLiteral("###.#"), QLocale::c()));
    } else {
        out.title = QStringLiteral("8500 Output Deviation");
        out.message = QStringLiteral("Deviation not allowed below zero.");
    }
    if (!s.unit.isEmpty() && s.unit.back() == QLatin1Char('C') && s.thermocouple)
        value = ValComma(s.thermocouple(s.function, value));
    out.token = QStringLiteral("S") + plainFixed(value, "00000.000000");
    return out;
}

MakerDeviation DeviateMultiProductScope(const MakerDeviationInput& in) {
    const DeviationInput& s = in.step;
    const int function = s.function.trimmed().toInt();
    QString text;
    if (function == 1) {
        text = fixedText(s.applied < 0.1 ? s.applied * 1000 : s.applied, "00000.000000");
    } else if (function == 2) {
        text = FormatNumber(s.step, QStringLiteral("0.00"), QLocale());
    } else {
        const double megahertz = s.applied / 1000000;
        const bool inBand =
            in.firmware < 10 ? megahertz >= 4 && megahertz <= 420 : megahertz >= 3 && megahertz <= 620;
        if (inBand)
            text = fixedText(megahertz, "00000.0");
    }
    if (text.isEmpty())
        return {};
    return MakerDeviation{QStringLiteral("O") + numberText(ValComma(text)), {}, {}};
}

} // namespace runval
