// The shared pieces of the splash windows.
#include "common/gui/SplashParts.h"
#include "common/services/Clock.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The blue border is drawn on every edge, two pixels wide, and leaves the window's own
// background inside it.
TEST(SplashParts, TheBorderIsTwoBluePixelsOnEveryEdge) {
    QWidget window;
    common::gui::dressSplashWindow(&window, QSize(60, 40));
    const QFrame* border = common::gui::splashBorder(&window);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->objectName(), QStringLiteral("Shape1"));
    EXPECT_EQ(border->geometry(), window.rect());

    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.size(), QSize(60, 40));
    const QRgb blue = qRgb(0, 97, 165);
    const QRgb white = qRgb(255, 255, 255);
    const struct {
        QPoint at;
        QRgb colour;
    } points[] = {
        {{0, 0}, blue},   {{1, 1}, blue},    {{59, 39}, blue}, {{58, 38}, blue},  {{30, 0}, blue},
        {{30, 39}, blue}, {{0, 20}, blue},   {{59, 20}, blue}, {{2, 2}, white},   {{57, 37}, white},
        {{30, 2}, white}, {{30, 20}, white}, {{2, 20}, white}, {{57, 20}, white},
    };
    for (const auto& p : points)
        EXPECT_EQ(image.pixel(p.at) & 0xffffff, p.colour & 0xffffff) << p.at.x() << "," << p.at.y();
}

// On a platform that puts a window on the screen at once, showing a splash costs one event
// pump and no time on the clock.
TEST(SplashParts, ASplashShownOnAPlatformThatMapsAtOnceWaitsForNothing) {
    QWidget window;
    common::gui::dressSplashWindow(&window, QSize(60, 40));
    common::VirtualClock clock;
    EXPECT_TRUE(common::gui::showOnScreen(window, clock));
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->isExposed());
    EXPECT_EQ(clock.monotonicMs(), 0);
    EXPECT_EQ(clock.waitedSeconds(), 0.0);
}

// A splash is followed by a wait that lets no events run, so what the display shows of it
// then is what it painted before. On X with a window manager the window is mapped some round
// trips after it is shown: it must be on the screen, painted, when showOnScreen returns.
TEST(WindowManagerSplash, ASplashIsOnTheScreenPaintedBeforeTheWaitThatFollows) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display with a window manager (under-window-manager.sh)";
    QWidget window;
    common::gui::dressSplashWindow(&window, QSize(200, 120));
    common::gui::splashBorder(&window);
    common::SystemClock clock;
    ASSERT_TRUE(common::gui::showOnScreen(window, clock));

    // Read back from the display without letting another event run.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_EQ(shown.size(), QSize(200, 120) * window.devicePixelRatio());
    EXPECT_EQ(shown.pixel(0, 0) & 0xffffff, qRgb(0, 97, 165) & 0xffffff) << "the border";
    EXPECT_EQ(shown.pixel(100, 60) & 0xffffff, qRgb(255, 255, 255) & 0xffffff) << "the background";
}

} // namespace
