#pragma once
// The first steps of a run's set-up: the start screen with its unit lookup IDEntry, the
// entry screen EntryForm (also reopened during a run and after a recall) and the priority
// lists PriorityForm, from which a unit goes to the entry screen.

#include "calibration-run/core/menus/MenuCommands.h"

#include <array>
#include <memory>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace runval {

class EntryForm;
class EntryLogic;
class IdEntryForm;
class IdEntryLogic;
class PriorityForm;
class SetUpRoutes;
class StartScreen;
struct SetUpBasics;

class LookupSteps {
public:
    LookupSteps(SetUpRoutes& routes, SetUpBasics& basics);
    ~LookupSteps();
    LookupSteps(const LookupSteps&) = delete;
    LookupSteps& operator=(const LookupSteps&) = delete;
    // Deletes the entry screen and the priority list (the flow ends).
    void deleteScreens();

    void ShowStartScreen();
    void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption);
    void closeIdEntry();
    // The entry screen for the unit the lookup identified (loaded and activated).
    void showEntryForm();
    // The entry screen without Back, Next captioned "&OK", the certificate type fixed or not.
    void recalledEntryForm(bool typeFixed);
    // The entry screen reopened during the tests: a window of its own owned by the main
    // window, in front of the test screen, with the keys.
    void entryFormInFront();
    // The entry screen while it shows in its first pass (EntryFormState 0), else none.
    QWidget* entryScreenInFirstPass() const;
    // Back to the entry screen after a search made over it: with the run's certificate type
    // when a procedure was chosen for its unit (its entries as typed), and the keys.
    void entryScreenAfterSearch(bool procedureChosen);
    // The entry screen again, with the entries the operator made before its Next.
    void showEntryFormAgain();
    void closeEntryForm();
    void BuildPriorityLists(int listKind);
    void closePriorityForm();

    // The entry screen's ways back, and its signatories.
    void entryToStartScreen();
    void entryBackToIdEntry();
    QStringList signatories();
    void calibrateFromPriorityList(const QString& instId);
    // After Adjustment: the unit's stored procedure is another model's; the procedures of
    // the unit's model `model` are listed to choose from, and the lookup goes on with the one
    // chosen.
    void searchForAfterAdjustment(const QString& model);
    void continueAfterAdjustment();

    StartScreen& startScreen() { return *start_; }
    IdEntryForm* idEntry() const;
    // The lookup's logic while IDEntry is open, else null.
    IdEntryLogic* lookupLogic() const;
    EntryForm* entryForm() const;
    // The entry screen's logic while the screen is open, else null.
    EntryLogic* entryLogic() const;
    // The logic of the entry screen last opened, open or not.
    EntryLogic* lastEntryLogic() const { return entryLogic_.get(); }
    PriorityForm* priorityForm() const;

private:
    class Hooks;
    class EntryScreenHooks;
    class PriorityListHooks;

    SetUpRoutes& routes_;
    SetUpBasics& basics_;
    // The screens' hooks, before the screens and logic that call them.
    std::unique_ptr<Hooks> lookupHooks_;
    std::unique_ptr<EntryScreenHooks> entryHooks_;
    std::unique_ptr<PriorityListHooks> priorityHooks_;
    QPointer<PriorityForm> priority_;
    std::unique_ptr<StartScreen> start_;
    std::shared_ptr<EntryLogic> entryLogic_;
    QPointer<EntryForm> entryForm_;
    // The lookup's typed keys when it handed over (Back shows them again).
    std::array<QString, 4> lookupKeys_;
    QString idEntryCaption_; // caption of the last menu opening of IDEntry
};

} // namespace runval
