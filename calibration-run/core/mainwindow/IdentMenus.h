#pragma once
// The main window's menus and toolbar: the menu bar, the procedure search pop-up
// (ProcSearchMenu) and the 14 picture buttons "MenuBut_0".."MenuBut_13". Builds them with
// their object names ("FileCal", "FileCalID", "Sep20"), finds them by name, and reads and
// applies the state that MenuStates computes. What an item does is IdentCommands'.

#include "calibration-run/core/menus/MenuStates.h"

#include <functional>
#include <map>
#include <QString>

class QAction;
class QFrame;
class QMainWindow;
class QMenu;
class QToolButton;

namespace runval {

class IdentCommands;

class IdentMenus {
public:
    IdentMenus(QMainWindow& window, IdentCommands& commands) : window_(window), commands_(commands) {}
    IdentMenus(const IdentMenus&) = delete;
    IdentMenus& operator=(const IdentMenus&) = delete;

    void buildMenus();
    void buildToolbarButtons(QFrame* toolBar);

    // The action of a menu item, a menu (its entry in the parent menu) or a separator.
    QAction* command(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolButton* toolbarButton(int index) const;
    bool checked(const QString& name) const;
    void setChecked(const QString& name, bool on);
    // Pops up a menu at the mouse when it is enabled.
    void popup(QMenu* menu);
    void popupProcSearchMenu();

    // What the menus show now (enabled and visible state of every command).
    MenuSnapshot snapshot() const;
    void apply(const MenuSnapshot& snapshot);
    // The menus as loaded, with their check marks.
    void applyLoadState(const MenuInputs& inputs);
    // "ENTERCAL", "EXITCAL" or "SAVERUN"; any other word changes nothing.
    void applyState(const QString& word, const MenuInputs& inputs);
    // Recall follows the user's level.
    void applyRecallRule(const MenuInputs& inputs);
    // No run is on (the last state was "EXITCAL", or none yet).
    bool idle() const { return idle_; }

private:
    void buildCalibrateMenus(QMenu* file);
    void buildFileItems(QMenu* file);
    void buildEditAndSearchMenus();
    void buildControlMenu();
    void buildHelpMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     void (IdentCommands::*slot)() = nullptr);
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const QString& name);
    void addSearchGroup(QMenu* parent, const QString& group, const QString& caption, const QString& letter);
    // Runs `fn` guarded, under the action's name, when `action` is triggered.
    void onTriggered(QAction* action, std::function<void()> fn);

    QMainWindow& window_;
    IdentCommands& commands_;
    std::map<QString, QAction*> actionsByName_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, bool> hiddenEnabled_; // enabled state last set, read while an action is hidden
    QMenu* procSearchMenu_ = nullptr;
    QToolButton* buttons_[MenuStates::ButtonCount] = {};
    bool idle_ = true;
};

} // namespace runval
