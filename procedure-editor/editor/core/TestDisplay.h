#pragma once
// What the editor shows for a stored test: the entries of the type, function and print
// lists and the entry each code selects, the option buttons and check boxes that stand for
// stored codes, and the controls whose visibility follows the record. A pure function of the
// record, so that every code combination can be checked as a table; the window applies it.

#include "common/repositories/Records.h"
#include "procedure-editor/editor/core/TestLayouts.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

enum class PassAnswer { Yes, No, Pass };

struct DisplayInputs {
    bool levelledScopeCalibrator = false; // the third reference line names an 8400, 7400 or 8430
    EditorNames names;
    QString blankLineCaption = QStringLiteral("BLANK LINE");
    QString pageBreakCaption = QStringLiteral("PAGE BREAK");
};

struct TestDisplay {
    QStringList typeEntries;
    std::optional<int> typeEntry; // nullopt: no selection
    QStringList functionEntries;
    std::optional<int> functionEntry;
    bool printLines = false; // the certificate-format entries
    QStringList printEntries;
    std::optional<int> printEntry;

    InputOption input = InputOption::KeyboardManual;
    bool helpScreen = false;     // PROMPT_BEFORE_TEST "1"
    bool autostep = false;       // PROCEED_ON_PASS neither empty nor "N"
    bool defaultStandard = true; // TOLERANCE(-VALUE) "0" or empty
    QString instrumentRange;     // INST_RANGE shown in the instrument range list
    bool passOptions = false;    // the three answers are set from TEST_VALUE
    bool passNoAndPassVisible = false;
    PassAnswer answer = PassAnswer::Yes;
    bool dual = false;
    bool fourWireVisible = false;
    bool fourWire = false;
    bool peakVisible = false;
    bool peak = false;
    bool autoUnits = true;
    bool editDuringCalibration = false; // "<Q>" in the comment or title line
    bool accuracyControls = true;       // hidden only for the PAT load test
    bool uncertaintyLines = false;      // the types whose uncertainty lines are looked up
    // Oscilloscope rows.
    QString amplitudeFrequency, graticuleHeight;
    int waveEntry = 0;
    // The selector (thermocouple, PRT, phase angle, pressure input type).
    bool selectorVisible = false;
    int pressureInputEntry = 0;
    bool readbackVisible = false;
    std::optional<int> readbackEntry;
    // The DMM caption and the power current.
    QString dmmCaption = QStringLiteral("DMM Range");
    bool powerCurrentVisible = false;
    bool voltageVisible = false;
    bool generalAccuracyLayout = false; // type "4": the taller accuracy panel
    StabilityOption stability = StabilityOption::None;
    QString stabilityNumber;

    // One line per code that selects an entry the list does not have; the display shows
    // one "Display Error" box for each and leaves that list without a selection.
    std::vector<QString> errors;
};

TestDisplay showTest(const common::repositories::TestInformation& record, const DisplayInputs& in);

// The "Display Error" box's text for an error description.
QString displayErrorText(const QString& description);
inline const QString kDisplayErrorTitle = QStringLiteral("Display Error");

} // namespace stenrow
