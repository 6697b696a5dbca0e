// One QApplication per test executable, on the offscreen platform unless a display
// platform was chosen explicitly; an error that a guard reports fails the running test
// unless the test expects it (ExpectedErrors); windows are sized, and the keys ruled, as in every program. A
// test that skips is written, with its reason, to the file SUITE_SKIPPED_LOG names, so that the test command
// can say which skipped. The watches for modal windows end with their test (Waits.h).
//
// The locale: SUITE_TEST_LOCALE names the one the process runs in ("de_DE.UTF-8"; unset: the C
// locale, whatever the desktop's). It becomes LC_ALL, so that the C library and Qt's default
// locale follow it as they follow a program's desktop; the C locale is Qt's own (QLocale::c()).
// The test command runs the suites that read, judge, store or print numbers and dates once more
// under each locale LocaleSuites.cmake names; the build makes those locales in the folder
// "locales" beside the test executables (LOCPATH), where the C library looks for them first.
// A locale that is not there skips the process's tests (exit code 77), or fails the process under
// SUITE_REQUIRE_TOOLS.
#include "ExpectedErrors.h"
#include "RequiredTools.h"
#include "Waits.h"

#include "common/gui/KeyboardRules.h"
#include "common/gui/WindowFit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

class SkippedTestLog : public ::testing::EmptyTestEventListener {
public:
    explicit SkippedTestLog(QString path) : path_(std::move(path)) {}
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!test.result()->Skipped())
            return;
        QByteArray reason;
        for (int i = 0; i < test.result()->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = test.result()->GetTestPartResult(i);
            if (part.skipped() && part.message())
                reason = QByteArray(part.message()).simplified();
        }
        // One short line, appended in one write: several test processes share the file.
        QFile log(path_);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(QByteArray(test.test_suite_name()) + '.' + test.name() + ": " + reason + '\n');
    }

private:
    QString path_;
};

// The exit code of a process whose tests were all skipped (ctest's SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

// Runs the process under SUITE_TEST_LOCALE (C when unset); false when the C library lacks it.
bool takeTestLocale(const QByteArray& name) {
    std::error_code error;
    const std::filesystem::path built =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "locales";
    if (!error && !qEnvironmentVariableIsSet("LOCPATH") && std::filesystem::is_directory(built, error))
        qputenv("LOCPATH", QByteArray::fromStdString(built.string()));
    qputenv("LC_ALL", name);
    qunsetenv("LANGUAGE");
    return std::setlocale(LC_ALL, "") != nullptr;
}

// The tests that work as other users of the laboratory's group, which only the superuser runs,
// have the programs make their work folders in the temporary folder as those users: it must be
// every user's to write, as /tmp is and as the test command gives it. A private one (a
// session's own TMPDIR, 0700) is replaced for this process by a folder of its own open to every
// user, removed at the end; the path, empty when the temporary folder is kept.
std::filesystem::path openTemporaryFolder() {
    if (::geteuid() != 0)
        return {};
    struct stat st {};
    const QByteArray current = QFile::encodeName(QDir::tempPath());
    if (::stat(current.constData(), &st) == 0 && (st.st_mode & 01777) == 01777)
        return {};
    QByteArray pattern("/tmp/suite-tests-XXXXXX");
    if (!::mkdtemp(pattern.data()) || ::chmod(pattern.constData(), 01777) != 0)
        return {};
    qputenv("TMPDIR", pattern);
    return std::filesystem::path(pattern.toStdString());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::filesystem::path ownTemporary = openTemporaryFolder();
    const auto removeOwnTemporary = qScopeGuard([&ownTemporary] {
        if (!ownTemporary.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(ownTemporary, ignored);
        }
    });
    const QByteArray locale =
        qEnvironmentVariableIsEmpty("SUITE_TEST_LOCALE") ? QByteArray("C") : qgetenv("SUITE_TEST_LOCALE");
    if (!takeTestLocale(locale)) {
        // Numbers would be read and written in the C locale's form: the run would prove nothing
        // of the locale it names.
        std::fprintf(stderr,
                     "The locale %s is not installed: the build makes it with localedef into test/locales "
                     "(the Debian package \"locales\" holds its definition; scripts/setup.sh installs it).\n",
                     locale.constData());
        return testsupport::toolsRequired() ? 1 : kSkipped;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::WatchesEndWithTheirTest);
    if (const QString log = qEnvironmentVariable("SUITE_SKIPPED_LOG"); !log.isEmpty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkippedTestLog(log));
    QApplication app(argc, argv);
    // Windows are sized, and the keys ruled, as the programs do it.
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    // Under another locale Qt's default is the system's, as in the programs.
    if (locale == "C")
        QLocale::setDefault(QLocale::c());
    testsupport::FailingErrorPolicy failing;
    common::ScopedErrorPolicy policy(failing);
    return RUN_ALL_TESTS();
}
