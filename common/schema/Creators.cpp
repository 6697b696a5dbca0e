#include "common/schema/Creators.h"
#include "common/schema/StandardSlots.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/text/FieldText.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <set>
#include <unistd.h>
#include <vector>

namespace common::schema {

namespace {

constexpr int kMaxProcedureNumber = 32767; // procedure numbers are 16-bit

// The highest number the registry's PROCEDURE field can hold in decimal.
int highestRegistrableNumber() {
    for (const db::FieldDef& field : registryTable().fields)
        if (field.name == QLatin1String("PROCEDURE") && field.width > 0 && field.width < 5) {
            int highest = 9;
            for (int digits = 1; digits < field.width; ++digits)
                highest = highest * 10 + 9;
            return std::min(highest, kMaxProcedureNumber);
        }
    return kMaxProcedureNumber;
}

Outcome failure(const QString& path, const QString& message) {
    Outcome out;
    out.path = path;
    out.message = message;
    return out;
}

// A failure the engine reported, with whether it found the disk full.
Outcome failure(const QString& path, const db::DbError& e) {
    Outcome out = failure(path, e.message());
    out.diskFull = e.kind() == db::DbError::Kind::Full;
    return out;
}

Outcome missingFile(const QString& path) {
    Outcome out = failure(path, QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(path)));
    out.missing = true;
    return out;
}

Outcome existingFile(const QString& path) {
    Outcome out = failure(path, QStringLiteral("Database '%1' already exists.").arg(path));
    out.title = kDatabaseExistsTitle;
    out.alreadyExists = true;
    return out;
}

// Takes the lock of the registry for one read-modify-write.
std::optional<files::FileLock> lockRegistry(const QString& registryPath, Outcome& failed) {
    QString error;
    auto lock = files::FileLock::acquire(registryPath, &error);
    if (!lock) {
        failed = failure(registryPath, error);
        if (!lock.heldElsewhere())
            failed.unwritable = lock.refusal();
        return std::nullopt;
    }
    return std::move(*lock);
}

// The registry of `procPath`, locked for one read-modify-write: its path and lock, or
// nothing with `failed` saying why (no registry, or its lock not had).
struct LockedRegistry {
    QString path;
    files::FileLock lock;
};
std::optional<LockedRegistry> lockExistingRegistry(const QString& procPath, Outcome& failed) {
    const auto registryPath = files::resolve(procPath, kRegistryFile);
    if (!registryPath) {
        failed = missingFile(files::join(procPath, kRegistryFile));
        return std::nullopt;
    }
    auto lock = lockRegistry(*registryPath, failed);
    if (!lock)
        return std::nullopt;
    return LockedRegistry{*registryPath, std::move(*lock)};
}

void report(const Progress& progress, int value) {
    if (progress)
        progress(value);
}

void removeQuietly(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

void syncFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames `from` to `to` unless `to` exists. Returns 0, or the errno of the failure
// (EEXIST when the target exists).
int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // File systems without the no-replace rename: a hard link fails when the target exists.
    if (::link(a.constData(), b.constData()) != 0)
        return errno;
    ::unlink(a.constData());
    return 0;
}

// The process id keeps two creators apart even where their random numbers agree (processes
// forked from one parent share its generator's state).
QString temporaryName(const QString& folder, const QString& fileName) {
    for (;;) {
        const QString name = QStringLiteral(".%1.creating-%2-%3")
                                 .arg(fileName)
                                 .arg(::getpid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = files::join(folder, name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

int numberValue(const QVariant& value) {
    if (value.isNull())
        return 0;
    return text::ReadStoredNumber(value.toString()).truncated<int>({1, kMaxProcedureNumber}).value_or(0);
}

// The numbers the registry's rows hold, by number (a row of a blank or non-numeric number holds
// none, but counts as a row).
struct RegisteredNumbers {
    std::vector<bool> held = std::vector<bool>(kMaxProcedureNumber + 1, false);
    bool anyRow = false;
    void insert(int number) {
        held[static_cast<size_t>(number)] = true;
        anyRow = true;
    }
    bool holds(int number) const { return held[static_cast<size_t>(number)]; }
};

// The number of each registry row, as numberValue() reads it (0 for a blank or non-numeric
// one), `visit`ed in stored order. A number written as the programs write it (digits alone) is
// read from its bytes; any other text as numberValue() reads it.
void forEachRegisteredNumber(db::Database& registry, const std::function<void(int)>& visit) {
    auto rows = registry.prepare(QStringLiteral("SELECT %1 FROM %2")
                                     .arg(quoteName(QStringLiteral("PROCEDURE")), quoteName(kRegistryTable)));
    QByteArray text;
    while (rows.next()) {
        text.resize(0); // the room kept for the next row
        if (!rows.appendUtf8(0, text)) {
            visit(0);
            continue;
        }
        const std::optional<qint64> digits = common::text::StoredDigits(text);
        visit(digits ? (*digits >= 1 && *digits <= kMaxProcedureNumber ? static_cast<int>(*digits) : 0)
                     : numberValue(QString::fromUtf8(text)));
    }
}

RegisteredNumbers registeredNumbers(db::Database& registry) {
    RegisteredNumbers numbers;
    forEachRegisteredNumber(registry, [&numbers](int number) { numbers.insert(number); });
    return numbers;
}

// The procedures folder listed once for an allocation (or as its caller listed it just
// before), with the name prefixes of what killed creations of procedures left, whatever their
// number (a number whose creation was killed is registered or given up and never created
// again, so the sweep of one creation, which looks at its own name only, would never reach
// them).
struct ProceduresFolderScan {
    files::FolderListing* listing = nullptr; // the caller's, or `own`
    std::optional<files::FolderListing> own;
    std::set<QString> creationPrefixes;
};

// ".proc12.mdb.creating-" of ".proc12.MDB.creating-4711-0a1b2c3d", decided on the bytes of
// the name (most names of a procedures folder are passed over on their first byte or two).
void noteCreationPrefix(const char* raw, std::set<QString>& prefixes) {
    static const QRegularExpression creating(QStringLiteral("^(\\.proc\\d+\\.mdb\\.creating-)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (raw[0] != '.' || !files::holdsMarkCaseBlind(raw, ".creating-"))
        return;
    if (const auto match = creating.match(QFile::decodeName(raw)); match.hasMatch())
        prefixes.insert(match.captured(1));
}

void scanProceduresFolder(const QString& folder, files::FolderListing* given, ProceduresFolderScan& scan) {
    const auto note = [&scan](const char* raw) { noteCreationPrefix(raw, scan.creationPrefixes); };
    // A listing of another folder (the registry found in another spelling of the path) is not
    // this one's.
    if (given && given->listed() && given->folder() == folder) {
        scan.listing = given;
        given->forEachName(note);
        return;
    }
    // A folder that cannot be listed shows nothing to sweep or set aside.
    scan.listing = &scan.own.emplace(folder, note);
}

// The registry row of a procedure, on a prepared statement (the engine's connection of
// openSharedOnEngine has no other).
void addRegistryRow(db::Database& registry, int number, const RegistryEntry& entry) {
    // The registry is listed line by line and its model names folders: a text that would break
    // a line is refused before anything is written.
    const std::pair<const char*, QString> texts[] = {{"MODEL", entry.model},
                                                     {"MANUFACTURER", entry.manufacturer},
                                                     {"DESCRIPTION", entry.description},
                                                     {"VERSION", entry.version},
                                                     {"Stock Code", entry.stockCode.value_or(QString())},
                                                     {"IDNUMBER", entry.idNumber}};
    for (const auto& [field, value] : texts)
        if (const QString refusal =
                text::nameRefusal(QLatin1String(field), value, text::NameSource::Unstated);
            !refusal.isEmpty())
            throw db::DbError(db::DbError::Kind::Constraint, refusal, QLatin1String(field));
    static const QString insert =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES "
                       "(:procedure, :model, :manufacturer, :description, :version, :stock, :id)")
            .arg(quoteName(kRegistryTable), quoteName(QStringLiteral("PROCEDURE")),
                 quoteName(QStringLiteral("MODEL")), quoteName(QStringLiteral("MANUFACTURER")),
                 quoteName(QStringLiteral("DESCRIPTION")), quoteName(QStringLiteral("VERSION")),
                 quoteName(QStringLiteral("Stock Code")), quoteName(QStringLiteral("IDNUMBER")));
    auto row = registry.prepare(insert);
    row.bind(QStringLiteral("procedure"), QString::number(number))
        .bind(QStringLiteral("model"), entry.model)
        .bind(QStringLiteral("manufacturer"), entry.manufacturer)
        .bind(QStringLiteral("description"), entry.description)
        .bind(QStringLiteral("version"), entry.version)
        .bind(QStringLiteral("stock"), entry.stockCode ? QVariant(*entry.stockCode) : QVariant())
        .bind(QStringLiteral("id"), entry.idNumber.isEmpty() ? QVariant() : QVariant(entry.idNumber))
        .exec();
}

// AllocateProcNumber's work once the registry's lock is held and its numbers are read: the
// lowest number that no row holds and no other allocation has claimed, its claim, the sweep
// of what killed creations left and the setting aside of an unregistered file on the number.
// `scan` keeps the listing of the procedures folder used here: `given` when its caller listed
// the folder just before, else one made here.
Allocation allocateFreeNumber(const QString& procPath, const QString& registryPath,
                              const RegisteredNumbers& numbers, const QString& currentMode,
                              files::FolderListing* given, ProceduresFolderScan& scan) {
    Allocation result;
    const bool hadRows = numbers.anyRow;
    // A claim is the lock of the procedure file's name, held from here until the number is
    // registered.
    const int highest = highestRegistrableNumber();
    int n = 1;
    std::optional<files::FileLock> claim;
    for (; n <= highest; ++n) {
        if (numbers.holds(n))
            continue;
        auto attempt = files::FileLock::tryAcquire(files::join(procPath, procedureFileName(n)));
        if (attempt) {
            claim = std::move(*attempt);
            break;
        }
        if (!attempt.heldElsewhere()) {
            result.outcome = failure(registryPath, files::cannotWriteMessage(attempt.refusal()));
            result.outcome.unwritable = attempt.refusal();
            return result;
        }
    }
    if (!claim) {
        result.outcome = failure(
            registryPath,
            QStringLiteral("The procedure registry is full: every procedure number from 1 to %1 is in use.")
                .arg(highest));
        return result;
    }
    result.claim =
        std::shared_ptr<files::FileLock>(new files::FileLock(std::move(*claim)), [](files::FileLock* held) {
            held->releaseAndRemove();
            delete held;
        });

    // One listing of the folder (the registry's own, as found): what killed creations left
    // goes, and an unregistered procedure file on the number is set aside, never reused: no
    // row holds its number and no live allocation claims it.
    const QString folder = QFileInfo(registryPath).path();
    scanProceduresFolder(folder, given, scan);
    files::FolderListing& listing = *scan.listing;
    for (const QString& prefix : scan.creationPrefixes)
        files::removeStaleTemporaries(listing, prefix);
    // A file made on the number since a listing made before the registry's lock, under the name
    // the programs give it, is seen too.
    if (scan.listing == given && QFileInfo::exists(files::join(folder, procedureFileName(n))))
        listing.noteAdded(procedureFileName(n));
    if (const files::Lookup unregistered = listing.find(procedureFileName(n));
        unregistered.presence == files::Presence::Found) {
        result.statusTexts << QStringLiteral("Caution! Unregistered procedure(s) detected.");
        const QString base = procedureName(n) + QStringLiteral(".nr");
        QString target = files::join(procPath, base);
        for (int k = 1; listing.find(QFileInfo(target).fileName()).presence == files::Presence::Found; ++k)
            target = files::join(procPath, base + QString::number(k));
        if (const int err = renameNoReplace(unregistered.path, target); err == ENOENT) {
            // Gone since the listing (another allocation set it aside): nothing to set aside.
            result.statusTexts.removeLast();
            listing.noteRemoved(QFileInfo(unregistered.path).fileName());
        } else if (err != 0) {
            result.outcome = failure(unregistered.path, QString::fromLocal8Bit(std::strerror(err)));
            result.claim.reset();
            return result;
        } else {
            syncFolder(procPath);
            listing.noteRemoved(QFileInfo(unregistered.path).fileName());
            listing.noteAdded(QFileInfo(target).fileName());
            result.setAsideTo = target;
        }
    }

    const QString mode = currentMode.trimmed().toUpper();
    if (hadRows && mode != QLatin1String("SAVE") && mode != QLatin1String("GENWEB") &&
        mode != QLatin1String("LOAD"))
        result.statusTexts << QStringLiteral("Procedure allocated : 'proc%1.mdb'.").arg(n);
    result.number = n;
    result.outcome.ok = true;
    result.outcome.path = files::join(procPath, procedureFileName(n));
    return result;
}

} // namespace

// ---------------------------------------------------------------- mechanism

Outcome createDatabaseFile(const QString& folder, const QString& fileName,
                           const std::function<void(db::Database&)>& build) {
    const QString target = files::join(folder, fileName);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return failure(target, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(folder)));
    // One listing finds the name in any letter case and what a creation killed part-way left
    // of this database, which is removed once it is stale.
    files::FolderListing listing(folder);
    if (const files::Lookup existing = listing.find(fileName); existing.presence == files::Presence::Found)
        return existingFile(existing.path);
    files::removeStaleTemporaries(listing, QStringLiteral(".%1.creating-").arg(fileName));
    const QString temp = temporaryName(folder, fileName);
    // The temporary file is marked in use until it has its own name.
    int inUse = -1;
    const auto releaseInUse = qScopeGuard([&inUse] {
        if (inUse >= 0)
            ::close(inUse);
    });
    try {
        db::Database db = db::Database::create(temp);
        inUse = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
        if (inUse >= 0)
            files::markTemporaryInUse(inUse);
        build(db);
        db.close();
    } catch (const db::DbError& e) {
        removeQuietly(temp);
        return failure(target, e);
    } catch (const std::exception& e) {
        removeQuietly(temp);
        return failure(target, QString::fromLocal8Bit(e.what()));
    }

    if (const int err = renameNoReplace(temp, target); err != 0) {
        removeQuietly(temp);
        if (err == EEXIST)
            return existingFile(target);
        return failure(target, QString::fromLocal8Bit(std::strerror(err)));
    }
    syncFolder(folder);
    Outcome out;
    out.ok = true;
    out.path = target;
    return out;
}

void insertRow(db::Database& db, const QString& table,
               const std::vector<std::pair<QString, QVariant>>& values) {
    QStringList names, params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        names << quoteName(values[i].first);
        params << QStringLiteral(":p%1").arg(i);
    }
    db::Query q = db.query(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteName(table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (std::size_t i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i), values[i].second);
    q.exec();
}

db::Database openDatabase(const QString& folder, const QString& fileName, db::Database::Mode mode) {
    const auto found = files::resolve(folder, fileName);
    if (!found)
        throw db::DbError(db::DbError::Kind::Missing,
                          QStringLiteral("File not found: %1")
                              .arg(QDir::toNativeSeparators(files::join(folder, fileName))));
    return db::Database::open(*found, mode);
}

db::Database openProcedureDatabase(const QString& procPath, int number, db::Database::Mode mode) {
    return openDatabase(procPath, procedureFileName(number), mode);
}

// ---------------------------------------------------------------- setup database

SetupPaths deriveSetupPaths(const QString& programsFolder) {
    QString folder = programsFolder.trimmed();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    SetupPaths paths;
    paths.dataPath = folder;
    if (folder.size() > 7) {
        // The certificates and procedures folders are siblings of the programs folder. For
        // a folder named "Programs" this is the folder without its last 8 characters; for
        // any other name the cut is made at its last separator, never inside a name.
        const qsizetype cut =
            std::max(folder.lastIndexOf(QLatin1Char('/')), folder.lastIndexOf(QLatin1Char('\\'))) + 1;
        if (cut > 0) {
            const QString root = folder.left(cut);
            paths.resultsPath = root + QStringLiteral("Certificates");
            paths.procPath = root + QStringLiteral("Procedures");
        }
    }
    return paths;
}

Outcome CreateSetupFile(const QString& programsFolder, const Progress& progress) {
    const SetupPaths paths = deriveSetupPaths(programsFolder);
    const auto nullIfEmpty = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    Outcome out = createDatabaseFile(programsFolder, kSetupDatabaseFile, [&](db::Database& db) {
        report(progress, 5);
        db.createTable(initializeTable());
        report(progress, 55);
        db.createTable(traceabilityTable());
        report(progress, 85);
        auto t = db.transaction();
        insertRow(db, kInitializeTable,
                  {{QStringLiteral("DATA_PATH"), nullIfEmpty(paths.dataPath)},
                   {QStringLiteral("RESULTS_PATH"), nullIfEmpty(paths.resultsPath)},
                   {QStringLiteral("PROC_PATH"), nullIfEmpty(paths.procPath)}});
        report(progress, 90);
        // The seven role rows the run program reads at start; 04 to 07 stay Null (no
        // standard in that role) until the register sets them.
        for (int slot = 1; slot <= kTraceabilityRoleRows; ++slot) {
            const QString no = TraceabilitySlotKey(slot);
            insertRow(db, kTraceabilityTable,
                      {{QStringLiteral("INST_NO"), no},
                       {QStringLiteral("INST_DESCRIPTION"),
                        slot <= 3 ? QVariant(QStringLiteral("DEMO MODE")) : QVariant()}});
        }
        t.commit();
        report(progress, 100);
    });
    report(progress, 0);
    return out;
}

// ---------------------------------------------------------------- results database

Outcome CreateResultsDatabase(const QString& certificatesFolder, const Progress& progress) {
    QString folder = certificatesFolder;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    Outcome out = createDatabaseFile(folder, kResultsDatabaseFile, [&](db::Database& db) {
        db.createTable(instrumentsTable());
        report(progress, 20);
        db.createTable(calibrationsTable());
        report(progress, 70);
        db.createTable(resultsTable());
        report(progress, 90);
        db.createTable(additionalDataTable());
        report(progress, 100);
    });
    report(progress, 0);
    return out;
}

// ---------------------------------------------------------------- user database

Outcome CreateUserDatabase(const QString& certificatesFolder) {
    return createDatabaseFile(certificatesFolder, kUserDatabaseFile,
                              [](db::Database& db) { db.createTable(userTable()); });
}

// ---------------------------------------------------------------- stock catalogue

Outcome CreateStockDatabase(const QString& folder, const StockContent& content, bool newerKind) {
    return createDatabaseFile(folder, kStockDatabaseFile, [&](db::Database& db) {
        db.createTable(stockCategoryTable());
        db.createTable(stockItemTable(newerKind));
        auto t = db.transaction();
        for (const StockCategoryRow& c : content.categories)
            insertRow(db, kStockCategoryTable,
                      {{QStringLiteral("Name"), c.name},
                       {QStringLiteral("Description"), c.description},
                       {QStringLiteral("Nominal_Code"), c.nominalCode}});
        for (const StockItemRow& i : content.items) {
            std::vector<std::pair<QString, QVariant>> row{{QStringLiteral("Stock Code"), i.code},
                                                          {QStringLiteral("Description"), i.description},
                                                          {QStringLiteral("Category"), i.category},
                                                          {QStringLiteral("Cost"), i.cost},
                                                          {QStringLiteral("Std Cal Cost"), i.stdCalCost}};
            if (newerKind) {
                row.emplace_back(QStringLiteral("Sell_Price"), i.sellPrice);
                row.emplace_back(QStringLiteral("Sell_Price_Std"), i.sellPriceStd);
            }
            insertRow(db, kStockItemTable, row);
        }
        t.commit();
    });
}

// ---------------------------------------------------------------- procedure registry

Outcome CreateProcRegistry(const QString& procPath, const Progress& progress) {
    Outcome out = createDatabaseFile(procPath, kRegistryFile, [&](db::Database& db) {
        db.createTable(registryTable());
        report(progress, 95);
    });
    report(progress, out.ok ? 100 : 0);
    report(progress, 0);
    return out;
}

Allocation AllocateProcNumber(const QString& procPath, const QString& currentMode,
                              files::FolderListing* procedures) {
    Allocation result;
    const auto locked = lockExistingRegistry(procPath, result.outcome);
    if (!locked)
        return result;
    RegisteredNumbers numbers;
    try {
        // One read of one column: the engine's connection alone, without Qt's.
        db::Database registry = db::Database::openToRead(locked->path);
        numbers = registeredNumbers(registry);
    } catch (const db::DbError& e) {
        result.outcome = failure(locked->path, e);
        return result;
    }
    ProceduresFolderScan scan;
    return allocateFreeNumber(procPath, locked->path, numbers, currentMode, procedures, scan);
}

Outcome RegisterProcedure(const QString& procPath, int number, const QString& model,
                          const QString& manufacturer, const QString& description, const QString& version,
                          const std::optional<QString>& stockCode, const QString& idNumber) {
    if (number < 1 || number > kMaxProcedureNumber)
        return failure(procPath, QStringLiteral("Invalid procedure number %1.").arg(number));
    Outcome lockFailure;
    const auto locked = lockExistingRegistry(procPath, lockFailure);
    if (!locked)
        return lockFailure;
    const QString* registryPath = &locked->path;
    try {
        db::Database registry = db::openSharedOnEngine(*registryPath);
        auto t = registry.transaction();
        // Insert first: the write lock then keeps every other writer out until the check
        // below has seen all rows, so one number is never registered twice.
        addRegistryRow(registry, number,
                       RegistryEntry{model, manufacturer, description, version, stockCode, idNumber});
        int holders = 0;
        forEachRegisteredNumber(registry, [&](int held) { holders += held == number; });
        if (holders > 1)
            return failure(*registryPath,
                           QStringLiteral("Procedure number %1 is already registered.").arg(number));
        t.commit();
    } catch (const db::DbError& e) {
        return failure(*registryPath, e);
    }
    Outcome out;
    out.ok = true;
    out.path = *registryPath;
    return out;
}

RegisteredProcedure AllocateAndRegisterProcedure(const QString& procPath, const QString& currentMode,
                                                 const RegistryEntry& entry, const ProcedureMaker& make,
                                                 const KeptRegistry& kept, files::FolderListing* procedures) {
    RegisteredProcedure result;
    Allocation& allocation = result.allocation;
    const auto locked = lockExistingRegistry(procPath, allocation.outcome);
    if (!locked)
        return result;
    const QString& registryPath = locked->path;
    QString made;                            // the new file's path once `make` has run
    files::FolderListing* listing = nullptr; // the procedures folder as listed
    try {
        // A kept connection inside a transaction of its own would make this one a savepoint,
        // committed only with the outer one: such a connection is not used.
        std::optional<db::Database> own;
        db::Database* used = kept ? &kept(registryPath) : nullptr;
        if (!used || used->path() != registryPath || used->inTransaction())
            used = &own.emplace(db::openSharedOnEngine(registryPath));
        db::Database& registry = *used;
        // From the read of the numbers to the commit of the new row no other program writes
        // the registry: the number read as free is still free when its row is added.
        auto t = registry.transaction();
        ProceduresFolderScan scan;
        allocation = allocateFreeNumber(procPath, registryPath, registeredNumbers(registry), currentMode,
                                        procedures, scan);
        // The listing made here moves to the result: the one used is the caller's or that one.
        result.procedures = std::move(scan.own);
        listing = result.procedures ? &*result.procedures : scan.listing;
        if (!allocation.outcome.ok)
            return result;
        made = allocation.outcome.path;
        Outcome outcome = make(allocation.number, made, *listing);
        if (!outcome.path.isEmpty())
            made = outcome.path;
        if (!outcome.ok) {
            files::removeFile(made);
            allocation.outcome = std::move(outcome);
            allocation.claim.reset();
            return result;
        }
        addRegistryRow(registry, allocation.number, entry);
        t.commit();
    } catch (const db::DbError& e) {
        if (!made.isEmpty())
            files::removeFile(made);
        allocation.outcome = failure(registryPath, e);
        allocation.claim.reset();
        return result;
    }
    listing->noteAdded(QFileInfo(made).fileName());
    result.made = made;
    return result;
}

Unregistration UnregisterProcedure(const QString& procPath, const QString& procedure) {
    Unregistration result;
    const auto locked = lockExistingRegistry(procPath, result.outcome);
    if (!locked)
        return result;
    const QString* registryPath = &locked->path;
    try {
        db::Database registry = db::openSharedOnEngine(*registryPath);
        auto t = registry.transaction();
        auto q =
            registry.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE "
                                            "TRIM(%2) = TRIM(:p) ORDER BY rowid LIMIT 1)")
                                 .arg(quoteName(kRegistryTable), quoteName(QStringLiteral("PROCEDURE"))));
        q.bind(QStringLiteral("p"), procedure).exec();
        if (q.rowsAffected() == 0) {
            result.rowMissing = true;
            result.outcome =
                failure(*registryPath,
                        QStringLiteral("No registry row holds procedure %1.").arg(procedure.trimmed()));
            return result;
        }
        t.commit();
    } catch (const db::DbError& e) {
        result.outcome = failure(*registryPath, e);
        return result;
    }
    result.outcome.ok = true;
    result.outcome.path = *registryPath;
    return result;
}

// ---------------------------------------------------------------- procedure database

namespace {

void createProcedureTables(db::Database& db, const Progress& progress) {
    db.createTable(instrumentInformationTable());
    report(progress, 24);
    db.createTable(testInformationTable());
    report(progress, 100);
}

} // namespace

ProcedureCreation CreateProcedureDB(const QString& procPath, int number, const Progress& progress) {
    ProcedureCreation result;
    if (number < 1 || number > kMaxProcedureNumber) {
        result.outcome = failure(procPath, QStringLiteral("Invalid procedure number %1.").arg(number));
        report(progress, 0);
        return result;
    }
    result.outcome = createDatabaseFile(procPath, procedureFileName(number),
                                        [&](db::Database& db) { createProcedureTables(db, progress); });
    if (result.outcome.ok)
        result.currentProc = procedureName(number);
    report(progress, 0);
    return result;
}

Outcome CreateProcedureFileAt(const QString& path, const QString& shownAs) {
    try {
        db::Database db = db::Database::create(path);
        createProcedureTables(db, {});
        db.close();
    } catch (const db::DbError& e) {
        return failure(path,
                       e.kind() == db::DbError::Kind::Full || files::diskFull(QFileInfo(path).absolutePath())
                           ? files::diskFullMessage(QFileInfo(path).absolutePath(),
                                                    QStringLiteral("%1 was not made").arg(shownAs))
                           : e.message());
    }
    Outcome out;
    out.ok = true;
    out.path = path;
    return out;
}

// ---------------------------------------------------------------- standard uncertainty statements

Outcome CreateStandardUncerts(const QString& programsFolder) {
    return createDatabaseFile(programsFolder, kStandardUncertsFile, [](db::Database& db) {
        db.createTable(predefinedUncertaintiesTable());
        auto t = db.transaction();
        for (int line = 0; line < kStandardUncertsInitialLines; ++line)
            insertRow(db, kPredefinedUncertaintiesTable,
                      {{QStringLiteral("LINE_NO"), QString::number(line)}});
        t.commit();
    });
}

// ---------------------------------------------------------------- procedure summary report

QByteArray procedureSummaryReportText() {
    // A procedure's database holds one INSTRUMENT_INFORMATION row: joined without a
    // condition, its fields stand beside every test.
    return QByteArrayLiteral(
        "SUITE REPORT 1\n"
        "# The procedure summary: the instrument, then one line per test in test order (a title\n"
        "# or comment line shows its text under Prompt or Line Text).\n"
        "title: Procedure Test Summary\n"
        "page: A4 landscape 12\n"
        "font: Arial 8\n"
        "from: TEST_INFORMATION\n"
        "join: INSTRUMENT_INFORMATION\n"
        "heading: INSTRUMENT_INFORMATION.INSTRUMENT_DESCRIPTION | Instrument Description\n"
        "heading: INSTRUMENT_INFORMATION.MANUFACTURER | Manufacturer\n"
        "heading: INSTRUMENT_INFORMATION.MODEL_NUMBER | Model Number\n"
        "heading: INSTRUMENT_INFORMATION.VERSION_NUMBER | Version Number\n"
        "heading: INSTRUMENT_INFORMATION.IDENT/STORES_NUMBER | Date Created\n"
        "column: TEST_INFORMATION.TEST_NUMBER | Test No. | 14\n"
        "column: TEST_INFORMATION.TEST_TITLE | Test Title | 38\n"
        "column: TEST_INFORMATION.TEST_TYPE | Type | 10\n"
        "column: TEST_INFORMATION.TEST_FUNCTION | Func. | 10\n"
        "column: TEST_INFORMATION.TEST_VALUE | Test Value | 26\n"
        "column: TEST_INFORMATION.%READING | Value(%) | 18\n"
        "column: TEST_INFORMATION.%FULL_SCALE | F.S.(%) | 18\n"
        "column: TEST_INFORMATION.INST_ZERO | Zero | 22\n"
        "column: TEST_INFORMATION.TOLERANCE(+VALUE) | Accuracy | 26\n"
        "column: TEST_INFORMATION.UNCERTAINTIES | Uncerts. | 26\n"
        "column: TEST_INFORMATION.BEFORE_TEST_PROMPT | Prompt or Line Text | 62\n"
        "sort: TEST_INFORMATION.TEST_NUMBER number\n");
}

Outcome CreateProcedureSummaryReport(const QString& procedureReportsFolder) {
    const QString path = files::join(procedureReportsFolder, kProcedureSummaryReportFile);
    const auto folder = files::resolvePath(procedureReportsFolder);
    if (!folder || !QFileInfo(*folder).isDir())
        return failure(path, QStringLiteral("The folder %1 does not exist.")
                                 .arg(QDir::toNativeSeparators(procedureReportsFolder)));
    if (const auto existing = files::resolve(*folder, kProcedureSummaryReportFile)) {
        Outcome out = failure(*existing, QStringLiteral("'%1' already exists.").arg(*existing));
        out.alreadyExists = true;
        return out;
    }
    const QString target = files::join(*folder, kProcedureSummaryReportFile);
    QString error;
    if (!files::writeAtomically(target, procedureSummaryReportText(), &error))
        return failure(target, error);
    Outcome out;
    out.ok = true;
    out.path = target;
    return out;
}

// ---------------------------------------------------------------- system uncertainty table

const std::array<SystemUncertDefault, kSystemUncertRows>& systemUncertDefaults() {
    // Rows 1-20 voltage (D.C. sourced, measured; A.C. sourced, measured: five decades each),
    // 21-52 current (eight decades each), 53-74 resistance (eleven decades each), then one row
    // per function without ranges.
    static const std::array<SystemUncertDefault, kSystemUncertRows> rows = [] {
        std::array<SystemUncertDefault, kSystemUncertRows> r{};
        const auto fill = [&r](int first, int last, const char* percent, const char* zero) {
            for (int i = first; i <= last; ++i)
                r[static_cast<size_t>(i - 1)] = {percent, zero};
        };
        fill(1, 10, "0.005", "3uV");
        fill(11, 20, "0.05", "30uV");
        fill(21, 25, "0.1", "50uA");
        fill(26, 28, "0.05", "10uA");
        fill(29, 33, "0.01", "50uA");
        fill(34, 36, "0.05", "10uA");
        fill(37, 41, "0.1", "500nA");
        fill(42, 44, "0.2", "5uA");
        fill(45, 49, "0.1", "500nA");
        fill(50, 52, "0.2", "5uA");
        fill(53, 74, "0.005", "1mR");
        fill(75, 75, "0.001", "1Hz");
        fill(76, 76, "1", "10pF");
        fill(77, 77, "2", "10uH");
        fill(78, 78, "0.001", "10ns");
        fill(79, 79, "0.05", "100uV");
        fill(80, 81, "0.2", "0.1'C");
        fill(82, 83, "1", "0");
        return r;
    }();
    return rows;
}

Outcome CreateSystemUncerts(const QString& programsFolder, const Progress& progress) {
    Outcome out = createDatabaseFile(programsFolder, kSystemUncertsFile, [&](db::Database& db) {
        db.createTable(systemUncertaintiesTable());
        for (int value : {5, 10, 15})
            report(progress, value);
        auto t = db.transaction();
        const auto& rows = systemUncertDefaults();
        for (int i = 1; i <= kSystemUncertRows; ++i) {
            report(progress, 15 + i);
            const SystemUncertDefault& row = rows[static_cast<size_t>(i - 1)];
            insertRow(db, kUncertaintiesTable,
                      {{QStringLiteral("REF"), QString::number(i)},
                       {QStringLiteral("%_OF_READING"), QString::fromLatin1(row.percentOfReading)},
                       {QStringLiteral("ZERO"), QString::fromLatin1(row.zero)}});
        }
        t.commit();
    });
    report(progress, out.ok ? 100 : 0);
    report(progress, 0);
    return out;
}

// ---------------------------------------------------------------- uncertainty files and templates

namespace {

// A file of that name that lacks its table (left by another program, or emptied) gets
// the table, so that its next use finds it; a file that holds the table, or is no
// database, is left as it is and stays reported as existing.
void addMissingTable(Outcome& out, const db::TableDef& table) {
    try {
        db::Database db = db::Database::open(out.path);
        if (db.hasTable(table.name))
            return;
        db.createTable(table);
    } catch (const db::DbError& e) {
        out.message = e.message();
        return;
    }
    out.ok = true;
    out.message.clear();
    out.title.clear();
}

// Builds a one-table file, reporting 5 per field, and ends the progress at 0 whatever the
// outcome.
Outcome createOneTableFile(const QString& folder, const QString& name, const db::TableDef& table,
                           const Progress& progress) {
    Outcome out;
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        out.path = files::join(folder, name + QStringLiteral(".MDB"));
        out.message = QStringLiteral("'%1' is not a valid file name.").arg(name);
    } else {
        out = createDatabaseFile(folder, name + QStringLiteral(".MDB"), [&](db::Database& db) {
            db.createTable(table);
            if (progress)
                for (int field = 1; field <= static_cast<int>(table.fields.size()); ++field)
                    progress(5 * field);
        });
        if (out.alreadyExists)
            addMissingTable(out, table);
    }
    if (progress)
        progress(0);
    return out;
}

} // namespace

Outcome CreateUncertaintyFile(const QString& uncertaintiesFolder, const QString& name,
                              const Progress& progress) {
    return createOneTableFile(uncertaintiesFolder, name, uncertaintiesTable(), progress);
}

Outcome CreateTemplateFile(const QString& templatesFolder, const QString& name, const Progress& progress) {
    return createOneTableFile(templatesFolder, name, sourceOfUncertaintyTable(), progress);
}

// ---------------------------------------------------------------- language database

Outcome CreateLanguageDatabase(const QString& path, const std::vector<LanguageTable>& tables) {
    const QFileInfo info(path);
    return createDatabaseFile(info.path(), info.fileName(), [&](db::Database& db) {
        for (const LanguageTable& table : tables)
            db.createTable(languageTable(table));
    });
}

} // namespace common::schema
