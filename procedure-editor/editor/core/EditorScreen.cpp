/*
 * Runs the rules' reads and writes against a cache of control states and logs each write in order.
 * A control's state is fetched from the source when first touched and comes from the cache
 * afterwards, so a rule sees its own earlier changes. Setters for lasting state update the cache
 * and then append a ScreenChange. Colours, tips, focus, boxes, sounds and notices go into the log
 * alone and cannot be read back as state.
 */
#include "procedure-editor/editor/core/EditorScreen.h"

namespace stenrow {

EditorScreen::EditorScreen(const ScreenSource* source) : source_(source) {}

// The reference points into the hash, so it must not be held across a call for another control:
// that call may insert and move the entries.
ControlState& EditorScreen::state(const QString& name) const {
    auto it = states_.find(name);
    if (it == states_.end())
        it = states_.insert(name, source_ ? source_->control(name) : ControlState());
    return *it;
}

// The reference is to the vector's last element and holds only until the next add, so callers fill
// in their field at once.
ScreenChange& EditorScreen::add(ScreenChange::Kind kind, const QString& name) {
    changes_.push_back(ScreenChange{kind, name});
    return changes_.back();
}

QString EditorScreen::entry(const QString& name, int index) const {
    const QStringList& entries = state(name).entries;
    return index >= 0 && index < entries.size() ? entries.at(index) : QString();
}

void EditorScreen::show(const QString& name, bool shown) {
    state(name).hidden = !shown;
    add(ScreenChange::Kind::Visible, name).on = shown;
}

void EditorScreen::show(const QString& name, Show shown) {
    if (shown != Show::Unchanged)
        show(name, shown == Show::Shown);
}

void EditorScreen::show(std::initializer_list<const char*> names, Show shown) {
    for (const char* name : names)
        show(QString::fromLatin1(name), shown);
}

void EditorScreen::enable(const QString& name, bool on) {
    state(name).enabled = on;
    add(ScreenChange::Kind::Enabled, name).on = on;
}

void EditorScreen::check(const QString& name, bool on) {
    // The rest of the group is unchecked in the cache only; the log gets just the button that was
    // checked.
    if (on && groups_) {
        for (const QStringList& group : *groups_)
            if (group.contains(name))
                for (const QString& other : group)
                    if (other != name)
                        state(other).checked = false;
    }
    state(name).checked = on;
    add(ScreenChange::Kind::Checked, name).on = on;
}

void EditorScreen::setText(const QString& name, const QString& text) {
    state(name).text = text;
    add(ScreenChange::Kind::Text, name).text = text;
}

void EditorScreen::fill(const QString& name, const QStringList& entries) {
    ControlState& s = state(name);
    s.entries = entries;
    s.index = -1;
    s.text.clear();
    add(ScreenChange::Kind::Entries, name).entries = entries;
}

// An index outside the entries held now counts as no choice: with three entries, 3 becomes -1, the
// text is emptied and -1 is logged.
void EditorScreen::select(const QString& name, int index) {
    ControlState& s = state(name);
    s.index = index >= 0 && index < s.entries.size() ? index : -1;
    s.text = s.index >= 0 ? s.entries.at(s.index) : QString();
    add(ScreenChange::Kind::Index, name).number = s.index;
}

void EditorScreen::colour(const QString& name, int rgb) {
    add(ScreenChange::Kind::Colour, name).number = rgb;
}

void EditorScreen::toolTip(const QString& name, const QString& text) {
    add(ScreenChange::Kind::ToolTip, name).text = text;
}

void EditorScreen::focus(const QString& name) {
    add(ScreenChange::Kind::Focus, name);
}

void EditorScreen::message(const QString& title, const QString& text, common::MsgIcon icon) {
    add(ScreenChange::Kind::Message, QString()).message = common::MessageRequest{title, text, icon};
}

void EditorScreen::beep() {
    add(ScreenChange::Kind::Beep, QString());
}

void EditorScreen::status(const QString& text) {
    add(ScreenChange::Kind::Status, QString()).text = text;
}

void EditorScreen::notify(RuleNotice notice) {
    add(ScreenChange::Kind::Notice, QString()).notice = notice;
}

bool EditorScreen::notified(RuleNotice notice) const {
    for (const ScreenChange& c : changes_)
        if (c.kind == ScreenChange::Kind::Notice && c.notice == notice)
            return true;
    return false;
}

} // namespace stenrow
