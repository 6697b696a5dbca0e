/*
 * Makes, holds and removes folders whose owner is shown by a flock on the folder itself. A
 * WorkFolder keeps the descriptor that carries the lock, and the kernel drops the lock when the
 * process dies, which is how sweepWorkFolders tells an abandoned folder from one in use. Since
 * making and locking are two steps, both sides check after locking that the folder still exists.
 * Each removal runs through removeOpenFolder, which empties the folder by descriptor, removes it
 * by path and then drops the kept listings.
 */
#include "common/files/WorkFolders.h"

#include "common/files/FileLayer.h"
#include "common/files/KeptListings.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <QRandomGenerator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files {

namespace {

QString workSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // sizeof counts the closing null, so the bound is 62 and the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return suffix;
}

// Removes everything below the folder open as `dirFd` (not the folder itself), without
// following links. True when all of it went.
bool removeContents(int dirFd) {
    // closedir closes the descriptor it was given, so the listing gets a duplicate and `dirFd`
    // stays open for the calls below. The two share one read position, hence the rewind.
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    ::rewinddir(dir);
    bool all = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that vanished meanwhile counts as removed; any other failure is remembered
            // and the loop goes on.
            all = all && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes this fail if a link has taken the folder's place since the look
            // above.
            const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                all = false;
                continue;
            }
            // The call stands left of `&&` so that an earlier failure does not skip it.
            all = removeContents(sub) && all;
            ::close(sub);
            all = (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && all;
        } else {
            all = (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) && all;
        }
    }
    ::closedir(dir);
    return all;
}

// Removes the folder at `path`, open as `fd`, and its contents.
bool removeOpenFolder(const QString& path, int fd) {
    const bool contents = removeContents(fd);
    // Tried even when some contents stayed; rmdir then fails and leaves the folder in place.
    const bool folder = ::rmdir(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
    KeptListings::forget();
    return contents && folder;
}

} // namespace

std::optional<WorkFolder> WorkFolder::make(const QString& parent, const QString& prefix, QString* error) {
    int code = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = join(parent, prefix + workSuffix());
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) != 0) {
            code = errno;
            if (code == EEXIST)
                continue;
            break;
        }
        // Between the folder's making and its lock a sweep may take it for a killed
        // operation's and remove it: then it is not ours, and another is made.
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            code = errno;
            if (code == ENOENT)
                continue;
            ::rmdir(native.constData());
            break;
        }
        // The lock is worth something only if the name still leads to the locked folder: a link
        // count of 0 means it was removed after the open, another inode or device that a different
        // folder now has the name.
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || held.st_nlink == 0 ||
            ::stat(native.constData(), &named) != 0 || named.st_ino != held.st_ino ||
            named.st_dev != held.st_dev) {
            ::close(fd);
            code = EEXIST;
            continue;
        }
        KeptListings::forget();
        return WorkFolder(path, fd);
    }
    if (error)
        *error = QStringLiteral("No work folder could be made in \"%1\": %2")
                     .arg(parent, QString::fromLocal8Bit(std::strerror(code)));
    return std::nullopt;
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
    // -1 marks the moved-from object as owning nothing, so its destructor removes nothing.
    other.fd_ = -1;
}

WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept {
    if (this != &other) {
        // The folder held until now is removed with its contents before the other is taken over.
        release();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

WorkFolder::~WorkFolder() {
    release();
}

void WorkFolder::release() {
    if (fd_ < 0)
        return;
    // Removed while still locked, so that no sweep takes it up half removed.
    removeOpenFolder(path_, fd_);
    ::close(fd_);
    fd_ = -1;
}

QString WorkFolder::filePath(const QString& name) const {
    return join(path_, name);
}

void sweepWorkFolders(const QString& parent, const QString& prefix,
                      const std::function<void(const QString& folder)>& undo) {
    // The names are gathered first, so that no folder is removed while its parent is being listed.
    QStringList candidates;
    forEachEntryName(parent, [&](const char* raw) {
        const QString name = QFile::decodeName(raw);
        if (name.startsWith(prefix))
            candidates << name;
    });
    for (const QString& name : std::as_const(candidates)) {
        const QString path = join(parent, name);
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue; // not a folder, gone, or another user's
        // LOCK_NB skips a folder in use at once instead of waiting for its operation to end.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            // A link count of 0 means another sweep removed the folder between the open and the
            // lock; `undo` must not run for it again.
            if (::fstat(fd, &held) == 0 && held.st_nlink > 0) {
                if (undo)
                    undo(path);
                removeOpenFolder(path, fd);
            }
        }
        ::close(fd);
    }
}

bool removeFolderTree(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder already missing counts as removed; a link at `folder` itself is refused and gives
    // false.
    if (fd < 0)
        return errno == ENOENT;
    const bool removed = removeOpenFolder(folder, fd);
    ::close(fd);
    return removed;
}

} // namespace common::files
