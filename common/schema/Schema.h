#pragma once
// The layout of every database of the suite: file names, tables, fields in creation
// order, keys, indexes and relations. The creators (Creators.h) build files from these
// definitions, so that every program of the suite reads what the others wrote.

#include "common/db/Database.h"

#include <functional>
#include <QLatin1String>
#include <QString>
#include <vector>

namespace common::schema {

// ---- file names, spelt as the creating programs spell them ----
// Readers find them through the case-insensitive resolver (common/files).

inline constexpr QLatin1String kSetupDatabaseFile{"ZynInit.MDB"};
inline constexpr QLatin1String kResultsDatabaseFile{"ZynResDB.MDB"};
inline constexpr QLatin1String kUserDatabaseFile{"UserDB.MDB"};
inline constexpr QLatin1String kRegistryFile{"Qref.MDB"};

// "proc" + the number in decimal, without blanks or leading zeros, + ".MDB".
QString procedureFileName(int number);
// "proc" + the number: the name the editor keeps as the current procedure.
QString procedureName(int number);

// ---- setup database (ZynInit.MDB) ----
inline constexpr QLatin1String kInitializeTable{"INITIALIZE"};
inline constexpr QLatin1String kTraceabilityTable{"TRACEABILITY"};
db::TableDef initializeTable();
db::TableDef traceabilityTable();
std::vector<db::TableDef> setupDatabaseTables();

// ---- results database (ZynResDB.MDB) ----
inline constexpr QLatin1String kInstrumentsTable{"Instruments"};
inline constexpr QLatin1String kCalibrationsTable{"Calibrations"};
inline constexpr QLatin1String kResultsTable{"Results"};
inline constexpr QLatin1String kAdditionalDataTable{"Additional Data"};
db::TableDef instrumentsTable();
db::TableDef calibrationsTable();
db::TableDef resultsTable();
db::TableDef additionalDataTable();
// In creation order: Instruments, Calibrations, Results, Additional Data.
std::vector<db::TableDef> resultsDatabaseTables();
// Adds the search indexes (those not unique) of the results tables that an older file lacks:
// readers are quicker with them and read the same rows. Throws db::DbError (a file opened
// read-only, or locked by a writer).
void addMissingResultsIndexes(db::Database& db);
// True when the file lacks one of those indexes (a look at its index names, on a connection
// of either mode). Throws db::DbError.
bool resultsIndexesMissing(db::Database& db);

// Parts lines and service lines of an `Additional Data` row.
inline constexpr int kAdditionalPartsLines = 10;
inline constexpr int kAdditionalServiceLines = 5;

// ---- stock catalogue (StockDB.mdb, in the folder of StockPath.dat) ----
// Kept by the laboratory's stock and sales system; the programs only read it. The older
// kind prices items in Cost and Std Cal Cost only, the newer adds Sell_Price (accredited)
// and Sell_Price_Std (standard).
inline constexpr QLatin1String kStockDatabaseFile{"StockDB.mdb"};
inline constexpr QLatin1String kStockCategoryTable{"Category"};
inline constexpr QLatin1String kStockItemTable{"Stock Item"};
db::TableDef stockCategoryTable();
db::TableDef stockItemTable(bool newerKind = true);

// ---- user database (UserDB.MDB) ----
inline constexpr QLatin1String kUserTable{"User"};
db::TableDef userTable();

// ---- procedure registry (Qref.MDB) ----
inline constexpr QLatin1String kRegistryTable{"INSTINFO"};
db::TableDef registryTable();

// ---- procedure database (procN.MDB) ----
inline constexpr QLatin1String kInstrumentInformationTable{"INSTRUMENT_INFORMATION"};
inline constexpr QLatin1String kTestInformationTable{"TEST_INFORMATION"};
db::TableDef instrumentInformationTable();
db::TableDef testInformationTable();
std::vector<db::TableDef> procedureDatabaseTables();

// ---- bringing older files up to the current layout ----
// A group of fields that one release added to a table: its first field is the probe. A table
// that declares the probe field (any case) has the group; one that lacks it gets every field
// of the group appended, in the order above, Null in the rows that exist. A group whose probe
// exists is never completed field by field. The groups follow the table's definition above,
// so that an older file brought up to date has the field order of a new one.
struct FieldGroup {
    QString table;
    std::vector<db::FieldDef> fields; // fields.front() is the probe
    const QString& probe() const { return fields.front().name; }
};
// INSTRUMENT_INFORMATION: ReportName; Notes; Uncert_State.
std::vector<FieldGroup> instrumentInformationUpgrades();
// TEST_INFORMATION: Read_DP and the seven after it; Readback Inst; Pre_Com and Post_Com;
// LabProcUncert; TraceUncertLine.
std::vector<FieldGroup> testInformationUpgrades();
// INSTINFO of the registry: Stock Code.
std::vector<FieldGroup> registryUpgrades();

// Called for a group that could not be added; the next group is tried after it.
using UpgradeErrorHandler = std::function<void(const FieldGroup& group, const db::DbError& error)>;
// Adds the groups that `db` lacks, each in one transaction, probing the table's declared
// fields (a table without rows is probed alike). Returns the names of the fields added. A
// failing group goes to `onError` and the rest go on; without a handler the DbError is thrown.
QStringList addMissingFieldGroups(db::Database& db, const std::vector<FieldGroup>& groups,
                                  const UpgradeErrorHandler& onError = {});

// ---- standard uncertainty statements (StandardUncerts.MDB, in the programs folder) ----
inline constexpr QLatin1String kStandardUncertsFile{"StandardUncerts.MDB"};
inline constexpr QLatin1String kPredefinedUncertaintiesTable{"PREDEFINED_UNCERTAINTIES"};
inline constexpr int kStandardUncertsInitialLines = 30; // LINE_NO "0" to "29"
db::TableDef predefinedUncertaintiesTable();

// ---- system uncertainty table (Labunc.MDB, in the programs folder) ----
// UNCERTAINTIES without key or index: REF, %_OF_READING, ZERO, all text, in stored order.
inline constexpr QLatin1String kSystemUncertsFile{"Labunc.MDB"};
inline constexpr int kSystemUncertRows = 83;
db::TableDef systemUncertaintiesTable();

// ---- a standard's uncertainty file (Uncertainties/<safe description>.MDB) ----
// One row per uncertainty line; readers take them in numeric INDEX order.
inline constexpr QLatin1String kUncertaintiesTable{"UNCERTAINTIES"};
db::TableDef uncertaintiesTable();

// ---- an uncertainty template (Uncertainty Templates/<name>.MDB) ----
// Rows in stored order: the Ci of the four fixed contributions, then up to fifteen sources.
inline constexpr QLatin1String kSourceOfUncertaintyTable{"SOURCE_OF_UNCERTAINTY"};
inline constexpr int kTemplateFixedRows = 4;
inline constexpr int kTemplateSourceRows = 15;
db::TableDef sourceOfUncertaintyTable();

// ---- language database (Languages/<language>.mdb) ----
// One table per window (or group of routines), one row per language: the text column
// `Language Type` names the language, every other column is one text keyed by its name.
inline constexpr QLatin1String kLanguageTypeField{"Language Type"};
struct LanguageTable {
    QString name;     // "RVScreen 1", "Login", ...
    QStringList keys; // the column names: "Cancel", "OK", "LogOff", ...
};
db::TableDef languageTable(const LanguageTable& table);

// Quotes a table or field name for SQL ("Additional Data", "IEEE\RS232", "TOLERANCE(%)").
QString quoteName(const QString& name);

} // namespace common::schema
