#pragma once
// Automatic choice of a standard's uncertainty line from its model and the test point, for
// tests that name no line. Each supported model has a fixed table, kept as data in
// AutoLines.cpp, that maps test type, function, value and frequency to the line number
// (INDEX) of that model's uncertainty file. 0 means no line.

#include <QString>

namespace runval::uncertainty {

struct AutoLineInput {
    QString type;       // Test_Type, trimmed ("1" .. "9", "A", "B")
    QString function;   // Test_Function as text ("1" .. "27")
    float value = 0;    // magnitude of the nominal in base units
    long frequency = 0; // hertz
    QString testValue;  // Test_Value: a trailing "4" marks four-wire (calibrator tables)
    QString meterRange; // Meter_Range: four-wire marker (meter tables), trip-current range (8500)
};

int AutoLine8450(const AutoLineInput& in);
int AutoLine8440(const AutoLineInput& in);
int AutoLine8405(const AutoLineInput& in);
int AutoLine9823(const AutoLineInput& in);
int AutoLine7450(const AutoLineInput& in);
int AutoLine7441(const AutoLineInput& in);
int AutoLine7410(const AutoLineInput& in);
int AutoLine8500(const AutoLineInput& in);
int AutoLine3458A(const AutoLineInput& in);
int AutoLine5075(const AutoLineInput& in);

// The table of a model word (the description up to its first blank); nullptr for a model
// without one.
using AutoLineTable = int (*)(const AutoLineInput&);
AutoLineTable autoLineTableFor(const QString& modelWord);

} // namespace runval::uncertainty
