/*
 * Compares the room the file system reports for this user with a fixed floor, and builds the
 * full-disk message from two texts that can also be used singly.
 */
#include "common/files/Disks.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>
#include <unistd.h>

namespace common::files {

bool diskFull(const QString& folder) {
    struct statvfs disk {};
    // A folder that cannot be queried counts as not full, so false does not prove there is room.
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    // The superuser may write into the room a disk keeps back for it.
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const auto files = ::geteuid() == 0 ? disk.f_ffree : disk.f_favail;
    const bool countsFiles = disk.f_files != 0; // some file systems keep no count of files
    // Block counts are in units of f_frsize; with 4096-byte units, 255 free blocks (1044480 bytes)
    // count as full and 256 (1048576) do not.
    return static_cast<qint64>(blocks) * static_cast<qint64>(disk.f_frsize) < kFullDiskRoom ||
           (countsFiles && files == 0);
}

QString diskFullText(const QString& folder) {
    return QStringLiteral("the disk holding the folder \"%1\" is full").arg(QDir::toNativeSeparators(folder));
}

QString diskFullCheck() {
    return QStringLiteral("Free some space on that disk, then try again.");
}

QString diskFullMessage(const QString& folder, const QString& notDone) {
    QString what = diskFullText(folder);
    // The text starts in lower case to fit inside a sentence; it is never empty, so index 0
    // exists.
    what[0] = what[0].toUpper();
    return what + (notDone.isEmpty() ? QString() : QStringLiteral(": ") + notDone) + QStringLiteral(". ") +
           diskFullCheck();
}
} // namespace common::files
