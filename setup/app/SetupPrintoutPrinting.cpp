#include "setup/app/SetupPrintoutPrinting.h"

#include "common/canvas/PainterCanvas.h"
#include "common/gui/LinePrinting.h"
#include "setup/core/BramikContext.h"
#include "setup/core/SetupPrintout.h"
#include "setup/core/TracRules.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

namespace bramik {

void PrintSetupInformation(BramikContext& context, const common::PrinterChoice& target) {
    QPrinter printer(QPrinter::HighResolution);
    common::gui::choosePrinter(printer, target, QStringLiteral("Setup Information"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not start the setup print-out.");
    common::canvas::PainterCanvas canvas(painter);
    const QString server =
        ServerLinkAvailable(context.ResultsPath) ? ServerSetupFolder(context.ResultsPath) : QString();
    PrintSetupInfo(*context.Databases, context.CurrentFolder(), server, canvas);
    painter.end();
}

} // namespace bramik
