// Tolmere's windows hold their contents on the screen the test runs on (ctest runs this suite
// once per screen size): the main window, the search and list windows and the print dialog,
// each sized within its room, every control in view or reachable by scrolling, nothing cut,
// nothing overlapping; the print dialog with its advanced settings too, its buttons in view.
#include "../CertificateFixture.h"
#include "certificate-print/app/MainForm.h"
#include "certificate-print/app/TolmereContext.h"
#include "KeyChecks.h"
#include "ScreenChanges.h"
#include "ScriptedDialogs.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

using namespace tolmere;

namespace tolmere_window_fit_test {

class WindowFitTolmere : public certtest::CertificateFixture {
protected:
    void SetUp() override {
        CertificateFixture::SetUp();
        unit("U1", {{"Model_no", "87V"}, {"Serial_no", "SN1"}, {"Cust_Name", "Acme"}});
        certificate("U1", 1, "1201", {{"NAMAS", "Y"}, {"Cal_Date", "01/02/2024"}});
        result("U1", "1201", 1, {{"Result_Value_B", "1.0"}});
        context.paths.ResultsPath = dir.path();
        context.dialogs = &dialogs;
        window = std::make_unique<MainForm>(context);
        window->showMaximized();
        window->searchCertificates();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        dialogs.verify();
    }
    void check(const char* what, QWidget* shown) {
        SCOPED_TRACE(what);
        ASSERT_NE(shown, nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(testsupport::HoldsItsContents(shown));
        testsupport::savePicture(shown, QStringLiteral("tolmere %1").arg(QLatin1String(what)));
        // Every drop-down list, filled as the window fills it, opens on the value it shows.
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(shown), QStringList());
    }

    testsupport::ScriptedDialogs dialogs;
    TolmereContext context;
    std::unique_ptr<MainForm> window;
};

TEST_F(WindowFitTolmere, TheMainWindowAndItsSearchListAndPrintDialog) {
    check("main window", window.get());
    check("search", window->searchForm());
    window->searchForm()->findClicked();
    ASSERT_NE(window->listForm(), nullptr);
    check("certificate list", window->listForm());
    window->listForm()->selectLine(0);
    bool printed = false;
    window->setPrintDialogRunner([&](PrintCertForm& form) {
        form.show();
        // Where a window manager puts it: centred over the main window (offscreen, Qt leaves
        // it in the screen's corner).
        form.move(window->geometry().center() - QPoint(form.width() / 2, form.height() / 2));
        check("print dialog", &form);
        // With its advanced settings the dialog still fits, OK, Cancel and Advanced Settings
        // in view, none scrolled away or cut.
        form.findChild<QPushButton*>(QStringLiteral("AdvBut"))->click();
        check("print dialog with advanced settings", &form);
        for (const char* name : {"PRINTBUT", "CANBUT", "AdvBut"}) {
            SCOPED_TRACE(name);
            auto* button = form.findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->visibleRegion(), QRegion(button->rect()));
        }
        printed = true;
    });
    window->printCertificates();
    EXPECT_TRUE(printed);
}

// On two screens side by side (ScreenChanges.h): the main window on the second screen and the
// print dialog over it; the second screen unplugged, or its resolution lowered, both come whole
// onto the screen that is left, the windows inside the main window still in its area.
class TwoScreensTolmere : public WindowFitTolmere, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!testsupport::ScreenChanges::second())
            GTEST_SKIP()
                << "one screen: run with QT_QPA_PLATFORM=offscreen:configfile=test/support/screens/two/...";
        WindowFitTolmere::SetUp();
    }
};

TEST_P(TwoScreensTolmere, ItsWindowsComeWholeOntoTheScreenLeft) {
    using testsupport::ScreenChanges;
    const bool screenGoes = GetParam();
    QScreen* second = ScreenChanges::second();
    ScreenChanges::showIn(window.get(), second, QMargins(500, 200, 100, 100));
    ASSERT_TRUE(ScreenChanges::wholeOn(window.get(), second));
    window->searchForm()->findClicked();
    ASSERT_NE(window->listForm(), nullptr);
    window->listForm()->selectLine(0);
    bool shown = false;
    window->setPrintDialogRunner([&](PrintCertForm& form) {
        form.show();
        // Where a window manager puts it: centred over the main window.
        form.move(window->geometry().center() - QPoint(form.width() / 2, form.height() / 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(ScreenChanges::wholeOn(&form, second));
        ScreenChanges changes;
        if (screenGoes)
            changes.removeAllBut(ScreenChanges::first());
        else
            changes.shrink(second, QSize(1024, 600));
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return changes.whole(window.get()) && changes.whole(&form); },
                                   QStringLiteral("the main window and the print dialog on the screen left")))
            << changes.whole(window.get()).message() << "; " << changes.whole(&form).message();
        QCoreApplication::processEvents();
        for (QMdiSubWindow* inside : window->findChildren<QMdiSubWindow*>()) {
            if (inside->isVisible()) {
                EXPECT_TRUE(inside->mdiArea()->viewport()->rect().contains(inside->geometry()))
                    << inside->widget()->objectName().toStdString();
            }
        }
        shown = true;
    });
    window->printCertificates();
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(, TwoScreensTolmere, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ScreenGoes") : std::string("ScreenShrinks");
                         });

} // namespace tolmere_window_fit_test
