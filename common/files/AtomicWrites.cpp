/*
 * Writes, creates, renames and links files in folders that several processes may use at once. A
 * full write goes to a hidden temporary beside the target, which is synced and then renamed over
 * it, so a reader finds either the old contents or the new. The writer holds a lock on its
 * temporary while filling it, and the clean-up of left-over temporaries takes the same lock before
 * deleting. Most steps first ask one process-wide hook, which can make them fail. Functions that
 * change a folder's names drop the kept listings when they return, whether or not they succeeded.
 */
#include "common/files/AtomicWrites.h"

#include "common/files/FileLayerInternals.h"
#include "common/files/FileLocks.h"
#include "common/files/KeptListings.h"
#include "common/files/SharedModes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files {

namespace {

using detail::asciiBytes;
using detail::HookSlot;
using detail::joinParts;
using detail::setError;
using detail::syncFolderNow;
using detail::systemError;

// Gives the new file open as `fd` the mode and group of the file `replaced` it takes the place
// of, so that those who shared that file (a laboratory's group) share its successor. A group
// this user is not a member of cannot be given: the file keeps the one it was made with.
void takeModeAndGroup(int fd, const struct stat& replaced) {
    // Best effort: a failure here does not stop the write. errno is put back so that the caller's
    // own last error can still be read.
    const int saved = errno;
    ::fchmod(fd, replaced.st_mode & 07777);
    // The mode is set before the group, so it holds even when the group cannot be given. A uid of
    // -1 leaves the owner as it is.
    struct stat made {};
    if (::fstat(fd, &made) == 0 && made.st_gid != replaced.st_gid &&
        ::fchown(fd, uid_t(-1), replaced.st_gid) == 0)
        ::fchmod(fd, replaced.st_mode & 07777); // a change of group clears the set-group-id bit
    errno = saved;
}

// A static inside the function is built at its first use, so the hook can be set or asked at any
// point of the program's start.
HookSlot<WriteFaultHook>& writeHook() {
    static HookSlot<WriteFaultHook> slot;
    return slot;
}

// With no hook set every step may go ahead. When the hook returns false, the caller takes its
// failure path without making the system call.
bool stepAllowed(WriteStep step) {
    const WriteFaultHook hook = writeHook().get();
    return !hook || hook(step);
}

// Six characters out of 36 give about 2.2 billion names. bounded(36) yields 0 to 35, so the
// terminating zero of kChars is never picked; the number must follow the length of kChars.
QString randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

} // namespace

// An empty hook allows every step again.
void setWriteFaultHook(WriteFaultHook hook) {
    writeHook().set(std::move(hook));
}

// On failure the file at `path` is as it was, with one exception: when only the sync of the folder
// fails, the result is false although the new contents are in place.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A path that ends in a slash, such as "/data/reports/", has an empty file name.
    if (name.isEmpty()) {
        setError(error, QStringLiteral("No file name in \"%1\"").arg(path));
        return false;
    }
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    // The temporary lies in the target's own folder because rename() works only within one file
    // system. For "a.txt" it is called something like ".a.txt.tmp-k3x9q0", and the dot hides it
    // from ordinary listings.
    const QString tempPrefix = QStringLiteral(".") + name + QStringLiteral(".tmp-");
    // When the lock of this path is held here, unlocked temporaries go whatever their age.
    // Otherwise only old ones do, since another writer may have created its file a moment ago and
    // not locked it yet.
    if (FileLock::heldHere(path))
        removeUnlockedTemporaries(folder, tempPrefix);
    else
        removeStaleTemporaries(folder, tempPrefix);
    int fd = -1;
    QByteArray temp;
    // Reported when the hook refuses the step, as no system call has then set errno.
    int openError = EIO;
    if (stepAllowed(WriteStep::Open)) {
        // O_EXCL makes open() fail on a name that exists, so a file of another writer is never
        // opened. Only that case is tried again with a new suffix; any other error, such as a
        // missing permission, ends the loop at once.
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp = QFile::encodeName(folder + QLatin1Char('/') + tempPrefix + randomSuffix());
            fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            openError = errno;
    }
    if (fd < 0) {
        setError(error, QStringLiteral("Could not create a temporary file beside \"%1\": %2")
                            .arg(path, systemError(openError)));
        return false;
    }

    // Locked before the first byte is written; the lock lasts until the close below.
    markTemporaryInUse(fd);

    // The error code is passed by value, so it is read before close() and unlink() can change
    // errno. After the regular close fd is -1 and is not closed twice.
    auto fail = [&](const QString& what, int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        setError(error, QStringLiteral("Could not %1 \"%2\": %3").arg(what, path, systemError(code)));
        return false;
    };

    // Keep the permissions and group of the file being replaced; a new file is shared as its
    // folder is.
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        takeModeAndGroup(fd, st);
    else
        shareLikeFolder(fd, folder);

    if (!stepAllowed(WriteStep::Write))
        return fail(QStringLiteral("write"), EIO);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write() may take less than it is offered: of 10000 bytes it may take 4096, and the loop goes
    // on with the other 5904. Empty contents skip the loop and give an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("write"), errno);
        }
        // No progress and no error would keep this loop running for ever, so it counts as a
        // failure.
        if (n == 0)
            return fail(QStringLiteral("write"), EIO);
        data += n;
        left -= n;
    }
    // Writes go straight to the descriptor: nothing is buffered in this process.
    if (!stepAllowed(WriteStep::Flush))
        return fail(QStringLiteral("flush"), EIO);
    // The contents must be on the disk before the rename. Otherwise a power failure could leave
    // the target's name on a file whose data never arrived.
    if (!stepAllowed(WriteStep::Sync) || ::fsync(fd) != 0)
        return fail(QStringLiteral("sync"), errno ? errno : EIO);
    // Some file systems report a failed write only at close, so the result matters. Linux frees
    // the descriptor even then, which is why fd is cleared before the result is looked at.
    const int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0)
        return fail(QStringLiteral("close"), errno);
    // Replaces the target in one step. A symbolic link at that path is itself replaced, not the
    // file it points to.
    if (!stepAllowed(WriteStep::Rename) || ::rename(temp.constData(), target.constData()) != 0)
        return fail(QStringLiteral("replace"), errno ? errno : EIO);
    // The new name is an entry of the folder, and only syncing the folder makes it last through a
    // power failure. The temporary is gone by now, so there is nothing for fail() to clean up.
    if (!stepAllowed(WriteStep::SyncFolder) || !syncFolderNow(folder)) {
        setError(error, QStringLiteral("\"%1\" was written, but its folder could not be synced").arg(path));
        return false;
    }
    return true;
}

// The lock is advisory: it holds off only those who ask for it, as removeStaleAmong() does before
// it deletes.
void markTemporaryInUse(int fd) {
    // The lock ends when the file is closed, or with its process.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

namespace {

// Whether the listed name `raw` starts with `prefix` without regard to case; `asciiPrefix`
// holds the prefix's bytes when it is ASCII (most are: the names this program makes), and
// then the name is decided on its bytes.
bool startsWithCaseBlind(const char* raw, const QString& prefix, const QByteArray& asciiPrefix) {
    // An empty asciiPrefix beside a prefix that is not empty means that the prefix has other than
    // ASCII letters; the name must then be decoded to compare its case.
    if (asciiPrefix.isEmpty() && !prefix.isEmpty())
        return QFile::decodeName(raw).startsWith(prefix, Qt::CaseInsensitive);
    for (qsizetype i = 0; i < asciiPrefix.size(); ++i) {
        // std::tolower() is undefined for negative values, which a plain char can hold. The test
        // for the zero byte ends the loop at the end of a name shorter than the prefix.
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '\0' || std::tolower(c) != std::tolower(static_cast<unsigned char>(asciiPrefix[i])))
            return false;
    }
    return true;
}

// Removes the stale temporaries among `names` (listed in `folder`), calling `removed` with
// each name that went.
void removeStaleAmong(const QString& folder, const QStringList& names,
                      const std::function<void(const QString& removed)>& removed,
                      std::chrono::seconds age = kStaleTemporaryAge) {
    // At time 10000 with an age of 3600, files changed before 6400 are stale. Age 0 takes the
    // largest number instead of the present time, so that a file of this very second, or one dated
    // ahead by another machine's clock, counts too.
    const qint64 staleBefore = age.count() == 0 ? std::numeric_limits<qint64>::max()
                                                : QDateTime::currentSecsSinceEpoch() - age.count();
    for (const QString& entryName : names) {
        // A journal is removed only together with the file it belongs to, below.
        if (entryName.endsWith(QLatin1String("-journal")))
            continue;
        const QByteArray native = QFile::encodeName(joinParts(folder, entryName));
        struct stat st {};
        // lstat() does not follow symbolic links, so a link is passed over and its target left
        // alone. A name that went since the listing is skipped as well.
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime >= staleBefore)
            continue;
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Removed while locked here, so that no writer can take it up in between.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(native.constData());
            ::unlink((native + "-journal").constData());
            KeptListings::forget();
            // The journal is reported as gone whether or not there was one.
            removed(entryName);
            removed(entryName + QStringLiteral("-journal"));
        }
        ::close(fd);
    }
}

} // namespace

namespace {

// Collects the names first, so that nothing is deleted while the folder is still being read.
QStringList temporariesIn(const QString& folder, const QString& prefix) {
    const QByteArray asciiPrefix = asciiBytes(prefix);
    QStringList candidates;
    forEachEntryName(folder, [&](const char* raw) {
        if (startsWithCaseBlind(raw, prefix, asciiPrefix))
            candidates << QFile::decodeName(raw);
    });
    return candidates;
}

} // namespace

void removeStaleTemporaries(const QString& folder, const QString& prefix) {
    removeStaleAmong(folder, temporariesIn(folder, prefix), [](const QString&) {});
}

// For callers that know no other writer is starting a temporary with this prefix: one that is
// created but not yet locked would be removed.
void removeUnlockedTemporaries(const QString& folder, const QString& prefix) {
    removeStaleAmong(
        folder, temporariesIn(folder, prefix), [](const QString&) {}, std::chrono::seconds(0));
}

// Takes the names from a listing the caller already has, and tells that listing what was removed
// so that it stays in step with the folder.
void removeStaleTemporaries(FolderListing& listing, const QString& prefix) {
    const QByteArray asciiPrefix = asciiBytes(prefix);
    QStringList candidates;
    listing.forEachName([&](const char* raw) {
        if (startsWithCaseBlind(raw, prefix, asciiPrefix))
            candidates << QFile::decodeName(raw);
    });
    removeStaleAmong(listing.folder(), candidates,
                     [&listing](const QString& removed) { listing.noteRemoved(removed); });
}

// `taken` tells a name that is in use from any other failure, so that a caller can try another
// name. The folder is not synced here.
bool renameWithoutReplacing(const QString& from, const QString& to, bool* taken, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    if (taken)
        *taken = false;
    if (!stepAllowed(WriteStep::Rename)) {
        setError(error, QStringLiteral("Could not rename \"%1\" to \"%2\"").arg(from, to));
        return false;
    }
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel tests for the target and renames in one step, so a file created by someone else
    // at that moment is not overwritten.
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: the name is looked for first.
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0) {
            // `result` is still -1, so this case goes on to the same branch below as a refusal by
            // the kernel.
            errno = EEXIST;
        } else {
            result = ::rename(source.constData(), target.constData());
        }
    }
    if (result == 0)
        return true;
    const int code = errno;
    if (code == EEXIST || code == ENOTEMPTY) {
        if (taken)
            *taken = true;
        setError(error, QStringLiteral("\"%1\" exists already").arg(to));
        return false;
    }
    setError(error, QStringLiteral("Could not rename \"%1\" to \"%2\": %3").arg(from, to, systemError(code)));
    return false;
}

// Does nothing when `replaced` is absent or not a regular file. O_NOFOLLOW keeps a symbolic link
// at `file` from passing the change on to its target.
void takeReplacedModeAndGroup(const QString& file, const QString& replaced) {
    const int saved = errno;
    struct stat st {};
    if (::stat(QFile::encodeName(replaced).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            takeModeAndGroup(fd, st);
            ::close(fd);
        }
    }
    errno = saved;
}

// Creating the file is itself the test whether the name is free: O_EXCL refuses an existing one.
// errno is restored after the message is made, so the caller can check it for EEXIST.
bool makeEmptyFile(const QString& path, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        setError(error, QStringLiteral("Could not create \"%1\": %2").arg(path, systemError(code)));
        errno = code;
        return false;
    }
    shareLikeFolder(fd, QFileInfo(path).absolutePath());
    ::close(fd);
    return true;
}

bool syncFolder(const QString& folder) {
    return stepAllowed(WriteStep::SyncFolder) && syncFolderNow(folder);
}

// fdatasync() writes the contents and what is needed to read them, such as the size, but may leave
// out the times. A descriptor opened for reading is enough for it.
bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameReplacing(const QString& from, const QString& to, QString* error, FolderSync sync) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    // Done before the rename, because afterwards the replaced file is no longer there to ask, and
    // so that the new file has its mode from the moment it appears under the name.
    takeReplacedModeAndGroup(from, to);
    if (!stepAllowed(WriteStep::Rename) ||
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, QStringLiteral("Could not rename \"%1\" to \"%2\": %3")
                            .arg(from, to, systemError(errno ? errno : EIO)));
        return false;
    }
    // At this point the rename has happened, so false does not mean that the old file is still
    // there. A caller that renames several files can leave the sync out and call syncFolder() once
    // at the end.
    if (sync == FolderSync::Now && !syncFolder(QFileInfo(to).absolutePath())) {
        setError(
            error,
            QStringLiteral("\"%1\" was renamed, but the folder could not be synced to the disk").arg(to));
        return false;
    }
    return true;
}

// Both names then stand for one file, and so must lie on the same file system. link() fails when
// `newName` exists, so nothing is replaced.
bool linkAs(const QString& existing, const QString& newName, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    // Cleared so that a refusal by the hook is reported as EIO and not as some earlier, unrelated
    // error.
    errno = 0;
    if (!stepAllowed(WriteStep::Open) ||
        ::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) != 0) {
        setError(error, QStringLiteral("Could not make \"%1\" a second name of \"%2\": %3")
                            .arg(newName, existing, systemError(errno ? errno : EIO)));
        return false;
    }
    return true;
}
} // namespace common::files
