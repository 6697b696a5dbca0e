// The GPIB transport over the simulated bus library, loaded as the real driver is.

#include "calibration-run/instruments/ports/GpibTransport.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"

#include "ScriptedDialogs.h"
#include "SimGpibBus.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <optional>

using namespace runval;
using testsupport::SimGpibBus;

namespace {

// Runs the GPIB transport against a simulated bus library, loaded from its path by the same
// GpibLibrary class that loads a driver. SetUp empties the bus and sets card type 2; a test then
// adds instruments or faults, calls the transport, and compares what the bus recorded with what
// the operator would see. The bus log and writes show what went out, the descriptor count shows
// whether devices were released, and the dialogs and status line show what was reported. The bus
// object and the library must use the same path, or the recorded calls would not be the
// transport's.
class GpibTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a library that did not
        // load is reported here with its reason and not as a string of failed sends.
        ASSERT_TRUE(bus.loaded()) << bus.errorString().toStdString();
        ASSERT_TRUE(library.available()) << library.reason().toStdString();
        bus.reset();
        setup.ProgramsFolder = dir.path();
        setup.IeeeCardType = 2;
    }

    // Goes through the whole log without stopping at a match, so the latest entry with the prefix
    // wins. The result is empty when nothing matches.
    QByteArray lastLine(const QByteArray& prefix) const {
        QByteArray found;
        for (const QByteArray& entry : bus.log())
            if (entry.startsWith(prefix))
                found = entry;
        return found;
    }

    SimGpibBus bus;
    GpibLibrary library{QStringList{SimGpibBus::libraryPath()}};
    testsupport::TempDir dir;
    PortSetup setup;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::SimStatusSink status;
    runval::OperatorQuestion tell = runval::QuestionsThrough(dialogs);
    GpibTransport gpib{setup, library, tell, clock, status};
};

TEST_F(GpibTransportTest, SendPutsTheExpandedCommandOnTheBusAndReleasesTheDevice) {
    struct Case {
        const char* command;
        QByteArray wire;
    };
    // Each marker is expanded at its first occurrence only, so "X>CR>CR" keeps the second one as
    // text. The last case shows that the mailbox's 30-character limit does not apply on the bus.
    // In the ETB case the literal is split because C and D would be read as hex digits.
    const Case cases[] = {
        {"R2>CR", "R2\r"},
        {"FA>LF", "FA\n"},
        {"AB>ETBCD", QByteArray("AB\x17"
                                "CD")},
        {"X>CR>CR", "X\r>CR"},
        {"F1>LF>CR>ETB", QByteArray("F1\n\r\x17")},
        {"A command much longer than thirty characters>LF", "A command much longer than thirty characters\n"},
    };
    bus.addInstrument(22);
    for (const Case& c : cases) {
        // Old text is planted so that the empty status checked below proves that a successful send
        // clears the line.
        status.setStatusText(QStringLiteral("old text"));
        QString command = QString::fromLatin1(c.command);
        // The blank in front of the address must not matter: the writes are looked up under 22.
        gpib.GpibSend(QStringLiteral(" 22"), command);
        const auto writes = bus.writes(22);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back(), c.wire) << c.command;
        EXPECT_EQ(command, QString::fromLatin1(c.wire)) << "the caller's text holds the expanded command";
        EXPECT_EQ(status.status, QString()) << c.command;
    }
    // The numbers are board 0, address 22, no secondary address, time limit code 13 for 10 s, end
    // signalled with the last byte, and the end-of-string setting. The last is 1024 + 10: the flag
    // that ends a read on the character, plus the code of line feed.
    EXPECT_EQ(lastLine("ibdev"), QByteArray("ibdev 0 22 0 13 1 1034")) << "finite 10 s limit, EOS on LF";
    EXPECT_EQ(bus.openDescriptors(), 0);
}

TEST_F(GpibTransportTest, SendFailuresAreReportedAndTheDescriptorIsReleased) {
    struct Case {
        const char* address;
        SimGpibBus::Fault fault;
        const char* statusText;
    };
    // The number in brackets is the error code. The last two cases fail with 13 although no fault
    // is set, because the address itself is unusable: "abc" is no number, and primary addresses on
    // the bus end at 30.
    const Case cases[] = {
        {"9", SimGpibBus::NoListener, "GPIB Setting Error (2)"},
        {"9", SimGpibBus::WriteTimeout, "GPIB Setting Error (6)"},
        {"abc", SimGpibBus::NoFault, "GPIB Setting Error (13)"},
        {"31", SimGpibBus::NoFault, "GPIB Setting Error (13)"},
    };
    for (const Case& c : cases) {
        // Starts each case with a fresh bus, so neither a fault nor a descriptor from the case
        // before can affect it.
        bus.reset();
        bus.addInstrument(9);
        bus.setFault(9, c.fault);
        QString command = QStringLiteral("OUT 1V");
        gpib.GpibSend(QString::fromLatin1(c.address), command);
        EXPECT_EQ(status.status, QString::fromLatin1(c.statusText)) << c.address << " fault " << c.fault;
        EXPECT_EQ(bus.openDescriptors(), 0);
    }
}

// A command of a sequence that the bus refuses is put to the operator before anything else
// goes out; Retry sends the caller's command again (its markers expanded once), Cancel gives
// the rest up. Problems that sending again cannot mend are not asked about.
TEST_F(GpibTransportTest, ACommandRefusedMidSequenceIsAskedAboutAtOnce) {
    struct Case {
        const char* address;
        SimGpibBus::Fault fault;
        std::optional<common::MsgAnswer> answer; // none: no question expected
        bool goesOn;
        const char* error;
    };
    using A = common::MsgAnswer;
    // Both bus faults are tried with each answer. Address 31 has no answer because it can never
    // work; its sequence still goes on to the end.
    const Case cases[] = {
        {"9", SimGpibBus::NoListener, A::Retry, true, "Error 2 : No Listeners on the GPIB"},
        {"9", SimGpibBus::WriteTimeout, A::Retry, true, "Error 6 : I/O operation aborted (timeout)"},
        {"9", SimGpibBus::NoListener, A::Cancel, false, "Error 2 : No Listeners on the GPIB"},
        {"9", SimGpibBus::WriteTimeout, A::Cancel, false, "Error 6 : I/O operation aborted (timeout)"},
        {"31", SimGpibBus::NoFault, std::nullopt, true, ""},
    };
    for (const Case& c : cases) {
        bus.reset();
        bus.addInstrument(9);
        // The first command is taken; the cable is pulled before the second.
        bus.setFaultAfterWrites(9, c.fault, 1);
        size_t writesWhenAsked = 0;
        QString statusWhenAsked;
        // Runs while the box is up, in the middle of GpibSendInSequence. It records what had gone
        // out and what the status line said at that moment, then mends the fault so that a Retry
        // can succeed.
        dialogs.onMessage = [&](const testsupport::ShownPrompt&) {
            writesWhenAsked = bus.writes(9).size();
            statusWhenAsked = status.status;
            bus.setFault(9, SimGpibBus::NoFault); // plugged back in
        };
        if (c.answer)
            dialogs.expectMessage(QStringLiteral("A Problem with GPIB Communication has been Detected"),
                                  *c.answer);
        // The list of shown boxes grows over all the cases, so the case without a question
        // compares against this count and not against zero.
        const size_t before = dialogs.shown().size();

        bool goesOn = true;
        QStringList sequence{QStringLiteral("RANGE 1>CR"), QStringLiteral("X>CR>CR"),
                             QStringLiteral("OUT>CR")};
        // The loop stops at the first false, which is what a caller has to do: the return value is
        // the only thing that keeps the rest of the sequence from going out.
        for (QString& command : sequence) {
            goesOn = gpib.GpibSendInSequence(QString::fromLatin1(c.address), command);
            if (!goesOn)
                break;
        }

        EXPECT_EQ(goesOn, c.goesOn) << c.address << " fault " << c.fault;
        EXPECT_EQ(bus.openDescriptors(), 0);
        dialogs.verify();
        // This case has to leave early: no box was shown for it, so dialogs.last() would give the
        // box of an earlier case.
        if (!c.answer) {
            EXPECT_EQ(dialogs.shown().size(), before) << "sending again could not help";
            EXPECT_EQ(status.status, QStringLiteral("GPIB Setting Error (13)"));
            continue;
        }
        const auto& asked = dialogs.last();
        EXPECT_EQ(asked.buttons, common::MsgButtons::RetryCancel);
        EXPECT_EQ(asked.icon, common::MsgIcon::Exclamation);
        EXPECT_TRUE(asked.text.contains(QStringLiteral("GPIB address 9 did not take a command")))
            << describe(asked).toStdString();
        EXPECT_TRUE(asked.text.contains(QString::fromLatin1(c.error))) << describe(asked).toStdString();
        // The bus records a refused write as well: "RANGE 1" taken and "X" refused make two.
        EXPECT_EQ(writesWhenAsked, 2u) << "asked at the refused command, before anything else went out";
        EXPECT_EQ(statusWhenAsked,
                  QStringLiteral("GPIB Setting Error (%1)").arg(c.fault == SimGpibBus::NoListener ? 2 : 6));
        const std::vector<QByteArray> taken = bus.writes(9);
        if (c.goesOn) {
            // "X" stands here twice, once refused and once taken, with identical bytes. The
            // command was already expanded in place by the first try; expanding it again on the
            // retry would turn the remaining marker into a second carriage return.
            EXPECT_EQ(taken, (std::vector<QByteArray>{"RANGE 1\r", "X\r>CR", "X\r>CR", "OUT\r"}));
            EXPECT_EQ(status.status, QString()) << "the command taken on the retry clears the status line";
        } else {
            EXPECT_EQ(taken, (std::vector<QByteArray>{"RANGE 1\r", "X\r>CR"}))
                << "nothing after the command given up";
        }
    }
    // The handler refers to variables of the loop body, which are gone by now, so it must not stay
    // installed.
    dialogs.onMessage = nullptr;
}

TEST_F(GpibTransportTest, ReadReturnsTheTrimmedReplyOfAtMostThirtyCharacters) {
    struct Case {
        QByteArray reply;
        const char* expected;
    };
    // Leading blanks are dropped, and a reply of 40 digits comes back as its first 30. An empty
    // reply still counts as a successful read, unlike the time-out in the next test.
    const Case cases[] = {
        {"  +1.23456E-01", "+1.23456E-01"},
        {"0123456789012345678901234567890123456789", "012345678901234567890123456789"},
        {"", ""},
    };
    for (const Case& c : cases) {
        bus.reset();
        bus.addInstrument(5);
        bus.setDefaultReply(5, c.reply);
        const GpibResult result = gpib.GpibRead(QStringLiteral("5"));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.reply, QString::fromLatin1(c.expected));
        EXPECT_EQ(bus.openDescriptors(), 0);
    }
}

TEST_F(GpibTransportTest, AReadThatTimesOutIsReportedAndNeverBecomesAReading) {
    bus.addInstrument(5);
    bus.setFault(5, SimGpibBus::Silent);
    bus.setDefaultReply(5, "+1.0E+00"); // never sent: the instrument stays silent

    const GpibResult result = gpib.GpibRead(QStringLiteral("5"));

    EXPECT_FALSE(result.ok);
    // The text must be empty as well as ok false, so that a caller that looks only at the reply
    // finds no number in it.
    EXPECT_EQ(result.reply, QString());
    EXPECT_EQ(status.status, QStringLiteral("GPIB Read Error\rError = 6 : I/O operation aborted (timeout)"));
    EXPECT_EQ(bus.openDescriptors(), 0);
    EXPECT_EQ(lastLine("ibdev"), QByteArray("ibdev 0 5 0 13 1 1034"));
}

TEST_F(GpibTransportTest, ClearDeviceUsesTheOneSecondLimitAndChecksTheBus) {
    bus.addInstrument(7);
    EXPECT_TRUE(gpib.GpibClearDevice(QStringLiteral("7")).ok);
    // Opened with time limit code 11 for 1 s, where sends and reads use 13 for 10 s, and with
    // end-of-string 0, since a clear reads nothing.
    EXPECT_EQ(lastLine("ibdev"), QByteArray("ibdev 0 7 0 11 1 0"));
    EXPECT_EQ(lastLine("ibclr"), QByteArray("ibclr 7"));

    // Nothing was added at address 8. The failure has to reach the caller as the no-listener
    // error, and the device must be released on this path too.
    const GpibResult absent = gpib.GpibClearDevice(QStringLiteral("8"));
    EXPECT_FALSE(absent.ok);
    EXPECT_EQ(absent.error, gpib::ENOL);
    EXPECT_EQ(bus.openDescriptors(), 0);
}

TEST_F(GpibTransportTest, StartUpClearsTheInterfaceAndReportsABoardFault) {
    EXPECT_TRUE(gpib.InterfaceClear().ok);
    EXPECT_TRUE(gpib.RemoteEnable().ok);
    // The first number is the board and the 1 switches remote enable on.
    EXPECT_EQ(lastLine("ibsre"), QByteArray("ibsre 0 1"));

    // Set only after the same call has succeeded, so the failure below comes from the board fault
    // alone.
    bus.setBoardFault(true);
    const GpibResult result = gpib.InterfaceClear();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, gpib::ENEB);
    EXPECT_EQ(result.description, QStringLiteral("Nonexistent GPIB board"));
}

TEST_F(GpibTransportTest, WithoutACardASendShowsTheBoxAndTouchesNothing) {
    // Changed after the transport was built, so this also shows that the card type is looked up at
    // the time of the send.
    setup.IeeeCardType = 3;
    dialogs.expectMessage(QStringLiteral("GPIB Interface Card Not Configured"));
    QString command = QStringLiteral("R1");
    gpib.GpibSend(QStringLiteral("22"), command);

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Runval has not been configured to control instruments using GPIB.\r\r"
                             "Reason : A GPIB Interface card has not been selected in Bramik\r\r"
                             "Solution : Please use Bramik to select a GPIB Interface Card."));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    // SetUp emptied the log, so an empty log here means that the send made no bus call that the
    // simulation records.
    EXPECT_TRUE(bus.log().empty());
}

TEST(GpibLibraryTest, AMissingDriverLibraryIsReportedClearlyOnceAndEachCallFails) {
    GpibLibrary missing(QStringList{QStringLiteral("/nonexistent/libgpib.so.0")});
    ASSERT_FALSE(missing.available());
    EXPECT_TRUE(missing.reason().contains(QStringLiteral("/nonexistent/libgpib.so.0")));

    // The parts are built by hand because the fixture's SetUp insists on a library that loads.
    PortSetup setup;
    setup.IeeeCardType = 2;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::SimStatusSink status;
    const runval::OperatorQuestion tell = runval::QuestionsThrough(dialogs);
    GpibTransport gpib(setup, missing, tell, clock, status);

    dialogs.expectMessage(QStringLiteral("GPIB Driver Not Found"));
    QString command = QStringLiteral("R1");
    gpib.GpibSend(QStringLiteral("22"), command);
    EXPECT_EQ(status.status, QStringLiteral("GPIB Setting Error (53)"));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("libgpib.so.0")));

    gpib.GpibSend(QStringLiteral("22"), command); // no second box
    const GpibResult read = gpib.GpibRead(QStringLiteral("22"));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.reply, QString());
    // The read fails with the same code 53 as the send and says so on the status line, so the
    // fault stays visible after the one box has been shown.
    EXPECT_TRUE(status.status.startsWith(QStringLiteral("GPIB Read Error\rError = 53 : ")));
    EXPECT_EQ(gpib.InterfaceClear().error, GpibTransport::MissingLibraryError);
}

TEST(GpibLibraryTest, LoadsTheSimulatedLibraryThroughTheDriverPath) {
    // The paths are tried in order, and a first one that does not exist must not end the search.
    GpibLibrary library(QStringList{QStringLiteral("/nonexistent/libgpib.so.0"), SimGpibBus::libraryPath()});
    ASSERT_TRUE(library.available()) << library.reason().toStdString();
    EXPECT_TRUE(library.loadedFrom().endsWith(QStringLiteral("libgpibsim.so")));
}

} // namespace
