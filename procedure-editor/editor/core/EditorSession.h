#pragma once
// The test editor's state over one procedure: the procedure read once through the
// procedure repository, the test on screen as a bound record that remembers which fields
// the user changed, the register lines the editor's lists show, and the writes of a commit
// and of Back. The header editor holds the procedure's claim while the test editor is open.

#include "common/repositories/ProcedureRepository.h"
#include "procedure-editor/editor/core/TestLayouts.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <bitset>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

// The test on screen: the stored record, the values the controls wrote into it, and a flag
// per field that the user changed. A commit writes the flagged fields only, so that where
// several controls show one field the one the user changed decides, and a test nobody
// edited is not written.
class BoundTest {
public:
    using Member = common::repositories::Text common::repositories::TestInformation::*;

    // Shows `stored`: every flag cleared.
    void show(const common::repositories::TestInformation& stored);
    const common::repositories::TestInformation& record() const { return record_; }
    // The test as the file holds it.
    const common::repositories::TestInformation& stored() const { return stored_; }
    // The field as text ("" for Null).
    QString text(Member field) const;
    // Writes a field; flags it while the value differs from what the file holds. A field the
    // file holds Null stays Null while it is written empty.
    void set(Member field, const QString& value);
    // Writes a field as the display of the stored test shows it (an option's code for an
    // empty field): what the controls show, not an edit. It leaves the field's flag as it was.
    void setShown(Member field, const QString& value);
    bool changed(Member field) const;
    bool anyChanged() const { return changed_.any(); }
    // The test holds nothing but its number, in the file and on screen: the blank test that
    // Next adds after the last one, left unfilled.
    bool blank() const;
    // The flagged fields by their stored names, those the file has only (an older file lacks
    // some: they are neither shown nor written).
    common::repositories::TestChanges changes(const common::repositories::ProcedureModel& model) const;
    // After a commit: the flagged fields are stored as they are now.
    void committed();

private:
    static constexpr int kFields =
        common::repositories::RecordLayout<common::repositories::TestInformation>::count();
    static int indexOf(Member field);
    // Writes the field's slot: a field the file holds Null stays Null while it is empty.
    void write(Member field, const QString& value);
    common::repositories::TestInformation stored_; // as the file holds it
    common::repositories::TestInformation record_;
    std::bitset<kFields> changed_;
};

// Why loading stopped: the heading of the stage that ran and the engine's reason.
struct LoadFailure {
    QString context;
    QString reason;
};
enum class LoadOutcome {
    Loaded,
    Failed,  // "Unable to load procedure" with the failure's context and reason
    Corrupt, // test numbers with a gap, a duplicate or a Null: the fatal box at the next tick
};

inline const QString kInstrumentStage = QStringLiteral("Error loading procedure instrument information");
inline const QString kSetupStage = QStringLiteral("Error loading initialise information");
inline const QString kTestStage = QStringLiteral("Error loading procedure test information");

// A failed write as an exception, its message naming the field: the steps of the moves and
// of the copy buffer report a failure so.
void throwOnFailure(const common::repositories::Status& status);

class EditorSession {
public:
    EditorSession(StenrowContext& ctx, CreateView& view);

    // Reads the procedure ctx.CurrentProc, the register of standards and the slot lists; on
    // success test 1 is bound. Progress goes to the view; CurrentMode becomes EDIT.
    LoadOutcome load();
    const LoadFailure& failure() const { return failure_; }

    // The window's caption: "Stenrow Currently Editing : <maker> <model> <description>
    // (Procedure : <number>)".
    const QString& caption() const { return caption_; }
    const QString& instrumentModel() const { return instrumentModel_; }
    // SPARE(1) was "Y" (the hidden "Auto Uncerts" box).
    bool autoUncerts() const { return autoUncerts_; }
    // IEEECustList: "<INST_NO> : L : <description>" or "... : S : ..." or "<INST_NO> : [Empty]".
    const QStringList& referenceLines() const { return referenceLines_; }
    // ReadInstCombo: the local descriptions of slots 2 and 6.
    const QStringList& readbackInstruments() const { return readbackInstruments_; }
    bool levelledScopeCalibrator() const;
    bool calibratorDeviates() const;
    // The reference line whose INST_NO is `instNo` (a register may skip numbers); -1 for none.
    int referenceLineOf(const QString& instNo) const;

    int testCount() const { return static_cast<int>(model_.TEST_INFORMATION.size()); }
    int currentTestNumber() const { return current_; }
    const common::repositories::ProcedureModel& model() const { return model_; }
    BoundTest& bound() { return bound_; }
    const BoundTest& bound() const { return bound_; }
    // Binds the stored test `number` (1..testCount); false when there is none.
    bool bind(int number);

    // Writes the changed fields of the test on screen in one transaction; on success the
    // loaded copy of the test is the test as the file now holds it.
    common::repositories::Status commit();
    // Writes SPARE(1) of the header row: "Y" when `autoUncerts`, else "N".
    common::repositories::Status writeAutoUncerts(bool autoUncerts);

    // ---- the same, a failure shown in the editor's file-error box ----
    // The commit; a value too long for its field or a failed write is reported, and Retry
    // writes again. False when the test is not written (the edits stay on screen).
    bool commitReported();
    // SPARE(1), when the box says other than the file; Retry writes again, any other answer
    // goes on without it.
    void writeAutoUncertsReported(bool autoUncerts);
    // "Unable to load procedure" with the failed stage and its reason.
    void reportLoadFailure();

    // ---- whole tests, for the moves and the copy buffer (EditorSessionRows.cpp) ----
    // Writes every field of `row` that the file has into the test on screen, in one
    // transaction; the test on screen then is `row` with its own number. Nothing is written
    // on a failure.
    common::repositories::Status writeTest(const common::repositories::TestInformation& row);
    // Appends a blank test (its number only) after the last one, in one transaction; the
    // test count grows by one. The test on screen stays bound.
    common::repositories::Status appendTest();
    // ---- after an insert or delete (EditorSessionReload.cpp) ----
    // Reads the procedure's tests again, as stored, and binds test `number` (the last test when
    // there are fewer). False, with the stage and reason in failure(), when it cannot be read.
    bool reloadTests(int number);

    StenrowContext& context() { return ctx_; }
    CreateView& view() { return view_; }
    EditorNames names;
    // The slot labels the header editor handed over for the Instruments tab.
    TestEditorHandOver handOver;

private:
    bool fail(const QString& context, const QString& reason);
    void progress(int percent);
    common::repositories::ProcedureRepository repository();

    StenrowContext& ctx_;
    CreateView& view_;
    common::repositories::ProcedureModel model_;
    BoundTest bound_;
    int current_ = 0;
    LoadFailure failure_;
    QString caption_;
    QString instrumentModel_;
    bool autoUncerts_ = false;
    QStringList referenceLines_;
    QStringList referenceInstNos_;
    QStringList readbackInstruments_;
    int shownProgress_ = -1;
};

} // namespace stenrow
