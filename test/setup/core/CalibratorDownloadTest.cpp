// The calibrator identity download through a pseudo-terminal peer.
#include "setup/core/CalibratorDownload.h"

#include "common/text/EngValue.h"
#include "NumberLocales.h"
#include "PtyPeer.h"
#include "ScriptedDialogs.h"
#include "setup/core/TracRules.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace bramik;
using common::MsgAnswer;
using testsupport::PtyPeer;

namespace {

// Lines 0 to 13 of a reply; the download uses 3 (serial), 4 (date), 6 (interval), 7 (certificate).
QByteArray reply(const QByteArray& line6 = "52") {
    return "VELMONTRIX\r\n8400\r\nV11.3\r\nSN 12345\r\n01/02/2025\r\nspare\r\n" + line6 +
           "\r\nCERT-77\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n*0\r\n";
}

class Download : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
        ports.set(2, peer.devicePath());
    }
    PtyPeer peer;
    common::settings::ComPortMap ports;
    common::SystemClock clock; // the peer answers in real time
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(Download, QueryIsTheLetterAndCrAndTheFourFieldsAreFilled) {
    peer.send("stale bytes");
    peer.on("U\r", reply());
    CalibratorLink link(clock, ports);
    dialogs.expectMessage("Serial Number        : SN 12345\nCertificate Number : CERT-77\n", MsgAnswer::Yes);
    const auto info = DownloadForSlot(dialogs, link, 1, "COM2", {});
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(peer.received(), QByteArray("U\r"));
    EXPECT_EQ(info->serial, "SN 12345");
    EXPECT_EQ(info->certificate, "CERT-77");
    EXPECT_EQ(info->interval, "52");
    EXPECT_EQ(info->date, "01/02/2025");
    EXPECT_EQ(dialogs.last().title, "Confirm Information Download");

    // Slot 3 asks with "t"; No keeps the boxes as they were.
    peer.clearReceived();
    peer.on("t\r", reply(""));
    dialogs.expectMessage("the 8600 Oscilloscope Calibrator :", MsgAnswer::No);
    EXPECT_FALSE(DownloadForSlot(dialogs, link, 3, "COM2", {}).has_value());
    EXPECT_EQ(peer.received(), QByteArray("t\r"));
}

// The calibrator's date, shown in the question and the register's date box in the locale's
// short form, is stored as 1 February whatever the locale.
TEST_F(Download, TheDateIsStoredAsTheCalibratorGaveItInEveryLocale) {
    CalibratorLink link(clock, ports);
    const std::pair<const char*, const char*> cases[] = {
        {"C", "01/02/2025"}, {"en_US", "2/1/2025"}, {"de_DE", "01.02.2025"}, {"fr_FR", "01/02/2025"}};
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(name);
        testsupport::InLocale locale{QLocale(QLatin1String(name))};
        peer.on("U\r", reply());
        dialogs.expectMessage("Calibration Date     : " + QString(shown) + "\n", MsgAnswer::Yes);
        const auto info = DownloadForSlot(dialogs, link, 1, "COM2", {});
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->date, "01/02/2025");
        // Put in the date box in the locale's form, it is stored as the programs read it back.
        EXPECT_EQ(ShownCalDate(info->date), shown);
        const auto stored = StoredCalDate(ShownCalDate(info->date));
        EXPECT_EQ(stored, "01/02/25");
        EXPECT_EQ(common::text::ReadStoredDate(stored.value_or(QString())), QDate(2025, 2, 1));
    }
    dialogs.verify();
    // A line that is no date is offered and put in the box as it came.
    EXPECT_EQ(CalibratorInfoOf({"", "", "", "SN", "last spring"}).date, "last spring");
}

TEST_F(Download, ReplyLines) {
    const QStringList lines = SplitCalibratorReply(QString::fromLatin1(reply("")));
    EXPECT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[3], "SN 12345");
    EXPECT_EQ(lines[10], "10");
    EXPECT_EQ(CalibratorInfoOf(lines).interval, ""); // leaves the box unchanged
    EXPECT_EQ(CalibratorQueryLetter("8400 Series Multi-Product Calibrator"), "U");
    EXPECT_EQ(CalibratorQueryLetter("8500 Electrical Test Equipment Calibrator"), "t");
}

TEST_F(Download, AddressesThatNameNoPort) {
    CalibratorLink link(clock, ports);
    struct Case {
        int slot;
        const char* address;
        const char* box; // nullptr: only the flash
    };
    const Case cases[] = {
        {1, "", "Download 8400 Series Information"},
        {4, "", "Download 8500 Calibrator Information"},
        {3, "", nullptr},
        {1, "22", "Download 8400 Series Information"}, // GPIB 22 never opens COM2
        {1, "10", "Download 8400 Series Information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " slot " + std::to_string(c.slot));
        int flashes = 0;
        if (c.box)
            dialogs.expectMessage(c.box);
        EXPECT_FALSE(DownloadForSlot(dialogs, link, c.slot, c.address, [&] { ++flashes; }).has_value());
        EXPECT_EQ(flashes, 1);
        dialogs.verify();
    }
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(Download, SilentCalibratorAsksToRetry) {
    CalibratorLink link(clock, ports);
    dialogs.expectMessage("Bramik has not detected a 8500 Electrical Test Equipment Calibrator.",
                          MsgAnswer::Retry);
    dialogs.expectMessage("and COM2 of the computer.", MsgAnswer::Cancel);
    EXPECT_FALSE(DownloadForSlot(dialogs, link, 4, "COM2", {}).has_value());
    EXPECT_EQ(peer.received(), QByteArray("t\rt\r"));
    // A port that does not open is as silent.
    common::settings::ComPortMap none;
    none.set(3, "/nonexistent/tty");
    CalibratorLink closed(clock, none);
    bool portClosed = false;
    EXPECT_EQ(closed.QueryCalibratorRS232(3, "U", &portClosed), "");
    EXPECT_TRUE(portClosed);
}

} // namespace
