#pragma once
// "Print &Test Summary": the run's test summary printed on the chosen printer (the default
// one, or a PDF file), with its progress in the status window STATFORM.

#include "common/services/DialogService.h"

class QWidget;

namespace runval {

struct TestSummaryInput;
class TestSummaryTexts;
struct RunContext;

// Prints the summary; a printer that cannot start the document gives the error box and
// nothing is printed. False when it was not printed.
bool PrintTestSummary(const RunContext& run, const TestSummaryInput& input, const TestSummaryTexts& texts,
                      const common::PrinterChoice& target, common::DialogService& dialogs,
                      QWidget* mainWindow = nullptr);

} // namespace runval
