#pragma once
// The power supply page without its window: its choices, its checks, its sections and its
// test writer CreatePSUTest. Per output (one, or two for a dual supply): the voltage steps up
// to full scale, the fixed outputs, the current steps (after a voltage check through the
// readback adapter) and the output resistance; two general checks before them and the end
// of data title after. Read back through one of two adapters, whose commands and formulas
// the records carry, or through the system meter.

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

// ReadOpt(0..2): the readback device.
enum class PsuReadback { Adapter6123, Adapter6125, SystemMeter };

// The captions of ReadOpt(0..2), GenChk(0..1) and the lists of the step and decimals boxes.
extern const std::array<const char*, 3> kPsuReadbackCaptions;
extern const std::array<const char*, 2> kPsuCheckCaptions;
extern const std::array<const char*, 5> kPsuStepSizes;
// The most steps one voltage or current series may take.
inline constexpr int kPsuMostSteps = 1000;

struct PsuChoices {
    QString VFSText, VTPCombo, VDPCombo; // voltage full scale, step size, decimals
    QString VRText, VRAText, VAText;     // % of reading, % of range, absolute (mV)
    QString CFSText, CTPCombo, CDPCombo;
    QString CRText, CRAText, CAText; // absolute in mA
    QString FO1Text, FO2Text;        // fixed outputs (V)
    bool OPRChk = false;
    QString ORAText = QStringLiteral("100mR");
    std::array<bool, 2> GenChk{true, true};
    PsuReadback ReadOpt = PsuReadback::Adapter6123;
    bool Dual = false; // PSUOpt(1)
};

class PsuWizard : public WizardPage {
public:
    PsuChoices choices;

    const WizardSlots& pageSlots() const override;
    // The page's lines; the accuracy boxes are rewritten as stored (percentages with ".",
    // absolutes with their unit: "5" -> "5mV", "0.5V" -> "500mV"), also when lines stop the build.
    QStringList validate(const WizardTexts& texts) override;
    QString kindText() const override;
    QString headerDescription(const WizardTexts& texts) const override;
    QStringList uncertaintyLines() const override;
    int countTests() const override { return 0; } // the page keeps no progress
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }

    // Appends one record: `code` "VCheck", "Voltage", "Current", "ORZ" or "ORF"; `title` the
    // value with its unit ("4V", "2.5A", "0.0R").
    void CreatePSUTest(WizardRecords& records, const WizardTexts& texts, const QString& title,
                       const QString& code);

    // The values of one step series: step, 2 x step, ... up to the full scale, and the full
    // scale when the last step lies below it.
    static std::vector<double> stepValues(double fullScale, double step);
    // A value text: `decimals` places ("###0." and zeros; voltage steps keep one more optional
    // place: "###0.#" and zeros), "." as the decimal sign, no trailing ".", then `unit`.
    static QString valueText(double value, int decimals, bool voltageStep, const QString& unit);

private:
    bool adapter() const { return choices.ReadOpt != PsuReadback::SystemMeter; }
    void writeOutput(WizardRecords& records, const WizardTexts& texts, int output, bool& written);
    QStringList messages_;
};

} // namespace stenrow::wizards
