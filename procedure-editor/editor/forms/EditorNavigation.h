#pragma once
// The test editor's moves and checks, joined to its window: the test on screen read from the
// controls into a TestScreen and checked (ValidateTest, its box over the editor, the marks
// on the controls, ClearUnusedFields), the five-line list and the moves between tests
// (TestNavigator over TestListCache), copy, paste and undo of whole tests (TestClipboard),
// and the test list window (GotoForm) with its print of the procedure summary. The editor
// window owns one and its buttons call it through EditorCommands.

#include "procedure-editor/editor/core/TestClipboard.h"
#include "procedure-editor/editor/core/TestListCache.h"
#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/editor/forms/GotoForm.h"

#include <functional>
#include <QPointer>

namespace stenrow {

class EditMainForm;
class EditorSession;
class TestListPanel;
struct StenrowContext;
class CreateView;

class EditorNavigation final : public NavigationHost, public ClipboardHost, public TestListHost {
public:
    EditorNavigation(EditMainForm& form, StenrowContext& ctx, CreateView& view);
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
    // Every control of the checks unmarked (the type editor's choice runs it before the
    // type changes).
    void ResetFieldColours();
    // Blanks the fields the stored type does not use, on the record and its controls.
    void ClearUnusedFields();

    // The buttons.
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

    // The test on screen as the checks read it, from the controls.
    TestScreen Screen() const;

    // The power test's current, worked out while a power test validates; none by default.
    void SetPowerCalculation(PowerCalculation* power) { power_ = power; }
    // Prints the open procedure's summary (asks where; throws when printing fails). The
    // default prints through the library's summary printer; tests replace it.
    std::function<void()> PrintSummary;

    TestNavigator& Navigator() { return navigator_; }
    TestClipboard& Clipboard() { return clipboard_; }
    const TestListCache& Cache() const { return cache_; }
    const FieldMarks& Marks() const { return marks_; }
    const ValidationTexts& Texts() const { return texts_; }
    // The test list window, once Show All has built it (hidden again by OK and Cancel).
    GotoForm* TestListWindow() const { return testList_.data(); }

    // NavigationHost, ClipboardHost and TestListHost.
    bool validateTest() override;
    void cacheTestLine(int n) override;
    void showTestNumber(int n) override;
    void hidePanels() override;
    void drawTestList(int value) override;
    void autoCharCheck() override;
    void commitTest() override;
    void appendTest(int number) override;
    void loadTest(int number) override;
    void showTest() override;
    void selectTestTab() override;
    void saveUndoCopy() override;
    void setNextCaption(const QString& caption) override;
    StepAnswer stepFailed(const std::exception& error) override;
    common::repositories::TestInformation currentRow() override;
    QString valueBoxText() override;
    void writeRow(const common::repositories::TestInformation& row) override;
    bool retryAfter(const std::exception& error) override;
    void showRow() override;
    void JumpTo(int test) override;
    void printProcedureSummary() override;

private:
    template <class W> W* control(const char* name) const;
    EditorSession& session() const;
    // The screen's texts written back to their controls where a check changed them.
    void writeBack(const TestScreen& before, const TestScreen& after);
    void applyMarks();
    void showCopyState();
    // The list rows of every test of the session's procedure.
    void fillCache();
    QString firstInstrumentRange() const;

    EditMainForm& form_;
    StenrowContext& ctx_;
    CreateView& view_;
    ValidationTexts texts_;
    common::lang::LanguageTable listRow_; // the test list window's texts ([SRScreen 19])
    TestListCache cache_;
    TestNavigator navigator_;
    TestClipboard clipboard_;
    FieldMarks marks_;
    PowerCalculation* power_ = nullptr;
    TestListPanel* list_ = nullptr;
    QPointer<GotoForm> testList_;
    bool blink_ = false;
};

} // namespace stenrow
