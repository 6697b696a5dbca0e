#include "common/files/FileLocks.h"

#include "common/files/FileLayerInternals.h"
#include "common/files/SharedModes.h"

#include "common/services/Clock.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files {

namespace {

using detail::HookSlot;
using detail::joinParts;
using detail::setError;
using detail::slashes;
using detail::systemError;

} // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), lockPath_(std::move(other.lockPath_)) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        lockPath_ = std::move(other.lockPath_);
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

QString FileLock::lockFilePath(const QString& path) {
    const QFileInfo info(slashes(path));
    return joinParts(info.absolutePath(),
                     QStringLiteral(".") + info.fileName().toLower() + QStringLiteral(".lock"));
}

namespace {
// The lock files this process holds (FileLock::heldHere).
struct HeldLocks {
    std::mutex mutex;
    std::multiset<QString> paths;
};
HeldLocks& heldLocks() {
    static HeldLocks held;
    return held;
}
void noteHeld(const QString& lockPath, bool held) {
    HeldLocks& locks = heldLocks();
    const std::lock_guard guard(locks.mutex);
    if (held)
        locks.paths.insert(lockPath);
    else if (const auto it = locks.paths.find(lockPath); it != locks.paths.end())
        locks.paths.erase(it);
}
} // namespace

bool FileLock::heldHere(const QString& path) {
    HeldLocks& locks = heldLocks();
    const std::lock_guard guard(locks.mutex);
    return locks.paths.count(lockFilePath(path)) > 0;
}

namespace {
// The clock of the programs that hand none to a lock.
Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

HookSlot<LockFolderFaultHook>& lockFolderHook() {
    static HookSlot<LockFolderFaultHook> slot;
    return slot;
}

HookSlot<LockFaultHook>& lockHook() {
    static HookSlot<LockFaultHook> slot;
    return slot;
}

// Locks the open lock file `fd` if no one holds it, the fault hook asked first: 0, or the
// system's error number (EWOULDBLOCK while another holder has it).
int lockNow(int fd, const QString& lockPath) {
    if (const LockFaultHook hook = lockHook().get())
        if (const int code = hook(lockPath); code != 0)
            return code;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// The lock file opened (made when missing), the fault hook asked first; -1 with errno set when
// it cannot be. One this program makes is everyone's to open who may write the file it serves
// (`served`) or its folder, whatever this user's umask: the folder's group, and its write where
// the folder's or the file's group may write. One another user made earlier that this user may
// not write, in a folder this user may write, is opened to read: a lock is taken on it all the
// same.
int openLockFile(const QString& lockPath, const QByteArray& native, const QString& served) {
    const QString folder = QFileInfo(lockPath).absolutePath();
    if (const LockFolderFaultHook hook = lockFolderHook().get(); hook && !hook(folder)) {
        errno = EACCES;
        return -1;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat file {};
            const bool groupWrites =
                ::stat(QFile::encodeName(served).constData(), &file) == 0 && (file.st_mode & S_IWGRP) != 0;
            shareLikeFolder(fd, folder, groupWrites);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        // Another user's lock file in a folder this user may write: locked read-only. In a folder
        // this user may only read the writer could not write either: refused here, naming it.
        if (errno == EACCES) {
            if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
                fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                return fd;
            errno = EACCES;
            return -1;
        }
        if (errno != ENOENT)
            return -1;
        // Removed by its holder between the two opens: made anew.
    }
    return -1;
}

// Why the lock file `lockPath` could not be opened (errno `code`).
LockRefusal cannotCreate(const QString& lockPath, const QByteArray& native, int code) {
    LockRefusal refusal;
    refusal.kind = LockRefusal::Kind::CannotCreate;
    refusal.lockFile = lockPath;
    refusal.code = code;
    refusal.reason = systemError(code);
    // The folder cannot be written, or (in a folder this user may write) the lock file that
    // exists there cannot be opened for writing: another user's file. The test seam stands
    // for the folder.
    const QString folder = QFileInfo(lockPath).absolutePath();
    struct stat st {};
    const bool fileAlone = code == EACCES && !lockFolderHook().get() &&
                           ::access(QFile::encodeName(folder).constData(), W_OK) == 0 &&
                           ::stat(native.constData(), &st) == 0;
    refusal.unwritable = fileAlone ? lockPath : folder;
    return refusal;
}

// Why the system would not lock the lock file `lockPath` (errno `code`) that nobody holds.
LockRefusal cannotLock(const QString& lockPath, int code) {
    LockRefusal refusal;
    refusal.kind = LockRefusal::Kind::CannotLock;
    refusal.lockFile = lockPath;
    refusal.unwritable = lockPath;
    refusal.code = code;
    refusal.reason = systemError(code);
    return refusal;
}

} // namespace

QString cannotWriteText(const LockRefusal& refusal) {
    if (refusal.kind == LockRefusal::Kind::CannotLock)
        return QStringLiteral("the file \"%1\" cannot be locked (%2)").arg(refusal.lockFile, refusal.reason);
    const bool folder = refusal.unwritable != refusal.lockFile;
    if (folder && refusal.code == ENOENT)
        return QStringLiteral("the folder \"%1\" cannot be found (%2)")
            .arg(refusal.unwritable, refusal.reason);
    return QStringLiteral("the %1 \"%2\" cannot be written (%3)")
        .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"), refusal.unwritable, refusal.reason);
}

QString cannotWriteCheck(const LockRefusal& refusal) {
    if (refusal.kind == LockRefusal::Kind::CannotLock)
        return QStringLiteral("Check that the drive or share of its folder keeps file locks (on a network "
                              "share, that its lock service is running), then try again.");
    const bool folder = refusal.unwritable != refusal.lockFile;
    if (folder && refusal.code == ENOENT)
        return QStringLiteral("Check that the folder exists and that its drive or share is connected.");
    if (folder)
        return QStringLiteral("Check that this user may write to that folder (its permissions) and that its "
                              "drive or share is not mounted read-only.");
    return QStringLiteral(
        "Check that this user may write to that file and its folder (their permissions) and "
        "that its drive or share is not mounted read-only.");
}

QString cannotWriteMessage(const LockRefusal& refusal) {
    const QString what = cannotWriteText(refusal);
    return what.left(1).toUpper() + what.mid(1) + QStringLiteral(". ") + cannotWriteCheck(refusal);
}

void setLockFolderFaultHook(LockFolderFaultHook hook) {
    lockFolderHook().set(std::move(hook));
}

void setLockFaultHook(LockFaultHook hook) {
    lockHook().set(std::move(hook));
}

Attempt<FileLock> FileLock::acquire(const QString& path, QString* error, std::chrono::milliseconds wait,
                                    Clock* clock) {
    return take(path, error, wait, clock ? *clock : systemClock());
}

Attempt<FileLock> FileLock::tryAcquire(const QString& path) {
    return take(path, nullptr, std::chrono::milliseconds(0), systemClock());
}

Attempt<FileLock> FileLock::take(const QString& path, QString* error, std::chrono::milliseconds wait,
                                 Clock& clock) {
    FileLock lock;
    lock.lockPath_ = lockFilePath(path);
    const QByteArray native = QFile::encodeName(lock.lockPath_);
    const qint64 deadline = clock.monotonicMs() + wait.count();
    // Retries come quickly at first, then at most every 20 ms.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        const int fd = openLockFile(lock.lockPath_, native, path);
        if (fd < 0) {
            LockRefusal refusal = cannotCreate(lock.lockPath_, native, errno);
            setError(error, cannotWriteMessage(refusal));
            return refusal;
        }
        const int code = lockNow(fd, lock.lockPath_);
        if (code == 0) {
            // A holder that removed the lock file before releasing it leaves this descriptor
            // on a file no other program finds: take the lock again on the one in place.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                lock.fd_ = fd;
                noteHeld(lock.lockPath_, true);
                return lock;
            }
            ::close(fd);
            continue;
        }
        ::close(fd);
        // Anything but another holder (no locks on a share, none left, ...) is refused at
        // once: waiting would not change it, and nobody holds the file.
        if (code != EWOULDBLOCK && code != EINTR) {
            LockRefusal refusal = cannotLock(lock.lockPath_, code);
            setError(error, cannotWriteMessage(refusal));
            return refusal;
        }
        if (clock.monotonicMs() >= deadline) {
            setError(error, QStringLiteral("\"%1\" is locked by another program.").arg(path));
            LockRefusal refusal; // held elsewhere
            refusal.lockFile = lock.lockPath_;
            return refusal;
        }
        clock.pauseSeconds(std::chrono::duration<double>(pause).count());
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

void FileLock::release() {
    if (fd_ < 0)
        return;
    noteHeld(lockPath_, false);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

void FileLock::releaseAndRemove() {
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(lockPath_).constData());
    release();
}
} // namespace common::files
