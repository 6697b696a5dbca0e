#pragma once
// The printer dialog of a print command, after a word when the print system cannot be reached:
// the dialog would then offer nothing but a PDF file, with no word why.

#include "common/services/DialogService.h"

#include <optional>

namespace common {

// When the print system answers: the printer dialog of `dialogs`. When it does not: a box
// says so (titled `title`) and asks whether to print to a PDF file instead; Yes opens the
// printer dialog (a PDF file is all it offers then), No chooses nothing.
std::optional<PrinterChoice> choosePrinter(DialogService& dialogs, const QString& title,
                                           const PrinterChoice& initial = {});

} // namespace common
