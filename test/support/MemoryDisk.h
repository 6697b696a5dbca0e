#pragma once
// A small disk for a test: a memory file system of a given size mounted on a folder, and
// unmounted (lazily, so that files still open do not keep it) when the object goes. Only the
// superuser may mount one; otherwise, or when the mount fails, `whyNot` says why, for the
// test to say that it did not run.

#include <QString>
#include <string>

namespace testsupport {

class MemoryDisk {
public:
    // Mounts a memory file system of `size` ("4m", "8m") on the folder `folder`, made first.
    MemoryDisk(const QString& folder, const char* size);
    MemoryDisk(const MemoryDisk&) = delete;
    MemoryDisk& operator=(const MemoryDisk&) = delete;
    ~MemoryDisk();

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    QString folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace testsupport

// Skips the current test when `disk` (a MemoryDisk) was not mounted, saying why.
#define SKIP_UNLESS_MOUNTED(disk)                                                                            \
    if (!(disk).mounted())                                                                                   \
    GTEST_SKIP() << (disk).whyNot()
