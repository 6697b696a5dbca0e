#pragma once
// LabPrintOpt.dat in the programs folder: the label printer the programs print calibration
// labels on. One record of 174 bytes: the printer code (16-bit little-endian), the port
// (10 characters), the logo bitmap path (80), the footer text (80), the bar-code flag
// (16-bit, -1 on); texts in Windows-1252, blank-padded.

#include <cstdint>
#include <optional>
#include <QLatin1String>
#include <QString>

namespace common::settings {

inline constexpr QLatin1String LabelPrinterFile{"LabPrintOpt.dat"};

// The printer codes.
enum LabelPrinterCodes : std::int16_t {
    SerialLabelPrinter = 0,
    SeikoSlpPro = 8,
    SeikoSlp120 = 16,
    SeikoSlp220 = 32,
    SeikoSlp100 = 64,
    SeikoSlp200 = 128,
    DymoLabelPrinter = 300,
    Zebra90LabelPrinter = 99,
};
bool IsSeikoCode(std::int16_t code);

struct LabelPrinterSettings {
    static constexpr int RecordLength = 174;
    static constexpr int PortWidth = 10;
    static constexpr int TextWidth = 80;

    std::int16_t LabelPrinterCode = SerialLabelPrinter;
    QString LabelPrinterPort = QStringLiteral("COM1");
    QString LabelLogoPath;
    QString LabelFooterText;
    std::int16_t LabelBarCode = -1;

    // The record's bytes, texts cut or padded to their widths.
    QByteArray toRecord() const;
    // A record read (a short one padded with blanks); texts trimmed.
    static LabelPrinterSettings fromRecord(const QByteArray& record);
    bool operator==(const LabelPrinterSettings&) const = default;
};

// Record 1 of LabPrintOpt.dat (found without regard to case); nullopt when there is none.
std::optional<LabelPrinterSettings> ReadLabelPrinterSettings(const QString& dataPath);
// Writes record 1 atomically, keeping any records after it. A logo path or footer longer
// than 80 characters, or a port longer than 10, is refused (nothing written).
bool WriteLabelPrinterSettings(const QString& dataPath, const LabelPrinterSettings& settings,
                               QString* error = nullptr);

// The logo path as it is stored: ".bmp" appended to a path longer than 4 characters that
// does not end in it (in any letter case).
QString LogoPathToStore(const QString& path);

} // namespace common::settings
