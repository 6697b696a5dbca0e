#pragma once
// Work folders of an operation that may be killed part way (a package export or import): a
// folder of its own, locked while the operation lives, so that the next operation can tell a
// folder left by a killed one (its lock free) from one in use, and remove it.

#include <functional>
#include <optional>
#include <QString>

namespace common::files {

// A folder "<parent>/<prefix>XXXXXX" made for one operation's working files, held by a lock
// on the folder itself for the object's life and removed with everything in it when the
// object goes. An operation killed part way leaves its folder behind, unlocked:
// sweepWorkFolders removes it.
class WorkFolder {
public:
    // Makes the folder (mode 0700) and takes its lock; nullopt with `error` saying why.
    static std::optional<WorkFolder> make(const QString& parent, const QString& prefix,
                                          QString* error = nullptr);

    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&& other) noexcept;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

private:
    WorkFolder(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    void release();
    QString path_;
    int fd_ = -1;
};

// Removes the folders of `parent` whose names start with `prefix` and whose lock no live
// operation holds, with everything in them (links are removed, never followed). `undo`, when
// given, is called with each such folder before it goes (its lock then held), to put right
// what the killed operation did outside it. Folders that cannot be opened (another user's)
// are left.
void sweepWorkFolders(const QString& parent, const QString& prefix,
                      const std::function<void(const QString& folder)>& undo = {});

// Removes a folder and everything in it without following links: a link inside is removed,
// never the file or folder it points to. True when nothing of it is left.
bool removeFolderTree(const QString& folder);

} // namespace common::files
