/*
 * Loads the print client library at run time and hands out a table of its functions, complete or
 * not at all. A call first looks for the file in a process-wide cache; otherwise it opens the
 * library, resolves each function by name and stores the finished table. One mutex covers the
 * whole sequence, so threads asking at the same time share one table. Failures are reported
 * through the optional text and are not cached.
 */
#include "common/services/CupsLibrary.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <QLibrary>
#include <QStringList>

namespace common {

namespace {

// Takes function `name` of `library` into `into` (its address copied as the function pointer it
// is, without a cast between function and object pointers); its name added to `missing` when the
// library lacks it.
template <typename T> void take(QLibrary& library, const char* name, T& into, QStringList& missing) {
    const QFunctionPointer symbol = library.resolve(name);
    // The copy below takes its length from the target, so both pointers must have the same size or
    // it would read past the symbol.
    static_assert(sizeof(into) == sizeof(symbol));
    std::memcpy(&into, &symbol, sizeof(into));
    // An unresolved symbol arrives as a null pointer; noting it and going on lets one message name
    // every absent function.
    if (!into)
        missing << QLatin1String(name);
}

// Returns the table only when no name is missing, so callers need not test single pointers for
// null. The text is written only on failure and only when the caller passed a place for it.
std::optional<CupsLibrary> resolved(QLibrary& library, QString* why) {
    CupsLibrary f;
    QStringList missing;
    take(library, "cupsServer", f.cupsServer, missing);
    take(library, "ippPort", f.ippPort, missing);
    take(library, "cupsEncryption", f.cupsEncryption, missing);
    take(library, "httpConnect2", f.httpConnect2, missing);
    take(library, "httpClose", f.httpClose, missing);
    take(library, "cupsGetDests2", f.cupsGetDests2, missing);
    take(library, "cupsGetNamedDest", f.cupsGetNamedDest, missing);
    take(library, "cupsFreeDests", f.cupsFreeDests, missing);
    take(library, "cupsGetOption", f.cupsGetOption, missing);
    take(library, "cupsAddOption", f.cupsAddOption, missing);
    take(library, "cupsFreeOptions", f.cupsFreeOptions, missing);
    take(library, "cupsPrintFile2", f.cupsPrintFile2, missing);
    take(library, "cupsLastErrorString", f.cupsLastErrorString, missing);
    take(library, "ippNewRequest", f.ippNewRequest, missing);
    take(library, "ippAddString", f.ippAddString, missing);
    take(library, "cupsDoRequest", f.cupsDoRequest, missing);
    take(library, "ippFindAttribute", f.ippFindAttribute, missing);
    take(library, "ippGetString", f.ippGetString, missing);
    take(library, "ippDelete", f.ippDelete, missing);
    if (missing.isEmpty())
        return f;
    if (why)
        *why = QStringLiteral("its client library %1 lacks %2 (an older version of it?). Install Debian's "
                              "package libcups2 on this computer.")
                   .arg(library.fileName(), missing.join(QStringLiteral(", ")));
    return std::nullopt;
}

} // namespace

const CupsLibrary* CupsLibrary::load(const QString& file, QString* why) {
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<const CupsLibrary>> loaded;
    const std::lock_guard lock(guard);
    // Keyed by the file text as given, so two spellings of one library get separate entries.
    // Entries are never removed or replaced, which keeps pointers handed out earlier valid.
    if (const auto known = loaded.find(file); known != loaded.end())
        return known->second.get();
    QLibrary library(file);
    if (!library.load()) {
        if (why)
            *why = QStringLiteral("its client library could not be loaded (%1). Install Debian's package "
                                  "libcups2 on this computer.")
                       .arg(library.errorString());
        return nullptr;
    }
    auto functions = resolved(library, why);
    // Leaves before anything is stored, so the next call for this file starts over; the reason has
    // already been written by resolved.
    if (!functions)
        return nullptr;
    // The QLibrary goes out of scope without unloading: the library stays for the process.
    return loaded.emplace(file, std::make_unique<const CupsLibrary>(*functions)).first->second.get();
}

} // namespace common
