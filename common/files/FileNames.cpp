#include "common/files/FileNames.h"

#include "common/files/FileLayerInternals.h"
#include "common/files/KeptListings.h"

#include "common/text/FieldText.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace common::files {

namespace {

using detail::asciiBytes;
using detail::entryExists;
using detail::HookSlot;
using detail::joinParts;
using detail::setError;
using detail::slashes;
using detail::systemError;

HookSlot<ListFaultHook>& listHook() {
    static HookSlot<ListFaultHook> slot;
    return slot;
}

// Whether the raw entry name `raw` differs from `asciiPart` (ASCII) without regard to case,
// decided on its leading ASCII bytes: each is one character, compared as the text comparison
// would. A name that reaches a byte of another character before it differs is left to the
// comparison as text (some characters fold to ASCII letters).
bool asciiMismatch(const char* raw, const QByteArray& asciiPart) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    qsizetype i = 0;
    for (; raw[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c >= 0x80)
            return false;
        if (i >= asciiPart.size() || lower(c) != lower(static_cast<unsigned char>(asciiPart[i])))
            return true;
    }
    return i != asciiPart.size();
}

// The bytes of an ASCII text, which a listed name can be compared with without decoding it;
// empty for any other text.

// Opens `folder` for listing (the fault hook asked first); nullptr, with `error` saying why,
// when it cannot be listed.
DIR* openListing(const QString& folder, QString& error) {
    const ListFaultHook hook = listHook().get();
    if (hook && !hook(folder)) {
        error = QStringLiteral("The folder \"%1\" cannot be listed: %2").arg(folder, qt_error_string(EACCES));
        return nullptr;
    }
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        error = QStringLiteral("The folder \"%1\" cannot be listed: %2").arg(folder, qt_error_string(errno));
    return dir;
}

bool isDotEntry(const char* raw) {
    return raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0'));
}

// The listings kept on this thread while a KeptListings lives there.
struct KeptListingState {
    int depth = 0;
    std::map<QString, FolderListing> listings; // by the folder as the look-up walked it
};

KeptListingState& keptListingState() {
    thread_local KeptListingState state;
    return state;
}

// As matchEntry(), from the folder's kept listing (taken now when there is none yet).
std::optional<QString> keptMatch(KeptListingState& kept, const QString& folder, const QString& part,
                                 QString& error) {
    auto it = kept.listings.find(folder);
    if (it == kept.listings.end())
        it = kept.listings.try_emplace(folder, folder).first;
    const Lookup found = it->second.find(part);
    if (found.presence == Presence::Unknown)
        error = found.error;
    if (found.presence != Presence::Found)
        return std::nullopt;
    return found.path.mid(found.path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The entry of `folder` named `part` without regard to case (first in name order, names
// compared as QDir sorts them by name). One pass over the folder: no list is built or sorted.
// A folder that cannot be listed gives nothing, and `error` says why. `folderSeen`: the
// caller has just found the folder there.
std::optional<QString> matchEntry(const QString& folder, const QString& part, QString& error,
                                  bool folderSeen) {
    const QString shown = folder.isEmpty() ? QStringLiteral(".") : folder;
    // A folder that is gone is left to the listing below, which says why it cannot be listed.
    if (KeptListingState& kept = keptListingState(); kept.depth > 0 && (folderSeen || entryExists(shown)))
        return keptMatch(kept, shown, part, error);
    DIR* dir = openListing(shown, error);
    if (!dir)
        return std::nullopt;
    // Most names are ASCII: those are told apart from an ASCII `part` without being decoded.
    const QByteArray asciiPart = asciiBytes(part);
    const bool asciiName = !asciiPart.isEmpty();
    std::optional<QString> first;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (isDotEntry(raw))
            continue;
        if (asciiName && asciiMismatch(raw, asciiPart))
            continue;
        const QString name = QFile::decodeName(raw);
        if (name.compare(part, Qt::CaseInsensitive) == 0 && (!first || name.compare(*first) < 0))
            first = name;
    }
    ::closedir(dir);
    return first;
}

// The key under which names equal without regard to case meet: each character folded as
// QString::compare(Qt::CaseInsensitive) folds it.
QString caseBlindKey(const QString& name) {
    QString key;
    key.reserve(name.size());
    for (const char32_t c : name.toUcs4())
        key.append(QChar::fromUcs4(QChar::toCaseFolded(c)));
    return key;
}

// What one look at a path found: the entry, no entry (nothing by that name, or a part on the
// way that is not a folder), or nothing the file system would tell.
enum class EntryState { Present, Absent, Untold };

EntryState entryState(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) == 0)
        return EntryState::Present;
    return errno == ENOENT || errno == ENOTDIR ? EntryState::Absent : EntryState::Untold;
}

// As entryExists(); `error` says why when the file system could not tell.
bool entryExists(const QString& path, QString& error) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return true;
    if (errno != ENOENT && errno != ENOTDIR)
        error = QStringLiteral("\"%1\" cannot be reached: %2").arg(path, qt_error_string(errno));
    return false;
}

// Walks the path part by part. `found` is the longest leading part that exists (as found
// on disk); `rest` the parts that do not. `error` is set when a part could not be looked
// for (a folder that cannot be listed): the rest is then unknown, not missing.
struct Walk {
    QString found;
    QStringList rest;
    QString error;
};

// `absent`: the caller has just found no entry at the path as written; the walk does not look
// at it again.
Walk walk(const QString& rawPath, bool absent) {
    const QString path = slashes(rawPath);
    Walk result;
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    qsizetype first = 0;
    // Most paths that come here differ only in their last part (a name in another case, or
    // none): when the folder above it exists as written, the walk starts there instead of
    // looking at every folder on the way.
    const bool plainParts = std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part == QLatin1String(".") || part == QLatin1String("..");
    });
    bool currentSeen = false; // `current` was just found there
    if (parts.size() > 1 && plainParts) {
        const QString parent = joinParts(current, parts.mid(0, parts.size() - 1).join(QLatin1Char('/')));
        if (entryExists(parent)) {
            current = parent;
            first = parts.size() - 1;
            currentSeen = true;
        }
    }
    for (qsizetype i = first; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString exact = joinParts(current, part);
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            current = exact;
            currentSeen = false;
            continue;
        }
        const bool lookedAt = absent && i == parts.size() - 1 && exact == path;
        if (!lookedAt && entryExists(exact, result.error)) {
            current = exact;
            currentSeen = true;
            continue;
        }
        const auto entry =
            result.error.isEmpty() ? matchEntry(current, part, result.error, currentSeen) : std::nullopt;
        if (!entry) {
            result.rest = parts.mid(i);
            break;
        }
        current = joinParts(current, *entry);
        currentSeen = false;
    }
    result.found = current;
    return result;
}

} // namespace

QString fromStoredPath(const QString& stored) {
    QString path = slashes(stored);
    // A drive letter ("C:" or "C:/...") maps to the file system root.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 0x80) {
        path = path.mid(2);
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
    }
    return path;
}

QString join(const QString& folder, const QString& name) {
    QString f = slashes(folder);
    QString n = slashes(name);
    if (f.isEmpty())
        return n;
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    if (n.isEmpty())
        return f;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return joinParts(f, n);
}

QString withoutTrailingSeparator(const QString& path) {
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}

std::optional<QString> resolvePath(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QString converted = slashes(path);
    const EntryState state = entryState(converted);
    if (state == EntryState::Present)
        return converted;
    Walk w = walk(converted, state == EntryState::Absent);
    if (!w.rest.isEmpty() || w.found.isEmpty())
        return std::nullopt;
    return w.found;
}

QString resolvePathForWrite(const QString& path) {
    // The caller is about to make what is missing here.
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    const QString converted = slashes(path);
    if (converted.isEmpty())
        return converted;
    const EntryState state = entryState(converted);
    if (state == EntryState::Present)
        return converted;
    Walk w = walk(converted, state == EntryState::Absent);
    QString result = w.found;
    for (const QString& part : w.rest)
        result = joinParts(result, part);
    return result;
}

Lookup lookupPath(const QString& path) {
    Lookup result;
    if (path.isEmpty())
        return result;
    const QString converted = slashes(path);
    const EntryState state = entryState(converted);
    if (state == EntryState::Present) {
        result.presence = Presence::Found;
        result.path = converted;
        return result;
    }
    const Walk w = walk(converted, state == EntryState::Absent);
    if (!w.error.isEmpty()) {
        result.presence = Presence::Unknown;
        result.error = w.error;
    } else if (w.rest.isEmpty() && !w.found.isEmpty()) {
        result.presence = Presence::Found;
        result.path = w.found;
    }
    return result;
}

Lookup lookup(const QString& folder, const QString& name) {
    return lookupPath(join(folder, name));
}

bool forEachEntryName(const QString& folder, const std::function<void(const char* name)>& visit,
                      QString* error) {
    QString why;
    DIR* dir = openListing(folder, why);
    if (!dir) {
        if (error)
            *error = why;
        return false;
    }
    while (const dirent* entry = ::readdir(dir))
        if (!isDotEntry(entry->d_name))
            visit(entry->d_name);
    ::closedir(dir);
    return true;
}

bool holdsMarkCaseBlind(const char* raw, std::string_view part) {
    const size_t before = part.size() - 1; // the bytes before the hyphen
    for (const char* hyphen = std::strchr(raw, '-'); hyphen; hyphen = std::strchr(hyphen + 1, '-')) {
        if (static_cast<size_t>(hyphen - raw) < before)
            continue;
        const char* start = hyphen - before;
        size_t i = 0;
        while (i < before &&
               std::tolower(static_cast<unsigned char>(start[i])) == static_cast<unsigned char>(part[i]))
            ++i;
        if (i == before)
            return true;
    }
    return false;
}

FolderListing::FolderListing(const QString& folder) : FolderListing(folder, {}) {}

FolderListing::FolderListing(const QString& folder, const std::function<void(const char* name)>& visit) {
    const Lookup found = lookupPath(folder);
    presence_ = found.presence;
    error_ = found.error;
    folder_ = found.presence == Presence::Found ? found.path : slashes(folder);
    if (presence_ != Presence::Found)
        return;
    // The names' bytes alone are kept: nothing is decoded until a look-up needs it.
    const bool listed = forEachEntryName(
        folder_,
        [this, &visit](const char* raw) {
            keep(raw);
            if (visit)
                visit(raw);
        },
        &error_);
    if (!listed) {
        presence_ = Presence::Unknown;
        names_.clear();
        starts_.clear();
        used_ = 0;
    }
}

void FolderListing::keep(const char* raw) {
    // A folder of thousands of names is kept name by name: each is copied in after the last,
    // the room grown seldom and by much.
    const size_t length = std::strlen(raw) + 1;
    if (used_ + length > names_.size())
        names_.resize(std::max(2 * names_.size(), used_ + length + 4096));
    std::memcpy(names_.data() + used_, raw, length);
    starts_.push_back(static_cast<qsizetype>(used_));
    used_ += length;
}

qsizetype FolderListing::startOf(const QByteArray& raw) const {
    // Most names differ from `raw` in their first byte: those are passed over without a call.
    const char first = raw.isEmpty() ? '\0' : raw.at(0);
    for (const qsizetype start : starts_)
        if (start >= 0 && names_[static_cast<size_t>(start)] == first &&
            std::strcmp(names_.data() + start, raw.constData()) == 0)
            return start;
    return -1;
}

void FolderListing::forEachName(const std::function<void(const char* name)>& visit) const {
    for (const qsizetype start : starts_)
        if (start >= 0)
            visit(names_.data() + start);
}

const FolderListing::Index& FolderListing::index() const {
    if (!index_) {
        Index& made = index_.emplace();
        forEachName([&made](const char* raw) {
            const QString name = QFile::decodeName(raw);
            made.exact.insert(name);
            made.folded[caseBlindKey(name)].append(name);
        });
        for (QStringList& names : made.folded)
            if (names.size() > 1)
                names.sort();
    }
    return *index_;
}

QStringList FolderListing::matchesByPass(const QString& name, bool firstOnly) const {
    // An ASCII name is told apart from most names on their first bytes; another is compared
    // as text with every name.
    const QByteArray asciiPart = asciiBytes(name);
    const bool asciiName = !asciiPart.isEmpty();
    QStringList found;
    for (const qsizetype start : starts_) {
        if (start < 0)
            continue;
        const char* raw = names_.data() + start;
        // Most names are told apart on their first byte, without a call.
        if (asciiName &&
            (static_cast<unsigned char>(*raw) < 0x80 && (*raw | 0x20) != (asciiPart.at(0) | 0x20)))
            continue;
        if (asciiName && asciiMismatch(raw, asciiPart))
            continue;
        if (asciiName && std::strcmp(raw, asciiPart.constData()) == 0 && firstOnly)
            return {name};
        const QString listed = QFile::decodeName(raw);
        if (listed.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (firstOnly && listed == name)
            return {name};
        found << listed;
    }
    std::sort(found.begin(), found.end());
    if (firstOnly && found.size() > 1)
        found.erase(found.begin() + 1, found.end());
    return found;
}

Lookup FolderListing::find(const QString& name) const {
    const bool onePart = !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
                         !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
                         name != QLatin1String("..");
    if (!onePart)
        return lookup(folder_, name);
    Lookup result;
    if (presence_ != Presence::Found) {
        result.presence = presence_;
        result.error = error_;
        return result;
    }
    QString found;
    if (index_ || ++lookups_ > kLookupsBeforeIndex) {
        const Index& names = index();
        if (names.exact.contains(name))
            found = name;
        else if (const auto it = names.folded.constFind(caseBlindKey(name));
                 it != names.folded.cend() && !it->isEmpty())
            found = it->constFirst();
    } else if (const QStringList matches = matchesByPass(name, true); !matches.isEmpty()) {
        found = matches.constFirst();
    }
    if (!found.isEmpty()) {
        result.presence = Presence::Found;
        result.path = joinParts(folder_, found);
    }
    return result;
}

QStringList FolderListing::spellings(const QString& name) const {
    if (index_)
        return index_->folded.value(caseBlindKey(name));
    return matchesByPass(name, false);
}

void FolderListing::noteAdded(const QString& name) {
    const QByteArray raw = QFile::encodeName(name);
    if (startOf(raw) >= 0)
        return;
    keep(raw.constData());
    if (!index_)
        return;
    index_->exact.insert(name);
    QStringList& names = index_->folded[caseBlindKey(name)];
    names.insert(std::lower_bound(names.begin(), names.end(), name), name);
}

void FolderListing::noteRemoved(const QString& name) {
    const qsizetype at = startOf(QFile::encodeName(name));
    if (at < 0)
        return;
    // A name is kept once (noteAdded adds none that is listed).
    *std::find(starts_.begin(), starts_.end(), at) = -1;
    if (!index_)
        return;
    index_->exact.remove(name);
    const auto it = index_->folded.find(caseBlindKey(name));
    if (it == index_->folded.end())
        return;
    it->removeOne(name);
    if (it->isEmpty())
        index_->folded.erase(it);
}

bool removeListedFile(FolderListing& listing, const QString& name, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    QStringList names = listing.spellings(name);
    if (!names.contains(name))
        names << name;
    for (const QString& spelling : std::as_const(names)) {
        const QString path = joinParts(listing.folder(), spelling);
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
            const int code = errno;
            setError(error, QStringLiteral("Could not remove \"%1\": %2").arg(path, systemError(code)));
            return false;
        }
        listing.noteRemoved(spelling);
    }
    return true;
}

KeptListings::KeptListings() {
    ++keptListingState().depth;
}

KeptListings::~KeptListings() {
    KeptListingState& kept = keptListingState();
    if (--kept.depth == 0)
        kept.listings.clear();
}

void KeptListings::forget() {
    keptListingState().listings.clear();
}

void setListFaultHook(ListFaultHook hook) {
    listHook().set(std::move(hook));
}

std::optional<QString> resolve(const QString& folder, const QString& name) {
    return resolvePath(join(folder, name));
}

QString resolveForWrite(const QString& folder, const QString& name) {
    return resolvePathForWrite(join(folder, name));
}

bool exists(const QString& folder, const QString& name) {
    return resolve(folder, name).has_value();
}

bool usableAsFileName(const QString& name) {
    return name != QLatin1String(".") && name != QLatin1String("..") && text::usableInName(name);
}
} // namespace common::files
