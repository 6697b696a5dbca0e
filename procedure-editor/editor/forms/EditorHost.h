#pragma once
// What the parts of the test editor (the moves and checks, the field wiring) ask of its
// window, so that they know the window only through this role and the window owns them.

#include "procedure-editor/editor/core/EditorSession.h"

#include <functional>
#include <QString>

class QWidget;

namespace stenrow {

class EditorScreen;
class EditorWidgets;
class TestEditorRules;

// What the editor's buttons call, which the parts of the editor fill (navigation,
// validation, copy and paste, insert and delete). Each empty function is "not available":
// its button does nothing, and an empty validation lets every test pass.
struct EditorCommands {
    std::function<bool()> ValidateTest; // false: the test has errors (the box was shown)
    std::function<void()> Previous, Next, ShowAll, Undo, Delete, Insert, Paste, Copy;
    // The current test's row of the five-line list changed (its print code or texts).
    std::function<void()> TestLineChanged;
    // Each tick of BLOBFLASH on a loaded procedure, after the marker blinked (the move to a
    // test chosen since the last tick).
    std::function<void()> TimerTick;
};

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual EditorSession& Session() = 0;
    virtual EditorCommands& Commands() = 0;
    // The window's named controls.
    virtual EditorWidgets& Widgets() = 0;
    // Runs one of the editor's rules over the window's controls and applies what it changed.
    virtual void Run(const std::function<void(TestEditorRules&, EditorScreen&)>& rule) = 0;
    virtual TestEditorRules& Rules() = 0;
    // ShowTest: the controls brought into line with the bound record.
    virtual void ShowTest() = 0;
    virtual void TabClicked(int tab) = 0;
    // Commits the test on screen (a failure was reported); false when it is not written.
    virtual bool CommitTest() = 0;
    virtual bool RawEditMode() const = 0;
    virtual bool ShowingRecord() const = 0;
};

} // namespace stenrow
