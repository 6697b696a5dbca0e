#pragma once
// The printed test summary of the run on hand: a header with the unit's identity and the
// run's quality factor, then one line per test with its As Found and After Adjustment
// values, laid out in millimetres on a page canvas. The first page holds 50 tests, every
// later page 61 under a "(Continued)" title.

#include "calibration-run/context/RunResults.h"
#include "common/lang/LanguageTable.h"

#include <functional>
#include <QDate>
#include <QString>

namespace common::canvas {
class PageCanvas;
}

namespace runval {

// The summary's printed texts by key ("Print1".."Print21", "PrintQF1".."PrintQF6",
// "PrintErrorMsg1", "PrintErrorMsg2", "PrintErrorMsgTitle").
class TestSummaryTexts {
public:
    // The built-in English texts.
    TestSummaryTexts() = default;
    // The texts of a loaded language row: a key the row lacks prints empty. A row that is not
    // loaded gives the English texts.
    explicit TestSummaryTexts(common::lang::LanguageTable row) : row_(std::move(row)) {}

    QString text(const QString& key) const;
    bool english() const { return !row_.loaded(); }

private:
    common::lang::LanguageTable row_;
};

struct TestSummaryInput {
    QString instrumentId;
    QString description;
    QString manufacturer;
    QString modelNumber;
    QString procedure;
    QString serialNumber;
    QDate created;       // printed beside "Date Created"
    int qualityCode = 0; // 0: no quality line
    const RunResultsTable* results = nullptr;
    int testCount = 0;
};

// The row of the first test on the first page, and the tests each page holds.
constexpr int kSummaryFirstPageTests = 50;
constexpr int kSummaryLaterPageTests = 61;

// Draws the summary; `progress` (may be empty) receives the status window's progress, 5..97.
void drawTestSummary(common::canvas::PageCanvas& canvas, const TestSummaryInput& input,
                     const TestSummaryTexts& texts, const std::function<void(int)>& progress = {});

// The error box's title and text for a printer error.
QString testSummaryErrorTitle(const TestSummaryTexts& texts);
QString testSummaryErrorText(const TestSummaryTexts& texts, int number, const QString& description);

} // namespace runval
