#pragma once
// The procedure list of a run's set-up: SELPROC, searched from the main window's menus and
// from the entry screen, or showing units; what its choice leads to is OptionsSteps'.

#include "calibration-run/core/menus/MenuCommands.h"

#include <memory>
#include <optional>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace runval {

struct InstrumentLineChoice;
class ProcedureChoice;
class SetUpRoutes;
class SelProcForm;
struct SelProcTexts;
struct SetUpBasics;

class ProcedureSteps : public ProcedureSearchCommands {
public:
    ProcedureSteps(SetUpRoutes& routes, SetUpBasics& basics);
    ~ProcedureSteps() override;
    ProcedureSteps(const ProcedureSteps&) = delete;
    ProcedureSteps& operator=(const ProcedureSteps&) = delete;
    // Deletes the options screens and the procedure list (the flow ends).
    void deleteScreens();

    // The procedure list (opened when needed) filled by a registry search; returns the
    // number of lines listed.
    int SearchProcedures(int fieldCode, const QString& text) override;
    // A search of the main window's menus: entry mode "ProcSearch" with the type letter.
    void beginSearch(const QString& certificateType) override;
    // The main window's prompts of a search by manufacturer (1), description (2) or model (3).
    void PromptProcSearch(int fieldCode);
    void PromptProcSearchByManufacturer() override;
    void PromptProcSearchByDescription() override;
    void PromptProcSearchByModel() override;
    // After a prompted search of the main window: when nothing of the type was found, asks
    // whether to search again (the search menu) or closes the list.
    void CheckProcCount() override;
    bool procedureListEmpty() override;
    QString procedureListTypeText() override;
    bool sayNoProceduresInLab() override;
    SelProcForm& openProcedureList();
    void closeProcedureList();
    SelProcForm* procedureList() const;
    // SELPROC with unit lines (several units with the typed serial number, for instance).
    void showInstrumentList(const QString& caption, const QStringList& lines);
    void setProcedureListCaption(const QString& caption);
    // The entry screen's search: the unit's stored procedure, then its model.
    int searchForEntryScreen();
    // The procedures of the unit's model `model` listed for it to choose from (its stored
    // number named another model's procedure); none found is said. Returns the lines listed.
    int searchUnitModel(const QString& model);
    // The same for a certificate being recalled (entry mode "Recall" or "ResumeCal"): the
    // procedure chosen from the list recalls it, in its mode; none found leaves the mode.
    void searchForRecall(const QString& model);
    // The run's procedure list caption is forgotten with the run.
    void forgetListCaption() { procListCaption_.clear(); }
    // Back from the options: every procedure under the caption that named the unit.
    void procedureListFromOptions();
    // The list's texts in the set language.
    const SelProcTexts& listTexts() const;
    // The entry screen's Next while a search of the main window's menus made over it is still
    // open: that search is left (its list closed, the screen's mode and certificate type as
    // they were), so that the screen's own search follows.
    void leaveSearchOverEntryScreen();

private:
    class ListHooks;

    // A search of the main window's menus made over a unit's entry screen in its first pass:
    // the screen, what the search changed of the unit's set-up, and whether a procedure was
    // chosen for the unit.
    struct SearchOverEntryScreen {
        QPointer<QWidget> screen;
        QString entryMode;
        QString certificateType;
        bool chosen = false;
    };
    // The search's list has closed, or its prompt ended it without one: the screen it was made
    // over has the keys, its unit's mode and type as they were unless a procedure was chosen.
    void searchEnded();
    // A procedure chosen in a search of the main window's menus: true when the search was
    // made over a unit's entry screen whose unit takes it (its mode as before, the procedure
    // known); false when it starts a new unit.
    bool procedureForEntryScreen();

    void procedureListBack();
    void instrumentChosen(const InstrumentLineChoice& choice);
    void clearLookupSerial();

    SetUpRoutes& routes_;
    SetUpBasics& basics_;
    std::unique_ptr<ListHooks> listHooks_;
    std::unique_ptr<ProcedureChoice> choice_;
    QPointer<SelProcForm> procList_;
    QString procListCaption_;    // the caption the entry screen gave the list of this run
    bool promptSearched_ = true; // the last search prompt was answered and searched
    std::optional<SearchOverEntryScreen> overEntryScreen_;
    // While the list offers procedures for a certificate being recalled: the recall's mode.
    std::optional<QString> recallMode_;
};

} // namespace runval
