#pragma once
// What the 5051 reads of the current test to set its output, and what it writes back.

#include "common/schema/TestCodes.h"

#include <functional>
#include <QString>

namespace runval::dio {

// What the 5051 reads of the current test to set its output.
struct Test5051 {
    QString NominalText;
    common::schema::TestKind kind = common::schema::TestKind::None;
    QString Function;     // the test's function code
    double Frequency = 0; // Hz
    QString Formulation;  // the test formula; used unless it holds "N="
    int CoilTurns = 1;
    bool CalInstrument = false; // the test's CAL_INSTRUMENT flag: variable resistance
    QString ValuePattern;       // the test's value pattern for nominal texts
    QString Uut5051Term;        // terminal set letter per group
    QString ColdJunctionText;
    QString MeterFunction; // meter use: "DCV", "ACV", "DCI", "ACI", "OHMS"
    QString MeterRange;
    QString ProcName; // named in the meter's refusal box
    // The test formula evaluator: the value in, the result out; errorFlag non-zero on failure.
    std::function<void(double& value, int& errorFlag)> evaluateFormula;
    // Set by SetOutput5051.
    double NominalNumber = 0;
    QString NominalUnit;
};

} // namespace runval::dio
