#pragma once
// The label printers of this system for one programs folder, kept for the program's life:
// serial and Zebra labels on the COM ports of its ComPorts.ini, Seiko and DYMO labels drawn
// and spooled to the CUPS queue of its LabelQueue.txt (both files read at every label).

#include "certificate-print/labels/CalLabel.h"
#include "certificate-print/labels/PainterLabelKit.h"

#include <memory>

namespace tolmere {

// The serial sender of the programs folder's COM ports.
SerialSender ComPortSender(const QString& dataPath);
// The spooler of the programs folder's label queue, through `processes` (which outlives it).
LabelSpooler LabelQueueSpooler(const QString& dataPath, common::ProcessService& processes);

class SystemLabelPrinters {
public:
    // `processes` starts the spooler (none: the system's own) and outlives the printers.
    SystemLabelPrinters(const QString& dataPath, common::DialogService& dialogs,
                        common::ProcessService* processes = nullptr);

    // Sets the printers of the context (its serial sender, Seiko kit and DYMO printer).
    void attach(CalLabelContext& context);

private:
    QString dataPath_;
    PainterLabelKit seiko_;
    DymoPrinter dymo_;
};

} // namespace tolmere
