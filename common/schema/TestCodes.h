#pragma once
// The coded fields of a procedure's TEST_INFORMATION rows. Codes are stored as text and
// compared after trimming; a Null field counts as empty. Every program of the suite reads
// and writes these codes through the names below.

#include <optional>
#include <QLatin1String>
#include <QString>

namespace common::schema {

// ---- TEST_TYPE (1 character) ----
enum class TestType {
    Oscilloscope,               // "1"
    Meter,                      // "2"
    Measurement,                // "3"
    General,                    // "4"
    PassFail,                   // "5"
    CertificateFormat,          // "6": a layout line of the certificate, chosen by PRINT_RESULTS
    ContinuityInsulationTester, // "7"
    Pat,                        // "8"
    RcdTester,                  // "9"
    LoopTester,                 // "A"
    Pressure,                   // "B"
};
inline constexpr int kTestTypeCount = 11;
QString code(TestType type);
std::optional<TestType> testTypeFromCode(const QString& text);
// The editor's English name: "Oscilloscope", "Meter", ... "Pressure".
QString englishName(TestType type);

// ---- Test kinds: the run program's reading of TEST_TYPE and TEST_FUNCTION together ----
// Each kind decides the screen that runs the test; the run keeps the kind's word as text.
enum class TestKind {
    None, // " ": an unknown type or function code; no screen runs the record
    Harnlode,
    Dorvanex,
    Falwick,
    Value,
    YesNo,
    Print,
    Cont,
    Ins,
    TestVolt,
    VoltMeasure,
    ContCurr,
    BondRes,
    BondCurrent,
    PATIns,
    PATLoad,
    PATLeak,
    PATC1V,
    PATC1VL,
    PATC1C,
    PATC2V,
    PATC2VL,
    PATC2C,
    TripCurrent,
    TripTime,
    RCDMains,
    LoopMains,
    LoopBond,
    PresSource,
    PresGauge,
    PresTrans,
    PresSwitch,
};
inline constexpr int kTestKindCount = 32;
// The kind's word as the run keeps it: "Harnlode", "PATC1V", ...; " " for None.
QString kindWord(TestKind kind);
// The kind of a word, matched exactly (letter case counts); None for any other text.
TestKind testKindFromWord(const QString& word);
// The kind of a record by its type and function codes (trimmed, type letters in any case).
// An oscilloscope rise-time test (function 3) is a YesNo test when the scope calibrator is
// a simple one (model "8400" or "8600"); a loop test is LoopMains for function 2 and
// LoopBond for any other; a function a type does not list gives None.
TestKind testKindFor(const QString& testType, const QString& testFunction, bool simpleScopeCalibrator);
// PresSource, PresGauge, PresTrans and PresSwitch.
bool isPressureKind(TestKind kind);

// ---- TEST_FUNCTION (up to 2 characters), by test type; types 4, 5 and 6 have none ----
enum class OscilloscopeFunction { Amplitude = 1, Timebase = 2, RiseTime = 3, LevelledSweep = 4 };

// Meter ("2") and measurement ("3") tests; measurement tests stop at Frequency.
enum class MeterFunction {
    DcVoltage = 1,
    DcCurrent = 2,
    AcVoltage = 3,
    AcCurrent = 4,
    Resistance = 5, // a four-wire test carries "R4" in its units
    Capacitance = 6,
    Inductance = 7,
    MarkSpace = 8, // not offered by the editor
    Frequency = 9,
    ThermocoupleK = 13,
    ThermocoupleJ = 14,
    ThermocoupleB = 15,
    ThermocoupleE = 16,
    ThermocoupleN = 17,
    ThermocoupleR = 18,
    ThermocoupleS = 19,
    ThermocoupleT = 20,
    Pt100 = 21,
    Pt500 = 22, // shown and printed when stored, not offered
    Rpm = 23,
    PowerWatts = 24,
    PowerVa = 25,
    PowerPhaseAngle = 26,
    PowerFactor = 27,
};

enum class TesterFunction { // "7"
    ContinuityResistance = 1,
    InsulationResistance = 2,
    InsulationTestVoltage = 3,
    VoltageMeasurement = 4,
    ContinuityCurrent = 5,
};

enum class PatFunction { // "8"
    EarthBondResistance = 1,
    EarthBondCurrent = 2,
    InsulationTesting = 3,
    LoadTesting = 4,
    LeakageCurrent = 5,
    FlashC1VoltageNoLoad = 6,
    FlashC1Voltage1mA = 7,
    FlashC1Current = 8,
    FlashC2VoltageNoLoad = 9,
    FlashC2Voltage1mA = 10,
    FlashC2Current = 11,
};

enum class RcdFunction { TripCurrent = 1, TripTime = 2, MainsVoltage = 3 };                             // "9"
enum class LoopFunction { LoopResistance = 1, MainsVoltage = 2 };                                       // "A"
enum class PressureFunction { Source = 1, Indicator = 2, Transmitter = 3, SwitchNc = 4, SwitchNo = 5 }; // "B"

// Function codes are the enum's number as decimal text ("1", "13").
template <typename Function> QString code(Function f) {
    return QString::number(static_cast<int>(f));
}
// The numeric value of a stored function code; nullopt for an empty or non-numeric text.
std::optional<int> functionNumber(const QString& text);
// The editor's English list text of a function code of a test type ("D.C. Voltage",
// "TYPE K", "Trip Time"); empty for a code the type does not have.
QString functionName(TestType type, int function);

// True for the meter functions 13..20 (thermocouples).
bool isThermocouple(int meterFunction);
// Temperature limits in degrees Celsius the run program checks for a thermocouple code;
// nullopt for codes without limits (13 and the others).
struct TemperatureRange {
    double low, high;
};
std::optional<TemperatureRange> thermocoupleRange(int meterFunction);

// ---- INPUT_METHOD (1 character) ----
enum class InputMethod {
    DeviateCalibrator = 1, // "Deviate Calibrator", run mode "Dev"
    KeyboardManual = 2,    // "Keyboard (manual)", run mode "KB"
    Bus = 3,               // "GPIB / RS232", run mode "IEEE"
    KeyboardDeviate = 4,   // "Keyboard (deviate)", run mode "IncDec"
};
QString code(InputMethod m);
std::optional<InputMethod> inputMethodFromCode(const QString& text);
QString englishName(InputMethod m);
// The run program's mode word: "Dev", "KB", "IEEE", "IncDec".
QString runMode(InputMethod m);

// ---- WAVEFORM (1 character) ----
enum class Waveform { DcPositive = 1, DcNegative = 2, Square = 3, Trapezoidal = 4 }; // oscilloscope tests
enum class PressureReference { Gauge = 0, Absolute = 1, Differential = 2 };          // pressure tests

// ---- GRATICULE_HEIGHT: "2", "4", "6" or "8" divisions ----
inline constexpr int kGraticuleHeights[] = {2, 4, 6, 8};

// ---- NUMBER_OF_DECIMAL_PLACES and Read_DP: "0" to this ----
inline constexpr int kMostDecimalPlaces = 8;

// ---- PRINT_RESULTS (1 character) ----
enum class PrintResults {
    // tests
    Always = 1,         // "Always Print Test" (also what Null means)
    OnlyIfFailed = 2,   // "Print Only If Failed"
    Never = 3,          // "Do Not Print Test"
    IfCompleted = 8,    // "Print If Completed": optional section
    NotIfCompleted = 9, // "DO NOT Print If Completed": optional section
    // certificate-format lines (TEST_TYPE "6")
    CommentLine = 4, // BEFORE_TEST_PROMPT printed bold italic
    TitleLine = 5,   // BEFORE_TEST_PROMPT printed bold
    BlankLine = 6,
    PageBreak = 7,
};
QString code(PrintResults p);
// Null or empty reads as Always; nullopt for any other unknown code.
std::optional<PrintResults> printResultsFromCode(const QString& text);
// True for the codes of an optional section's tests ("8", "9").
bool isOptionalSectionCode(const QString& printResults);

// ---- PROMPT_BEFORE_TEST: "1" shows the help screen; "2", "0" or empty do not ----
inline constexpr QLatin1String kPromptBeforeTestYes{"1"};
inline constexpr QLatin1String kPromptBeforeTestNo{"2"};
bool promptsBeforeTest(const QString& promptBeforeTest);

// ---- PROCEED_ON_PASS (up to 2 characters): "N" off, "Y" on, or a percentage limit ----
inline constexpr QLatin1String kProceedOff{"N"};
inline constexpr QLatin1String kProceedOn{"Y"};
inline constexpr int kProceedPercentages[] = {5, 10, 20, 30, 40, 50, 60, 70, 80, 90};

// ---- DELAY_BEFORE_MEASUREMENT (up to 3 characters) ----
enum class DelayKind { None, Time, Automatic, Percent, Count };
struct Delay {
    DelayKind kind = DelayKind::None;
    double number = 0; // the number part, read as a decimal
};
// Classified in the run program's order: contains "A"; contains "%"; contains "N"; a
// positive number (a time); otherwise none.
Delay classifyDelay(const QString& text);
// Phase angles a power test (functions 24..27) stores in the same field.
inline constexpr int kPhaseAngles[] = {45, 90, 135, 180, 225, 270, 315, 360};

// ---- TOLERANCE(-VALUE): the test's reference standard ----
// Standard slots of the system roles (INST_NO values of the traceability register).
enum class StandardRole {
    Calibrator = 1,
    SystemMultimeter = 2,
    ScopeCalibrator = 3,
    ElectricalTestCalibrator = 4,
    LcrBridge = 5,
    PressureController = 6,
    PressureIndicator = 7,
};
// The standard slot a test uses: the field's number when it is 1 or more, otherwise the
// default of its type ("2" 1, "3" 2, "1" 3, "7".."A" 4, "B" 6); 0 for none.
int standardSlot(const QString& toleranceMinusValue, const QString& testType);

} // namespace common::schema
