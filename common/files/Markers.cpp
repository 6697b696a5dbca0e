#include "common/files/Markers.h"

#include "common/files/AtomicWrites.h"
#include "common/files/FileNames.h"
#include "common/files/WholeFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace common::files {

bool markerPresent(const QString& folder, const QString& name) {
    const auto found = resolve(folder, name);
    if (!found)
        return false;
    // As the file's own status says, through a link: a folder of the name is no marker.
    struct stat st {};
    return ::stat(QFile::encodeName(*found).constData(), &st) != 0 || !S_ISDIR(st.st_mode);
}

bool setMarker(const QString& folder, const QString& name, bool on, const QByteArray& content,
               QString* error) {
    if (!on)
        return removeFile(join(folder, name), error);
    return writeAtomically(resolveForWrite(folder, name), content, error);
}
} // namespace common::files
