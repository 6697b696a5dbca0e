#pragma once
// The moves between the tests of the editor window: the five-line list drawn from the list
// cache, Next, Previous, list clicks and jumps carried out by TestNavigator (the deferred move
// on the timer, the blank test added after the last), the Next caption and the blinking
// boxes. The window's navigation owns one.

#include "procedure-editor/editor/core/TestListCache.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>

namespace stenrow {

class EditorChecks;
class EditorHost;
class TestListPanel;

class EditorMoves final : public NavigationHost {
public:
    EditorMoves(EditorHost& host, StenrowContext& ctx, EditorChecks& checks,
                const common::lang::LanguageTable* screen);

    // The procedure was loaded and test 1 shown: the list filled.
    void Loaded();
    // Another part of the editor (insert, delete) changed the procedure's tests: the list is
    // read again, `current` is the test on screen, which arrives unmarked.
    void TestsChanged(int current);
    // Each BLOBFLASH tick: the Next caption and the 4-Wire and Peak captions blink, then the
    // move chosen since the last tick.
    void TimerTick();
    // The test on screen's row of the list changed (type, print code): its line again.
    void TestLineChanged();
    // The test on screen was written whole (paste, undo): its line, the list, the test shown.
    void RowRewritten();

    TestNavigator& Navigator() { return navigator_; }
    const TestListCache& Cache() const { return cache_; }
    // The copy buffer's undo copy of the test the editor arrives at.
    std::function<void()> SaveUndoCopy;

    // NavigationHost.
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

private:
    // The list rows of every test of the session's procedure.
    void fillCache();
    QString firstInstrumentRange() const;

    EditorHost& host_;
    StenrowContext& ctx_;
    EditorChecks& checks_;
    TestListCache cache_;
    TestNavigator navigator_;
    TestListPanel* list_ = nullptr;
    bool blink_ = false;
};

} // namespace stenrow
