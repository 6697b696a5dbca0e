#pragma once
// The procedure summary on paper or to PDF: PrintProcedureSummary of one procedure, as the
// search's Accept in the PRINT mode and the test editor's test list call it.

#include "common/services/DialogService.h"
#include "procedure-editor/library/core/ProcedureSummary.h"

#include <optional>

namespace stenrow {

// Asks where summaries print (a printer, or a PDF file); nullopt when cancelled. An Accept
// All asks once and prints each procedure to the answer.
std::optional<common::PrinterChoice> chooseSummaryPrinter(StenrowContext& ctx);

// Prints the summary of `procName` ("proc12") as one document on `target` (the default
// printer when it names none; PDF when it names an output file), A4 portrait. A procedure
// that cannot be read prints a page saying why (Unreadable) and the caller goes on with the
// next; Failed when the printer could not start or finish the document.
SummaryOutcome PrintProcedureSummary(StenrowContext& ctx, const QString& procName,
                                     const common::PrinterChoice& target, CreateView& view,
                                     StatementSource& statements, int progressValue = 0);

} // namespace stenrow
