#pragma once
// Copy, Paste and Undo of the whole test on screen in the editor window (TestClipboard over
// the window's session), the Paste button and the copy buffer's frame.

#include "procedure-editor/editor/core/TestClipboard.h"
#include "procedure-editor/library/core/StenrowContext.h"

namespace stenrow {

class EditorChecks;
class EditorHost;
class EditorMoves;

class EditorCopyBuffer final : public ClipboardHost {
public:
    EditorCopyBuffer(EditorHost& host, StenrowContext& ctx, EditorChecks& checks, EditorMoves& moves,
                     const common::lang::LanguageTable* screen);

    // A procedure was loaded: the buffer empty, Paste disabled, the undo copy of test 1.
    void Loaded();
    void Copy();
    void Paste();
    void Undo();
    TestClipboard& Clipboard() { return clipboard_; }

    // ClipboardHost.
    bool validateTest() override;
    void commitTest() override;
    common::repositories::TestInformation currentRow() override;
    QString valueBoxText() override;
    void writeRow(const common::repositories::TestInformation& row) override;
    bool retryAfter(const std::exception& error) override;
    void showRow() override;
    void selectTestTab() override;

private:
    void showCopyState();

    EditorHost& host_;
    StenrowContext& ctx_;
    EditorChecks& checks_;
    EditorMoves& moves_;
    TestClipboard clipboard_;
};

} // namespace stenrow
