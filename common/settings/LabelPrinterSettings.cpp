/*
 * Converts the label printer settings between a struct and the fixed record at the start of a
 * file. Reading goes from the resolved path through the file's bytes to fromRecord; writing checks
 * the text widths first, then lays the bytes of toRecord over the start of the file and writes the
 * whole file back. Both directions share the offsets below and mirror each other field by field,
 * so a change of layout has to be made in both.
 */
#include "common/settings/LabelPrinterSettings.h"

#include "common/files/FileLayer.h"
#include "common/text/StoredText.h"

namespace common::settings {

namespace {

// Low byte first, whatever the byte order of the machine: 300 is 0x012C and is stored as 2C 01.
// The cast to unsigned makes the shift well defined for negative values, so -1 is stored as FF FF.
void putInt16(QByteArray& bytes, int at, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    bytes[at] = static_cast<char>(u & 0xFF);
    bytes[at + 1] = static_cast<char>(u >> 8);
}

// Each byte goes through uint8_t because char may be signed: without it a byte of FF would become
// -1 and its sign bits would spill over the other half.
std::int16_t int16At(const QByteArray& bytes, int at) {
    const auto low = static_cast<std::uint8_t>(bytes[at]);
    const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void putText(QByteArray& bytes, int at, int width, const QString& text) {
    bytes.replace(at, width, text::fieldBytes(text, width).bytes);
}

// A NUL ends the text even when other bytes follow it in the field; without one the full width is
// read.
QString textAt(const QByteArray& bytes, int at, int width) {
    const QByteArray field = bytes.mid(at, width);
    const qsizetype nul = field.indexOf('\0');
    return text::readText(nul < 0 ? field : field.left(nul)).trimmed();
}

// Offsets count from 0 and each is the previous offset plus the previous width: 2 + 10 = 12, 12 +
// 80 = 92, 92 + 80 = 172, and two bytes for the flag end the record at 174.
constexpr int kPortAt = 2;
constexpr int kLogoAt = 12;
constexpr int kFooterAt = 92;
constexpr int kBarCodeAt = 172;

} // namespace

bool IsSeikoCode(std::int16_t code) {
    return code == SeikoSlpPro || code == SeikoSlp120 || code == SeikoSlp220 || code == SeikoSlp100 ||
           code == SeikoSlp200;
}

QByteArray LabelPrinterSettings::toRecord() const {
    QByteArray record(RecordLength, ' ');
    putInt16(record, 0, LabelPrinterCode);
    putText(record, kPortAt, PortWidth, LabelPrinterPort);
    putText(record, kLogoAt, TextWidth, LabelLogoPath);
    putText(record, kFooterAt, TextWidth, LabelFooterText);
    putInt16(record, kBarCodeAt, LabelBarCode);
    return record;
}

LabelPrinterSettings LabelPrinterSettings::fromRecord(const QByteArray& record) {
    // Pads a short record and cuts a long one, so that the offsets used below exist in the array.
    const QByteArray bytes = record.leftJustified(RecordLength, ' ', true);
    LabelPrinterSettings s;
    s.LabelPrinterCode = int16At(bytes, 0);
    s.LabelPrinterPort = textAt(bytes, kPortAt, PortWidth);
    s.LabelLogoPath = textAt(bytes, kLogoAt, TextWidth);
    s.LabelFooterText = textAt(bytes, kFooterAt, TextWidth);
    s.LabelBarCode = int16At(bytes, kBarCodeAt);
    return s;
}

std::optional<LabelPrinterSettings> ReadLabelPrinterSettings(const QString& dataPath) {
    const auto found = files::resolve(dataPath, LabelPrinterFile);
    if (!found)
        return std::nullopt;
    const auto bytes = files::readAll(*found);
    if (!bytes)
        return std::nullopt;
    return LabelPrinterSettings::fromRecord(bytes->left(LabelPrinterSettings::RecordLength));
}

bool WriteLabelPrinterSettings(const QString& dataPath, const LabelPrinterSettings& settings,
                               QString* error) {
    const std::pair<const QString*, int> texts[] = {
        {&settings.LabelPrinterPort, LabelPrinterSettings::PortWidth},
        {&settings.LabelLogoPath, LabelPrinterSettings::TextWidth},
        {&settings.LabelFooterText, LabelPrinterSettings::TextWidth}};
    // The widths are checked before the file is touched, so a refused text leaves it as it was.
    for (const auto& [text, width] : texts) {
        if (!text::fitsField(*text, width)) {
            if (error)
                *error = text::tooLongForField(*text, width);
            return false;
        }
    }
    const QString path = files::resolveForWrite(dataPath, LabelPrinterFile);
    QByteArray bytes = files::readAll(path).value_or(QByteArray());
    // Only as many bytes as the file has, at most one record, are replaced: a file of 400 bytes
    // keeps its last 226, while one of 100 bytes grows to 174.
    bytes.replace(0, std::min<qsizetype>(bytes.size(), LabelPrinterSettings::RecordLength),
                  settings.toRecord());
    return files::writeAtomically(path, bytes, error);
}

QString LogoPathToStore(const QString& path) {
    // A path of up to four characters, the empty one included, stays as it is. The result can be
    // four characters longer than the input, so it is the result that has to fit the field.
    if (path.size() > 4 && !path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return path + QStringLiteral(".bmp");
    return path;
}

} // namespace common::settings
