#pragma once
// The program-wide state of Runval: what start-up reads, the run in progress and the
// current test. One RunContext is owned by the program and passed down to every screen,
// driver and transport; nothing here acts on its own.
//
// Member names are the names the rest of the program uses for each value.

#include "common/settings/ProgramOptions.h"

#include <array>
#include <memory> // the open procedure
#include <QString>
#include <QStringList>
#include <vector>

namespace runval {

struct OpenedProcedure; // the open procedure database and its records (run-flow/procedure/OpenedProcedure.h)

// Folders, language and settings found at start-up.
struct ProgramPaths {
    QString VersionText;
    QString DataPath;    // programs folder: setup database, settings and marker files
    QString ResultsPath; // certificates folder
    QString ProcPath;    // procedures folder
    QString PhotoFolder;
    QString StockDbPath;
    QString ScanFolder;
    QString ReportsFolder; // with a trailing separator
    QString UncertaintiesFolder;
    QString UncertaintyTemplatesFolder;
    QString UncertaintyEvaluationsFolder;
    QString CalibrationMethodsFolder;
    QString ConnectionPromptsFolder;
    QString DefaultReportName;
    QString LanguageName = QStringLiteral("English");
    QString LanguageDatabasePath;
    QString DistributorName;
};

// The program options of RV98Opt.dat, one number each (0 when unset), as the settings
// layer reads them.
using ProgramOptions = common::settings::ProgramOptions;

// Interface cards of the setup database.
struct InterfaceCards {
    int IeeeCardType = 0; // 1 external reader and its mailbox, 2 NI-488.2 board, other: no GPIB
    int DioCardBase = 0;  // I/O base address of the digital I/O card, 0 when none
};

// The seven standard roles read at start-up (model codes "None" until read).
struct StandardRoles {
    QString CalibratorModel = QStringLiteral("None");
    int CalibratorAddress = 0;
    int CalibratorComPort = 0;
    int Calibrator982xVariant = 0;
    QString MeterModel = QStringLiteral("None");
    int MeterAddress = 0;
    QString OscCalModel = QStringLiteral("None");
    int OscCalAddress = 0;
    int OscCalComPort = 0;
    QString TesterModel = QStringLiteral("None");
    int TesterComPort = 0;
    QString BridgeModel = QStringLiteral("None");
    int BridgeAddress = 0;
    QString Dpi515Model = QStringLiteral("None");
    int Dpi515ComPort = 0;
    int Dpi415ComPort = 0;
};

// The unit under test and its certificate.
struct UnitUnderTest {
    QString CurInstId;
    QString CurManufacturer; // also "*" (not found) and "INPROGRESS" (refused)
    QString CurSerialNo;
    QString CurModelNo;
    QString CurDescription;
    int CurCertCount = 0;
    QString CurCertNo;
    QString CurJobNo;
    QString CurReportName;
    QString CurStoresNo;
    QString CurProcVersion;
    QString InstStatusCode = QStringLiteral("*");
    QString RecoverInstId;
    QString RepairInstId;
};

// One row of the run's results table: 16 text columns, numbered from 1.
struct ResultRow {
    enum Column {
        Test_Title = 1,
        Applied_Value_B,
        HI_Lim,
        LO_Lim,
        Result_Value_B,
        Result_Value_A,
        Per_Spec_B,
        Per_Spec_A,
        Result_B,
        Test_Status, // "0" not run, "1" stored, "2" fault, "3" format line, "4" test error
        Applied_Value_A,
        Uncert_B,
        Uncert_A,
        Result_A,
        APV_Swap,
        Prn_Type,
    };
    static constexpr int ColumnCount = 16;

    QString& operator[](int column) { return cells[static_cast<size_t>(column)]; }
    const QString& operator[](int column) const { return cells[static_cast<size_t>(column)]; }

    std::array<QString, ColumnCount + 1> cells; // index 0 unused
};

// Texts of the line state column.
namespace TestStatus {
inline const QString NotRun = QStringLiteral("0");
inline const QString Done = QStringLiteral("1");
inline const QString Fault = QStringLiteral("2");
inline const QString FormatLine = QStringLiteral("3");
inline const QString TestError = QStringLiteral("4");
} // namespace TestStatus

// The results table, rows 1..TestCount (row 0 unused).
class RunResultsTable {
public:
    void reset(int rowCount) { rows_.assign(static_cast<size_t>(rowCount < 0 ? 1 : rowCount + 1), {}); }
    int rowCount() const { return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1; }
    bool hasRow(int row) const { return row >= 1 && row <= rowCount(); }
    // Row `row`; callers check hasRow() first.
    ResultRow& row(int row) { return rows_.at(static_cast<size_t>(row)); }
    const ResultRow& row(int row) const { return rows_.at(static_cast<size_t>(row)); }

private:
    std::vector<ResultRow> rows_;
};

// The current test as the loader fills it.
struct CurrentTestData {
    QString Title = QStringLiteral(" ");
    QString TestKind = QStringLiteral(" ");
    QString Function = QStringLiteral(" ");
    QString MeterFunction;
    QString NominalText = QStringLiteral(" ");
    QString OriginalNominalText;
    double NominalNumber = 0;
    QString NominalUnit;
    QString PlusLimitText = QStringLiteral(" ");
    QString MinusLimitText = QStringLiteral(" ");
    QString InputMethod = QStringLiteral(" ");
    QString FrequencyText = QStringLiteral(" ");
    QString UncertaintyText = QStringLiteral(" ");
    QString WaveformWord = QStringLiteral(" ");
    QString MeterRange;
    QString GraticuleHeight = QStringLiteral(" ");
    QString InstRange;
    bool CalInstrumentFlag = false;
    int DecimalPlaces = 0;
    int ReadDecimalPlaces = -1;
    float DelaySeconds = 0;
    QString DelayText;
    QString Formulation;
    int CoilTurns = 1;
    QString BeforeTestPrompt;
    QString BeforeTestPicture;
    QString CalibrationPrompt;
    QString CalibrationPicture;
    QString PromptBeforeTest;
    int MinSamples = 0;
    QString ExtConProg;
    QString ExtCalProg;
    int ExtCalPerSpec = 0;
    QString NoiseText;
    QString ProceedOnPass = QStringLiteral("N");
    QString ModelCode = QStringLiteral("OTHER"); // model code of the standard in use
    bool FourWire = false;
    bool IgnoreFail = false;
    int MeterDigits = 6; // resolution digits of the reference meter
    QString ResultLetter;
    QString ResultText;
    QString PercentReadingText; // the test's per-cent-of-reading text (%Reading)
};

// Live values of the test screens, read by the drivers and the uncertainty calculation.
struct ScreenValues {
    double ScreenNominalValue = 0;
    QString ScreenNominalUnit;
    double ScreenUnitScale = 1;
    double ReadingValue = 0;
    QString ReadingUnit;
    double ReadingUnitScale = 1;
    double PerSpec = 0;
    double PointerPosition = 0;
    double UncertaintyHalfWidth = 0;
    double UncertaintyValue = 0;
    double UpperTolerance = 0;
    double LowerTolerance = 0;
    QString ToleranceUnit;
    double NominalPrefixMultiplier = 1;
    double ScopeDeviation = 0;
};

// Registers of the command-script interpreter.
struct ScriptRegisters {
    QString CommandScript;
    QString ScriptRead; // receives GPIB and serial read replies
    QString ScriptMeas;
    QString ScriptNom;
    QString ScriptCf;
    QString ScriptUi;
    int SavedComPort = 0; // serial port to reopen after a script, 0 when none
};

// State that the instrument drivers keep between calls.
struct InstrumentState {
    float CalibratorFirmware = 0;
    float ElecTestCalFirmware = 0;
    QStringList PassiveStandards;                      // numbered from 1 (index 0 unused); "" when not read
    QStringList ElecTestCalData;                       // numbered from 1 (index 0 unused)
    std::array<std::array<QString, 3>, 4> DpiRanges{}; // [field 1..3][range 1..2], index 0 unused
    QString CalibratorRangeCode;
    float CalibratorOutputValue = 0;
    QString MeterFunctionCode;
    // 5051 on the digital I/O card.
    std::vector<std::vector<int>> Latch5051Table; // [latch row 0..13][range row]
    int Source5051Range = 0;
    int Model5051Variant = 1;
    bool Output5051Ok = true; // set when a test loads, cleared when the output trips
    QString Cal5051Code;
};

// Everything a run needs, owned by the program.
struct RunContext {
    ProgramPaths Paths;
    ProgramOptions Options;
    InterfaceCards Cards;
    StandardRoles Roles;
    InstrumentState Instruments;
    QString CurrentUserName;
    QString CurrentUserLevel;

    // The run.
    QString EntryMode;
    int RunKind = 0; // 0 new unit, 1 known unit, 2 results added to the last certificate
    QString CertificateType;
    int CalSection = 0;
    bool ProcedureKnown = false;
    QString PresetManufacturer;
    QString PresetModel;
    int EntryFormState = 0;
    bool AddAfterAdjMode = false; // the start screen was opened from "Add After Adjustment Results"
    bool AutoIdUsed = false;      // the run's system ID came from the automatic numbering
    UnitUnderTest Unit;
    std::array<QString, 17> CustFields{};  // 1..16
    std::array<QString, 6> CertComments{}; // 1..5
    QString ProcName;
    QString Uut5051Term;
    std::array<int, 11> ProcTraceSlots{};   // 1..10, 0 when unused
    std::array<QString, 11> RunStandards{}; // per-test command of slots 1..10
    std::array<QString, 11>
        RunStandardAddresses{}; // address of standard slots 1..10 (slot 9: the unit under test)
    std::array<QString, 11> RunStandardTypes{}; // type code of standard slots 1..10 ("UUT" for slot 9)
    std::shared_ptr<OpenedProcedure>
        ProcDb; // the open procedure (InstInfoRs, TestInfoRs); null when none is open
    double RunStartTime = 0;
    int RunQualityCode = 0; // 0 not computed, 1..6 as the review computes it
    int RunFailCount = 0;
    int RunMarginalCount = 0;
    int RunIncompleteCount = 0;
    QString RunTestTime;          // "hh:mm:ss" since the start of testing
    QStringList UncertStatements; // statements 1..10 and the selection code in 11 (index 0 unused)
    bool AutoStep = true;

    // The walk through the tests.
    int TestCount = -1;
    int TestNumber = 0;
    int TestSection = 1; // 1 As Found, 2 Adjustment, 3 After Adjustment, 4 Mains Safety
    int AsFoundEnd = -1;
    int AdjustmentStart = -1;
    int AdjustmentEnd = -1;
    int MainsStart = -1;
    int MainsEnd = -1;
    int MarginalPass = 0;
    RunResultsTable RunResults;
    CurrentTestData CurrentTest;
    ScreenValues Screen;
    ScriptRegisters Scripts;
    bool TestDataInvalid = false; // a driver refused the current test's settings
    int PreviousTestNumber = 0;   // the test number before the last action letter
    QString PendingNominalText;   // nominal returned by an external adjustment program, used once
    QString ValuePattern;         // display pattern of the current test's nominal
    QString ReadingPattern;       // display pattern of the current test's reading
    QString TestTemplateName;

    // Stop flags that end running loops at their next check.
    bool StopRequest = false;
    bool StopReadings = false;

    // Thermocouple cold junction.
    bool ColdJunctionAuto = false;
    QString ColdJunctionTemp;
};

} // namespace runval
