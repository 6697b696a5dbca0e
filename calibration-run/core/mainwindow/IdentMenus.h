#pragma once
// The main window's menus and toolbar: the menu bar, the procedure search pop-up
// (ProcSearchMenu) and the 14 picture buttons "MenuBut_0".."MenuBut_13". Builds them with
// their object names ("FileCal", "FileCalID", "Sep20"), finds them by name, and reads and
// applies the state that MenuStates computes. What an item does is IdentCommands'.
//
// Every item, separator and submenu entry is made with the window. A submenu (those of the
// File menu and the pop-up) is a window of its own, made when it is first opened, asked for
// or popped up: its parent menu makes it before it opens, and it takes the entry's caption
// and enabled state then.

#include "calibration-run/core/menus/MenuStates.h"

#include <functional>
#include <map>
#include <QString>
#include <set>
#include <vector>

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
    // The menu, made now if it was not yet.
    QMenu* menu(const QString& name);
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
    // Where items go: a menu made now, or one made when it is first needed (`menu` null).
    struct MenuPlace {
        QMenu* menu = nullptr;
        QString name;
    };
    // A submenu not made yet: its entry in the parent menu and its items, in order.
    struct LaterMenu {
        QString parent;
        QAction* entry = nullptr;
        std::vector<QAction*> items;
    };

    void buildCalibrateMenus(const MenuPlace& file);
    void buildFileItems(const MenuPlace& file);
    void buildEditAndSearchMenus();
    void buildControlMenu();
    void buildHelpMenus();
    QAction* addItem(const MenuPlace& menu, const QString& name, const QString& caption,
                     void (IdentCommands::*slot)() = nullptr);
    // A menu of the menu bar (no parent), made now.
    MenuPlace addMenu(const QString& name, const QString& caption);
    // A submenu of `parent`, or a pop-up menu of the window (`parent` without a name): its
    // entry now, the menu when first needed.
    MenuPlace addLaterMenu(const MenuPlace& parent, const QString& name, const QString& caption);
    QAction* addSeparator(const MenuPlace& menu, const QString& name);
    void addSearchGroup(const MenuPlace& parent, const QString& group, const QString& caption,
                        const QString& letter);
    // Adds `action` to the menu, or keeps it for the menu made later.
    void place(const MenuPlace& menu, QAction* action);
    // Makes the submenus of `parent` not made yet (before it opens).
    void makeSubmenus(const QString& parent);
    // Makes the submenus of `menu` before it first opens, when it has any to make.
    void makeSubmenusOnOpening(QMenu* menu, const QString& name);
    // Runs `fn` guarded, under the action's name, when `action` is triggered.
    void onTriggered(QAction* action, std::function<void()> fn);

    QMainWindow& window_;
    IdentCommands& commands_;
    std::map<QString, QAction*> actionsByName_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, bool> hiddenEnabled_; // enabled state last set, read while an action is hidden
    std::map<QString, LaterMenu> laterMenus_;
    std::set<QString> makesSubmenus_; // the menus whose opening makes their submenus
    QToolButton* buttons_[MenuStates::ButtonCount] = {};
    bool idle_ = true;
};

} // namespace runval
