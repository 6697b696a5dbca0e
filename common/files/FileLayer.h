#pragma once
// The file layer: every file and folder of the lab tree is found through here.
//  - names match without regard to case when the exact name is absent;
//  - stored Windows paths (backslashes, drive letters) are converted when read;
//  - fixed-length record files keep their byte layout (Windows-1252, blank padded);
//  - every write of a settings, numbering or record file is atomic.
// Nothing here that finds or reads a file ever creates one.

#include <chrono>
#include <functional>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace common {
class Clock;
}

namespace common::files {

// ---- names ----

// A stored path as this system's path: backslashes become slashes and a leading drive
// letter ("C:") is dropped, so that "C:\Lab\Programs\" becomes "/Lab/Programs/" (a drive
// root maps to the file system root; a stored path never turns into one relative to the
// current folder). Blanks are kept: callers trim where their rules say so.
QString fromStoredPath(const QString& stored);
// Joins folder and name with exactly one separator (an empty folder gives the name).
QString join(const QString& folder, const QString& name);
// The path without trailing separators ("/" stays "/").
QString withoutTrailingSeparator(const QString& path);

// Finds `name` (which may hold several path parts, with either separator) below `folder`:
// the exact name when it exists, otherwise the first entry in name order matching without
// regard to case, part by part (the folder's own parts included).
// Returns the full path of what exists, or nullopt.
std::optional<QString> resolve(const QString& folder, const QString& name);
// As resolve(); when nothing exists, the path to create, with the name as given
// (existing parent folders matched without regard to case).
QString resolveForWrite(const QString& folder, const QString& name);
// A full path resolved part by part without regard to case; nullopt when absent.
std::optional<QString> resolvePath(const QString& path);
// As resolvePath(); when nothing exists, the existing leading parts as found and the rest
// as given.
QString resolvePathForWrite(const QString& path);
bool exists(const QString& folder, const QString& name);

// A lookup that tells a file that is certainly missing from one that could not be looked
// for: a folder on the way that cannot be listed (or reached) gives Unknown, never Missing.
enum class Presence { Found, Missing, Unknown };
struct Lookup {
    Presence presence = Presence::Missing;
    QString path;  // Found: the path of what exists
    QString error; // Unknown: why it could not be looked for
};
Lookup lookup(const QString& folder, const QString& name);
Lookup lookupPath(const QString& path);

// Calls `visit` with the name of each entry of `folder` as the system stores it (bytes, not
// "." or ".."), in the order the system lists them: for a caller that looks for a pattern
// rather than a name. False, with `error` saying why, when the folder cannot be listed.
bool forEachEntryName(const QString& folder, const std::function<void(const char* name)>& visit,
                      QString* error = nullptr);

// Whether the listed name `raw` (bytes) holds `part`, lower-case ASCII ending in a hyphen
// ("ing-", ".creating-"), without regard to case: for a pass over a folder of thousands that
// looks for the names a writer marks with a hyphen. A name without a hyphen is passed over on
// one search for it.
bool holdsMarkCaseBlind(const char* raw, std::string_view part);

// One folder's names, listed once, found by resolve()'s rule: the exact name when it is
// listed, otherwise the first listed name in name order that matches without regard to case.
// For a search that looks up many names in the same folder, where a case-blind lookup of
// each would list the whole folder each time. The folder itself is found as lookupPath()
// finds it. A snapshot: files made or removed after the listing are not seen.
// Making one costs the listing and a copy of the names' bytes: a writer that looks up a few
// names in a folder of thousands pays for those few (each a pass over the bytes, most names
// passed over on their first bytes); a search that looks up many gets an index of every name
// once it has looked up a few. Its look-ups make that index: one listing serves one thread.
class FolderListing {
public:
    explicit FolderListing(const QString& folder);
    // The same listing, with `visit` called for each name as the system stores it (bytes,
    // not "." or ".."), as forEachEntryName calls it: a caller that also looks for a pattern
    // among the names lists the folder once.
    FolderListing(const QString& folder, const std::function<void(const char* name)>& visit);
    // `name` is one part (no separator); "." and "..", or a name with a separator, are
    // looked up on disk as lookup() does. Unknown for every name when the folder could not
    // be listed.
    Lookup find(const QString& name) const;
    // Every listed name that matches `name` without regard to case, in name order.
    QStringList spellings(const QString& name) const;
    // The folder as found (as given when it was not found).
    const QString& folder() const { return folder_; }
    // Whether the folder was listed (neither missing nor unlistable).
    bool listed() const { return presence_ == Presence::Found; }
    // Calls `visit` with each name it holds now (bytes, as listed or as noted added), in no
    // particular order: a pattern looked for again without listing the folder again.
    void forEachName(const std::function<void(const char* name)>& visit) const;

    // Keep the listing true to what its owner changed in the folder since: a file it gave
    // the name `name`, or one it removed. Changes made by others are not seen.
    void noteAdded(const QString& name);
    void noteRemoved(const QString& name);

    // Look-ups answered by passes over the names before the index of every name is made.
    static constexpr int kLookupsBeforeIndex = 8;

private:
    struct Index {
        QSet<QString> exact;                // every name
        QHash<QString, QStringList> folded; // case-folded name -> its spellings in name order
    };
    const Index& index() const;
    // Keeps the listed name `raw`; where a kept name equal to `raw` starts (-1: none).
    void keep(const char* raw);
    qsizetype startOf(const QByteArray& raw) const;
    // The names that match `name` without regard to case by a pass over the bytes (the exact
    // one, when listed, alone).
    QStringList matchesByPass(const QString& name, bool firstOnly) const;

    QString folder_;
    Presence presence_ = Presence::Missing; // of the folder
    QString error_;
    std::vector<char> names_; // every name's bytes, each ended by a NUL (the first used_)
    size_t used_ = 0;
    std::vector<qsizetype> starts_; // where each name starts in names_; -1 once removed
    mutable int lookups_ = 0;
    mutable std::optional<Index> index_; // made after kLookupsBeforeIndex look-ups
};

// Removes every listed spelling of `name` in the listing's folder, and the name as given,
// and keeps the listing true. The folder is not synced: a caller that needs the removal
// on the disk syncs it after its other changes there (a removal lost in a power cut leaves
// the file, which the next removal takes). True when none of them is left.
bool removeListedFile(FolderListing& listing, const QString& name, QString* error = nullptr);

// Test seam: called with each folder before it is listed; returning false makes the listing
// fail as a folder without read permission does.
using ListFaultHook = std::function<bool(const QString& folder)>;
void setListFaultHook(ListFaultHook hook); // empty hook: no faults

// True when `name` can be a file name of its own: not "." or "..", and a name by the one
// rule of names (common/text/FieldText.h: no characters that change how a name reads without
// being seen, such as a line feed, carriage return or tab, bidirectional and zero-width format
// characters, the line and paragraph separators, and none that no file system can store, a
// surrogate half without its partner).
// Separators and the characters Windows refuses are the caller's rule.
bool usableAsFileName(const QString& name);

// ---- text encodings ----

// Windows-1252. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same value, so every byte round-trips.
QString fromWindows1252(const QByteArray& bytes);
QByteArray toWindows1252(const QString& text); // unmappable characters become '?'

// ---- whole files, written atomically ----

// Test seam: called at each step of an atomic write; returning false makes that step fail.
enum class WriteStep { Open, Write, Flush, Sync, Rename, SyncFolder };
using WriteFaultHook = std::function<bool(WriteStep)>;
void setWriteFaultHook(WriteFaultHook hook); // empty hook: no faults

// Writes the bytes to a temporary file in the same folder, syncs it, renames it over
// `path` (exactly as given: use resolveForWrite first) and syncs the folder. On a failure
// before the rename the old file is intact, no temporary file is left and `error` says
// why. A failure to sync the folder after the rename is reported too (the file then
// holds the new bytes, but they may not survive a power cut).
// A process killed in the middle can leave a temporary file ".<name>.tmp-XXXXXX" beside
// the target, never a half-written target; the next write of the same file removes it once
// it is stale.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Temporary files of a writer that was killed: a live writer holds a lock (flock) on its
// temporary file, so one that is unlocked and older than this was left behind.
inline constexpr std::chrono::minutes kStaleTemporaryAge{5};
// Removes the files of `folder` whose names start with `prefix` (without regard to case),
// that are older than kStaleTemporaryAge and that no process holds locked, with their
// "-journal" files. writeAtomically calls it for its own temporaries of the file it writes.
// One pass over the names as the system lists them; only the names that match are looked at.
void removeStaleTemporaries(const QString& folder, const QString& prefix);
// The same among the names of a listing made already (the folder is not listed again), which
// is kept true to what goes.
void removeStaleTemporaries(FolderListing& listing, const QString& prefix);
// Locks an open temporary file as in use (see removeStaleTemporaries).
void markTemporaryInUse(int fd);

// Reads a whole file (found without regard to case); nullopt when missing or unreadable.
std::optional<QByteArray> readAll(const QString& path);
// Reads the regular file at exactly `path`, never through a link: nullopt for a link, a
// folder, a device or pipe, and a missing or unreadable file. For files that come from
// outside (a package's prompt files), which are copied only as the plain files they are.
std::optional<QByteArray> readRegularFile(const QString& path);
// Removes a file (found without regard to case, every spelling of it) and syncs the
// folder. True when no such file is left.
bool removeFile(const QString& path, QString* error = nullptr);

// Who makes a rename durable: renameReplacing syncs the folder at once, or leaves it to a
// caller that renames many files in one folder and syncs it once after them (syncFolder).
// Until then a process killed at any instant leaves the new name (the system keeps it); a
// power cut may bring back the old one.
enum class FolderSync { Now, LeftToCaller };
// Renames `from` to `to` in one step, replacing a file `to` (rename(2): a reader opens the
// old file or the new one, never neither), and syncs the folder as `sync` says. The write
// fault hook's Rename and SyncFolder steps apply.
bool renameReplacing(const QString& from, const QString& to, QString* error = nullptr,
                     FolderSync sync = FolderSync::Now);
// Renames the file or folder `from` to `to` in one step, only when nothing is at `to`:
// false with `taken` set when something is. On a file system without a rename that refuses
// to replace, `to` is looked for first. The folder is not synced. The write fault hook's
// Rename step applies.
bool renameWithoutReplacing(const QString& from, const QString& to, bool* taken = nullptr,
                            QString* error = nullptr);
// Gives the file `existing` a second name `newName` (a hard link in the same folder), which
// must not exist. The write fault hook's Open step applies.
bool linkAs(const QString& existing, const QString& newName, QString* error = nullptr);
// Syncs a folder's entries to the disk (after a rename or removal in it). The write fault
// hook's SyncFolder step applies.
bool syncFolder(const QString& folder);
// Syncs a file's data to the disk.
bool syncFile(const QString& path);

// ---- disks ----

// Whether the disk holding the folder `folder` has no room left for this user: less than
// kFullDiskRoom free, or no file left to make there. Asked after a write there failed: it
// failed for want of room, and the user is told so rather than the system's words.
inline constexpr qint64 kFullDiskRoom = qint64(1) << 20;
bool diskFull(const QString& folder);
// What a box says of it: "The disk holding the folder "/lab/Procedures" is full: <notDone>.
// Free some space on that disk, then try again." (without `notDone`: "... is full. Free ...").
QString diskFullMessage(const QString& folder, const QString& notDone = {});
// Its two parts, for a box that puts what happened and what to do apart: "the disk holding
// the folder "/lab/Procedures" is full" and "Free some space on that disk, then try again."
QString diskFullText(const QString& folder);
QString diskFullCheck();

// ---- locks of files that several programs change ----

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

// ---- text files ----

// First line of a text file (Windows-1252; a line ends at CR LF, LF or CR), found without
// regard to case; "" for an empty file, nullopt when the file is missing or a folder.
std::optional<QString> readFirstLine(const QString& path);
// The first field of a line as a comma-separated reader returns it: leading blanks skipped,
// a field in double quotes ends at the closing quote, any other ends at the first comma
// (its trailing blanks dropped).
QString firstItem(const QString& line);
// The items of a list file's text (comment lines, parts): an item ends at a comma or a line
// end; one in double quotes may hold commas and loses its quotes.
QStringList listItems(const QString& text);

// ---- fixed-length record files ----

class RecordFile {
public:
    // A record length below 1 is taken as 1.
    RecordFile(QString path, int recordLength);
    const QString& path() const { return path_; }
    int recordLength() const { return length_; }

    // Record n (1-based) as text, exactly recordLength characters; a record past the end,
    // or a missing file, reads as blanks; a record cut short by the end of the file keeps
    // its bytes and is padded with blanks. NUL bytes are kept. The file is found without
    // regard to case and never created.
    QString read(int n = 1) const;
    // Writes record n (n >= 1): the text cut or blank-padded to the record length; records
    // before it that do not exist yet are written as blanks. Atomic.
    bool write(const QString& text, int n = 1, QString* error = nullptr);
    // Number of records, a final short record counted; 0 for a missing file.
    int recordCount() const;

private:
    QString path_;
    int length_;
};

// ---- marker files ----

// A marker file switches its option on by being present; its content is not read.
// A folder of the marker's name does not count.
bool markerPresent(const QString& folder, const QString& name);
// on: writes the marker (atomically, with `content`); off: removes every spelling of it.
bool setMarker(const QString& folder, const QString& name, bool on, const QByteArray& content = {},
               QString* error = nullptr);

} // namespace common::files
