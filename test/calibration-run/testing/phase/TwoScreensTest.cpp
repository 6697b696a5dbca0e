// Runval on two screens (the suites run on two offscreen screens side by side, see
// ScreenChanges.h): with its main window on the second screen, every window a run opens opens
// over it on that screen; a run screen whose screen goes, or shrinks, comes whole onto the
// screen that is left.
#include "DemoRunFixture.h"

#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "ScreenChanges.h"
#include "Waits.h"

#include <QRadioButton>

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
    OperatorHand hand([this] { return screen(); }, {{"DCV 1V", "1.0005"},
                                                    {"DCV 10V", "10.01"},
                                                    {"ACV 1V 1kHz", "1.001"},
                                                    {"Res 100R", "100.05"},
                                                    {"Res 10kR", "10.002"}});
    hand.onScreen = [this](QWidget* s) {
        onMainWindowsScreen(QStringLiteral("the %1 screen").arg(s->objectName()), s);
    };
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::Yes);
    startRun("P0000001", "1", nullptr);
    runval::EndOfRunPhase& end = *host->endOfRun();
    ASSERT_TRUE(testsupport::waitUntil([&] { return end.screens().endForm() != nullptr; },
                                       QStringLiteral("the review at the end of the run")))
        << hand.seen();
    hand.stop();
    onMainWindowsScreen(QStringLiteral("the review"), end.screens().endForm());
    click(end.screens().endForm(), "OKBut");
    onMainWindowsScreen(QStringLiteral("the comments"), end.screens().saveForm());
    click(end.screens().saveForm(), "OKBut");
    onMainWindowsScreen(QStringLiteral("the job sheet"), end.screens().jobForm());
    click(end.screens().jobForm(), "ContBut");
    onMainWindowsScreen(QStringLiteral("the status"), end.screens().endRunForm());
    child<QRadioButton>(end.screens().endRunForm(), "StatSetOpt_0")->click();
    click(end.screens().endRunForm(), "OKBut");
    onMainWindowsScreen(QStringLiteral("the certificate number"), end.screens().setCertForm());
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
