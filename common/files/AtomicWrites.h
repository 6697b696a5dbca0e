#pragma once
// Atomic writes: a whole file replaced in one step, renames, links and syncs, and the
// temporaries a killed writer leaves.

#include "common/files/FileNames.h"

#include <chrono>
#include <functional>
#include <QByteArray>
#include <QString>

namespace common::files {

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
// the target, never a half-written target; the next write of the same file removes it: at
// once when the writer holds the file's lock (FileLock: every writer of a locked file holds
// it, so no other is in the middle of writing it), else once it is stale.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Temporary files of a writer that was killed: a live writer holds a lock (flock) on its
// temporary file, so one that is unlocked and older than this was left behind.
inline constexpr std::chrono::minutes kStaleTemporaryAge{5};
// Removes the files of `folder` whose names start with `prefix` (without regard to case),
// that are older than kStaleTemporaryAge and that no process holds locked, with their
// "-journal" files. writeAtomically calls it for its own temporaries of the file it writes.
// One pass over the names as the system lists them; only the names that match are looked at.
void removeStaleTemporaries(const QString& folder, const QString& prefix);
// The same for any of them that no process holds locked, whatever its age: for a writer that
// holds the lock every writer of the file takes.
void removeUnlockedTemporaries(const QString& folder, const QString& prefix);
// The same among the names of a listing made already (the folder is not listed again), which
// is kept true to what goes.
void removeStaleTemporaries(FolderListing& listing, const QString& prefix);
// Locks an open temporary file as in use (see removeStaleTemporaries).
void markTemporaryInUse(int fd);

// Who makes a rename durable: renameReplacing syncs the folder at once, or leaves it to a
// caller that renames many files in one folder and syncs it once after them (syncFolder).
// Until then a process killed at any instant leaves the new name (the system keeps it); a
// power cut may bring back the old one.
enum class FolderSync { Now, LeftToCaller };
// Renames `from` to `to` in one step, replacing a file `to` (rename(2): a reader opens the
// old file or the new one, never neither), and syncs the folder as `sync` says. A file `to`
// that is replaced hands its mode and group to `from` first (takeReplacedModeAndGroup). The
// write fault hook's Rename and SyncFolder steps apply.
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
// A file that replaces another keeps its mode and group: gives the regular file `file` the
// mode and group of the file `replaced` (nothing when there is none), so that those who shared
// it (a laboratory's group, folder 2775 and files 0664) share its successor. A group this user
// is not a member of stays as it was. writeAtomically and renameReplacing do so themselves.
void takeReplacedModeAndGroup(const QString& file, const QString& replaced);
// Makes the file `path` anew and empty, as every new file is made here: its mode what this
// user's umask leaves of 0666, shared as its folder is (SharedModes.h: the folder's group, and
// the group's write where the folder's group may write).
// For a file the database engine then fills, which it would make 0644 by itself. False, with
// `error` saying why (errno kept), when it exists already or cannot be made.
bool makeEmptyFile(const QString& path, QString* error = nullptr);
// Syncs a folder's entries to the disk (after a rename or removal in it). The write fault
// hook's SyncFolder step applies.
bool syncFolder(const QString& folder);
// Syncs a file's data to the disk.
bool syncFile(const QString& path);

} // namespace common::files
