#include "common/settings/LastCalData.h"

#include "common/files/FileLayer.h"

namespace common::settings {

bool updateLastCalData(const QString& resultsPath,
                       const std::vector<std::pair<LastCalField, QString>>& values, QString* error) {
    const QString path = files::resolveForWrite(resultsPath, LastCalDataFile);
    const auto lock = files::FileLock::acquire(path, error);
    if (!lock)
        return false;
    files::RecordFile file(path, LastCalLayout::RecordLength);
    QString record = file.read(1);
    for (const auto& [field, value] : values) {
        if (!value.isEmpty())
            record.replace(field.first - 1, field.width, value.left(field.width).leftJustified(field.width));
    }
    return file.write(record, 1, error);
}

} // namespace common::settings
