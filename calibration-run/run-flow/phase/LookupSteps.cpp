#include "calibration-run/run-flow/phase/LookupSteps.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "calibration-run/run-flow/forms/StartScreen.h"
#include "calibration-run/run-flow/phase/SetUpBasics.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/run-flow/start/IdEntryLogic.h"
#include "calibration-run/run-flow/start/PriorityLists.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "common/db/Database.h"
#include "common/gui/Centering.h"
#include "common/gui/FocusReturn.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"

#include <algorithm>
#include <QTimer>

namespace runval {

namespace {
using common::CR;
} // namespace

// The unit lookup's calls: the entry screen, the serial match list, the procedure search and
// the after-adjustment start.
class LookupSteps::Hooks : public StartFlowHooks {
public:
    Hooks(SetUpRoutes& routes, LookupSteps& steps) : routes_(routes), steps_(steps) {}
    void showEntryForm() override { steps_.showEntryForm(); }
    void buildPriorityLists(int kind) override { steps_.BuildPriorityLists(kind); }
    void closeIdEntry() override {
        // The entry screen that the lookup opened takes over the focus.
        if (steps_.entryForm_ && steps_.entryForm_->isVisible())
            steps_.entryForm_->raise();
    }
    void setMenuState(const QString& word) override { routes_.basics().setMenuState(word); }
    void promptProcSearchByModel() override { routes_.PromptProcSearch(ProcSearchModel); }
    void showMatchList(const QString& caption, const QStringList& lines) override {
        routes_.showInstrumentList(caption, lines);
    }
    bool openProcedure() override { return routes_.loader().OpenProcedure(); }
    void loadProcedureInstrumentInfo() override { routes_.loadProcedureInstrumentInfo(); }
    void prepareProcedure() override { routes_.basics().testing->prepare(); }
    void listInstrumentsForResume(int kind) override { routes_.ListInstrumentsForResume(kind); }
    void searchProceduresByModel(const QString& model) override { steps_.searchForAfterAdjustment(model); }
    RecalledCounts recallResults() override {
        const RecallOutcome r = routes_.recallRunResults();
        return {r.mismatch, r.afterAdjustment, r.asFound, r.adjustment};
    }

private:
    SetUpRoutes& routes_;
    LookupSteps& steps_;
};

// The entry screen's calls: back to the lookup or the start screen, on to the procedure list,
// the options or (after adjustment) the testing phase.
class LookupSteps::EntryScreenHooks : public EntryHooks {
public:
    EntryScreenHooks(SetUpRoutes& routes, LookupSteps& steps) : routes_(routes), steps_(steps) {}
    QStringList loadSignatories() override { return steps_.signatories(); }
    void setMenuState(const QString& word) override { routes_.basics().setMenuState(word); }
    void showStartScreen() override { steps_.entryToStartScreen(); }
    void showIdEntry() override { steps_.entryBackToIdEntry(); }
    void buildPriorityLists() override { steps_.BuildPriorityLists(1); }
    void init5051() override {
        if (routes_.basics().services.init5051)
            routes_.basics().services.init5051();
    }
    void popupProcSearchMenu() override { routes_.basics().popupSearchMenu(); }
    void loadExistingCertificate(const QString& /*certNo*/) override {
        // The number is read and, outside a recall, replaced by the unit's last one.
        if (steps_.entryLogic_)
            steps_.entryLogic_->LoadExistingCertificate(routes_.basics().run.Setup.Unit.CurCertNo);
    }
    int searchProcedures() override { return routes_.searchForEntryScreen(); }
    void leaveSearchOverScreen() override { routes_.leaveSearchOverEntryScreen(); }
    void setProcedureListCaption(const QString& caption) override {
        routes_.setProcedureListCaption(caption);
    }
    void closeProcedureList() override { routes_.closeProcedureList(); }
    void showCalibrationOptions() override { routes_.showCalibrationOptions(); }
    void startAfterAdjustment() override { routes_.basics().testing->start(); }
    void showReview() override { routes_.basics().testing->showReview(); }
    void beep() override { routes_.basics().beep(); }

private:
    SetUpRoutes& routes_;
    LookupSteps& steps_;
};

// The priority list's commands.
class LookupSteps::PriorityListHooks : public PriorityForm::Hooks {
public:
    explicit PriorityListHooks(LookupSteps& steps) : steps_(steps) {}
    void calibrate(const QString& instId) override { steps_.calibrateFromPriorityList(instId); }
    void refresh() override { steps_.BuildPriorityLists(1); }

private:
    LookupSteps& steps_;
};

LookupSteps::LookupSteps(SetUpRoutes& routes, SetUpBasics& basics) : routes_(routes), basics_(basics) {
    lookupHooks_ = std::make_unique<Hooks>(routes_, *this);
    entryHooks_ = std::make_unique<EntryScreenHooks>(routes_, *this);
    start_ = std::make_unique<StartScreen>(basics_.run, basics_.services.dialogs, *lookupHooks_,
                                           basics_.screenParent());
    start_->setPlacement([this](QWidget* screen) { basics_.place(screen); });
}

LookupSteps::~LookupSteps() {
    start_.reset();
}

void LookupSteps::deleteScreens() {
    delete entryForm_.data();
    delete priority_.data();
}

IdEntryForm* LookupSteps::idEntry() const {
    return start_->idEntry();
}

IdEntryLogic* LookupSteps::lookupLogic() const {
    return start_->idEntry() ? start_->logic() : nullptr;
}

EntryLogic* LookupSteps::entryLogic() const {
    return entryForm_ ? entryLogic_.get() : nullptr;
}

// The flow's steps run guarded: a failing step is reported and skipped, and the next one
// runs (the screens show their own errors).
void LookupSteps::ShowStartScreen() {
    idEntryCaption_.clear();
    common::guard(u"ShowStartScreen", [this] { start_->ShowStartScreen(); });
}

void LookupSteps::ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) {
    idEntryCaption_ = caption;
    common::guard(u"ShowIdEntry", [&] { start_->ShowIdEntry(box, addAfterAdjustment, caption); });
}

void LookupSteps::closeIdEntry() {
    start_->closeIdEntry();
}

void LookupSteps::closePriorityForm() {
    if (priority_) {
        priority_->close();
        priority_->deleteLater();
    }
    priority_.clear();
}

void LookupSteps::BuildPriorityLists(int listKind) {
    const auto kind = static_cast<PriorityKind>(std::clamp(listKind, 1, 5));
    std::optional<QString> pattern;
    if (kind == PriorityKind::Customer) {
        // The typed name is a pattern of the database's wildcards, bound as a parameter.
        pattern = basics_.services.dialogs.input(
            {QStringLiteral("List Instruments for a Specific Customer"),
             QStringLiteral("Please enter a customer name in the box below :"), QString()});
        if (!pattern)
            return; // cancelled: nothing is listed
    }
    const auto status = [this](const QString& text) {
        if (basics_.mainWindow)
            basics_.mainWindow->setStatusText(text);
    };
    status(QStringLiteral("Checking instruments..."));
    common::repositories::ResultsRepository results(*basics_.run.Program.Databases,
                                                    basics_.run.Program.Paths.ResultsPath);
    // A list shown again is made in the buffers of the one before it.
    common::repositories::ReusedRows<common::repositories::PriorityUnitRows> fresh;
    const std::shared_ptr<PriorityLists> lists =
        priority_ ? priority_->takeLists() : std::make_shared<PriorityLists>();
    auto units =
        results.priorityUnits(priorityStatuses(kind), pattern, priority_ ? priority_->keptUnits() : fresh);
    status(QString());
    if (!units) {
        common::helpers::ShowDatabaseError(basics_.services.dialogs, units.error().toDbError());
        closePriorityForm();
        return;
    }
    buildPriorityLists(*lists, std::move(units).value(), basics_.services.clock.now().date());
    // A date of receipt that is no date leaves its unit out, and says so.
    for (const QString& instId : lists->unreadableDates)
        if (common::helpers::ShowFileError(
                basics_.services.dialogs, 13, QString(),
                QStringLiteral("The date of receipt of %1 is not a date.").arg(instId)) !=
            common::helpers::FileErrorSkip)
            break;
    if (lists->empty()) {
        closePriorityForm();
        if (basics_.mainWindow)
            basics_.mainWindow->raise();
        basics_.services.dialogs.show(
            QStringLiteral("Instrument Calibration Priority List"),
            QStringLiteral("No Instruments were found under the following categories :\r\r") +
                priorityCategoryText(kind, pattern.value_or(QString())),
            common::MsgIcon::Question, common::MsgButtons::RetryCancel);
        return;
    }
    if (!priority_) {
        if (!priorityHooks_)
            priorityHooks_ = std::make_unique<PriorityListHooks>(*this);
        PriorityTexts texts;
        texts.InitLang(basics_.run.Program.Paths.LanguageDatabasePath,
                       basics_.run.Program.Paths.LanguageName);
        priority_ = new PriorityForm(*priorityHooks_, basics_.services.dialogs, texts,
                                     basics_.run.Program.Paths.PhotoFolder, basics_.screenParent());
        priority_->setAttribute(Qt::WA_DeleteOnClose);
        basics_.place(priority_);
    }
    priority_->showLists(lists);
    priority_->show();
    priority_->raise();
}

void LookupSteps::calibrateFromPriorityList(const QString& instId) {
    basics_.run.Setup.EntryMode = QStringLiteral("InstPriority");
    basics_.run.Setup.AddAfterAdjMode = false;
    basics_.run.Setup.EntryFormState = 0;
    basics_.run.Setup.RunKind = 1;
    basics_.run.Setup.Unit.CurInstId = instId;
    ResDbase(basics_.run, basics_.services.dialogs).LoadInstrumentDetails(instId);
    showEntryForm();
    closePriorityForm();
}

QStringList LookupSteps::signatories() {
    // The entry screen asks for the list at the start of its activation: a failure gets the
    // screen's error box (no phase yet) and the screen goes on with an empty list.
    try {
        return LoadSignatories(*basics_.run.Program.Databases, basics_.run.Program.Paths.DataPath);
    } catch (const common::db::DbError& e) {
        basics_.services.dialogs.show(QStringLiteral("A problem has been detected"),
                                      QStringLiteral("Runval has detected the following error :") + CR + CR +
                                          e.message() + CR + CR + CR + QStringLiteral("Click OK to continue"),
                                      common::MsgIcon::Exclamation);
    } catch (const std::exception& e) {
        basics_.services.dialogs.show(QStringLiteral("A problem has been detected"),
                                      QStringLiteral("Runval has detected the following error :") + CR + CR +
                                          QString::fromUtf8(e.what()) + CR + CR + CR +
                                          QStringLiteral("Click OK to continue"),
                                      common::MsgIcon::Exclamation);
    }
    return {};
}

void LookupSteps::closeEntryForm() {
    if (!entryForm_)
        return;
    EntryForm* form = entryForm_.data();
    entryForm_.clear();
    if (form->isHidden()) {
        // It closed itself and is already on its way out.
        form->deleteLater();
        return;
    }
    common::guard(u"closeEntryForm", [&] {
        form->pull();
        if (entryLogic_)
            entryLogic_->unload();
    });
    form->close(); // deletes it later
}

void LookupSteps::showEntryForm() {
    // The keys the lookup used; Back shows them again.
    if (IdEntryLogic* lookup = start_->idEntry() ? start_->logic() : nullptr)
        for (size_t i = 0; i < lookupKeys_.size(); ++i)
            lookupKeys_[i] = lookup->boxes().text(static_cast<IdEntryLogic::Box>(i));
    closeEntryForm();

    auto logic = std::make_shared<EntryLogic>(basics_.run, basics_.services.dialogs, *entryHooks_);
    logic->setToday(basics_.services.clock.now().date());
    logic->setSensors(basics_.services.sensors);
    entryLogic_ = logic;

    auto* form = new EntryForm(*logic, basics_.screenParent());
    // The screen closes itself on Next, Back and Cancel; it is deleted then, and its logic
    // lives as long as the screen (its handlers still run after the hooks return).
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, [logic] {});
    entryForm_ = form;
    basics_.place(form);
    // The boxes of loading (the temperature lock's warning, a sensor's error) come before the
    // screen, which shows whole once its entries are filled.
    form->loadAndActivate();
    form->show();
}

void LookupSteps::entryToStartScreen() {
    if (entryLogic_)
        common::guard(u"entryToStartScreen", [this] { entryLogic_->unload(); });
    // The start screen ends after-adjustment mode; the main window leaves the run state
    // with it, which the entry screen's Cancel would otherwise miss.
    const bool afterAdjustment = basics_.run.Setup.AddAfterAdjMode;
    ShowStartScreen();
    if (afterAdjustment && !basics_.run.Setup.AddAfterAdjMode)
        basics_.setMenuState(MenuStates::ExitCal);
}

void LookupSteps::searchForAfterAdjustment(const QString& model) {
    // The list of procedures chosen from after the unit was found, as the entry screen's is.
    RunSetup& setup = basics_.run.Setup;
    const QString mode = setup.EntryMode;
    setup.EntryMode = QStringLiteral("SELPROC");
    if (routes_.searchUnitModel(model) == 0) {
        routes_.closeProcedureList();
        setup.EntryMode = mode;
    }
}

void LookupSteps::continueAfterAdjustment() {
    if (IdEntryLogic* lookup = lookupLogic())
        lookup->startAfterAdjustment();
}

void LookupSteps::entryBackToIdEntry() {
    using Box = EntryBox;
    if (!entryLogic_)
        return;
    common::guard(u"entryBackToIdEntry", [this] { entryLogic_->unload(); });
    const EntryFields& fields = entryLogic_->fields();
    const QString& mode = basics_.run.Setup.EntryMode;
    Box box = Box::SystemId;
    QString key;
    if (mode == QLatin1String("SerialSearch")) {
        box = Box::SerialNumber;
        key = fields.Serialbox.trimmed();
    } else if (mode == QLatin1String("CertSearch")) {
        box = Box::CertificateNumber;
        key = lookupKeys_[static_cast<size_t>(box)].trimmed();
    } else if (mode == QLatin1String("JobSearch")) {
        box = Box::JobNumber;
        key = lookupKeys_[static_cast<size_t>(box)].trimmed();
    } else {
        key = fields.IdentBox.trimmed();
    }
    // An after-adjustment run entered the run state at the lookup; going back leaves it
    // until the unit is found again.
    const bool afterAdjustment = basics_.run.Setup.AddAfterAdjMode;
    if (afterAdjustment)
        basics_.setMenuState(MenuStates::ExitCal);
    ShowIdEntry(box, afterAdjustment, afterAdjustment ? idEntryCaption_ : QString());
    IdEntryLogic* lookup = start_->logic();
    IdEntryForm* screen = idEntry();
    if (!lookup || !screen)
        return;
    for (int i = 0; i < IdEntryLogic::BoxCount; ++i)
        lookup->boxes().text(static_cast<Box>(i)).clear();
    lookup->boxes().text(box) = key;
    lookup->reopen();
    screen->refresh();
}

void LookupSteps::showEntryFormAgain() {
    showEntryForm();
    if (entryLogic_ && entryForm_) {
        common::guard(u"RestoreEntryFields", [this] { entryLogic_->RestoreEntryFields(); });
        entryForm_->refresh();
    }
}

void LookupSteps::recalledEntryForm(bool typeFixed) {
    showEntryForm();
    if (EntryLogic* logic = entryLogic()) {
        logic->view().backVisible = false;
        logic->view().nextCaption = QStringLiteral("&OK");
        logic->view().certTypeEnabled = !typeFixed;
        entryForm_->refresh();
    }
}

void LookupSteps::entryFormInFront() {
    if (!entryForm_)
        return;
    common::gui::PresentOwnedWindow(entryForm_, basics_.mainWindow);
    common::gui::giveKeysTo(entryForm_);
}

QWidget* LookupSteps::entryScreenInFirstPass() const {
    if (entryForm_ && entryForm_->isVisible() && basics_.run.Setup.EntryFormState == 0)
        return entryForm_.data();
    return nullptr;
}

void LookupSteps::entryScreenAfterSearch(bool procedureChosen) {
    if (!entryForm_ || !entryLogic_ || !entryForm_->isVisible())
        return;
    if (procedureChosen) {
        // The entries typed are read before the screen is filled again.
        entryForm_->pull();
        entryLogic_->chooseCertificateType(certificateTypeIndex(basics_.run.Setup.CertificateType));
        entryForm_->refresh();
    }
    // The keys follow once the window system has done with the list, which may have been shown
    // and closed within this one event.
    QTimer::singleShot(0, entryForm_.data(), [screen = entryForm_.data()] { common::gui::giveKeysTo(screen); });
}

EntryForm* LookupSteps::entryForm() const {
    return entryForm_.data();
}

PriorityForm* LookupSteps::priorityForm() const {
    return priority_.data();
}

} // namespace runval
