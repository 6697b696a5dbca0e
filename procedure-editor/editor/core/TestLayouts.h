#pragma once
// What the test editor shows for a test of each type and function, as data: the entries of
// the type, function and print lists and the codes they stand for, the field groups each
// type and function shows or hides, the result-input options each function offers, the
// suggestion lists, and what the print, autostep, help-screen and stability controls write.
// The editor window only wires its named controls to these tables.

#include "common/schema/TestCodes.h"
#include "procedure-editor/editor/core/EditorScreen.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow {

// Translated names of types, functions, print types and waveforms (1..58); English is used
// for any entry while no language database is in use, and for an entry left empty.
struct EditorNames {
    bool translated = false;
    std::array<QString, 59> typeNames{};
    QString loading = QStringLiteral("Loading"); // the progress caption while loading
    // names[index] when translated and not empty, else `english`.
    QString pick(int index, const QString& english) const;
};

// ---- the type list ----
inline constexpr int kTypeListCount = 11;
// Entries in list order ("Oscilloscope" .. "Pressure"); entry n stands for TestType n.
QStringList testTypeEntries(const EditorNames& names);
// The entry a stored TEST_TYPE selects: "1".."9" entries 0..8, "A" 9, "B" 10, any other
// code with a positive number (number - 1); nullopt for no entry. The entry may lie past the
// list's end (a code outside the set), which the display reports.
std::optional<int> typeEntryFor(const QString& testType);

// ---- the function list ----
// The scope calibrator's entry (third line of the reference list) names a calibrator with
// the oscilloscope option (common::schema::HasOscilloscopeOption): the oscilloscope
// functions then offer the 50 kHz bandwidth check.
bool namesLevelledScopeCalibrator(const QString& thirdReferenceLine);
// The slot 01 calibrator's model (characters 10 to 13 of its reference line) deviates a
// resistance (common::schema::DeviatesResistance): meter resistance and capacitance tests
// offer the deviate calibrator.
bool calibratorDeviatesResistance(const QString& firstReferenceLine);
QStringList functionEntries(common::schema::TestType type, bool levelledScopeCalibrator,
                            const EditorNames& names);
// The entry a stored TEST_FUNCTION selects (the same rule for every type): 1..12 entry f-1,
// 13..20 entry 9, 21 and 22 entry 10, 23 entry 13, 24..27 entry f-10; nullopt for 0, below
// or a text without a number.
std::optional<int> functionEntryFor(const QString& testFunction);

// ---- the print type list ----
// Certificate-format lines: "Comment Line", "Title Line", blank line, page break; tests:
// "Always Print Test" .. "DO NOT Print If Completed".
QStringList printEntries(bool printLines, const EditorNames& names, const QString& blankLineCaption,
                         const QString& pageBreakCaption);
// The entry a stored PRINT_RESULTS selects. Print lines: (code - 4) for any non-zero code,
// entry 2 for "6", "0" or empty (the entry may lie outside 0..3: the display reports it).
// Tests: "2" 1, "3" 2, "4" and "8" 3, "9" 4, anything else 0.
std::optional<int> printEntryFor(bool printLines, const QString& printResults);
// The code the list entry writes; nullopt for no entry.
std::optional<QString> printCodeFor(bool printLines, int entry);
// The marker of a blank line or page break drawn across the list row: `dashes` each side.
QString printLineMarker(const QString& caption, int dashes);
// Dashes each side of the list's marker: 64 and 62 in English; otherwise (130 - caption
// length) / 2, halves to the even number.
int listMarkerDashes(bool pageBreak, bool translated, const QString& caption);

// ---- result-input options ----
enum class InputOption { KeyboardManual, KeyboardDeviate, DeviateCalibrator, Bus };
struct InputOffer {
    bool keyboardManual = false, keyboardDeviate = false, deviateCalibrator = false, bus = false;
    bool operator==(const InputOffer&) const = default;
};
// The option that shows a stored INPUT_METHOD: "1" C, "3" G, "4" D, anything else K.
InputOption inputOptionFor(const QString& inputMethod);
QString inputCode(InputOption option);
// "Option not installed." (title "Oscilloscope GPIB Readback") applies to choosing GPIB /
// RS232 on an oscilloscope test; the deviate calibrator is selected instead.
bool busRefused(const QString& testType);

// ---- the type handler's layout ----
// What the layout of a type position decides (positions of the type list; 5, the
// certificate format, is laid out apart by the window).
struct TypeLayout {
    Show inputOptions = Show::Unchanged; // when Shown, `offer` says which
    InputOffer offer;
    std::optional<InputOption> select; // the option set on, whose handler writes its code
    Show decimals = Show::Unchanged;
    Show dmmList = Show::Unchanged, dmmCaption = Show::Unchanged;
    bool dmmCaptionText = false; // the caption reads "DMM Range"
    Show frequency = Show::Unchanged;
    Show question = Show::Unchanged;
    Show waveform = Show::Unchanged;
    Show counts = Show::Unchanged;
    Show uncertainty = Show::Unchanged;
    Show dual = Show::Unchanged;
    Show stability = Show::Unchanged;
    Show totalAccuracy = Show::Unchanged;
    int totalAccuracyLeft = 6000; // twips; the sign 240 to its left
    Show function = Show::Unchanged;
    Show accuracyPanel = Show::Unchanged;
    bool clearInstrumentRanges = false;
    bool passFailDefaults = false; // (choice) UNCERTAINTIES emptied, answer "Yes"
};
struct TypeLayoutInputs {
    QString testFunction;   // stored TEST_FUNCTION
    int functionEntry = -1; // the function list's position (-1: none)
    bool levelledScopeCalibrator = false;
};
TypeLayout typeLayout(int position, const TypeLayoutInputs& in);
// The INPUT_METHOD a type choice writes when the stored one differs (positions 0, 1 and 3:
// "1", "2", "1"); nullopt for the others.
std::optional<QString> typeChoiceInputMethod(int position);
// The status text of the tester types' choice ("Insulation", "PAT", "RCD", "Loop"); empty
// for the others.
QString typeStatusWord(int position);
// The test tab's enabling: true when the four other tabs are usable for this type and function.
bool tabsUsable(const QString& testType, const QString& testFunction);
// Types whose data panel waits for a function: "1", "2", "3", "7", "8", "9", "B".
bool typeNeedsFunction(const QString& testType);

// ---- the function handler ----
// How the function's option is set on.
enum class InputSelect {
    None,           // nothing selected
    Always,         // `option` set on
    IfNeitherKNorC, // keyboard (manual) when neither it nor the deviate calibrator is on
    IfNotOn,        // `option` when it is not on already
    Choice,         // `option` only for the user's choice (oscilloscope amplitude)
};
struct SuggestionList {
    bool touched = false; // false: the list is left as it is
    QStringList entries;  // touched with no entries: the list is emptied
};
struct FunctionLayout {
    bool underDevelopment = false; // the box below, nothing else changes
    QString boxTitle, boxText;
    bool emptyFunction = false; // TEST_FUNCTION emptied (torque, pressure)
    // The code written, or nullopt for a code kept by the rule of `keepRange`.
    std::optional<QString> code;
    int keepLow = 0, keepHigh = 0; // keep a stored code in this range, else write `code`
    InputOffer offer;
    bool offerSetDirectly = false; // the PAT load test: only keyboard (manual) shown
    InputSelect select = InputSelect::None;
    InputOption option = InputOption::KeyboardManual;
    // Field groups.
    Show decimals = Show::Unchanged, waveform = Show::Unchanged, question = Show::Unchanged;
    Show uncertainty = Show::Unchanged, percentReading = Show::Unchanged;
    Show frequency = Show::Unchanged, selector = Show::Unchanged, accuracyPanel = Show::Unchanged;
    Show dmmCaption = Show::Unchanged, dmmList = Show::Unchanged, voltage = Show::Unchanged;
    Show powerCurrent = Show::Unchanged, readback = Show::Unchanged, dual = Show::Unchanged;
    Show counts = Show::Unchanged, instrumentRange = Show::Unchanged, stability = Show::Unchanged;
    Show totalAccuracy = Show::Unchanged;
    int totalAccuracyLeft = 6000;
    QString dmmCaptionText; // when not empty, the DMM caption's text
    QString selectorCaption;
    QStringList selectorEntries;    // when the selector is shown
    bool selectorKeepsText = false; // power: the typed angle is kept while the list is refilled
    SuggestionList testValues, dmmRanges, instrumentRanges;
    bool percentReadingNA = false;  // %READING := "N/A"
    bool bandwidthCheck = false;    // the 50 kHz check: title, question, answer defaults
    bool amplitudeDefaults = false; // (choice) frequency 1000, square wave, 6 divisions
    bool hidePassAnswers = false;   // only "Yes" of the answers stays
};
FunctionLayout functionLayout(common::schema::TestType type, int position, bool levelledScopeCalibrator,
                              bool calibratorDeviates);
// The named suggestion lists, for tests that check their contents.
QStringList suggestionList(const QString& name);

// ---- the selector box (thermocouple, PRT, phase angle, pressure input) ----
// The name of a stored thermocouple or PRT code (13 "TYPE K" .. 22 "PT500"); empty otherwise.
QString selectorNameFor(int function);
// The code an entry of the selector writes: position + 13 for thermocouples (stored code
// below 21), position + 21 for PRTs.
int selectorCode(int storedFunction, int position);
inline const QString kColdJunctionPrompt = QStringLiteral("Please check the cold junction value");

// ---- autostep, help screen, stability ----
// PROCEED_ON_PASS from the limit box's text: its first two characters without blanks; "Y"
// when that is empty or "Y".
QString autostepLimit(const QString& text);
enum class StabilityOption { None = 0, Seconds = 1, Automatic = 2, PercentDifference = 3, Samples = 4 };
// The option a stored DELAY_BEFORE_MEASUREMENT selects: contains "A", "%", "N", else not
// empty Seconds, empty None.
StabilityOption stabilityOptionFor(const QString& delay);
// The number the stored delay shows in the number box (empty when it reads 0).
QString stabilityNumberFor(const QString& delay);
// What a stability choice writes into DELAY_BEFORE_MEASUREMENT (3 characters): the number is
// read from the start of the number box (a decimal point). A whole number that fits with its
// suffix (up to two digits with "%" or "N", three for seconds) is written; `refusal` names the
// limit for anything longer or not whole, and nothing is written.
struct StabilityWrite {
    std::optional<QString> value;
    QString refusal;
};
StabilityWrite stabilityCode(StabilityOption option, const QString& numberText, bool fromNumberBox);

// Fixed lists filled at load.
QStringList amplitudeFrequencies();
QStringList autostepLimits();
QStringList graticuleHeights();
QStringList waveformEntries(const EditorNames& names);
QStringList decimalPlaces();
// The WAVELIST entry of an oscilloscope WAVEFORM ("2" 1, "3" 2, "4" 3, else 0) and the
// pressure input type of a pressure WAVEFORM ("1" 1, "2" 2, else 0).
int waveEntryFor(const QString& waveform);
int pressureInputEntryFor(const QString& waveform);

} // namespace stenrow
