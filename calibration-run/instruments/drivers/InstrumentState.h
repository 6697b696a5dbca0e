#pragma once
// What the instrument drivers keep between calls. StandardDrivers owns it: its drivers change
// it as they work, and everything else reads it or changes it through StandardDrivers' named
// calls.

#include <array>
#include <map>
#include <QString>
#include <QStringList>

namespace runval {

// What a driver last set a serial instrument to: the commands that set it so again from its
// power-on state, and the range among them (a multi-product calibrator's).
struct SerialSetUp {
    QStringList commands;
    QString range;
};

// State that the instrument drivers keep between calls.
struct InstrumentState {
    float CalibratorFirmware = 0;
    float ElecTestCalFirmware = 0;
    // Detection at start-up found the maker's calibrator of each family; until then no
    // output is sent to it.
    bool CalibratorDetected = false;                   // 8400/7400 multi-product calibrator
    bool OscCalDetected = false;                       // 8600 oscilloscope calibrator
    bool ElecTestCalDetected = false;                  // 8500/7500 electrical test calibrator
    QStringList PassiveStandards;                      // numbered from 1 (index 0 unused); "" when not read
    QStringList ElecTestCalData;                       // numbered from 1 (index 0 unused)
    std::array<std::array<QString, 3>, 4> DpiRanges{}; // [field 1..3][range 1..2], index 0 unused
    QString CalibratorRangeCode;
    float CalibratorOutputValue = 0;
    // The maker's serial instruments by COM port: sent again before the next command that
    // depends on it when the instrument restarted (one instrument may serve two roles).
    std::map<int, SerialSetUp> SerialSetUps;
    QString MeterFunctionCode;
    // The 5051 on the digital I/O card (its tables and output rows are its own).
    int Model5051Variant = 1;
    bool Output5051Ok = true; // set when a test loads, cleared when the output trips
};

} // namespace runval
