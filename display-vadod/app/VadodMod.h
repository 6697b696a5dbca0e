#pragma once
// The display tweak tool's file routines: the marker and value files it switches in the
// programs folder, and the common background picture with its two backups.
//
// Every file is found through the file layer (names match without regard to case) and
// every write is atomic. A file whose option did not change is left as it is.

#include "common/services/Clock.h"
#include "common/services/DialogService.h"

#include <array>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zuriv {

// One marker option: its file and the check box that shows it.
struct MarkerOption {
    const char* fileName;
    const char* controlName;
};

inline constexpr int MarkerCount = 8;
// The eight markers in the order they are read and written.
const std::array<MarkerOption, MarkerCount>& MarkerOptions();

// File names of the value files and pictures.
inline constexpr const char* AutoUncFile = "AutoUnc.dat";
inline constexpr const char* DistributorFile = "DSet.dat";
inline constexpr const char* WelcomeFile = "WS.dat";
inline constexpr const char* PrinterFile = "PDefault.dat";
inline constexpr const char* BackgroundFile = "Background.jpg";
inline constexpr const char* Background2File = "Background2.jpg";
inline constexpr const char* Background3File = "Background3.jpg";

// The installed printers in the system's order, and the system's default printer.
struct PrinterList {
    QStringList names;
    QString defaultName;
};
// The printers of this machine.
PrinterList SystemPrinters();

// What the window shows and what OK stores.
struct VadodSettings {
    QString uncNoiseText;                    // UncNoiseText
    std::array<bool, MarkerCount> markers{}; // in MarkerOptions() order
    QString distributorName;                 // DistText
    bool welcome = false;                    // WelcomeCheck
    QString printerName;                     // PrinterCombo; empty when nothing is selected
};

// Outcome of storing the settings: the files that could not be written, with the reason.
struct SaveReport {
    QStringList failures; // "DSet.dat: <reason>"
    bool ok() const { return failures.isEmpty(); }
};

// Outcome of a background change.
struct BackgroundChange {
    enum class Outcome { Cancelled, Replaced, Refused, BackupFailed, WriteFailed };
    Outcome outcome = Outcome::Cancelled;
    QByteArray picture; // the new picture when Replaced
};

// The text the noise default box stores, or nullopt when it holds no number above 0 (the file
// is then deleted): the number read whole as the user's locale writes it, in the one form
// every reader of the file takes, its digits as typed ("2,50" in German gives "2.50").
std::optional<QString> NoiseValueToStore(const QString& boxText);
// Why the box's text cannot be saved, naming it: a number the user's locale cannot read whole
// ("1,000.5" in German, "3abc", a number past a double), which would otherwise delete the
// default as a text that is no number does; empty when it can.
QString NoiseValueRefusal(const QString& boxText);
// The welcome box's state for a WS.dat value: its numeric value, rounded, is 1.
bool WelcomeTicked(const QString& value);
// A value as a value file holds it so that its first item reads back whole: quoted when
// a comma, a leading or trailing blank or a leading quote would cut it.
QString AsFirstItem(const QString& value);
// True when the bytes are a JPEG picture that can be decoded.
bool IsReadableJpeg(const QByteArray& bytes);

class VadodMod {
public:
    // `folder` is the programs folder (the tool's current folder when it runs).
    explicit VadodMod(QString folder);
    const QString& folder() const { return folder_; }

    // The first input item of the file, or nullopt when it is missing or unreadable.
    std::optional<QString> ReadSettingFile(const QString& name) const;
    // Rewrites the file (created when missing) with the value and CR LF, atomically.
    bool WriteSettingFile(const QString& name, const QString& value, QString* error = nullptr) const;
    // Creates the file empty when it is missing; errors ignored.
    void TouchSettingFile(const QString& name) const;
    // Deletes the file when it exists. True when no such file is left.
    bool DeleteSettingFile(const QString& name, QString* error = nullptr) const;
    // Waits on the clock without letting window events run.
    static void PauseSeconds(common::Clock& clock, double seconds) { clock.pauseSeconds(seconds); }

    // The distributor name as every program reads it: the first line of DSet.dat, trimmed
    // (a comma belongs to the name); nullopt when the file is missing.
    std::optional<QString> ReadDistributorName() const;

    // The state of the files; a missing or unreadable file leaves its default.
    VadodSettings LoadSettings(const PrinterList& printers) const;
    // Stores the settings in the order the tool writes them. Files whose option did not
    // change are not touched; a failing file does not stop the others.
    SaveReport SaveSettings(const VadodSettings& settings) const;

    // The current background picture, nullopt when there is none.
    std::optional<QByteArray> BackgroundPicture() const;
    // Asks for a picture and makes it the background, keeping the previous two as
    // Background2.jpg and Background3.jpg. The folder always keeps a background: a picture
    // that cannot be read, or a backup that fails, leaves every file as it was.
    BackgroundChange ChangeBackground(common::DialogService& dialogs) const;
    // As ChangeBackground() for a chosen file, without the file dialog.
    BackgroundChange ReplaceBackground(const QString& chosen, common::DialogService& dialogs) const;

private:
    QString existing(const QString& name) const; // resolved path, empty when absent
    QString forWrite(const QString& name) const;
    bool storeValue(const QString& name, const QString& text, QStringList& failures) const;
    void removeValue(const QString& name, QStringList& failures) const;

    QString folder_;
};

} // namespace zuriv
