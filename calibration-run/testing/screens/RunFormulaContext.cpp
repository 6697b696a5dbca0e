/*
 * Answers a test formula's queries by forwarding each one to the run, the instrument state or the
 * current screen. Values are fetched at the time of the call, so a formula evaluated later sees
 * what the run holds then. The run is held by reference and the other two by pointer, so all must
 * outlive this object.
 */
#include "calibration-run/testing/screens/RunFormulaContext.h"

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "calibration-run/uncertainty/standards/Standards.h"

namespace runval {

RunFormulaContext::RunFormulaContext(TestRun& run, const InstrumentState* instruments,
                                     const ScreenValues* screen)
    : run_(run), instruments_(instruments), screen_(screen), cells_(run) {}

int RunFormulaContext::testCount() const {
    return run_.TestCount;
}
int RunFormulaContext::testNumber() const {
    return run_.TestNumber;
}
int RunFormulaContext::testSection() const {
    return run_.TestSection;
}
int RunFormulaContext::calSection() const {
    return run_.Setup.CalSection;
}
QString RunFormulaContext::scriptCf() const {
    return run_.Scripts.ScriptCf;
}
bool RunFormulaContext::scriptCfInLocale() const {
    return run_.Scripts.ScriptCfInLocale;
}
double RunFormulaContext::readingValue() const {
    return screen_ ? screen_->ReadingValue : 0;
}
double RunFormulaContext::screenNominalValue() const {
    return screen_ ? screen_->ScreenNominalValue : 0;
}
QString RunFormulaContext::passiveStandard(int entry) const {
    return instruments_ ? instruments_->PassiveStandards.value(entry) : QString();
}
bool RunFormulaContext::currentTestFourWire() const {
    return run_.CurrentTest.FourWire;
}
double RunFormulaContext::calibratorFirmware() const {
    return instruments_ ? instruments_->CalibratorFirmware : 0;
}
// Not const, unlike the other queries: it builds a register over the mutable run for each call.
QString RunFormulaContext::standardValueText(int slot) {
    return StandardsRegister(run_).SelectStandard(slot, false);
}

int RunFormulaContext::Cells::rowCount() const {
    return run_.RunResults.rowCount();
}

QString RunFormulaContext::Cells::cell(int row, int column) const {
    // Columns count from 1, so column 0 or ColumnCount + 1 gives an empty text. The row is checked
    // here, before it is fetched below.
    if (!run_.RunResults.hasRow(row) || column < 1 || column > ResultRow::ColumnCount)
        return {};
    return run_.RunResults.row(row)[column];
}

} // namespace runval
