// Bramik's windows hold their contents on the screen the test runs on (ctest runs this suite
// once per screen size): the main window and each window its File menu opens on the demo
// laboratory, sized within the main window's area, every control in view or reachable by
// scrolling, nothing cut, nothing overlapping.
#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindows.h"

#include "DemoLabBramik.h"
#include "KeyChecks.h"
#include "WindowChecks.h"

#include <QAction>

#include <gtest/gtest.h>

namespace bramik_window_fit_test {

struct Entry {
    const char* action; // the File menu's item; none for the main window itself
    const char* window; // the window it opens
};

class WindowFitBramik : public ::testing::TestWithParam<Entry>, protected bramiktest::DemoLabBramik {
protected:
    void SetUp() override {
        prepare();
        main = std::make_unique<bramik::MainForm>(ctx, bramik::SettingsWindowHooks(ctx));
        main->Load();
        main->showMaximized();
        QCoreApplication::processEvents();
    }
    void TearDown() override { main.reset(); }

    std::unique_ptr<bramik::MainForm> main;
};

TEST_P(WindowFitBramik, HoldsItsContents) {
    const Entry entry = GetParam();
    QWidget* window = main.get();
    if (entry.action) {
        main->findChild<QAction*>(QLatin1String(entry.action))->trigger();
        window = main->SettingsWindow(QLatin1String(entry.window));
    }
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(testsupport::HoldsItsContents(window));
    testsupport::savePicture(window, QStringLiteral("bramik %1").arg(QLatin1String(entry.window)));
    // Every drop-down list of the window, filled as the window fills it, opens on the value
    // it shows (the register's interval set as text over the first line too).
    EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(window), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    , WindowFitBramik,
    ::testing::Values(Entry{nullptr, "MainForm"}, Entry{"FileSysSet", "SysSet"},
                      Entry{"FileInstTracView", "TracForm"}, Entry{"UncTempDataView", "UncTempForm"},
                      Entry{"FileCertInfo", "CertInfo"}, Entry{"FileProgOpt", "OptForm"},
                      Entry{"UserMenu", "UserForm"}, Entry{"FileConfig", "LabPrintForm"}),
    [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.window); });

} // namespace bramik_window_fit_test
