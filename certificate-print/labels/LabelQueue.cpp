#include "certificate-print/labels/LabelQueue.h"

#include "common/files/FileLayer.h"

#include <QProcess>

namespace tolmere {

QString ReadLabelQueue(const QString& dataPath) {
    const auto line = common::files::readFirstLine(dataPath + QLatin1Char('/') + kLabelQueueFile);
    return line.value_or(QString()).trimmed();
}

bool WriteLabelQueue(const QString& dataPath, const QString& queue, QString* error) {
    return common::files::writeAtomically(dataPath + QLatin1Char('/') + kLabelQueueFile,
                                          common::files::toWindows1252(queue.trimmed()) + "\r\n", error);
}

QStringList CupsQueues() {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    if (!lpstat.waitForFinished(5000) || lpstat.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace tolmere
