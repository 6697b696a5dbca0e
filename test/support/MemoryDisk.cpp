/*
 * Mounts a tmpfs on a folder for the life of the object; a step that fails leaves its reason in
 * whyNot_ and ends the constructor, so mounted_ is set only after mount() has succeeded.
 */
#include "MemoryDisk.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <QFile>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

MemoryDisk::MemoryDisk(const QString& folder, const char* size) : folder_(folder) {
    if (!QDir().mkpath(folder)) {
        whyNot_ = "not run: the folder " + folder.toStdString() + " could not be made";
        return;
    }
    if (::geteuid() != 0) {
        whyNot_ = "not run: the small disk is a memory file system, which needs the superuser to mount";
        return;
    }
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.c_str()) != 0) {
        whyNot_ = std::string("not run: the memory file system could not be mounted (") +
                  std::strerror(errno) + ")";
        return;
    }
    mounted_ = true;
}

MemoryDisk::~MemoryDisk() {
    // Without this test, an object that mounted nothing could detach another file system from the
    // same folder.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

} // namespace testsupport
