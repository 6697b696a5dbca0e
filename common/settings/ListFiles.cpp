#include "common/settings/ListFiles.h"

#include "common/files/FileLayer.h"
#include "common/text/StoredText.h"

namespace common::settings {

// Reads a list file into its items, first creating the file when it does not exist.
std::optional<QStringList> readListFile(const QString& folder, const QString& fileName) {
    const QString path = files::resolveForWrite(folder, fileName);
    std::optional<QByteArray> bytes = files::readAll(path);
    // The exists test keeps a file that is there but cannot be read from being replaced by an
    // empty one.
    if (!bytes && !files::exists(folder, fileName) && files::writeAtomically(path, QByteArray()))
        bytes = QByteArray();
    if (!bytes)
        return std::nullopt;
    return files::listItems(text::readText(*bytes));
}

} // namespace common::settings
