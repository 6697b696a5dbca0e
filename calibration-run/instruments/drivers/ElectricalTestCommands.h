#pragma once
// The command tokens of the maker's electrical test calibrator (8500 and 7500): for each
// kind of test the caption shown while it is set, the mode, range and set-value tokens in
// the order they are sent. A pure function of the test and the downloaded calibration
// data; ElectricalTestCalibratorDriver sends what it plans.

#include "calibration-run/instruments/drivers/MakerCommon.h"
#include "common/schema/TestCodes.h"

#include <QString>
#include <QStringList>

namespace runval {

struct ElectricalTestRequest {
    common::schema::TestKind kind = common::schema::TestKind::None;
    QString nominal;    // the value text, or for a PAT load "S/C", "O/C" or a load name
    QString meterRange; // the RCD trip tests' second value (seconds or amperes)
    QString loopValue;  // the test record's value text, for the loop resistance range
    const QStringList* calibrationData = nullptr; // ElecTestCalData, numbered from 1
};

struct ElectricalTestPlan : TokenPlan {
    QString caption;               // the information window's text while the output is set
    QString mode;                  // the mode token sent, empty when none
    float outputValue = 0;         // CalibratorOutputValue
    bool keepStatusWindow = false; // the caller goes on to read the tester
};

ElectricalTestPlan PlanElectricalTestOutput(const ElectricalTestRequest& request);

// The earth-bond range whose stored standard, formatted as the nominals are written
// ("0.0100R"), equals the nominal text: 1 to 11, 0 when none matches.
int EarthBondRange(const QString& nominal, const QStringList& calibrationData);

} // namespace runval
