#pragma once
// The file layer: every file and folder of the lab tree is found through here.
//  - names match without regard to case when the exact name is absent;
//  - stored Windows paths (backslashes) are converted when read;
//  - fixed-length record files keep their byte layout (Windows-1252, blank padded);
//  - every write of a settings, numbering or record file is atomic.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace common::files {

// ---- names ----

// A stored path with backslashes as this system's path ("C:\Lab\Programs\" -> "C:/Lab/Programs/").
QString fromStoredPath(const QString& stored);
// Joins folder and name with exactly one separator.
QString join(const QString& folder, const QString& name);

// Finds `name` (which may hold several path parts) below `folder`: the exact name when it
// exists, otherwise the first entry matching without regard to case, part by part.
// Returns the full path of what exists, or nullopt.
std::optional<QString> resolve(const QString& folder, const QString& name);
// As resolve(); when nothing exists, the path to create, with the name as given
// (existing parent folders matched without regard to case).
QString resolveForWrite(const QString& folder, const QString& name);
// A full path resolved part by part without regard to case; nullopt when absent.
std::optional<QString> resolvePath(const QString& path);
bool exists(const QString& folder, const QString& name);

// ---- text encodings ----

QString fromWindows1252(const QByteArray& bytes);
QByteArray toWindows1252(const QString& text); // unmappable characters become '?'

// ---- whole files, written atomically ----

// Test seam: called at each step of an atomic write; returning false makes that step fail.
enum class WriteStep { Open, Write, Flush, Sync, Rename, SyncFolder };
using WriteFaultHook = std::function<bool(WriteStep)>;
void setWriteFaultHook(WriteFaultHook hook); // empty hook: no faults

// Writes the bytes to a temporary file in the same folder, syncs it, renames it over
// `path` and syncs the folder. On failure the old file is intact and `error` says why.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Reads a whole file; nullopt when it is missing or unreadable.
std::optional<QByteArray> readAll(const QString& path);

// ---- text files ----

// First line of a text file (Windows-1252, CR LF or LF), nullopt when the file is missing.
std::optional<QString> readFirstLine(const QString& path);
// The first field of a line as a comma-separated reader returns it: leading blanks skipped,
// a field in double quotes ends at the closing quote, any other ends at the first comma.
QString firstItem(const QString& line);

// ---- fixed-length record files ----

class RecordFile {
public:
    RecordFile(QString path, int recordLength);
    const QString& path() const { return path_; }
    int recordLength() const { return length_; }

    // Record n (1-based) as text, exactly recordLength characters; a record past the end,
    // a short file or a missing file reads as blanks. NUL bytes are kept.
    QString read(int n = 1) const;
    // Writes record n: the text cut or blank-padded to the record length; records before
    // it that do not exist yet are written as blanks. Atomic.
    bool write(const QString& text, int n = 1, QString* error = nullptr);
    int recordCount() const;

private:
    QString path_;
    int length_;
};

// ---- marker files ----

// A marker file switches its option on by being present; its content is not read.
bool markerPresent(const QString& folder, const QString& name);
bool setMarker(const QString& folder, const QString& name, bool on, const QByteArray& content = {},
               QString* error = nullptr);

} // namespace common::files
