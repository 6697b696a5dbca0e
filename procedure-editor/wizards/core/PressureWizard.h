#pragma once
// The pressure page without its window, for indicators and transmitters alike (SetFunc): its
// choices, its checks, its sections, its test writer CreatePITest and the preview of its test
// points. The points are evenly spaced from the low to the high end of the input range,
// rising, or rising and then falling back to the low end.

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow::wizards {

inline constexpr int kPressureMostPoints = 15;
inline constexpr int kPressureMostDecimals = 5;

// The lists of UnitsCombo, TUnitsCombo, IPCombo and ResIPCombo.
extern const std::array<const char*, 24> kPressureUnits;
extern const std::array<const char*, 3> kTransmitterUnits;
extern const std::array<const char*, 3> kPressureInputTypes;
extern const std::array<const char*, 3> kPressureResultInputs;

enum class PressureKind { Indicator, Transmitter };

struct PressureChoices {
    bool PressureTest = true;  // FuncOpt(0) "Pressure Test"; else FuncOpt(1) "General Test"
    QString LowText, HighText; // the input range
    QString UnitsCombo;
    QString TLowText, THighText;            // a transmitter's output range
    QString TUnitsCombo;                    // "mA", "mV" or "V"
    int IPCombo = -1;                       // Gauge, Absolute, Differential; -1 none
    QString TPCombo;                        // number of points, "1" to "15"
    bool RisingFalling = false;             // TPOpt(1)
    QString DPCombo;                        // decimal places, "0" to "5"
    QString ResIPCombo;                     // result input (indicators)
    QString PerRngText;                     // accuracy, % of span
    std::array<bool, 2> GenChk{true, true}; // device condition, stiction (the build reads the first)
    bool Digital = false;                   // UTypeOpt(1); else analogue
};

// What the preview shows: one list line per point, the points, the value axis and the titles.
struct PressurePreview {
    std::vector<double> values;
    QStringList lines;
    double low = 0, high = 0;
    QString title, axisTitle;
};

class PressureWizard : public WizardPage {
public:
    PressureChoices choices;

    // "Transmitter" makes the page a transmitter's; any other word an indicator's.
    void SetFunc(const QString& kind);
    PressureKind kind() const { return kind_; }
    QString kindWord() const;

    const WizardSlots& pageSlots() const override;
    QStringList validate(const WizardTexts& texts) override;
    QString kindText() const override { return QStringLiteral("Pressure ") + kindWord(); }
    QString headerDescription(const WizardTexts&) const override { return kindText(); }
    QStringList uncertaintyLines() const override;
    int countTests() const override { return 0; } // the page keeps no progress
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }

    // Appends one pressure test whose title and value are `title` ("2.0Bar").
    void CreatePITest(WizardRecords& records, const WizardTexts& texts, const QString& title);

    // The points of `n` from `low` to `high` in single precision: rising, then with `falling`
    // back down to `low` (2n - 1 in all). One point: the low end (twice with `falling`).
    static std::vector<double> testPoints(double low, double high, int n, bool falling);
    // A point's value text: `decimals` places, "." as the decimal sign, then the unit.
    static QString valueText(double value, int decimals, const QString& unit);
    // A line of the preview list: the point number in six places, the value, the unit.
    static QString listLine(int point, double value, int decimals, const QString& unit);
    // The preview of the page's points as chosen now (nothing is checked).
    PressurePreview preview() const;

private:
    PressureKind kind_ = PressureKind::Indicator;
    QStringList messages_;
};

} // namespace stenrow::wizards
