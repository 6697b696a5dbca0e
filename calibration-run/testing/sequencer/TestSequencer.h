#pragma once
// The test sequencer of a run: prepares an opened procedure (results table, section
// bounds, marginal-pass limit, configuration warnings), positions the run on its first
// test, walks the records section by section, loads each record as the current test and
// hands it to the screens, and carries out the action letters that the screens send back.
//
// The procedure's records are read once (ProcedureRecords) and sought by position; no step
// of the walk reads the procedure database again. Every step guards its own errors: a
// missing or empty field leaves its default and the next step runs.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/sequencer/ProcedureRecords.h"
#include "calibration-run/testing/sequencer/SequencerHost.h"
#include "calibration-run/testing/sequencer/StandardChoice.h"
#include "calibration-run/testing/sequencer/TestRecordFields.h"
#include "common/schema/TestCodes.h"

#include <QString>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

struct InstrumentState;
class StandardDrivers;

// An action letter as the sequencer decided it: what the phase stores for which row before
// the walk goes on.
struct TestStep {
    enum class Store { Nothing, Result, Fault };
    QString letter; // trimmed, upper case
    Store store = Store::Nothing;
    int row = 0;
};

struct SequencerServices {
    common::DialogService* dialogs = nullptr; // required
    common::Clock* clock = nullptr;           // required
    RunWindow* window = nullptr;              // none: menus read as unticked
    TestScreens* screens = nullptr;           // none: nothing is shown
    StandardServices* standards = nullptr;    // none: no standard register
    // What the laboratory's drivers found (firmware, passive standards; none: nothing), and
    // the drivers, told of each test loaded (none: no drivers).
    const InstrumentState* instruments = nullptr;
    StandardDrivers* drivers = nullptr;
};

// The kind of a record (None when its type or function has none); `scopeCalModel` is the
// model code of the scope-calibrator role.
common::schema::TestKind TestKindFor(const QString& testType, const QString& testFunction,
                                     const QString& scopeCalModel);

// The results table cell of a per-cent of specification: the rounded magnitude with one
// leading blank, ">999" from 999 up (rounded halves to even).
QString PerSpecText(double perSpec);

class TestSequencer {
public:
    TestSequencer(TestRun& run, SequencerServices services);

    // The procedure's records; the walk and the loader read them only from here.
    void setRecords(ProcedureRecords records) { records_ = std::move(records); }
    ProcedureRecords& records() { return records_; }
    const ProcedureRecords& records() const { return records_; }

    // ---- preparation ----
    // Counts the records, sets the section bounds, creates and pre-fills RunResults, reads
    // the marginal-pass limit from the setup database of the programs folder and shows the
    // configuration warnings (when the show-warnings option is 1 and the entry mode is not
    // "Recall"). Returns the warning text (empty when none).
    QString PrepareProcedure();
    // The standard numbers named by the header and the records (up to ten, 0 = free).
    const std::array<double, 10>& usedStandards() const { return usedStandards_; }

    // ---- the walk ----
    void PositionRunStart();
    void AdvanceToNextTest();
    void SeekCurrentTest();
    void SkipCalibrationTests();
    void PromptForSection();

    // ---- the current test ----
    void LoadCurrentTest();
    // File name of the connection picture for the current test ("" when none or missing).
    QString ConnectionDiagramFile(double value) const;

    // ---- actions of the screens ----
    // "E" store and go on, "P" go on, "F" store a fault and go on, "L" review, "X" reload,
    // "R" restart from the record, "A" abandon; any other letter only stops the readings.
    // The sequencer decides; the testing phase, which owns the results, stores: it begins
    // the action, stores what the step names and then finishes it.
    TestStep BeginAction(const QString& code);
    void FinishAction(const TestStep& step);
    // Both at once, for a letter whose result is not stored here ("P", "L", "X", "R", "A").
    void TestAction(const QString& code) { FinishAction(BeginAction(code)); }
    // Edits the comment text of the current row (column 1, before "<Q>").
    void EnterTestComment();

private:
    // The preparation, in its steps.
    void addHeaderStandards();
    void fillResultsTable();
    void readMarginalPass();
    QString configurationWarning(bool ownUncertainty) const;
    // The loading of the current record, in its steps (the record's own fields are read by
    // TestRecordFields).
    void loadOnce();
    void resetCurrentTest();
    void loadTitleAndKind(const ProcedureRecord& rec, const RecordCodes& codes);
    void showStepItems(const ProcedureRecord& rec);
    void addSafetyPrompt(common::schema::TestKind kind, const NominalValue& nominal);
    void addConnectionPrompt(double nominal);
    void startTest(common::schema::TestKind kind);
    void step(bool skipFirst, bool promptFirst);
    void finishThroughTestList();
    bool isCalibrationTest(const ProcedureRecord& record) const;
    bool checked(RunMenuItem item) const;

    TestRun& run_;
    SequencerServices s_;
    RunWindow defaultWindow_;
    TestScreens defaultScreens_;
    ProcedureRecords records_;
    std::array<double, 10> usedStandards_{};
    int loadDepth_ = 0;
    bool reloadPending_ = false;
};

} // namespace runval
