/*
 * Appends one reading per line to a text file kept for each pair of system ID and serial number.
 * AppendReadingsLog gets the path from ReadingsLogPath, makes the folder, then writes; it returns
 * nullopt on success and otherwise the text of the error.
 */
#include "calibration-run/results/readings/ReadingsLog.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"

#include <QDir>
#include <QFile>

namespace runval {

namespace {
// The folder lies beside the data folder, not in it: Cal/Data gives Cal/Readings.
QString readingsFolder(const QString& dataPath) {
    QDir dir(common::files::withoutTrailingSeparator(common::files::fromStoredPath(dataPath)));
    dir.cdUp();
    return common::files::join(dir.path(), QStringLiteral("Readings"));
}
} // namespace

QString ReadingsLogPath(const QString& dataPath, const QString& systemId, const QString& serialNo) {
    QString name =
        QStringLiteral("ID ") + systemId + QStringLiteral(" - SN ") + serialNo + QStringLiteral(".txt");
    common::helpers::SafeFileName(name);
    // Checked after SafeFileName has changed the name in place; the empty path tells
    // AppendReadingsLog to give up.
    if (!common::files::usableAsFileName(name))
        return {};
    return common::files::resolveForWrite(readingsFolder(dataPath), name);
}

std::optional<QString> AppendReadingsLog(const QString& dataPath, const QString& systemId,
                                         const QString& serialNo, int testNumber, const QString& value,
                                         double first, double second) {
    const QString path = ReadingsLogPath(dataPath, systemId, serialNo);
    if (path.isEmpty())
        return QStringLiteral("No readings log can be named after '%1' and '%2'.").arg(systemId, serialNo);
    // Needed before the open, which creates a missing file but not a missing folder.
    if (!common::files::makeFolders(readingsFolder(dataPath)))
        return QStringLiteral("The folder %1 cannot be made.").arg(readingsFolder(dataPath));
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        return file.errorString();
    // Test 3 with "1.5", 1.2345678 and 2 gives "3,1.5,1.23457,2": QString::number keeps six
    // significant digits and uses a point in every locale.
    const QByteArray line = (QString::number(testNumber) + QLatin1Char(',') + value + QLatin1Char(',') +
                             QString::number(first) + QLatin1Char(',') + QString::number(second))
                                .toUtf8() +
                            "\r\n";
    if (file.write(line) != line.size())
        return file.errorString();
    return std::nullopt;
}

} // namespace runval
