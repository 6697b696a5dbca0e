// The owner of the program's ports: configured for a laboratory's programs folder, and
// reporting to whichever status sink is set.

#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"

#include "ScriptedDialogs.h"
#include "SimMailboxReader.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace runval;

namespace {

// Tests the object that owns the serial port, the GPIB transport and the mailbox together.
// configure() gives them the programs folder and the card type and may be called again to change
// them, while the status sink is set separately and may be absent. The driver library is given a
// path that does not exist, so what works here works without a bus driver.
class PortsTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
};

TEST_F(PortsTest, ConfigureTakesTheProgramsFolderAndTheCardType) {
    QFile map(dir.file(QStringLiteral("ComPorts.ini")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("COM3=/dev/ttyUSB7\n");
    map.close();
    ports.configure(dir.path(), 1);

    EXPECT_EQ(ports.setup().ProgramsFolder, dir.path());
    ports.serialControl().setCommPort(3);
    // The path comes from the file written above; port 2 is not in that file and gets its default.
    EXPECT_EQ(ports.serialControl().devicePath(), QStringLiteral("/dev/ttyUSB7"));
    ports.serialControl().setCommPort(2);
    EXPECT_EQ(ports.serialControl().devicePath(), QStringLiteral("/dev/ttyS1"));

    // Card type 1: a command goes through the mailbox of the programs folder.
    testsupport::SimMailboxReader reader{dir.path()};
    reader.writeStatus("N");
    QString command = QStringLiteral("R1");
    ports.gpib().GpibSend(QStringLiteral("22"), command);
    EXPECT_EQ(reader.status(), QByteArray("S"));
    EXPECT_EQ(ports.mailbox().folder(), dir.path());

    // Any other type: the box, and nothing in the mailbox.
    ports.configure(dir.path(), 0);
    // Lets the reader take the R1 left from the first send. The status is then idle, so an N after
    // the next send proves that nothing was written.
    reader.serviceOnce();
    dialogs.expectMessage(QStringLiteral("GPIB Interface Card Not Configured"));
    ports.gpib().GpibSend(QStringLiteral("22"), command);
    EXPECT_EQ(reader.status(), QByteArray("N"));
    dialogs.verify();
}

TEST_F(PortsTest, ThePortsReportToTheSinkSetAndToNoneWithout) {
    ports.configure(dir.path(), 0);
    testsupport::SimStatusSink window;
    // No port was opened and no sink is set, so the message has nowhere to go; the call must still
    // return normally.
    ports.serial().CalibratorCommand(QStringLiteral("V"));
    EXPECT_TRUE(window.statusHistory.isEmpty());

    ports.setStatusSink(&window);
    ports.serial().CalibratorCommand(QStringLiteral("V"));
    EXPECT_EQ(window.status, QStringLiteral("COM Port Closed"));
    // The same text can be read back through the owner, not only from the window.
    EXPECT_EQ(ports.status().statusText(), QStringLiteral("COM Port Closed"));

    ports.setStatusSink(nullptr);
    // The history still holds the message from the call before, so it is emptied to make any new
    // report show.
    window.statusHistory.clear();
    ports.serial().CalibratorCommand(QStringLiteral("V"));
    EXPECT_TRUE(window.statusHistory.isEmpty());
}

} // namespace
