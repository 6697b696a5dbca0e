#pragma once
// The setup print-out on a printer: the default one, or the PDF file or printer a choice
// names.

#include "common/services/DialogService.h"

namespace bramik {

struct BramikContext;

// Prints the settings and the register; throws std::runtime_error when the printer cannot
// start the document.
void PrintSetupInformation(BramikContext& context, const common::PrinterChoice& target = {});

} // namespace bramik
