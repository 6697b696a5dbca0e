/*
 * Loads the last run's fixed-length record into memory and cuts single fields out of it. load
 * turns its failures into a returned text, so value can be used afterwards either way.
 */
#include "calibration-run/run-flow/start/LastRunRecord.h"

#include "common/files/FileLayer.h"
#include "common/files/RecordFields.h"

#include <stdexcept>

namespace runval {

namespace LastCalLayout = common::settings::LastCalLayout;

std::optional<QString> LastRunRecord::load(const QString& resultsPath) {
    try {
        if (resultsPath.trimmed().isEmpty())
            throw std::runtime_error("The certificates folder is not set.");
        const QString path = common::files::resolveForWrite(resultsPath, QStringLiteral("LastCalData.Txt"));
        // A missing file is created empty first, so the read below finds one.
        if (!common::files::exists(resultsPath, QStringLiteral("LastCalData.Txt"))) {
            QString error;
            if (!common::files::writeAtomically(path, QByteArray(), &error))
                throw std::runtime_error(error.toStdString());
        }
        record_ = common::files::RecordFields(common::files::RecordFile(path, LastCalLayout::RecordLength))
                      .record();
    } catch (const std::exception& e) {
        // A full-length blank record keeps every field position valid and drops data from an
        // earlier load.
        record_ = QByteArray(LastCalLayout::RecordLength, ' ');
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

QString LastRunRecord::value(common::settings::LastCalField field) const {
    // Field positions count from 1 and the record from 0: a field with first 1 starts at offset 0.
    return common::text::fieldText(record_, field.first - 1, field.width);
}

} // namespace runval
