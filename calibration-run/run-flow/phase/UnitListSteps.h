#pragma once
// The unit lists of a run's set-up (every unit with a calibration, the units to resume, the
// units to repair), the recall of a stored certificate with its RecForm, and the recovery
// of a run cut short from its recovery file.

#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/results/recall/RecallResults.h"

#include <functional>
#include <memory>
#include <QPointer>
#include <QString>

namespace runval {

class RecallOptions;
class RecForm;
class SetUpRoutes;
struct SetUpBasics;

class UnitListSteps : public InstrumentListCommands {
public:
    UnitListSteps(SetUpRoutes& routes, SetUpBasics& basics);
    ~UnitListSteps() override;
    UnitListSteps(const UnitListSteps&) = delete;
    UnitListSteps& operator=(const UnitListSteps&) = delete;
    // Deletes the recall screen (the flow ends).
    void deleteScreens();

    // The unit lists of SELPROC: kind 1 every unit with a calibration, other kinds the units
    // whose calibration is incomplete (EntryMode set by the caller).
    void ListInstrumentsForResume(int listKind) override;
    // The repair list: search kinds 1 serial number, 2 job number, 3 system ID (typed
    // patterns), 4 every unit.
    void ListRepairInstruments(int searchKind, const QString& text) override;
    // What a unit chosen on the repair list opens: the job sheet in repair mode.
    void setRepairJobSheetOpener(std::function<void()> open) { openRepairJobSheet_ = std::move(open); }
    void repairChosen();
    // Continues a run cut short, from the recovery file of the system ID.
    void RecoverCalibration(const QString& instrumentId) override;
    // Finds the unit of the certificate `key` and recalls it (mode "Recall" or "ResumeCal").
    void LocateItem(const QString& mode, const QString& key);
    // Reopens the procedure and the results of CurCertNo for CurInstId and shows RecForm;
    // true when the recall was refused (the procedure no longer fits the certificate). A
    // procedure for another model than the unit's is used only once the engineer says so, or
    // the procedures of the unit's model are listed for the recall; Cancel there goes back
    // where the recall came from: the list of units to resume it was chosen on, or the start
    // screen (File > Recall a Certificate, a recovery, which is then given up).
    bool RecallCalibrationResults();
    // The same with the procedure open and its model checked (chosen from that list).
    bool recallWithOpenProcedure();
    // The stored results of CurCertNo into the run's table, with their counts.
    RecallOutcome recallRunResults();
    RecForm* recallForm() const;

private:
    class RecallHooks;
    // Where a recall came from.
    enum class RecallRoad { Menu, ResumeList, Recovery };

    void showRecallForm();
    void closeRecallForm();
    // Back on the road's own screen, the recall given up.
    void backFromRecall(RecallRoad road);

    SetUpRoutes& routes_;
    SetUpBasics& basics_;
    std::unique_ptr<RecallHooks> recallHooks_;
    std::unique_ptr<RecallOptions> recallOptions_;
    QPointer<RecForm> recForm_;
    std::function<void()> openRepairJobSheet_;
    RecallRoad road_ = RecallRoad::Menu;
    int resumeListKind_ = 2; // the list of units to resume shown last
};

} // namespace runval
