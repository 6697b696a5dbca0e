#pragma once
// The CUPS queue Seiko and DYMO labels are printed on: LabelQueue.txt in the programs folder,
// one line with the queue's name (none, or an empty line: the system's default queue).

#include <QString>
#include <QStringList>

namespace common {
class ProcessService;
}

namespace tolmere {

inline const QString kLabelQueueFile = QStringLiteral("LabelQueue.txt");

QString ReadLabelQueue(const QString& dataPath);
// Writes the file atomically; false with `error`.
bool WriteLabelQueue(const QString& dataPath, const QString& queue, QString* error = nullptr);
// The queues CUPS offers (lpstat -e); empty when it offers none or cannot be asked.
QStringList CupsQueues(common::ProcessService& processes);
// The given process service, or the system's own when none is given.
common::ProcessService& ProcessesOrSystem(common::ProcessService* given);

} // namespace tolmere
