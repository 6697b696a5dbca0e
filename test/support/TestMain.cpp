// One QApplication per test executable, on the offscreen platform unless a display
// platform was chosen explicitly; an error that a guard reports fails the running test
// unless the test expects it (ExpectedErrors); windows are sized, and the keys ruled, as in every program. A
// test that skips is written, with its reason, to the file SUITE_SKIPPED_LOG names, so that the test command
// can say which skipped. The watches for modal windows end with their test (Waits.h).
#include "ExpectedErrors.h"
#include "Waits.h"

#include "common/gui/KeyboardRules.h"
#include "common/gui/WindowFit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLocale>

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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::WatchesEndWithTheirTest);
    if (const QString log = qEnvironmentVariable("SUITE_SKIPPED_LOG"); !log.isEmpty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkippedTestLog(log));
    QApplication app(argc, argv);
    // Windows are sized, and the keys ruled, as the programs do it.
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    QLocale::setDefault(QLocale::c());
    testsupport::FailingErrorPolicy failing;
    common::ScopedErrorPolicy policy(failing);
    return RUN_ALL_TESTS();
}
