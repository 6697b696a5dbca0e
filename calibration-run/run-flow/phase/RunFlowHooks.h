#pragma once
// The set-up phase's answers to its screens' hooks: one adapter per screen, each a narrow
// role interface of that screen implemented over RunFlow.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/testing/phase/TestingPhase.h"

namespace runval {

// The options screens' calls into the rest of the set-up phase and into the testing phase.
class RunFlow::OptionsHooks : public CalOptionsHooks {
public:
    explicit OptionsHooks(RunFlow& flow) : flow_(flow) {}
    void OpenProcedure() override { flow_.loader_->OpenProcedure(); }
    void LoadProcedureInstrumentInfo() override { flow_.loadProcedureInstrumentInfo(); }
    void LoadInstrumentStatus() override {
        ResDbase(flow_.run_, flow_.services_.dialogs).LoadInstrumentStatus();
    }
    QString LastCustMemo() override { return ResDbase(flow_.run_, flow_.services_.dialogs).LastCustMemo(); }
    void PrepareProcedure() override { flow_.testing_.prepare(); }
    void PositionRunStart() override { flow_.testing_.PositionRunStart(); }
    void LoadCurrentTest() override { flow_.testing_.LoadCurrentTest(); }
    void LoadInstrumentDetails() override {
        ResDbase(flow_.run_, flow_.services_.dialogs).LoadInstrumentDetails(flow_.run_.Unit.CurInstId);
    }
    void SetMenuState(const QString& word) override { flow_.setMenuState(word); }
    void ShowReLoadForm() override { flow_.showReLoadForm(); }
    void ShowProcedureList() override { flow_.SearchProcedures(ProcSearchAll, QString()); }
    void ShowMainWindow() override {
        if (flow_.mainWindow_) {
            flow_.mainWindow_->raise();
            flow_.mainWindow_->activateWindow();
        }
    }
    void CloseProcedure() override { flow_.run_.ProcDb.reset(); }
    void Beep() override { flow_.beep(); }

private:
    RunFlow& flow_;
};

} // namespace runval
