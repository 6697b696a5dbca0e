/*
 * Turns the key typed on the start screen into a known unit, a new unit or a message. FindInst
 * takes one of two paths by AddAfterAdjMode: normalPath looks up through LocateItem, while
 * afterAdjustmentPath uses findAfterAdjustmentUnit and goes on to startAfterAdjustment. Both get
 * their key through typedKeyBox and end a success in handOver, which opens the entry form and
 * closes this screen. The result travels in run_.Setup, whose fields are filled before handOver.
 * beginLookup belongs before a new lookup, because normalPath reads the EntryMode that it may
 * clear.
 */
#include "calibration-run/run-flow/start/IdEntryLogic.h"

#include "calibration-run/context/ProcedureModel.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"

namespace runval {

namespace {

using common::CR;

QString unableToStartText() {
    const QString indent(16, QLatin1Char(' '));
    const QStringList lines = {
        QStringLiteral("Unable To Start Calibration Run"),
        QStringLiteral("========================="),
        QString(),
        QStringLiteral("Reason : The number of tests in the procedure is different to the"),
        indent + QStringLiteral("number of calibration results."),
        QString(),
        QStringLiteral("Cause   :  A different procedure has been selected or tests have"),
        indent + QStringLiteral("been added/removed since the last calibration."),
        QString(),
        QStringLiteral("Solution : Start a new certificate to use the modified/different"),
        indent + QStringLiteral("procedure - it is not possible to add 'after adjustment'"),
        indent + QStringLiteral("results to the last calibration of this instrument."),
        QString(),
        QString(),
        QString(25, QLatin1Char(' ')) + QStringLiteral("Click OK to continue."),
    };
    return lines.join(CR);
}

} // namespace

IdEntryLogic::IdEntryLogic(SetUpRun run, common::DialogService& dialogs, StartFlowHooks& hooks)
    : run_(run), dialogs_(dialogs), hooks_(hooks), resdbase_(run, dialogs),
      autoIds_(std::make_unique<AutoSystemId>(run, dialogs)) {}

// Defined here, where AutoSystemId is a complete type: the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
IdEntryLogic::~IdEntryLogic() = default;

void IdEntryLogic::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    if (common::lang::isEnglish(languageName))
        return;
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 23"));
    if (!lang.loaded())
        return;
    // Reached only with a loaded table, so a missing translation leaves both the defaults and this
    // flag alone. The after-adjustment messages choose their wording by it.
    texts_.english = false;
    texts_.next = lang.text(QStringLiteral("Next"), texts_.next);
    texts_.showAll = lang.text(QStringLiteral("Show Instruments"), texts_.showAll);
    texts_.cancel = lang.text(QStringLiteral("Cancel"), texts_.cancel);
    texts_.caption = lang.text(QStringLiteral("Begin Calibrating an Instrument"), texts_.caption);
    texts_.notFoundPrefix = lang.text(QStringLiteral("Cannot find instrument with"), texts_.notFoundPrefix);
    texts_.createQuestion = lang.text(QStringLiteral("Create new System ID"), texts_.createQuestion);
    texts_.emptyPrefix = lang.text(QStringLiteral("Please enter a"), texts_.emptyPrefix);
    texts_.instruction = lang.text(QStringLiteral("Instruction"), texts_.instruction);
    // These two stay optional instead of getting a default here; startAfterAdjustment falls back
    // to its English text when they hold no value.
    texts_.existAfterMsg = lang.value(QStringLiteral("ExistAfterMsg"));
    texts_.unableMsg = lang.value(QStringLiteral("UnableMsg"));
    // The order must follow the box values, since label() picks a text by the box's index.
    static const char* const keys[] = {"System ID", "Serial Number", "Certificate Number", "Job Number"};
    for (size_t i = 0; i < texts_.labels.size(); ++i)
        texts_.labels[i] = lang.text(QString::fromLatin1(keys[i]), texts_.labels[i]);
}

QString IdEntryLogic::notFoundText(Box box, const QString& typed) const {
    return texts_.notFoundPrefix + QLatin1Char(' ') + label(box) + QStringLiteral(" '") + typed +
           QStringLiteral("'.");
}

// The first filled box decides, whether or not it is the one on show: with both a serial number
// and a job number present, the serial number is looked up and the job number is ignored.
std::optional<IdEntryLogic::Box> IdEntryLogic::typedKeyBox() {
    const auto box = boxes_.firstNonEmpty();
    if (!box) {
        showEmptyEntry();
        return std::nullopt;
    }
    if (const QString problem = IdEntryBoxes::checkTypedKey(*box, boxes_.text(*box)); !problem.isEmpty()) {
        dialogs_.show(texts_.caption, problem, common::MsgIcon::Exclamation);
        return std::nullopt;
    }
    return box;
}

void IdEntryLogic::showEmptyEntry() {
    // With no box on show, the message asks for a system ID.
    const Box box = boxes_.firstVisible().value_or(Box::SystemId);
    dialogs_.show(texts_.caption, texts_.emptyPrefix + QLatin1Char(' ') + label(box),
                  common::MsgIcon::Question);
}

void IdEntryLogic::close() {
    // Set before the hook runs, so a hook that asks closed() already gets true.
    closed_ = true;
    hooks_.closeIdEntry();
}

void IdEntryLogic::handOver() {
    hooks_.showEntryForm();
    close();
}

void IdEntryLogic::beginLookup() {
    // normalPath takes "ProcSearch" to mean that the procedure was chosen first. Left standing
    // from an earlier attempt, the word would make it treat the next unit's procedure as known;
    // other mode words do no such harm and stay.
    if (run_.Setup.EntryMode == QLatin1String("ProcSearch"))
        run_.Setup.EntryMode.clear();
    run_.Setup.ProcedureKnown = false;
    // The procedure of an attempt given up is not the next unit's: a unit found brings its
    // own, a new one has none until it is chosen.
    run_.Setup.ProcName.clear();
    run_.Setup.ProcDb.reset();
}

void IdEntryLogic::ShowAll() {
    run_.Setup.Unit.CurInstId.clear();
    run_.Setup.Unit.CurCertCount = 0;
    run_.Setup.EntryMode = QStringLiteral("InstSearch");
    hooks_.listInstrumentsForResume(1);
}

void IdEntryLogic::FindInst() {
    run_.Setup.CertificateType.clear();
    run_.Setup.EntryFormState = 0;
    // A new lookup: only an automatic assignment of this lookup may set the flag again.
    run_.Setup.AutoIdUsed = false;
    // Either path may throw from a database call half way. What it has already written to the
    // setup, such as EntryMode or CurInstId, is not rolled back, and the screen stays open for
    // another try.
    try {
        if (run_.Setup.AddAfterAdjMode)
            afterAdjustmentPath();
        else
            normalPath();
    } catch (const common::db::DbError& e) {
        // The lookup stops: a unit that could not be looked up is neither known nor new.
        dialogs_.show(texts_.caption,
                      QStringLiteral("The following error was encountered :") + CR + e.message(),
                      common::MsgIcon::Information);
    } catch (const std::exception& e) {
        dialogs_.show(texts_.caption,
                      QStringLiteral("The following error was encountered :") + CR +
                          QString::fromUtf8(e.what()),
                      common::MsgIcon::Information);
    }
}

void IdEntryLogic::normalPath() {
    // Must be read before the switch below, which overwrites EntryMode with the mode of this
    // lookup.
    run_.Setup.ProcedureKnown = run_.Setup.EntryMode == QLatin1String("ProcSearch");
    if (run_.Setup.ProcedureKnown) {
        // Kept apart because the branches for a new unit clear the current maker and model; the
        // presets carry the values from the procedure search past that point.
        run_.Setup.PresetManufacturer = run_.Setup.Unit.CurManufacturer;
        run_.Setup.PresetModel = run_.Setup.Unit.CurModelNo;
    }
    const auto box = typedKeyBox();
    if (!box)
        return;
    // A copy, not a reference: LocateItem may empty the box or put a marker in it, and the key is
    // still needed for the messages and the new unit.
    const QString typed = boxes_.text(*box);
    switch (*box) {
    case Box::SystemId: {
        run_.Setup.EntryMode = QStringLiteral("IdentNo");
        const LookupOutcome outcome = LocateItem(QStringLiteral("IdentNo"), typed);
        // LocateItem has already closed the screen in this case, so nothing more is asked.
        if (outcome == LookupOutcome::Refused)
            return;
        if (outcome == LookupOutcome::Found) {
            handOver();
            return;
        }
        const QString question =
            notFoundText(Box::SystemId, typed) + CR + CR + texts_.createQuestion + QLatin1Char('?');
        // On a No the screen stays open with the system ID box empty, as LocateItem cleared it
        // when the ID was not found.
        if (!dialogs_.askYesNo(texts_.caption, question))
            return;
        run_.Setup.EntryMode = QStringLiteral("NewIdent");
        // The first lookup emptied the box; the ID the operator has agreed to is put back before
        // the second check.
        boxes_.text(Box::SystemId) = typed;
        if (LocateItem(QStringLiteral("NewIdent"), typed) == LookupOutcome::Found)
            return; // the ID exists after all: the operator types another one
        run_.Setup.Unit.CurManufacturer.clear();
        run_.Setup.Unit.CurModelNo.clear();
        handOver();
        return;
    }
    case Box::SerialNumber: {
        run_.Setup.EntryMode = QStringLiteral("SerialSearch");
        const LookupOutcome outcome = LocateItem(QStringLiteral("SerialSearch"), typed);
        if (outcome == LookupOutcome::Refused || outcome == LookupOutcome::SeveralMatches)
            return; // refused (the operator has been told), or the choice is pending in the match list
        if (outcome == LookupOutcome::Found) {
            handOver();
            return;
        }
        // An unknown serial number leads to a new unit without a question, but it still needs a
        // system ID. Without one the lookup ends here and the screen stays open.
        if (!autoIds_->AssignAutoSystemID())
            return;
        run_.Setup.Unit.CurManufacturer.clear();
        run_.Setup.Unit.CurModelNo.clear();
        run_.Setup.Unit.CurSerialNo = typed; // the entry screen's serial box receives the typed serial
        handOver();
        return;
    }
    case Box::CertificateNumber:
    case Box::JobNumber: {
        // The two searches differ only in their mode word. Neither offers to create a unit,
        // because a certificate or job number that is not found gives no identity for a new one.
        const bool cert = *box == Box::CertificateNumber;
        run_.Setup.EntryMode = cert ? QStringLiteral("CertSearch") : QStringLiteral("JobSearch");
        const LookupOutcome outcome = LocateItem(run_.Setup.EntryMode, typed);
        if (outcome == LookupOutcome::Refused)
            return;
        if (outcome == LookupOutcome::Found) {
            handOver();
            return;
        }
        // Not found, or several jobs: their list is open behind the message.
        dialogs_.show(texts_.caption, notFoundText(*box, typed), common::MsgIcon::Information);
        return;
    }
    }
}

// The mode word selects the query, and the outcome then settles the boxes and RunKind: 1 for a
// unit found by a search, 0 when nothing or several were found and also after a "NewIdent" check.
// A refusal leaves RunKind as it was.
LookupOutcome IdEntryLogic::LocateItem(const QString& mode, const QString& key) {
    LookupOutcome outcome = LookupOutcome::NotFound;
    const bool newIdent = mode == QLatin1String("NewIdent");
    if (mode == QLatin1String("IdentNo")) {
        // Set before the check and not taken back when the unit is not found, so the ID typed
        // remains the current one.
        run_.Setup.Unit.CurInstId = key;
        outcome = resdbase_.CheckInstrumentInProgress(key);
        // Only this mode closes the screen on a refusal; the searches by certificate, serial and
        // job number leave it open.
        if (outcome == LookupOutcome::Refused)
            close();
        else if (outcome == LookupOutcome::NotFound)
            boxes_.text(Box::SystemId).clear();
    } else if (mode == QLatin1String("CertSearch")) {
        outcome = resdbase_.FindInstrument(key, FindByCertificate);
    } else if (mode == QLatin1String("SerialSearch") || mode == QLatin1String("JobSearch")) {
        const bool serial = mode == QLatin1String("SerialSearch");
        outcome = resdbase_.FindInstrument(key, serial ? FindBySerial : FindByJob);
        if (outcome == LookupOutcome::SeveralMatches) {
            // The marker replaces the key before the list is shown, so the box no longer holds the
            // typed text while the operator chooses.
            boxes_.text(serial ? Box::SerialNumber : Box::JobNumber) = kNotFoundMarker;
            hooks_.showMatchList(resdbase_.matchCaption(), resdbase_.matchLines());
        }
    } else if (!newIdent) {
        // An unknown mode word ends as NotFound with the boxes and the setup untouched.
        return outcome;
    }
    if (!newIdent && outcome == LookupOutcome::Found) {
        // Relies on CurInstId naming the unit found. For "IdentNo" it was set above; in the other
        // searches the key is not an ID, so it has to be in place once FindInstrument returns.
        resdbase_.LoadInstrumentProcedure(run_.Setup.Unit.CurInstId);
        run_.Setup.RunKind = 1;
        return outcome;
    }
    // Leaves before the clearing below, so a refused serial, certificate or job number stays in
    // its box.
    if (outcome == LookupOutcome::Refused)
        return outcome;
    if (!newIdent) {
        // Not found: the box is emptied; several matches keep their "*" while the list is open.
        if (mode == QLatin1String("CertSearch"))
            boxes_.text(Box::CertificateNumber).clear();
        else if (mode == QLatin1String("SerialSearch") && outcome == LookupOutcome::NotFound)
            boxes_.text(Box::SerialNumber).clear();
        else if (mode == QLatin1String("JobSearch") && outcome == LookupOutcome::NotFound)
            boxes_.text(Box::JobNumber).clear();
    } else {
        run_.Setup.Unit.CurInstId = key;
        outcome = resdbase_.LoadInstrumentDetails(run_.Setup.Unit.CurInstId);
        if (outcome != LookupOutcome::NotFound) {
            dialogs_.show(texts_.caption,
                          QStringLiteral("System ID Already Exists - Please enter another number."),
                          common::MsgIcon::Exclamation);
            boxes_.text(Box::SystemId).clear();
        }
        // Zeroed after the details are loaded and whether or not the ID was free, so no
        // certificate count from another unit is carried on.
        run_.Setup.Unit.CurCertCount = 0;
    }
    run_.Setup.RunKind = 0;
    return outcome;
}

// Unlike LocateItem, this neither clears a box for a missing unit nor closes the screen or loads a
// procedure. The not-found message depends on that, since it reads the key back from the box.
LookupOutcome IdEntryLogic::findAfterAdjustmentUnit(Box box, const QString& typed) {
    LookupOutcome outcome = LookupOutcome::NotFound;
    switch (box) {
    case Box::SystemId:
        run_.Setup.Unit.CurInstId = typed;
        outcome = resdbase_.LoadInstrumentDetails(typed);
        break;
    case Box::CertificateNumber:
        outcome = resdbase_.FindInstrument(typed, FindByCertificate);
        break;
    case Box::SerialNumber:
    case Box::JobNumber: {
        const bool serial = box == Box::SerialNumber;
        run_.Setup.EntryMode = serial ? QStringLiteral("SerialSearch") : QStringLiteral("JobSearch");
        outcome = resdbase_.FindInstrument(typed, serial ? FindBySerial : FindByJob);
        if (outcome == LookupOutcome::SeveralMatches) {
            boxes_.text(serial ? Box::SerialNumber : Box::JobNumber) = kNotFoundMarker;
            hooks_.showMatchList(resdbase_.matchCaption(), resdbase_.matchLines());
        }
        break;
    }
    }
    return outcome;
}

void IdEntryLogic::sayAfterAdjustmentUnitNotFound(Box box) {
    Box named = box;
    // The message names the first of these three boxes that is on show, in place of the one passed
    // in. The job number is not in the list, so it is named only when it was passed in and none of
    // the three is visible.
    for (Box b : {Box::SystemId, Box::SerialNumber, Box::CertificateNumber})
        if (boxes_.visible(b)) {
            named = b;
            break;
        }
    static const std::array<QString, BoxCount> english = {
        QStringLiteral("Could not find System ID '"), QStringLiteral("Could not find Serial Number '"),
        QStringLiteral("Could not find Certificate Number '"), QStringLiteral("Could not find Job Number '")};
    const QString message =
        texts_.english ? english[static_cast<size_t>(named)] + boxes_.text(named) + QStringLiteral("'.")
                       : notFoundText(named, boxes_.text(named));
    dialogs_.show(texts_.caption, message, common::MsgIcon::Information);
}

void IdEntryLogic::afterAdjustmentPath() {
    const auto box = typedKeyBox();
    if (!box)
        return;
    const QString typed = boxes_.text(*box);
    const LookupOutcome outcome = findAfterAdjustmentUnit(*box, typed);
    // Several matches and a refusal also end here, but silently: for several matches the list is
    // already open, and a not-found message would contradict it.
    if (outcome != LookupOutcome::Found) {
        run_.Setup.RunKind = 0;
        if (outcome == LookupOutcome::NotFound)
            sayAfterAdjustmentUnitNotFound(*box);
        return;
    }
    resdbase_.LoadInstrumentProcedure(run_.Setup.Unit.CurInstId);
    run_.Setup.RunKind = 1;
    // A procedure that cannot be opened has been reported; the run does not start without it.
    bool opened = true;
    // A hook that fails inside the guard never assigns its result and would leave the flag at
    // true, so the guard's own failure has to count as not opened.
    if (!common::guard(u"openProcedure", [&] { opened = hooks_.openProcedure(); }))
        opened = false;
    if (!opened)
        return;
    // The unit's stored number may name a procedure made for another model after its own was
    // deleted: the results are added with it only once the engineer says so.
    const ModelCheck check =
        checkProcedureModel(run_.Setup, dialogs_, ProcedureUse::AddResults, run_.Setup.ProcName);
    // Starting the search does not resume this path: the check below still returns, and the run
    // goes on through startAfterAdjustment once a procedure is chosen.
    if (check.choice == AnotherModelChoice::SearchByModel)
        hooks_.searchProceduresByModel(check.unitModel);
    if (check.choice != AnotherModelChoice::GoOn)
        return;
    startAfterAdjustment();
}

void IdEntryLogic::startAfterAdjustment() {
    // A name such as "PROC12" counts as a known procedure; an empty name or one with another
    // beginning does not, and then the presets keep their former values.
    run_.Setup.ProcedureKnown = run_.Setup.ProcName.startsWith(QLatin1String("PROC"));
    if (run_.Setup.ProcedureKnown) {
        run_.Setup.PresetManufacturer = run_.Setup.Unit.CurManufacturer;
        run_.Setup.PresetModel = run_.Setup.Unit.CurModelNo;
    }
    run_.Setup.RunKind = 1;
    hooks_.loadProcedureInstrumentInfo();
    hooks_.prepareProcedure();
    // The last certificate number is loaded before the results are recalled, and the message
    // further down quotes it as CurCertNo.
    resdbase_.LoadLastCertNo();
    const RecalledCounts counts = hooks_.recallResults();
    // Tested before the counts are used: with a different number of tests the stored results do
    // not fit the procedure. The boxes keep their text and the screen stays open.
    if (counts.refused) {
        dialogs_.show(QStringLiteral("Load Existing Calibration Results"),
                      texts_.english ? unableToStartText() : texts_.unableMsg.value_or(unableToStartText()),
                      common::MsgIcon::Information);
        return;
    }
    // One stored after-adjustment result is enough to stop; zero lets the run go on. The as-found
    // and adjustment counts play no part in this decision.
    if (counts.afterAdjustment > 0) {
        const QString english =
            QStringLiteral("Existing 'After Adjustment' results already exist for the last calibration.") +
            CR + CR +
            QStringLiteral(
                "To view / modify these existing results use the 'Recall a Certificate' function.") +
            CR + QStringLiteral("(Last certificate number = '") + run_.Setup.Unit.CurCertNo +
            QStringLiteral("')");
        dialogs_.show(texts_.caption, texts_.english ? english : texts_.existAfterMsg.value_or(english),
                      common::MsgIcon::Information);
        boxes_.text(Box::SystemId).clear();
        boxes_.instDataText().clear();
        return;
    }
    // Reached only when both refusals are passed, so a lookup that stops leaves the menus as they
    // were.
    hooks_.setMenuState(QStringLiteral("ENTERCAL"));
    handOver();
}

} // namespace runval
