#pragma once
// Temperature sensors simulated by the calibrators: thermocouple voltages with
// cold-junction compensation, and the resistance of a Pt100 thermometer.

#include "common/services/DialogService.h"

#include <QString>

namespace runval {

enum class ThermocoupleType { None, K, J };

// The thermocouple of a test function code: "13" type K, "14" type J, others none.
ThermocoupleType ThermocoupleTypeFor(const QString& functionCode);

// Reference EMF in microvolts at t degrees C (0 for ThermocoupleType::None). Each
// branch of the reference function is chosen by t itself.
double ThermocoupleEmf(ThermocoupleType type, double t);

// The voltage in millivolts to source so that a thermocouple instrument whose cold junction
// is at the entered temperature reads `temperature`, written with up to four decimals and a
// decimal point whatever the locale, as the calibrators take it (".5", "-2.6872"; a lone "."
// for 0). The cold junction's text is read with either decimal sign ("21,5" is 21.5); one
// outside -20..50 degrees C is reported and taken as 0.
QString ThermocoupleCompensation(const QString& functionCode, double temperature,
                                 const QString& coldJunctionText, common::DialogService& dialogs);
// The same without the box: `coldJunctionOutOfRange` says whether the cold junction was
// taken as 0.
QString ThermocoupleCompensation(const QString& functionCode, double temperature,
                                 const QString& coldJunctionText, bool& coldJunctionOutOfRange);
// The title and text of the box of a cold junction out of range.
QString ColdJunctionRangeTitle();
QString ColdJunctionRangeText();

// Pt100 resistance at `temperature` by linear interpolation in the 28-point table.
// errorFlag 1 (and resistance untouched) outside -200..850 degrees C, else 0.
void InterpolateTempTable(double& temperature, int& errorFlag, double& resistance);

struct Pt100Point {
    double celsius;
    double ohms;
};
// The table, in rising temperature order.
const Pt100Point* Pt100Table(int* count);

} // namespace runval
