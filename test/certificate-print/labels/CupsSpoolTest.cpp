// The CUPS calls of the label printers: the queue list from lpstat and a label handed to lp,
// both through the process service.
#include "certificate-print/labels/LabelQueue.h"
#include "certificate-print/labels/PainterLabelKit.h"

#include "RecordingProcessService.h"

#include <gtest/gtest.h>
#include <QImage>

namespace {

using testsupport::ProcessCall;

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

TEST(CupsQueues, ListsTheQueuesLpstatNamesAndNoneWhenItFails) {
    testsupport::RecordingProcessService processes;
    processes.setOutput(output(true, 0, "Labels\nOffice_Laser\n\n"));
    EXPECT_EQ(tolmere::CupsQueues(processes), QStringList({"Labels", "Office_Laser"}));
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, ProcessCall::Kind::RunForOutput);
    EXPECT_EQ(processes.last().program, "lpstat");
    EXPECT_EQ(processes.last().arguments, QStringList({"-e"}));
    EXPECT_EQ(processes.last().timeoutMs, 5000);

    processes.setOutput(output(true, 1, "Labels\n"));
    EXPECT_TRUE(tolmere::CupsQueues(processes).isEmpty());
    processes.setOutput(output(false, 0, "Labels\n"));
    EXPECT_TRUE(tolmere::CupsQueues(processes).isEmpty());
    processes.setSucceeds(false);
    EXPECT_TRUE(tolmere::CupsQueues(processes).isEmpty());
}

TEST(CupsSpooler, HandsTheLabelToLpOnTheQueueAtThePrintersResolution) {
    testsupport::RecordingProcessService processes;
    processes.setOutput(output(true, 0, "request id is Labels-7 (1 file(s))\n"));
    QImage label(40, 20, QImage::Format_Mono);
    label.fill(1);
    QString error;
    EXPECT_TRUE(tolmere::CupsSpooler("Labels", processes)(label, &error)) << error.toStdString();
    ASSERT_EQ(processes.calls().size(), 1u);
    const ProcessCall& lp = processes.last();
    EXPECT_EQ(lp.program, "lp");
    EXPECT_EQ(lp.timeoutMs, 30000);
    ASSERT_EQ(lp.arguments.size(), 5);
    EXPECT_EQ(lp.arguments.mid(0, 4), QStringList({"-d", "Labels", "-o", "ppi=203"}));
    EXPECT_TRUE(lp.arguments[4].contains("calibration-label-")) << lp.arguments[4].toStdString();

    // The default queue: no -d.
    processes.clear();
    EXPECT_TRUE(tolmere::CupsSpooler(QString(), processes)(label, &error));
    EXPECT_EQ(processes.last().arguments.mid(0, 2), QStringList({"-o", "ppi=203"}));
}

TEST(CupsSpooler, ARefusalSaysWhatLpSaidOrWhyItDidNotRun) {
    struct Case {
        common::ProgramOutput answer;
        QString queue;
        QString error;
    };
    const Case cases[] = {
        {output(true, 1, {}, "lp: The printer or class does not exist.\n"), "Gone",
         "The print queue \"Gone\" did not take the label: lp: The printer or class does not exist."},
        {output(false, -1, {}, {}, "Process operation timed out"), "",
         "The print queue \"(default)\" did not take the label: Process operation timed out"},
        {output(false, 0, {}, {}, "Process crashed"), "Labels",
         "The print queue \"Labels\" did not take the label: Process crashed"},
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
    testsupport::RecordingProcessService none;
    none.setSucceeds(false);
    QString error;
    EXPECT_FALSE(tolmere::CupsSpooler("Labels", none)(label, &error));
    // lp could not be started: which program, and what to do.
    EXPECT_EQ(error, common::launchFailureText(common::Launch::Program, "lp"));
}

} // namespace
