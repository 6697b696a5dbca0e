#pragma once
// The portable appliance tester page without its window: earth bond currents (each with one
// resistance point, or the resistance linearity points at the current chosen for it),
// insulation resistance, leakage current, the load tests, class 1 and class 2 flash tests and
// a yes/no check. The measured points are tests of TEST_TYPE "8".

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

inline constexpr int kPatCurrents = 7;    // EBCChk(0..6); 6 is 100mA
inline constexpr int kPatResistances = 9; // EBRChk(0..8)
inline constexpr int kPatInsulation = 5;
inline constexpr int kPatLeakage = 3;
inline constexpr int kPatGeneral = 2;

extern const std::array<const char*, kPatCurrents> kPatCurrentCaptions;
extern const std::array<const char*, kPatResistances> kPatResistanceCaptions; // ohms, without unit
extern const std::array<const char*, kPatInsulation> kPatInsulationCaptions;  // megohms, without "R"
extern const std::array<const char*, kPatLeakage> kPatLeakageCaptions;
extern const std::array<const char*, kPatGeneral> kPatGeneralCaptions;

// The resistance boxes a linearity current allows, and those its choice ticks.
struct LinearityRow {
    std::array<bool, kPatResistances> enabled;
    std::array<bool, kPatResistances> ticked;
};
const LinearityRow& linearityRow(int option);

struct PatChoices {
    std::array<bool, kPatCurrents> EBCChk{};
    int LinOpt = -1; // the current whose resistance linearity is tested; -1: none
    std::array<bool, kPatCurrents> LinOptEnabled{};
    std::array<bool, kPatResistances> EBRChk{};
    std::array<bool, kPatResistances> EBREnabled{};
    bool Advanced = false; // the resistance frame and the linearity options shown
    QString EBCRead = QStringLiteral("30");
    QString EBRRead, EBRZero; // % of reading, ± ohms
    std::array<bool, kPatInsulation> InsResChk{true, true, true, true, true};
    QString InsRead, InsZero; // % of reading, ± kilo-ohms
    std::array<bool, kPatLeakage> LCChk{true, true, true};
    QString LeakRead, LeakZero; // % of reading, ± mA
    bool FC1Chk = true, FC2Chk = true;
    QString FlashRead, FlashZero; // % of reading, ± mA
    QString FVREAD = QStringLiteral("30");
    std::array<bool, kPatGeneral> GenChk{true, true}; // load tests, controls and display
};

class PatWizard : public WizardPage {
public:
    PatChoices choices;

    const WizardSlots& pageSlots() const override;
    // The page's lines; percentages are stored with ".", the absolute boxes as bare numbers in
    // their unit ("50mR" in the ohms box is "0.05"), which the writer appends.
    QStringList validate(const WizardTexts& texts) override;
    QStringList uncertaintyLines() const override;
    int countTests() const override;
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }
    void addHeaderFields(common::repositories::InstrumentInformation& header,
                         const WizardTexts& texts) const override;

    // EBCChk clicked: each linearity option enabled with its current; the option chosen is the
    // smallest ticked current from 25A to 4A, else 100mA; a change chooses it (ChooseLinearity).
    void EarthBondCurrentsChanged();
    // LinOpt clicked: the resistance boxes its current allows, and those it ticks.
    void ChooseLinearity(int option);
    // SetRes: the resistance boxes enabled.
    void SetRes(const std::array<bool, kPatResistances>& enabled);
    // EBAdvBut.
    void ToggleAdvanced();

    // Appends one PAT test (not counted in the progress).
    void CreatePATTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                       const QString& value);

private:
    QStringList messages_;
};

} // namespace stenrow::wizards
