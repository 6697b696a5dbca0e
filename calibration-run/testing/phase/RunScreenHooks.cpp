/*
 * Carries out what a test screen asks for during a run by passing it to the scripts, the
 * uncertainty calculator, the ports or the 5051 unit. Scripts and formulas share one formula
 * context, which is pointed at the calling screen only while a script runs. Uncertainty requests
 * start from the current test's record and use a calculator kept for the open procedure. Without
 * drivers, a card or a record, the routines that need them give an empty answer or a default.
 */
#include "calibration-run/testing/phase/RunScreenHooks.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/uncertainty/budget/Budget.h"
#include "calibration-run/uncertainty/forms/UncCalcForm.h"
#include "common/services/SoundService.h"

namespace runval {

// Members are built in the order the header declares them, not the order written here. formulas_
// and noScreens_ must stay declared before scripts_, which is handed both; otherwise it would be
// given objects not yet built.
RunScreenHooks::RunScreenHooks(const RunScreenParts& parts)
    : parts_(parts), formulas_(parts.run, parts.drivers ? &parts.drivers->state() : nullptr, nullptr),
      scripts_(ScriptParts{parts.run, parts.ports, parts.dialogs, parts.clock, parts.sounds, parts.processes,
                           formulas_, parts.screens ? *parts.screens : noScreens_, parts.drivers}) {}

RunScreenHooks::~RunScreenHooks() = default;

// Test numbers count from 1, so test 1 is entry 0; number 0, or one past the last entry, gives
// nullptr. The pointer leads into the open procedure's own list, so fetch it anew for each use
// rather than keep it.
const common::repositories::TestInformation* RunScreenHooks::currentRecord() const {
    const auto& procedure = parts_.run.Setup.ProcDb;
    const int n = parts_.run.TestNumber;
    if (!procedure || n < 1 || n > static_cast<int>(procedure->TEST_INFORMATION.size()))
        return nullptr;
    return &procedure->TEST_INFORMATION[static_cast<size_t>(n - 1)];
}

namespace {

// The scripts' formulas read the values of the screen that runs them, for as long as it does.
class ScriptsFor {
public:
    // The destructor also clears the screen when a script ends by an exception, so the formulas
    // are never left pointing at a screen that may be gone.
    ScriptsFor(RunFormulaContext& formulas, const ScreenValues& screen) : formulas_(formulas) {
        formulas_.setScreen(&screen);
    }
    ~ScriptsFor() { formulas_.setScreen(nullptr); }
    ScriptsFor(const ScriptsFor&) = delete;
    ScriptsFor& operator=(const ScriptsFor&) = delete;

private:
    RunFormulaContext& formulas_;
};

} // namespace

void RunScreenHooks::RunTestCommands(bool before, const ScreenValues& screen) {
    QString script;
    // Without a record, or with no command stored, the script is empty, but the script runner is
    // still called with it.
    if (const auto* record = currentRecord())
        script = (before ? record->Pre_Com : record->Post_Com).value_or(QString());
    const ScriptsFor scriptsFor(formulas_, screen);
    scripts_.RunTestCommands(before, script);
}

void RunScreenHooks::RunCommandScript(const QString& script, const ScreenValues& screen) {
    const ScriptsFor scriptsFor(formulas_, screen);
    scripts_.RunCommandScript(script);
}

namespace {

// What the screens take of an exchange: the reading the program left in the record (the
// run's ExternalReadingText) and its answers.
ScreenHooks::ExternalReading ReadingOf(const ExternalProgramResult& result, const TestRun& run) {
    return ScreenHooks::ExternalReading{run.Scripts.ExternalReadingText.trimmed(), result.repeat,
                                        result.jumpTest, result.answer.trimmed()};
}

} // namespace

ScreenHooks::ExternalReading RunScreenHooks::RunExternalControlProgram(const QString& functionWord,
                                                                       const QString& readingText,
                                                                       double perSpec) {
    // The reading of an earlier exchange is not this program's: a program that cannot be run
    // leaves the text it was handed.
    parts_.run.Scripts.ExternalReadingText = readingText;
    // The run goes in by reference, so its reading text is read inside ReadingOf, after the
    // program has been run. Passing the text itself could take it before the exchange.
    return ReadingOf(scripts_.RunExternalControlProgram(functionWord, readingText, perSpec), parts_.run);
}

ScreenHooks::ExternalReading
RunScreenHooks::RunExternalCalProgram(const QString& function, const QString& readingText, double perSpec) {
    return ReadingOf(scripts_.RunExternalCalProgram(function, readingText, perSpec), parts_.run);
}

// Gives the calculator for the open procedure, building a new one when the procedure differs from
// the last call's. The reference ends with that replacement, so callers should not hold it across
// procedures.
uncertainty::UncertaintyCalculator& RunScreenHooks::calculator() {
    // The standards' files are read once per procedure run.
    const void* procedure = parts_.run.Setup.ProcDb.get();
    // The stored procedure pointer serves only for this comparison and is never followed.
    if (!calculator_ || calculatorProcedure_ != procedure) {
        const ProgramPaths& p = parts_.run.Program.Paths;
        calculator_ = std::make_unique<uncertainty::UncertaintyCalculator>(
            *parts_.run.Program.Databases,
            uncertainty::BudgetFolders{p.DataPath, p.ResultsPath, p.UncertaintiesFolder,
                                       p.UncertaintyTemplatesFolder},
            parts_.dialogs);
        calculatorProcedure_ = procedure;
    }
    // Set on each call, not just on building, because the unit's model can change while the same
    // procedure stays open.
    calculator_->setUnitModel(parts_.run.Setup.Unit.CurModelNo);
    return *calculator_;
}

// Without the breakdown the calculator's result text is returned directly. With it, the text comes
// from the budget window's callback, and stays empty if the window never calls back.
QString RunScreenHooks::CalcTestUncertainty(const QString& noise, bool showBreakdown, double nominal) {
    const auto* record = currentRecord();
    if (!record)
        return {};
    if (!showBreakdown)
        return calculator().CalcTestUncertainty(*record, nominal, noise).resultText;
    QString shown;
    ShowUncertaintyBudget(
        calculator(), *record, nominal, noise,
        uncCalcContext(parts_.run.Program, parts_.dialogs, parts_.processes),
        [&shown](const uncertainty::Budget& budget) { shown = budget.resultText; }, parent_);
    return shown;
}

// Without a record the list is empty and `selected` is left untouched, so callers should set it
// beforehand.
QStringList RunScreenHooks::NoiseChoices(QString* selected) {
    const auto* record = currentRecord();
    if (!record)
        return {};
    const auto noise = calculator().FillNoiseCombo(*record);
    if (selected)
        *selected = noise.selected;
    return noise.entries;
}

ScreenHooks::Watches5051 RunScreenHooks::watches5051() {
    if (!parts_.dio || !parts_.dio->unit())
        return {};
    const int row = parts_.dio->unit()->state().Source5051Range;
    // Row 10 sets only the first flag, rows 18 and 24 set both, and row 25 or above sets neither.
    return Watches5051{row < 25, row == 18 || row == 24};
}

// Returns true only when a trip was found and handled: the drivers are told, the unit's trip
// routine runs, then the beep sounds.
bool RunScreenHooks::check5051Output() {
    dio::Vezu5051* unit = parts_.dio ? parts_.dio->unit() : nullptr;
    if (!unit || !unit->outputTripped())
        return false;
    // Read before the drivers are told of the trip, so the variant used below is the one in force
    // when it was found. Without drivers it is 1, which makes the last argument of OperateTrip5051
    // false.
    const int variant = parts_.drivers ? parts_.drivers->state().Model5051Variant : 1;
    if (parts_.drivers)
        parts_.drivers->output5051Tripped();
    unit->OperateTrip5051(parts_.run.Setup.Uut5051Term, variant != 1);
    parts_.sounds.beep();
    return true;
}

void RunScreenHooks::zero5051Output() {
    if (dio::Vezu5051* unit = parts_.dio ? parts_.dio->unit() : nullptr)
        unit->DioDacWrite(0, false);
}

void RunScreenHooks::HideUutProgramMenus() {
    scripts_.HideUutProgramMenus();
}

void RunScreenHooks::OpenComPort(int port, bool linesOff) {
    Ports& ports = parts_.ports;
    ports.serial().OpenComPort(port);
    // The lines are set on the open port: it opens with them as the system leaves them.
    if (linesOff) {
        ports.serialControl().setDtrEnable(false);
        ports.serialControl().setRtsEnable(false);
    }
}

// Progress is set to 0 after the window is shown, so a ramp does not start from the percentage of
// an earlier one.
void RunScreenHooks::ShowRampWindow(const QString& text) {
    parts_.ports.status().showInfoWindow(text);
    parts_.ports.status().setInfoProgress(0);
}

void RunScreenHooks::SetRampProgress(int percent) {
    parts_.ports.status().setInfoProgress(percent);
}

void RunScreenHooks::CloseRampWindow() {
    parts_.ports.status().closeInfoWindow();
}

const InstrumentState* RunScreenHooks::instruments() const {
    return parts_.drivers ? &parts_.drivers->state() : nullptr;
}

// An empty return means the port took the command; otherwise the text names the port and the
// problem. The command goes out as Latin-1 exactly as given, with no line end added, so the caller
// must include one where the instrument needs it.
QString RunScreenHooks::SendSerialCommand(const QString& command) {
    SerialControl& port = parts_.ports.serialControl();
    if (!port.portOpen())
        return QStringLiteral("The serial port COM") + QString::number(port.commPort()) +
               QStringLiteral(" is not open.");
    if (!port.output(command.toLatin1()))
        return QStringLiteral("The serial port COM") + QString::number(port.commPort()) +
               QStringLiteral(" did not take the command.");
    return {};
}

} // namespace runval
