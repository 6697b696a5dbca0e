/*
 * Keeps the name of the label printers' queue in a one-line file and asks the system which queues
 * it offers.
 */
#include "certificate-print/labels/LabelQueue.h"

#include "common/files/FileLayer.h"
#include "common/services/ProcessService.h"
#include "common/text/StoredText.h"

namespace tolmere {

QString ReadLabelQueue(const QString& dataPath) {
    const auto line = common::files::readFirstLine(dataPath + QLatin1Char('/') + kLabelQueueFile);
    return line.value_or(QString()).trimmed();
}

bool WriteLabelQueue(const QString& dataPath, const QString& queue, QString* error) {
    // A blank name is written as a bare line end, which `ReadLabelQueue` gives back as an empty
    // string.
    return common::files::writeAtomically(dataPath + QLatin1Char('/') + kLabelQueueFile,
                                          common::text::storedBytes(queue.trimmed()) + "\r\n", error);
}

QStringList CupsQueues(common::ProcessService& processes) {
    const common::ProgramOutput lpstat =
        processes.runForOutput(QStringLiteral("lpstat"), {QStringLiteral("-e")}, 5000);
    if (!lpstat.succeeded())
        return {};
    return QString::fromLocal8Bit(lpstat.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

common::ProcessService& ProcessesOrSystem(common::ProcessService* given) {
    // Made on the first call and shared by all callers, so the returned reference stays valid
    // after the function ends.
    static common::SystemProcessService system;
    return given ? *given : system;
}

} // namespace tolmere
