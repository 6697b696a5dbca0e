#pragma once
// The main window's run commands: what its menu items and toolbar buttons do. Each hands
// over to the phase that owns it (the roles of MenuCommands, do-nothing ones while a role is
// not connected), after asking its question where it has one ("Please Enter A Job Number :").

#include "calibration-run/core/menus/MenuCommands.h"

#include <initializer_list>
#include <QString>

namespace runval {

class IdentWindow;
struct IdentFormContext;

class IdentCommands {
public:
    IdentCommands(IdentWindow& form, const IdentFormContext& context) : form_(form), ctx_(context) {}
    IdentCommands(const IdentCommands&) = delete;
    IdentCommands& operator=(const IdentCommands&) = delete;

    // The owners of the commands (a role left null does nothing).
    void setRoles(const MenuCommands& commands);
    const MenuCommands& roles() const { return roles_; }
    // Each window is closed by the phase that owns it.
    void closeWindows(std::initializer_list<WindowKind> windows);

    // The toolbar's buttons, 0..13.
    void onToolbarButton(int index);
    // File menu.
    void calibrateBy(EntryBox box);
    void addAfterAdjustmentBy(EntryBox box);
    void priorityList(int kind);
    void procedureSearch(const QString& letter, int how);
    void procSearchAll();
    void repairBy(int mode);
    void repairAll();
    void RecallCert();
    void resume();
    void recover();
    void printTestSummary();
    void saveAndExit();
    void LocateItem(const QString& mode, const QString& key);
    // Edit, Control and Help menus.
    void EditJob();
    void EditInst();
    void toggleAutoStep();
    void finishFromMenu();
    void DiscardTest();
    void abortRun();
    void openTechnicalNotes();
    void ViewHelpPic();
    // Login, About, Runval-Zuriv and the port pictures.
    void login();
    void about();
    void startZuriv();
    void showPortState(bool open);

private:
    void beep();

    IdentWindow& form_;
    const IdentFormContext& ctx_;
    // The roles with do-nothing defaults in place of the null ones.
    struct NoCommands : StartCommands,
                        ProcedureSearchCommands,
                        InstrumentListCommands,
                        RunCommands,
                        EndOfRunCommands,
                        ProgramCommands {};
    NoCommands none_;
    MenuCommands roles_;
};

} // namespace runval
