/*
 * Finds a unit in the results database, copies its row into the run's Setup.Unit and turns a
 * status that bars calibration into a message box and a marker. Reads go through results(): the
 * lookups take a missing row as an ordinary outcome, while other failures are thrown as DbError or
 * handed to the error policy. FindInstrument and loadDetails both end in loadRow.
 * LoadInstrumentStatus, LoadLastCertNo, LoadRecalledComments and LastCustMemo take their unit from
 * CurInstId, so it has to be set before them. The procedure model is separate state, held from
 * OpenProcedureTables until CloseProcedureTables.
 */
#include "calibration-run/results/instruments/ResDbase.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "common/schema/InstrumentStatus.h"
#include "common/schema/Schema.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"

#include <optional>

namespace runval {

using common::db::DbError;
using common::repositories::Error;
using common::repositories::InstrumentRecord;
using common::repositories::Result;
using common::repositories::text;

namespace {

using common::CR;

// Cuts before it pads, because leftJustified alone leaves a longer text at its full length and
// would push the later columns out of line.
QString padded(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// A Null or empty status does not block, so a unit without any status text can be calibrated.
bool statusBlocks(const InstrumentRecord& row) {
    if (!row.Status)
        return false;
    const QString& letter = *row.Status;
    if (letter.isEmpty())
        return false;
    return !common::schema::statusAllowsCalibration(letter);
}

// "*": the unit was saved by a run that chose no status letter.
bool hasNoStatusYet(const QString& letter) {
    return letter.trimmed() == QString(common::schema::kNoStatusLetter);
}

// The reason of a refusal for a unit without a status letter, and how to give it one.
QString noStatusYetReason() {
    return QStringLiteral("Reason : Instrument has no status yet.") + CR +
           QStringLiteral("Give it the status 'E : Received - awaiting cal.' on its job sheet "
                          "(File menu, Repair An Instrument) and look it up again, or ask the "
                          "laboratory's administrator to remove SCheck.dat from the programs folder.");
}

// A row that is not there (as opposed to a file that is not there, or an engine error).
bool rowMissing(const Error& e) {
    // Keeps a missing database file from passing as an unknown unit: only a true "no such row" may
    // lead to NotFound.
    return e.kind == common::repositories::Failure::NotFound && !e.fileMissing();
}

// The value of a result; any failure is raised as the layer's DbError, as this class's
// callers expect.
template <class T> T valueOrThrow(Result<T>&& r) {
    // A missing row is thrown here too, so lookups that treat it as an outcome test rowMissing
    // themselves instead.
    if (!r)
        throw r.error().toDbError();
    return std::move(r).value();
}

} // namespace

ResDbase::ResDbase(SetUpRun run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

common::repositories::ResultsRepository ResDbase::results() const {
    return common::repositories::ResultsRepository(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
}

QString ResDbase::matchLine(const QString& id, const QString& manufacturer, const QString& model,
                            const QString& serial) {
    const auto& w = kMatchColumnWidths;
    // A 20-character model is cut to 13 and padded to 14, so a blank always follows it. An ID or
    // manufacturer of 21 characters or more fills its column and touches the next one.
    return padded(id, w[0]) + padded(manufacturer, w[1]) + padded(model.left(w[2] - 1), w[2]) +
           padded(serial, w[3]);
}

QString ResDbase::matchCaption() const {
    return QStringLiteral("Please select the required instrument - ") + QLatin1Char(' ') +
           QString::number(matchLines_.size()) + QStringLiteral(" Match(es) found");
}

// A Null field leaves its target as it was; loadDetails therefore clears the targets before it
// calls this.
void ResDbase::loadRow(const InstrumentRecord& row) {
    auto copy = [](const common::repositories::Text& field, QString& target) {
        if (field)
            target = *field;
    };
    // The ID as the unit was registered: a key typed in another letter case finds the unit,
    // and from here on the run, its screens and its certificate spell the ID one way.
    copy(row.Inst_ID, run_.Setup.Unit.CurInstId);
    copy(row.Manufacturer, run_.Setup.Unit.CurManufacturer);
    copy(row.Serial_no, run_.Setup.Unit.CurSerialNo);
    copy(row.Description, run_.Setup.Unit.CurDescription);
    copy(row.Model_no, run_.Setup.Unit.CurModelNo);
    // A count that does not read as a whole number becomes 0, while a Null count leaves
    // CurCertCount alone.
    if (row.no_certs)
        run_.Setup.Unit.CurCertCount = common::text::StoredWholeNumber(*row.no_certs).value_or(0);
}

// Passes the unit as soon as one test clears it; only a unit that fails them all gets the box and
// the marker, and then FindInstrument stops before loadRow.
bool ResDbase::refusedByStatus(const InstrumentRecord& row) {
    // The unit's own status first: the marker is looked for (a folder listing when it is
    // absent) only for a unit that it could refuse.
    if (!statusBlocks(row))
        return false;
    // Resuming or recalling deals with a unit whose calibration has already begun, so its status
    // must not stop these two modes.
    if (run_.Setup.EntryMode == QLatin1String("ResumeCal") || run_.Setup.EntryMode == QLatin1String("Recall"))
        return false;
    if (!common::settings::StatusCheckOn(run_.Program.Paths.DataPath))
        return false;
    const QString letter = text(row.Status);
    QString first = QStringLiteral("This instrument is not available for calibration.");
    QString second;
    // Tested before the letters, since the no-status mark would otherwise end in the general
    // branch and lose its instructions.
    if (hasNoStatusYet(letter)) {
        second = noStatusYetReason();
    } else if (letter == QLatin1String("J")) {
        first = QStringLiteral("Calibration has already begun for this instrument");
        second = QStringLiteral("Please use the 'Resume a Calibration' function to continue calibration.");
    } else if (letter == QLatin1String("M")) {
        first = QStringLiteral("Calibration is already completed for this instrument.");
        second = QStringLiteral("This instrument is ready for paperwork to be printed.");
    } else {
        QString reason;
        // The reason is filled in only for a known status stored as exactly one character;
        // otherwise it stays empty and the box title still shows the stored text.
        if (const auto status = common::schema::instrumentStatus(letter); status && letter.size() == 1)
            reason = status->refusalReason;
        second = QStringLiteral("Reason : Instrument is currently ") + reason;
    }
    dialogs_.show(QStringLiteral("Calibration Cannot Continue (Status = ") + letter + QLatin1Char(')'),
                  first + CR + second + CR + CR + QStringLiteral("Calibration will now be cancelled."),
                  common::MsgIcon::Exclamation);
    // The marker is the same for every refusal, also for a completed unit (M), so it tells callers
    // that the unit was refused but not why.
    run_.Setup.Unit.CurManufacturer = kInProgressMarker;
    return true;
}

// Works in two steps: the key is turned into CurInstId, then the row of that ID is read, checked
// and loaded. A mode other than the three skips the first step and looks up the CurInstId already
// in the run.
LookupOutcome ResDbase::FindInstrument(const QString& key, int mode) {
    run_.Setup.Unit.CurManufacturer.clear();
    matchLines_.clear();
    auto repo = results();
    // The unit's row: read by its ID, or the one row its serial number found.
    std::optional<InstrumentRead> found;
    if (mode == FindByCertificate || mode == FindByJob) {
        const auto id = mode == FindByCertificate ? repo.instIdByCertificate(key) : repo.instIdByJob(key);
        // A key without a match is no error: CurInstId becomes empty and the row lookup below
        // decides the outcome.
        if (!id && !rowMissing(id.error()))
            throw id.error().toDbError();
        run_.Setup.Unit.CurInstId = id ? id.value() : QString();
    } else if (mode == FindBySerial) {
        auto rows = valueOrThrow(repo.instrumentsBySerial(key));
        if (rows.empty()) {
            run_.Setup.Unit.CurInstId.clear();
        } else if (rows.size() == 1) {
            // The ID must be copied before the next line moves the row away.
            run_.Setup.Unit.CurInstId = text(rows.front().Inst_ID);
            found.emplace(std::move(rows.front()));
        } else {
            for (const InstrumentRecord& r : rows)
                matchLines_ << matchLine(text(r.Inst_ID), text(r.Manufacturer), text(r.Model_no),
                                         text(r.Serial_no));
            // The marker is the same as for NotFound, so callers have to tell the two apart by the
            // returned outcome. CurInstId is left as it was, since no unit has been chosen.
            run_.Setup.Unit.CurManufacturer = kNotFoundMarker;
            return LookupOutcome::SeveralMatches;
        }
    }
    // A row found by its serial number is used as it is; the other modes read theirs here.
    const auto row = found ? std::move(*found) : repo.instrument(run_.Setup.Unit.CurInstId);
    if (!row && !rowMissing(row.error()))
        throw row.error().toDbError();
    // Checked before loadRow, so a refused unit leaves only its ID and the marker in the run, not
    // its serial number, model or certificate count.
    if (row && refusedByStatus(row.value()))
        return LookupOutcome::Refused;
    if (!row) {
        run_.Setup.Unit.CurManufacturer = kNotFoundMarker;
        return LookupOutcome::NotFound;
    }
    loadRow(row.value());
    return LookupOutcome::Found;
}

LookupOutcome ResDbase::LoadInstrumentDetails(const QString& id) {
    return loadDetails(id);
}

LookupOutcome ResDbase::loadDetails(const QString& id) {
    return loadDetails(results().instrument(id));
}

LookupOutcome ResDbase::loadDetails(const InstrumentRead& row) {
    if (!row && !rowMissing(row.error()))
        throw row.error().toDbError();
    if (!row) {
        run_.Setup.Unit.CurManufacturer = kNotFoundMarker;
        return LookupOutcome::NotFound;
    }
    // Cleared only once a row is there, so that its Null fields cannot show the previous unit's
    // values. CurInstId is not cleared; loadRow replaces it when the row has an ID.
    run_.Setup.Unit.CurManufacturer.clear();
    run_.Setup.Unit.CurSerialNo.clear();
    run_.Setup.Unit.CurDescription.clear();
    run_.Setup.Unit.CurModelNo.clear();
    run_.Setup.Unit.CurCertCount = 0;
    loadRow(row.value());
    return LookupOutcome::Found;
}

// Unlike FindInstrument's check, this one makes no exception for an entry mode. The manufacturer
// is emptied first so that a failing read leaves no marker of an earlier lookup behind.
LookupOutcome ResDbase::CheckInstrumentInProgress(const QString& id) {
    run_.Setup.Unit.CurManufacturer.clear();
    const auto row = results().instrument(id);
    if (!row && !rowMissing(row.error()))
        throw row.error().toDbError();
    // A missing row skips the check and becomes NotFound in loadDetails below.
    if (row && statusBlocks(row.value()) && common::settings::StatusCheckOn(run_.Program.Paths.DataPath)) {
        const QString letter = text(row->Status);
        if (hasNoStatusYet(letter)) {
            // Not a calibration in progress: the unit was saved without a status letter.
            dialogs_.show(
                QStringLiteral("Calibration Cannot Continue (Status = ") + letter + QLatin1Char(')'),
                QStringLiteral("This instrument is not available for calibration.") + CR +
                    noStatusYetReason() + CR + CR + QStringLiteral("Calibration will now be cancelled."),
                common::MsgIcon::Exclamation);
            run_.Setup.Unit.CurManufacturer = kInProgressMarker;
            return LookupOutcome::Refused;
        }
        // Every other blocking letter gets this one box, which shows the letter but does not
        // explain it.
        dialogs_.show(
            QStringLiteral("Calibration in Progress For Instrument ") + id,
            QStringLiteral("This calibration has already been started ") + QStringLiteral("(Status = ") +
                letter + QLatin1Char(')') + CR + CR +
                QStringLiteral("Use the 'Resume a Calibration' function to resume this calibration."),
            common::MsgIcon::Information);
        run_.Setup.Unit.CurManufacturer = kInProgressMarker;
        return LookupOutcome::Refused;
    }
    return loadDetails(row); // the row read above: one read per lookup
}

void ResDbase::LoadInstrumentProcedure(const QString& id) {
    // Set before the read, so "0" stands for a missing row, a blank procedure and a read that
    // throws.
    run_.Setup.ProcName = QStringLiteral("0");
    const auto row = results().instrument(id);
    if (!row && !rowMissing(row.error()))
        throw row.error().toDbError();
    if (!row)
        return;
    const QString stored = text(row->Procedure);
    if (stored.trimmed().isEmpty())
        return;
    // A stored "12" becomes "PROC12", while "PROC12" stays as it is. The limit of 128 keeps out
    // digits of other scripts, which isDigit also accepts.
    run_.Setup.ProcName =
        stored.front().isDigit() && stored.front().unicode() < 128 ? QStringLiteral("PROC") + stored : stored;
}

void ResDbase::LoadInstrumentStatus() {
    // Set first so that a failing read cannot leave the previous unit's status in place.
    run_.Setup.Unit.InstStatusCode = kNotFoundMarker;
    const auto row = results().instrument(run_.Setup.Unit.CurInstId);
    if (!row && !rowMissing(row.error()))
        throw row.error().toDbError();
    if (row && row->Status)
        run_.Setup.Unit.InstStatusCode = *row->Status;
}

void ResDbase::CreateInstrumentRecord() {
    // An empty value leaves its field Null; a value that does not fit its field is not
    // stored and the next field is tried (the repository does both).
    InstrumentRecord unit;
    unit.Inst_ID = run_.Setup.Unit.CurInstId;
    unit.Manufacturer = run_.Setup.Unit.CurManufacturer;
    unit.Model_no = run_.Setup.Unit.CurModelNo;
    unit.Serial_no = run_.Setup.Unit.CurSerialNo;
    unit.Description = run_.Setup.Unit.CurDescription;
    unit.Stores_Code = run_.Setup.Unit.CurStoresNo;
    // CustFields is read from index 1 here. Trimming turns a line of blanks into an empty value,
    // which is then left Null.
    unit.Cust_Name = run_.Setup.CustFields[1].trimmed();
    unit.Cust_Add1 = run_.Setup.CustFields[2].trimmed();
    unit.Cust_Add2 = run_.Setup.CustFields[3].trimmed();
    unit.Cust_Add3 = run_.Setup.CustFields[4].trimmed();
    unit.Cust_Add4 = run_.Setup.CustFields[5].trimmed();
    unit.Status = run_.Setup.Unit.InstStatusCode;
    valueOrThrow(results().addInstrument(unit));
}

// Returns the repository's new count; the run's own CurCertCount is not changed here.
int ResDbase::IncrementCertCount(const QString& id) {
    return valueOrThrow(results().incrementCertCount(id));
}

void ResDbase::LastCertNo(QString& certNo, const QString& id) {
    if (!readLastCertNo(certNo, id))
        throw DbError(DbError::Kind::Sql, QStringLiteral("No current record."));
}

// Returns true for a row whose number is Null, with certNo untouched: the result tells whether a
// row exists, not whether a number was read.
bool ResDbase::readLastCertNo(QString& certNo, const QString& id) {
    const auto value = results().lastCertNo(id);
    if (!value) {
        if (rowMissing(value.error()))
            return false;
        throw value.error().toDbError();
    }
    if (value.value())
        certNo = *value.value();
    return true;
}

// Calls readLastCertNo rather than LastCertNo, which throws for a unit without calibrations; that
// ordinary case would otherwise be reported as an error.
void ResDbase::LoadLastCertNo() {
    // CurCertNo keeps its value when the lookup fails; the lookup goes on.
    common::guard(u"LoadLastCertNo",
                  [this] { readLastCertNo(run_.Setup.Unit.CurCertNo, run_.Setup.Unit.CurInstId); });
}

void ResDbase::LoadRecalledComments() {
    // Emptied outside the guard, so comments of an earlier recall never survive a missing row or a
    // failed read.
    run_.Setup.RecalledComments.reset();
    common::guard(u"LoadRecalledComments", [this] {
        const auto row = results().certificate(run_.Setup.Unit.CurInstId, run_.Setup.Unit.CurCertNo);
        if (!row && !rowMissing(row.error()))
            throw row.error().toDbError();
        if (!row)
            return;
        const common::repositories::Text* stored[] = {&row->Comment_1, &row->Comment_2, &row->Comment_3,
                                                      &row->Comment_4, &row->Comment_5};
        // Index 0 stays empty and Comment_1 goes to index 1, so the index equals the comment's
        // number.
        std::array<QString, 6> comments{};
        for (size_t n = 1; n <= 5; ++n)
            comments[n] = text(*stored[n - 1]);
        run_.Setup.RecalledComments = comments;
    });
}

// A failed read throws instead of answering false, which would pass off a number already in use as
// free.
bool ResDbase::CertNoExists(const QString& certNo) {
    return valueOrThrow(results().certNoExists(certNo));
}

QString ResDbase::LastCustMemo() {
    const auto memo = results().lastCustMemo(run_.Setup.Unit.CurInstId);
    if (!memo && !rowMissing(memo.error()))
        throw memo.error().toDbError();
    return memo ? text(memo.value()) : QString();
}

void ResDbase::ReadFirstInstrumentRecord() {
    const auto row = results().firstInstrument();
    if (!row && !rowMissing(row.error())) {
        // The unit's fields keep their values; the status falls back below.
        common::reportError(u"ReadFirstInstrumentRecord", row.error().message);
    }
    if (row) {
        if (row->Manufacturer)
            run_.Setup.Unit.CurManufacturer = *row->Manufacturer;
        if (row->Model_no)
            run_.Setup.Unit.CurModelNo = *row->Model_no;
        if (row->Status) {
            QString s = *row->Status;
            // Only leading blanks go: "  E " becomes "E ". A status of blanks alone ends up empty
            // and falls back to the marker below.
            while (s.startsWith(QLatin1Char(' ')))
                s.remove(0, 1);
            run_.Setup.Unit.InstStatusCode = s;
        }
    }
    // Acts on an empty code only, so a code already in the run outlives a missing row or a Null
    // status.
    if (run_.Setup.Unit.InstStatusCode.isEmpty())
        run_.Setup.Unit.InstStatusCode = kNotFoundMarker;
}

void ResDbase::OpenProcedureTables() {
    // Closing first means that a failed load leaves no tables open, rather than those of the
    // previous procedure. ProcName must be set by then.
    CloseProcedureTables();
    auto model =
        common::repositories::ProcedureRepository(*run_.Program.Databases, run_.Program.Paths.ProcPath)
            .load(run_.Setup.ProcName);
    if (!model) {
        if (model.error().fileMissing())
            throw DbError(DbError::Kind::Missing,
                          QStringLiteral("File not found: %1.mdb").arg(run_.Setup.ProcName));
        throw model.error().toDbError();
    }
    saveProcedure_ = std::move(model).value();
}

void ResDbase::CloseProcedureTables() {
    saveProcedure_.reset();
}

// The static empty list gives the reference something to point to while no procedure is open. A
// reference into an open model must not be kept past CloseProcedureTables or the next
// OpenProcedureTables.
const std::vector<common::repositories::TestInformation>& ResDbase::SaveTestInfoRs() const {
    static const std::vector<common::repositories::TestInformation> none;
    return saveProcedure_ ? saveProcedure_->TEST_INFORMATION : none;
}

const std::optional<common::repositories::InstrumentInformation>& ResDbase::SaveInstInfoRs() const {
    static const std::optional<common::repositories::InstrumentInformation> none;
    return saveProcedure_ ? saveProcedure_->INSTRUMENT_INFORMATION : none;
}

} // namespace runval
