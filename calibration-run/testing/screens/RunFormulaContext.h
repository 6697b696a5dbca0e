#pragma once
// The test formula's view of the run: the results table, the values of the screen it is
// evaluated for, the scripts' CF register and the laboratory's standards with what their
// drivers found.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/maths/TestFormula.h"

namespace runval {

struct InstrumentState;
struct ScreenValues;

class RunFormulaContext final : public FormulaContext {
public:
    // `instruments`: what the drivers found (firmware, passive standards); `screen`: the
    // values of the screen the formula is evaluated for (READ, NOM). None: nothing (0).
    RunFormulaContext(TestRun& run, const InstrumentState* instruments, const ScreenValues* screen);
    // The screen a later evaluation is for (the scripts run for the screen that calls them).
    void setScreen(const ScreenValues* screen) { screen_ = screen; }

    int testCount() const override;
    int testNumber() const override;
    int testSection() const override;
    int calSection() const override;
    const ResultsCells& runResults() const override { return cells_; }
    QString scriptCf() const override;
    bool scriptCfInLocale() const override;
    double readingValue() const override;
    double screenNominalValue() const override;
    QString passiveStandard(int entry) const override;
    bool currentTestFourWire() const override;
    double calibratorFirmware() const override;
    QString standardValueText(int slot) override;

private:
    class Cells final : public ResultsCells {
    public:
        explicit Cells(const TestRun& run) : run_(run) {}
        int rowCount() const override;
        QString cell(int row, int column) const override;

    private:
        const TestRun& run_;
    };

    TestRun& run_;
    const InstrumentState* instruments_;
    const ScreenValues* screen_;
    Cells cells_;
};

} // namespace runval
