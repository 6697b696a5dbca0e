#pragma once
// The unit lookup of the start screen IDEntry ("Begin Calibrating An Instrument"): the four
// search boxes, FindInst and LocateItem. The screen IdEntryForm only shows this state and
// passes clicks; the steps that belong to other screens are reached through StartFlowHooks.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/start/IdEntryBoxes.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
}

namespace runval {

class AutoSystemId;

// What the after-adjustment lookup learns from the stored results of the last certificate.
struct RecalledCounts {
    bool refused = false; // the procedure's test count differs from the stored results
    int afterAdjustment = 0;
    int asFound = 0;
    int adjustment = 0;
};

// Routines of other screens that the lookup calls; each does nothing until the lookup's
// owner overrides it.
class StartFlowHooks {
public:
    virtual ~StartFlowHooks() = default;
    virtual void showEntryForm() {}
    virtual void closeIdEntry() {}
    // The serial match list (the procedure list SELPROC) with its caption and lines.
    virtual void showMatchList(const QString& /*caption*/, const QStringList& /*lines*/) {}
    virtual void listInstrumentsForResume(int /*mode*/) {}
    virtual void buildPriorityLists(int /*kind*/) {}
    virtual void promptProcSearchByModel() {}
    virtual void setMenuState(const QString& /*word*/) {}
    // After-adjustment path.
    virtual bool openProcedure() { return true; } // false: not opened (reported), the lookup ends
    virtual void loadProcedureInstrumentInfo() {}
    virtual void prepareProcedure() {}
    virtual RecalledCounts recallResults() { return {}; }
    // The unit's stored procedure is another model's: the procedures of the unit's model are
    // listed to choose from (the choice goes on with startAfterAdjustment).
    virtual void searchProceduresByModel(const QString& /*model*/) {}
};

// Texts of the screen (English defaults; InitLang replaces them from [RVScreen 23]).
struct IdEntryTexts {
    QString caption = QStringLiteral("Begin Calibrating An Instrument");
    QString notFoundPrefix = QStringLiteral("Cannot find instrument with");
    QString createQuestion = QStringLiteral("Do you want to create this new System ID");
    QString emptyPrefix = QStringLiteral("Please enter a");
    std::array<QString, 4> labels = {QStringLiteral("System ID"), QStringLiteral("Serial Number"),
                                     QStringLiteral("Certificate Number"), QStringLiteral("Job Number")};
    QString next = QStringLiteral("&Next >>");
    QString showAll = QStringLiteral("&Show All Instruments");
    QString cancel = QStringLiteral("&Cancel");
    QString instruction =
        QStringLiteral("Enter information in one of the search box below, then click 'Next >>'.");
    std::optional<QString> existAfterMsg; // language texts of the two after-adjustment refusals
    std::optional<QString> unableMsg;
    bool english = true;
};

class IdEntryLogic {
public:
    using Box = EntryBox;
    static constexpr int BoxCount = IdEntryBoxes::BoxCount;

    // `hooks` outlives the logic.
    IdEntryLogic(SetUpRun run, common::DialogService& dialogs, StartFlowHooks& hooks);
    ~IdEntryLogic();

    IdEntryTexts& texts() { return texts_; }
    // Captions and messages from [RVScreen 23] of the language database; English keeps the
    // defaults.
    void InitLang(const QString& languageDatabasePath, const QString& languageName);

    // The search boxes and their layout.
    IdEntryBoxes& boxes() { return boxes_; }
    const IdEntryBoxes& boxes() const { return boxes_; }
    // True once the screen has handed over or refused: the form closes itself.
    bool closed() const { return closed_; }
    void reopen() { closed_ = false; }
    // The screen opened for a new lookup: the unit comes first, with no procedure yet. A
    // procedure search that ended without a unit (its list cancelled, or closed for want of
    // procedures; the entry screen of the procedure chosen cancelled) or that began a run now
    // over no longer stands, so that the procedure is searched after the entry screen.
    void beginLookup();

    // Next and the Enter key.
    void FindInst();
    // One lookup by mode word ("IdentNo", "CertSearch", "SerialSearch", "JobSearch"; "NewIdent"
    // checks that a new ID is free: Found when it exists already). The boxes and the run show
    // the outcome as the screen does; callers decide on the returned outcome. Throws
    // common::db::DbError when the database cannot be read.
    LookupOutcome LocateItem(const QString& mode, const QString& key);
    // Show All Instruments.
    void ShowAll();
    // The after-adjustment path once the unit's procedure is open: its results recalled and
    // checked, then the entry screen.
    void startAfterAdjustment();

    ResDbase& resdbase() { return resdbase_; }
    AutoSystemId& autoIds() { return *autoIds_; }

private:
    void normalPath();
    void afterAdjustmentPath();
    // The after-adjustment path's look-up by the typed key, and its message when nothing
    // was found.
    LookupOutcome findAfterAdjustmentUnit(Box box, const QString& typed);
    void sayAfterAdjustmentUnitNotFound(Box box);
    void handOver();
    void close();
    QString notFoundText(Box box, const QString& typed) const;
    void showEmptyEntry();
    // The box that decides the lookup, once its key has passed the checks; nullopt when
    // every box is empty or the key is refused (the operator has been told).
    std::optional<Box> typedKeyBox();
    const QString& label(Box box) const { return texts_.labels[static_cast<size_t>(box)]; }

    SetUpRun run_;
    common::DialogService& dialogs_;
    StartFlowHooks& hooks_;
    ResDbase resdbase_;
    std::unique_ptr<AutoSystemId> autoIds_;
    IdEntryTexts texts_;
    IdEntryBoxes boxes_;
    bool closed_ = false;
};

} // namespace runval
