#pragma once
// The test editor's moves and checks, joined to its window: the check of the test on screen
// (EditorChecks), the five-line list and the moves between tests (EditorMoves), copy, paste
// and undo of whole tests (EditorCopyBuffer), and the test list window (GotoForm) with its
// print of the procedure summary. The editor window owns one and its buttons call it through
// EditorCommands.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/editor/core/TestClipboard.h"
#include "procedure-editor/editor/core/TestListCache.h"
#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/editor/forms/GotoForm.h"

#include <functional>
#include <memory>
#include <QPointer>

namespace stenrow {

class EditorChecks;
class EditorCopyBuffer;
class EditorHost;
class EditorMoves;
struct StenrowContext;

class EditorNavigation final : public TestListHost {
public:
    EditorNavigation(EditorHost& host, StenrowContext& ctx);
    ~EditorNavigation() override;
    EditorNavigation(const EditorNavigation&) = delete;
    EditorNavigation& operator=(const EditorNavigation&) = delete;

    // The procedure was loaded and test 1 shown: the list filled, the copy buffer emptied,
    // the language texts read (once, for the editor's life).
    void Loaded();
    // Another part of the editor (insert, delete) changed the procedure's tests in the
    // session: the list is read again, the moves know the new count, `current` is the test
    // on screen, and its undo copy is taken.
    void TestsChanged(int current);

    // ValidateTest of the test on screen: its box, the marks, ClearUnusedFields. True when
    // the test passed (or the raw-edit mode let it pass).
    bool ValidateTest();
    // Every control of the checks unmarked.
    void ResetFieldColours();
    // Blanks the fields the stored type does not use, on the record and its controls.
    void ClearUnusedFields();
    // The test on screen as the checks read it, from the controls.
    TestScreen Screen() const;

    // The buttons and the list.
    void Next();
    void Previous();
    void ListClick(int line);
    void ShowAll();
    void Copy();
    void Paste();
    void Undo();
    // Each BLOBFLASH tick: the Next caption and the 4-Wire and Peak captions blink, then the
    // move chosen since the last tick.
    void TimerTick();
    // The test on screen's row of the list changed (type, print code): its line again.
    void TestLineChanged();

    // The power test's current, worked out while a power test validates; none by default.
    void SetPowerCalculation(PowerCalculation* power);
    // Prints the open procedure's summary (asks where; throws when printing fails). The
    // default prints through the library's summary printer; tests replace it.
    std::function<void()> PrintSummary;

    TestNavigator& Navigator();
    TestClipboard& Clipboard();
    const TestListCache& Cache() const;
    const FieldMarks& Marks() const;
    const ValidationTexts& Texts() const;
    // What the check would find in the test on screen, nothing shown or marked.
    ValidationOutcome CheckOutcome() const;
    // The test list window, once Show All has built it (hidden again by OK and Cancel).
    GotoForm* TestListWindow() const { return testList_.data(); }

    // TestListHost.
    void JumpTo(int test) override;
    void commitTest() override;
    void printProcedureSummary() override;

private:
    EditorHost& host_;
    StenrowContext& ctx_;
    std::unique_ptr<EditorChecks> checks_;
    std::unique_ptr<EditorMoves> moves_;
    std::unique_ptr<EditorCopyBuffer> copies_;
    common::lang::LanguageTable listRow_; // the test list window's texts ([SRScreen 19])
    QPointer<GotoForm> testList_;
};

} // namespace stenrow
