/*
 * Computes what a calibrator must source to imitate a temperature sensor. For thermocouples, the
 * function code selects a type, the reference polynomials give the EMF at the wanted and at the
 * cold-junction temperature, and their difference becomes a text in millivolts. One overload of
 * ThermocoupleCompensation does that work and reports a bad cold junction through a flag; the
 * other calls it and shows the box. The Pt100 part is independent and interpolates in a constant
 * table.
 */
#include "Temperature.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace runval {

namespace {

// The caption of the cold-junction box.
const QString kProgramName = QStringLiteral("Runval");

// Reference function coefficients (microvolts, degrees C), lowest power first.
constexpr std::array<double, 11> kTypeKBelowZero = {0.0,
                                                    39.47543313,
                                                    0.027465251138,
                                                    -0.00016565406716,
                                                    -1.5190912392e-6,
                                                    -2.4581670924e-8,
                                                    -2.4757917816e-10,
                                                    -1.5585276173e-12,
                                                    -5.9729921255e-15,
                                                    -1.2688801216e-17,
                                                    -1.1382797374e-20};
// Holds only the polynomial part of the type K curve from 0 degrees up; ThermocoupleEmf adds an
// exponential term to it.
constexpr std::array<double, 9> kTypeKFromZero = {-18.533063273,    38.918344612,      0.016645154356,
                                                  -7.8702374448e-5, 2.2835785557e-7,   -3.5700231258e-10,
                                                  2.9932909136e-13, -1.2849848798e-16, 2.2239974336e-20};
constexpr std::array<double, 8> kTypeJBelow760 = {0.0,
                                                  50.372753027,
                                                  0.030425494284,
                                                  -8.5669750464e-5,
                                                  1.3348825735e-7,
                                                  -1.7022405966e-10,
                                                  1.9416091001e-13,
                                                  -9.6391844859e-17};
constexpr std::array<double, 6> kTypeJFrom760 = {297217.51778,    -1505.9632873,   3.2051064215,
                                                 -0.003221017423, 1.5949968788e-6, -3.1239801752e-10};

// Horner's scheme, from the highest power down: {1, 2, 3} at t = 2 runs 3, then 3 * 2 + 2 = 8,
// then 8 * 2 + 1 = 17. The loop tests i before lowering it, so the unsigned index stops after 0
// without wrapping.
template <size_t N> double polynomial(const std::array<double, N>& c, double t) {
    double sum = 0;
    for (size_t i = N; i-- > 0;)
        sum = sum * t + c[i];
    return sum;
}

// The rows must stay in rising order, because the range check reads the first and last rows and
// the search stops at the first row not below the temperature. The spacing may vary: it is 20
// degrees up to 0 and 50 above.
constexpr Pt100Point kPt100[] = {
    {-200, 18.49}, {-180, 27.08}, {-160, 35.53}, {-140, 43.87}, {-120, 52.11}, {-100, 60.25}, {-80, 68.33},
    {-60, 76.33},  {-40, 84.27},  {-20, 92.16},  {0, 100},      {50, 119.4},   {100, 138.5},  {150, 157.31},
    {200, 175.84}, {250, 194.07}, {300, 212.02}, {350, 229.67}, {400, 247.04}, {450, 264.11}, {500, 280.9},
    {550, 297.39}, {600, 313.59}, {650, 329.51}, {700, 345.13}, {750, 360.47}, {800, 375.51}, {850, 390.26}};
constexpr int kPt100Count = static_cast<int>(std::size(kPt100));

} // namespace

// Blanks around the code are ignored, but the rest must match as text, so " 13 " is type K and
// "013" is none.
ThermocoupleType ThermocoupleTypeFor(const QString& functionCode) {
    const QString code = functionCode.trimmed();
    if (code == QLatin1String("13"))
        return ThermocoupleType::K;
    if (code == QLatin1String("14"))
        return ThermocoupleType::J;
    return ThermocoupleType::None;
}

double ThermocoupleEmf(ThermocoupleType type, double t) {
    // NaN and infinity count as an EMF of 0, so they cannot spread into the voltage text.
    if (!std::isfinite(t))
        return 0;
    switch (type) {
    case ThermocoupleType::K:
        if (t < 0)
            return polynomial(kTypeKBelowZero, t);
        {
            // The bell-shaped term peaks at 127 degrees. At t = 0 it is about 18.533, which
            // cancels the polynomial's constant of -18.533, so this branch meets the one below
            // zero at 0 microvolts.
            const double a = (t - 127) / 65;
            return polynomial(kTypeKFromZero, t) + 125 * std::exp(-0.5 * a * a);
        }
    case ThermocoupleType::J:
        return t < 760 ? polynomial(kTypeJBelow760, t) : polynomial(kTypeJFrom760, t);
    case ThermocoupleType::None:
        break;
    }
    return 0;
}

QString ColdJunctionRangeTitle() {
    return kProgramName;
}

QString ColdJunctionRangeText() {
    return QStringLiteral("Cold junction temperature out of range.\n"
                          "Re-start this test with a new cold junction temperature.");
}

QString ThermocoupleCompensation(const QString& functionCode, double temperature,
                                 const QString& coldJunctionText, common::DialogService& dialogs) {
    bool outOfRange = false;
    const QString text = ThermocoupleCompensation(functionCode, temperature, coldJunctionText, outOfRange);
    if (outOfRange)
        dialogs.show(ColdJunctionRangeTitle(), ColdJunctionRangeText());
    return text;
}

QString ThermocoupleCompensation(const QString& functionCode, double temperature,
                                 const QString& coldJunctionText, bool& coldJunctionOutOfRange) {
    // The temperature as the operator typed it, with either decimal sign ("21,5" or "21.5").
    // One that cannot be read whole is no temperature in range.
    const common::text::NumberReading read = common::text::ReadStoredNumber(coldJunctionText);
    double cj = read.value;
    // Written as a negated range so that NaN also counts as out of range; -20 and 50 themselves
    // are accepted.
    coldJunctionOutOfRange = read.refused() || !(cj >= -20 && cj <= 50);
    if (coldJunctionOutOfRange)
        cj = 0;
    const ThermocoupleType type = ThermocoupleTypeFor(functionCode);
    // The cold junction's EMF is taken off because the instrument adds it back, and / 1000 turns
    // microvolts into millivolts. Type J at 10 degrees with a junction at 0 gives about 506.69
    // microvolts, written ".5067". With no thermocouple type both terms are 0.
    const double millivolts = (ThermocoupleEmf(type, temperature) - ThermocoupleEmf(type, cj)) / 1000;
    // The text goes to the calibrators: a decimal point whatever the locale.
    QString text = common::text::FormatLocal(QString::number(millivolts, 'f', 15), QStringLiteral("###.####"),
                                             QLocale::c());
    // A value that rounds to nothing carries no sign ("-." would be no number at all).
    if (text.startsWith(QLatin1Char('-')) && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            // A digit from 1 to 9 keeps the sign, so "-.0001" stays as it is while "-." becomes
            // ".".
            return c.isDigit() && c != QLatin1Char('0');
        }))
        text.remove(0, 1);
    // A pattern of "#" places only shows 0 as its decimal sign alone.
    if (text.isEmpty())
        text = QStringLiteral(".");
    return text;
}

void InterpolateTempTable(double& temperature, int& errorFlag, double& resistance) {
    const double t = temperature;
    // The negated test also turns NaN away. Passing it guarantees that the search below stops
    // inside the table.
    if (!(t >= kPt100[0].celsius && t <= kPt100[kPt100Count - 1].celsius)) {
        errorFlag = 1;
        return;
    }
    errorFlag = 0;
    int i = 0;
    while (kPt100[i].celsius < t)
        ++i;
    // An exact hit returns the table value. This also covers -200, where i is 0 and there is no
    // row i - 1 to interpolate from.
    if (kPt100[i].celsius == t) {
        resistance = kPt100[i].ohms;
        return;
    }
    const Pt100Point& lo = kPt100[i - 1];
    const Pt100Point& hi = kPt100[i];
    // At 25 degrees the rows are 0 and 50, so the result is 100 + 19.4 * 25 / 50 = 109.7 ohms.
    resistance = lo.ohms + (hi.ohms - lo.ohms) * (t - lo.celsius) / (hi.celsius - lo.celsius);
}

// The table has static storage, so the caller must not free it; a null count is skipped.
const Pt100Point* Pt100Table(int* count) {
    if (count)
        *count = kPt100Count;
    return kPt100;
}

} // namespace runval
