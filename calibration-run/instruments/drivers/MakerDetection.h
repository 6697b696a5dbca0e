#pragma once
// Detection of the maker's serial calibrators at start-up, as data: each family's caption,
// commands, expected identification length and box texts; the firmware and display-text
// rules; and the parsers of the values downloaded from them.

#include <optional>
#include <QString>
#include <QStringList>

namespace common::lang {
class LanguageTable;
}

namespace runval {

enum class MakerFamily { MultiProduct, ElectricalTest, OscCal8600 };

struct MakerFamilyInfo {
    MakerFamily family;
    QString name;          // "8400/7400 Series", for the status line
    QStringList detection; // the commands sent, the last reply counts
    int expectedLength;    // of the identification reply, "*0" CR LF included
    int otherLength;       // the other family's length, named in the box
    QString boxTitle;
    QString expectedPhrase; // "8400/7400 Series Multi-Product Calibrator"
    QString otherPhrase;    // the family that answers with otherLength
    QString socketPhrase;   // "8400/7400 Series RS232 socket "
    QString prompt;         // what the instrument may send after an answer (">"): no word of its own
};

const MakerFamilyInfo& makerFamily(MakerFamily family);

// The status window's caption: "Initialising Velmontrix 8400/7400 Series [RS232 COM3]".
QString DetectionCaption(MakerFamily family, const QString& initialising, const QString& distributor,
                         int port);

// The text of the "not detected" box for the reply received: English, or assembled from
// the status window's language table (ConnMsg1 to ConnMsg12) when `language` is loaded.
QString NotDetectedText(MakerFamily family, const QString& reply, int port,
                        const common::lang::LanguageTable& language);

// The firmware number of an identification reply's first four characters; nullopt when
// they are no number (a garbled reply gives no firmware, never 0).
std::optional<float> FirmwareNumber(const QString& reply);
// The multi-product calibrator's stored firmware: below 2 it reads as 11 (7400 family).
float MultiProductFirmware(float number);

// The display-text commands after detection, by family and firmware.
QStringList DisplayTextCommands(MakerFamily family, float firmware);

// Fills `values` (numbered from 1, index 0 unused) with the multi-product calibrator's
// recalled values: 37 entries below firmware 5, else 46. Each entry keeps digits, capital
// letters and blanks (leading blanks too) after its first five characters. Entries past
// the end of the reply keep their text.
void ParseRclValues(const QString& reply, float firmware, QStringList& values);
// Fills `data` (numbered 1 to 140) with the electrical test calibrator's calibration data:
// each entry ends before "A" to "G" or "*", loses its first four characters and is trimmed.
void ParseElecTestCalData(const QString& reply, QStringList& data);

} // namespace runval
