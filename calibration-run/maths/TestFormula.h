#pragma once
// The test formula: derives the value to judge from the raw reading, earlier results,
// the nominal or a laboratory standard's certified value ("X*2+1", "N=T5", "READ-E3").
// Operands are combined strictly from left to right, without precedence.

#include "common/services/DialogService.h"
#include "ResultsCells.h"

#include <QString>

namespace runval {

// What a formula reads of the run. The run context implements it.
class FormulaContext {
public:
    virtual ~FormulaContext() = default;

    virtual int testCount() const = 0;   // TestCount
    virtual int testNumber() const = 0;  // TestNumber: the current record, from 1
    virtual int testSection() const = 0; // TestSection
    virtual int calSection() const = 0;  // CalSection
    virtual const ResultsCells& runResults() const = 0;

    virtual QString scriptCf() const = 0; // the scripts' CF register
    // Whether the CF register holds a number in the locale's form (written by CALC, TRIM or
    // FORMAT): read then as a typed number of the locale, else as it came (a stored number).
    virtual bool scriptCfInLocale() const { return false; }
    virtual double readingValue() const = 0;              // ReadingValue, base units
    virtual double screenNominalValue() const = 0;        // ScreenNominalValue, base units
    virtual QString passiveStandard(int entry) const = 0; // PassiveStandards entry; "" = not read
    virtual bool currentTestFourWire() const = 0;         // FourWire of CurrentTest
    virtual double calibratorFirmware() const = 0;        // CalibratorFirmware
    // The value text of laboratory standard `slot`, without making it the current one
    // ("*" when there is none).
    virtual QString standardValueText(int slot) = 0;
};

// Evaluates `formula` with `value` as X and writes the result into `value`. errorFlag
// is 0, or 1 after a division by zero (that step is left out). References to records
// that do not exist show a warning box and count as 0. A blank formula leaves `value`
// unchanged.
void EvaluateTestFormula(double& value, const QString& formula, int& errorFlag, FormulaContext& context,
                         common::DialogService& dialogs);

} // namespace runval
