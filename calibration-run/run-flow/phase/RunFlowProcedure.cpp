// The procedure half of the run's set-up: the procedure list SELPROC with the opening and
// standards check of the chosen procedure, the calibration options and the way out of a
// run that cannot start.
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/phase/RunFlowHooks.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/AddressForm.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/forms/StartScreen.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/run-flow/start/IdEntryLogic.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/uncertainty/forms/TraceUncForm.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/SoundService.h"
#include "common/text/ControlChars.h"

#include <QListWidget>
#include <QTimer>

namespace runval {

namespace {
using common::CR;
} // namespace

void RunFlow::createProcedureParts() {
    later_ = std::make_unique<QObject>();
    loader_ = std::make_unique<ProcedureLoader>(run_, services_.dialogs, [this] { return askUutAddress(); });

    listHooks_ = std::make_unique<ListHooks>(*this);
    choice_ = std::make_unique<ProcedureChoice>(run_, services_.dialogs, *loader_, listHooks_.get());

    optionsHooks_ = std::make_unique<OptionsHooks>(*this);
    calOptions_ = std::make_unique<CalOptionsLogic>(run_, services_.dialogs, services_.clock, *optionsHooks_);
}

std::optional<QString> RunFlow::askUutAddress() {
    if (services_.askAddress)
        return services_.askAddress();
    AddressForm::MenuItems items;
    if (mainWindow_) {
        items.ignoreFail = mainWindow_->command(QStringLiteral("POPFail"));
        items.autoPrompts = mainWindow_->command(QStringLiteral("AutoPromptMenu"));
        items.runCalibration = mainWindow_->command(QStringLiteral("RunCalMenu"));
    }
    return runval::askUutAddress(run_.Paths.DataPath, run_.Paths.LanguageDatabasePath,
                                 run_.Paths.LanguageName, services_.dialogs, items, mainWindow_.data());
}

TraceUncPresenter& RunFlow::traceUncPresenter() {
    if (services_.traceUnc)
        return *services_.traceUnc;
    if (!ownTraceUnc_)
        ownTraceUnc_ = std::make_unique<QtTraceUncPresenter>(mainWindow_.data(), run_.Paths.DataPath);
    return *ownTraceUnc_;
}

bool RunFlow::checkProcedureStandards() {
    ProcedureStandardsCheck check(run_, services_.dialogs, traceUncPresenter(), services_.clock.now().date());
    return check.CheckProcedureStandards();
}

SelProcForm& RunFlow::openProcedureList() {
    // The window takes its face (units or procedures) when it opens: a list open with the
    // other face is replaced.
    const bool instruments = SelProcTexts::listsInstruments(run_.EntryMode, run_.AddAfterAdjMode);
    if (procList_ && procList_->listsInstruments() != instruments) {
        delete procList_.data();
        procList_.clear();
    }
    if (!procList_) {
        auto* list = new SelProcForm(run_, services_.dialogs, *choice_, listHooks_.get(), screenParent());
        list->setAttribute(Qt::WA_DeleteOnClose);
        procList_ = list;
        place(list);
    }
    procList_->show();
    procList_->raise();
    return *procList_;
}

SelProcForm* RunFlow::procedureList() const {
    return procList_.data();
}

void RunFlow::showInstrumentList(const QString& caption, const QStringList& lines) {
    openProcedureList().showLines(caption, lines);
}

void RunFlow::instrumentChosen(const InstrumentLineChoice& choice) {
    // The start screen shows the unit chosen; the operator goes on with its Next.
    IdEntryLogic* lookup = start_->idEntry() ? start_->logic() : nullptr;
    if (!lookup)
        return;
    using Box = EntryBox;
    lookup->text(Box::SystemId) = choice.systemId;
    lookup->text(Box::SerialNumber) = choice.serial;
    if (choice.clearCertificate)
        lookup->text(Box::CertificateNumber).clear();
    if (choice.instrumentData)
        lookup->instDataText() = *choice.instrumentData;
    start_->idEntry()->refresh();
}

void RunFlow::clearLookupSerial() {
    if (IdEntryLogic* lookup = start_->idEntry() ? start_->logic() : nullptr) {
        lookup->text(EntryBox::SerialNumber).clear();
        start_->idEntry()->refresh();
    }
}

int RunFlow::SearchProcedures(int fieldCode, const QString& text) {
    SelProcForm& list = openProcedureList();
    const int found = list.SearchProcedures(fieldCode, text);
    list.preselect();
    return found;
}

bool RunFlow::procedureListEmpty() {
    return !procList_ || procList_->lineCount() == 0;
}

QString RunFlow::procedureListTypeText() {
    return procList_ ? procList_->typeText() : QString();
}

void RunFlow::closeProcedureList() {
    if (procList_)
        procList_->close();
}

void RunFlow::setProcedureListCaption(const QString& caption) {
    procListCaption_ = caption;
    if (procList_)
        procList_->setWindowTitle(caption);
}

void RunFlow::procedureListFromOptions() {
    // Back from the options lists every procedure under the caption that named the unit,
    // with the unit's procedure selected.
    SelProcForm& list = openProcedureList();
    if (!procListCaption_.isEmpty())
        list.setWindowTitle(procListCaption_);
    SearchProcedures(ProcSearchAll, QString());
}

void RunFlow::PromptProcSearch(int fieldCode) {
    // The not-found box names the kind the list searched: the search opens the list when it
    // was not open, so the kind is read once the search is done.
    QString type;
    const bool searched = runval::PromptProcSearch(fieldCode, services_.dialogs, type,
                                                   [this, &type](int code, const QString& text) {
                                                       const int found = SearchProcedures(code, text);
                                                       type = procedureListTypeText();
                                                       return found;
                                                   });
    promptSearched_ = searched;
    // The prompt's box gave the focus back to the main window: the keys belong to the list.
    if (procList_ && procList_->isVisible())
        procList_->focusList();
    if (!searched)
        beep();
}

void RunFlow::PromptProcSearchByManufacturer() {
    PromptProcSearch(ProcSearchManufacturer);
}

void RunFlow::PromptProcSearchByDescription() {
    PromptProcSearch(ProcSearchDescription);
}

void RunFlow::PromptProcSearchByModel() {
    PromptProcSearch(ProcSearchModel);
}

void RunFlow::CheckProcCount() {
    // A prompt the operator cancelled searched nothing: there is nothing to report.
    if (!promptSearched_ || !procedureListEmpty())
        return;
    const CertificateKind* kind = certificateKind(run_.CertificateType);
    const QString word = kind ? kind->noneWord : QString();
    QString text = word + QStringLiteral("procedure(s) found.") + CR + CR +
                   QStringLiteral("Do you want to search for another procedure?");
    QString title = QStringLiteral("No Procedure Match Found");
    if (mainWindow_ && mainWindow_->texts().row.loaded()) {
        const IdentTexts& texts = mainWindow_->texts();
        text = (kind ? texts.text(kind->noneKey, word) : QString()) + CR +
               texts.text(QStringLiteral("AnotherProc"),
                          QStringLiteral("Do you want to search for another procedure?"));
        title = texts.text(QStringLiteral("AnotherProcTitle"), title);
    }
    if (services_.dialogs.askYesNo(title, text, common::MsgIcon::Information)) {
        popupSearchMenu();
    } else {
        closeProcedureList();
    }
}

int RunFlow::searchForEntryScreen() {
    // The unit's stored procedure first, then procedures of the model typed on the screen.
    int found = 0;
    if (run_.ProcName.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive) && run_.ProcName.size() > 4)
        found = SearchProcedures(ProcSearchNumber, run_.ProcName.mid(4));
    if (found == 0) {
        const QString model = entryLogic_ ? entryLogic_->fields().ModelBox : run_.Unit.CurModelNo;
        found = SearchProcedures(ProcSearchModel, model);
    }
    // A single procedure found is the one to confirm.
    if (found == 1 && procList_)
        if (auto* lines = procList_->findChild<QListWidget*>(QStringLiteral("QList")))
            lines->setCurrentRow(0);
    return found;
}

void RunFlow::procedureListBack() {
    // The entry screen again, with the entries the operator made before Next.
    showEntryForm();
    if (entryLogic_ && entryForm_) {
        common::guard(u"RestoreEntryFields", [this] { entryLogic_->RestoreEntryFields(); });
        entryForm_->refresh();
    }
}

void RunFlow::entryScreenForChosenProcedure() {
    // The procedure was chosen before the unit: the unit gets the next automatic system ID.
    // The entry screen opens once the choice has opened the procedure again, so that it
    // shows the procedure's manufacturer and model.
    common::guard(u"AssignAutoSystemID",
                  [this] { AutoSystemId(run_, services_.dialogs).AssignAutoSystemID(); });
    QTimer::singleShot(0, later_.get(), [this] {
        run_.PresetManufacturer = run_.Unit.CurManufacturer;
        run_.PresetModel = run_.Unit.CurModelNo;
        showEntryForm();
    });
}

void RunFlow::showCalibrationOptions() {
    closeCalibrationOptions();
    auto* screen = new CalOpt1(*calOptions_, screenParent());
    screen->setAttribute(Qt::WA_DeleteOnClose);
    calOpt1_ = screen;
    place(screen);
    screen->start();
    // A procedure that cannot be opened has been reported by the loader; the run stops here
    // instead of going on without tests.
    if (!run_.ProcDb)
        ExitCalibration();
}

void RunFlow::showReLoadForm() {
    if (reload_)
        reload_->close();
    auto* screen = new ReLoadForm(*calOptions_, run_.Unit.CurInstId, screenParent());
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(screen, &ReLoadForm::backRequested, later_.get(), [this] { showCalibrationOptions(); });
    reload_ = screen;
    place(screen);
    screen->show();
}

void RunFlow::closeCalibrationOptions() {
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

CalOpt1* RunFlow::calibrationOptions() const {
    return calOpt1_.data();
}

ReLoadForm* RunFlow::reloadForm() const {
    return reload_.data();
}

void RunFlow::ExitCalibration() {
    common::guard(u"ExitCalibration: close the options", [this] { closeCalibrationOptions(); });
    common::guard(u"ExitCalibration: close the entry screen", [this] { closeEntryForm(); });
    run_.StopRequest = true;
    run_.ProcName.clear();
    procListCaption_.clear();
    run_.Unit.CurCertNo.clear();
    run_.AddAfterAdjMode = false;
    run_.EntryFormState = 0;
    setMenuState(MenuStates::ExitCal);
    run_.RunStandards.fill(QString());
    run_.RunStandardAddresses.fill(QString());
    run_.RunStandardTypes.fill(QString());
    for (QString& statement : run_.UncertStatements)
        statement.clear();
    ShowStartScreen();
}

} // namespace runval
