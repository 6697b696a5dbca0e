#include "common/files/FileLayer.h"

#include "common/files/KeptListings.h"

#include "common/services/Clock.h"
#include "common/text/FieldText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace common::files {

namespace {

QString slashes(const QString& path) {
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString joinParts(const QString& folder, const QString& part) {
    if (folder.isEmpty())
        return part;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + part;
    return folder + QLatin1Char('/') + part;
}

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
QByteArray asciiBytes(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })
               ? text.toLatin1()
               : QByteArray();
}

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

bool entryExists(const QString& path);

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

bool entryExists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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

// ---- Windows-1252 ----

constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeChar(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// ---- atomic writes ----

HookSlot<WriteFaultHook>& writeHook() {
    static HookSlot<WriteFaultHook> slot;
    return slot;
}

bool stepAllowed(WriteStep step) {
    const WriteFaultHook hook = writeHook().get();
    return !hook || hook(step);
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString systemError(int code) {
    return qt_error_string(code);
}

bool syncFolderNow(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

} // namespace

// ---- names ----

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

// ---- encodings ----

QString fromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            text += QChar(kHighTable[b - 0x80]);
        else
            text += QChar(static_cast<char16_t>(b));
    }
    return text;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += '?';
            ++i;
            continue;
        }
        bytes += encodeChar(c.unicode());
    }
    return bytes;
}

// ---- whole files ----

void setWriteFaultHook(WriteFaultHook hook) {
    writeHook().set(std::move(hook));
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty()) {
        setError(error, QStringLiteral("No file name in \"%1\"").arg(path));
        return false;
    }
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    const QString tempPrefix = QStringLiteral(".") + name + QStringLiteral(".tmp-");
    removeStaleTemporaries(folder, tempPrefix);
    int fd = -1;
    QByteArray temp;
    int openError = EIO;
    if (stepAllowed(WriteStep::Open)) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp = QFile::encodeName(folder + QLatin1Char('/') + tempPrefix + randomSuffix());
            fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            openError = errno;
    }
    if (fd < 0) {
        setError(error, QStringLiteral("Could not create a temporary file beside \"%1\": %2")
                            .arg(path, systemError(openError)));
        return false;
    }

    markTemporaryInUse(fd);

    auto fail = [&](const QString& what, int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        setError(error, QStringLiteral("Could not %1 \"%2\": %3").arg(what, path, systemError(code)));
        return false;
    };

    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);

    if (!stepAllowed(WriteStep::Write))
        return fail(QStringLiteral("write"), EIO);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("write"), errno);
        }
        if (n == 0)
            return fail(QStringLiteral("write"), EIO);
        data += n;
        left -= n;
    }
    // Writes go straight to the descriptor: nothing is buffered in this process.
    if (!stepAllowed(WriteStep::Flush))
        return fail(QStringLiteral("flush"), EIO);
    if (!stepAllowed(WriteStep::Sync) || ::fsync(fd) != 0)
        return fail(QStringLiteral("sync"), errno ? errno : EIO);
    const int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0)
        return fail(QStringLiteral("close"), errno);
    if (!stepAllowed(WriteStep::Rename) || ::rename(temp.constData(), target.constData()) != 0)
        return fail(QStringLiteral("replace"), errno ? errno : EIO);
    if (!stepAllowed(WriteStep::SyncFolder) || !syncFolderNow(folder)) {
        setError(error, QStringLiteral("\"%1\" was written, but its folder could not be synced").arg(path));
        return false;
    }
    return true;
}

void markTemporaryInUse(int fd) {
    // The lock ends when the file is closed, or with its process.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

namespace {

// Whether the listed name `raw` starts with `prefix` without regard to case; `asciiPrefix`
// holds the prefix's bytes when it is ASCII (most are: the names this program makes), and
// then the name is decided on its bytes.
bool startsWithCaseBlind(const char* raw, const QString& prefix, const QByteArray& asciiPrefix) {
    if (asciiPrefix.isEmpty() && !prefix.isEmpty())
        return QFile::decodeName(raw).startsWith(prefix, Qt::CaseInsensitive);
    for (qsizetype i = 0; i < asciiPrefix.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '\0' || std::tolower(c) != std::tolower(static_cast<unsigned char>(asciiPrefix[i])))
            return false;
    }
    return true;
}

// Removes the stale temporaries among `names` (listed in `folder`), calling `removed` with
// each name that went.
void removeStaleAmong(const QString& folder, const QStringList& names,
                      const std::function<void(const QString& removed)>& removed) {
    const qint64 staleBefore = QDateTime::currentSecsSinceEpoch() -
                               std::chrono::duration_cast<std::chrono::seconds>(kStaleTemporaryAge).count();
    for (const QString& entryName : names) {
        if (entryName.endsWith(QLatin1String("-journal")))
            continue;
        const QByteArray native = QFile::encodeName(joinParts(folder, entryName));
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime >= staleBefore)
            continue;
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Removed while locked here, so that no writer can take it up in between.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(native.constData());
            ::unlink((native + "-journal").constData());
            KeptListings::forget();
            removed(entryName);
            removed(entryName + QStringLiteral("-journal"));
        }
        ::close(fd);
    }
}

} // namespace

void removeStaleTemporaries(const QString& folder, const QString& prefix) {
    const QByteArray asciiPrefix = asciiBytes(prefix);
    QStringList candidates;
    forEachEntryName(folder, [&](const char* raw) {
        if (startsWithCaseBlind(raw, prefix, asciiPrefix))
            candidates << QFile::decodeName(raw);
    });
    removeStaleAmong(folder, candidates, [](const QString&) {});
}

void removeStaleTemporaries(FolderListing& listing, const QString& prefix) {
    const QByteArray asciiPrefix = asciiBytes(prefix);
    QStringList candidates;
    listing.forEachName([&](const char* raw) {
        if (startsWithCaseBlind(raw, prefix, asciiPrefix))
            candidates << QFile::decodeName(raw);
    });
    removeStaleAmong(listing.folder(), candidates,
                     [&listing](const QString& removed) { listing.noteRemoved(removed); });
}

namespace {

// The rest of the file open as `fd` (of `expected` bytes as far as is known), closed after.
std::optional<QByteArray> readAndClose(int fd, qsizetype expected) {
    const auto closeAfter = qScopeGuard([fd] { ::close(fd); });
    QByteArray data;
    data.reserve(expected);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return data;
        if (got > 0)
            data.append(buffer, static_cast<qsizetype>(got));
        else if (errno != EINTR)
            return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> readAll(const QString& path) {
    const auto found = resolvePath(path);
    if (!found)
        return std::nullopt;
    // One open, one look at what was opened and the reads: the small files read here are
    // read at every start of a program.
    const int fd = ::open(QFile::encodeName(*found).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return readAndClose(fd, S_ISREG(st.st_mode) ? static_cast<qsizetype>(st.st_size) : 0);
}

std::optional<QByteArray> readRegularFile(const QString& path) {
    // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a pipe from holding the open; the type is
    // checked on what was opened.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return readAndClose(fd, static_cast<qsizetype>(st.st_size));
}

bool removeFile(const QString& path, QString* error) {
    // Every spelling goes, so that no other spelling keeps the file "present".
    for (int round = 0; round < 64; ++round) {
        const auto found = resolvePath(path);
        if (!found)
            return true;
        const QFileInfo info(*found);
        if (info.isDir()) {
            setError(error, QStringLiteral("\"%1\" is a folder").arg(*found));
            return false;
        }
        const bool unlinked = ::unlink(QFile::encodeName(*found).constData()) == 0;
        const int code = errno;
        KeptListings::forget(); // the next round looks at the folder as it is now
        if (!unlinked) {
            setError(error, QStringLiteral("Could not remove \"%1\": %2").arg(*found, systemError(code)));
            return false;
        }
        syncFolderNow(info.absolutePath());
    }
    setError(error, QStringLiteral("Could not remove \"%1\"").arg(path));
    return false;
}

bool renameWithoutReplacing(const QString& from, const QString& to, bool* taken, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    if (taken)
        *taken = false;
    if (!stepAllowed(WriteStep::Rename)) {
        setError(error, QStringLiteral("Could not rename \"%1\" to \"%2\"").arg(from, to));
        return false;
    }
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: the name is looked for first.
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0) {
            errno = EEXIST;
        } else {
            result = ::rename(source.constData(), target.constData());
        }
    }
    if (result == 0)
        return true;
    const int code = errno;
    if (code == EEXIST || code == ENOTEMPTY) {
        if (taken)
            *taken = true;
        setError(error, QStringLiteral("\"%1\" exists already").arg(to));
        return false;
    }
    setError(error, QStringLiteral("Could not rename \"%1\" to \"%2\": %3").arg(from, to, systemError(code)));
    return false;
}

bool syncFolder(const QString& folder) {
    return stepAllowed(WriteStep::SyncFolder) && syncFolderNow(folder);
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameReplacing(const QString& from, const QString& to, QString* error, FolderSync sync) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    if (!stepAllowed(WriteStep::Rename) ||
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, QStringLiteral("Could not rename \"%1\" to \"%2\": %3")
                            .arg(from, to, systemError(errno ? errno : EIO)));
        return false;
    }
    if (sync == FolderSync::Now && !syncFolder(QFileInfo(to).absolutePath())) {
        setError(
            error,
            QStringLiteral("\"%1\" was renamed, but the folder could not be synced to the disk").arg(to));
        return false;
    }
    return true;
}

bool linkAs(const QString& existing, const QString& newName, QString* error) {
    const auto forgetAfter = qScopeGuard([] { KeptListings::forget(); });
    errno = 0;
    if (!stepAllowed(WriteStep::Open) ||
        ::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) != 0) {
        setError(error, QStringLiteral("Could not make \"%1\" a second name of \"%2\": %3")
                            .arg(newName, existing, systemError(errno ? errno : EIO)));
        return false;
    }
    return true;
}

// ---- disks ----

bool diskFull(const QString& folder) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    // The superuser may write into the room a disk keeps back for it.
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const auto files = ::geteuid() == 0 ? disk.f_ffree : disk.f_favail;
    const bool countsFiles = disk.f_files != 0; // some file systems keep no count of files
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
    what[0] = what[0].toUpper();
    return what + (notDone.isEmpty() ? QString() : QStringLiteral(": ") + notDone) + QStringLiteral(". ") +
           diskFullCheck();
}

// ---- locks ----

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), lockPath_(std::move(other.lockPath_)) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        lockPath_ = std::move(other.lockPath_);
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

QString FileLock::lockFilePath(const QString& path) {
    const QFileInfo info(slashes(path));
    return joinParts(info.absolutePath(),
                     QStringLiteral(".") + info.fileName().toLower() + QStringLiteral(".lock"));
}

namespace {
// The clock of the programs that hand none to a lock.
Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

HookSlot<LockFolderFaultHook>& lockFolderHook() {
    static HookSlot<LockFolderFaultHook> slot;
    return slot;
}

HookSlot<LockFaultHook>& lockHook() {
    static HookSlot<LockFaultHook> slot;
    return slot;
}

// Locks the open lock file `fd` if no one holds it, the fault hook asked first: 0, or the
// system's error number (EWOULDBLOCK while another holder has it).
int lockNow(int fd, const QString& lockPath) {
    if (const LockFaultHook hook = lockHook().get())
        if (const int code = hook(lockPath); code != 0)
            return code;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// The lock file opened (made when missing) for writing, the fault hook asked first; -1 with
// errno set when it cannot be.
int openLockFile(const QString& lockPath, const QByteArray& native) {
    if (const LockFolderFaultHook hook = lockFolderHook().get();
        hook && !hook(QFileInfo(lockPath).absolutePath())) {
        errno = EACCES;
        return -1;
    }
    return ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// Why the lock file `lockPath` could not be opened (errno `code`).
LockRefusal cannotCreate(const QString& lockPath, const QByteArray& native, int code) {
    LockRefusal refusal;
    refusal.kind = LockRefusal::Kind::CannotCreate;
    refusal.lockFile = lockPath;
    refusal.code = code;
    refusal.reason = systemError(code);
    // The folder cannot be written, or (in a folder this user may write) the lock file that
    // exists there cannot be opened for writing: another user's file. The test seam stands
    // for the folder.
    const QString folder = QFileInfo(lockPath).absolutePath();
    struct stat st {};
    const bool fileAlone = code == EACCES && !lockFolderHook().get() &&
                           ::access(QFile::encodeName(folder).constData(), W_OK) == 0 &&
                           ::stat(native.constData(), &st) == 0;
    refusal.unwritable = fileAlone ? lockPath : folder;
    return refusal;
}

// Why the system would not lock the lock file `lockPath` (errno `code`) that nobody holds.
LockRefusal cannotLock(const QString& lockPath, int code) {
    LockRefusal refusal;
    refusal.kind = LockRefusal::Kind::CannotLock;
    refusal.lockFile = lockPath;
    refusal.unwritable = lockPath;
    refusal.code = code;
    refusal.reason = systemError(code);
    return refusal;
}

} // namespace

QString cannotWriteText(const LockRefusal& refusal) {
    if (refusal.kind == LockRefusal::Kind::CannotLock)
        return QStringLiteral("the file \"%1\" cannot be locked (%2)").arg(refusal.lockFile, refusal.reason);
    const bool folder = refusal.unwritable != refusal.lockFile;
    if (folder && refusal.code == ENOENT)
        return QStringLiteral("the folder \"%1\" cannot be found (%2)")
            .arg(refusal.unwritable, refusal.reason);
    return QStringLiteral("the %1 \"%2\" cannot be written (%3)")
        .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"), refusal.unwritable, refusal.reason);
}

QString cannotWriteCheck(const LockRefusal& refusal) {
    if (refusal.kind == LockRefusal::Kind::CannotLock)
        return QStringLiteral("Check that the drive or share of its folder keeps file locks (on a network "
                              "share, that its lock service is running), then try again.");
    const bool folder = refusal.unwritable != refusal.lockFile;
    if (folder && refusal.code == ENOENT)
        return QStringLiteral("Check that the folder exists and that its drive or share is connected.");
    if (folder)
        return QStringLiteral("Check that this user may write to that folder (its permissions) and that its "
                              "drive or share is not mounted read-only.");
    return QStringLiteral(
        "Check that this user may write to that file and its folder (their permissions) and "
        "that its drive or share is not mounted read-only.");
}

QString cannotWriteMessage(const LockRefusal& refusal) {
    const QString what = cannotWriteText(refusal);
    return what.left(1).toUpper() + what.mid(1) + QStringLiteral(". ") + cannotWriteCheck(refusal);
}

void setLockFolderFaultHook(LockFolderFaultHook hook) {
    lockFolderHook().set(std::move(hook));
}

void setLockFaultHook(LockFaultHook hook) {
    lockHook().set(std::move(hook));
}

Attempt<FileLock> FileLock::acquire(const QString& path, QString* error, std::chrono::milliseconds wait,
                                    Clock* clock) {
    return take(path, error, wait, clock ? *clock : systemClock());
}

Attempt<FileLock> FileLock::tryAcquire(const QString& path) {
    return take(path, nullptr, std::chrono::milliseconds(0), systemClock());
}

Attempt<FileLock> FileLock::take(const QString& path, QString* error, std::chrono::milliseconds wait,
                                 Clock& clock) {
    FileLock lock;
    lock.lockPath_ = lockFilePath(path);
    const QByteArray native = QFile::encodeName(lock.lockPath_);
    const qint64 deadline = clock.monotonicMs() + wait.count();
    // Retries come quickly at first, then at most every 20 ms.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        const int fd = openLockFile(lock.lockPath_, native);
        if (fd < 0) {
            LockRefusal refusal = cannotCreate(lock.lockPath_, native, errno);
            setError(error, cannotWriteMessage(refusal));
            return refusal;
        }
        const int code = lockNow(fd, lock.lockPath_);
        if (code == 0) {
            // A holder that removed the lock file before releasing it leaves this descriptor
            // on a file no other program finds: take the lock again on the one in place.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                lock.fd_ = fd;
                return lock;
            }
            ::close(fd);
            continue;
        }
        ::close(fd);
        // Anything but another holder (no locks on a share, none left, ...) is refused at
        // once: waiting would not change it, and nobody holds the file.
        if (code != EWOULDBLOCK && code != EINTR) {
            LockRefusal refusal = cannotLock(lock.lockPath_, code);
            setError(error, cannotWriteMessage(refusal));
            return refusal;
        }
        if (clock.monotonicMs() >= deadline) {
            setError(error, QStringLiteral("\"%1\" is locked by another program.").arg(path));
            LockRefusal refusal; // held elsewhere
            refusal.lockFile = lock.lockPath_;
            return refusal;
        }
        clock.pauseSeconds(std::chrono::duration<double>(pause).count());
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

void FileLock::release() {
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

void FileLock::releaseAndRemove() {
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(lockPath_).constData());
    release();
}

// ---- text files ----

std::optional<QString> readFirstLine(const QString& path) {
    const auto data = readAll(path);
    if (!data)
        return std::nullopt;
    qsizetype end = 0;
    while (end < data->size() && data->at(end) != '\r' && data->at(end) != '\n')
        ++end;
    return fromWindows1252(data->left(end));
}

QStringList listItems(const QString& text) {
    QStringList items;
    QString item;
    bool quoted = false;
    bool any = false;
    const auto finish = [&] {
        if (any || !item.trimmed().isEmpty())
            items << item.trimmed();
        item.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                item += c;
        } else if (c == QLatin1Char('"') && item.trimmed().isEmpty()) {
            quoted = true;
            any = true;
            item.clear();
        } else if (c == QLatin1Char(',')) {
            any = true;
            finish();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            finish();
        } else {
            item += c;
        }
    }
    finish();
    return items;
}

QString firstItem(const QString& line) {
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    if (i < line.size() && line[i] == QLatin1Char('"')) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
        return close < 0 ? line.mid(i + 1) : line.mid(i + 1, close - i - 1);
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','), i);
    QString item = comma < 0 ? line.mid(i) : line.mid(i, comma - i);
    while (!item.isEmpty() && (item.endsWith(QLatin1Char(' ')) || item.endsWith(QLatin1Char('\t'))))
        item.chop(1);
    return item;
}

// ---- record files ----

RecordFile::RecordFile(QString path, int recordLength)
    : path_(std::move(path)), length_(recordLength < 1 ? 1 : recordLength) {}

QString RecordFile::read(int n) const {
    QString blanks(length_, QLatin1Char(' '));
    if (n < 1)
        return blanks;
    const auto data = readAll(path_);
    const qint64 offset = static_cast<qint64>(n - 1) * length_;
    if (!data || offset >= data->size())
        return blanks;
    QByteArray record = data->mid(offset, length_);
    if (record.size() < length_)
        record.append(length_ - record.size(), ' ');
    return fromWindows1252(record);
}

bool RecordFile::write(const QString& text, int n, QString* error) {
    constexpr qint64 kMaxSize = qint64(1) << 30;
    if (n < 1 || static_cast<qint64>(n) * length_ > kMaxSize) {
        setError(error, QStringLiteral("Record %1 is out of range for \"%2\"").arg(n).arg(path_));
        return false;
    }
    const QString target = resolvePathForWrite(path_);
    QByteArray data;
    if (entryExists(target)) {
        const auto existing = readAll(target);
        if (!existing) {
            // Never replace a file that could not be read: its other records would be lost.
            setError(error, QStringLiteral("Could not read \"%1\"").arg(target));
            return false;
        }
        data = *existing;
    }
    const qint64 offset = static_cast<qint64>(n - 1) * length_;
    if (data.size() < offset + length_)
        data.append(offset + length_ - data.size(), ' ');
    QByteArray record = toWindows1252(text).left(length_);
    if (record.size() < length_)
        record.append(length_ - record.size(), ' ');
    data.replace(offset, length_, record);
    return writeAtomically(target, data, error);
}

int RecordFile::recordCount() const {
    const auto found = resolvePath(path_);
    if (!found)
        return 0;
    const qint64 size = QFileInfo(*found).size();
    return static_cast<int>((size + length_ - 1) / length_);
}

// ---- markers ----

bool markerPresent(const QString& folder, const QString& name) {
    const auto found = resolve(folder, name);
    if (!found)
        return false;
    // As the file's own status says, through a link: a folder of the name is no marker.
    struct stat st {};
    return ::stat(QFile::encodeName(*found).constData(), &st) != 0 || !S_ISDIR(st.st_mode);
}

bool setMarker(const QString& folder, const QString& name, bool on, const QByteArray& content,
               QString* error) {
    if (!on)
        return removeFile(join(folder, name), error);
    return writeAtomically(resolveForWrite(folder, name), content, error);
}

} // namespace common::files
