// STATFORM as the detection routines drive it: made on show, captioned, advanced, its port
// pictures switched, and gone with the busy pointer on close.
#include "calibration-run/core/windows/StatFormStatusWindow.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/windows/StatForm.h"
#include "calibration-run/instruments/drivers/PressureController.h"
#include "common/services/Clock.h"

#include "PaintCounter.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "SimPressureController.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <vector>

using namespace runval;

namespace {

// Takes the status window through its life, first by direct calls and then through a pressure
// controller's wait that opens, advances and closes it by itself. The window exists only between
// show and close, so its widgets are reached through window() while it is up. The busy pointer is
// Qt's override cursor, which belongs to the whole application, so each test also checks that none
// is left at its end.
TEST(StatFormStatusWindow, ShowsTheDetectionAndGoesWithItsBusyPointer) {
    RunContext run;
    StatFormStatusWindow status(run);
    EXPECT_EQ(status.initialisingText(), QStringLiteral("Initialising"));
    status.setAction(QStringLiteral("ignored before the window is shown"));

    status.show(QStringLiteral("Initialising Velmontrix 8400/7400 Series [RS232 COM3]"));
    // A QPointer turns null when its object is deleted, so the check after close() tells a
    // destroyed window from one that is merely hidden.
    QPointer<STATFORM> window = status.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Initialising Velmontrix 8400/7400 Series [RS232 COM3]"));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    status.showPortPicture(0);
    status.setAction(QStringLiteral("Detecting..."));
    EXPECT_EQ(window->actionLab()->text(), QStringLiteral("Detecting..."));
    EXPECT_TRUE(window->comImage(0)->isVisibleTo(window));
    EXPECT_FALSE(window->comImage(1)->isVisibleTo(window));
    status.showPortPicture(1);
    status.setProgress(40);
    // The carriage returns arrive in the label as line feeds. The two double breaks make five
    // lines, two of them blank, and the label must be high enough for these at its own width.
    status.setAction(QStringLiteral("Downloading Calibrator Information...OK\r\rFirmWare : V 7.60\r\rDone"));
    EXPECT_EQ(window->actionLab()->text(),
              QStringLiteral("Downloading Calibrator Information...OK\n\nFirmWare : V 7.60\n\nDone"));
    EXPECT_LE(window->actionLab()->heightForWidth(window->actionLab()->width()),
              window->actionLab()->height())
        << "five lines fit";
    EXPECT_FALSE(window->comImage(0)->isVisibleTo(window));
    EXPECT_TRUE(window->comImage(1)->isVisibleTo(window));
    EXPECT_EQ(window->progBar()->value(), 40);

    status.close();
    EXPECT_FALSE(window) << "closed is unloaded";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Closing with no window up must be harmless.
    status.close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a second close restores nothing more";
}

// The pressure controller's wait in STATFORM: the caption gives the direction, the bar
// follows the pressure up to the set point and is painted at every reading while the wait
// runs on the virtual clock, and the window goes with the busy pointer when the pressure
// is there. Under a display RUNVAL_PRESSURE_SCREENSHOT=/tmp/pressure.png saves a picture
// of the window halfway.
TEST(StatFormStatusWindow, ThePressureWaitShowsItsProgressAndKeepsPainting) {
    RunContext run;
    StatFormStatusWindow status(run);
    // Simulated instrument and wait share this clock, so the pressure can rise without real time
    // passing.
    common::VirtualClock clock;
    testsupport::SimPressureController controller(clock);
    // Output and set point are given beforehand because the wait is expected to send nothing while
    // the pressure moves.
    controller.output = true;
    controller.setPoint = 2;
    runval::InstrumentState instruments;
    Dpi515Controller dpi(controller, clock, status, instruments);

    testsupport::PaintCounter painted;
    QStringList captions;
    std::vector<int> bar;
    std::vector<int> paintsAtReading;
    const QString shot = qEnvironmentVariable("RUNVAL_PRESSURE_SCREENSHOT");
    dpi.setProgress([&](double, double pressure) {
        STATFORM* window = status.window();
        ASSERT_NE(window, nullptr);
        // The bar can be reached only once the wait has opened the window, so the paint counter is
        // attached at the first reading.
        if (bar.empty())
            window->progBar()->installEventFilter(&painted);
        EXPECT_TRUE(window->isVisible());
        captions << window->windowTitle();
        bar.push_back(window->progBar()->value());
        paintsAtReading.push_back(painted.paints);
        // Each reading from 1 up to 1.5 writes the same file, so the last of them is the picture
        // kept.
        if (!shot.isEmpty() && pressure >= 1 && pressure < 1.5) {
            EXPECT_TRUE(window->grab().save(shot));
        }
    });
    dpi.waitPressure(2, [] { FAIL() << "the pressure moves: nothing is sent again"; });

    // Several readings are needed, or the comparison of neighbours below would prove little.
    ASSERT_GE(bar.size(), 4U);
    captions.removeDuplicates();
    EXPECT_EQ(captions, QStringList{QStringLiteral(">> Increasing Pressure...")});
    EXPECT_EQ(bar.front(), 0);
    EXPECT_EQ(bar.back(), 100);
    // The bar may stand still between two readings, but the number of paints must grow at each
    // one, which shows that the window is repainted while the wait blocks.
    for (size_t i = 1; i < bar.size(); ++i) {
        EXPECT_GE(bar[i], bar[i - 1]) << "reading " << i;
        EXPECT_GT(paintsAtReading[i], paintsAtReading[i - 1]) << "the bar is painted at reading " << i;
    }
    EXPECT_EQ(status.window(), nullptr) << "the window closes when the pressure is there";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NEAR(controller.pressure, 2, Dpi515Controller::Band);
}

} // namespace
