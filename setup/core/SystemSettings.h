#pragma once
// The laboratory-wide settings the system settings window edits: the three roots and the
// card, system and marginal pass fields of INITIALIZE, the numbering files, the stock and
// photo folders and the language. Loading reads them; OK checks everything first and
// writes only when every check has passed, so that a refused or abandoned edit leaves every
// file as it was.

#include "common/services/DialogService.h"
#include "common/settings/NumberingFiles.h"
#include "setup/core/BramikContext.h"

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace bramik {

// A box to show: title, text and icon.
struct SettingsProblem {
    QString title;
    QString text;
    common::MsgIcon icon = common::MsgIcon::Exclamation;
    bool operator==(const SettingsProblem&) const = default;
};

// The path boxes in the order of their browse buttons.
enum class PathBox { Programs, Certificates, Procedures, Stock, Photo };
struct PathBoxRule {
    QString word;        // the folder's name in the messages: "Programs", "Stock Data", ...
    int width;           // the longest path the box and its file or field keep
    QString browseTitle; // the open-file dialog of its browse button
    QString browseFilter;
};
const PathBoxRule& pathBoxRule(PathBox box);

// The folder of a file chosen with a browse button: the name cut back to its last
// separator. A folder longer than the box's width is refused with the "Path length
// warning" box and the box keeps its text.
struct BrowseResult {
    std::optional<QString> folder;
    std::optional<SettingsProblem> refusal;
};
BrowseResult FolderOfChosenFile(PathBox box, const QString& chosenFile);

// IEEE_CARD: "1" Brain Boxes, "2" National Instruments, anything else None ("3").
enum class GpibCard { BrainBoxes, NationalInstruments, None };
GpibCard GpibCardFromStored(const QString& stored);
QString GpibCardCode(GpibCard card);

// The DIO address box as it is typed: the "DIO Card Address Error" box for a text that is no
// whole number of the locale, even in part (the box is then cleared).
std::optional<SettingsProblem> DioAddressTyped(const QString& trimmed, const QLocale& locale = QLocale());
// The DIO card address typed in `locale` as stored: blank, or a whole number from 0 to 65535 in
// its one form; nullopt for any other text.
std::optional<QString> StoredDioAddress(const QString& typed, const QLocale& locale = QLocale());
// The box of an address StoredDioAddress refuses, naming the text where it is no number.
SettingsProblem DioAddressProblem(const QString& typed, const QLocale& locale = QLocale());

// The marginal pass limit typed in `locale` as stored: blank, or its number read whole in the
// one form ("80", "82.5") that the field's 3 characters hold; nullopt for any other text.
std::optional<QString> StoredMarginalPass(const QString& typed, const QLocale& locale = QLocale());
// The box of a limit StoredMarginalPass refuses, naming the text.
SettingsProblem MarginalPassProblem(const QString& typed, const QLocale& locale = QLocale());
// What the marginal pass limit box sets, in words beside it: the limit the run judges by
// (a number past 100 or below 0 is 100), or none when the box sets none (blank), and then
// every reading within its specification passes; a text the box cannot store sets nothing.
QString MarginalPassInForceText(const QString& typed, const QLocale& locale = QLocale());

// The values of the window, as texts in their stored form.
struct SystemSettingsValues {
    QString ProgText, ResText, ProcText;
    QString IeeeCard; // "1", "2" or "3"
    QString DioCard, MarginalPass, SystemNo;
    QString StockText, PhotoText;
    common::settings::NumberingValues Numbers;
};

class SystemSettings {
public:
    explicit SystemSettings(BramikContext& context);

    // Reads everything the window shows; every problem met is returned as the box the
    // window shows for it, and loading goes on. Nothing is created.
    std::vector<SettingsProblem> Load();
    const SystemSettingsValues& Loaded() const { return loaded_; }
    // The certificates path shown when the window loaded.
    const QString& LoadedResultsPath() const { return loaded_.ResText; }

    // The language names: each *.mdb of the languages folder without its extension, and
    // "English", sorted. `problem` gets the "Language Loading Problem" box when the folder
    // cannot be listed.
    QStringList LoadLanguages(std::optional<SettingsProblem>* problem = nullptr) const;
    // Writes the language choice into LangSet.dat at once and makes it the program's
    // language. A language other than English without its database, or a name too long for
    // the file, is refused with a box and nothing is written.
    std::optional<SettingsProblem> ChooseLanguage(const QString& name);

    // OK, step by step. One trailing backslash off each root and the stock folder.
    static void StripTrailingBackslashes(SystemSettingsValues& values);
    // The three roots are all filled in (else the "Exit Without Saving?" question).
    static bool RootsComplete(const SystemSettingsValues& values);
    static SettingsProblem IncompleteRootsQuestion();
    // Every check of OK, in order: the folders exist, the texts fit their fields, the
    // numbers end in digits, the DIO address is a number in range. The first problem found.
    std::optional<SettingsProblem> Check(const SystemSettingsValues& values) const;
    // True when the certificates folder changed: the numbering files are then not written
    // and the "AutoNumber Link" box is shown.
    bool NumberingRelinked(const SystemSettingsValues& values) const;
    static SettingsProblem RelinkNotice(const QString& resultsText);
    // Writes everything (after Check passed): the numbers that changed (under their locks),
    // StockPath.dat and PhotoPath.dat of the programs folder, INITIALIZE; then the program's
    // roots. The box of the first failure, after which nothing more is written.
    std::optional<SettingsProblem> Save(const SystemSettingsValues& values);

private:
    QString folderOf(const QString& stored) const;

    BramikContext& ctx_;
    QString setupFolder_; // where ZynInit.MDB was read
    SystemSettingsValues loaded_;
};

// The load and OK error box: "Bramik has detected the following error :" ...
SettingsProblem DetectedErrorBox(const QString& description, const QString& context = {});

} // namespace bramik
