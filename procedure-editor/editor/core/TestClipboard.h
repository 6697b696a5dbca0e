#pragma once
// Copy, Paste and Undo of the whole test on screen. The copy buffer and the undo copy are
// TestInformation values of the 56 fields besides TEST_NUMBER, each taken with the trim of
// its group; a paste or an undo writes all 56 into the row of the test on screen in one
// write and keeps its number. The buffer lives while the procedure is open: loading a
// procedure empties it and disables Paste.

#include "common/lang/LanguageTable.h"
#include "common/repositories/Records.h"
#include "common/services/DialogService.h"

#include <exception>
#include <optional>
#include <QString>

namespace stenrow {

// What the clipboard needs of the editor window.
class ClipboardHost {
public:
    virtual ~ClipboardHost() = default;
    // ValidateTest of the test on screen (its box shown); true when it passed.
    virtual bool validateTest() = 0;
    // Commits the pending edits of the test on screen (a failure is the caller's to ignore).
    virtual void commitTest() = 0;
    // The row of the test on screen, as committed.
    virtual common::repositories::TestInformation currentRow() = 0;
    // The text of the test value box TVALTEXT.
    virtual QString valueBoxText() = 0;
    // Writes every field of `row` into the row of its TEST_NUMBER in one transaction; throws
    // when the write fails (nothing of it written).
    virtual void writeRow(const common::repositories::TestInformation& row) = 0;
    // After a failed write: true to try again (the editor's file-error box answered Retry).
    virtual bool retryAfter(const std::exception& error) = 0;
    // Shows the row again (list line, list, the test on its tab).
    virtual void showRow() = 0;
    // Selects the TEST tab.
    virtual void selectTestTab() = 0;
};

// The questions' texts: English, or the editor's [SRScreen 4] row where it has all four
// keys ("Proceed", "PasteMsg", "UndoMsg", "Are You Sure").
struct ClipboardTexts {
    const common::lang::LanguageTable* screen = nullptr;
    QString BLLab = QStringLiteral("BLANK LINE");
    QString PBLab = QStringLiteral("PAGE BREAK");
};

class TestClipboard {
public:
    TestClipboard(ClipboardHost& host, common::DialogService& dialogs, ClipboardTexts texts = {});

    // A procedure was loaded: the buffer is empty, Paste disabled, the buffer panel hidden.
    void ProcedureLoaded();
    // SaveUndoCopy: the editor arrived at a test (after its commit).
    void SaveUndoCopy();

    // The Copy button: only a test that validates; the buffer then holds it. False when
    // refused.
    bool Copy();
    // The Paste button: asks before it overwrites a filled test; false when nothing was
    // written (no buffer, No, or a failed write given up).
    bool Paste();
    // The Undo button: asks, then gives the test back the values it had when the editor
    // arrived at it.
    bool Undo();

    bool pasteEnabled() const { return buffer_.has_value(); } // PASTEBUT, and CopyFrame shown
    const QString& COPYLAB() const { return copyLabel_; }
    const std::optional<common::repositories::TestInformation>& TestCopyBuffer() const { return buffer_; }
    const std::optional<common::repositories::TestInformation>& UndoCopy() const { return undo_; }

    // The copy of a row as the buffer or the undo copy takes it (TEST_NUMBER left out).
    static common::repositories::TestInformation forBuffer(const common::repositories::TestInformation& row);
    static common::repositories::TestInformation forUndo(const common::repositories::TestInformation& row);
    // `row` with the 56 values of `copy`; its TEST_NUMBER kept.
    static common::repositories::TestInformation
    overwritten(const common::repositories::TestInformation& row,
                const common::repositories::TestInformation& copy);
    // The paste question, or nullopt for a test that is still blank.
    std::optional<common::MessageRequest>
    pasteQuestion(const common::repositories::TestInformation& row) const;
    common::MessageRequest undoQuestion() const;

private:
    bool write(const common::repositories::TestInformation& row);
    bool translated() const;
    QString screenText(const char* key) const;

    ClipboardHost& host_;
    common::DialogService& dialogs_;
    ClipboardTexts texts_;
    std::optional<common::repositories::TestInformation> buffer_;
    std::optional<common::repositories::TestInformation> undo_;
    QString copyLabel_;
};

} // namespace stenrow
