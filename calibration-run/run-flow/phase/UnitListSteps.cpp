/*
 * Lists units with calibrations or repairs in the shared procedure list window, and reopens a
 * stored certificate so that its run can be reviewed or continued. A recall goes from LocateItem,
 * which finds the unit, to RecallCalibrationResults, which opens the procedure and checks its
 * model, and on to recallWithOpenProcedure, which loads the results and shows the recall screen. A
 * recovery joins that path at LocateItem when the unit has a certificate, and otherwise goes
 * through the entry screen. The stages pass the unit, certificate and procedure name to each other
 * through the shared run setup, so these must be set before a later stage is entered directly.
 */
#include "calibration-run/run-flow/phase/UnitListSteps.h"

#include "calibration-run/context/ProcedureModel.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/phase/SetUpBasics.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "calibration-run/run-flow/start/IdEntryLogic.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"

#include "calibration-run/run-flow/forms/RecForm.h"
#include "calibration-run/run-flow/options/RecallOptions.h"
#include "calibration-run/run-flow/procedure/InstrumentLists.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "common/files/FileLayer.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

namespace runval {

using common::CR;
using common::repositories::RepairSearchField;
using common::repositories::ResultsRepository;

// RecForm's calls: the results again, the entry screen or the start screen.
class UnitListSteps::RecallHooks : public RecallOptions::Hooks {
public:
    // Both references must outlive the hooks; the steps object owns them and passes itself in, so
    // a recall asked for on the screen runs through the same recallRunResults as the first one.
    RecallHooks(SetUpRoutes& routes, UnitListSteps& steps) : routes_(routes), steps_(steps) {}
    RecallOutcome recallResults() override { return steps_.recallRunResults(); }
    void showEntryForm(bool typeFixed) override { routes_.recalledEntryForm(typeFixed); }
    void showStartScreen() override { routes_.ShowStartScreen(); }
    void setTestSection(int section) override { routes_.basics().testing->reviewFromSection(section); }

private:
    SetUpRoutes& routes_;
    UnitListSteps& steps_;
};

UnitListSteps::UnitListSteps(SetUpRoutes& routes, SetUpBasics& basics) : routes_(routes), basics_(basics) {}

// Defined here because the unique pointers need the full RecallHooks and RecallOptions types to
// delete them, and the header only declares those.
UnitListSteps::~UnitListSteps() = default;

void UnitListSteps::deleteScreens() {
    // The guarded pointer is null if the screen has already been deleted, and deleting null does
    // nothing.
    delete recForm_.data();
}

void UnitListSteps::repairChosen() {
    if (openRepairJobSheet_)
        openRepairJobSheet_();
}

void UnitListSteps::ListInstrumentsForResume(int listKind) {
    // Kept so that backFromRecall can open the same list again when a recall started from it is
    // given up.
    resumeListKind_ = listKind;
    const QString caption = resumeListCaption(listKind);
    SelProcForm& list = routes_.openProcedureList();
    list.showLines(caption, {});
    if (QWidget* head = list.findChild<QWidget*>(QStringLiteral("ProcHead")))
        head->hide();
    // The first lines at once; the window fills the rest while it is used.
    auto pages = std::make_shared<ResumeListPages>(basics_.run.Program.Databases,
                                                   basics_.run.Program.Paths.ResultsPath, listKind != 1);
    // The callback shares ownership of pages, so the reader lives as long as the callback does,
    // after this method has returned. Kind 1 passed false to it above; every other kind passed
    // true.
    list.showLinesInPages(caption, [pages](int count) { return pages->next(count); });
}

void UnitListSteps::ListRepairInstruments(int searchKind, const QString& text) {
    // The clamp keeps the cast below within the four search fields: 0 becomes 1 and 9 becomes 4.
    const int kind = std::clamp(searchKind, 1, 4);
    const auto units =
        ResultsRepository(*basics_.run.Program.Databases, basics_.run.Program.Paths.ResultsPath)
            .repairUnits(static_cast<RepairSearchField>(kind), text);
    if (!units) {
        basics_.services.dialogs.show(unitListErrorTitle(), unitListErrorText(units.error().message),
                                      common::MsgIcon::Information);
        return;
    }
    if (units.value().empty()) {
        if (kind == 4) {
            basics_.services.dialogs.show(repairTitle(), repairNoneFoundText(), common::MsgIcon::Question,
                                          common::MsgButtons::YesNo);
            return;
        }
        // A yes repeats the search over every unit. This goes one level deep at most, since kind 4
        // with no units returns in the branch above without coming here.
        if (basics_.services.dialogs.askYesNo(repairTitle(), repairNotFoundQuestion(kind, text)))
            ListRepairInstruments(4, QString());
        return;
    }
    // Set only once there are units to show, so a failed or empty search leaves the entry mode as
    // it was.
    basics_.run.Setup.EntryMode = QStringLiteral("RepairSearch");
    SelProcForm& list = routes_.openProcedureList();
    const QStringList lines = repairListLines(units.value());
    list.showRepairFace();
    list.showLines(
        listCaptionWithCount(routes_.listTexts().instrumentRepairCaption, static_cast<int>(lines.size())),
        lines);
}

void UnitListSteps::LocateItem(const QString& mode, const QString& key) {
    // A certificate to resume comes from the list of units to resume, or from a recovery.
    if (road_ != RecallRoad::Recovery)
        road_ = mode == QLatin1String("ResumeCal") ? RecallRoad::ResumeList : RecallRoad::Menu;
    basics_.run.Setup.EntryMode = mode;
    basics_.run.Setup.Unit.CurCertNo = key;
    ResDbase resdbase(basics_.run, basics_.services.dialogs);
    LookupOutcome found = LookupOutcome::NotFound;
    const bool read = common::guard(
        u"LocateItem", [&] { found = resdbase.FindInstrument(key, FindByCertificate); },
        [this](const common::CaughtError& error) {
            basics_.services.dialogs.show(cannotRecallTitle(), cannotRecallText(error.text()),
                                          common::MsgIcon::Information);
        });
    // When the lookup threw, the handler above has already shown the message. A refused lookup
    // ends here too, with no message from this method and RunKind untouched.
    if (!read || found == LookupOutcome::Refused)
        return;
    if (found != LookupOutcome::Found) {
        basics_.services.dialogs.show(QStringLiteral("Instrument not found"),
                                      QStringLiteral("Cannot find an instrument with Certificate number ") +
                                          key + QStringLiteral(".") + CR + CR + CR,
                                      common::MsgIcon::Exclamation);
        basics_.run.Setup.RunKind = 0;
        return;
    }
    if (!common::guard(u"LocateItem LoadInstrumentProcedure",
                       [&] { resdbase.LoadInstrumentProcedure(basics_.run.Setup.Unit.CurInstId); }))
        return;
    // The stored name counts as a procedure only if it begins with PROC in either case, so
    // "proc12" goes on to the recall. An empty name does not, and the engineer is shown the
    // procedure list instead of a recall.
    if (!basics_.run.Setup.ProcName.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive)) {
        routes_.SearchProcedures(0, QString());
        routes_.setProcedureListCaption(
            QStringLiteral("Instrument '") + basics_.run.Setup.Unit.CurInstId +
            QStringLiteral("' found - no procedure number stored, please select a procedure"));
        basics_.run.Setup.RunKind = 1;
        return;
    }
    basics_.run.Setup.RunKind = 2;
    RecallCalibrationResults();
}

RecallOutcome UnitListSteps::recallRunResults() {
    // Needs the testing phase to have been given, and CurInstId and CurCertNo to name the
    // certificate. The outcome is kept while the comments are loaded, and they are loaded even
    // when it reports a mismatch.
    const RecallOutcome outcome =
        basics_.testing->recallResults(basics_.setup.Unit.CurInstId, basics_.setup.Unit.CurCertNo);
    // A run that goes on to add to this certificate starts from the comments stored with it.
    ResDbase(basics_.run, basics_.services.dialogs).LoadRecalledComments();
    return outcome;
}

// True means only that the results did not fit the procedure. False covers the rest: recall shown,
// procedure not opened, recall given up, or a search by model queued to carry on later.
bool UnitListSteps::RecallCalibrationResults() {
    if (!routes_.loader().OpenProcedure()) {
        basics_.services.dialogs.show(cannotRecallTitle(), procedureGoneText(basics_.run.Setup.ProcName),
                                      common::MsgIcon::Exclamation);
        return false;
    }
    // The unit's stored number may name a procedure made for another model after its own was
    // deleted: the certificate is recalled with it only once the engineer says so.
    const ModelCheck check = checkProcedureModel(basics_.run.Setup, basics_.services.dialogs,
                                                 ProcedureUse::Recall, basics_.run.Setup.ProcName);
    if (check.choice == AnotherModelChoice::SearchByModel) {
        // Once the window that asked for the recall (a list of units to resume) has closed.
        QTimer::singleShot(0, basics_.later.get(),
                           [this, model = check.unitModel] { routes_.searchForRecall(model); });
        return false;
    }
    // The road is copied into the queued step because RecoverCalibration sets road_ back to Menu
    // as soon as LocateItem returns, which is before the timer fires. Reading road_ then would
    // lose the recovery, and its RecoverInstId would not be cleared.
    if (check.choice != AnotherModelChoice::GoOn) {
        // Once the window that asked for the recall (a list of units to resume) has closed.
        QTimer::singleShot(0, basics_.later.get(), [this, road = road_] { backFromRecall(road); });
        return false;
    }
    return recallWithOpenProcedure();
}

void UnitListSteps::backFromRecall(RecallRoad road) {
    if (road == RecallRoad::ResumeList) {
        ListInstrumentsForResume(resumeListKind_);
        return;
    }
    // A recovery given up leaves no file to be read into the next run.
    if (road == RecallRoad::Recovery)
        basics_.run.Setup.Unit.RecoverInstId.clear();
    routes_.ShowStartScreen();
}

// Also the way back in after a search by model, so it relies on the procedure being open and does
// not check the model again.
bool UnitListSteps::recallWithOpenProcedure() {
    routes_.loadProcedureInstrumentInfo();
    bool refused = false;
    common::guard(
        u"RecallCalibrationResults",
        [&] {
            ResDbase resdbase(basics_.run, basics_.services.dialogs);
            resdbase.LoadInstrumentStatus();
            // The testing phase is prepared and set to section 1 before the results are recalled
            // into it; CalSection is set to match.
            basics_.testing->prepare();
            basics_.testing->reviewFromSection(1);
            basics_.run.Setup.CalSection = 1;
            resdbase.LoadInstrumentDetails(basics_.run.Setup.Unit.CurInstId);
            const RecallOutcome outcome = recallRunResults();
            if (outcome.mismatch) {
                basics_.services.dialogs.show(recallRefusedTitle(),
                                              recallRefusedText(basics_.run.Setup.Unit.CurCertNo),
                                              common::MsgIcon::Information);
                // The return leaves only the lambda, so refused carries the answer out. An
                // exception leaves it false, which is why false does not prove that the recall
                // screen is showing.
                refused = true;
                return;
            }
            basics_.run.Setup.RunKind = 2;
            basics_.run.Setup.EntryFormState = 0;
            showRecallForm();
        },
        [this](const common::CaughtError& error) {
            basics_.services.dialogs.show(cannotRecallTitle(), cannotRecallText(error.text()),
                                          common::MsgIcon::Information);
        });
    return refused;
}

void UnitListSteps::closeRecallForm() {
    if (recForm_) {
        // close can be turned down by the form, so deleteLater makes sure it goes. Deletion waits
        // for the event loop, and recForm_ is cleared at once so that recallForm no longer returns
        // the old screen.
        recForm_->close();
        recForm_->deleteLater();
    }
    recForm_.clear();
}

void UnitListSteps::showRecallForm() {
    // The old screen is closed first because the options object it was given is replaced further
    // down. The hooks hold nothing of a single recall and are made once.
    closeRecallForm();
    if (!recallHooks_)
        recallHooks_ = std::make_unique<RecallHooks>(routes_, *this);
    RecallTexts texts;
    texts.InitLang(basics_.run.Program.Paths.LanguageDatabasePath, basics_.run.Program.Paths.LanguageName);
    recallOptions_ =
        std::make_unique<RecallOptions>(basics_.run, basics_.services.dialogs, *recallHooks_, texts);
    recallOptions_->load();
    auto* form = new RecForm(*recallOptions_, basics_.screenParent());
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The form deletes itself when closed, so it is held by a guarded pointer that turns null by
    // itself.
    recForm_ = form;
    basics_.place(form);
    form->show();
    form->raise();
}

void UnitListSteps::RecoverCalibration(const QString& instrumentId) {
    // Set before the empty check, so a call with an empty ID clears any earlier recovery, makes
    // sure the Recover folder exists and stops.
    basics_.run.Setup.Unit.RecoverInstId = instrumentId;
    common::guard(u"RecoverCalibration",
                  [&] { common::files::makeFolders(RecoverFolder(basics_.run.Program.Paths.DataPath)); });
    if (instrumentId.isEmpty())
        return;
    // The typed ID names a file only through the safe name, inside the Recover folder.
    const QString path = RecoveryFilePath(basics_.run.Program.Paths.DataPath, instrumentId);
    // An empty path means the ID gave no usable file name; it is reported in the same way as a
    // file that does not exist.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        basics_.services.dialogs.show(QStringLiteral("Recovery File Not Found"),
                                      QStringLiteral("A recovery file for system ID '") + instrumentId +
                                          QStringLiteral("' was not found."),
                                      common::MsgIcon::Information);
        basics_.run.Setup.Unit.RecoverInstId.clear();
        return;
    }
    ResultsRepository results(*basics_.run.Program.Databases, basics_.run.Program.Paths.ResultsPath);
    const auto last = results.lastCertNo(instrumentId);
    // A unit without a calibration row is no failure here: it falls through with an empty
    // certificate number. Any other read error ends the recovery.
    if (!last && !last.notFound()) {
        common::reportError(u"RecoverCalibration", last.error().message);
        return;
    }
    const QString certificate = last ? common::repositories::text(last.value()).trimmed() : QString();
    if (certificate.isEmpty()) {
        // No certificate yet: as if the ID were typed on the lookup screen.
        basics_.run.Setup.EntryFormState = 0;
        routes_.ShowIdEntry(EntryBox::SystemId, false, QString());
        // The ID is written into the lookup's own box and the form refreshed before next runs, so
        // that Next works on the recovered ID.
        if (IdEntryLogic* lookup = routes_.lookupLogic()) {
            lookup->boxes().text(EntryBox::SystemId) = instrumentId;
            routes_.idEntry()->refresh();
            routes_.idEntry()->next();
        }
        return;
    }
    basics_.run.Setup.Unit.CurInstId = instrumentId;
    basics_.run.Setup.EntryMode = QStringLiteral("ResumeCal");
    basics_.run.Setup.Unit.RecoverInstId = instrumentId;
    // Set just for this call, so that LocateItem keeps the road and a recall given up also gives
    // up the recovery. It is reset afterwards so that later recalls work out their own road.
    road_ = RecallRoad::Recovery;
    LocateItem(QStringLiteral("ResumeCal"), certificate);
    road_ = RecallRoad::Menu;
}

RecForm* UnitListSteps::recallForm() const {
    return recForm_.data();
}

} // namespace runval
