#pragma once
// What the file layer's own files share: path joins, test seams' hook slots, error texts and
// folder syncs. Not for use outside common/files.

#include <mutex>
#include <QByteArray>
#include <QString>

namespace common::files::detail {

// The path with backslashes as slashes.
QString slashes(const QString& path);
// `folder` and `part` joined with one slash (an empty folder gives the part).
QString joinParts(const QString& folder, const QString& part);

// A test seam's hook, set and read from any thread.
template <typename Hook> class HookSlot {
public:
    Hook get() {
        std::lock_guard<std::mutex> lock(mutex_);
        return hook_;
    }
    void set(Hook hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = std::move(hook);
    }

private:
    std::mutex mutex_;
    Hook hook_;
};

// The bytes of an ASCII text, which a listed name can be compared with without decoding it;
// empty for any other text.
QByteArray asciiBytes(const QString& text);
// Whether anything is at `path` (a link counts as itself).
bool entryExists(const QString& path);

// Sets `*error` to `text` when the caller asked for it.
void setError(QString* error, const QString& text);
// The system's words for error number `code`.
QString systemError(int code);
// Syncs a folder's entries to the disk, no test seam asked.
bool syncFolderNow(const QString& folder);

} // namespace common::files::detail
