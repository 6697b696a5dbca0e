#pragma once
// The set-up screens of a run as one flow: the start screen with its unit lookup IDEntry,
// and the entry screen EntryForm that follows it. RunFlow owns both screens, fills their
// hooks with each other (lookup -> entry screen, Back -> IDEntry, Cancel -> start screen)
// and with the main window (menu states, the procedure search menu). Steps whose screens
// are not connected here (priority lists, procedure list, calibration options, review)
// stay empty; until the certificate reader exists, a known unit's entry screen shows the
// serial number, manufacturer and model stored with the unit.

#include "calibration-run/core/mainwindow/IdentActions.h"

#include <array>
#include <memory>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace common {
class Clock;
class DialogService;
class SoundService;
} // namespace common

namespace runval {

struct RunContext;
class EntryForm;
class EntryLogic;
class IdEntryForm;
class IdentForm;
class StartScreen;

struct RunFlowServices {
    common::DialogService& dialogs;
    common::Clock& clock;         // today's date of the entry screen
    common::SoundService* sounds; // none: no beeps
};

class RunFlow {
public:
    // `mainWindow` (may be null) receives the menu states and parents the screens.
    RunFlow(RunContext& run, const RunFlowServices& services, IdentForm* mainWindow);
    ~RunFlow();
    RunFlow(const RunFlow&) = delete;
    RunFlow& operator=(const RunFlow&) = delete;

    // The start screen chosen by OptStartScreen.
    void ShowStartScreen();
    // IDEntry in one box's layout, from the main window's menus.
    void ShowIdEntry(IdentActions::EntryBox box, bool addAfterAdjustment, const QString& caption);
    void closeIdEntry();
    // The entry screen for the unit the lookup identified (loaded and activated).
    void showEntryForm();
    void closeEntryForm();
    // Closes "IDEntry" or "EntryForm"; false for a window this flow does not own.
    bool closeWindow(const QString& formName);

    // The signatories Sig1..Sig5 of the setup database's INITIALIZE row, empty ones left out.
    // Throws common::db::DbError when the setup database cannot be read.
    static QStringList LoadSignatories(const QString& dataPath);

    StartScreen& startScreen() { return *start_; }
    IdEntryForm* idEntry() const;
    EntryForm* entryForm() const;
    // The entry screen's logic while the screen is open, else null.
    EntryLogic* entryLogic() const;

private:
    void setMenuState(const QString& word);
    void place(QWidget* screen) const;
    QStringList signatories();
    void entryBackToIdEntry();
    void fillKnownUnit();
    void entryToStartScreen();
    QWidget* screenParent() const;

    RunContext& run_;
    RunFlowServices services_;
    QPointer<IdentForm> mainWindow_;
    std::unique_ptr<StartScreen> start_;
    std::shared_ptr<EntryLogic> entryLogic_;
    QPointer<EntryForm> entryForm_;
    // The lookup's typed keys when it handed over (Back shows them again).
    std::array<QString, 4> lookupKeys_;
    QString idEntryCaption_; // caption of the last menu opening of IDEntry
};

} // namespace runval
