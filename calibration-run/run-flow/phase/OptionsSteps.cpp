/*
 * Connects the options logic to the rest of a calibration run. One CalOptionsLogic serves both the
 * options screen and the reload screen, and its calls go out through the hooks to the procedure
 * loader, the results database, the testing phase and the other set-up routes. They share the run
 * context, whose ProcDb tells whether a procedure is open. Once the options screen has started,
 * the run is left if ProcDb is empty. Both screens are built anew for each showing and delete
 * themselves on closing, while the logic, loader and hooks stay for the next one.
 */
#include "calibration-run/run-flow/phase/OptionsSteps.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/AddressForm.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/phase/SetUpBasics.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/uncertainty/forms/TraceUncForm.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "common/gui/FocusReturn.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"

#include <QTimer>
#include <utility>

namespace runval {

// The options screens' calls into the rest of the set-up phase and into the testing phase.
class OptionsSteps::OptionsHooks : public CalOptionsHooks {
public:
    OptionsHooks(SetUpRoutes& routes, OptionsSteps& steps) : routes_(routes), steps_(steps) {}
    void OpenProcedure() override { steps_.loader_->OpenProcedure(); }
    void LoadProcedureInstrumentInfo() override { steps_.loadProcedureInstrumentInfo(); }
    void LoadInstrumentStatus() override {
        ResDbase(routes_.basics().run, routes_.basics().services.dialogs).LoadInstrumentStatus();
    }
    QString LastCustMemo() override {
        return ResDbase(routes_.basics().run, routes_.basics().services.dialogs).LastCustMemo();
    }
    void PrepareProcedure() override { routes_.basics().testing->prepare(); }
    // The three marks are returned by position, so their order must match the fields of
    // PreparedSections. The const view makes this a read of the testing phase's tests, with no way
    // to change them from here.
    PreparedSections preparedSections() override {
        const TestRun& tests = std::as_const(*routes_.basics().testing).tests();
        return {tests.AsFoundEnd, tests.AdjustmentStart, tests.MainsStart};
    }
    void PositionRunStart() override { routes_.basics().testing->PositionRunStart(); }
    void LoadCurrentTest() override { routes_.basics().testing->LoadCurrentTest(); }
    void LoadRecoveryFile(const QString& systemId) override {
        routes_.basics().testing->LoadRecoveryFile(systemId);
    }
    // Filled by position: as found, after adjustment, mismatch. The unit lookup's hook returns the
    // same outcome in another order and with an adjustment count, so the two lists can't be
    // exchanged.
    RecallCounts RecallResults() override {
        const RecallOutcome r = routes_.recallRunResults();
        return {r.asFound, r.afterAdjustment, r.mismatch};
    }
    // The unit is the one in CurInstId at the moment of the call, so that must be set beforehand.
    LookupOutcome LoadInstrumentDetails() override {
        return ResDbase(routes_.basics().run, routes_.basics().services.dialogs)
            .LoadInstrumentDetails(routes_.basics().run.Setup.Unit.CurInstId);
    }
    void SetMenuState(const QString& word) override { routes_.basics().setMenuState(word); }
    void ShowReLoadForm() override { steps_.showReLoadForm(); }
    void ShowProcedureList() override { routes_.procedureListFromOptions(); }
    void ShowMainWindow() override {
        if (IdentForm* window = routes_.basics().mainWindow) {
            window->raise();
            window->activateWindow();
        }
    }
    // Drops the run's hold on the procedure database. Until a procedure is opened again,
    // loadProcedureInstrumentInfo does nothing and showCalibrationOptions ends in ExitCalibration.
    void CloseProcedure() override { routes_.basics().run.Setup.ProcDb.reset(); }
    void Beep() override { routes_.basics().beep(); }

private:
    SetUpRoutes& routes_;
    OptionsSteps& steps_;
};

// The hooks are made before the logic, which is given a reference to them. The loader and the
// hooks both keep hold of this object, so it must stay at one address while they live.
OptionsSteps::OptionsSteps(SetUpRoutes& routes, SetUpBasics& basics) : routes_(routes), basics_(basics) {
    loader_ = std::make_unique<ProcedureLoader>(basics_.run, basics_.services.dialogs,
                                                [this] { return askUutAddress(); });
    optionsHooks_ = std::make_unique<OptionsHooks>(routes_, *this);
    calOptions_ = std::make_unique<CalOptionsLogic>(basics_.run, basics_.services.dialogs,
                                                    basics_.services.clock, *optionsHooks_);
}

// Defaulted here and not in the class, because deleting the hooks needs the full OptionsHooks
// type, which is defined above.
OptionsSteps::~OptionsSteps() = default;

// Deletes the screens at once, without the close and deferred deletion of closeCalibrationOptions.
// A screen that isn't open gives a null pointer, for which delete does nothing.
void OptionsSteps::deleteScreens() {
    delete calOpt1_.data();
    delete reload_.data();
}

// An address service, when one is set, answers in place of the dialog, and its result is passed on
// as it is. Otherwise the dialog gets the main window's three menu commands; without a main window
// the items keep their defaults.
std::optional<QString> OptionsSteps::askUutAddress() {
    if (basics_.services.askAddress)
        return basics_.services.askAddress();
    AddressForm::MenuItems items;
    if (basics_.mainWindow) {
        items.ignoreFail = basics_.mainWindow->command(QStringLiteral("POPFail"));
        items.autoPrompts = basics_.mainWindow->command(QStringLiteral("AutoPromptMenu"));
        items.runCalibration = basics_.mainWindow->command(QStringLiteral("RunCalMenu"));
    }
    // The namespace is spelled out because the member of the same name hides the free function.
    return runval::askUutAddress(
        basics_.run.Program.Paths.DataPath, basics_.run.Program.Paths.LanguageDatabasePath,
        basics_.run.Program.Paths.LanguageName, basics_.services.dialogs, items, basics_.mainWindow.data());
}

// A presenter supplied by the services comes first. Otherwise one is made at the first call and
// kept, with the main window and data path of that moment, so later changes to either don't reach
// it.
TraceUncPresenter& OptionsSteps::traceUncPresenter() {
    if (basics_.services.traceUnc)
        return *basics_.services.traceUnc;
    if (!ownTraceUnc_)
        ownTraceUnc_ = std::make_unique<QtTraceUncPresenter>(basics_.mainWindow.data(),
                                                             basics_.run.Program.Paths.DataPath);
    return *ownTraceUnc_;
}

// The check is built for each call, so it works with the run as it stands and with the clock
// service's current date.
bool OptionsSteps::checkProcedureStandards() {
    ProcedureStandardsCheck check(basics_.run, basics_.services.dialogs, traceUncPresenter(),
                                  basics_.services.clock.now().date());
    return check.CheckProcedureStandards();
}

void OptionsSteps::entryScreenForChosenProcedure() {
    // The procedure was chosen before the unit: the unit gets the next automatic system ID.
    // The entry screen opens once the choice has opened the procedure again, so that it
    // shows the procedure's manufacturer and model.
    common::guard(u"AssignAutoSystemID",
                  [this] { AutoSystemId(basics_.run, basics_.services.dialogs).AssignAutoSystemID(); });
    // The zero delay lets the present event finish first. The timer is tied to basics_.later: if
    // that object goes before the timer fires, the step is dropped. The presets are copied inside
    // the step, since copying them earlier would miss what reopening the procedure puts in the
    // unit.
    QTimer::singleShot(0, basics_.later.get(), [this] {
        basics_.run.Setup.PresetManufacturer = basics_.run.Setup.Unit.CurManufacturer;
        basics_.run.Setup.PresetModel = basics_.run.Setup.Unit.CurModelNo;
        routes_.showEntryForm();
    });
}

void OptionsSteps::showCalibrationOptions() {
    closeCalibrationOptions();
    auto* screen = new CalOpt1(*calOptions_, basics_.screenParent());
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // Kept before start(), so that calls made while the screen starts already find it through
    // calibrationOptions().
    calOpt1_ = screen;
    basics_.place(screen);
    screen->start();
    // The procedure list that opened the screen has closed: the keys come to the screen.
    common::gui::giveKeysTo(screen);
    // A procedure that cannot be opened has been reported by the loader; the run stops here
    // instead of going on without tests.
    if (!basics_.run.Setup.ProcDb)
        routes_.ExitCalibration();
}

void OptionsSteps::showReLoadForm() {
    if (reload_)
        reload_->close();
    auto* screen = new ReLoadForm(*calOptions_, basics_.run.Setup.Unit.CurInstId, basics_.screenParent());
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // Back closes this very screen while its signal is still being handled, by way of
    // showCalibrationOptions. That works because delete-on-close defers the deletion to the event
    // loop.
    QObject::connect(screen, &ReLoadForm::backRequested, basics_.later.get(),
                     [this] { showCalibrationOptions(); });
    reload_ = screen;
    basics_.place(screen);
    screen->show();
    common::gui::giveKeysTo(screen);
}

// Each pointer is cleared before its screen closes, so code that runs during the close no longer
// finds the screen, and a second call has nothing left to do. The objects themselves go later,
// through delete-on-close.
void OptionsSteps::closeCalibrationOptions() {
    if (calOpt1_) {
        CalOpt1* screen = calOpt1_.data();
        calOpt1_.clear();
        screen->close();
    }
    if (reload_) {
        ReLoadForm* screen = reload_.data();
        reload_.clear();
        screen->close();
    }
}

void OptionsSteps::loadProcedureInstrumentInfo() {
    // Only a procedure that opened has information to copy.
    if (basics_.run.Setup.ProcDb)
        loader_->LoadProcedureInstrumentInfo();
}

// Null when no options screen is open, and also from the start of closeCalibrationOptions, even
// though the closed screen may still await deletion.
CalOpt1* OptionsSteps::calibrationOptions() const {
    return calOpt1_.data();
}

ReLoadForm* OptionsSteps::reloadForm() const {
    return reload_.data();
}

} // namespace runval
