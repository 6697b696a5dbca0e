// Printing through CUPS's own client library: loaded when the print system is first asked, and
// told as the reason the print system cannot be reached when it cannot be loaded. Then against
// a real CUPS scheduler the test starts on a port of its own, with a queue that writes to a
// file: a document is taken as a job; the queue paused (cupsdisable) or set to reject jobs
// (cupsreject), with the reason given or none, and the scheduler stopped are told, and nothing
// counts as printed.
#include "common/gui/LinePrinting.h"
#include "common/services/CupsLibrary.h"
#include "common/services/PrintSystem.h"

#include "RequiredTools.h"
#include "TempDir.h"

#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace realprintsystemtest {

// Whether the client library is in this process now (never loading it).
bool clientLibraryLoaded() {
    void* handle = ::dlopen(common::kCupsLibraryFile.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The scheduler the client library asks (nullptr: the one its settings name), set in the library
// the print system loads.
void setServer(const char* server) {
    QLibrary library(common::kCupsLibraryFile);
    const QFunctionPointer symbol = library.resolve("cupsSetServer");
    ASSERT_NE(symbol, nullptr) << library.errorString().toStdString();
    decltype(&::cupsSetServer) set = nullptr;
    std::memcpy(&set, &symbol, sizeof set);
    set(server);
}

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
        ASSERT_NO_FATAL_FAILURE(setServer(server.toUtf8().constData()));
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
        setServer(nullptr);
    }
};

} // namespace realprintsystemtest

namespace rps = realprintsystemtest;

// Nothing in a program brings the library in before it prints: a program that never prints
// never loads it. (This runs first of the suite's tests, before any of them asks CUPS.)
TEST(RealPrintSystem, TheClientLibraryIsLoadedWhenThePrintSystemIsFirstAsked) {
    ASSERT_FALSE(rps::clientLibraryLoaded()) << "in the process before the print system was asked: linked in";
    common::CupsPrintSystem cups;
    (void)common::printSystem();
    EXPECT_FALSE(rps::clientLibraryLoaded());
    // Asked, whether a scheduler answers here or not.
    (void)cups.queues();
    EXPECT_TRUE(rps::clientLibraryLoaded());
}

// Without the client library every print is refused with the reason and what to install, for a
// printer named and for the default one, and nothing counts as printed.
TEST(RealPrintSystem, AClientLibraryThatCannotBeLoadedIsTold) {
    common::CupsPrintSystem missing(QStringLiteral("libcups-not-installed.so.2"));
    common::ScopedPrintSystem installed(missing);
    const common::PrintQueues queues = missing.queues();
    EXPECT_FALSE(queues.reachable);
    EXPECT_TRUE(queues.names.isEmpty());
    const QString opening = QStringLiteral("The print system of this computer (CUPS) cannot be reached: its "
                                           "client library could not be loaded (");
    const QString install = QStringLiteral("). Install Debian's package libcups2 on this computer. ");
    const std::vector<common::traceability::ReportLine> lines{{QStringLiteral("A line"), 10, false}};
    const struct {
        const char* printer;
        const char* after;
    } cases[] = {{"LabQueue", "The printer 'LabQueue' cannot be used until then."},
                 {"", "No printer can be used until then."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        common::PrinterChoice target;
        target.printerName = QString::fromUtf8(c.printer);
        QString error;
        EXPECT_FALSE(common::gui::printLines(target, QStringLiteral("Not printed"), lines, &error));
        EXPECT_TRUE(error.startsWith(opening)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("libcups-not-installed.so.2"))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(install + QString::fromUtf8(c.after))) << error.toStdString();
    }
    // A document handed over all the same is refused with the reason.
    const common::JobAnswer answer =
        missing.print(QStringLiteral("LabQueue"), QStringLiteral("/dev/null"), {});
    EXPECT_FALSE(answer.taken());
    EXPECT_TRUE(answer.reason.startsWith(QStringLiteral("its client library could not be loaded (")))
        << answer.reason.toStdString();
}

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
