#pragma once
// The RCD tester page without its window: its choices, its checks, its sections and its
// test writer. Trip currents at 200 ms (and multiples of the 30 mA rating), trip times,
// the mains voltage and three yes/no checks; every RCD test has TEST_TYPE "9", the checks
// are pass/fail tests ("5").

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

inline constexpr int kRcdCurrents = 15; // twelve trip currents, then the three multipliers
inline constexpr int kRcdTripCurrents = 12;
inline constexpr int kRcdTimes = 4;
inline constexpr int kRcdChecks = 4;

// The captions of CurrCheck(0..14), TimeCheck(0..3) and AddCheck(0..3).
extern const std::array<const char*, kRcdCurrents> kRcdCurrentCaptions;
extern const std::array<const char*, kRcdTimes> kRcdTimeCaptions;
extern const std::array<const char*, kRcdChecks> kRcdCheckCaptions;

struct RcdChoices {
    std::array<bool, kRcdCurrents> CurrCheck{};
    std::array<bool, kRcdTimes> TimeCheck{};
    std::array<bool, kRcdChecks> AddCheck{};
    QString CurrRead, CurrRng, CurrZero;       // trip current accuracy: %, %, absolute (mA)
    QString TimeRead, TimeRng, TimeZero;       // trip time accuracy: %, %, absolute (ms)
    QString VoltAccText = QStringLiteral("2"); // mains voltage accuracy (V)
};

class RcdWizard : public WizardPage {
public:
    RcdChoices choices;

    const WizardSlots& pageSlots() const override;
    // The page's lines; the accuracy boxes are rewritten as stored: percentages as numbers
    // with ".", absolutes as a number with their unit ("5" -> "5mA").
    QStringList validate(const WizardTexts& texts) override;
    QStringList uncertaintyLines() const override;
    int countTests() const override;
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;
    QStringList writerMessages() const override { return messages_; }

    // Select All: the twelve trip currents.
    void SelectAllCurrents();

    // Appends one RCD test: `kind` "CURR" (trip current or multiplier), "TIME" or "MAINS".
    void CreateRCDTest(WizardRecords& records, const WizardTexts& texts, const QString& kind, QString value);

private:
    QStringList messages_;
};

} // namespace stenrow::wizards
