// The Zebra label: its exact bytes, written twice to the label printer's serial port (a
// pseudo-terminal peer here), the port chosen from the port text, and a port that fails.
#include "certificate-print/printjob/ZebraLabel.h"
#include "PtyPeer.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace tolmere;

namespace {

const QByteArray kLabel = "^XA^CF^FWN^AD^FO80,1^FDDM100-0001^FS^CF^FWN^AD^FO80,17^FD05/03/2026^FS"
                          "^CF^FWN^AD^FO80,35^FDC1001^FS^XZ";

} // namespace

TEST(ZebraLabel, ExactBytesSentTwiceThroughTheSerialLine) {
    EXPECT_EQ(zebraLabel("DM100-0001", "05/03/2026", "C1001"), kLabel);

    testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
    testsupport::ScriptedDialogs dialogs;
    QStringList ports;
    const SerialSender send = [&](const QString& port, const QByteArray& bytes, QString* error) {
        ports << port;
        // The line as the program's serial port writes it: the device of the port, raw bytes.
        QFile line(peer.devicePath());
        if (!line.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *error = line.errorString();
            return false;
        }
        return line.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(printZebraLabel("USB", "DM100-0001", "05/03/2026", "C1001", send, dialogs));
    ASSERT_TRUE(peer.waitForReceived(kLabel + kLabel, 5000));
    EXPECT_EQ(peer.received(), kLabel + kLabel); // no due date, nothing else
    ASSERT_TRUE(printZebraLabel(" com3 ", "S", "D", "C", send, dialogs));
    EXPECT_EQ(ports, QStringList({"COM2", "COM3"}));
}

TEST(ZebraLabel, APortThatFailsIsTold) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Error Printing Label [Zebra-90]"));
    const SerialSender refuse = [](const QString&, const QByteArray&, QString* error) {
        *error = QStringLiteral("Permission denied");
        return false;
    };
    EXPECT_FALSE(printZebraLabel("COM1", "S", "D", "C", refuse, dialogs));
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("\rPermission denied")));
}
