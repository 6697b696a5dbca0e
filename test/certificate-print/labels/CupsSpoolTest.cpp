// The CUPS calls of the label printers: the queue list from lpstat and a label handed to lp,
// both through the process service, once the print system has said that the queue prints.
#include "certificate-print/labels/LabelQueue.h"
#include "certificate-print/labels/PainterLabelKit.h"

#include "FakePrintSystem.h"
#include "RecordingProcessService.h"

#include <functional>
#include <gtest/gtest.h>
#include <QImage>

namespace {

using testsupport::ProcessCall;

// Builds the answer the recording process service gives back. Whether the program finished is kept
// apart from its exit code, so a test can pose a run that ended badly (true, 1) as well as one
// that never ended (false, -1).
common::ProgramOutput output(bool finished, int exitCode, QByteArray out, QByteArray err = {},
                             QString errorText = {}) {
    common::ProgramOutput o;
    o.finished = finished;
    o.exitCode = exitCode;
    o.standardOutput = std::move(out);
    o.standardError = std::move(err);
    o.errorText = std::move(errorText);
    return o;
}

// The output is split at line ends and the blank line at its end yields no queue, so
// "Labels\nOffice_Laser\n\n" gives two names rather than three or four.
TEST(CupsQueues, ListsTheQueuesLpstatNamesAndNoneWhenItFails) {
    testsupport::RecordingProcessService processes;
    processes.setOutput(output(true, 0, "Labels\nOffice_Laser\n\n"));
    EXPECT_EQ(tolmere::CupsQueues(processes), QStringList({"Labels", "Office_Laser"}));
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, ProcessCall::Kind::RunForOutput);
    EXPECT_EQ(processes.last().program, "lpstat");
    EXPECT_EQ(processes.last().arguments, QStringList({"-e"}));
    EXPECT_EQ(processes.last().timeoutMs, 5000);

    // The failing answers still carry a queue name, so an empty list shows that the exit code and
    // the finished flag are checked before the output is used.
    processes.setOutput(output(true, 1, "Labels\n"));
    EXPECT_TRUE(tolmere::CupsQueues(processes).isEmpty());
    processes.setOutput(output(false, 0, "Labels\n"));
    EXPECT_TRUE(tolmere::CupsQueues(processes).isEmpty());
    processes.setSucceeds(false);
    EXPECT_TRUE(tolmere::CupsQueues(processes).isEmpty());
}

// CupsSpooler returns a callable that takes the image and an error text. The fake print system is
// not passed to it, yet its state decides whether lp is run, so it has to be alive while the
// callable runs.
TEST(CupsSpooler, HandsTheLabelToLpOnTheQueueAtThePrintersResolution) {
    testsupport::FakePrintSystem cups;
    cups.add("Labels");
    testsupport::RecordingProcessService processes;
    processes.setOutput(output(true, 0, "request id is Labels-7 (1 file(s))\n"));
    QImage label(40, 20, QImage::Format_Mono);
    // A new QImage has undefined pixels, so they are filled before the image is handed over.
    label.fill(1);
    QString error;
    EXPECT_TRUE(tolmere::CupsSpooler("Labels", processes)(label, &error)) << error.toStdString();
    ASSERT_EQ(processes.calls().size(), 1u);
    const ProcessCall& lp = processes.last();
    EXPECT_EQ(lp.program, "lp");
    EXPECT_EQ(lp.timeoutMs, 30000);
    // The count is asserted before the fifth argument is read by index. That argument is checked
    // only for part of its text, the first four exactly.
    ASSERT_EQ(lp.arguments.size(), 5);
    EXPECT_EQ(lp.arguments.mid(0, 4), QStringList({"-d", "Labels", "-o", "ppi=203"}));
    EXPECT_TRUE(lp.arguments[4].contains("calibration-label-")) << lp.arguments[4].toStdString();

    // The default queue: no -d.
    processes.clear();
    // An empty queue name stands for the default queue, which here is the one added above. Without
    // -d and its value the options move to the front of the arguments.
    EXPECT_TRUE(tolmere::CupsSpooler(QString(), processes)(label, &error));
    EXPECT_EQ(processes.last().arguments.mid(0, 2), QStringList({"-o", "ppi=203"}));
}

// Shared ending of the errors that concern a queue. The texts before it supply the full stop and
// the space. A stopped print system and an lp that cannot start have their own advice.
const QString kRetry =
    "Make the queue ready, or choose another in Configure Label Printer, then print the label again.";

// The text comes from standard error when lp ended with a failure, and from the service's error
// text when it did not finish. The program prefix, "Error - " and the line end are removed. A full
// stop is added only where the text has none: "does not exist." keeps its one, "not-supported"
// gains one.
TEST(CupsSpooler, ARefusalSaysWhatLpSaidOrWhyItDidNotRunAndWhatToDo) {
    testsupport::FakePrintSystem cups;
    cups.add("Labels");
    struct Case {
        common::ProgramOutput answer;
        QString queue;
        QString error;
    };
    const Case cases[] = {
        // lp named by the path it was started from, and its own "Error -": neither is shown.
        {output(true, 1, {}, "/usr/bin/lp: Error - The printer or class does not exist.\n"), "Labels",
         "The print queue \"Labels\" did not take the label: The printer or class does not exist. " + kRetry},
        {output(true, 1, {}, "lp: Unable to print file: client-error-document-format-not-supported\n"), "",
         "The print queue \"(default)\" did not take the label: Unable to print file: "
         "client-error-document-format-not-supported. " +
             kRetry},
        {output(false, -1, {}, {}, "Process operation timed out"), "",
         "The print queue \"(default)\" did not take the label: Process operation timed out. " + kRetry},
    };
    QImage label(40, 20, QImage::Format_Mono);
    label.fill(1);
    for (const Case& c : cases) {
        testsupport::RecordingProcessService processes;
        processes.setOutput(c.answer);
        QString error;
        EXPECT_FALSE(tolmere::CupsSpooler(c.queue, processes)(label, &error));
        EXPECT_EQ(error, c.error);
    }
    // Here the service itself fails to start the program, so there is no answer from lp to quote
    // and the common launch failure text is expected instead of a refusal by the queue.
    testsupport::RecordingProcessService none;
    none.setSucceeds(false);
    QString error;
    EXPECT_FALSE(tolmere::CupsSpooler("Labels", none)(label, &error));
    // lp could not be started: which program, and what to do.
    EXPECT_EQ(error, common::launchFailureText(common::Launch::Program, "lp"));
}

// A queue that does not print now, or a print system that does not answer, is said before
// anything is handed to lp, with what to do about it.
TEST(CupsSpooler, AQueueThatDoesNotPrintIsToldAndNoLabelIsHandedOver) {
    using Kind = common::QueueState::Kind;
    struct Case {
        const char* what;
        QString queue;
        // Changes the fake after "Labels" has been added, so a case states only how it differs
        // from a working queue.
        std::function<void(testsupport::FakePrintSystem&)> set;
        QString error;
    };
    const Case cases[] = {
        {"paused", "Labels",
         [](auto& cups) {
             // With no reason given, the text has no brackets. The paused default below has one
             // and shows it as "(Roll change)".
             cups.states["Labels"] = {Kind::Paused, {}};
         },
         "The printer 'Labels' is paused: the print system holds the documents sent to it until it is "
         "resumed. " +
             kRetry},
        {"refusing with a reason", "Labels",
         [](auto& cups) {
             cups.states["Labels"] = {Kind::NotAccepting, "Out of paper"};
         },
         "The printer 'Labels' is not accepting jobs: Out of paper. " + kRetry},
        {"the default paused", "",
         [](auto& cups) {
             // The queue is asked for by an empty name, so the message speaks of the default
             // printer and does not name "Labels", although that is the queue whose state is
             // changed.
             cups.states["Labels"] = {Kind::Paused, "Roll change"};
         },
         "The default printer is paused (Roll change): the print system holds the documents sent to it until "
         "it is resumed. " +
             kRetry},
        {"removed", "Gone", [](auto&) {}, "The printer 'Gone' is not installed on this computer. " + kRetry},
        {"no default", "", [](auto& cups) { cups.defaultQueue.clear(); },
         "No printer is set up on this computer. " + kRetry},
        {"the print system stopped", "Labels", [](auto& cups) { cups.running = false; },
         "The print system of this computer (CUPS) cannot be reached: it is not running, or it does not "
         "answer. The printer 'Labels' cannot be used until it does. Start the print system, then print the "
         "label again."},
    };
    QImage label(40, 20, QImage::Format_Mono);
    label.fill(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakePrintSystem cups;
        cups.add("Labels");
        c.set(cups);
        testsupport::RecordingProcessService processes;
        // lp would accept the label, so the failure expected below can only come from the check of
        // the print system that precedes it.
        processes.setOutput(output(true, 0, "request id is Labels-7 (1 file(s))\n"));
        QString error;
        EXPECT_FALSE(tolmere::CupsSpooler(c.queue, processes)(label, &error));
        EXPECT_EQ(error, c.error);
        // The error alone would not prove that the label was held back. No recorded call means
        // that lp was not even started.
        EXPECT_TRUE(processes.calls().empty());
    }
}

} // namespace
