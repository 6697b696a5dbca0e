#pragma once
// The loop tester page without its window: up to three resistance ranges, each with its
// resolution and eleven resistance points, one accuracy shared by the ranges, and three
// yes/no checks. The loop tests have TEST_TYPE "A" (loop resistance, function "1"); the
// checks are pass/fail tests ("5") of the page's own short general test.

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

inline constexpr int kLoopColumns = 3;
inline constexpr int kLoopPoints = 11;
inline constexpr int kLoopChecks = 3;

// The resistance of each box of a column, in ohms, as stored ("0.05").
extern const std::array<const char*, kLoopPoints> kLoopPointValues;
// The lists of the range and resolution combos, and the counts combo.
extern const std::array<const char*, 3> kLoopRanges;
extern const std::array<const char*, 4> kLoopResolutions;
extern const std::array<const char*, 6> kLoopCounts;
// The captions of AddTestCheck(0..2).
extern const std::array<const char*, kLoopChecks> kLoopCheckCaptions;

struct LoopChoices {
    LoopChoices() {
        for (auto& column : RangeCheck)
            column.fill(true);
    }
    std::array<QString, kLoopColumns> Range; // Range1Combo..Range3Combo; empty: not built
    std::array<QString, kLoopColumns> Res;   // Res1Combo..Res3Combo
    std::array<std::array<bool, kLoopPoints>, kLoopColumns> RangeCheck{};
    QString ReadingText; // % of reading
    QString RangeText;   // % of range
    QString CountsCombo = QStringLiteral("0");
    std::array<bool, kLoopChecks> AddTestCheck{}; // Display, Indicator, Controls
};

class LoopWizard : public WizardPage {
public:
    LoopChoices choices;

    const WizardSlots& pageSlots() const override;
    // The page's lines; ranges and resolutions are rewritten with "." ("0,01R" -> "0.01R"),
    // the accuracy boxes as numbers with ".".
    QStringList validate(const WizardTexts& texts) override;
    QStringList uncertaintyLines() const override;
    int countTests() const override;
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }

    // Select All / Select None of a column (0..2).
    void SelectColumn(int column, bool ticked);

    // The loop tests of range `number` (1..3), one per ticked box, each counted in the progress.
    void CreateLoopTest(WizardRecords& records, int number);
    // The page's general test: only type, function, title (20 characters), value, the prompt
    // and its flag, and PRINT_RESULTS; counted in the progress.
    void CreateGeneralTest(WizardRecords& records, const QString& type, const QString& function,
                           const QString& title, const QString& value, const QString& prompt);

private:
    QStringList messages_;
};

// The decimal places of a resolution ("0.01R" and "10mR" give 2, "1R" 0; at most 8).
int ResolutionDecimals(const QString& resolution);

} // namespace stenrow::wizards
