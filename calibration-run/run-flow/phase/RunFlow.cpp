#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/phase/RunFlowHooks.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/forms/StartScreen.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/run-flow/start/PriorityLists.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ResultsRepository.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/SoundService.h"
#include "common/text/ControlChars.h"

#include <algorithm>
#include <QMdiArea>

namespace runval {

namespace {
using common::kTwipsPerPixel;
// The set-up screens sit this far above the centre of the main window's area.
constexpr int kAboveCentre = 500 / kTwipsPerPixel;
using common::CR;
} // namespace

RunFlow::RunFlow(RunContext& run, const RunFlowServices& services, IdentForm* mainWindow,
                 TestingPhase& testing)
    : run_(run), services_(services), mainWindow_(mainWindow), testing_(testing) {
    createProcedureParts();
    lookupHooks_ = std::make_unique<LookupHooks>(*this);
    entryHooks_ = std::make_unique<EntryScreenHooks>(*this);
    start_ = std::make_unique<StartScreen>(run_, services_.dialogs, *lookupHooks_, screenParent());
    start_->setPlacement([this](QWidget* screen) { place(screen); });
}

RunFlow::~RunFlow() {
    later_.reset(); // no step runs after the flow
    delete calOpt1_.data();
    delete reload_.data();
    delete procList_.data();
    delete entryForm_.data();
    delete priority_.data();
    delete recForm_.data();
    start_.reset();
}

QWidget* RunFlow::screenParent() const {
    if (!mainWindow_)
        return nullptr;
    if (QMdiArea* area = mainWindow_->mdiArea())
        return area;
    return mainWindow_.data();
}

void RunFlow::place(QWidget* screen) const {
    if (!screen)
        return;
    common::gui::ApplyBackgroundPicture(screen, run_.Paths.DataPath);
    const QWidget* area = screen->parentWidget();
    if (!area)
        return;
    const int x = std::max(0, (area->width() - screen->width()) / 2);
    const int y = std::max(0, (area->height() - screen->height()) / 2 - kAboveCentre);
    screen->move(x, y);
    screen->raise();
}

void RunFlow::beep() const {
    if (services_.sounds)
        services_.sounds->beep();
}

void RunFlow::popupSearchMenu() const {
    if (mainWindow_)
        mainWindow_->menus().popupProcSearchMenu();
}

void RunFlow::loadProcedureInstrumentInfo() {
    // Only a procedure that opened has information to copy.
    if (run_.ProcDb)
        loader_->LoadProcedureInstrumentInfo();
}

void RunFlow::setMenuState(const QString& word) {
    if (mainWindow_)
        mainWindow_->SetMenuState(word);
}

IdEntryForm* RunFlow::idEntry() const {
    return start_->idEntry();
}

EntryForm* RunFlow::entryForm() const {
    return entryForm_.data();
}

EntryLogic* RunFlow::entryLogic() const {
    return entryForm_ ? entryLogic_.get() : nullptr;
}

// The flow's steps run guarded: a failing step is reported and skipped, and the next one
// runs (the screens show their own errors).
void RunFlow::ShowStartScreen() {
    idEntryCaption_.clear();
    common::guard(u"ShowStartScreen", [this] { start_->ShowStartScreen(); });
}

void RunFlow::ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) {
    idEntryCaption_ = caption;
    common::guard(u"ShowIdEntry", [&] { start_->ShowIdEntry(box, addAfterAdjustment, caption); });
}

void RunFlow::closeIdEntry() {
    start_->closeIdEntry();
}

bool RunFlow::closeWindow(WindowKind window) {
    switch (window) {
    case WindowKind::IDEntry:
        closeIdEntry();
        return true;
    case WindowKind::EntryForm:
        closeEntryForm();
        return true;
    case WindowKind::SELPROC:
        closeProcedureList();
        return true;
    case WindowKind::CalOpt1:
        closeCalibrationOptions();
        return true;
    case WindowKind::PriorityForm:
        closePriorityForm();
        return true;
    default:
        return false;
    }
}

PriorityForm* RunFlow::priorityForm() const {
    return priority_.data();
}

void RunFlow::closePriorityForm() {
    if (priority_) {
        priority_->close();
        priority_->deleteLater();
    }
    priority_.clear();
}

void RunFlow::BuildPriorityLists(int listKind) {
    const auto kind = static_cast<PriorityKind>(std::clamp(listKind, 1, 5));
    std::optional<QString> pattern;
    if (kind == PriorityKind::Customer) {
        // The typed name is a pattern of the database's wildcards, bound as a parameter.
        pattern = services_.dialogs.input({QStringLiteral("List Instruments for a Specific Customer"),
                                           QStringLiteral("Please enter a customer name in the box below :"),
                                           QString()});
        if (!pattern)
            return; // cancelled: nothing is listed
    }
    const auto status = [this](const QString& text) {
        if (mainWindow_)
            mainWindow_->setStatusText(text);
    };
    status(QStringLiteral("Checking instruments..."));
    common::repositories::ResultsRepository results(*run_.Databases, run_.Paths.ResultsPath);
    auto units = results.priorityUnits(priorityStatuses(kind), pattern);
    status(QString());
    if (!units) {
        common::helpers::ShowDatabaseError(services_.dialogs, units.error().toDbError());
        closePriorityForm();
        return;
    }
    PriorityLists lists = buildPriorityLists(std::move(units).value(), services_.clock.now().date());
    // A date of receipt that is no date leaves its unit out, and says so.
    for (const QString& instId : lists.unreadableDates)
        if (common::helpers::ShowFileError(
                services_.dialogs, 13, QString(),
                QStringLiteral("The date of receipt of %1 is not a date.").arg(instId)) !=
            common::helpers::FileErrorSkip)
            break;
    if (lists.empty()) {
        closePriorityForm();
        if (mainWindow_)
            mainWindow_->raise();
        services_.dialogs.show(
            QStringLiteral("Instrument Calibration Priority List"),
            QStringLiteral("No Instruments were found under the following categories :\r\r") +
                priorityCategoryText(kind, pattern.value_or(QString())),
            common::MsgIcon::Question, common::MsgButtons::RetryCancel);
        return;
    }
    if (!priority_) {
        if (!priorityHooks_)
            priorityHooks_ = std::make_unique<PriorityHooks>(*this);
        PriorityTexts texts;
        texts.InitLang(run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName);
        priority_ = new PriorityForm(*priorityHooks_, services_.dialogs, texts, run_.Paths.PhotoFolder,
                                     screenParent());
        priority_->setAttribute(Qt::WA_DeleteOnClose);
        place(priority_);
    }
    priority_->showLists(std::move(lists));
    priority_->show();
    priority_->raise();
}

void RunFlow::calibrateFromPriorityList(const QString& instId) {
    run_.EntryMode = QStringLiteral("InstPriority");
    run_.AddAfterAdjMode = false;
    run_.EntryFormState = 0;
    run_.RunKind = 1;
    run_.Unit.CurInstId = instId;
    ResDbase(run_, services_.dialogs).LoadInstrumentDetails(instId);
    showEntryForm();
    closePriorityForm();
}

QStringList RunFlow::LoadSignatories(common::repositories::Connections& databases, const QString& dataPath) {
    const auto sigs = common::repositories::SetupRepository(databases, dataPath).signatories();
    if (!sigs)
        throw sigs.error().toDbError();
    QStringList names;
    for (const QString& name : sigs.value())
        if (!name.trimmed().isEmpty())
            names << name;
    return names;
}

QStringList RunFlow::LoadSignatories(const QString& dataPath) {
    common::repositories::Connections databases;
    return LoadSignatories(databases, dataPath);
}

QStringList RunFlow::signatories() {
    // The entry screen asks for the list at the start of its activation: a failure gets the
    // screen's error box (no phase yet) and the screen goes on with an empty list.
    try {
        return LoadSignatories(*run_.Databases, run_.Paths.DataPath);
    } catch (const common::db::DbError& e) {
        services_.dialogs.show(QStringLiteral("A problem has been detected"),
                               QStringLiteral("Runval has detected the following error :") + CR + CR +
                                   e.message() + CR + CR + CR + QStringLiteral("Click OK to continue"),
                               common::MsgIcon::Exclamation);
    } catch (const std::exception& e) {
        services_.dialogs.show(QStringLiteral("A problem has been detected"),
                               QStringLiteral("Runval has detected the following error :") + CR + CR +
                                   QString::fromUtf8(e.what()) + CR + CR + CR +
                                   QStringLiteral("Click OK to continue"),
                               common::MsgIcon::Exclamation);
    }
    return {};
}

void RunFlow::closeEntryForm() {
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

void RunFlow::showEntryForm() {
    // The keys the lookup used; Back shows them again.
    if (IdEntryLogic* lookup = start_->idEntry() ? start_->logic() : nullptr)
        for (size_t i = 0; i < lookupKeys_.size(); ++i)
            lookupKeys_[i] = lookup->text(static_cast<IdEntryLogic::Box>(i));
    closeEntryForm();

    auto logic = std::make_shared<EntryLogic>(run_, services_.dialogs, *entryHooks_);
    logic->setToday(services_.clock.now().date());
    logic->setSensors(services_.sensors);
    entryLogic_ = logic;

    auto* form = new EntryForm(*logic, screenParent());
    // The screen closes itself on Next, Back and Cancel; it is deleted then, and its logic
    // lives as long as the screen (its handlers still run after the hooks return).
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, [logic] {});
    entryForm_ = form;
    place(form);
    form->show();
    form->loadAndActivate();
}

void RunFlow::entryToStartScreen() {
    if (entryLogic_)
        common::guard(u"entryToStartScreen", [this] { entryLogic_->unload(); });
    // The start screen ends after-adjustment mode; the main window leaves the run state
    // with it, which the entry screen's Cancel would otherwise miss.
    const bool afterAdjustment = run_.AddAfterAdjMode;
    ShowStartScreen();
    if (afterAdjustment && !run_.AddAfterAdjMode)
        setMenuState(MenuStates::ExitCal);
}

void RunFlow::entryBackToIdEntry() {
    using Box = EntryBox;
    if (!entryLogic_)
        return;
    common::guard(u"entryBackToIdEntry", [this] { entryLogic_->unload(); });
    const EntryFields& fields = entryLogic_->fields();
    const QString& mode = run_.EntryMode;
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
    const bool afterAdjustment = run_.AddAfterAdjMode;
    if (afterAdjustment)
        setMenuState(MenuStates::ExitCal);
    ShowIdEntry(box, afterAdjustment, afterAdjustment ? idEntryCaption_ : QString());
    IdEntryLogic* lookup = start_->logic();
    IdEntryForm* screen = idEntry();
    if (!lookup || !screen)
        return;
    for (int i = 0; i < IdEntryLogic::BoxCount; ++i)
        lookup->text(static_cast<Box>(i)).clear();
    lookup->text(box) = key;
    lookup->reopen();
    screen->refresh();
}

} // namespace runval
