// Printing against a real CUPS scheduler the test starts on a port of its own, with a queue
// that writes to a file: a document is taken as a job; the queue paused (cupsdisable) or set to
// reject jobs (cupsreject), with the reason given or none, and the scheduler stopped are told,
// and nothing counts as printed.
#include "common/gui/LinePrinting.h"
#include "common/services/PrintSystem.h"

#include "RequiredTools.h"
#include "TempDir.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace realprintsystemtest {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");

// A port no one listens on now.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

void writeConfig(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// A scheduler of its own, in a temporary folder, reached by this process's client library.
class OwnScheduler {
public:
    testsupport::TempDir dir;
    QString server;
    QProcess cupsd;

    void start() {
        for (const char* folder : {"conf", "spool", "cache", "state", "log", "tmp", "out"})
            QDir(dir.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(dir.path() + "/out", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::WriteOther | QFileDevice::ExeOther);
        server = QStringLiteral("127.0.0.1:%1").arg(freePort());
        writeConfig(dir.path() + "/conf/cupsd.conf",
                    "Listen " + server +
                        "\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                        "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                        "</Policy>\n");
        const QString d = dir.path();
        writeConfig(d + "/conf/cups-files.conf",
                    "ServerRoot " + d + "/conf\nRequestRoot " + d + "/spool\nCacheDir " + d +
                        "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nAccessLog " + d +
                        "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                        "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n");
        cupsd.start(kCupsd, {"-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"});
        ASSERT_TRUE(cupsd.waitForStarted(10000));
        cupsSetServer(server.toUtf8().constData());
        for (int i = 0; i < 100 && !common::printSystem().queues().reachable; ++i)
            QThread::msleep(100);
        ASSERT_TRUE(common::printSystem().queues().reachable) << "cupsd did not start";
    }
    void admin(const QString& program, QStringList arguments) {
        arguments.prepend(server);
        arguments.prepend(QStringLiteral("-h"));
        QProcess tool;
        tool.start(program, arguments);
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    void stop() {
        if (cupsd.state() != QProcess::NotRunning) {
            cupsd.terminate();
            cupsd.waitForFinished(10000);
        }
    }
    ~OwnScheduler() {
        stop();
        cupsSetServer(nullptr);
    }
};

} // namespace realprintsystemtest

namespace rps = realprintsystemtest;

TEST(RealPrintSystem, AJobIsTakenAPausedOrRejectingQueueAndAStoppedSchedulerAreTold) {
    SUITE_SKIP_WITHOUT(!QFileInfo::exists(rps::kCupsd), "cupsd (Debian's cups-daemon) is not installed");
    if (::geteuid() != 0)
        GTEST_SKIP() << "cupsd runs as root only";
    rps::OwnScheduler cups;
    ASSERT_NO_FATAL_FAILURE(cups.start());
    ASSERT_NO_FATAL_FAILURE(cups.admin(
        QStringLiteral("lpadmin"),
        {"-p", "LabQueue", "-E", "-v", "file://" + cups.dir.path() + "/out/LabQueue.prn", "-m", "raw"}));
    EXPECT_TRUE(common::printSystem().queues().names.contains("LabQueue"));
    common::PrinterChoice target;
    target.printerName = QStringLiteral("LabQueue");
    const std::vector<common::traceability::ReportLine> lines{{QStringLiteral("A line"), 10, false}};

    QString error;
    EXPECT_TRUE(common::gui::printLines(target, QStringLiteral("Taken"), lines, &error))
        << error.toStdString();
    EXPECT_EQ(error, QString());

    // Paused, then refusing, each with and without a reason: said, and nothing printed.
    const QString held =
        QStringLiteral(": the print system holds the documents sent to it until it is resumed.");
    struct Step {
        QString program;
        QStringList arguments;
        QString error;
    };
    const Step steps[] = {
        {"cupsdisable", {"LabQueue"}, "The printer 'LabQueue' is paused" + held},
        {"cupsdisable",
         {"-r", "Toner change", "LabQueue"},
         "The printer 'LabQueue' is paused (Toner change)" + held},
        {"cupsenable", {"LabQueue"}, {}},
        {"cupsreject",
         {"-r", "Out of paper", "LabQueue"},
         "The printer 'LabQueue' is not accepting jobs: Out of paper."},
        {"cupsaccept", {"LabQueue"}, {}},
        {"cupsreject", {"LabQueue"}, "The printer 'LabQueue' is not accepting jobs."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE((step.program + ' ' + step.arguments.join(' ')).toStdString());
        ASSERT_NO_FATAL_FAILURE(cups.admin(step.program, step.arguments));
        EXPECT_EQ(common::gui::printLines(target, step.program, lines, &error), step.error.isEmpty());
        EXPECT_EQ(error, step.error);
    }
    // Handed over all the same, the document is refused by the scheduler itself.
    const QString pdf = cups.dir.path() + "/tmp/refused.pdf";
    rps::writeConfig(pdf, QStringLiteral("%PDF-1.4\n"));
    const common::JobAnswer answer = common::printSystem().print(QStringLiteral("LabQueue"), pdf, {});
    EXPECT_FALSE(answer.taken());
    EXPECT_TRUE(answer.reason.contains("not accepting jobs")) << answer.reason.toStdString();

    cups.stop();
    EXPECT_FALSE(common::gui::printLines(target, QStringLiteral("Stopped"), lines, &error));
    EXPECT_TRUE(error.startsWith("The print system of this computer (CUPS) cannot be reached"))
        << error.toStdString();
}
