#pragma once
// Which commands of the main window are offered: the enabled and visible state of every
// menu item, separator and toolbar button, computed without the window.
//
// The window keeps no menu state of its own beyond its controls: a state word is applied
// to what the controls show now (an item the word does not name keeps its state), and
// the window writes the result back. Tests drive this class as a table.

#include <map>
#include <QString>
#include <QStringList>

namespace runval {

struct CommandState {
    bool enabled = true;
    bool visible = true;
    bool operator==(const CommandState&) const = default;
};

// The state of each named command (object names of the main window's menus, items,
// separators and toolbar buttons).
class MenuSnapshot {
public:
    void set(const QString& name, bool enabled, bool visible = true) {
        // Names given in order (as the window gives its whole state) go in at the end at once.
        if (items_.empty() || items_.rbegin()->first < name)
            items_.emplace_hint(items_.end(), name, CommandState{enabled, visible});
        else
            items_[name] = {enabled, visible};
    }
    void setEnabled(const QString& name, bool enabled) { items_[name].enabled = enabled; }
    void setVisible(const QString& name, bool visible) { items_[name].visible = visible; }

    bool contains(const QString& name) const { return items_.count(name) != 0; }
    // A name the snapshot does not hold reads as enabled and visible.
    bool enabled(const QString& name) const;
    bool visible(const QString& name) const;

    const std::map<QString, CommandState>& items() const { return items_; }
    bool operator==(const MenuSnapshot&) const = default;

private:
    std::map<QString, CommandState> items_;
};

// What the menu states depend on besides the state word.
struct MenuInputs {
    int OptRecallEnabled = 0;         // program option: recall of certificates allowed when not 0
    QString CurrentUserLevel;         // "" (no user database), "OPERATOR", "ENGINEER", "ADMINISTRATOR"
    bool UncWriteModePresent = false; // UncWriteMode.dat in the programs folder
    bool NoConPromptPresent = false;  // NoConPrompt.dat in the programs folder
    bool ZurivPresent = false;        // the Runval-Zuriv program beside Runval
    bool UserDatabasePresent = true;  // UserDB.MDB in the certificates folder: there is someone to log in
};

class MenuStates {
public:
    static inline const QString EnterCal = QStringLiteral("ENTERCAL");
    static inline const QString ExitCal = QStringLiteral("EXITCAL");
    static inline const QString SaveRun = QStringLiteral("SAVERUN");

    static constexpr int ButtonCount = 14;
    // Object name of toolbar button `index` ("MenuBut_5").
    static QString button(int index);
    // The toolbar buttons' names by index, made once.
    static const QStringList& buttonNames();

    // Every command whose state the window reads and writes back.
    static const QStringList& commandNames();

    // Recall of certificates is offered only when the options allow it and the user is
    // not an operator (levels compared without regard to case and surrounding blanks).
    static bool recallAllowed(const MenuInputs& inputs);

    // The window as loaded: File commands on apart from print and save, Edit, Control and
    // Help menus off, each toolbar button as its menu command (the run's buttons off), the
    // login command only with a user database, the Zuriv item shown when the program is there.
    static MenuSnapshot loadState(const MenuInputs& inputs);

    // Applies a state word ("ENTERCAL", "EXITCAL", "SAVERUN", exact case) to the current
    // state. Any other word changes nothing and returns false.
    static bool apply(MenuSnapshot& snapshot, const QString& word, const MenuInputs& inputs);

    // After a change of user or options: the recall command and toolbar button 5 follow
    // the recall rule while idle and stay off during a run.
    static void applyRecallRule(MenuSnapshot& snapshot, const MenuInputs& inputs, bool idle);

    // Check marks of the Control menu as loaded (name to checked).
    static std::map<QString, bool> loadChecks(const MenuInputs& inputs);
};

} // namespace runval
