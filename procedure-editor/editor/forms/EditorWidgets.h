#pragma once
// The controls of the test editor window EDITMAIN, made from tables and found by name: the
// five-line list, the tabs, the type and function row, the five tab panels, the command
// buttons and the foot. It reads a control's state for the editor's rules, applies the
// changes a rule made (without running the controls' change handlers), and hands every event
// of a control to the window as a ControlEvent. It holds no rule of its own.

#include "procedure-editor/editor/core/EditorScreen.h"

#include <functional>
#include <QHash>
#include <QObject>
#include <vector>

class QPushButton;
class QTimer;
class QWidget;

namespace stenrow {

class TestListPanel;

// Something the user (or a test driving a control) did to a control.
struct ControlEvent {
    enum class Kind {
        Changed, // its text changed (text): typed, or set by another part of the editor
        Edited,  // the user typed into it (text)
        Clicked, // a button, box or option clicked (on: checked afterwards)
        Chosen,  // an entry of a list chosen (index)
        Focused, // it got the focus
        DoubleClicked,
        Hovered,  // the pointer came over it
        Released, // a mouse button released over it (a label that acts as a link)
        Key,      // a key pressed while it had the focus (text), before the control sees it
    };
    Kind kind;
    QString control;
    QString text;
    int index = -1;
    bool on = false;
};

class EditorWidgets final : public QObject, public ScreenSource {
    Q_OBJECT
public:
    // Makes every control of the editor in `window` and lays them out.
    explicit EditorWidgets(QWidget& window);

    // The control of that object name (null when there is none).
    QWidget* widget(const QString& name) const { return byName_.value(name); }
    template <class W> W* get(const QString& name) const { return qobject_cast<W*>(widget(name)); }
    QWidget& window() const { return window_; }
    TestListPanel* list() const { return list_; }
    // BLOBFLASH, the window's 500 ms timer.
    QTimer* timer() const { return timer_; }

    ControlState control(const QString& name) const override;
    // The captions of a blank line and a page break in the editor's language (BLLab, PBLab).
    QString blankLineCaption() const { return control(QStringLiteral("BLLab")).text; }
    QString pageBreakCaption() const { return control(QStringLiteral("PBLab")).text; }
    // Applies a rule's changes to the controls, in order, without running their change
    // handlers; a change that is not a control's (a box, a sound, a status text, a notice)
    // goes to `other`.
    void apply(const std::vector<ScreenChange>& changes,
               const std::function<void(const ScreenChange&)>& other);
    // The typed text of a box without its blanks at either end, the cursor kept in place.
    void trim(const QString& name);
    // The focus to the first control of `panel` that the keyboard reaches (in tab order), or,
    // when the panel is hidden or shows none, to `fallback`.
    void focusFirst(const QString& panel, const QString& fallback);

    // The mouse-over outline of the command buttons: one button at a time.
    void ClearButOutLines();
    bool Outlined(const QPushButton* button) const { return button && button == outlined_; }

    std::function<void(const ControlEvent&)> onEvent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(QWidget* control);
    void connectControl(QWidget* control);
    void send(ControlEvent::Kind kind, const QString& control, const QString& text = {}, int index = -1,
              bool on = false);

    QWidget& window_;
    QHash<QString, QWidget*> byName_;
    TestListPanel* list_ = nullptr;
    QTimer* timer_ = nullptr;
    std::vector<QPushButton*> commandButtons_;
    QPushButton* outlined_ = nullptr;
};

} // namespace stenrow
