/*
 * Turns small one-value files into settings and writes some of them back. The text readers look in
 * the folder they are given, deal with NULs, trim, and fall back to a default or an empty value;
 * folder settings for use also pass through fromStoredPath, while the Stored... readers skip that
 * step. Writers check the value first, then go through writeField for fixed-length records or
 * writeQuotedLine for text lines. No setting is held in memory here, so each call asks the file
 * layer again. Only LoadLanguageSetting tells the user about a failed read.
 */
#include "common/settings/SettingsFiles.h"

#include "common/files/FileLayer.h"
#include "common/files/RecordFields.h"
#include "common/services/DialogService.h"
#include "common/text/NumberReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace common::settings {

namespace {

QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

// First item of the first line of a text file; nullopt when the file is missing or
// cannot be read.
std::optional<QString> firstItemOf(const QString& folder, const QString& name) {
    const auto line = files::readFirstLine(files::join(folder, name));
    if (!line)
        return std::nullopt;
    // The NUL cut comes before the item is taken, so padding after the text cannot become part of
    // it. A blank line gives an empty string, not nullopt, and callers rely on the difference.
    return files::firstItem(cutAtNul(*line)).trimmed();
}

QString withoutOneTrailingSeparator(QString path) {
    // One separator at most goes: "D:\Photos\\" still ends in one backslash afterwards.
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A folder named in a text settings file as stored: first item, trimmed, one trailing
// backslash removed.
std::optional<QString> storedFolderFromFile(const QString& folder, const QString& name) {
    auto item = firstItemOf(folder, name);
    if (!item)
        return std::nullopt;
    return withoutOneTrailingSeparator(*item);
}

// The same, converted.
std::optional<QString> folderFromFile(const QString& folder, const QString& name) {
    auto path = storedFolderFromFile(folder, name);
    if (!path)
        return std::nullopt;
    return files::fromStoredPath(*path);
}

// Returns false in every case, so a writer can report and leave in one statement; a null `error`
// just drops the reason.
bool refuse(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// A record file of one field, `text` written into it.
bool writeField(const QString& path, int length, const QString& text, QString* error) {
    // The length is not checked here: both callers test the text with fitsField first.
    files::RecordFile file(path, length);
    files::RecordFields record(file);
    record.set(1, length, text);
    return record.write(file, 1, error);
}

// One text line written whole: the text in double quotes, CR LF.
bool writeQuotedLine(const QString& folder, const QString& name, const QString& text, QString* error) {
    // The text is stored between double quotes, so one inside it could not be told from the
    // closing quote.
    if (text.contains(QLatin1Char('"')))
        return refuse(error, QStringLiteral("The text may not hold a double quote: ") + text);
    const QByteArray bytes = '"' + text::storedBytes(text) + "\"\r\n";
    return files::writeAtomically(files::resolveForWrite(folder, name), bytes, error);
}

} // namespace

QString LoadLanguageSetting(const QString& dataPath, DialogService& dialogs) {
    const QString english = DefaultLanguage;
    const auto found = files::resolve(dataPath, LanguageSettingFile);
    if (!found)
        return english; // an absent file reads as an empty record; it is not created
    QString description;
    QByteArray record;
    // A folder with the file's name is caught before any open and gets its own error text.
    if (QFileInfo(*found).isDir()) {
        description = QStringLiteral("Path/File access error");
    } else {
        QFile file(*found);
        if (!file.open(QIODevice::ReadOnly)) {
            description = file.errorString();
        } else {
            // A file shorter than 15 bytes is no failure: read returns what there is, and only
            // file.error() tells a real read error from a short record.
            record = file.read(LanguageSettingRecordLength);
            if (file.error() != QFileDevice::NoError)
                description = file.errorString();
        }
    }
    // A non-empty description is the only sign of failure, whichever of the steps above set it.
    if (!description.isEmpty()) {
        dialogs.show(
            QStringLiteral("Language Loading Problem"),
            QStringLiteral("A problem was encountered while loading language settings :\n\nError = ") +
                description + QStringLiteral("\n\nClick OK to continue in English"),
            MsgIcon::Exclamation);
        return english;
    }
    // Trimmed twice because NULs turn into blanks only after the first trim: "Dansk" followed by
    // ten NULs becomes "Dansk" and ten blanks, then "Dansk". Fifteen NULs end up empty and give
    // English. Unlike cutAtNul, this keeps text behind a NUL.
    QString name = text::readText(record).trimmed();
    name.replace(QChar(u'\0'), QLatin1Char(' '));
    name = name.trimmed();
    if (name.isEmpty() || name[0] == QChar(u'\0'))
        return english;
    return name;
}

QString LoadDistributorName(const QString& currentFolder) {
    const auto line = files::readFirstLine(files::join(currentFolder, DistributorFile));
    if (!line)
        return DefaultDistributor;
    // The whole line is the name, not just its first item as in firstItemOf.
    const QString name = cutAtNul(*line).trimmed();
    return name.isEmpty() ? QString(DefaultDistributor) : name;
}

QString ReadCurrencySymbol(const QString& dataPath) {
    const auto found = files::resolve(dataPath, CurrencySymbolFile);
    const auto line = found ? files::readFirstLine(*found) : std::nullopt;
    const QString symbol = line ? cutAtNul(*line).trimmed() : QString();
    return symbol.isEmpty() ? DefaultCurrencySymbol : symbol;
}

QString ReadPhotoFolder(const LabPaths& paths) {
    const auto folder = folderFromFile(paths.DataPath, PhotoPathFile);
    // A missing file (nullopt) and a blank one (empty string) both lead to the default folder.
    if (!folder || folder->isEmpty())
        return paths.DefaultPhotoFolder();
    return *folder;
}

QString StoredStockFolder(const QString& dataPath) {
    const auto found = files::resolve(dataPath, StockPathFile);
    if (!found)
        return {};
    const files::RecordFields record(files::RecordFile(*found, StockPathRecordLength));
    return cutAtNul(record.text(1, StockPathRecordLength)).trimmed();
}

QString ReadStockDbPath(const LabPaths& paths) {
    const QString folder =
        files::withoutTrailingSeparator(files::fromStoredPath(StoredStockFolder(paths.DataPath)));
    // Without this return a blank setting would yield a database path with no folder in front;
    // callers get an empty string instead.
    if (folder.isEmpty())
        return {};
    return files::join(folder, StockDatabaseName);
}

QString ReadScanFolder(const LabPaths& paths) {
    return folderFromFile(paths.DataPath, ScanPathFile).value_or(QString());
}

QString ReadDefaultReportName(const LabPaths& paths) {
    if (paths.ResultsPath.isEmpty())
        return {};
    return firstItemOf(paths.ResultsPath, DefaultReportFile).value_or(QString());
}

bool WriteLanguageSetting(const QString& dataPath, const QString& name, QString* error) {
    // Trimmed before measuring, so blanks around the name do not count towards the 15 characters.
    const QString trimmed = name.trimmed();
    if (!text::fitsField(trimmed, LanguageSettingRecordLength))
        return refuse(error, QStringLiteral("The language name ") +
                                 text::tooLongForField(trimmed, LanguageSettingRecordLength));
    return writeField(files::resolveForWrite(dataPath, LanguageSettingFile), LanguageSettingRecordLength,
                      trimmed, error);
}

bool WriteStockFolder(const QString& dataPath, const QString& folder, QString* error) {
    // The second trim removes blanks that stood before the separator: "D:\Stock \" loses the
    // backslash, then the blank. A lone "\" becomes empty and so removes the file.
    const QString stored = withoutOneTrailingSeparator(folder.trimmed()).trimmed();
    if (stored.isEmpty())
        return files::removeFile(files::join(dataPath, StockPathFile), error);
    if (!text::fitsField(stored, StockPathRecordLength))
        return refuse(error, QStringLiteral("The stock data path ") +
                                 text::tooLongForField(stored, StockPathRecordLength));
    return writeField(files::resolveForWrite(dataPath, StockPathFile), StockPathRecordLength, stored, error);
}

// Gives the text without fromStoredPath and without the default folder, unlike ReadPhotoFolder.
std::optional<QString> StoredPhotoFolder(const QString& dataPath) {
    return storedFolderFromFile(dataPath, PhotoPathFile);
}

bool WritePhotoFolder(const QString& dataPath, const QString& folder, QString* error) {
    // Counts the folder as given, blanks and a trailing separator included: 100 characters pass,
    // 101 are refused.
    if (folder.size() > PhotoPathMaxLength)
        return refuse(
            error,
            QStringLiteral("The digital photo path is longer than %1 characters.").arg(PhotoPathMaxLength));
    return writeQuotedLine(dataPath, PhotoPathFile, folder, error);
}

bool WriteDefaultReportName(const QString& resultsPath, const QString& name, QString* error) {
    return writeQuotedLine(resultsPath, DefaultReportFile, name.trimmed(), error);
}

bool SetStatusCheck(const QString& dataPath, bool on, QString* error) {
    return files::setMarker(dataPath, StatusCheckMarker, on, {}, error);
}

QString MakeReportFolders(const LabPaths& paths, const QString& currentFolder) {
    QString folder = paths.ReportsFolderFor(currentFolder);
    if (folder.isEmpty())
        return {};
    const QString bare = files::withoutTrailingSeparator(folder);
    // An existing folder replaces the computed path, so the sub-folders are made under its
    // spelling on disk.
    if (const auto existing = files::resolvePath(bare)) {
        folder = *existing + QLatin1Char('/');
    } else {
        // One level only: a missing lab root is not made here.
        files::makeFolder(bare);
    }
    // Results of makeFolder are ignored, here and above, so a returned path does not prove that
    // the folders exist.
    for (const QString& sub :
         {QStringLiteral("Certificates"), QStringLiteral("General"), QStringLiteral("Procedures")}) {
        if (!files::exists(folder, sub))
            files::makeFolder(files::join(folder, sub));
    }
    return folder;
}

bool StatusCheckOn(const QString& dataPath) {
    return files::markerPresent(dataPath, StatusCheckMarker);
}
bool PlaySoundsOn(const QString& dataPath) {
    return files::markerPresent(dataPath, PlaySoundsMarker);
}
bool DebugModeOn(const QString& dataPath) {
    return files::markerPresent(dataPath, DebugModeMarker);
}
bool Rs232ViewOn(const QString& dataPath) {
    return files::markerPresent(dataPath, Rs232ViewMarker);
}
bool UncWriteModeOn(const QString& dataPath) {
    return files::markerPresent(dataPath, UncWriteModeMarker);
}
bool LockEnvOn(const QString& dataPath) {
    return files::markerPresent(dataPath, LockEnvMarker);
}
bool BPUncOn(const QString& dataPath) {
    return files::markerPresent(dataPath, BPUncMarker);
}

double ReadAutoUnc(const QString& dataPath) {
    const auto item = firstItemOf(dataPath, AutoUncFile);
    // A missing file, an unreadable number and a stored 0 can all give 0, so the caller cannot
    // tell them apart.
    return item ? text::ReadStoredNumber(*item).value : 0.0;
}

std::optional<QString> BackgroundPicturePath(const QString& folder) {
    const auto found = files::resolve(folder, BackgroundPicture);
    // A folder named like the picture counts as no picture.
    if (!found || QFileInfo(*found).isDir())
        return std::nullopt;
    return found;
}

} // namespace common::settings
