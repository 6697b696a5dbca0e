#pragma once
// Disks: whether a disk is full, and what a box says of it.

#include <QString>

namespace common::files {

// Whether the disk holding the folder `folder` has no room left for this user: less than
// kFullDiskRoom free, or no file left to make there. Asked after a write there failed: it
// failed for want of room, and the user is told so rather than the system's words.
inline constexpr qint64 kFullDiskRoom = qint64(1) << 20;
// The file-error number a write that found the disk full is reported under.
inline constexpr int kDiskFullError = 61;
bool diskFull(const QString& folder);
// What a box says of it: "The disk holding the folder "/lab/Procedures" is full: <notDone>.
// Free some space on that disk, then try again." (without `notDone`: "... is full. Free ...").
QString diskFullMessage(const QString& folder, const QString& notDone = {});
// Its two parts, for a box that puts what happened and what to do apart: "the disk holding
// the folder "/lab/Procedures" is full" and "Free some space on that disk, then try again."
QString diskFullText(const QString& folder);
QString diskFullCheck();

} // namespace common::files
