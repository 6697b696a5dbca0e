#pragma once
// The Format patterns with which a test's nominal values and readings are shown, and the
// re-expression of a nominal in the unit of the test screen.

#include "common/schema/TestCodes.h"

#include <QString>

namespace runval {

// Pattern of ten digit places for a number of decimals 0..7 ("0000000.000" for 3);
// any other number gives "00.00000000".
QString DecimalPattern(int decimals);

struct DecimalFormats {
    QString valuePattern;   // ValuePattern
    QString readingPattern; // ReadingPattern
};

// ValuePattern from the test's decimal places, ReadingPattern from its reading decimals
// (-1: the same as ValuePattern).
DecimalFormats SetDecimalFormats(int decimalPlaces, int readDecimalPlaces);

// Where a test screen shows a new nominal, by the test kind.
enum class NominalTarget {
    None,
    MulFormNomBox,   // the calibrator-sourced screen
    GenFormNomBox,   // the unit-sourced screen, after its list line is reset to the reading "0"
    ScopeFormNomBox, // the oscilloscope screen
    ValueFormNomBox, // the manual value screen: its nominal box and its applied-value box
};
NominalTarget NominalTargetFor(common::schema::TestKind kind);

struct NominalDisplay {
    double screenNominalValue = 0; // the nominal in base units
    double screenUnitScale = 1;    // the multiplier of the screen unit's prefix
    QString text;                  // "2.500mV"
};

// The nominal text re-expressed in the screen's unit with the value pattern.
NominalDisplay FormatNominalForScreen(const QString& nominalText, const QString& screenNominalUnit,
                                      const QString& valuePattern);

// What ShowNominalValue reads and writes of the run. The run context implements it.
class NominalDisplayContext {
public:
    virtual ~NominalDisplayContext() = default;
    virtual QString screenNominalUnit() const = 0;         // ScreenNominalUnit
    virtual QString valuePattern() const = 0;              // ValuePattern
    virtual common::schema::TestKind testKind() const = 0; // TestKind
    virtual void setScreenNominalValue(double value) = 0;
    virtual void setScreenUnitScale(double scale) = 0;
    virtual void setCurrentNominalText(const QString& text) = 0; // CurrentTest.NominalText
    // Shows the text on the screen that runs the test (never called for None).
    virtual void showNominal(NominalTarget target, const QString& text) = 0;
};

// Replaces `nominalText` by the nominal in the screen's unit, stores the screen values and
// the current test's nominal text, and shows it on the test's screen.
void ShowNominalValue(QString& nominalText, NominalDisplayContext& context);

} // namespace runval
