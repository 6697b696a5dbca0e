#pragma once
// The procedure editor's own settings and marker files in its programs folder, and the
// custom pick lists of the certificates folder. Every write is atomic.

#include <QLatin1String>
#include <QString>

namespace stenrow {

inline constexpr QLatin1String WelcomeSettingFile{"WS.dat"}; // one 1-character record
inline constexpr QLatin1String ArchiveMarker{"AP.dat"};      // archive a procedure before editing
inline constexpr QLatin1String WebExportMarker{"WebDev.opt"};
inline constexpr QLatin1String ManufacturerListFile{"Manufacturers.TXT"};
inline constexpr QLatin1String DescriptionListFile{"Descriptions.TXT"};

// RV98Opt.dat: the numeric value of character 13 of its 13-character record (a digit gives
// its value, anything else 0); 0 when the file is missing, short or unreadable.
int LoadOptionFlags(const QString& folder);

// WS.dat as start-up reads it.
struct WelcomeSetting {
    bool show = false;    // the welcome screen is shown after the login
    bool created = false; // the file was missing and has been written "0"
};
// A missing file is written "0" and shows the welcome screen (first start); otherwise only
// the record "1" shows it (blank, "0", other characters or an unreadable file do not).
WelcomeSetting ReadWelcomeSetting(const QString& folder);
// The welcome screen's check box: "1" or "0".
bool WriteWelcomeSetting(const QString& folder, bool show, QString* error = nullptr);
// True when WS.dat holds "1" (the check box's state); never writes.
bool WelcomeSettingTicked(const QString& folder);

// AP.dat present: the header editor archives a procedure before editing it.
bool ArchiveBeforeEditing(const QString& folder);
bool SetArchiveBeforeEditing(const QString& folder, bool on, QString* error = nullptr);

// The pick list `name` of the certificates folder (found in any letter case), created empty
// when missing. Empty with `error` set when it cannot be made.
QString EnsureCustomList(const QString& resultsPath, const QString& name, QString* error = nullptr);

} // namespace stenrow
