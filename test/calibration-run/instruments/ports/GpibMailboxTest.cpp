// The external reader's mailbox: record layouts byte for byte and the waits of the
// protocol, against a reader stand-in served from the event loop.

#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/GpibTransport.h"
#include "calibration-run/instruments/ports/PortSetup.h"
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

// No driver library: the mailbox path must not need one.
class NoDriver : public GpibApi {
public:
    // Reports the driver as absent, so a test in this file that reached the bus library would get
    // errors instead of a working call.
    bool available() const override { return false; }
    QString reason() const override { return QStringLiteral("none"); }
    int ibdev(int, int, int, int, int, int) override { return fail(); }
    int ibwrt(int, const char*, long) override { return fail(); }
    int ibrd(int, char*, long) override { return fail(); }
    int ibonl(int, int) override { return fail(); }
    int ibclr(int) override { return fail(); }
    int ibsic(int) override { return fail(); }
    int ibsre(int, int) override { return fail(); }
    int ibwait(int, int) override { return fail(); }
    int ibsta() const override { return gpib::ERR; }
    int iberr() const override { return gpib::EDVR; }
    long ibcnt() const override { return 0; }
    // Rises by one for each bus call that goes through fail(); the three status getters at the end
    // of the interface leave it alone. A test can therefore assert zero to prove that no bus
    // function was tried.
    int calls = 0;

private:
    int fail() {
        ++calls;
        return gpib::ERR;
    }
};

// The transport is built with the members, before SetUp fills setup, so the tests depend on it
// seeing settings made later. Declaration order matters too: dir precedes reader, which takes its
// path, and setup, driver, tell, clock and status precede the transport that is given them.
class GpibMailboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup.ProgramsFolder = dir.path();
        setup.IeeeCardType = 1;
        // N is the idle status. Starting from it lets the first send write at once instead of
        // waiting for the reader.
        reader.writeStatus("N");
    }

    testsupport::TempDir dir;
    PortSetup setup;
    NoDriver driver;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::SimStatusSink status;
    runval::OperatorQuestion tell = runval::QuestionsThrough(dialogs);
    GpibTransport gpib{setup, driver, tell, clock, status};
    testsupport::SimMailboxReader reader{dir.path()};
};

TEST_F(GpibMailboxTest, SendWritesTheFortyByteRecordThenS) {
    struct Case {
        const char* address;
        const char* command;
        QByteArray record;
    };
    // A record is 10 columns of address and 30 of command, padded with blanks. "22" plus 8 blanks,
    // then "R2" and a carriage return plus 27 blanks, make 40 bytes. A leading blank in the
    // address is kept, and the 40-digit command is cut to its first 30 digits so that the length
    // never changes.
    const Case cases[] = {
        {"22", "R2>CR", QByteArray("22        R2\r") + QByteArray(27, ' ')},
        {" 22", "FA>LF", QByteArray(" 22       FA\n") + QByteArray(27, ' ')},
        {"5", "A>ETB", QByteArray("5         A\x17") + QByteArray(28, ' ')},
        {"ABORT", "", QByteArray("ABORT") + QByteArray(35, ' ')},
        {"9", "0123456789012345678901234567890123456789", "9         012345678901234567890123456789"},
    };
    for (const Case& c : cases) {
        QString command = QString::fromLatin1(c.command);
        gpib.GpibSend(QString::fromLatin1(c.address), command);
        EXPECT_EQ(reader.status(), QByteArray("S")) << c.command;
        EXPECT_EQ(reader.outData(), c.record) << c.command;
        EXPECT_EQ(status.status, QString()) << c.command;
        reader.serviceOnce(); // the reader takes it and goes idle
        ASSERT_FALSE(reader.commands().empty());
        EXPECT_EQ(reader.commands().back().record.size(), 40);
        // The next case relies on this idle status; with S still in place its send would wait for
        // the reader and the status line would not stay empty.
        EXPECT_EQ(reader.status(), QByteArray("N"));
    }
    EXPECT_EQ(driver.calls, 0);
}

// The reader takes Windows-1252 only: a command with a character outside it is not written
// (no "?" reaches the instrument in its place), the operator is told which character, and a
// sequence goes on without asking to retry what could never be sent.
TEST_F(GpibMailboxTest, ACommandTheReaderCannotSendIsToldAndNothingIsWritten) {
    QString command = QStringLiteral("OUT 1µA €");
    gpib.GpibSend(QStringLiteral("22"), command);
    // Both special characters exist in Windows-1252 and take one byte each, B5 and 80, so 9
    // characters and 21 blanks fill the command field. The literal is split after B5 because the A
    // that follows would be read as another hex digit.
    EXPECT_EQ(reader.outData(), QByteArray("22        OUT 1\xB5"
                                           "A \x80") +
                                    QByteArray(21, ' '));
    reader.serviceOnce();
    // Kept as the reference for the refused command below: the record must still be this one, byte
    // for byte.
    const QByteArray outData = reader.outData();

    command = QStringLiteral("R 10Ω>CR");
    dialogs.expectMessage("GPIB Command Not Sent");
    EXPECT_TRUE(gpib.GpibSendInSequence(QStringLiteral("22"), command));
    EXPECT_EQ(dialogs.last().text,
              "The command \"R 10Ω\r\" for GPIB address 22 was not sent: the GPIB reader "
              "program takes only characters of Windows-1252, which lacks Ω.");
    // The true returned above means only that the sequence may go on. That the command was not
    // sent shows in lastSend(), so a caller that needs to know must look there.
    EXPECT_FALSE(gpib.lastSend().ok);
    EXPECT_EQ(gpib.lastSend().error, GpibTransport::UnsentCharactersError);
    EXPECT_EQ(reader.outData(), outData);
    EXPECT_EQ(reader.status(), QByteArray("N"));
    // The refusal comes without any wait for the reader, and the first send found it idle, so the
    // whole test takes no clock time.
    EXPECT_EQ(clock.waitedSeconds(), 0.0);
}

TEST_F(GpibMailboxTest, WithoutAReaderEachSendWaitsFiveSecondsAndForcesTheCommand) {
    // A reader that does not respond leaves S in the status, which is what the second send then
    // has to wait on.
    reader.setResponding(false);
    QString first = QStringLiteral("R1");
    gpib.GpibSend(QStringLiteral("22"), first);
    EXPECT_EQ(status.status, QString()) << "the first send finds the reader idle";
    EXPECT_EQ(reader.status(), QByteArray("S"));

    const double before = clock.waitedSeconds();
    QString second = QStringLiteral("R2");
    gpib.GpibSend(QStringLiteral("22"), second);

    EXPECT_NEAR(clock.waitedSeconds() - before, 5.0, 0.1);
    EXPECT_EQ(status.status, QStringLiteral("GPIB Timeout - Command Not Set"));
    EXPECT_TRUE(status.statusHistory.contains(QStringLiteral("Setting GPIB...")));
    EXPECT_EQ(reader.status(), QByteArray("S"));
    // R1 was never taken, and the forced write replaces it: the mailbox holds one record, not a
    // queue.
    EXPECT_EQ(reader.outData(), QByteArray("22        R2") + QByteArray(28, ' '));
}

TEST_F(GpibMailboxTest, ArmFetchAndReleaseFollowTheReader) {
    GpibMailbox& mailbox = gpib.mailbox();
    reader.addReading("+1.000023E+00");
    reader.addReading("-0.5");

    // Arming writes a record with the address alone, "22" and 38 blanks, and puts the meter's
    // letter in the status, where a send would put S.
    mailbox.MailboxArmMeter(GpibMailbox::MeterLetter(QStringLiteral("3458")), 22);
    EXPECT_EQ(reader.outData(), QByteArray("22") + QByteArray(38, ' '));
    EXPECT_EQ(reader.status(), QByteArray("H"));

    reader.serviceOnce();
    ASSERT_EQ(reader.status(), QByteArray("R"));
    // R says that a reading is ready. The fetch returns the full 255-character width, so the
    // caller has to trim it, and it writes the given letter back to the status.
    const QString reading = mailbox.MailboxFetchReading(QStringLiteral("H"));
    EXPECT_EQ(reading.size(), 255);
    EXPECT_EQ(reading.trimmed(), QStringLiteral("+1.000023E+00"));
    EXPECT_EQ(reader.status(), QByteArray("H")) << "asks for the next reading";

    // No second arming is needed: the H left by the first fetch makes the reader supply the next
    // reading.
    reader.serviceOnce();
    EXPECT_EQ(mailbox.MailboxFetchReading(QStringLiteral("H")).trimmed(), QStringLiteral("-0.5"));

    mailbox.MailboxRelease();
    EXPECT_EQ(reader.status(), QByteArray("N"));
}

TEST_F(GpibMailboxTest, ArmingABusyReaderIsBounded) {
    reader.setResponding(false);
    // With nobody to clear it, R stays and the wait for an idle reader can end only at its time
    // limit. The letter is written even so.
    reader.writeStatus("R");
    gpib.mailbox().MailboxArmMeter(QStringLiteral("A"), 7);
    EXPECT_NEAR(clock.waitedSeconds(), GpibMailbox::IdleTimeoutSeconds, 0.1);
    EXPECT_EQ(reader.status(), QByteArray("A"));
}

TEST_F(GpibMailboxTest, QuitWritesQEvenWhenTheFileIsMissing) {
    // SetUp has already created the status file, so it must be removed to show that quitting
    // creates it again.
    QFile::remove(dir.file(QStringLiteral("SampStat.dat")));
    gpib.mailbox().MailboxQuit();
    EXPECT_EQ(reader.status(), QByteArray("Q"));
    reader.serviceOnce();
    EXPECT_TRUE(reader.quitSeen());
}

TEST(GpibMailboxLetters, MeterLettersByModel) {
    // Several models can share a letter, as 34401 and 2000K share A. The 1061 and an empty model
    // both give N, the same letter the status holds when the reader is idle.
    const std::pair<const char*, const char*> cases[] = {
        {"3458", "H"}, {"5075", "T"},  {"1281", "W"},  {"8840", "F"}, {"3245", "I"}, {"B905", "C"},
        {"4503", "B"}, {"34401", "A"}, {"2000K", "A"}, {"1061", "N"}, {"", "N"},
    };
    for (const auto& [model, letter] : cases)
        EXPECT_EQ(GpibMailbox::MeterLetter(QString::fromLatin1(model)), QString::fromLatin1(letter)) << model;
}

} // namespace
