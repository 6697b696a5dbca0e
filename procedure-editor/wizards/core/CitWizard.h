#pragma once
// The continuity and insulation tester page without its window: continuity resistance points
// and current, insulation test voltages with the insulation resistance points under each,
// AC voltage points and four yes/no checks. The tester is calibrated either on the
// laboratory's electrical-test calibrator (every point a test of TEST_TYPE "7") or on the
// relay workstation ("@01"), whose relays each test's command script (Pre_Com) sets.

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

inline constexpr int kCitContinuity = 7;
inline constexpr int kCitInsulation = 9; // the standard points; box 9 is "CUSTOM >"
inline constexpr int kCitVoltages = 5;
inline constexpr int kCitAcVoltages = 5;
inline constexpr int kCitChecks = 4;

// The captions of the page's boxes: they are the points' values.
extern const std::array<const char*, kCitContinuity> kCitContinuityCaptions;        // calibrator
extern const std::array<const char*, kCitContinuity - 1> kCitWorkstationContinuity; // workstation
extern const std::array<const char*, kCitInsulation> kCitInsulationCaptions;
extern const std::array<const char*, kCitVoltages> kCitVoltageCaptions;
extern const std::array<const char*, kCitAcVoltages> kCitAcVoltageCaptions;
extern const std::array<const char*, kCitChecks> kCitCheckCaptions;
extern const std::array<const char*, 6> kCitContinuityCurrents; // ContCurCombo's list

// The workstation's commands: a point and the line that sets its relays.
struct RelayCommand {
    const char* point;
    const char* command;
};
extern const std::array<RelayCommand, 6> kContinuityCommands;
extern const std::array<RelayCommand, kCitInsulation> kInsulationCommands;
extern const std::array<RelayCommand, kCitVoltages> kTestVoltageCommands;
// The line before the continuity, insulation and test voltage settings, and the one that
// opens every relay.
inline constexpr const char* kWorkstationReady = "@01 p4194304>CR";
inline constexpr const char* kWorkstationOpen = "@01 p0>CR";

struct CitChoices {
    CitChoices() {
        ConResChk.fill(true);
        InsResChk.fill(true);
        InsResChk[kCitInsulation] = false;
        InsTVChk.fill(true);
        ACVChk.fill(true);
        GenChk.fill(true);
    }
    bool Workstation = false; // CTypeOpt(1) "QX415 Workstation"; else CTypeOpt(0) "8500/7500"
    std::array<bool, kCitContinuity> ConResChk{};
    QString ConResRead, ConResZero; // % of reading, ± ohms
    QString ContCurCombo;           // "": no continuity current test
    std::array<bool, kCitInsulation + 1> InsResChk{};
    QString CustResText;
    QStringList CustResList;
    QString InsResRead, InsResZero; // % of reading, ± kilo-ohms
    std::array<bool, kCitVoltages> InsTVChk{};
    std::array<bool, kCitAcVoltages> ACVChk{};
    std::array<bool, kCitChecks> GenChk{};
    QString MultiSecText = QStringLiteral("20"); // % of reading of the current and voltage tests
};

class CitWizard : public WizardPage {
public:
    CitChoices choices;

    const WizardSlots& pageSlots() const override;
    // The page's lines. The absolute boxes are stored in their unit ("0.1" -> "0.1R", "50mR"
    // -> "0.05R", "2kR" in the insulation box stays); a custom point is stored with "." and
    // without blanks, and one that is not a resistance, or that the workstation's relays
    // cannot set, is named.
    QStringList validate(const WizardTexts& texts) override;
    QStringList uncertaintyLines() const override;
    int countTests() const override;
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }

    // CTypeOpt: the continuity boxes' captions for the calibration chosen; the seventh box is
    // hidden and clear on the workstation, shown and ticked on the calibrator.
    void SetWorkstation(bool workstation);
    // The caption of ConResChk(index) ("" for the hidden seventh box on the workstation).
    QString ContinuityCaption(int index) const;
    // InsResChk(9): custom points instead of the nine standard ones (whose boxes are cleared,
    // the list emptied), or the nine standard ones ticked again.
    void SetCustom(bool custom);
    // "Add >>": the text as typed, when it is not blank.
    bool AddCustomPoint();
    // The "&" shortcut's Yes: the 46 decade points 10kR..900MR and 1GR added to the list.
    void AddDecadePoints();

    void CreateCITTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                       const QString& value);

private:
    QStringList messages_;
};

// The 46 decade points of the workstation.
QStringList decadePoints();
// The relays that set an insulation resistance on the workstation, in ohms rounded to 10 kΩ:
// five decades of four relays weighted 1, 2, 2, 5 from 10 kΩ to 100 MΩ, and one for 1 GΩ.
// nullopt when the text is not a resistance or the relays cannot set exactly that value.
std::optional<quint32> insulationRelays(const QString& resistance);
// The command of a custom insulation point: "@01 p" + the relay number + ">CR". A text
// without a number gives "@01 p0>CR"; a value beyond the relays sets only what fits.
QString GetInsCommand(const QString& resistance);

} // namespace stenrow::wizards
