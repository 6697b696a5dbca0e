#pragma once
// The current test as the loader fills it, and the live values of the test screens.

#include "common/schema/TestCodes.h"

#include <QString>

namespace runval {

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

    // The kind that TestKind names (None for " " and any text that is no kind's word).
    common::schema::TestKind kind() const { return common::schema::testKindFromWord(TestKind); }
    // The check a yes/no test asks of the calibrator, as its title names it: "continuity
    // bleeper" or "continuity beeper", else "diode test" (in any case); None for any other
    // test.
    YesNoCheck yesNoCheck() const {
        if (kind() != common::schema::TestKind::YesNo)
            return YesNoCheck::None;
        const QString title = Title.toLower();
        if (title.contains(QLatin1String("continuity bleeper")) ||
            title.contains(QLatin1String("continuity beeper")))
            return YesNoCheck::ContinuityBeeper;
        if (title.contains(QLatin1String("diode test")))
            return YesNoCheck::DiodeTest;
        return YesNoCheck::None;
    }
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
    double UpperTolerance = 0;
    double LowerTolerance = 0;
    QString ToleranceUnit;
    double NominalPrefixMultiplier = 1;
    double ScopeDeviation = 0;
};

} // namespace runval
