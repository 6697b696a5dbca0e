// STATFORM as the detection routines drive it: made on show, captioned, advanced, its port
// pictures switched, and gone with the busy pointer on close.
#include "calibration-run/core/windows/StatFormStatusWindow.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/windows/StatForm.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

using namespace runval;

namespace {

TEST(StatFormStatusWindow, ShowsTheDetectionAndGoesWithItsBusyPointer) {
    RunContext run;
    StatFormStatusWindow status(run);
    EXPECT_EQ(status.initialisingText(), QStringLiteral("Initialising"));
    status.setAction(QStringLiteral("ignored before the window is shown"));

    status.show(QStringLiteral("Initialising Velmontrix 8400/7400 Series [RS232 COM3]"));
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
    status.close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a second close restores nothing more";
}

} // namespace
