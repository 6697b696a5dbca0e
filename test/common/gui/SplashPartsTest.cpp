// The shared pieces of the splash windows.
#include "common/gui/SplashParts.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QImage>
#include <QWidget>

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

} // namespace
