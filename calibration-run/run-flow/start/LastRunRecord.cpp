#include "calibration-run/run-flow/start/LastRunRecord.h"

#include "common/files/FileLayer.h"

#include <stdexcept>

namespace runval {

namespace LastCalLayout = common::settings::LastCalLayout;

std::optional<QString> LastRunRecord::load(const QString& resultsPath) {
    try {
        if (resultsPath.trimmed().isEmpty())
            throw std::runtime_error("The certificates folder is not set.");
        const QString path = common::files::resolveForWrite(resultsPath, QStringLiteral("LastCalData.Txt"));
        if (!common::files::exists(resultsPath, QStringLiteral("LastCalData.Txt"))) {
            QString error;
            if (!common::files::writeAtomically(path, QByteArray(), &error))
                throw std::runtime_error(error.toStdString());
        }
        record_ = common::files::RecordFile(path, LastCalLayout::RecordLength).read(1);
    } catch (const std::exception& e) {
        record_ = QString(LastCalLayout::RecordLength, QLatin1Char(' '));
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

QString LastRunRecord::value(common::settings::LastCalField field) const {
    const QString text = record_.mid(field.first - 1, field.width);
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QChar(0)))
        --n;
    return text.left(n);
}

} // namespace runval
