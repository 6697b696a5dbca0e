#pragma once
// The steps of a run's set-up once a procedure is chosen: its opening (with the unit's
// address), the check of its standards, the automatic system ID of a unit chosen through its
// procedure, and the calibration options CalOpt1 with ReLoadForm that hand the prepared run
// to the testing phase.

#include <memory>
#include <optional>
#include <QPointer>
#include <QString>

namespace runval {

class CalOpt1;
class CalOptionsLogic;
class ProcedureLoader;
class ReLoadForm;
class SetUpRoutes;
struct SetUpBasics;
class TraceUncPresenter;

class OptionsSteps {
public:
    OptionsSteps(SetUpRoutes& routes, SetUpBasics& basics);
    ~OptionsSteps();
    OptionsSteps(const OptionsSteps&) = delete;
    OptionsSteps& operator=(const OptionsSteps&) = delete;
    // Deletes the options screens (the flow ends).
    void deleteScreens();

    // The calibration options of the chosen procedure, and the existing-results screen.
    void showCalibrationOptions();
    void closeCalibrationOptions();
    CalOpt1* calibrationOptions() const;
    ReLoadForm* reloadForm() const;

    ProcedureLoader& loader() { return *loader_; }
    void loadProcedureInstrumentInfo();
    // The chosen procedure's standards against the register, confirmed by the operator.
    bool checkProcedureStandards();
    // The procedure was chosen before the unit: the unit gets the next automatic system ID
    // and the entry screen opens.
    void entryScreenForChosenProcedure();

private:
    class OptionsHooks;

    void showReLoadForm();
    std::optional<QString> askUutAddress();
    TraceUncPresenter& traceUncPresenter();

    SetUpRoutes& routes_;
    SetUpBasics& basics_;
    std::unique_ptr<ProcedureLoader> loader_;
    std::unique_ptr<OptionsHooks> optionsHooks_;
    std::unique_ptr<CalOptionsLogic> calOptions_;
    QPointer<CalOpt1> calOpt1_;
    QPointer<ReLoadForm> reload_;
    std::unique_ptr<TraceUncPresenter> ownTraceUnc_;
};

} // namespace runval
