/*
 * Holds the start-up detection of the three calibrator families as a table, with the functions
 * that interpret their replies. A driver takes the family's row, sends its commands and compares
 * the reply with the expected length; NotDetectedText words the box when they differ.
 * FirmwareNumber then reads the identification, and the resulting firmware selects the display
 * commands and the number of recalled values. The two parsers share scanEntry, which walks a
 * downloaded reply entry by entry, and they write into lists owned by the caller.
 */
#include "calibration-run/instruments/drivers/MakerDetection.h"

#include "common/lang/LanguageTable.h"
#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"

#include <array>
#include <QLocale>

namespace runval {

using common::CR;

namespace {

const QString kMultiPhrase = QStringLiteral("8400/7400 Series Multi-Product Calibrator");
const QString kElectricalPhrase = QStringLiteral("8500/7500 Electrical Test Equipment Calibrator");
const QString kTesterPhrase = QStringLiteral("8500 Electrical Test Equipment Calibrator");
const QString kLastLine =
    QStringLiteral("Click RETRY to re-attempt detection, or CANCEL to abort detection.");
// Both display lines carry 16 characters after their three-character prefix: this one pads its
// text with two blanks, the next is blank throughout.
const QString kDisplayLine1 = QStringLiteral("&21Runval Control  ");
const QString kDisplayLine2 = QStringLiteral("&22") + QString(16, QLatin1Char(' '));

// The MakerFamily value is the index, so the rows must follow the enum's order. The phrases above
// are copied in during static initialisation and must therefore stay defined before this table.
const std::array<MakerFamilyInfo, 3> kFamilies{{
    {MakerFamily::MultiProduct,
     QStringLiteral("8400/7400 Series"),
     {QStringLiteral("T"), QStringLiteral("T")},
     58,
     18,
     QStringLiteral("8400/7400 Series Calibrator Not Detected"),
     kMultiPhrase,
     kTesterPhrase,
     QStringLiteral("8400/7400 Series RS232 socket ")},
    {MakerFamily::ElectricalTest,
     QStringLiteral("8500/7500"),
     {QStringLiteral("F80"), QStringLiteral("T"), QStringLiteral("T")},
     18,
     58,
     QStringLiteral("8500/7500 Calibrator Not Detected"),
     kElectricalPhrase,
     kMultiPhrase,
     QStringLiteral("8500/7500 RS232 socket ")},
    {MakerFamily::OscCal8600,
     QStringLiteral("8600"),
     {QStringLiteral("T")},
     58,
     18,
     QStringLiteral("8600 Oscilloscope Calibrator Not Detected"),
     QStringLiteral("8600 Oscilloscope Calibrator"),
     kTesterPhrase,
     QStringLiteral("8600 Oscilloscope Calibrator RS232 socket ")},
}};

// The pieces of the translated texts, with the English words they stand for where the
// language table leaves one out.
QString piece(const common::lang::LanguageTable& language, int number) {
    // Index 0 is a placeholder so that the index matches the number in ConnMsg1 to ConnMsg12; a
    // number above 12 would read past the array.
    static const std::array<const char*, 13> english{
        "",
        "A",
        "is connected to COM",
        "where Runval expected to detect a",
        "Please connect a",
        "to COM",
        "of the computer.",
        "Click RETRY to re-attempt detection, or CANCEL to abort detection.",
        "has not detected a",
        "Please ensure the RS232 lead is plugged into the",
        "RS232 socket and COM",
        "of the computer.",
        "Click RETRY to re-attempt detection, or CANCEL to abort detection.",
    };
    return language.text(QStringLiteral("ConnMsg") + QString::number(number),
                         QString::fromLatin1(english[static_cast<size_t>(number)]));
}

// Appends the characters of `reply` from `pos` that an entry keeps, up to the character
// that ends it; false when the reply ends first.
template <typename Ends> bool scanEntry(const QString& reply, qsizetype& pos, QString& entry, Ends ends) {
    // The character at the starting position is not tested as an ending, because an entry begins
    // with the very character that ended the one before it. On success the position rests on the
    // ending character, ready for the next call.
    for (;;) {
        if (pos >= reply.size())
            return false;
        const QChar c = reply.at(pos);
        if (c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char(' '))
            entry += c;
        ++pos;
        if (pos >= reply.size())
            return false;
        if (ends(reply.at(pos)))
            return true;
    }
}

} // namespace

const MakerFamilyInfo& makerFamily(MakerFamily family) {
    return kFamilies[static_cast<size_t>(family)];
}

QString DetectionCaption(MakerFamily family, const QString& initialising, const QString& distributor,
                         int port) {
    const QString com = QStringLiteral(" [RS232 COM") + QString::number(port) + QStringLiteral("]");
    switch (family) {
    case MakerFamily::MultiProduct:
        return initialising + QLatin1Char(' ') + distributor + QStringLiteral(" 8400/7400 Series") + com;
    case MakerFamily::ElectricalTest:
        return initialising + QStringLiteral(" Velmontrix 8500/7500") + com;
    case MakerFamily::OscCal8600:
        return initialising + QLatin1Char(' ') + distributor + QStringLiteral(" 8600") + com;
    }
    return initialising;
}

QString NotDetectedText(MakerFamily family, const QString& reply, int port,
                        const common::lang::LanguageTable& language) {
    const MakerFamilyInfo& f = makerFamily(family);
    const QString p = QString::number(port);
    // Length alone picks the wording: 18 characters where the multi-product calibrator was
    // expected name the electrical test calibrator, while an empty reply or another length leads
    // to the advice about the lead and socket.
    const bool otherFamily = reply.size() == f.otherLength;
    if (!language.loaded()) {
        if (otherFamily)
            return QStringLiteral("A ") + f.otherPhrase + QStringLiteral(" is connected to COM") + p + CR +
                   QStringLiteral("where Runval expected to detect a ") + f.expectedPhrase +
                   QStringLiteral(".") + CR + CR + QStringLiteral("Please connect a ") + f.expectedPhrase +
                   QStringLiteral(" to COM") + p + QStringLiteral(" of the computer.") + CR + CR + kLastLine;
        return QStringLiteral("Runval has not detected a ") + f.expectedPhrase + QStringLiteral(".") + CR +
               CR + QStringLiteral("Please ensure the RS232 lead is plugged into the ") + f.socketPhrase +
               QStringLiteral("and COM") + p + QStringLiteral(" of the computer.") + CR + CR + kLastLine;
    }
    const QString blank = QStringLiteral(" ");
    if (otherFamily)
        return piece(language, 1) + blank + f.otherPhrase + blank + piece(language, 2) + p + CR +
               piece(language, 3) + blank + f.expectedPhrase + QStringLiteral(".") + CR + CR +
               piece(language, 4) + blank + f.expectedPhrase + blank + piece(language, 5) + blank + p +
               blank + piece(language, 6) + CR + CR + piece(language, 7);
    // The translated form names the socket through pieces 9 and 10, so the family's socketPhrase
    // is used in the English form only.
    return QStringLiteral("Runval ") + piece(language, 8) + blank + f.expectedPhrase + QStringLiteral(".") +
           CR + CR + piece(language, 9) + blank + piece(language, 10) + blank + p + CR + piece(language, 11) +
           CR + CR + piece(language, 12);
}

std::optional<float> FirmwareNumber(const QString& reply) {
    // A reply that starts with "8.10" gives 8.1, whatever follows the fourth character.
    const common::text::NumberReading read =
        common::text::ReadStoredNumber(reply.left(4), common::text::AfterNumber::Nothing);
    if (!read.whole())
        return std::nullopt;
    return static_cast<float>(read.value);
}

float MultiProductFirmware(float number) {
    return number < 2 ? 11.0f : number;
}

QStringList DisplayTextCommands(MakerFamily family, float firmware) {
    const QString home = QStringLiteral("#");
    switch (family) {
    case MakerFamily::MultiProduct:
        // Firmware 8 and above takes the text in a single command, 7.5 up to 8 takes the two
        // padded lines and then "#", and older firmware is sent nothing.
        if (firmware >= 8)
            return {QStringLiteral("#Runval Control")};
        if (firmware >= 7.5f)
            return {kDisplayLine1, kDisplayLine2, home};
        return {};
    case MakerFamily::ElectricalTest:
        return {kDisplayLine1, kDisplayLine2, home};
    case MakerFamily::OscCal8600:
        if (firmware >= 7.5f)
            return {kDisplayLine1, home};
        return {};
    }
    return {};
}

void ParseRclValues(const QString& reply, float firmware, QStringList& values) {
    // Firmware 0, the value held until a number has been read, falls into the group with 37
    // entries.
    const int count = firmware < 5 ? 37 : 46;
    while (values.size() <= count)
        values << QString();
    qsizetype pos = 0;
    const auto ends = [](QChar c) { return c == QLatin1Char('R') || c == QLatin1Char('*'); };
    for (int n = 1; n <= count; ++n) {
        QString entry;
        // The reply "R0001ABCR0002DE*0" stores "ABC" as entry 1 and "DE" as entry 2; the "*" is
        // needed to close the last entry. An entry shorter than five characters stops the parsing,
        // so later entries keep their earlier text.
        if (!scanEntry(reply, pos, entry, ends) || entry.size() < 5)
            return;
        values[n] = entry.mid(5);
    }
}

void ParseElecTestCalData(const QString& reply, QStringList& data) {
    constexpr int count = 140;
    while (data.size() <= count)
        data << QString();
    qsizetype pos = 0;
    const auto ends = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('G')) || c == QLatin1Char('*');
    };
    for (int n = 1; n <= count; ++n) {
        QString entry;
        if (!scanEntry(reply, pos, entry, ends) || entry.size() < 4)
            return;
        // The reply "A001 250B002 500*0" stores "250" and "500": the four leading characters go
        // first, then the blank that separated them from the value.
        data[n] = entry.mid(4).trimmed();
    }
}

} // namespace runval
