/*
 * Ties the printers to one programs folder by keeping its path inside the sender and spooler
 * functions.
 */
#include "certificate-print/labels/SystemLabelPrinters.h"

#include "certificate-print/labels/LabelQueue.h"
#include "certificate-print/labels/LabelSerialPort.h"

namespace tolmere {

// The path is copied because the sender is called long after this function has returned.
SerialSender ComPortSender(const QString& dataPath) {
    return [dataPath](const QString& port, const QByteArray& bytes, QString* error) {
        return SendToComPort(common::settings::ComPortMap::load(dataPath), port, bytes, error);
    };
}

// Builds a fresh CUPS spooler for each label, so a newly chosen queue takes effect at the next
// one.
LabelSpooler LabelQueueSpooler(const QString& dataPath, common::ProcessService& processes) {
    return [dataPath, &processes](const QImage& label, QString* error) {
        return CupsSpooler(ReadLabelQueue(dataPath), processes)(label, error);
    };
}

// Seiko labels share one kit, while the DYMO printer gets a function that makes kits.
SystemLabelPrinters::SystemLabelPrinters(const QString& dataPath, common::DialogService& dialogs,
                                         common::ProcessService* processes)
    : dataPath_(dataPath), seiko_(LabelQueueSpooler(dataPath, ProcessesOrSystem(processes))),
      dymo_(
          [dataPath, &spool = ProcessesOrSystem(processes)] {
              return std::make_unique<PainterDymoKit>(LabelQueueSpooler(dataPath, spool));
          },
          dialogs, dataPath) {}

// The context receives pointers to members, so this object has to outlive its use.
void SystemLabelPrinters::attach(CalLabelContext& context) {
    context.sendSerial = ComPortSender(dataPath_);
    context.seiko = &seiko_;
    context.dymo = &dymo_;
}

} // namespace tolmere
