// Runval on two screens (the suites run on two offscreen screens side by side, see
// ScreenChanges.h): with its main window on the second screen, every window a run opens opens
// over it on that screen; a run screen whose screen goes, or shrinks, comes whole onto the
// screen that is left.
#include "DemoRunFixture.h"

#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "ScreenChanges.h"
#include "Waits.h"


using namespace runflowtest;
using testsupport::ScreenChanges;

namespace runval_two_screens_test {

class TwoScreensRunval : public DemoRunFixture {
protected:
    void SetUp() override {
        if (!ScreenChanges::second())
            GTEST_SKIP()
                << "one screen: run with QT_QPA_PLATFORM=offscreen:configfile=test/support/screens/two/...";
        DemoRunFixture::SetUp();
    }
    // The main window on `screen`, maximised as it always is.
    void mainWindowOn(QScreen* screen) {
        QWidget* main = host->form();
        mainScreen = screen;
        main->hide();
        main->setScreen(screen);
        main->showMaximized();
        flush();
        ASSERT_TRUE(ScreenChanges::wholeOn(main, screen));
    }
    // A window of the run, on the main window's screen (a screen inside the main window is).
    void windowShown(const char* what, QWidget* window) override { onMainWindowsScreen(what, window); }
    void onMainWindowsScreen(const QString& what, QWidget* window) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_NE(window, nullptr);
        flush();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(ScreenChanges::wholeOn(window->window(), mainScreen));
    }
    QScreen* mainScreen = nullptr;
    // The run as far as its first test screen.
    QWidget* firstTestScreen() {
        startRun("P0000001", "1", nullptr);
        QWidget* s = screen();
        if (s)
            onMainWindowsScreen(QStringLiteral("the first test screen"), s);
        return s;
    }
};

TEST_F(TwoScreensRunval, EveryWindowOfARunOpensOnTheMainWindowsScreen) {
    mainWindowOn(ScreenChanges::second());
    const Look onItsScreen = [this](const QString& what, QWidget* window) {
        onMainWindowsScreen(what, window);
    };
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::Yes);
    runToTheReview("P0000001", "1", kMultimeterReadings, onItsScreen);
    toTheCertificateNumber(onItsScreen);
}

// The second screen unplugged under the maximised main window and its test screen: both come
// whole onto the first, the screen over the main window.
TEST_F(TwoScreensRunval, ATestScreenWhoseScreenGoesComesWholeOntoTheScreenLeft) {
    mainWindowOn(ScreenChanges::second());
    QWidget* s = firstTestScreen();
    ASSERT_NE(s, nullptr);
    ScreenChanges changes;
    changes.removeAllBut(ScreenChanges::first());
    QWidget* main = host->form();
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return changes.whole(main) && changes.whole(s); },
                               QStringLiteral("the main window and its test screen on the first screen")))
        << changes.whole(main).message() << "; " << changes.whole(s).message();
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(main->frameGeometry().intersects(s->frameGeometry()))
        << "the test screen away from its main window";
}

// The second screen's resolution lowered under the test screen: it comes whole onto what is
// left of it. (The main window is maximised, and filled anew by the window system.)
TEST_F(TwoScreensRunval, ATestScreenWhoseScreenShrinksStaysWholeOnIt) {
    mainWindowOn(ScreenChanges::second());
    QWidget* s = firstTestScreen();
    ASSERT_NE(s, nullptr);
    ScreenChanges changes;
    changes.shrink(ScreenChanges::second(), QSize(800, 600));
    EXPECT_TRUE(testsupport::waitUntil([&] { return bool(changes.whole(s)); },
                                       QStringLiteral("the test screen in 800 x 600")))
        << changes.whole(s).message();
    EXPECT_TRUE(s->isVisible());
}

} // namespace runval_two_screens_test
