#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include "common/db/CompactedCopy.h"
#include "common/files/FileLayer.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/FieldGroupUpgrade.h"
#include "common/schema/Schema.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"
#include "procedure-editor/library/core/PendingFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace stenrow {

namespace files = common::files;
namespace schema = common::schema;
using common::MsgIcon;

namespace {

// File-error numbers of the upkeep's texts.
constexpr int kDatabaseNotFound = 3024;
constexpr int kNotDatabase = 3343;
constexpr int kLocked = 3260;
constexpr int kCannotOpen = 3051;
constexpr int kPathAccess = 75;

const QString kProblemTitle = QStringLiteral("Problem Encountered");
const QString kUpdateTitle = QStringLiteral("Update Procedure");
const QString kCompactTitle = QStringLiteral("Compact & Update Procedures");

int errorNumberOf(const common::db::DbError& e) {
    switch (e.kind()) {
    case common::db::DbError::Kind::Missing:
        return kDatabaseNotFound;
    case common::db::DbError::Kind::NotSqlite:
        return kNotDatabase;
    case common::db::DbError::Kind::Busy:
        return kLocked;
    default:
        return kCannotOpen;
    }
}

// The routine's text for a failing group, with the reason after the number.
QString updateError(const QString& prefix, int number, const QString& why) {
    return QStringLiteral("%1%2 (%3)").arg(prefix).arg(number).arg(why);
}

// The field groups of the tables an upkeep step brings up to date. A run keeps them for all
// its procedures: a private copy of a stored schema met before is brought up to date as the
// first one was, both tables at once (FieldGroupUpgrade).
struct TableUpgrade {
    explicit TableUpgrade(std::vector<schema::FieldGroup> groups) : upgrade(std::move(groups)) {
        for (const schema::FieldGroup& group : upgrade.groups())
            if (!words.contains(wordOf(group.table)))
                words << wordOf(group.table);
    }
    // The word a table's failures name it by.
    static QString wordOf(const QString& table) {
        return table.compare(schema::kInstrumentInformationTable, Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Inst Table")
                   : QStringLiteral("Test Table");
    }
    schema::FieldGroupUpgrade upgrade;
    QStringList words; // of the tables, in the order of their groups
};

TableUpgrade instUpgrade() {
    return TableUpgrade(schema::instrumentInformationUpgrades());
}
TableUpgrade testUpgrade() {
    return TableUpgrade(schema::testInformationUpgrades());
}
TableUpgrade bothTablesUpgrade() {
    std::vector<schema::FieldGroup> groups = schema::instrumentInformationUpgrades();
    for (schema::FieldGroup& group : schema::testInformationUpgrades())
        groups.push_back(std::move(group));
    return TableUpgrade(std::move(groups));
}

QString updatePrefix(const QString& fileName, const QString& word) {
    return QStringLiteral("Error Updating %1 - %2 : ").arg(fileName, word);
}

// The missing groups of `tables` brought in by `upgrade` (given the error handler, it adds
// them in one transaction of one connection and returns the fields added): a failing group is
// rolled back alone and reported, the others go on; a file that cannot be opened or a commit
// that fails is reported for each table (`fileName` names the file in the texts), and then
// nothing of the file counts as added.
template <typename Upgrade>
UpkeepResult upgradeReporting(const QString& fileName, const TableUpgrade& tables, Upgrade&& upgrade) {
    UpkeepResult result;
    try {
        result.added = upgrade([&](const schema::FieldGroup& group, const common::db::DbError& e) {
            result.fail(errorNumberOf(e),
                        updateError(updatePrefix(fileName, TableUpgrade::wordOf(group.table)),
                                    errorNumberOf(e), group.probe() + QStringLiteral(": ") + e.message()));
        });
    } catch (const common::db::DbError& e) {
        result.added.clear();
        for (const QString& word : std::as_const(tables.words))
            result.fail(errorNumberOf(e),
                        updateError(updatePrefix(fileName, word), errorNumberOf(e), e.message()));
    }
    return result;
}

// The missing groups of `tables` in the database at `path`, the file opened once and every
// group added in one transaction.
UpkeepResult updateTablesAt(const QString& path, const QString& fileName, TableUpgrade& tables) {
    return upgradeReporting(fileName, tables, [&](const schema::UpgradeErrorHandler& onError) {
        auto db = common::db::Database::open(path);
        auto tx = db.transaction();
        QStringList added = schema::addMissingFieldGroups(db, tables.upgrade.groups(), onError);
        tx.commit();
        return added;
    });
}

// The same in a compacted copy still in memory: it has no reader to protect, so its tables
// may be brought up to date by their kept schema rows (FieldGroupUpgrade).
UpkeepResult updateCopy(common::db::CompactedCopy& copy, const QString& fileName, TableUpgrade& tables) {
    return upgradeReporting(fileName, tables, [&](const schema::UpgradeErrorHandler& onError) {
        common::db::Database& db = copy.database();
        auto tx = db.transaction();
        QStringList added = tables.upgrade.apply(db, copy.schemaFormat(), onError);
        tx.commit();
        return added;
    });
}

// The same for the procedure file `fileName` of the procedures folder, in place.
UpkeepResult updateTables(const QString& procPath, const QString& fileName, TableUpgrade& tables) {
    const auto path = files::resolve(procPath, fileName);
    if (!path) {
        UpkeepResult missing;
        const common::db::DbError e(common::db::DbError::Kind::Missing,
                                    QStringLiteral("The file \"%1\" does not exist.").arg(fileName));
        for (const QString& word : std::as_const(tables.words))
            missing.fail(errorNumberOf(e),
                         updateError(updatePrefix(fileName, word), errorNumberOf(e), e.message()));
        return missing;
    }
    return updateTablesAt(*path, fileName, tables);
}

// The compacted copy of the procedure file `mdb`, made in memory, to be written as `copyPath`.
// False with `error` when the file cannot be compacted.
bool compactInMemory(std::optional<common::db::CompactedCopy>& copy, const QString& mdb,
                     const QString& copyPath, QString* error) {
    try {
        copy.emplace(mdb, copyPath);
        return true;
    } catch (const common::db::DbError& e) {
        *error = e.message();
        return false;
    }
}

// Writes `copy` to its file, synced; false with `error` and the file-error `number` (the disk
// full, or the file not made).
bool writeCopy(common::db::CompactedCopy& copy, QString* error, int* number) {
    bool full = false;
    if (copy.write(error, &full))
        return true;
    *number = full ? files::kDiskFullError : kCannotOpen;
    return false;
}

// Writes the compacted copy of the procedure file `mdb` as the new file `copy`, synced to
// the disk, before it takes the procedure's place. False (with `error` and its file-error
// `number`) keeps the procedure as it was.
using MakeCopy = std::function<bool(const QString& mdb, const QString& copy, QString* error, int* number)>;

QString inUseText(const QString& name) {
    return QStringLiteral("%1 is in use by another window or workstation - it was left unchanged.").arg(name);
}

QString leftUnchanged(const QString& name) {
    return name + QStringLiteral(" was left unchanged");
}

// The failure of a procedure left unchanged: what was not done and why, and what to check.
void failUnchanged(UpkeepResult& result, const QString& name, const files::LockRefusal& refusal) {
    NotDone why = notDoneParts(leftUnchanged(name), refusal);
    result.fail(kPathAccess, why.what);
    result.advice = std::move(why.check);
    result.refused = true;
}

// The failure of a procedure left unchanged because the disk holding `folder` had no room
// for its compacted copy: what is to be done is said once after the failures of a run.
void failFull(UpkeepResult& result, const QString& name, const QString& folder) {
    result.fail(files::kDiskFullError,
                leftUnchanged(name) + QStringLiteral(": ") + files::diskFullText(folder));
    result.advice = files::diskFullCheck();
    result.diskFull = true;
}

// Why the procedure file `path` may not be written by this user (its owner made it read-only,
// a read-only drive), in the words of a file that cannot be opened for writing; nullopt when
// it may. Every writer of a procedure opens its file for writing, and so refuses such a file:
// the compaction, which replaces the file by a copy, asks first.
std::optional<files::LockRefusal> unwritableFile(const QString& path) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0)
        return std::nullopt;
    files::LockRefusal refusal;
    refusal.kind = files::LockRefusal::Kind::CannotCreate;
    refusal.lockFile = path;
    refusal.unwritable = path;
    refusal.code = errno;
    refusal.reason = qt_error_string(refusal.code);
    return refusal;
}

} // namespace

void UpkeepResult::fail(int number, const QString& text) {
    if (ok)
        errorNumber = number;
    ok = false;
    if (!errors.contains(text))
        errors << text;
}

std::optional<QString> procNameOfRegistryNumber(const QString& procedureField) {
    const std::optional<int> number = common::text::StoredWholeNumber<int>(procedureField, {1, 32767});
    if (!number)
        return std::nullopt;
    return QStringLiteral("PROC%1").arg(*number);
}

namespace {

// `swapSync` says who syncs the folder after the copy takes the procedure's place (the
// run that compacts many procedures syncs it once after several, see UpkeepRun).
UpkeepResult compactWith(const ProcedureClaim& claim, files::FolderListing& listing, CreateView& view,
                         const MakeCopy& makeCopy, files::FolderSync swapSync = files::FolderSync::Now) {
    UpkeepResult result;
    const QString name = claim.procName();
    const QString label = QStringLiteral("Compacting %1...").arg(name);
    view.SetStatusText(label);

    // The procedure's files are found in the listing of the run, which follows what the run
    // renames. Files of a procedure are changed only under its claim, and this code names
    // its ".NEW" and ".BAK" after the ".MDB" as found, so a copy or second name left since
    // the listing by another run is met under the very name removed below.
    const QString folder = listing.folder();
    const files::Lookup mdbFound = listing.find(name + QStringLiteral(".MDB"));
    const files::Lookup bakFound = listing.find(name + QStringLiteral(".BAK"));
    for (const files::Lookup* unknown : {&mdbFound, &bakFound})
        if (unknown->presence == files::Presence::Unknown) {
            result.fail(kPathAccess, unknown->error);
            return result;
        }
    std::optional<QString> mdb;
    if (mdbFound.presence == files::Presence::Found)
        mdb = mdbFound.path;
    const bool hasBak = bakFound.presence == files::Presence::Found;
    QString error;
    if (!mdb) {
        // An earlier run that renamed the file away and stopped before the copy took its place.
        if (!hasBak) {
            result.fail(kDatabaseNotFound,
                        QStringLiteral("The procedure file %1.MDB does not exist.").arg(name));
            return result;
        }
        const QString target = files::join(folder, name + QStringLiteral(".MDB"));
        if (!files::renameReplacing(bakFound.path, target, &error)) {
            result.fail(kPathAccess, error);
            return result;
        }
        listing.noteRemoved(QFileInfo(bakFound.path).fileName());
        listing.noteAdded(QFileInfo(target).fileName());
        result.restored = true;
        mdb = target;
    }
    if (const auto refusal = unwritableFile(*mdb)) {
        failUnchanged(result, name, *refusal);
        return result;
    }
    const QString base = QFileInfo(*mdb).completeBaseName();
    const QString newName = base + QStringLiteral(".NEW");
    const QString newPath = files::join(folder, newName);
    const QString bakName =
        hasBak && !result.restored ? QFileInfo(bakFound.path).fileName() : base + QStringLiteral(".BAK");
    const QString bakPath = files::join(folder, bakName);

    // A stale copy goes first; its removal need not reach the disk before the copy is made,
    // as the next run removes one that a power cut brings back.
    if (!files::removeListedFile(listing, newName, &error)) {
        result.fail(kPathAccess, error);
        return result;
    }
    // The copy is synced as it is written; a copy with no room on the disk (the system said so,
    // or too little is left after it failed) is told as that.
    int number = kCannotOpen;
    if (!makeCopy(*mdb, newPath, &error, &number)) {
        files::removeListedFile(listing, newName);
        if (number == files::kDiskFullError || files::diskFull(folder))
            failFull(result, name, folder);
        else
            result.fail(number, error);
        return result;
    }
    // The file as it was keeps a second name; the ".MDB" is never missing meanwhile. The
    // removal of an older ".BAK", the new second name and the swap reach the disk together,
    // with the one folder sync after the rename: a power cut before it leaves the ".MDB" as
    // it was (or the copy in its place, the copy having been synced before it could take
    // it), and a ".NEW" that the next run removes.
    const bool kept =
        files::removeListedFile(listing, bakName, &error) && files::linkAs(*mdb, bakPath, &error);
    if (kept)
        listing.noteAdded(bakName);
    if (!kept) {
        files::removeListedFile(listing, newName);
        result.fail(kPathAccess,
                    leftUnchanged(name) + QStringLiteral(": ") + error.left(1).toLower() + error.mid(1));
        return result;
    }
    if (!files::renameReplacing(newPath, *mdb, &error, swapSync)) {
        files::removeListedFile(listing, newName);
        result.fail(kPathAccess, error);
        return result;
    }
    view.SetStatusText(label + QStringLiteral("OK"));
    view.SetStatusText(QString());
    return result;
}

} // namespace

UpkeepResult CompactProcedure(const ProcedureClaim& claim, const QString& procPath, CreateView& view) {
    files::FolderListing listing(procPath);
    return compactWith(
        claim, listing, view, [](const QString& mdb, const QString& copyPath, QString* error, int* number) {
            std::optional<common::db::CompactedCopy> copy;
            return compactInMemory(copy, mdb, copyPath, error) && writeCopy(*copy, error, number);
        });
}

UpkeepResult UpdateInstTable(const QString& procPath, const QString& fileName) {
    TableUpgrade tables = instUpgrade();
    return updateTables(procPath, fileName, tables);
}

UpkeepResult UpdateTestTable(const QString& procPath, const QString& fileName) {
    TableUpgrade tables = testUpgrade();
    return updateTables(procPath, fileName, tables);
}

UpkeepResult UpgradeRegistry(const QString& procPath) {
    UpkeepResult result;
    const QString prefix = QStringLiteral("Error Updating QRef : ");
    try {
        auto db = schema::openDatabase(procPath, schema::kRegistryFile);
        result.added = schema::addMissingFieldGroups(
            db, schema::registryUpgrades(), [&](const schema::FieldGroup&, const common::db::DbError& e) {
                result.fail(errorNumberOf(e), updateError(prefix, errorNumberOf(e), e.message()));
            });
    } catch (const common::db::DbError& e) {
        result.fail(errorNumberOf(e), updateError(prefix, errorNumberOf(e), e.message()));
    }
    return result;
}

UpkeepResult UpdateRegistrySchema(StenrowContext& context) {
    UpkeepResult result = UpgradeRegistry(context.ProcPath());
    for (const QString& text : std::as_const(result.errors))
        context.dialogs->show(kProblemTitle, text, MsgIcon::Exclamation);
    return result;
}

namespace {

// What a run keeps from one procedure to the next: the listing of the procedures folder, the
// table upgrades, and the swaps whose folder sync is still to come.
//
// A run over many procedures syncs the folder once after several swaps (syncSwaps) instead
// of after each: every copy is synced before it takes its procedure's place, so a process
// killed at any instant leaves each procedure whole under its name, old or new, and a power
// cut before the folder sync at most brings back the old ".MDB" (and a ".NEW" that the next
// run removes). The claims of those procedures are held until the sync, so that nobody
// changes a procedure whose new name is not yet on the disk.
class UpkeepRun {
public:
    UpkeepRun(const QString& procPath, files::FolderSync swapSync)
        : listing(procPath), tables(bothTablesUpgrade()), swapSync_(swapSync) {}
    UpkeepRun(const UpkeepRun&) = delete;
    UpkeepRun& operator=(const UpkeepRun&) = delete;
    ~UpkeepRun() { syncSwaps(); }

    files::FolderListing listing;
    TableUpgrade tables;

    files::FolderSync swapSync() const { return swapSync_; }
    // A procedure swapped without the folder sync: its claim is kept until syncSwaps.
    void keepUntilSynced(ProcedureClaim claim) { unsynced_.push_back(std::move(claim)); }
    bool holds(const QString& procName) const {
        return std::any_of(unsynced_.begin(), unsynced_.end(), [&](const ProcedureClaim& c) {
            return c.procName().compare(procName, Qt::CaseInsensitive) == 0;
        });
    }
    // Syncs the folder after the swaps made since the last time and lets their claims go. A
    // folder that could not be synced is noted in syncErrors: the procedures are in place,
    // but a power cut could still bring back their old files.
    void syncSwaps() {
        if (unsynced_.empty())
            return;
        if (!files::syncFolder(listing.folder()))
            syncErrors << QStringLiteral("The procedures folder \"%1\" could not be synced to the disk after "
                                         "%2 procedures were compacted: a power cut could bring back their "
                                         "old files.")
                              .arg(listing.folder())
                              .arg(unsynced_.size());
        unsynced_.clear();
    }
    QStringList syncErrors;

private:
    files::FolderSync swapSync_;
    std::vector<ProcedureClaim> unsynced_;
};

// Compaction and upgrade of one procedure under its claim.
UpkeepResult compactAndUpdate(const QString& procPath, UpkeepRun& run, const QString& name,
                              CreateView& view) {
    // A procedure met twice in one run: the claim kept from its first swap goes first.
    if (run.holds(name))
        run.syncSwaps();
    auto claim = ProcedureClaim::tryTake(procPath, name);
    if (!claim) {
        UpkeepResult refused;
        if (claim.heldElsewhere())
            refused.fail(kLocked, inUseText(name));
        else
            failUnchanged(refused, name, claim.refusal());
        return refused;
    }
    // Both tables with one opening of the file and one commit, made in the compacted copy
    // while it is still in memory, before it is written and takes the procedure's place.
    // Where no copy took its place (the compaction failed), the procedure is updated where it
    // is.
    const QString fileName = name + QStringLiteral(".mdb");
    UpkeepResult step;
    bool copyUpdated = false;
    UpkeepResult result = compactWith(
        *claim, run.listing, view,
        [&](const QString& mdb, const QString& copyPath, QString* error, int* number) {
            std::optional<common::db::CompactedCopy> copy;
            if (!compactInMemory(copy, mdb, copyPath, error)) {
                *number = kCannotOpen;
                return false;
            }
            view.SetStatusText(QStringLiteral("Updating ") + name);
            step = updateCopy(*copy, fileName, run.tables);
            if (!writeCopy(*copy, error, number))
                return false;
            copyUpdated = true;
            return true;
        },
        run.swapSync());
    if (result.ok && run.swapSync() == files::FolderSync::LeftToCaller)
        run.keepUntilSynced(std::move(*claim));
    // A file this user may not write is left as the refusal says: an update where it is
    // would be refused again, once per field group. A file whose copy found no room on the
    // disk is left as it was too, as its failure says.
    if (!result.refused && !result.diskFull && (!result.ok || !copyUpdated)) {
        view.SetStatusText(QStringLiteral("Updating ") + name);
        step = updateTables(procPath, fileName, run.tables);
    }
    result.added << step.added;
    for (const QString& e : step.errors)
        result.fail(step.errorNumber, e);
    return result;
}

// The log, written whole each time so that a reader never finds half a line.
class UpkeepLog {
public:
    explicit UpkeepLog(QString path) : path_(std::move(path)) {}
    void add(const QString& line) { text_ += line + QStringLiteral("\r\n"); }
    // False with `error` saying why: a disk without room as that.
    bool write(QString* error) {
        if (files::writeAtomically(path_, common::text::storedBytes(text_), error))
            return true;
        const QString folder = QFileInfo(path_).absolutePath();
        if (files::diskFull(folder))
            *error = files::diskFullText(folder);
        return false;
    }

private:
    QString path_;
    QString text_;
};

constexpr int kLogWriteEvery = 25;
constexpr int kFailuresListed = 15;

} // namespace

CompactAllReport CompactAllProcedures(StenrowContext& context, CreateView& view) {
    CompactAllReport report;
    common::DialogService& dialogs = *context.dialogs;
    const QString question = QStringLiteral(
        "This function will compact & update all procedures.\r\r"
        "IT IS ADVISED THAT A BACKUP OF ALL PROCEDURES IS MADE\r"
        "BEFORE PROCEEDING TO RUN THIS FUNCTION.\r\r"
        "PLEASE ENSURE ALL PROCEDURES ARE NOT IN USE BEFORE PROCEEDING.\r\r"
        "TIP : IT IS RECOMMENDED THAT THIS FUNCTION IS RUN ON THE SYSTEM SERVER (IF AVAILABLE)\r"
        "AND WORKSTATIONS SHOULD NOT BE IN USE.\r\r"
        "Compact & update all procedures - are you sure?");
    if (!dialogs.askYesNo(kCompactTitle, question))
        return report;

    const QString logPath = files::resolveForWrite(context.CurrentFolder(), kConvertedProceduresLog);
    QString error;
    if (!files::removeFile(logPath, &error)) {
        dialogs.show(kCompactTitle, error, MsgIcon::Exclamation);
        return report;
    }
    const QString procPath = context.ProcPath();
    common::repositories::RegistryRepository registry(*context.Databases, procPath);
    const auto rows = registry.search({});
    if (!rows) {
        dialogs.show(kCompactTitle,
                     QStringLiteral("The procedure registry could not be read: ") + rows.error().message,
                     MsgIcon::Exclamation);
        return report;
    }
    report.ran = true;
    view.DisableMainMenu();
    view.SetBusy(true);
    view.SetProgress(0);

    UpkeepLog log(logPath);
    QStringList logErrors;
    // The procedures folder is listed once for the run (the registry's rows name files that
    // were in place before they were registered). Its sync after the swaps comes before each
    // writing of the log, so that the log never says OK for a swap a power cut could undo.
    // What killed writers left is taken back first.
    FinishPendingFiles(procPath);
    UpkeepRun run(procPath, files::FolderSync::LeftToCaller);
    const int count = static_cast<int>(rows->size());
    for (int i = 0; i < count; ++i) {
        const QString field = common::repositories::text((*rows)[static_cast<size_t>(i)].PROCEDURE);
        const auto name = procNameOfRegistryNumber(field);
        const QString shown = name.value_or(QStringLiteral("PROC") + field.trimmed());
        log.add(shown + QStringLiteral(" - Converting..."));
        UpkeepResult result;
        if (!name)
            result.fail(kDatabaseNotFound,
                        QStringLiteral("the registry row's number \"%1\" names no procedure file")
                            .arg(field.trimmed()));
        else if (!common::guard(u"CompMenu procedure",
                                [&] { result = compactAndUpdate(procPath, run, *name, view); }))
            // The guard has logged what a step threw; the other procedures go on.
            result.fail(kCannotOpen, QStringLiteral("an unexpected error (see the program's log)"));
        ++report.procedures;
        if (result.ok) {
            log.add(shown + QStringLiteral(" - OK"));
        } else {
            log.add(shown + QStringLiteral(" - FAILED : ") + result.failure());
            report.failures << shown + QStringLiteral(" : ") + result.failure();
            if (!result.advice.isEmpty() && !report.advice.contains(result.advice))
                report.advice << result.advice;
        }
        view.SetProgress(count > 0 ? (i + 1) * 100 / count : 100);
        if ((i + 1) % kLogWriteEvery == 0) {
            run.syncSwaps();
            if (!log.write(&error))
                logErrors << error;
        }
    }
    run.syncSwaps();
    report.folderErrors = run.syncErrors;
    for (const QString& e : std::as_const(report.folderErrors))
        log.add(QStringLiteral("FAILED : ") + e);
    view.SetStatusText(QStringLiteral("Updating QRef"));
    const UpkeepResult registryResult = UpgradeRegistry(procPath);
    report.registryErrors = registryResult.errors;
    if (!registryResult.ok)
        log.add(QStringLiteral("QRef - FAILED : ") + registryResult.failure());
    if (!log.write(&error))
        logErrors << error;
    view.SetStatusText(QString());
    view.SetBusy(false);

    QString text = QStringLiteral("Procedure compact and update complete.");
    const bool clean = report.failures.isEmpty() && report.registryErrors.isEmpty() &&
                       report.folderErrors.isEmpty() && logErrors.isEmpty();
    if (!report.failures.isEmpty()) {
        text +=
            QStringLiteral("\r\r%1 of %2 procedures could not be compacted or updated (left as they were):\r")
                .arg(report.failures.size())
                .arg(report.procedures);
        text += report.failures.mid(0, kFailuresListed).join(QLatin1Char('\r'));
        if (report.failures.size() > kFailuresListed)
            text += QStringLiteral("\r... and %1 more, listed in %2")
                        .arg(report.failures.size() - kFailuresListed)
                        .arg(kConvertedProceduresLog);
    }
    for (const QString& a : std::as_const(report.advice))
        text += QStringLiteral("\r\r") + a;
    for (const QString& e : std::as_const(report.registryErrors))
        text += QStringLiteral("\r\r") + e;
    for (const QString& e : std::as_const(report.folderErrors))
        text += QStringLiteral("\r\r") + e;
    if (!logErrors.isEmpty())
        text += QStringLiteral("\r\rThe log could not be written: ") + logErrors.constFirst();
    dialogs.show(kCompactTitle, text, clean ? MsgIcon::Information : MsgIcon::Exclamation);
    view.SetProgress(0);
    view.EnableMainMenu();
    return report;
}

UpkeepResult UpdateOneProcedure(StenrowContext& context, CreateView& view,
                                std::optional<int> procedureNumber) {
    common::DialogService& dialogs = *context.dialogs;
    if (!procedureNumber) {
        dialogs.show(kUpdateTitle, QStringLiteral("Please select a procedure to update."),
                     MsgIcon::Exclamation);
        UpkeepResult none;
        none.ok = false;
        return none;
    }
    const QString name = QStringLiteral("proc%1").arg(*procedureNumber);
    view.SetBusy(true);
    FinishPendingFiles(context.ProcPath());
    UpkeepRun run(context.ProcPath(), files::FolderSync::Now);
    UpkeepResult result = compactAndUpdate(context.ProcPath(), run, name, view);
    view.SetBusy(false);
    view.SetStatusText(QString());
    if (result.ok)
        dialogs.show(kUpdateTitle, QStringLiteral("Procedure %1 updated.").arg(name), MsgIcon::Information);
    else
        dialogs.show(kUpdateTitle,
                     QStringLiteral("Procedure %1 was not updated:\r").arg(name) +
                         result.errors.join(QLatin1Char('\r')) +
                         (result.advice.isEmpty() ? QString() : QStringLiteral("\r") + result.advice),
                     MsgIcon::Exclamation);
    return result;
}

} // namespace stenrow
