#include "common/files/SharedModes.h"

#include "common/files/FileLayerInternals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files {

namespace {

using detail::setError;
using detail::systemError;

// What the object `made` takes from the folder it was made in (`parent`): the bits to add and
// the group to give, -1 for none.
struct Sharing {
    mode_t add = 0;
    gid_t group = gid_t(-1);
};

Sharing sharingFor(const struct stat& made, const struct stat& parent, bool groupWrites) {
    Sharing s;
    if (made.st_gid != parent.st_gid)
        s.group = parent.st_gid;
    if ((parent.st_mode & S_IWGRP) || groupWrites)
        s.add = S_ISDIR(made.st_mode) ? (S_IRGRP | S_IWGRP | S_IXGRP) : (S_IRGRP | S_IWGRP);
    return s;
}

// A change of group clears the set-group-id bit the kernel gave a folder made in a
// set-group-id folder: the mode is set after the group, with that bit kept.
template <typename Chown, typename Chmod>
void share(const struct stat& made, const struct stat& parent, bool groupWrites, Chown chown, Chmod chmod) {
    if (made.st_uid != ::geteuid())
        return; // another user's: not this program's to change
    const int saved = errno;
    const Sharing s = sharingFor(made, parent, groupWrites);
    bool grouped = false;
    if (s.group != gid_t(-1))
        grouped = chown(s.group) == 0; // refused where this user is no member of that group
    const mode_t mode = (made.st_mode & 07777) | s.add;
    if (mode != (made.st_mode & 07777) || grouped)
        chmod(mode);
    errno = saved;
}

} // namespace

void shareLikeFolder(int fd, const QString& folder, bool groupWrites) {
    struct stat made {};
    struct stat parent {};
    if (::fstat(fd, &made) != 0 || ::stat(QFile::encodeName(folder).constData(), &parent) != 0)
        return;
    share(
        made, parent, groupWrites, [fd](gid_t group) { return ::fchown(fd, uid_t(-1), group); },
        [fd](mode_t mode) { return ::fchmod(fd, mode); });
}

void shareLikeFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat made {};
    struct stat parent {};
    if (::lstat(native.constData(), &made) != 0 || S_ISLNK(made.st_mode) ||
        ::stat(folder.constData(), &parent) != 0)
        return;
    share(
        made, parent, false,
        [&native](gid_t group) { return ::lchown(native.constData(), uid_t(-1), group); },
        [&native](mode_t mode) { return ::chmod(native.constData(), mode); });
}

bool makeFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return false;
    shareLikeFolder(path);
    return true;
}

bool makeFolders(const QString& path, QString* error) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The folders to make, from the first missing one down.
    QStringList missing;
    for (QString at = absolute; !QFileInfo(at).isDir(); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    for (const QString& folder : missing) {
        if (!makeFolder(folder)) {
            const int code = errno;
            if (code == EEXIST && QFileInfo(folder).isDir())
                continue; // made by another program meanwhile
            setError(
                error,
                QStringLiteral("The folder \"%1\" could not be made: %2").arg(folder, systemError(code)));
            errno = code;
            return false;
        }
    }
    return true;
}

} // namespace common::files
