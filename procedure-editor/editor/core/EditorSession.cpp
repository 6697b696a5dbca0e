/*
 * Loads a procedure into memory, binds one test at a time for editing and writes back only the
 * fields that were changed. load reads the procedure and the register of standards, checks the
 * test numbering and binds test 1. BoundTest then holds two copies of the bound test, as stored
 * and as edited, with a flag for each changed field. commit sends the flagged fields to the file
 * and, once that succeeds, brings the stored copy and the model up to date. Binding another test
 * drops whatever has not been committed, so commit has to come first.
 */
#include "procedure-editor/editor/core/EditorSession.h"

#include "common/files/SharedModes.h"
#include "common/helpers/SharedHelpers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/traceability/SetupRegister.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <cmath>
#include <QDir>
#include <stdexcept>

namespace stenrow {

using common::repositories::ProcedureRepository;
using common::repositories::RecordLayout;
using common::repositories::TestInformation;
using common::repositories::text;
using common::traceability::SetupRegister;

// ---------------------------------------------------------------- BoundTest

int BoundTest::indexOf(Member field) {
    // The position in members() is also the field's bit in changed_ and its place in names(), so
    // the three must keep the same order.
    const auto members = RecordLayout<TestInformation>::members();
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i] == field)
            return static_cast<int>(i);
    return -1;
}

void BoundTest::show(const TestInformation& stored) {
    stored_ = stored;
    record_ = stored;
    changed_.reset();
}

// Judged from the stored copy, so a value put in by setShown alone does not make the test count as
// filled. The test number is left out because a numbered test may still be empty.
bool BoundTest::blank() const {
    if (anyChanged())
        return false;
    for (const Member field : RecordLayout<TestInformation>::members())
        if (field != &TestInformation::TEST_NUMBER &&
            !common::repositories::text(stored_.*field).trimmed().isEmpty())
            return false;
    return true;
}

QString BoundTest::text(Member field) const {
    return common::repositories::text(record_.*field);
}

void BoundTest::write(Member field, const QString& value) {
    // An emptied field the file holds Null stays Null; one that held text is written empty.
    if (value.isEmpty() && !(stored_.*field))
        record_.*field = std::nullopt;
    else
        record_.*field = value;
}

// The flag follows the comparison both ways: a field stored as "5", edited to "7" and then back to
// "5", is no longer flagged. A Null field typed into and emptied again also ends unflagged,
// because write restores the Null.
void BoundTest::set(Member field, const QString& value) {
    write(field, value);
    if (const int i = indexOf(field); i >= 0)
        changed_.set(static_cast<size_t>(i), record_.*field != stored_.*field);
}

// Unlike set, this never raises a flag: a value the editor only displays is not written to the
// file by itself. It can only clear a flag, when the new value equals the stored one.
void BoundTest::setShown(Member field, const QString& value) {
    write(field, value);
    // A field the user had changed stays flagged while it differs from the file.
    if (const int i = indexOf(field); i >= 0 && record_.*field == stored_.*field)
        changed_.reset(static_cast<size_t>(i));
}

// Only flagged fields move to the stored copy. A value placed by setShown without a flag was not
// sent to the file, so the stored copy must not claim it.
void BoundTest::committed() {
    const auto members = RecordLayout<TestInformation>::members();
    for (size_t i = 0; i < members.size(); ++i)
        if (changed_.test(i))
            stored_.*members[i] = record_.*members[i];
    changed_.reset();
}

bool BoundTest::changed(Member field) const {
    const int i = indexOf(field);
    return i >= 0 && changed_.test(static_cast<size_t>(i));
}

common::repositories::TestChanges
BoundTest::changes(const common::repositories::ProcedureModel& model) const {
    common::repositories::TestChanges out;
    const auto names = RecordLayout<TestInformation>::names();
    const auto members = RecordLayout<TestInformation>::members();
    for (size_t i = 0; i < names.size(); ++i) {
        if (!changed_.test(i))
            continue;
        const QString name(names[i]);
        // Files differ in the fields they have; a changed field this file lacks is left out of the
        // write.
        if (!model.hasTestInformationField(name))
            continue;
        out.emplace_back(name, record_.*members[i]);
    }
    return out;
}

// ---------------------------------------------------------------- EditorSession

EditorSession::EditorSession(StenrowContext& ctx, CreateView& view) : ctx_(ctx), view_(view) {}

// A new repository is built for each call, so it follows the procedure path the context holds at
// that moment.
ProcedureRepository EditorSession::repository() {
    return ProcedureRepository(*ctx_.Databases, ctx_.ProcPath(), common::db::Database::Mode::ReadWrite);
}

// Repeats of the percentage last shown are dropped, which matters with many tests: 200 tests
// advance the bar by only 0.4 each. load sets shownProgress_ to -1 so that its first value gets
// through.
void EditorSession::progress(int percent) {
    if (percent == shownProgress_)
        return;
    shownProgress_ = percent;
    view_.SetProgress(percent);
}

// Keeps the stage and reason for reportLoadFailure and clears the status text and bar, so no early
// return leaves them standing.
bool EditorSession::fail(const QString& context, const QString& reason) {
    failure_ = {context, reason};
    view_.SetStatusText(QString());
    view_.SetProgress(0);
    return false;
}

LoadOutcome EditorSession::load() {
    failure_ = {};
    shownProgress_ = -1;
    if (ctx_.LangName != u"English" && names.translated)
        view_.SetStatusText(names.loading + QStringLiteral("..."));
    else if (ctx_.CurrentMode == Mode::Create)
        view_.SetStatusText(QStringLiteral("Initialising and loading new test data"));
    else if (ctx_.CurrentMode == Mode::Copy)
        view_.SetStatusText(QStringLiteral("Loading copied Test Data"));
    else
        view_.SetStatusText(QStringLiteral("Loading test data"));
    // The mode is changed only after the status text has been chosen from it; from here on a
    // created or copied procedure is edited like any other.
    if (ctx_.CurrentMode == Mode::Create || ctx_.CurrentMode == Mode::Copy)
        ctx_.CurrentMode = Mode::Edit;
    progress(2);

    // The procedure, read once: its header, its tests and which fields the file has.
    auto loaded = repository().load(ctx_.CurrentProc);
    if (!loaded.ok()) {
        const auto& e = loaded.error();
        // The missing table tells which stage to blame: TEST_INFORMATION points to the tests, any
        // other failure to the instrument header.
        fail(e.missingTable.compare(u"TEST_INFORMATION", Qt::CaseInsensitive) == 0 ? kTestStage
                                                                                   : kInstrumentStage,
             e.message);
        return LoadOutcome::Failed;
    }
    model_ = std::move(loaded).value();
    if (!model_.INSTRUMENT_INFORMATION) {
        fail(kInstrumentStage, QStringLiteral("No current record."));
        return LoadOutcome::Failed;
    }
    const auto& header = *model_.INSTRUMENT_INFORMATION;
    caption_ = QStringLiteral("Stenrow Currently Editing : ") + text(header.MANUFACTURER).trimmed() +
               QLatin1Char(' ') + text(header.MODEL_NUMBER).trimmed() + QLatin1Char(' ') +
               text(header.INSTRUMENT_DESCRIPTION).trimmed() + QStringLiteral(" (Procedure : ") +
               ctx_.CurrentProc.mid(4) + QLatin1Char(')');
    // The model number goes into instrumentModel_ untrimmed, unlike in the caption; the prompt
    // folder is later derived from it.
    if (header.MODEL_NUMBER)
        instrumentModel_ = *header.MODEL_NUMBER;
    autoUncerts_ = text(header.SPARE_1) == u"Y";
    progress(4);

    // The register of standards: the local rows in slot order, a shared slot's description
    // from the shared copy.
    SetupRegister reg(*ctx_.Databases, ctx_.DataPath(), ctx_.ResultsPath());
    if (!reg.localOpen()) {
        fail(kSetupStage,
             QStringLiteral("The setup database ZynInit.MDB in %1 cannot be read.").arg(ctx_.DataPath()));
        return LoadOutcome::Failed;
    }
    const auto rows = reg.localRows();
    if (rows.empty()) {
        fail(kSetupStage, QStringLiteral("The register of standards (TRACEABILITY) holds no standards."));
        return LoadOutcome::Failed;
    }
    // referenceLines_ and referenceInstNos_ are filled in step, one entry per row, so an index
    // found in one is valid in the other.
    referenceLines_.clear();
    referenceInstNos_.clear();
    readbackInstruments_.clear();
    for (const auto& row : rows) {
        const QString instNo = text(row.INST_NO);
        const QString location = SetupRegister::field(row, QStringLiteral("Location")).trimmed();
        QString description;
        // An empty location counts as local. Any other value than "L" needs the shared copy, and
        // the load fails if that database is not open or has no such standard.
        if (location.isEmpty() || location == u"L") {
            if (row.INST_DESCRIPTION)
                description = QStringLiteral("L : ") + *row.INST_DESCRIPTION;
        } else {
            const auto shared = reg.serverOpen() ? reg.serverRow(instNo) : std::nullopt;
            if (!shared) {
                fail(kSetupStage,
                     QStringLiteral("The shared setup database has no standard numbered %1.").arg(instNo));
                return LoadOutcome::Failed;
            }
            if (shared->INST_DESCRIPTION)
                description = QStringLiteral("S : ") + *shared->INST_DESCRIPTION;
        }
        // A local standard "3" described as "Meter" gives "3 : L : Meter"; without a description
        // it gives "3 : [Empty]".
        referenceLines_ << instNo + QStringLiteral(" : ") +
                               (description.isEmpty() ? QStringLiteral("[Empty]") : description);
        referenceInstNos_ << instNo.trimmed();
        const double slot = common::text::ReadStoredNumber(instNo).value;
        // The description comes from the local row here, even for a slot whose displayed line uses
        // the shared copy.
        if ((slot == 2 || slot == 6) && row.INST_DESCRIPTION)
            readbackInstruments_ << row.INST_DESCRIPTION->trimmed();
    }
    progress(21);

    // The tests, numbered 1 to their count without gaps.
    if (model_.TEST_INFORMATION.empty()) {
        fail(kTestStage, QStringLiteral("The procedure holds no tests."));
        return LoadOutcome::Failed;
    }
    // The tests share the 80 points after 21, so the sum ends at 101. With four tests the bar
    // shows 41, 61 and 81; the last value is held back by the check below 100, and 100 is shown
    // only once test 1 is bound.
    const double step = 80.0 / static_cast<double>(model_.TEST_INFORMATION.size());
    double level = 21;
    for (size_t i = 0; i < model_.TEST_INFORMATION.size(); ++i) {
        const auto& number = model_.TEST_INFORMATION[i].TEST_NUMBER;
        // bind and commit use number - 1 as the index into the tests, so a gap, a duplicate or a
        // missing number has to stop the load. This outcome leaves failure_ empty, unlike Failed.
        if (!number || common::text::StoredWholeNumber<int>(*number) != static_cast<int>(i + 1)) {
            view_.SetStatusText(QString());
            view_.SetProgress(0);
            return LoadOutcome::Corrupt;
        }
        level += step;
        if (static_cast<int>(level) < 100)
            progress(static_cast<int>(level));
    }
    bind(1);
    progress(100);

    // The prompt folder of the procedure (a failure here does not stop the editor).
    const QString prompts = promptFolderFor(ctx_.ProcPath(), instrumentModel_, ctx_.CurrentProc.toUpper());
    if (!prompts.isEmpty())
        common::files::makeFolders(prompts);
    ctx_.CurrentMode = Mode::Edit;
    view_.SetStatusText(QString());
    view_.SetProgress(0);
    return LoadOutcome::Loaded;
}

// Numbers run from 1 to the test count; outside that range the current binding stays as it was. A
// valid number replaces both copies in bound_ and clears its flags.
bool EditorSession::bind(int number) {
    if (number < 1 || number > testCount())
        return false;
    current_ = number;
    bound_.show(model_.TEST_INFORMATION[static_cast<size_t>(number - 1)]);
    return true;
}

// Looks at the third line of the register in slot order; the size check covers a register with
// fewer rows.
bool EditorSession::levelledScopeCalibrator() const {
    return referenceLines_.size() > 2 && namesLevelledScopeCalibrator(referenceLines_[2]);
}

bool EditorSession::calibratorDeviates() const {
    return !referenceLines_.isEmpty() && calibratorDeviatesResistance(referenceLines_[0]);
}

// Gives the index of the first matching line, or -1. Numbers match as trimmed text or as equal
// whole numbers. The test on wanted is needed because two unreadable numbers would both be empty
// optionals and compare equal.
int EditorSession::referenceLineOf(const QString& instNo) const {
    const QString key = instNo.trimmed();
    if (key.isEmpty())
        return -1;
    const std::optional<int> wanted = common::text::StoredWholeNumber<int>(key);
    for (int i = 0; i < referenceInstNos_.size(); ++i) {
        if (referenceInstNos_[i] == key ||
            (wanted && common::text::StoredWholeNumber<int>(referenceInstNos_[i]) == wanted))
            return i;
    }
    return -1;
}

// With nothing changed, or no test bound yet, this succeeds without touching the file. On failure
// the flags stay set, so a later call sends the same fields again.
common::repositories::Status EditorSession::commit() {
    if (!bound_.anyChanged() || current_ < 1)
        return common::repositories::done();
    const auto status = repository().writeTestFields(ctx_.CurrentProc, current_, bound_.changes(model_));
    if (status.ok()) {
        bound_.committed();
        // The model gets the saved test too; otherwise binding this test again would show the
        // values from before the save.
        model_.TEST_INFORMATION[static_cast<size_t>(current_ - 1)] = bound_.stored();
    }
    return status;
}

common::repositories::Status EditorSession::writeAutoUncerts(bool autoUncerts) {
    return repository().saveHeader(
        ctx_.CurrentProc,
        {{QStringLiteral("SPARE(1)"), autoUncerts ? QStringLiteral("Y") : QStringLiteral("N")}}, false);
}

} // namespace stenrow

namespace stenrow {

void throwOnFailure(const common::repositories::Status& status) {
    if (status.ok())
        return;
    const auto& e = status.error();
    QString message = e.message;
    // The field's name is put in front only when the message does not already mention it.
    if (!e.field.isEmpty() && !message.contains(e.field))
        message = e.field + QStringLiteral(": ") + message;
    throw std::runtime_error(message.toStdString());
}

// Repeats the commit for as long as the user chooses to retry. False means the user gave up: the
// edits are still in bound_ and still flagged, so the caller can stay on this test. The kind of
// failure selects the number handed to the error box.
bool EditorSession::commitReported() {
    for (;;) {
        const auto written = commit();
        if (written.ok())
            return true;
        const auto& e = written.error();
        const int number = e.kind == common::repositories::Failure::Refused ? 3163
                           : e.fileMissing()                                ? 3024
                                                                            : 3051;
        QString reason = e.message;
        if (!e.field.isEmpty() && !reason.contains(e.field))
            reason = e.field + QStringLiteral(": ") + reason;
        if (common::helpers::ShowEditorFileError(*ctx_.dialogs, number, reason) !=
            common::helpers::FileErrorRetry)
            return false;
    }
}

void EditorSession::writeAutoUncertsReported(bool autoUncerts) {
    // The file says so already ("Y", or anything else for No): a procedure nobody changed is
    // not written.
    if (autoUncerts == autoUncerts_)
        return;
    for (;;) {
        const auto written = writeAutoUncerts(autoUncerts);
        if (written.ok()) {
            // The remembered value changes only after a successful write, so if the user gives up,
            // the next call with the same choice tries again.
            autoUncerts_ = autoUncerts;
            return;
        }
        const int number = written.error().fileMissing() ? 3024 : 3051;
        if (common::helpers::ShowEditorFileError(*ctx_.dialogs, number, written.error().message) !=
            common::helpers::FileErrorRetry)
            return;
    }
}

// Meant for a load that ended in Failed, since it shows the stage and reason that fail stored.
void EditorSession::reportLoadFailure() {
    ctx_.dialogs->show(QStringLiteral("Unable to load procedure"),
                       failure_.context + QStringLiteral("\r\rReason : \r") + failure_.reason,
                       common::MsgIcon::Exclamation);
}

} // namespace stenrow
