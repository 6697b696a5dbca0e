#pragma once
// Two screens side by side, and screens that go or shrink under shown windows. Suites named
// TwoScreens* run on two offscreen screens, a 1366 x 768 one and a 1920 x 1080 one right of it
// (screens/two/; test/SuiteTests.cmake). Qt's offscreen platform keeps the screens its
// configuration file gives it for the whole run: window fitting is told which screens are left
// and how large (common::gui::SetFittingScreens), and the change is then signalled as Qt signals
// a screen that goes or shrinks.
#include "common/gui/WindowFit.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace testsupport {

class ScreenChanges {
public:
    ScreenChanges() = default;
    ScreenChanges(const ScreenChanges&) = delete;
    ScreenChanges& operator=(const ScreenChanges&) = delete;
    ~ScreenChanges() { common::gui::SetFittingScreens({}); }

    // The first screen and the second; the test skips without a second.
    static QScreen* first() { return QGuiApplication::screens().value(0); }
    static QScreen* second() { return QGuiApplication::screens().value(1); }

    // `window` shown in a part of `screen`, its work area less `inset`, not maximised.
    static void showIn(QWidget* window, QScreen* screen, const QMargins& inset) {
        window->hide();
        window->setScreen(screen);
        window->showNormal();
        window->setGeometry(screen->availableGeometry().marginsRemoved(inset));
        QCoreApplication::processEvents();
    }

    // Every screen but `kept` goes.
    void removeAllBut(QScreen* kept) {
        left_ = {{kept, kept->geometry(), kept->availableGeometry()}};
        common::gui::SetFittingScreens([left = left_] { return left; });
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != kept)
                emit static_cast<QGuiApplication*>(qApp)->screenRemoved(screen);
    }
    // `screen` alone is left, its resolution lowered to `size` (its top left corner stays).
    void shrink(QScreen* screen, QSize size) {
        const QRect area(screen->geometry().topLeft(), size);
        left_ = {{screen, area, area}};
        common::gui::SetFittingScreens([left = left_] { return left; });
        emit screen->availableGeometryChanged(area);
    }

    // Whether `window`, its frame and all, is whole on a screen that is left.
    ::testing::AssertionResult whole(const QWidget* window) const {
        const QRect outer = window->frameGeometry();
        for (const common::gui::ScreenArea& screen : left_)
            if (screen.available.contains(outer))
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << window->objectName().toStdString() << " at " << outer.x() << "," << outer.y() << " "
               << outer.width() << "x" << outer.height() << " is not whole on a screen left";
    }
    // Whether `window` is whole on `screen` as it is.
    static ::testing::AssertionResult wholeOn(const QWidget* window, const QScreen* screen) {
        const QRect outer = window->frameGeometry();
        if (screen->availableGeometry().contains(outer))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << window->objectName().toStdString() << " at " << outer.x() << "," << outer.y() << " "
               << outer.width() << "x" << outer.height() << " is not whole on "
               << screen->name().toStdString();
    }

private:
    std::vector<common::gui::ScreenArea> left_;
};

} // namespace testsupport
