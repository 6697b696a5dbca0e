#pragma once
// The set-up phase's answers to its screens' hooks: one adapter per screen, each a narrow
// role interface of that screen implemented over RunFlow.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "calibration-run/run-flow/forms/RecForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/options/RecallOptions.h"
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/run-flow/start/IdEntryLogic.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "common/helpers/SharedHelpers.h"

namespace runval {

// The unit lookup's calls: the entry screen, the serial match list, the procedure search and
// the after-adjustment start.
class RunFlow::LookupHooks : public StartFlowHooks {
public:
    explicit LookupHooks(RunFlow& flow) : flow_(flow) {}
    void showEntryForm() override { flow_.showEntryForm(); }
    void buildPriorityLists(int kind) override { flow_.BuildPriorityLists(kind); }
    void closeIdEntry() override {
        // The entry screen that the lookup opened takes over the focus.
        if (flow_.entryForm_ && flow_.entryForm_->isVisible())
            flow_.entryForm_->raise();
    }
    void setMenuState(const QString& word) override { flow_.setMenuState(word); }
    void promptProcSearchByModel() override { flow_.PromptProcSearch(ProcSearchModel); }
    void showMatchList(const QString& caption, const QStringList& lines) override {
        flow_.showInstrumentList(caption, lines);
    }
    bool openProcedure() override { return flow_.loader_->OpenProcedure(); }
    void loadProcedureInstrumentInfo() override { flow_.loadProcedureInstrumentInfo(); }
    void prepareProcedure() override { flow_.testing_.prepare(); }
    void listInstrumentsForResume(int kind) override { flow_.ListInstrumentsForResume(kind); }
    RecalledCounts recallResults() override {
        const RecallOutcome r = flow_.recallRunResults();
        return {r.mismatch, r.afterAdjustment, r.asFound, r.adjustment};
    }

private:
    RunFlow& flow_;
};

// The entry screen's calls: back to the lookup or the start screen, on to the procedure list,
// the options or (after adjustment) the testing phase.
class RunFlow::EntryScreenHooks : public EntryHooks {
public:
    explicit EntryScreenHooks(RunFlow& flow) : flow_(flow) {}
    QStringList loadSignatories() override { return flow_.signatories(); }
    void setMenuState(const QString& word) override { flow_.setMenuState(word); }
    void showStartScreen() override { flow_.entryToStartScreen(); }
    void showIdEntry() override { flow_.entryBackToIdEntry(); }
    void buildPriorityLists() override { flow_.BuildPriorityLists(1); }
    void init5051() override {
        if (flow_.services_.init5051)
            flow_.services_.init5051();
    }
    void popupProcSearchMenu() override { flow_.popupSearchMenu(); }
    void loadExistingCertificate(const QString& /*certNo*/) override {
        // The number is read and, outside a recall, replaced by the unit's last one.
        if (flow_.entryLogic_)
            flow_.entryLogic_->LoadExistingCertificate(flow_.run_.Unit.CurCertNo);
    }
    int searchProcedures() override { return flow_.searchForEntryScreen(); }
    void setProcedureListCaption(const QString& caption) override { flow_.setProcedureListCaption(caption); }
    void closeProcedureList() override { flow_.closeProcedureList(); }
    void showCalibrationOptions() override { flow_.showCalibrationOptions(); }
    void startAfterAdjustment() override { flow_.testing_.start(); }
    void beep() override { flow_.beep(); }

private:
    RunFlow& flow_;
};

// The procedure list's calls: back to the entry screen, the search menu, the unit chosen from
// a list of units, and what follows the choice of a procedure.
// The priority list's commands.
class RunFlow::PriorityHooks : public PriorityForm::Hooks {
public:
    explicit PriorityHooks(RunFlow& flow) : flow_(flow) {}
    void calibrate(const QString& instId) override { flow_.calibrateFromPriorityList(instId); }
    void refresh() override { flow_.BuildPriorityLists(1); }

private:
    RunFlow& flow_;
};

class RunFlow::ListHooks : public SelProcForm::Hooks, public ProcedureChoiceHooks {
public:
    explicit ListHooks(RunFlow& flow) : flow_(flow) {}
    void back() override { flow_.procedureListBack(); }
    void searchMenu(const QPoint& /*at*/) override { flow_.popupSearchMenu(); }
    void openTechnicalNotes(const QString& model) override {
        if (flow_.services_.processes)
            common::helpers::OpenTechnicalNotes(*flow_.services_.processes, flow_.services_.dialogs,
                                                flow_.run_.Paths.ProcPath, flow_.run_.Paths.DataPath, model);
    }
    void instrumentChosen(const InstrumentLineChoice& choice) override { flow_.instrumentChosen(choice); }
    void resumeCertificate(const QString& certNo) override {
        if (flow_.mainWindow_)
            flow_.mainWindow_->commands().LocateItem(QStringLiteral("ResumeCal"), certNo);
    }
    void clearSerialText() override { flow_.clearLookupSerial(); }
    void repairChosen() override {
        if (flow_.openRepairJobSheet_)
            flow_.openRepairJobSheet_();
    }

    bool checkStandards() override { return flow_.checkProcedureStandards(); }
    void exitCalibration() override { flow_.ExitCalibration(); }
    void showCalOptions() override { flow_.showCalibrationOptions(); }
    void assignAutoSystemId() override { flow_.entryScreenForChosenProcedure(); }

private:
    RunFlow& flow_;
};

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
    void LoadRecoveryFile(const QString& systemId) override { flow_.testing_.LoadRecoveryFile(systemId); }
    RecallCounts RecallResults() override {
        const RecallOutcome r = flow_.recallRunResults();
        return {r.asFound, r.afterAdjustment, r.mismatch};
    }
    LookupOutcome LoadInstrumentDetails() override {
        return ResDbase(flow_.run_, flow_.services_.dialogs).LoadInstrumentDetails(flow_.run_.Unit.CurInstId);
    }
    void SetMenuState(const QString& word) override { flow_.setMenuState(word); }
    void ShowReLoadForm() override { flow_.showReLoadForm(); }
    void ShowProcedureList() override { flow_.procedureListFromOptions(); }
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

// RecForm's calls: the results again, the entry screen or the start screen.
class RunFlow::RecallHooks : public RecallOptions::Hooks {
public:
    explicit RecallHooks(RunFlow& flow) : flow_(flow) {}
    RecallOutcome recallResults() override { return flow_.recallRunResults(); }
    void showEntryForm(bool typeFixed) override { flow_.recalledEntryForm(typeFixed); }
    void showStartScreen() override { flow_.ShowStartScreen(); }

private:
    RunFlow& flow_;
};

} // namespace runval
