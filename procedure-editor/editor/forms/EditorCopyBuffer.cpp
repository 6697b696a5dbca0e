/*
 * Connects the window's copy, paste and undo commands to the clipboard logic, which calls back
 * through the ClipboardHost methods for everything it needs from the editor. Reads come from the
 * session's record and the value box, writes go to the session, and failures travel back as
 * exceptions.
 */
#include "procedure-editor/editor/forms/EditorCopyBuffer.h"

#include "common/helpers/SharedHelpers.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/forms/EditorChecks.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/editor/forms/EditorMoves.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"
#include "procedure-editor/editor/forms/TestListPanel.h"

#include <QPushButton>

namespace stenrow {

using common::repositories::TestInformation;

// The clipboard receives this object while it is still being built; clipboard_ is declared last,
// so the references its callbacks use are already set.
EditorCopyBuffer::EditorCopyBuffer(EditorHost& host, StenrowContext& ctx, EditorChecks& checks,
                                   EditorMoves& moves, const common::lang::LanguageTable* screen)
    : host_(host), ctx_(ctx), checks_(checks), moves_(moves),
      clipboard_(*this, *ctx.dialogs, ClipboardTexts{screen}) {}

void EditorCopyBuffer::Loaded() {
    clipboard_.ProcedureLoaded();
    showCopyState();
    common::guard(u"EDITMAIN SaveUndoCopy", [&] { clipboard_.SaveUndoCopy(); });
}

void EditorCopyBuffer::Copy() {
    if (clipboard_.Copy())
        showCopyState();
}

void EditorCopyBuffer::Paste() {
    clipboard_.Paste();
}

void EditorCopyBuffer::Undo() {
    clipboard_.Undo();
}

// The Paste button and the copied-test display follow the same flag, so they cannot disagree; a
// window without the list still gets its button updated.
void EditorCopyBuffer::showCopyState() {
    if (auto* paste = host_.Widgets().get<QPushButton>(QStringLiteral("PASTEBUT")))
        paste->setEnabled(clipboard_.pasteEnabled());
    TestListPanel* list = host_.Widgets().list();
    if (!list)
        return;
    if (clipboard_.pasteEnabled())
        list->showCopied(clipboard_.COPYLAB());
    else
        list->hideCopied();
}

// The commit runs only after the check passes, so a refused test is not stored from here.
bool EditorCopyBuffer::validateTest() {
    return checks_.ValidateTest() && host_.CommitTest();
}

void EditorCopyBuffer::commitTest() {
    throwOnFailure(host_.Session().commit());
}

TestInformation EditorCopyBuffer::currentRow() {
    return host_.Session().bound().record();
}

QString EditorCopyBuffer::valueBoxText() {
    return host_.Widgets().control(QStringLiteral("TVALTEXT")).text;
}

// The panels are hidden before the row is replaced underneath them.
void EditorCopyBuffer::writeRow(const TestInformation& row) {
    moves_.hidePanels();
    throwOnFailure(host_.Session().writeTest(row));
}

// True only for the Retry answer; any other answer ends the attempt.
bool EditorCopyBuffer::retryAfter(const std::exception& error) {
    return common::helpers::ShowEditorFileError(*ctx_.dialogs, 3051, QString::fromUtf8(error.what())) ==
           common::helpers::FileErrorRetry;
}

void EditorCopyBuffer::showRow() {
    moves_.RowRewritten();
}

void EditorCopyBuffer::selectTestTab() {
    host_.TabClicked(0);
}

} // namespace stenrow
