#pragma once
// The setup print-out on a printer: the default one, or the PDF file or printer a choice
// names; without a printer that takes it, as a PDF file where the user says.

#include "common/services/DialogService.h"

namespace bramik {

struct BramikContext;

// Prints the settings and the register; throws std::runtime_error with why (the print
// system's answer: no printer, not installed, not accepting jobs, not reachable, the job
// refused) when the document could not be printed.
void PrintSetupInformation(BramikContext& context, const common::PrinterChoice& target = {});

// Prints the setup print-out on the default printer; when it cannot, says why and offers to
// save it as a PDF file (chosen in a file dialog) and says where it went. Throws as
// PrintSetupInformation when the PDF cannot be written.
void PrintSetupInformationOrPdf(BramikContext& context);

} // namespace bramik
