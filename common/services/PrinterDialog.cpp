/*
 * Opens the printer dialog at once when the installed print system answers; otherwise the && chain
 * first asks about a PDF file, and any answer but Yes returns nullopt without opening the dialog.
 */
#include "common/services/PrinterDialog.h"

#include "common/services/PrintSystem.h"

namespace common {

std::optional<PrinterChoice> choosePrinter(DialogService& dialogs, const QString& title,
                                           const PrinterChoice& initial) {
    if (!printSystem().queues().reachable &&
        !dialogs.askYesNo(title,
                          queueProblemText({QueueState::Kind::Unreachable, {}}, {}) +
                              QStringLiteral("\r\rPrint to a PDF file instead?"),
                          MsgIcon::Exclamation))
        return std::nullopt;
    return dialogs.printer(title, initial);
}

} // namespace common
