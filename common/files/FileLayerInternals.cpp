/*
 * Stateless helpers that turn Qt paths into the forms system calls and byte comparisons need, and
 * report failure through return values.
 */
#include "common/files/FileLayerInternals.h"

#include <algorithm>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files::detail {

QString slashes(const QString& path) {
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString joinParts(const QString& folder, const QString& part) {
    if (folder.isEmpty())
        return part;
    // The root already ends in a slash: "/" and "lab" give "/lab", not "//lab".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + part;
    return folder + QLatin1Char('/') + part;
}

QByteArray asciiBytes(const QString& text) {
    // One character from 0x80 up empties the whole result, so callers take empty as "compare as
    // text".
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })
               ? text.toLatin1()
               : QByteArray();
}

bool entryExists(const QString& path) {
    struct stat st {};
    // False also covers a failed look, such as a parent folder without search permission.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString systemError(int code) {
    return qt_error_string(code);
}

bool syncFolderNow(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A rename or new name survives a crash only once its folder is synced.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace common::files::detail
