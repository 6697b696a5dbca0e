#pragma once
// Locks of files that several programs change, and why a lock was not had.

#include <chrono>
#include <functional>
#include <optional>
#include <QString>

namespace common {
class Clock;
}

namespace common::files {

// How long a writer waits for another program's lock before it gives up. The lock is held
// only for a read-modify-write, so a wait this long means the holder is stuck.
inline constexpr std::chrono::milliseconds kLockWait{10000};

// Why a lock was not had.
struct LockRefusal {
    enum class Kind {
        HeldElsewhere, // another holder has it: another program, or another window of this one
        CannotCreate,  // its lock file cannot be made or opened for writing: nobody holds it,
                       // this user may not write there (permissions, a read-only drive)
        CannotLock,    // its lock file is open but the system refused the lock itself: nobody
                       // holds it, the drive or share keeps no locks (no lock service on a
                       // network share) or the system ran short of them
    };
    Kind kind = Kind::HeldElsewhere;
    QString lockFile;   // the lock file
    QString unwritable; // CannotCreate: the lock file's folder, or the lock file itself where it
                        // exists and is what cannot be opened for writing; CannotLock: the lock
                        // file
    QString reason;     // CannotCreate, CannotLock: the system's words ("Permission denied", ...)
    int code = 0;       // CannotCreate, CannotLock: the system's error number
    bool heldElsewhere() const { return kind == Kind::HeldElsewhere; }
};
// A refusal of kind CannotCreate or CannotLock in words, in two parts that a box joins: what
// cannot be written or locked and why ("the folder "/lab/Procedures" cannot be written
// (Permission denied)", "the file "/lab/Procedures/.proc3.mdb.lock" cannot be locked (No locks
// available)"), and what to check (permissions, a read-only drive or share; a folder that is
// missing; a share without locks).
QString cannotWriteText(const LockRefusal& refusal);
QString cannotWriteCheck(const LockRefusal& refusal);
// Both as two sentences: "The folder "..." cannot be written (Permission denied). Check ...".
QString cannotWriteMessage(const LockRefusal& refusal);

// What a try for a lock, or for something made of one (a procedure's claim), gave: the thing,
// or the refusal that says why not.
template <class T> class Attempt {
public:
    Attempt(T value) : value_(std::move(value)) {}
    Attempt(LockRefusal refusal) : refusal_(std::move(refusal)) {}
    explicit operator bool() const { return value_.has_value(); }
    bool has_value() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Lets the thing go (a lock or claim released).
    void reset() { value_.reset(); }
    // Why it was not had; meaningless when it was.
    const LockRefusal& refusal() const { return refusal_; }
    bool heldElsewhere() const { return !value_ && refusal_.heldElsewhere(); }
    bool cannotCreate() const { return !value_ && refusal_.kind == LockRefusal::Kind::CannotCreate; }
    bool cannotLock() const { return !value_ && refusal_.kind == LockRefusal::Kind::CannotLock; }

private:
    std::optional<T> value_;
    LockRefusal refusal_;
};

// Test seam: called with a lock file's folder before the lock file is made or opened there;
// returning false makes it fail as in a folder this user may only read (EACCES), whoever the
// process runs as.
using LockFolderFaultHook = std::function<bool(const QString& folder)>;
void setLockFolderFaultHook(LockFolderFaultHook hook); // empty hook: no faults
// Test seam: called with a lock file, open, just before it is locked; a non-zero error number
// makes the lock fail with it as the system's would (ENOLCK: a share that keeps no locks).
using LockFaultHook = std::function<int(const QString& lockFile)>;
void setLockFaultHook(LockFaultHook hook); // empty hook: no faults

// An exclusive lock on a file that several programs change (a numbering file, the customer
// list, the registry): flock on the sibling lock file ".<name in lower case>.lock", so that
// every spelling of the name shares one lock. Held for one read-modify-write: take the lock,
// re-read the file, apply the change, write it atomically, release. The lock ends with the
// object, or with the process that holds it.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Takes the lock of `path` (the guarded file, which need not exist yet). While another
    // holder has it, retries until `wait` has passed on `clock` (none: the system's clock);
    // then the refusal, with `error` saying why. A lock file that cannot be made or opened
    // for writing (CannotCreate), or that the system will not lock (CannotLock), is refused at
    // once, `error` saying which folder or file cannot be written or locked and what to check.
    static Attempt<FileLock> acquire(const QString& path, QString* error = nullptr,
                                     std::chrono::milliseconds wait = kLockWait, Clock* clock = nullptr);
    // Takes the lock only when it is free now.
    static Attempt<FileLock> tryAcquire(const QString& path);
    // The lock file that guards `path`.
    static QString lockFilePath(const QString& path);
    // Whether this process holds the lock of `path` now (any spelling of its name).
    static bool heldHere(const QString& path);

    bool held() const { return fd_ >= 0; }
    void release();
    // Removes the lock file, then releases (a lock that marks a claim on a name or number).
    void releaseAndRemove();

private:
    static Attempt<FileLock> take(const QString& path, QString* error, std::chrono::milliseconds wait,
                                  Clock& clock);
    int fd_ = -1;
    QString lockPath_;
};

} // namespace common::files
