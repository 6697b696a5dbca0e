#include "common/files/WholeFiles.h"

#include "common/files/FileLayerInternals.h"
#include "common/files/FileNames.h"
#include "common/files/KeptListings.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files {

namespace {

using detail::setError;
using detail::syncFolderNow;
using detail::systemError;

// The rest of the file open as `fd` (of `expected` bytes as far as is known), closed after.
std::optional<QByteArray> readAndClose(int fd, qsizetype expected) {
    const auto closeAfter = qScopeGuard([fd] { ::close(fd); });
    QByteArray data;
    data.reserve(expected);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return data;
        if (got > 0)
            data.append(buffer, static_cast<qsizetype>(got));
        else if (errno != EINTR)
            return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> readAll(const QString& path) {
    const auto found = resolvePath(path);
    if (!found)
        return std::nullopt;
    // One open, one look at what was opened and the reads: the small files read here are
    // read at every start of a program.
    const int fd = ::open(QFile::encodeName(*found).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return readAndClose(fd, S_ISREG(st.st_mode) ? static_cast<qsizetype>(st.st_size) : 0);
}

std::optional<QByteArray> readRegularFile(const QString& path) {
    // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a pipe from holding the open; the type is
    // checked on what was opened.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return readAndClose(fd, static_cast<qsizetype>(st.st_size));
}

bool removeFile(const QString& path, QString* error) {
    // Every spelling goes, so that no other spelling keeps the file "present".
    for (int round = 0; round < 64; ++round) {
        const auto found = resolvePath(path);
        if (!found)
            return true;
        const QFileInfo info(*found);
        if (info.isDir()) {
            setError(error, QStringLiteral("\"%1\" is a folder").arg(*found));
            return false;
        }
        const bool unlinked = ::unlink(QFile::encodeName(*found).constData()) == 0;
        const int code = errno;
        KeptListings::forget(); // the next round looks at the folder as it is now
        if (!unlinked) {
            setError(error, QStringLiteral("Could not remove \"%1\": %2").arg(*found, systemError(code)));
            return false;
        }
        syncFolderNow(info.absolutePath());
    }
    setError(error, QStringLiteral("Could not remove \"%1\"").arg(path));
    return false;
}
} // namespace common::files
