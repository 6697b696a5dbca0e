#pragma once
// The small settings, marker and value files of the programs and certificates folders,
// and their readers. Every reader finds its file without regard to case, reads it when
// asked, gives the file's default when it is missing or cannot be read, and never
// creates a file. The writers belong to the setup utility and the display tweak tool.

#include "common/settings/LabPaths.h"

#include <optional>
#include <QLatin1String>
#include <QString>

namespace common {
class DialogService;
}

namespace common::settings {

// ---- settings files (programs folder unless noted) ----
inline constexpr QLatin1String LanguageSettingFile{"LangSet.dat"}; // one 15-character record
inline constexpr int LanguageSettingRecordLength = 15;
inline constexpr QLatin1String PhotoPathFile{"PhotoPath.dat"};
inline constexpr QLatin1String StockPathFile{"StockPath.dat"}; // one 100-character record
inline constexpr int StockPathRecordLength = 100;
inline constexpr QLatin1String StockDatabaseName{"StockDB.mdb"};
inline constexpr QLatin1String ScanPathFile{"ScanPath.dat"};
inline constexpr QLatin1String ProgramOptionsFile{"RV98Opt.dat"};
inline constexpr QLatin1String DefaultReportFile{"DReport.dat"}; // certificates folder
inline constexpr QLatin1String DistributorFile{"DSet.dat"};
// The laboratory's currency symbol, one line, made once by hand (README): the prices of the job
// sheet and the product lists are in it whatever a bench's desktop.
inline constexpr QLatin1String CurrencySymbolFile{"Currency.dat"};

// ---- marker files: present = option on; content not read ----
inline constexpr QLatin1String StatusCheckMarker{"SCheck.dat"};
inline constexpr QLatin1String PlaySoundsMarker{"PlaySounds.dat"};
inline constexpr QLatin1String DebugModeMarker{"Debug Mode.dat"};
inline constexpr QLatin1String Rs232ViewMarker{"RS232View.dat"};
inline constexpr QLatin1String UncWriteModeMarker{"UncWriteMode.dat"};
inline constexpr QLatin1String LockEnvMarker{"LockEnv.dat"};
inline constexpr QLatin1String BPUncMarker{"BPUnc.dat"};
// ---- value files ----
inline constexpr QLatin1String AutoUncFile{"AutoUnc.dat"};
inline constexpr QLatin1String BackgroundPicture{"Background.jpg"};

inline constexpr QLatin1String DefaultLanguage{"English"};
inline constexpr QLatin1String DefaultDistributor{"Velmontrix"};
inline const QString DefaultCurrencySymbol = QStringLiteral("\u00A3");

// LangSet.dat -> LanguageName. Blank, NUL-filled or missing: "English". A file that exists
// but cannot be read shows the "Language Loading Problem" box and gives "English".
QString LoadLanguageSetting(const QString& dataPath, DialogService& dialogs);

// DSet.dat in the current folder -> DistributorName; "Velmontrix" when the file is
// missing, unreadable or its first line blank.
QString LoadDistributorName(const QString& currentFolder);

// Currency.dat in the programs folder -> the laboratory's currency symbol: its first line,
// trimmed, whole ("kr", "CHF", "R$"); "£" when the file is missing, unreadable or its first
// line blank.
QString ReadCurrencySymbol(const QString& dataPath);

// PhotoPath.dat -> PhotoFolder: first item, trimmed, one trailing backslash removed,
// converted. Missing, unreadable or blank: DataPath + "/Instrument Photos".
QString ReadPhotoFolder(const LabPaths& paths);
// StockPath.dat -> StockDbPath: record 1 up to its first NUL, trimmed, converted,
// + "/StockDB.mdb"; empty when the file is missing or the record blank.
QString ReadStockDbPath(const LabPaths& paths);
// ScanPath.dat -> ScanFolder: as PhotoPath.dat; empty when missing or blank.
QString ReadScanFolder(const LabPaths& paths);
// DReport.dat in the certificates folder -> DefaultReportName: first item, trimmed;
// empty when missing.
QString ReadDefaultReportName(const LabPaths& paths);

// ---- writers of the setup utility: each file written whole and atomically ----
// A folder file's width; a longer folder is refused by the writer (never cut).
inline constexpr int PhotoPathMaxLength = 100;

// LangSet.dat in the programs folder: the name in one 15-character record. A longer name
// is refused (false, `error` says why) and nothing is written.
bool WriteLanguageSetting(const QString& dataPath, const QString& name, QString* error = nullptr);
// StockPath.dat as stored: record 1 up to its first NUL, trimmed; empty when missing.
QString StoredStockFolder(const QString& dataPath);
// StockPath.dat: the folder (one trailing backslash removed) in one 100-character record;
// a blank folder removes the file. A folder longer than 100 characters is refused.
bool WriteStockFolder(const QString& dataPath, const QString& folder, QString* error = nullptr);
// PhotoPath.dat as stored: the first item, trimmed, one trailing backslash removed;
// nullopt when the file is missing.
std::optional<QString> StoredPhotoFolder(const QString& dataPath);
// PhotoPath.dat: one line, the folder in double quotes, CR LF. A folder longer than 100
// characters, or holding a double quote, is refused.
bool WritePhotoFolder(const QString& dataPath, const QString& folder, QString* error = nullptr);
// DReport.dat in the certificates folder: one line, the report name in double quotes, CR LF.
bool WriteDefaultReportName(const QString& resultsPath, const QString& name, QString* error = nullptr);
// SCheck.dat in the programs folder: created empty when on, removed when off.
bool SetStatusCheck(const QString& dataPath, bool on, QString* error = nullptr);

// Sets up the reports folder (ReportsFolderFor) and creates it and its sub-folders
// "Certificates", "General" and "Procedures" when missing; each failure is skipped. Returns
// ReportsFolder with a trailing separator (an existing folder with its spelling on disk),
// or "" when ResultsPath gives none, in which case nothing is created.
QString MakeReportFolders(const LabPaths& paths, const QString& currentFolder);

// ---- marker and value files of the programs folder, read when needed ----
bool StatusCheckOn(const QString& dataPath);  // SCheck.dat
bool PlaySoundsOn(const QString& dataPath);   // PlaySounds.dat
bool DebugModeOn(const QString& dataPath);    // Debug Mode.dat
bool Rs232ViewOn(const QString& dataPath);    // RS232View.dat
bool UncWriteModeOn(const QString& dataPath); // UncWriteMode.dat
bool LockEnvOn(const QString& dataPath);      // LockEnv.dat
bool BPUncOn(const QString& dataPath);        // BPUnc.dat
// AutoUnc.dat: the number of the first item of the first line, read as a stored number
// (ReadStoredNumber: "1.5" and an older "1,5" alike, a unit after it allowed); 0 when the file is
// missing or holds no number that can be read whole.
double ReadAutoUnc(const QString& dataPath);
// Background.jpg of the folder, when present.
std::optional<QString> BackgroundPicturePath(const QString& folder);

} // namespace common::settings
