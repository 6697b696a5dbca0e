// The set-up phase's unit lists (all units, resume, repair), the recall of a stored
// certificate with its RecForm, and the recovery of a run cut short.
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/phase/RunFlowHooks.h"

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

namespace runval {

using common::CR;
using common::repositories::RepairSearchField;
using common::repositories::ResultsRepository;

// The list is opened and emptied under the plain caption first, then filled once the units are
// read. When the read fails, the guard ends it with no lines, and the last showLines still runs
// with a count of 0.
void RunFlow::ListInstrumentsForResume(int listKind) {
    const QString caption = resumeListCaption(listKind);
    SelProcForm& list = openProcedureList();
    list.showLines(caption, {});
    if (QWidget* head = list.findChild<QWidget*>(QStringLiteral("ProcHead")))
        head->hide();
    QStringList lines;
    common::guard(u"ListInstrumentsForResume", [&] {
        // Kind 1 passes false to the query; every other kind passes true.
        const auto units =
            ResultsRepository(*run_.Databases, run_.Paths.ResultsPath).unitsWithCalibrations(listKind != 1);
        // The repository hands back its error as a value. Throwing it here sends it through the
        // guard like an exception raised by the query itself.
        if (!units)
            throw units.error().toDbError();
        lines = resumeListLines(units.value());
    });
    list.showLines(listCaptionWithCount(caption, static_cast<int>(lines.size())), lines);
}

// Searches the repair units by one field and lists them. A failed read or an empty result ends in
// a message, and EntryMode is changed only when there are units to show.
void RunFlow::ListRepairInstruments(int searchKind, const QString& text) {
    // The clamp keeps the cast to RepairSearchField below within 1 to 4: a kind of 0 searches as
    // 1, a kind of 9 as 4.
    const int kind = std::clamp(searchKind, 1, 4);
    const auto units = ResultsRepository(*run_.Databases, run_.Paths.ResultsPath)
                           .repairUnits(static_cast<RepairSearchField>(kind), text);
    if (!units) {
        services_.dialogs.show(QStringLiteral("Problem Detected During instrument List Generation"),
                               QStringLiteral("Runval has detected the following error :") + CR + CR +
                                   units.error().message,
                               common::MsgIcon::Information);
        return;
    }
    if (units.value().empty()) {
        if (kind == 4) {
            services_.dialogs.show(repairTitle(), repairNoneFoundText(), common::MsgIcon::Question,
                                   common::MsgButtons::YesNo);
            return;
        }
        // A search of kind 1 to 3 that finds nothing can be repeated as kind 4 with no text. Kind
        // 4 has returned above when it is empty too, so the call nests one level at most.
        if (services_.dialogs.askYesNo(repairTitle(), repairNotFoundQuestion(kind, text)))
            ListRepairInstruments(4, QString());
        return;
    }
    // The mode has to be set before the list opens: openProcedureList picks the units or the
    // procedures face from EntryMode and replaces a list open with the other face.
    run_.EntryMode = QStringLiteral("RepairSearch");
    SelProcForm& list = openProcedureList();
    const QStringList lines = repairListLines(units.value());
    list.showRepairFace();
    list.showLines(
        listCaptionWithCount(choice_->texts().instrumentRepairCaption, static_cast<int>(lines.size())),
        lines);
}

// Leaves its outcome in RunKind: 0 when no unit has the certificate, 1 when the unit has no stored
// procedure and the operator must choose one, 2 when the recall goes ahead. Mode and key are
// stored before the search, so they stay in the run even if it fails.
void RunFlow::LocateItem(const QString& mode, const QString& key) {
    run_.EntryMode = mode;
    run_.Unit.CurCertNo = key;
    ResDbase resdbase(run_, services_.dialogs);
    LookupOutcome found = LookupOutcome::NotFound;
    const bool read = common::guard(
        u"LocateItem", [&] { found = resdbase.FindInstrument(key, FindByCertificate); },
        [this](const common::CaughtError& error) {
            services_.dialogs.show(cannotRecallTitle(), cannotRecallText(error.text()),
                                   common::MsgIcon::Information);
        });
    // A failed read has already been shown by the handler above, and a refused lookup ends here
    // without a further message. Only a plain miss goes on to the not-found box.
    if (!read || found == LookupOutcome::Refused)
        return;
    if (found != LookupOutcome::Found) {
        services_.dialogs.show(QStringLiteral("Instrument not found"),
                               QStringLiteral("Cannot find an instrument with Certificate number ") + key +
                                   QStringLiteral(".") + CR + CR + CR,
                               common::MsgIcon::Exclamation);
        run_.RunKind = 0;
        return;
    }
    if (!common::guard(u"LocateItem LoadInstrumentProcedure",
                       [&] { resdbase.LoadInstrumentProcedure(run_.Unit.CurInstId); }))
        return;
    // Only a name beginning with PROC, in either case, counts as a stored procedure: "proc12" goes
    // on to the recall, while "12" or an empty name opens the full list.
    if (!run_.ProcName.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive)) {
        SearchProcedures(0, QString());
        // Set after the search, which opens the list if need be, so that there is a window to take
        // the title. The caption is also kept for procedureListFromOptions, which puts it back on
        // return from the options.
        setProcedureListCaption(
            QStringLiteral("Instrument '") + run_.Unit.CurInstId +
            QStringLiteral("' found - no procedure number stored, please select a procedure"));
        run_.RunKind = 1;
        return;
    }
    run_.RunKind = 2;
    RecallCalibrationResults();
}

// The one route to the stored results, shared by the recall below and the hooks of the lookup,
// options and recall screens. CurInstId and CurCertNo must already name the unit and its
// certificate.
RecallOutcome RunFlow::recallRunResults() {
    return RecallResults(*run_.Databases, run_.Paths.ResultsPath, run_.Unit.CurInstId, run_.Unit.CurCertNo,
                         run_.RunResults, run_.TestCount, run_.AsFoundEnd);
}

// Returns true only when the stored results do not match and the recall is refused. False covers a
// shown RecForm as well as a procedure that would not open or a caught error, so it does not mean
// success.
bool RunFlow::RecallCalibrationResults() {
    if (!loader_->OpenProcedure()) {
        services_.dialogs.show(cannotRecallTitle(), procedureGoneText(run_.ProcName),
                               common::MsgIcon::Exclamation);
        return false;
    }
    loadProcedureInstrumentInfo();
    bool refused = false;
    common::guard(
        u"RecallCalibrationResults",
        [&] {
            ResDbase resdbase(run_, services_.dialogs);
            resdbase.LoadInstrumentStatus();
            testing_.prepare();
            run_.TestNumber = 1;
            run_.TestSection = 1;
            run_.CalSection = 1;
            resdbase.LoadInstrumentDetails(run_.Unit.CurInstId);
            const RecallOutcome outcome = recallRunResults();
            if (outcome.mismatch) {
                services_.dialogs.show(recallRefusedTitle(), recallRefusedText(run_.Unit.CurCertNo),
                                       common::MsgIcon::Information);
                // The return below leaves only the lambda, so this flag carries the refusal out to
                // the caller.
                refused = true;
                return;
            }
            run_.RunKind = 2;
            run_.EntryFormState = 0;
            // Still inside the guard, so an error while the form's options load is shown in the
            // same cannot-recall box.
            showRecallForm();
        },
        [this](const common::CaughtError& error) {
            services_.dialogs.show(cannotRecallTitle(), cannotRecallText(error.text()),
                                   common::MsgIcon::Information);
        });
    return refused;
}

RecForm* RunFlow::recallForm() const {
    return recForm_.data();
}

// The form is deleted later by the event loop, not at once. Clearing the pointer here makes
// recallForm() return null straight away.
void RunFlow::closeRecallForm() {
    if (recForm_) {
        recForm_->close();
        recForm_->deleteLater();
    }
    recForm_.clear();
}

void RunFlow::showRecallForm() {
    // The open form was built on the current recallOptions_, so it is closed before that object is
    // replaced below. The hooks are made once and reused.
    closeRecallForm();
    if (!recallHooks_)
        recallHooks_ = std::make_unique<RecallHooks>(*this);
    RecallTexts texts;
    texts.InitLang(run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName);
    recallOptions_ = std::make_unique<RecallOptions>(run_, services_.dialogs, *recallHooks_, texts);
    recallOptions_->load();
    auto* form = new RecForm(*recallOptions_, screenParent());
    form->setAttribute(Qt::WA_DeleteOnClose);
    recForm_ = form;
    place(form);
    form->show();
    form->raise();
}

// Serves both RecForm and reopenEntryScreen. The changes are made on the logic after the screen is
// open, and refresh() then brings them to the form; without an open screen nothing is changed.
void RunFlow::recalledEntryForm(bool typeFixed) {
    showEntryForm();
    if (EntryLogic* logic = entryLogic()) {
        logic->backVisible = false;
        logic->nextCaption = QStringLiteral("&OK");
        logic->certTypeEnabled = !typeFixed;
        entryForm_->refresh();
    }
}

void RunFlow::reopenEntryScreen() {
    recalledEntryForm(true);
}

// Checks for the recovery file, then takes one of two ways: a unit with a certificate is resumed
// through LocateItem, one without goes through the lookup screen. An empty ID does no more than
// create the Recover folder.
void RunFlow::RecoverCalibration(const QString& instrumentId) {
    common::guard(u"RecoverCalibration", [&] { QDir().mkpath(RecoverFolder(run_.Paths.DataPath)); });
    if (instrumentId.isEmpty())
        return;
    // The typed ID names a file only through the safe name, inside the Recover folder.
    const QString path = RecoveryFilePath(run_.Paths.DataPath, instrumentId);
    // An ID that yields no path is treated like a missing file.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        services_.dialogs.show(QStringLiteral("Recovery File Not Found"),
                               QStringLiteral("A recovery file for system ID '") + instrumentId +
                                   QStringLiteral("' was not found."),
                               common::MsgIcon::Information);
        run_.Unit.RecoverInstId.clear();
        return;
    }
    ResultsRepository results(*run_.Databases, run_.Paths.ResultsPath);
    const auto last = results.lastCertNo(instrumentId);
    // Not found is a normal answer here, meaning no certificate yet. Any other error stops the
    // recovery, since it must not pass for a unit without certificates.
    if (!last && !last.notFound()) {
        common::reportError(u"RecoverCalibration", last.error().message);
        return;
    }
    // Trimmed so that a stored number of blanks counts as no certificate.
    const QString certificate = last ? common::repositories::text(last.value()).trimmed() : QString();
    if (certificate.isEmpty()) {
        // No certificate yet: as if the ID were typed on the lookup screen.
        run_.EntryFormState = 0;
        ShowIdEntry(EntryBox::SystemId, false, QString());
        if (IdEntryLogic* lookup = start_->idEntry() ? start_->logic() : nullptr) {
            lookup->text(EntryBox::SystemId) = instrumentId;
            start_->idEntry()->refresh();
            // Stands in for the operator's Next, after the ID has been entered and the screen
            // refreshed.
            start_->idEntry()->next();
        }
        return;
    }
    run_.Unit.CurInstId = instrumentId;
    run_.EntryMode = QStringLiteral("ResumeCal");
    // Set before LocateItem, which runs the whole recall, up to showing RecForm, before it
    // returns.
    run_.Unit.RecoverInstId = instrumentId;
    LocateItem(QStringLiteral("ResumeCal"), certificate);
}

} // namespace runval
