#pragma once
// The editor window's controls as the editor's rules see them: by object name, the state a
// rule reads and the changes it makes. A rule reads a control (its own changes first, then
// the control as the window shows it) and sets it; the screen keeps every change in order,
// with the boxes, sounds and notices the rule gives, and the window applies them afterwards
// without running the controls' change handlers: what a change means for the record, the
// rule has done itself. Tests run the rules on a screen over a table of states.

#include "common/services/DialogService.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

// A group's state after a layout step: shown, hidden, or left as it was.
enum class Show { Unchanged, Shown, Hidden };

// One control as a rule sees it.
struct ControlState {
    bool hidden = false; // hidden itself (a hidden panel may hide it too)
    bool enabled = true;
    bool checked = false; // check boxes and option buttons
    QString text;         // a caption, a box's text, a list's text
    QStringList entries;  // a list's entries
    int index = -1;       // a list's chosen entry (-1: none)
};

// Where a screen reads a control it has not changed itself: the window's control, or a test's
// table. A name the source does not know reads as a default state.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    virtual ControlState control(const QString& name) const = 0;
};

// Things a rule asks of the window beyond its controls; the window hands them to their owner.
enum class RuleNotice {
    TestLineChanged, // the test on screen's line of the five-line list is drawn again
    ResetMarks,      // the marks of the last check are taken off every field
};

struct ScreenChange {
    enum class Kind {
        Visible, // on: shown
        Enabled,
        Checked,
        Text,    // caption, box text or the list's text
        Entries, // the list refilled: no entry chosen, no text
        Index,   // the list's chosen entry; its text follows
        Colour,  // the caption's colour (number: 0xRRGGBB), or its own again (number -1)
        ToolTip,
        Focus,
        Message, // a box (message)
        Beep,
        Status, // the main window's status text
        Notice,
    };
    Kind kind;
    QString control;
    bool on = false;
    int number = 0;
    QString text;
    QStringList entries;
    common::MessageRequest message;
    RuleNotice notice = RuleNotice::TestLineChanged;
};

// Colours of captions as the editor's rules name them.
inline constexpr int kOwnColour = -1;
inline constexpr int kBlackCaption = 0x000000;
inline constexpr int kRedCaption = 0xFF0000;     // the active tab (255)
inline constexpr int kDarkRedCaption = 0xC00000; // "Add New", the calibrator's resistance offer (192)
inline constexpr int kBlueCaption = 0x0000FF;    // the chosen print option
inline constexpr int kGreyCaption = 0x808080;    // a blinking caption

class EditorScreen {
public:
    // `source` may be null: every control then starts in its default state.
    explicit EditorScreen(const ScreenSource* source = nullptr);

    // Option buttons that exclude each other: checking one unchecks the others of its group.
    void setOptionGroups(const std::vector<QStringList>* groups) { groups_ = groups; }

    bool hidden(const QString& name) const { return state(name).hidden; }
    bool enabled(const QString& name) const { return state(name).enabled; }
    bool checked(const QString& name) const { return state(name).checked; }
    QString text(const QString& name) const { return state(name).text; }
    QStringList entries(const QString& name) const { return state(name).entries; }
    int index(const QString& name) const { return state(name).index; }
    QString entry(const QString& name, int index) const;
    int count(const QString& name) const { return static_cast<int>(state(name).entries.size()); }

    void show(const QString& name, bool shown);
    void show(const QString& name, Show state);
    void show(std::initializer_list<const char*> names, Show state);
    void enable(const QString& name, bool on);
    void check(const QString& name, bool on);
    void setText(const QString& name, const QString& text);
    void fill(const QString& name, const QStringList& entries);
    void select(const QString& name, int index);
    void colour(const QString& name, int rgb);
    void toolTip(const QString& name, const QString& text);
    void focus(const QString& name);

    void message(const QString& title, const QString& text, common::MsgIcon icon);
    void beep();
    void status(const QString& text);
    void notify(RuleNotice notice);

    const std::vector<ScreenChange>& changes() const { return changes_; }
    // Every control the rule read or set, as it stands now.
    const QHash<QString, ControlState>& states() const { return states_; }
    // Whether a notice was given since the screen was made.
    bool notified(RuleNotice notice) const;

private:
    ControlState& state(const QString& name) const;
    ScreenChange& add(ScreenChange::Kind kind, const QString& name);

    const ScreenSource* source_;
    const std::vector<QStringList>* groups_ = nullptr;
    mutable QHash<QString, ControlState> states_;
    std::vector<ScreenChange> changes_;
};

// A screen source over a table, for the rules' tests and for a window's first state.
class TableScreen : public ScreenSource {
public:
    ControlState control(const QString& name) const override { return controls.value(name); }
    // The controls as a screen left them (what the window shows after applying its changes).
    void take(const EditorScreen& screen) {
        for (auto it = screen.states().begin(); it != screen.states().end(); ++it)
            controls.insert(it.key(), it.value());
    }
    QHash<QString, ControlState> controls;
};

} // namespace stenrow
