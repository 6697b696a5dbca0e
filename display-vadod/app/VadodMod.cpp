/*
 * Turns a set of display options into small marker and value files in one folder and back, and
 * swaps the background picture there. LoadSettings builds a VadodSettings from the files;
 * SaveSettings takes one, reads each file's present state again and touches only what differs,
 * collecting failures instead of stopping. The free functions decide what a text means or how it
 * is stored, so that reading and writing follow the same rules. ChangeBackground asks for a file
 * and hands it to ReplaceBackground, which checks the picture, shifts the backups and only then
 * overwrites the current one. The object holds nothing but the folder path, so no result is cached
 * between calls.
 */
#include "display-vadod/app/VadodMod.h"

#include "common/files/FileLayer.h"
#include "common/text/StoredText.h"

#include <cmath>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPrinterInfo>

namespace zuriv {

namespace files = common::files;

namespace {

// Ends the line of every value file, and is also what SaveSettings hands to setMarker when it
// switches a marker.
const QByteArray CrLf = QByteArrayLiteral("\r\n");

QString name(const char* fileName) {
    return QString::fromLatin1(fileName);
}

// A value file holds one line: anything after a line break would not be read back.
QString oneLine(const QString& text) {
    // "North Lab\r\nEast" gives "North Lab"; a text that starts with a line break gives an empty
    // one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return text.left(i);
    }
    return text;
}

// Shared by NoiseValueToStore and NoiseValueRefusal, so the value stored and the reason for
// refusing it come from the same reading.
common::text::NumberReading noiseReading(const QString& boxText) {
    return common::text::ReadTypedNumber(boxText, common::text::AfterNumber::Nothing);
}

// The file layer may fail without giving a text; the fallback keeps the report from ending in a
// bare colon.
QString failure(const QString& file, const QString& reason) {
    return file + QStringLiteral(": ") +
           (reason.isEmpty() ? QStringLiteral("the file could not be written") : reason);
}

} // namespace

const std::array<MarkerOption, MarkerCount>& MarkerOptions() {
    // The position in this table is the link to VadodSettings::markers: entry 2, RS232View.dat,
    // belongs to markers[2]. Moving an entry moves its meaning there too, and adding one needs a
    // larger MarkerCount.
    static const std::array<MarkerOption, MarkerCount> options{{
        {"BPUnc.dat", "BypassUncertCheck"},
        {"Debug Mode.dat", "DebugCheck"},
        {"RS232View.dat", "RS232Check"},
        {"WebDev.opt", "WexCheck"},
        {"UncWriteMode.dat", "UncWriteCheck"},
        {"DisableArchiveMode.dat", "ArchiveCheck"},
        {"PlaySounds.dat", "SoundCheck"},
        {"LockEnv.dat", "EnvCheck"},
    }};
    return options;
}

PrinterList SystemPrinters() {
    return PrinterList{QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

std::optional<QString> NoiseValueToStore(const QString& boxText) {
    const common::text::NumberReading read = noiseReading(boxText);
    // Returns the text of the number, not the double, so "2.50" keeps its last zero. Zero and
    // negative numbers give nullopt, just as a text without a number does.
    return read.whole() && read.value > 0 ? std::optional<QString>(read.number) : std::nullopt;
}

QString NoiseValueRefusal(const QString& boxText) {
    const common::text::NumberReading read = noiseReading(boxText);
    return read.refused() ? read.refusal() : QString();
}

bool WelcomeTicked(const QString& value) {
    // Halfway values round to the even neighbour in the default rounding mode: 0.6 and 1.4 count
    // as ticked, while 0.5 becomes 0 and 1.5 becomes 2, both unticked.
    return std::nearbyint(common::text::ReadStoredNumber(value).value) == 1.0;
}

// For the value Lab, East the first item is only Lab, so the whole is wrapped in double quotes. A
// value that already reads back whole is returned without them.
QString AsFirstItem(const QString& value) {
    if (files::firstItem(value) == value || value.contains(u'"'))
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

bool IsReadableJpeg(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // The format is detected from the content, so a PNG renamed to .jpg is turned down here.
    if (QImageReader::imageFormat(&buffer) != "jpeg")
        return false;
    QImage image;
    // A JPEG signature is not enough: the data must also decode into an image.
    return image.loadFromData(bytes, "JPEG") && !image.isNull();
}

VadodMod::VadodMod(QString folder) : folder_(std::move(folder)) {}

// Folds "not found" into an empty string, which callers test with isEmpty() before they read or
// delete.
QString VadodMod::existing(const QString& fileName) const {
    return files::resolve(folder_, fileName).value_or(QString());
}

QString VadodMod::forWrite(const QString& fileName) const {
    return files::resolveForWrite(folder_, fileName);
}

std::optional<QString> VadodMod::ReadSettingFile(const QString& fileName) const {
    const auto line = files::readFirstLine(files::join(folder_, fileName));
    if (!line)
        return std::nullopt;
    return files::firstItem(*line);
}

// The value is written as given, without quoting; a caller whose value may hold a comma passes it
// through AsFirstItem first.
bool VadodMod::WriteSettingFile(const QString& fileName, const QString& value, QString* error) const {
    return files::writeAtomically(forWrite(fileName), common::text::storedBytes(value) + CrLf, error);
}

void VadodMod::TouchSettingFile(const QString& fileName) const {
    // The check comes first because writing the empty content over an existing file would wipe its
    // value.
    if (existing(fileName).isEmpty())
        files::writeAtomically(forWrite(fileName), QByteArray());
}

bool VadodMod::DeleteSettingFile(const QString& fileName, QString* error) const {
    return files::removeFile(files::join(folder_, fileName), error);
}

std::optional<QString> VadodMod::ReadDistributorName() const {
    const auto line = files::readFirstLine(files::join(folder_, name(DistributorFile)));
    if (!line)
        return std::nullopt;
    // The name ends at the first NUL character, if there is one. The cut comes before the trim, so
    // blanks standing in front of the NUL are removed as well.
    const qsizetype nul = line->indexOf(QChar(0));
    return (nul < 0 ? *line : line->left(nul)).trimmed();
}

VadodSettings VadodMod::LoadSettings(const PrinterList& printers) const {
    VadodSettings s;
    if (const auto noise = ReadSettingFile(name(AutoUncFile)))
        s.uncNoiseText = *noise;
    // A marker is on by being present; its content plays no part here.
    for (int i = 0; i < MarkerCount; ++i)
        s.markers[static_cast<size_t>(i)] = files::markerPresent(folder_, name(MarkerOptions()[i].fileName));
    if (const auto distributor = ReadDistributorName())
        s.distributorName = *distributor;
    if (const auto welcome = ReadSettingFile(name(WelcomeFile)))
        s.welcome = WelcomeTicked(*welcome);
    // The system's default printer is used only when no stored value can be read. A stored name
    // that is not among the installed printers leaves the selection empty instead of silently
    // switching to the default.
    if (const auto printer = ReadSettingFile(name(PrinterFile)))
        s.printerName = printers.names.contains(*printer) ? *printer : QString();
    else if (printers.names.contains(printers.defaultName))
        s.printerName = printers.defaultName;
    return s;
}

bool VadodMod::storeValue(const QString& fileName, const QString& text, QStringList& failures) const {
    QString error;
    if (WriteSettingFile(fileName, text, &error))
        return true;
    failures << failure(fileName, error);
    return false;
}

void VadodMod::removeValue(const QString& fileName, QStringList& failures) const {
    // A file that is already absent is the wanted result, so it adds no failure.
    if (existing(fileName).isEmpty())
        return;
    QString error;
    if (!DeleteSettingFile(fileName, &error))
        failures << failure(fileName,
                            error.isEmpty() ? QStringLiteral("the file could not be deleted") : error);
}

SaveReport VadodMod::SaveSettings(const VadodSettings& settings) const {
    SaveReport report;
    QStringList& failures = report.failures;

    // A value file is rewritten only when the value it would read back differs.
    const auto store = [&](const char* file, const QString& value, const QString& written,
                           const std::optional<QString>& current) {
        // A missing or unreadable file gives nullopt and is therefore written even for a default
        // value, such as "0" for the welcome option. The comparison is by text: a stored 2.50 is
        // rewritten when the box now gives 2.5.
        if (current && *current == value)
            return;
        storeValue(name(file), written, failures);
    };

    // Any text without a usable number leads to deletion, so a caller that wants to keep the
    // stored default on a typing error must ask NoiseValueRefusal before saving.
    if (const auto noise = NoiseValueToStore(settings.uncNoiseText))
        store(AutoUncFile, *noise, *noise, ReadSettingFile(name(AutoUncFile)));
    else
        removeValue(name(AutoUncFile), failures);

    for (int i = 0; i < MarkerCount; ++i) {
        const QString marker = name(MarkerOptions()[i].fileName);
        const bool on = settings.markers[static_cast<size_t>(i)];
        if (files::markerPresent(folder_, marker) == on)
            continue;
        // Declared inside the loop so that one marker's reason cannot be reported for the next.
        QString error;
        if (!files::setMarker(folder_, marker, on, CrLf, &error))
            failures << failure(marker, error);
    }

    // The distributor name is read by every program as the whole first line: it is
    // written back as it stands, commas included, and never quoted.
    const QString distributor = oneLine(settings.distributorName);
    store(DistributorFile, distributor, distributor, ReadDistributorName());

    const QString welcome = settings.welcome ? QStringLiteral("1") : QStringLiteral("0");
    // A file holding 1.0 loads as ticked but differs from "1" as text, so saving brings it to the
    // plain form.
    store(WelcomeFile, welcome, welcome, ReadSettingFile(name(WelcomeFile)));

    const QString printer = oneLine(settings.printerName);
    // The comparison uses the bare name because ReadSettingFile returns the item without its
    // quotes; comparing the quoted form would rewrite the file at every save.
    store(PrinterFile, printer, AsFirstItem(printer), ReadSettingFile(name(PrinterFile)));
    return report;
}

std::optional<QByteArray> VadodMod::BackgroundPicture() const {
    const QString path = existing(name(BackgroundFile));
    if (path.isEmpty())
        return std::nullopt;
    return files::readAll(path);
}

BackgroundChange VadodMod::ChangeBackground(common::DialogService& dialogs) const {
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Open;
    request.title = QStringLiteral("Select a JPEG background");
    request.folder = folder_;
    request.filter = QStringLiteral("JPEG Files (*.jpg)");
    const auto chosen = dialogs.file(request);
    // A dismissed dialog returns the default BackgroundChange, whose outcome is Cancelled.
    if (!chosen || chosen->isEmpty())
        return {};
    return ReplaceBackground(*chosen, dialogs);
}

BackgroundChange VadodMod::ReplaceBackground(const QString& chosen, common::DialogService& dialogs) const {
    const QString notChanged = QStringLiteral("Background Not Changed");
    BackgroundChange result;

    // The picture is read whole before any file of the folder moves, so that choosing one
    // of the backgrounds themselves cannot lose it.
    const auto picture = files::readAll(chosen);
    if (!picture || !IsReadableJpeg(*picture)) {
        dialogs.show(notChanged,
                     QStringLiteral("The selected file cannot be read as a JPEG picture:\n\n%1\n\n"
                                    "The existing background has been kept.")
                         .arg(QDir::toNativeSeparators(chosen)),
                     common::MsgIcon::Exclamation);
        result.outcome = BackgroundChange::Outcome::Refused;
        return result;
    }

    // Backups are copies: Background.jpg stays in place until the new picture replaces it.
    const QString current = existing(name(BackgroundFile));
    // Without a current picture there is nothing to back up, and the existing backups stay
    // untouched.
    if (!current.isEmpty()) {
        QString error;
        bool ok = true;
        // The older backup must move first. With pictures A, B and C in place and D chosen, B goes
        // to Background3.jpg, then A to Background2.jpg, and C is dropped; in the reverse order A
        // would end up in both backups.
        const QString second = existing(name(Background2File));
        if (!second.isEmpty()) {
            const auto bytes = files::readAll(second);
            ok = bytes && files::writeAtomically(forWrite(name(Background3File)), *bytes, &error);
            if (!bytes)
                error = QStringLiteral("%1 cannot be read.").arg(QDir::toNativeSeparators(second));
        }
        QString backup;
        // If the second picture could not be copied on, it is not overwritten, as this may be its
        // only copy.
        if (ok) {
            const auto bytes = files::readAll(current);
            backup = forWrite(name(Background2File));
            ok = bytes && files::writeAtomically(backup, *bytes, &error);
            if (!bytes)
                error = QStringLiteral("%1 cannot be read.").arg(QDir::toNativeSeparators(current));
        }
        // Leaves before Background.jpg is written, so the current picture is never replaced
        // without a backup.
        if (!ok) {
            dialogs.show(notChanged,
                         QStringLiteral("The existing background could not be backed up:\n\n%1\n\n"
                                        "The background has not been changed.")
                             .arg(error),
                         common::MsgIcon::Exclamation);
            result.outcome = BackgroundChange::Outcome::BackupFailed;
            return result;
        }
        dialogs.show(QStringLiteral("Background Backed Up"),
                     QStringLiteral("Existing background has been backed up to\n\n") +
                         QDir::toNativeSeparators(backup),
                     common::MsgIcon::Information);
    }

    QString error;
    // Writes the bytes read at the start, not a fresh read of the chosen file, which may be a
    // backup that has just been overwritten. They are stored unchanged, without encoding the
    // picture again.
    if (!files::writeAtomically(forWrite(name(BackgroundFile)), *picture, &error)) {
        dialogs.show(notChanged,
                     QStringLiteral("The new background could not be written:\n\n%1\n\n"
                                    "The existing background has been kept.")
                         .arg(error),
                     common::MsgIcon::Exclamation);
        result.outcome = BackgroundChange::Outcome::WriteFailed;
        return result;
    }
    result.outcome = BackgroundChange::Outcome::Replaced;
    // Handed back so that the caller can show the new picture without reading the file.
    result.picture = *picture;
    return result;
}

} // namespace zuriv
