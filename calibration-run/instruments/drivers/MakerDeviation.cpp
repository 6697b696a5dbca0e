/*
 * Turns one deviation step into the token that moves a calibrator's output, or into a box for the
 * operator. With a positive nominal the output last set is scaled by the ratio of applied to
 * nominal value; the other cases work from the applied value or the tolerance. Nothing is sent or
 * stored here, so the caller acts on the returned token and box.
 */
#include "calibration-run/instruments/drivers/MakerDeviation.h"

#include "calibration-run/instruments/drivers/MakerCommon.h"

#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

using common::CR;
using common::text::FormatLocal;
using common::text::FormatNumber;

namespace {

QString fixedText(double v, const char* pattern) {
    return FormatLocal(QString::number(v, 'f', 15), QString::fromLatin1(pattern), QLocale());
}
// The fixed text read back and written as a plain number ("10.05", "-10.02").
QString plainFixed(double v, const char* pattern) {
    // The pattern fixes the number of decimals and the reading back removes the padding: 10.05
    // becomes "00010.050000" and then "10.05".
    return numberText(common::text::ReadStoredNumber(fixedText(v, pattern)).value);
}

// Needs a nominal other than zero, since it divides by it. An output value of 0.1 with nominal 100
// and applied 101 gives 0.1 x 1.01 = 0.101.
double scaledValue(const DeviationInput& in) {
    return in.outputValue * ((in.applied - in.nominal) / in.nominal + 1);
}

} // namespace

MakerDeviation DeviateMultiProduct(const MakerDeviationInput& in) {
    const DeviationInput& s = in.step;
    // A zero or negative nominal takes the applied value in the nominal's unit instead: -0.01 with
    // a unit scale of 0.001 gives -10. A unit scale of 0 counts as 1 to avoid dividing by zero.
    const double value = s.nominal > 0 ? scaledValue(s) : s.applied / (s.unitScale == 0 ? 1 : s.unitScale);
    const ThermocoupleRange* limit =
        thermocoupleRange(common::schema::functionNumber(s.function).value_or(0));
    if (limit && (value < limit->min || value > limit->max)) {
        MakerDeviation out;
        out.title = QStringLiteral("8400/7400 Series : Deviation Value Cannot Be Set");
        out.message = QStringLiteral("WARNING :") + CR + CR +
                      QStringLiteral("It is not possible to set the following output") + CR +
                      QStringLiteral("on the 8400/7400 Series calibrator :") + CR + CR +
                      QStringLiteral("Output : ") + fixedText(value, "00000.00").trimmed() + s.unit + CR +
                      thermocoupleLimitText(*limit) + CR + CR + QStringLiteral("Click OK to Continue.");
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
        // A tolerance of 5 at 50 percent gives 2.5; the pattern keeps one decimal.
        value = common::text::ReadStoredNumber(
                    FormatNumber(in.tolerance * in.specPercent / 100, QStringLiteral("###.#"), QLocale::c()))
                    .value;
    } else {
        out.title = QStringLiteral("8500 Output Deviation");
        out.message = QStringLiteral("Deviation not allowed below zero.");
    }
    // For a unit ending in "C" the value is a temperature, which the supplied function converts
    // before the token is built.
    if (!s.unit.isEmpty() && s.unit.back() == QLatin1Char('C') && s.thermocouple)
        value = common::text::ReadStoredNumber(s.thermocouple(s.function, value)).value;
    out.token = QStringLiteral("S") + plainFixed(value, "00000.000000");
    return out;
}

MakerDeviation DeviateMultiProductScope(const MakerDeviationInput& in) {
    const DeviationInput& s = in.step;
    const int function = common::schema::functionNumber(s.function).value_or(0);
    QString text;
    if (function == 1) {
        // An amplitude of 0.05 is sent as 50, while 0.1 is sent unchanged.
        text = fixedText(s.applied < 0.1 ? s.applied * 1000 : s.applied, "00000.000000");
    } else if (function == 2) {
        text = FormatNumber(s.step, QStringLiteral("0.00"), QLocale());
    } else {
        const double megahertz = s.applied / 1000000;
        // At 500 MHz firmware 9 gets no token and firmware 10 gets "O500"; both band limits are
        // inclusive.
        const bool inBand =
            in.firmware < 10 ? megahertz >= 4 && megahertz <= 420 : megahertz >= 3 && megahertz <= 620;
        if (inBand)
            text = fixedText(megahertz, "00000.0");
    }
    if (text.isEmpty())
        return {};
    return MakerDeviation{
        QStringLiteral("O") + numberText(common::text::ReadStoredNumber(text).value), {}, {}};
}

} // namespace runval
