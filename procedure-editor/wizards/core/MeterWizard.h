#pragma once
// The multimeter page without its window: its lists and their dependencies (the display
// counts, the range lists of every row, the linearity lists, the Actual Test Value and its
// spin, the sample specification), its checks, its test count, its sections and its test
// writer. One meter test ("2") per range from the lowest chosen to the highest, a linearity
// sweep, and yes/no operation checks ("5").
//
// The process calibrator's page (ProcessWizard.h) is this page with two source rows, whose
// tests ("3") are read back by the laboratory's meter, and the workstation's routing
// commands; a MeterWizard made with `process` set is that page.

#include "procedure-editor/wizards/core/MeterTables.h"
#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

inline constexpr int kMeterChecks = 3; // METCHK(0..2)
extern const std::array<const char*, kMeterChecks> kMeterCheckCaptions;

// One row of the page: its LOW and HIGH lists (the same entries, index 0 empty) and boxes.
struct MeterRowChoice {
    QStringList ranges;
    int low = -1; // ListIndex of LOW and HIGH; -1: nothing chosen
    int high = -1;
    QString read; // % of reading
    QString rng;  // % of range
    QString cnt;  // counts ("Digits" on the process calibrator's page)
    QString freq; // Hz, ACV and ACI

    QString lowText() const { return entry(low); }
    QString highText() const { return entry(high); }
    bool rangesChosen() const { return !lowText().isEmpty() && !highText().isEmpty(); }
    bool anyFilled() const;
    QString entry(int index) const { return index >= 0 && index < ranges.size() ? ranges[index] : QString(); }
};

struct MeterChoices {
    QStringList countsList;                    // RESLIST's entries
    QString counts;                            // RESLIST's text
    QString rangeDigit;                        // RangeDigit: the first digit of the ranges
    QString testValue;                         // VALLAB: the Actual Test Value, in counts
    bool spinShown = false;                    // SPINPANEL
    QString multiplier = QStringLiteral("x1"); // MultCombo
    std::array<MeterRowChoice, kMeterRows> rows;
    std::optional<MeterRowId> linearity;     // the chosen *LIN option
    QStringList linRanges;                   // LINRANGE's entries
    QStringList linSteps;                    // LINSTEP's entries
    QString linRange;                        // LINRANGE's text
    QString linStep;                         // LINSTEP's text (editable)
    std::array<bool, kMeterChecks> checks{}; // METCHK
    bool keyboard = true;                    // IPTypeChk
    bool workstation = true;                 // CTypeOpt(1); false: CTypeOpt(0) "DMM"

    MeterRowChoice& row(MeterRowId id) { return rows[static_cast<size_t>(id)]; }
    const MeterRowChoice& row(MeterRowId id) const { return rows[static_cast<size_t>(id)]; }
};

class MeterWizard : public WizardPage {
public:
    explicit MeterWizard(bool process = false) : process_(process) {}
    MeterChoices choices;
    bool process() const { return process_; }

    // The page's lists and buttons.
    // Activate: RESLIST's entries, filled once (the choice made stays).
    void Activate();
    // RESLIST Click: the range digit, every range list refilled (their choices lost), the
    // linearity lists, and the Actual Test Value (the counts with their last two digits 0).
    void ChooseCounts(const QString& counts);
    // A linearity option: its lists refilled; the range lists keep their choices.
    void SelectLinearity(MeterRowId row);
    void FillLinearityLists();
    void SpinTestValueDown();
    void SpinTestValueUp();
    void SetMultiplier(const QString& text);
    // "!": the sample specification; on the process calibrator's page the range lists too.
    void SampleFill();

    // The build.
    const WizardSlots& pageSlots() const override;
    // The page's lines; the accuracy boxes that pass are stored with "." as typed.
    QStringList validate(const WizardTexts& texts) override;
    QStringList uncertaintyLines() const override;
    int countTests() const override;
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }

    // The digits of the Actual Test Value the writer places in each range.
    QString LeadDigit() const;
    int TailDigits() const;
    // The points of the linearity sweep (empty without one).
    std::vector<double> LinearityPoints() const;

    // Appends the tests of one section: a row's code ("DCV" ... "DCIS") or "LIN".
    void CreateMeterTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                         const QString& digit);

private:
    bool used(MeterRowId id) const;
    void writeTest(WizardRecords& records, const WizardTexts& texts, const QString& code, MeterRowId row,
                   const QString& range, std::optional<double> point);

    bool process_;
    QStringList messages_;
};

// The text of a linearity point: shortest decimal form, no zero before the point ("-.5").
QString linearityPointText(double point);

} // namespace stenrow::wizards
