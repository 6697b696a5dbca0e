#pragma once
// Creation of every database of the suite, and the registry operations that allocate and
// register procedure numbers. Windows call these routines and show the outcome's message
// through the dialog service; nothing here shows a box.
//
// Every creator builds the file under a temporary name in the target folder and renames it
// into place only when it is complete: a creation that fails leaves no file behind, and an
// existing database (found without regard to case) is never touched.

#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/schema/Schema.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace common::schema {

// What a creator or registry operation did.
struct Outcome {
    bool ok = false;
    QString path;               // the file created, or the file concerned
    QString title;              // title of the box the caller shows, where the routine's owner gives one
    QString message;            // why it failed (the engine's or file system's text); empty on success
    bool alreadyExists = false; // the target existed: nothing was written
    bool missing = false;       // a database the routine needed does not exist: nothing was created
    bool diskFull = false;      // the engine found no room left on the disk: nothing was written
    // A lock file that could not be made, or that the system would not lock: the folder (or
    // lock file) this user may not write or lock, and why. Nothing was written.
    std::optional<files::LockRefusal> unwritable;
    explicit operator bool() const { return ok; }
};

// Called with progress values 0..100 while a database is built (the splash or main
// window's progress bar). May be empty.
using Progress = std::function<void(int)>;

// Box title for a database that already exists.
inline constexpr QLatin1String kDatabaseExistsTitle{"Database Already exists"};

// ---- setup database ----

// Creates ZynInit.MDB in `programsFolder` (the current folder of the setup utility) with
// its two tables and initial content: one INITIALIZE row holding the programs folder and
// the certificates and procedures folders beside it, and the seven TRACEABILITY role rows
// "01" to "07" that the run program reads (the first three "DEMO MODE", the others without
// a standard). Paths are stored whole.
Outcome CreateSetupFile(const QString& programsFolder, const Progress& progress = {});

// The INITIALIZE paths that CreateSetupFile derives from a programs folder: the folder
// itself, and (for a folder longer than 7 characters) the folders "Certificates" and
// "Procedures" beside it; empty texts stand for Null.
struct SetupPaths {
    QString dataPath, resultsPath, procPath;
};
SetupPaths deriveSetupPaths(const QString& programsFolder);

// ---- results database ----

// Creates ZynResDB.MDB in the certificates folder (with or without a trailing separator):
// Instruments, Calibrations, Results and Additional Data, their keys and CalRelation.
// An existing file gives alreadyExists with the title "Database Already exists".
Outcome CreateResultsDatabase(const QString& certificatesFolder, const Progress& progress = {});

// ---- stock catalogue ----

// What a stock catalogue holds when it is made here (the demo laboratory, tests): the
// laboratory's own catalogue comes from its stock system.
struct StockCategoryRow {
    QString name, description, nominalCode;
};
struct StockItemRow {
    QString code, description, category;
    QVariant cost, sellPrice, sellPriceStd, stdCalCost; // invalid: Null
};
struct StockContent {
    std::vector<StockCategoryRow> categories;
    std::vector<StockItemRow> items;
};
// Creates StockDB.mdb in `folder` with the tables Category and Stock Item of the newer
// kind (or the older, without Sell_Price and Sell_Price_Std) and the given rows.
Outcome CreateStockDatabase(const QString& folder, const StockContent& content, bool newerKind = true);

// ---- user database ----

// Creates UserDB.MDB with an empty `User` table in the certificates folder. An existing
// file gives alreadyExists with the title "Database Already exists".
Outcome CreateUserDatabase(const QString& certificatesFolder);

// ---- procedure registry ----

// Creates Qref.MDB with an empty INSTINFO in the procedures folder. The question before it
// ("Procedure Registry Not Found") is the caller's.
Outcome CreateProcRegistry(const QString& procPath, const Progress& progress = {});

struct Allocation {
    Outcome outcome;
    int number = 0;          // the allocated number (valid when outcome.ok)
    QStringList statusTexts; // status-line texts, in order ("Caution! ...", "Procedure allocated : ...")
    QString setAsideTo;      // path an unregistered procedure file on that number was renamed to
    // The claim on the number: while it is held no other allocation (in any program) hands
    // the number out or sets its file aside. Keep the allocation until RegisterProcedure
    // has returned; a claim ends with the last copy of the allocation, or with its process.
    std::shared_ptr<files::FileLock> claim;
};

// The lowest positive procedure number that no registry row holds and no live allocation
// claims, among the numbers that fit the registry's PROCEDURE field; an unregistered
// procedure file on that number is renamed to procN.nr (or .nr1, .nr2 ...). Runs under the
// registry's lock, which RegisterProcedure takes too. `currentMode` is the editor's mode
// word: "SAVE", "GENWEB" and "LOAD" get no "Procedure allocated" text. A missing registry is
// reported (outcome.missing) and never created; a full one is reported as full.
// `procedures`: the procedures folder as its caller listed it just before (the writer's pass
// over what killed writers left), used instead of listing the folder again and kept true to
// what the allocation changes there; a file made since on the allocated number under the
// name the programs give it ("proc12.MDB") is seen too. Without it the folder is listed here.
Allocation AllocateProcNumber(const QString& procPath, const QString& currentMode = {},
                              files::FolderListing* procedures = nullptr);

// Adds the registry row of a new procedure (Stock Code is `stockCode`, Null when not given,
// as a copy keeps its original's; IDNUMBER is empty unless given: an imported procedure
// brings its own), under the registry's lock. Refuses a
// number that a row already holds, a number outside 1..32767, a missing registry, and texts
// longer than their fields.
Outcome RegisterProcedure(const QString& procPath, int number, const QString& model,
                          const QString& manufacturer, const QString& description, const QString& version,
                          const std::optional<QString>& stockCode = std::nullopt,
                          const QString& idNumber = {});

// What the registry row of a new procedure says (see RegisterProcedure).
struct RegistryEntry {
    QString model;
    QString manufacturer;
    QString description;
    QString version;
    std::optional<QString> stockCode; // Null when not given
    QString idNumber;                 // Null when empty
};

// Makes the file of a newly allocated procedure whole at `path` (its name in the procedures
// folder), or under a name of its own in that folder given as the outcome's `path` (a hidden
// name that the caller turns into `path` once the row is written), with `procedures` the
// folder as listed under the allocation, for finding other files there without listing it
// again. A failed outcome gives the number up; whatever it left at `path`, or at the
// outcome's `path`, is removed.
using ProcedureMaker =
    std::function<Outcome(int number, const QString& path, const files::FolderListing& procedures)>;

struct RegisteredProcedure {
    // As AllocateProcNumber gives it; its outcome is that of the first step that failed (the
    // allocation, `make`, the registration), and a failed one holds no claim.
    Allocation allocation;
    // The procedures folder as listed under the registry's lock, the new file noted in it:
    // for the caller's own lookups there. Empty when the allocation failed before listing it,
    // or when the caller gave its own listing (which is then the one kept true).
    std::optional<files::FolderListing> procedures;
    // Where `make` put the new file: the allocation's path, or the name it chose.
    QString made;
};

// The connection to the registry that a program keeps open for its life (one of its
// Connections), given the registry's path as found under the registry's lock; throws
// db::DbError when it cannot be had. The registry's schema and statements stay prepared on
// it from one registration to the next.
using KeptRegistry = std::function<db::Database&(const QString& registryPath)>;

// AllocateProcNumber, `make` and RegisterProcedure as one step for a procedure made at once
// (a copy): the registry's lock is taken once, and its numbers are read and the new row added
// in one write transaction, so that no other program registers in between. While `make`
// runs, other programs read the registry but wait to write it. A failure at any step leaves
// neither a row nor a file at the number. A process killed after `make` and before the
// commit leaves a file without its row: at the allocation's path, which the next allocation
// sets aside, or under the maker's own name for whoever finishes what killed writers left
// (the editor's copy: Stenrow's PendingFiles).
// The transaction runs on `kept` when given and that connection is of the registry found and
// in no transaction of its own; otherwise on a connection opened for this step and closed
// before it returns. `procedures` as for AllocateProcNumber.
RegisteredProcedure AllocateAndRegisterProcedure(const QString& procPath, const QString& currentMode,
                                                 const RegistryEntry& entry, const ProcedureMaker& make,
                                                 const KeptRegistry& kept = {},
                                                 files::FolderListing* procedures = nullptr);

// What UnregisterProcedure did.
struct Unregistration {
    Outcome outcome;
    bool rowMissing = false; // no row holds the number (outcome.ok is false)
};
// Deletes the first row (stored order) whose trimmed PROCEDURE is the number `procedure`
// (trimmed), under the registry's lock. Only that row goes when several hold the number.
Unregistration UnregisterProcedure(const QString& procPath, const QString& procedure);

// ---- procedure database ----

struct ProcedureCreation {
    Outcome outcome;
    QString currentProc; // "proc" + number on success, empty otherwise: keep the old one then
};

// Creates procN.MDB with empty INSTRUMENT_INFORMATION and TEST_INFORMATION tables. A file
// of that number that already exists (in any letter case) is left alone and reported.
ProcedureCreation CreateProcedureDB(const QString& procPath, int number, const Progress& progress = {});
// The same tables in a new file at `path`, a name of the caller's own that nothing else uses
// (a new procedure waiting under a hidden name for its registry row): made there directly,
// without a temporary of its own; an existing file is refused. A failure leaves the file to the
// caller, which removes it with the rest of what it made. The message of a full disk names
// `shownAs` (the procedure as its user knows it) rather than the hidden name.
Outcome CreateProcedureFileAt(const QString& path, const QString& shownAs);

// ---- standard uncertainty statements ----

// Creates StandardUncerts.MDB in the programs folder with its 30 empty lines, LINE_NO "0"
// to "29" (title and statement Null).
Outcome CreateStandardUncerts(const QString& programsFolder);

// ---- procedure summary report ----

// The report file of the procedure summary: the instrument, then one line per test in test
// order, over a procedure's database. Stenrow offers the report files of its procedure
// reports folder (Reports/Procedures) under Print Procedure.
inline constexpr QLatin1String kProcedureSummaryReportFile{"Procedure Summary.rpt"};
QByteArray procedureSummaryReportText();

// Writes the procedure summary report into `procedureReportsFolder`, which must exist. An
// existing file of that name (any letter case) gives alreadyExists and is left untouched.
Outcome CreateProcedureSummaryReport(const QString& procedureReportsFolder);

// ---- system uncertainty table ----

// One default row of Labunc.MDB: the percentage of the value (the text of a number, "."
// as decimal sign) and the zero term ("3uV"; a text beginning with "-" means none).
struct SystemUncertDefault {
    const char* percentOfReading;
    const char* zero;
};
// The 83 default rows, REF 1 to 83 in order.
const std::array<SystemUncertDefault, kSystemUncertRows>& systemUncertDefaults();

// Creates Labunc.MDB in `programsFolder` with UNCERTAINTIES and its 83 default rows (REF "1"
// to "83"). Progress 5, 10, 15 for the fields, 15 + i for row i, then 100 and 0. An existing
// file gives alreadyExists and is left untouched.
Outcome CreateSystemUncerts(const QString& programsFolder, const Progress& progress = {});

// ---- uncertainty files and templates ----

// Creates <name>.MDB with the empty table UNCERTAINTIES in `uncertaintiesFolder`. The name
// arrives made safe by the caller (SafeFileName of the standard's description). Progress
// runs 5, 10 ... 50, one step per field, then 0. An existing file is left untouched, except
// that one without the table gets it (ok, alreadyExists still set).
Outcome CreateUncertaintyFile(const QString& uncertaintiesFolder, const QString& name,
                              const Progress& progress = {});

// Creates the template <name>.MDB with the empty table SOURCE_OF_UNCERTAINTY in
// `templatesFolder`. Progress runs 5, 10 ... 35, then 0. An existing file is left untouched
// (one without the table gets it, as above); a name that is no valid file name creates
// nothing.
Outcome CreateTemplateFile(const QString& templatesFolder, const QString& name,
                           const Progress& progress = {});

// ---- language database ----

// Creates a language database at `path` with one table per entry (no rows).
Outcome CreateLanguageDatabase(const QString& path, const std::vector<LanguageTable>& tables);

// ---- opening ----

// Opens an existing database found in `folder` without regard to case. Throws db::DbError
// (Missing) when there is none: a database that a reader expects is never created here.
db::Database openDatabase(const QString& folder, const QString& fileName,
                          db::Database::Mode mode = db::Database::Mode::ReadWrite);
db::Database openProcedureDatabase(const QString& procPath, int number,
                                   db::Database::Mode mode = db::Database::Mode::ReadWrite);

// Adds one row: `values` are pairs of field name and value, bound as parameters.
void insertRow(db::Database& db, const QString& table,
               const std::vector<std::pair<QString, QVariant>>& values);

} // namespace common::schema

namespace common::schema {

// The mechanism behind every creator, for databases whose layout lives elsewhere: creates
// `fileName` in `folder` under a temporary name, runs `build` on it and renames it into
// place when `build` returns. A DbError or other exception thrown by `build` removes the
// temporary file and becomes the outcome's message. An existing file (any letter case)
// gives alreadyExists and is left untouched.
Outcome createDatabaseFile(const QString& folder, const QString& fileName,
                           const std::function<void(db::Database&)>& build);

} // namespace common::schema
