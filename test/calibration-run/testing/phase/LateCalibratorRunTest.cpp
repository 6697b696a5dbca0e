// A run of the multimeter's demo procedure whose standard is the maker's calibrator answering
// every command 9 s late, on a pseudo-terminal that ComPorts.ini reaches, through the program's
// real ports and drivers and the engineer's hand at the screens. The run reaches its review
// with every reading stored and no answer taken for another command; all through each wait on
// the calibrator the window serves its events and paints, its status line saying what the run
// waits for; and a key and a close request given during a wait reach the window only after it.
#include "MakerCalibratorRun.h"

#include "../../instruments/drivers/MakerLineClock.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "PtyPeer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QtTest/qtestspontaneevent.h>
#include <QWindow>

using namespace runflowtest;

namespace latecalibratorrun {

class LateCalibratorRun : public MakerCalibratorRun<drivertest::MakerLineClock> {
protected:
    void SetUp() override {
        ASSERT_TRUE(calibrator.isOpen()) << calibrator.error().toStdString();
        mapPort(calibrator.devicePath());
        portsClock.attach(ports.serialControl(), kPort, calibrator);
        portsClock.lateMs = 9000;
        DemoRunFixture::SetUp();
        calibratorDetected();
    }
    void TearDown() override {
        DemoRunFixture::TearDown();
        EXPECT_TRUE(portsClock.settled) << "the calibrator did not take in or answer in time";
    }
    runval::IdentForm& window() { return *host->form(); }
    bool waiting() { return window().status().instrumentWaiting(); }

    testsupport::PtyPeer calibrator;
};

// Watches the window while the run goes: a timer that ticks whenever the window's events run
// (each tick's time on the ports' clock and the status line then), the status line's paints,
// and, once, in the first wait that says what it awaits, a key and a close request from the
// window system, recording when they reach the window.
class WindowWatch : public QObject {
public:
    WindowWatch(runval::IdentForm& window, drivertest::MakerLineClock& clock)
        : window_(window), clock_(clock) {
        ticker_.setInterval(0);
        QObject::connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
        ticker_.start();
        statusLine_ = window.findChild<QLabel*>(QStringLiteral("ActionLab"));
        if (statusLine_)
            statusLine_->installEventFilter(this);
        window.installEventFilter(this);
    }
    ~WindowWatch() override {
        if (statusLine_)
            statusLine_->removeEventFilter(this);
        window_.removeEventFilter(this);
    }

    struct Tick {
        qint64 ms;
        QString status;
    };
    std::vector<Tick> ticks;
    int paintsWhileWaiting = 0;
    bool inputGiven = false;
    int keysDuringAWait = 0;
    int keysAfter = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool waiting = window_.status().instrumentWaiting();
        if (watched == statusLine_ && event->type() == QEvent::Paint && waiting &&
            window_.status().statusText().contains(QStringLiteral(": waiting for ")))
            ++paintsWhileWaiting;
        if (watched == &window_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12)
            ++(waiting ? keysDuringAWait : keysAfter);
        return QObject::eventFilter(watched, event);
    }

private:
    void tick() {
        const QString status = window_.status().statusText();
        ticks.push_back({clock_.monotonicMs(), status});
        if (inputGiven || !window_.status().instrumentWaiting() ||
            !status.contains(QStringLiteral(": waiting for ")))
            return;
        // The engineer presses a key and closes the window while the run waits on the calibrator,
        // as the window system delivers them (sendEvent would make them the program's own).
        inputGiven = true;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&key);
        QCoreApplication::instance()->notify(&window_, &key);
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(window_.windowHandle(), &close);
    }

    runval::IdentForm& window_;
    drivertest::MakerLineClock& clock_;
    QTimer ticker_;
    QLabel* statusLine_ = nullptr;
};

TEST_F(LateCalibratorRun, ReachesItsReviewWithTheWindowPaintingAndSayingWhatItAwaitsThroughout) {
    WindowWatch watch(window(), portsClock);
    bool quitAskedDuringAWait = false;
    dialogs.expectMessage("Quit Runval", common::MsgAnswer::No)
        .expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::Yes);
    dialogs.onMessage = [&](const testsupport::ShownPrompt& prompt) {
        if (prompt.text.contains(QStringLiteral("Quit Runval")))
            quitAskedDuringAWait = waiting();
    };
    const qint64 startMs = portsClock.monotonicMs();
    runToTheReview("P0000001", "1", kMultimeterReadings, [](const QString&, QWidget*) {});
    dialogs.verify();

    // Every reading stored against an output the calibrator acknowledged itself.
    for (int test : {2, 3, 6, 9, 10})
        EXPECT_FALSE(tests().RunResults.row(test)[runval::ResultRow::Result_Value_B].trimmed().isEmpty())
            << test;
    for (const std::string& sent : portsClock.sentWhileOwed())
        ADD_FAILURE() << sent;
    EXPECT_GT(portsClock.monotonicMs() - startMs, 5 * 30000) << "each output waits its answers out";

    // The window's events ran at least once a second of the run's waits, and what it waited for
    // was on the status line and painted there.
    ASSERT_FALSE(watch.ticks.empty());
    qint64 last = startMs;
    qint64 longest = 0;
    QStringList said;
    bool instrumentNamed = false;
    for (const WindowWatch::Tick& t : watch.ticks) {
        longest = std::max(longest, t.ms - last);
        last = t.ms;
        const QString head = t.status.section(QLatin1Char('"'), 0, 0).trimmed();
        if (t.status.contains(QStringLiteral(": waiting for ")) && !said.contains(head))
            said << head;
        instrumentNamed =
            instrumentNamed ||
            t.status.endsWith(QStringLiteral(", the 8400/7400 Series Multi-Product Calibrator"));
    }
    EXPECT_LE(longest, 1000) << "the longest stretch without the window's events, in ms";
    EXPECT_TRUE(said.contains(QStringLiteral("COM3: waiting for"))) << said.join(" | ").toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("COM3: waiting for late answers to")))
        << said.join(" | ").toStdString();
    EXPECT_TRUE(instrumentNamed);
    EXPECT_GT(watch.paintsWhileWaiting, 0);

    // The key and the close request waited for the end of the wait they came in.
    ASSERT_TRUE(watch.inputGiven);
    EXPECT_EQ(watch.keysDuringAWait, 0);
    EXPECT_EQ(watch.keysAfter, 1);
    EXPECT_FALSE(quitAskedDuringAWait);
}

} // namespace latecalibratorrun

namespace latecalibratorrun {

// The main window, and the screen as the engineer sees it, while the run waits on the calibrator's
// late answers: a picture for people to look at.
TEST_F(LateCalibratorRun, Screenshot) {
    const QString target = qEnvironmentVariable("RUNVAL_LATE_CALIBRATOR_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "set RUNVAL_LATE_CALIBRATOR_SCREENSHOT to save a picture";
    bool taken = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (taken ||
            !window().status().statusText().startsWith(QStringLiteral("COM3: waiting for late answers")))
            return;
        taken = true;
        EXPECT_TRUE(window().grab().save(target));
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(
                QString(target).replace(QStringLiteral(".png"), QStringLiteral("-screen.png")));
    });
    watch.start();
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::Yes);
    runToTheReview("P0000001", "1", kMultimeterReadings, [](const QString&, QWidget*) {});
    EXPECT_TRUE(taken);
    tests().RunResults.reset(tests().TestCount); // nothing of this run is kept
}

} // namespace latecalibratorrun
