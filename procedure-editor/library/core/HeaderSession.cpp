/*
 * Carries one procedure's header from opening to saving. open secures the procedure through an
 * allocation or a claim, then reads the header into two equal copies, saved_ and current. The
 * caller edits current and stockCode; changes compares the copies, so saveHeader hands on only the
 * fields that differ. saveRegistry then copies the same header values into the procedure's
 * registry row, a separate write that can fail after the header has been saved. loadLists gathers
 * the choices for the editor and reports what it cannot find as warnings, so one missing source
 * does not stop the other.
 */
#include "procedure-editor/library/core/HeaderSession.h"

#include "common/files/FileLayer.h"
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/StandardUncertRepository.h"
#include "common/schema/Schema.h"
#include "common/text/FieldText.h"
#include "common/text/NumberReading.h"
#include "common/traceability/SetupRegister.h"
#include "procedure-editor/library/core/PendingFiles.h"

#include <QDir>

namespace stenrow {

namespace {

// The box (caption, then text) of a statements file the header editor cannot read: where it
// is looked for, and how it comes to be.
QStringList statementsProblem(const QString& folder, const QString& procPath,
                              const common::repositories::Error& error) {
    const QString file = common::schema::kStandardUncertsFile;
    // An empty folder means that no place for the file could be derived, so there is no path to
    // show and the error passed in is not looked at.
    if (folder.isEmpty())
        return {QStringLiteral("Error Locating ") + file,
                QStringLiteral("Cannot Find The Uncertainty Statements File\r\r") + file +
                    QStringLiteral(" is kept in the folder Programs beside the procedures folder, but the "
                                   "procedures folder is not named Procedures:\r") +
                    QDir::toNativeSeparators(procPath)};
    const QString path = QDir::toNativeSeparators(common::files::join(folder, file));
    // Only a missing file goes on to the advice on how to make it; a file that is there but cannot
    // be read shows the reason instead.
    if (!error.fileMissing())
        return {QStringLiteral("Error Reading ") + file,
                QStringLiteral("The Uncertainty Statements File cannot be read:\r\r") + path +
                    QStringLiteral("\r\r") + error.message};
    return {QStringLiteral("Error Locating ") + file,
            QStringLiteral("Cannot Find The Uncertainty Statements File\r\r") + path +
                QStringLiteral("\r\rTo make it, choose Edit Uncertainty Statements in the Utilities menu; "
                               "Bramik makes it when it sets up a laboratory. Until then no statement can be "
                               "chosen here.")};
}

} // namespace

using common::repositories::InstrumentInformation;
using common::repositories::RecordLayout;

// On failure the reason goes into refusal, when the caller gave one, and nothing is returned. The
// local session is then destroyed together with its hold on the allocation or claim.
std::optional<HeaderSession> HeaderSession::open(StenrowContext& ctx,
                                                 std::optional<common::schema::Allocation> allocation,
                                                 QString* refusal) {
    HeaderSession s(ctx);
    s.procName_ = ctx.CurrentProc.trimmed();
    // The number starts after the first four characters: "ABCD12" leaves "12". A name without a
    // whole number there gives 0.
    s.number_ = common::text::StoredWholeNumber<int>(s.procName_.mid(4)).value_or(0);
    s.creating_ = ctx.CurrentMode == Mode::Create;
    // A new procedure's allocation already brings its claim along, so no second one is taken.
    // Create mode without an allocation goes through the claim below, like an edit.
    if (s.creating_ && allocation) {
        s.allocation_ = std::make_shared<common::schema::Allocation>(std::move(*allocation));
    } else {
        // What killed writers left is taken back first.
        FinishPendingFiles(ctx.ProcPath());
        // Taken before the header is read, so that another editor respecting the claim cannot
        // change the row between this reading and the save.
        auto claim = ProcedureClaim::tryTake(ctx.ProcPath(), s.procName_);
        if (!claim) {
            if (refusal)
                *refusal = claimRefusalText(
                    claim.refusal(),
                    QStringLiteral("Procedure ") + s.procName_.toUpper() +
                        QStringLiteral(" is open in another window or on another workstation. Try again when "
                                       "it has been closed there."),
                    QStringLiteral("Procedure %1 cannot be edited").arg(s.procName_.toUpper()));
            return std::nullopt;
        }
        s.claim_ = std::make_shared<ProcedureClaim>(std::move(*claim));
    }
    common::repositories::ProcedureRepository procedures(*ctx.Databases, ctx.ProcPath(),
                                                         common::db::Database::Mode::ReadWrite);
    // The header row has to exist before the read below, which refuses a procedure without one.
    if (s.creating_) {
        if (auto added = procedures.addHeaderRow(s.procName_); !added) {
            if (refusal)
                *refusal = added.error().message;
            return std::nullopt;
        }
    }
    auto header = procedures.header(s.procName_);
    // Two different failures meet here: the read itself failed, or it worked and found no row. The
    // message is chosen accordingly, as only the first carries an error.
    if (!header || !header->has_value()) {
        if (refusal)
            *refusal = header ? QStringLiteral("The procedure has no instrument information.")
                              : header.error().message;
        return std::nullopt;
    }
    s.saved_ = **header;
    // Both copies start equal, so changes is empty until the user edits something.
    s.current = s.saved_;
    common::repositories::RegistryRepository registry(*ctx.Databases, ctx.ProcPath());
    // A failed lookup is no refusal: the session still opens, but is not marked as registered and
    // gets no stock code from here.
    if (auto code = registry.stockCode(QString::number(s.number_)); code.ok()) {
        s.registered_ = true;
        s.stockCode = common::repositories::text(*code).trimmed();
    }
    s.savedStock_ = s.stockCode;
    return s;
}

common::repositories::HeaderChanges HeaderSession::changes() const {
    common::repositories::HeaderChanges out;
    // Names and members run in the same order, so one index gives both a field's column name and
    // its place in the record.
    const auto names = RecordLayout<InstrumentInformation>::names();
    const auto members = RecordLayout<InstrumentInformation>::members();
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& now = current.*members[i];
        // With "AB" stored, an emptied box differs and is written. With Null stored, an empty box
        // passes neither test and stays out of the list.
        const auto& before = saved_.*members[i];
        // An empty text where Null was stored is no change.
        if (common::repositories::text(now) != common::repositories::text(before) ||
            (now.has_value() && !now->isEmpty() && !before.has_value()))
            out.emplace_back(QString(names[i]), now);
    }
    return out;
}

// Only saveHeader runs this check. The stock code is in the list although saveRegistry writes it,
// so saveHeader has to come first for the code to be checked before it is stored.
QString HeaderSession::nameProblem() const {
    using common::repositories::text;
    return common::text::firstNameRefusal(
        {{QStringLiteral("manufacturer"), text(current.MANUFACTURER)},
         {QStringLiteral("description"), text(current.INSTRUMENT_DESCRIPTION)},
         {QStringLiteral("model number"), text(current.MODEL_NUMBER)},
         {QStringLiteral("version"), text(current.VERSION_NUMBER)},
         {QStringLiteral("ID/stores number"), text(current.IDENT_STORES_NUMBER)},
         {QStringLiteral("stock code"), stockCode}},
        common::text::NameSource::Typed);
}

HeaderSession::Saved HeaderSession::saveHeader(bool finishing) {
    if (QString refusal = nameProblem(); !refusal.isEmpty())
        return {false, refusal};
    common::repositories::ProcedureRepository procedures(*ctx_->Databases, ctx_->ProcPath(),
                                                         common::db::Database::Mode::ReadWrite);
    // The last argument is true only for the finishing save of a new procedure; for an existing
    // one it is false whatever finishing says.
    const auto written = procedures.saveHeader(procName_, changes(), creating_ && finishing);
    if (!written) {
        QString message = written.error().message;
        // A refused value is reported with the name of its field, so the user knows which entry to
        // change.
        if (written.refused() && !written.error().field.isEmpty())
            message = QStringLiteral("The value of ") + written.error().field +
                      QStringLiteral(" does not fit its field: nothing was saved. ") + message;
        return {false, message};
    }
    // Moved forward only after a successful write. After a failure saved_ still holds the old
    // values, and the next attempt finds the same changes again.
    saved_ = current;
    return {};
}

HeaderSession::Saved HeaderSession::saveRegistry() {
    using common::repositories::text;
    const QString number = QString::number(number_);
    common::repositories::RegistryRepository registry(*ctx_->Databases, ctx_->ProcPath(),
                                                      common::db::Database::Mode::ReadWrite);
    // A row that is already there skips the registration, so repeating this step after a later
    // failure does not register the number twice.
    if (creating_ && !registry.stockCode(number).ok()) {
        const auto outcome = common::schema::RegisterProcedure(
            ctx_->ProcPath(), number_, text(current.MODEL_NUMBER), text(current.MANUFACTURER),
            text(current.INSTRUMENT_DESCRIPTION), text(current.VERSION_NUMBER));
        // Registered meanwhile (a Next that failed after this step): the row is updated below.
        if (!outcome.ok && registry.stockCode(number).notFound())
            return {false, outcome.message};
    }
    // Filled from current, not from saved_: the row matches the procedure's header only when
    // saveHeader has succeeded just before with the same values.
    common::repositories::RegistryRecord entry;
    entry.DESCRIPTION = current.INSTRUMENT_DESCRIPTION;
    entry.MANUFACTURER = current.MANUFACTURER;
    entry.MODEL = current.MODEL_NUMBER;
    entry.VERSION = current.VERSION_NUMBER;
    entry.IDNUMBER = current.IDENT_STORES_NUMBER;
    const QString code = stockCode.trimmed();
    // A new procedure without a stock code stores a single blank, an edited one an empty text.
    // open trims what it reads, so both come back as empty.
    entry.Stock_Code = creating_ && code.isEmpty() ? QStringLiteral(" ") : code;
    const auto written = registry.updateEntry(number, entry);
    if (!written) {
        // An existing procedure is never registered above, so one without a registry row ends
        // here.
        if (written.notFound())
            return {false, QStringLiteral("ERROR - Cannot find reference file match")};
        return {false, written.error().message};
    }
    savedStock_ = stockCode;
    registered_ = true;
    // The allocation's claim is the lock of the procedure's file name: kept, it goes on
    // keeping the procedure to this editor.
    return {};
}

// Each problem adds two entries to warnings, the caption and then the text, so they have to be
// read in pairs.
HeaderSession::Lists HeaderSession::loadLists(const QString& notSelected, const QString& empty) const {
    Lists out;
    const QString folder = ctx_->Paths.StandardUncertsFolder();
    common::repositories::StandardUncertRepository statements(*ctx_->Databases, folder);
    // With no folder the error is made here and no file is read; statementsProblem recognises the
    // case by the empty folder, not by this error. The decltype gives both branches the same
    // result type.
    auto lines = folder.isEmpty()
                     ? decltype(statements.lines())(common::repositories::Error::noCurrentRecord())
                     : statements.lines();
    if (!lines) {
        out.warnings << statementsProblem(folder, ctx_->ProcPath(), lines.error());
    } else {
        // Numbers and titles are filled side by side, so the same index in both belongs to one
        // statement.
        std::vector<int> numbers;
        QStringList titles;
        for (const auto& line : *lines) {
            numbers.push_back(line.number());
            titles << common::repositories::text(line.LINE_DESCRIPTION);
        }
        out.statements = statementEntries(numbers, titles, notSelected);
    }
    // Without the setup database the standards stay empty, while statements already gathered are
    // still returned.
    if (!common::files::exists(ctx_->DataPath(), common::schema::kSetupDatabaseFile)) {
        out.warnings << QStringLiteral("Error Locating ZynInit.MDB")
                     << QStringLiteral("Cannot find the setup database");
    } else {
        common::traceability::SetupRegister reg(*ctx_->Databases, ctx_->DataPath(), ctx_->ResultsPath());
        out.standards = standardEntries(reg, notSelected, empty);
        // One marked standard is enough to set has5051, and later entries cannot clear it.
        for (const auto& e : out.standards)
            out.has5051 = out.has5051 || e.fiveZeroFiveOne;
    }
    return out;
}

} // namespace stenrow
