#include "calibration-run/run-flow/phase/ProcedureSteps.h"

#include "calibration-run/run-flow/phase/SetUpBasics.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/AddressForm.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/procedure/InstrumentListChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/run-flow/start/EntryTexts.h"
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

// The procedure list's calls: back to the entry screen, the search menu, the unit chosen from
// a list of units, and what follows the choice of a procedure.
class ProcedureSteps::ListHooks : public SelProcForm::Hooks, public ProcedureChoiceHooks {
public:
    ListHooks(SetUpRoutes& routes, ProcedureSteps& steps) : routes_(routes), steps_(steps) {}
    void back() override { steps_.procedureListBack(); }
    void searchMenu(const QPoint& /*at*/) override { routes_.basics().popupSearchMenu(); }
    void openTechnicalNotes(const QString& model) override {
        if (routes_.basics().services.processes)
            common::helpers::OpenTechnicalNotes(*routes_.basics().services.processes,
                                                routes_.basics().services.dialogs,
                                                routes_.basics().run.Program.Paths.ProcPath,
                                                routes_.basics().run.Program.Paths.DataPath, model);
    }
    void instrumentChosen(const InstrumentLineChoice& choice) override { steps_.instrumentChosen(choice); }
    void resumeCertificate(const QString& certNo) override {
        if (IdentForm* window = routes_.basics().mainWindow)
            window->commands().LocateItem(QStringLiteral("ResumeCal"), certNo);
    }
    void clearSerialText() override { steps_.clearLookupSerial(); }
    void procedureListCancelled() override {
        // The entry screen closed on Next: the run set-up is given up as the entry screen's
        // own Cancel gives it up, back at the start screen for a new calibration.
        routes_.basics().run.Setup.EntryFormState = 0;
        routes_.entryToStartScreen();
    }
    void repairChosen() override { routes_.repairChosen(); }

    bool checkStandards() override {
        // The procedure is chosen: the list, which closes whatever the answer, leaves the
        // confirmation of its standards alone over the main window.
        if (steps_.procList_)
            steps_.procList_->hide();
        return routes_.checkProcedureStandards();
    }
    void exitCalibration() override { routes_.ExitCalibration(); }
    void showCalOptions() override { routes_.showCalibrationOptions(); }
    void assignAutoSystemId() override {
        if (!steps_.procedureForEntryScreen())
            routes_.entryScreenForChosenProcedure();
    }
    void searchByModel(const QString& model) override { steps_.searchUnitModel(model); }
    void continueAfterAdjustment() override { routes_.continueAfterAdjustment(); }
    bool recallingCertificate() override { return steps_.recallMode_.has_value(); }
    void recallCertificate() override {
        routes_.basics().setup.EntryMode = steps_.recallMode_.value_or(QString());
        steps_.recallMode_.reset();
        routes_.recallWithOpenProcedure();
    }

private:
    SetUpRoutes& routes_;
    ProcedureSteps& steps_;
};

ProcedureSteps::ProcedureSteps(SetUpRoutes& routes, SetUpBasics& basics) : routes_(routes), basics_(basics) {
    listHooks_ = std::make_unique<ListHooks>(routes_, *this);
    choice_ = std::make_unique<ProcedureChoice>(basics_.run, basics_.services.dialogs, routes_.loader(),
                                                listHooks_.get());
}

ProcedureSteps::~ProcedureSteps() = default;

void ProcedureSteps::deleteScreens() {
    delete procList_.data();
}

const SelProcTexts& ProcedureSteps::listTexts() const {
    return choice_->texts();
}

void ProcedureSteps::beginSearch(const QString& certificateType) {
    // Made over a unit's entry screen, the search is the screen's until it ends; a search made
    // again while its list is open is the same search.
    const bool searching =
        overEntryScreen_ && overEntryScreen_->screen && procList_ && procList_->isVisible();
    recallMode_.reset();
    if (!searching) {
        overEntryScreen_.reset();
        if (QWidget* screen = routes_.entryScreenInFirstPass())
            overEntryScreen_ =
                SearchOverEntryScreen{screen, basics_.setup.EntryMode, basics_.setup.CertificateType};
    }
    basics_.setup.EntryMode = QStringLiteral("ProcSearch");
    basics_.setup.CertificateType = certificateType;
}

void ProcedureSteps::searchEnded() {
    if (!overEntryScreen_)
        return;
    const SearchOverEntryScreen search = *overEntryScreen_;
    overEntryScreen_.reset();
    // Only the screen the search was made over, still waiting for its Next, is given back.
    if (!search.screen || routes_.entryScreenInFirstPass() != search.screen)
        return;
    if (!search.chosen && basics_.setup.EntryMode == QLatin1String("ProcSearch")) {
        basics_.setup.EntryMode = search.entryMode;
        basics_.setup.CertificateType = search.certificateType;
    }
    routes_.entryScreenAfterSearch(search.chosen);
}

bool ProcedureSteps::procedureForEntryScreen() {
    if (!overEntryScreen_ || !overEntryScreen_->screen ||
        routes_.entryScreenInFirstPass() != overEntryScreen_->screen || basics_.setup.RunKind == 2) {
        // No unit waits for a procedure (a unit with results of its own keeps the procedure of
        // its results): the procedure chosen starts a new unit.
        overEntryScreen_.reset();
        return false;
    }
    // The unit keeps its System ID and the entries typed; its Next goes on with the procedure.
    basics_.setup.EntryMode = overEntryScreen_->entryMode;
    basics_.setup.ProcedureKnown = true;
    overEntryScreen_->chosen = true;
    return true;
}

void ProcedureSteps::leaveSearchOverEntryScreen() {
    if (!overEntryScreen_ || overEntryScreen_->chosen || !procList_)
        return;
    // The screen's own search lists the procedures in a window of its own face (Back shown).
    SelProcForm* list = procList_.data();
    procList_.clear();
    delete list;
    if (basics_.setup.EntryMode == QLatin1String("ProcSearch")) {
        basics_.setup.EntryMode = overEntryScreen_->entryMode;
        basics_.setup.CertificateType = overEntryScreen_->certificateType;
    }
    overEntryScreen_.reset();
}

SelProcForm& ProcedureSteps::openProcedureList() {
    // The window takes its face (units or procedures) when it opens: a list open with the
    // other face is replaced.
    const bool instruments =
        SelProcTexts::listsInstruments(basics_.run.Setup.EntryMode, basics_.run.Setup.AddAfterAdjMode);
    if (procList_ && procList_->listsInstruments() != instruments) {
        delete procList_.data();
        procList_.clear();
    }
    if (!procList_) {
        auto* list = new SelProcForm(basics_.run, basics_.services.dialogs, *choice_, listHooks_.get(),
                                     basics_.screenParent());
        list->setAttribute(Qt::WA_DeleteOnClose);
        // However the list closes (a choice, Cancel, Escape, its title bar, its caller), a
        // search made over an entry screen ends with it, and the list, which deletes itself, is
        // not opened again: a list asked for meanwhile is a new one.
        QObject::connect(list, &QDialog::finished, basics_.later.get(), [this, list] {
            if (procList_ == list)
                procList_.clear();
            recallMode_.reset();
            searchEnded();
        });
        procList_ = list;
        basics_.place(list);
    }
    procList_->show();
    procList_->raise();
    return *procList_;
}

void ProcedureSteps::showInstrumentList(const QString& caption, const QStringList& lines) {
    openProcedureList().showLines(caption, lines);
}

void ProcedureSteps::instrumentChosen(const InstrumentLineChoice& choice) {
    // The start screen shows the unit chosen; the operator goes on with its Next.
    IdEntryLogic* lookup = routes_.lookupLogic();
    if (!lookup)
        return;
    using Box = EntryBox;
    lookup->boxes().text(Box::SystemId) = choice.systemId;
    lookup->boxes().text(Box::SerialNumber) = choice.serial;
    if (choice.clearCertificate)
        lookup->boxes().text(Box::CertificateNumber).clear();
    if (choice.instrumentData)
        lookup->boxes().instDataText() = *choice.instrumentData;
    routes_.idEntry()->refresh();
}

void ProcedureSteps::clearLookupSerial() {
    if (IdEntryLogic* lookup = routes_.lookupLogic()) {
        lookup->boxes().text(EntryBox::SerialNumber).clear();
        routes_.idEntry()->refresh();
    }
}

int ProcedureSteps::SearchProcedures(int fieldCode, const QString& text) {
    SelProcForm& list = openProcedureList();
    const int found = list.SearchProcedures(fieldCode, text);
    list.preselect();
    return found;
}

bool ProcedureSteps::procedureListEmpty() {
    return !procList_ || procList_->lineCount() == 0;
}

QString ProcedureSteps::procedureListTypeText() {
    return procList_ ? procList_->typeText() : QString();
}

bool ProcedureSteps::sayNoProceduresInLab() {
    if (!ProcedureSearch(basics_.run, basics_.services.dialogs).labHasNoProcedures())
        return false;
    basics_.services.dialogs.show(QStringLiteral("No Procedures"), noProceduresInLabText(),
                                  common::MsgIcon::Information);
    return true;
}

void ProcedureSteps::closeProcedureList() {
    if (procList_)
        procList_->close();
}

void ProcedureSteps::setProcedureListCaption(const QString& caption) {
    procListCaption_ = caption;
    if (procList_)
        procList_->setWindowTitle(caption);
}

void ProcedureSteps::procedureListFromOptions() {
    // Back from the options lists every procedure under the caption that named the unit,
    // with the unit's procedure selected.
    SelProcForm& list = openProcedureList();
    if (!procListCaption_.isEmpty())
        list.setWindowTitle(procListCaption_);
    SearchProcedures(ProcSearchAll, QString());
}

void ProcedureSteps::PromptProcSearch(int fieldCode) {
    // The not-found box names the kind the list searched: the search opens the list when it
    // was not open, so the kind is read once the search is done.
    QString type;
    const bool searched = runval::PromptProcSearch(fieldCode, basics_.services.dialogs, type,
                                                   [this, &type](int code, const QString& text) {
                                                       const int found = SearchProcedures(code, text);
                                                       type = procedureListTypeText();
                                                       return found;
                                                   });
    promptSearched_ = searched;
    // The prompt's box gave the focus back to the main window: the keys belong to the list.
    if (procList_ && procList_->isVisible())
        procList_->focusList();
    if (!searched) {
        basics_.beep();
        // A prompt left without a text, with no list open, is the end of its search.
        if (!procList_ || !procList_->isVisible())
            searchEnded();
    }
}

void ProcedureSteps::PromptProcSearchByManufacturer() {
    PromptProcSearch(ProcSearchManufacturer);
}

void ProcedureSteps::PromptProcSearchByDescription() {
    PromptProcSearch(ProcSearchDescription);
}

void ProcedureSteps::PromptProcSearchByModel() {
    PromptProcSearch(ProcSearchModel);
}

void ProcedureSteps::CheckProcCount() {
    // A prompt the operator cancelled searched nothing: there is nothing to report.
    if (!promptSearched_ || !procedureListEmpty())
        return;
    const CertificateKind* kind = certificateKind(basics_.run.Setup.CertificateType);
    const QString word = kind ? kind->noneWord : QString();
    QString text = word + QStringLiteral("procedure(s) found.") + CR + CR +
                   QStringLiteral("Do you want to search for another procedure?");
    QString title = QStringLiteral("No Procedure Match Found");
    if (basics_.mainWindow && basics_.mainWindow->texts().row.loaded()) {
        const IdentTexts& texts = basics_.mainWindow->texts();
        text = (kind ? texts.text(kind->noneKey, word) : QString()) + CR +
               texts.text(QStringLiteral("AnotherProc"),
                          QStringLiteral("Do you want to search for another procedure?"));
        title = texts.text(QStringLiteral("AnotherProcTitle"), title);
    }
    if (basics_.services.dialogs.askYesNo(title, text, common::MsgIcon::Information)) {
        basics_.popupSearchMenu();
    } else {
        closeProcedureList();
    }
}

int ProcedureSteps::searchForEntryScreen() {
    // The unit's stored procedure first, then procedures of the model typed on the screen.
    int found = 0;
    if (basics_.run.Setup.ProcName.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive) &&
        basics_.run.Setup.ProcName.size() > 4)
        found = SearchProcedures(ProcSearchNumber, basics_.run.Setup.ProcName.mid(4));
    if (found == 0) {
        const EntryLogic* entry = routes_.lastEntryLogic();
        const QString model = entry ? entry->fields().ModelBox : basics_.run.Setup.Unit.CurModelNo;
        found = SearchProcedures(ProcSearchModel, model);
    }
    // A single procedure found is the one to confirm.
    if (found == 1 && procList_)
        if (auto* lines = procList_->findChild<QListWidget*>(QStringLiteral("QList")))
            lines->setCurrentRow(0);
    return found;
}

int ProcedureSteps::searchUnitModel(const QString& model) {
    const QString typed = model.simplified();
    SelProcForm& list = openProcedureList();
    list.setWindowTitle(EntryTexts().procedureListCaption(false, basics_.run.Setup.Unit.CurInstId.trimmed()));
    const int found = typed.isEmpty() ? 0 : SearchProcedures(ProcSearchModel, typed);
    if (found == 0) {
        list.showLines(list.windowTitle(), {});
        basics_.services.dialogs.show(QStringLiteral("No Procedure Match Found"),
                                      QStringLiteral("No procedure was found for model '") + typed +
                                          QStringLiteral("'."),
                                      common::MsgIcon::Information);
    } else if (found == 1) {
        if (auto* lines = list.findChild<QListWidget*>(QStringLiteral("QList")))
            lines->setCurrentRow(0);
    }
    list.focusList();
    return found;
}

void ProcedureSteps::searchForRecall(const QString& model) {
    // The list shows procedures whatever the recall's mode (a resumed calibration's lists units).
    RunSetup& setup = basics_.run.Setup;
    const QString mode = setup.EntryMode;
    setup.EntryMode = QStringLiteral("SELPROC");
    if (searchUnitModel(model) == 0) {
        closeProcedureList();
        setup.EntryMode = mode;
        return;
    }
    recallMode_ = mode;
}

void ProcedureSteps::procedureListBack() {
    // The entry screen again, with the entries the operator made before Next.
    routes_.showEntryFormAgain();
}

SelProcForm* ProcedureSteps::procedureList() const {
    return procList_.data();
}

} // namespace runval
