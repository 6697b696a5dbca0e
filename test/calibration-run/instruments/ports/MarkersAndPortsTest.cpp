// Marker expansion, COM port numbers and the port settings file.

#include "calibration-run/instruments/ports/ComPortMap.h"
#include "calibration-run/instruments/ports/Markers.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace runval;

namespace {

// Checks, mostly by tables, the small conversions under the ports: markers in a command to control
// characters, text to and from wire bytes, text to a COM port number, and port numbers to device
// paths. Only the last of these touches the disk, through a settings file in a temporary folder.
TEST(Markers, OnlyTheFirstOccurrenceOfEachMarkerIsExpanded) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"R2>CR", "R2\r"},
        {"FA>LF", "FA\n"},
        {"A>ETBB", "A\x17"
                   "B"},
        {"X>CR>CR", "X\r>CR"},
        {">LF>LF>CR>CR>ETB>ETB", "\n>LF\r>CR\x17>ETB"},
        {"no markers", "no markers"},
        {"", ""},
        {">C>R", ">C>R"},
        {">ETB>LF", "\x17\n"},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(toWire(expandMarkers(QString::fromLatin1(command))), expected) << command;
}

TEST(Markers, WireBytesAreOneByteACharacter) {
    // The degree sign fits in one byte, B0; the ohm sign U+2126 does not and becomes "?". The
    // literal is split so that C is not read as a hex digit.
    EXPECT_EQ(toWire(QStringLiteral("25\u00b0C \u2126")), QByteArray("25\xb0"
                                                                     "C ?"));
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(static_cast<char>(i));
        return b;
    }();
    // All 256 byte values must survive the round trip, so no byte of a reply is lost or changed as
    // text.
    EXPECT_EQ(toWire(fromWire(all)), all);
}

TEST(ComPorts, PortNumbersReadAllTheirDigits) {
    // The number is the run of digits after COM, in either case, with text around it ignored:
    // "IEEE COM5 9600" gives 5, not 9600. Digits without COM give no port.
    const std::pair<const char*, int> cases[] = {
        {"COM1", 1}, {"COM9", 9},   {"COM10", 10}, {"COM11", 11},         {"COM12", 12},
        {"com2", 2}, {" COM 4", 4}, {"COM3:", 3},  {"IEEE COM5 9600", 5},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(comPortNumber(QString::fromLatin1(text)), port) << text;
    for (const char* text : {"", "22", "COM", "COMX", "ABC"})
        EXPECT_FALSE(comPortNumber(QString::fromLatin1(text)).has_value()) << text;
}

TEST(ComPorts, SettingsFileMapsPortsAndTheRestKeepTheirDefault) {
    testsupport::TempDir dir;
    QFile file(dir.file(QStringLiteral("comports.INI"))); // found without regard to case
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Comments, a line without an equals sign and port 0 must be passed over without spoiling the
    // valid lines, and blanks around a name or path are dropped.
    file.write("; adapters\r\nCOM3=/dev/ttyUSB0\r\n# comment\r\n  COM10 = /dev/ttyACM1 \r\nbad "
               "line\r\nCOM0=/dev/x\r\n");
    file.close();

    const ComPortMap map = ComPortMap::load(dir.path());
    EXPECT_EQ(map.devicePath(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(map.devicePath(10), QStringLiteral("/dev/ttyACM1"));
    EXPECT_EQ(map.devicePath(1), QStringLiteral("/dev/ttyS0"));
    // The default path counts from zero, so port 12 becomes ttyS11.
    EXPECT_EQ(map.devicePath(12), QStringLiteral("/dev/ttyS11"));
    EXPECT_EQ(map.devicePath(0), QString());

    EXPECT_EQ(ComPortMap::load(dir.file(QStringLiteral("missing"))).devicePath(2),
              QStringLiteral("/dev/ttyS1"));
}

} // namespace
