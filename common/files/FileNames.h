#pragma once
// Names and listings: stored paths converted, names found without regard to case, folders
// listed.

#include <functional>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace common::files {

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

} // namespace common::files
