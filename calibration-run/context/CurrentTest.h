#pragma once
// The current test as the loader fills it.

#include "common/schema/TestCodes.h"

#include <QString>
#include <QStringList>

namespace runval {

// A test's tolerances as numbers in the unit without its prefix, read once from its limit texts
// when the test is loaded (ReadStoredNumber: read whole; 0 for a text without a number or one that
// cannot be read whole, which the loader names), with the unit of the upper one.
struct TestLimits {
    double UpperTolerance = 0;
    double LowerTolerance = 0;
    QString ToleranceUnit;
};
TestLimits TestLimitsOf(const QString& plusLimitText, const QString& minusLimitText);

// The check a yes/no test asks of the calibrator: its continuity beeper or its diode test.
enum class YesNoCheck { None, ContinuityBeeper, DiodeTest };

// The current test as the loader fills it.
struct CurrentTestData {
    QString Title = QStringLiteral(" ");
    QString TestKind = QStringLiteral(" "); // the kind's word; compare through kind()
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
    int MeterDigits = 6;        // resolution digits of the reference meter
    QString PercentReadingText; // the test's per-cent-of-reading text (%Reading)
    TestLimits Limits;          // PlusLimitText and MinusLimitText as numbers, set by the loader
    // The stored numbers of the test the run judges by (its value, tolerances and uncertainty)
    // that could not be read whole, each as `FIELD = "text"`: the loader names them, and the
    // test's result is stored as a fault, judged by no number.
    QStringList UnreadableNumbers;

    // The kind that TestKind names (None for " " and any text that is no kind's word).
    common::schema::TestKind kind() const { return common::schema::testKindFromWord(TestKind); }
    // The check a yes/no test asks of the calibrator, as its title names it: "continuity
    // bleeper" or "continuity beeper", else "diode test" (in any case); None for any other
    // test.
    YesNoCheck yesNoCheck() const;
};

} // namespace runval
