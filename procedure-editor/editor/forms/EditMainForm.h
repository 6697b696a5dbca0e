#pragma once
// EDITMAIN, the test editor: one test of a procedure at a time, with the type and function
// lists, five tab panels (test data, prompts, instruments, advanced, print), the command
// buttons and the 500 ms timer BLOBFLASH. The window decides nothing: its controls are made
// by EditorWidgets, each event of a control goes to the editor's rules (TestEditorRules in
// editor/core) or to the part that owns it (the moves and checks, the field wiring), and the
// window applies what the rule changed.

#include "common/gui/NumberBoxes.h"
#include "procedure-editor/editor/core/EditorSession.h"
#include "procedure-editor/editor/core/TestEditorRules.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/library/core/LibraryServices.h"

#include <functional>
#include <memory>
#include <QWidget>

class QPushButton;
class QTimer;

namespace stenrow {

class EditorFieldWiring;
class EditorNavigation;
struct ControlEvent;
struct ScreenChange;

// How the editor closed.
enum class EditorExit {
    Back,       // Back: the test committed, the header editor takes over again
    LoadFailed, // loading failed or the procedure was corrupt: the box was shown
};

class EditMainForm : public QWidget, public EditorHost {
    Q_OBJECT
public:
    EditMainForm(StenrowContext& ctx, CreateView& view, TestEditorHandOver handOver,
                 QWidget* parent = nullptr);
    ~EditMainForm() override;

    // Loads ctx.CurrentProc: test 1 shown and the timer running, or the failure reported
    // (boxes through the dialog service) and the editor closed.
    LoadOutcome LoadProcedure();
    // One tick of BLOBFLASH: reports a failed load and closes, or blinks the marker.
    void Tick();
    // Back: validation, commit, SPARE(1), then the header editor again. False when the
    // editor stays open (validation or the commit failed).
    bool Back();
    void ShowTest() override;
    bool CommitTest() override;

    // The handlers of the lists and options, as the user's choice runs them.
    void TypeChosen(int position);
    void FunctionChosen(int position);
    void PrintTypeChosen(int position);
    void InputOptionClicked(InputOption option);
    void PassAnswerClicked(PassAnswer answer);
    void AutostepClicked(bool on);
    void AutostepLimitChanged(const QString& text);
    void HelpScreenClicked(bool yes);
    void StabilityClicked(int index);
    void StabilityNumberChanged(const QString& text);
    void SelectorChanged();
    void PrintOptionClicked(int index);
    // The tab buttons: 0 Test, 1 Prompts, 2 Instruments, 3 Advanced, 4 Print.
    void TabClicked(int tab) override;
    int ActiveTab() const { return rules_.activeTab(); }
    // The key with character code 182 toggles the raw-edit mode (the key still goes on).
    void ToggleRawEdit();
    bool RawEditMode() const override { return rules_.rawEditMode(); }
    // The mouse-over outline of the command buttons.
    void ClearButOutLines();
    bool Outlined(const QPushButton* button) const;

    // The parts: the field handlers' wiring (Prompts and Instruments tabs, Insert and Delete,
    // the language), and the moves, checks, copy buffer and test list window.
    EditorFieldWiring& Fields() { return *fields_; }
    EditorNavigation& Navigation() { return *navigation_; }

    EditorSession& Session() override { return session_; }
    EditorCommands& Commands() override { return commands_; }
    EditorWidgets& Widgets() override { return *widgets_; }
    void Run(const std::function<void(TestEditorRules&, EditorScreen&)>& rule) override;
    TestEditorRules& Rules() override { return rules_; }
    QTimer* Timer() const;
    bool ShowingRecord() const override { return rules_.showingRecord(); }

    // Called once when the editor closes, with how.
    std::function<void(EditorExit)> onClosed;

private:
    void dispatch(const ControlEvent& event);
    void finish(EditorExit exit);
    // Every box of the window marked: a number box with what the editor takes from a text typed
    // into it (takeNumber), any other as words.
    void markBoxes();
    // What the test keeps of the text in number box `name`: the number its field stored, when
    // the check passes it; the check's word where it refuses it.
    common::gui::TakenNumber takeNumber(const QString& name) const;

    EditorSession session_;
    TestEditorRules rules_{session_};
    EditorCommands commands_;
    EditorWidgets* widgets_ = nullptr; // a child of the window
    std::unique_ptr<EditorNavigation> navigation_;
    EditorFieldWiring* fields_ = nullptr; // a child of the window
    bool closed_ = false;
};

} // namespace stenrow
