// A long list filled a page at a time never ends without a word: a page that cannot be read
// ends the filling, the list is told it is a part and the box says why, once; the program's
// hiding or closing of the window, or another list, stops it as a part; the window system's
// hiding (minimised, another desktop) lets it fill on to the whole.
#include "common/gui/PagedFill.h"
#include "common/services/ErrorPolicy.h"

#include "ExpectedErrors.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHideEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/qtestspontaneevent.h>
#include <stdexcept>

namespace {

using common::gui::FillState;
using common::gui::PagedFill;
using common::gui::PagedList;

const char* name(FillState state) {
    switch (state) {
    case FillState::Filling:
        return "filling";
    case FillState::Whole:
        return "whole";
    case FillState::Stopped:
        return "stopped";
    case FillState::Failed:
        return "failed";
    }
    return "?";
}

// A list of `total` lines in a window, filled from a page source that counts its calls; what
// the list is told, and the boxes shown, noted in order.
struct FilledList {
    QWidget window;
    QListWidget* list = new QListWidget(&window);
    QStringList told; // "<lines> <state>" and "box: <text>"
    PagedFill fill{list, &window, PagedList::UnitList, [this](const common::CaughtError& error) {
                       told << QStringLiteral("box: ") + error.text();
                   }};
    int pages = 0;
    int failAt = 0; // the page that throws (0: none)

    void start(int total) {
        fill.start(
            [this, total](int count) {
                if (++pages == failAt)
                    throw std::runtime_error("disk I/O error");
                for (int k = 0; k < count && list->count() < total; ++k)
                    list->addItem(QStringLiteral("line %1").arg(list->count()));
                return list->count() < total;
            },
            [this](FillState state) { told << QStringLiteral("%1 %2").arg(list->count()).arg(name(state)); });
    }
    bool waitForEnd() {
        return testsupport::waitUntil([this] { return !fill.filling(); },
                                      QStringLiteral("the filling's end"));
    }
};

TEST(PagedFill, APageThatFailsEndsTheFillingAsAPartThenSaysWhyOnce) {
    const testsupport::ExpectedErrors logged(QStringLiteral("SELPROC list page"));
    FilledList l;
    l.fill.setPageSizes(2, 3);
    l.failAt = 3;
    l.start(100);
    EXPECT_EQ(l.list->count(), 2); // the first page at once
    ASSERT_TRUE(l.waitForEnd());
    QApplication::processEvents();
    EXPECT_EQ(l.fill.state(), FillState::Failed);
    EXPECT_EQ(l.pages, 3);
    EXPECT_EQ(l.told, (QStringList{"2 filling", "5 filling", "5 failed", "box: disk I/O error"}));
    ASSERT_EQ(logged.reports().size(), 1u);
}

// However the filling ends, the list is told once, and no page is read after.
TEST(PagedFill, EveryEndIsToldOnce) {
    {
        SCOPED_TRACE("whole");
        FilledList l;
        l.fill.setPageSizes(4, 4);
        l.start(10);
        ASSERT_TRUE(l.waitForEnd());
        EXPECT_EQ(l.told, (QStringList{"4 filling", "8 filling", "10 whole"}));
    }
    {
        SCOPED_TRACE("the first page fails");
        const testsupport::ExpectedErrors logged(QStringLiteral("SELPROC list page"));
        FilledList l;
        l.failAt = 1;
        l.start(10);
        EXPECT_EQ(l.fill.state(), FillState::Failed);
        EXPECT_EQ(l.told, (QStringList{"0 failed", "box: disk I/O error"}));
    }
    {
        SCOPED_TRACE("another list");
        FilledList l;
        l.fill.setPageSizes(4, 4);
        l.start(100);
        l.start(6);
        EXPECT_EQ(l.told, (QStringList{"4 filling", "4 stopped", "6 whole"}));
    }
    {
        SCOPED_TRACE("stopped by the program");
        FilledList l;
        l.fill.setPageSizes(4, 4);
        l.start(100);
        l.fill.stop();
        l.fill.stop();
        QApplication::processEvents();
        EXPECT_EQ(l.pages, 1);
        EXPECT_EQ(l.told, (QStringList{"4 filling", "4 stopped"}));
    }
}

// The window hidden by the program (closed, or hidden as another screen comes) stops the
// filling as a part; hidden by the window system (a spontaneous hide: minimised, another desktop
// shown), or minimised inside the program's own window, the list fills on to the whole.
TEST(PagedFill, TheProgramsHideStopsTheWindowSystemsDoesNot) {
    const struct {
        const char* hide;
        FillState end;
    } rows[] = {
        {"closed", FillState::Stopped},
        {"hidden by the program", FillState::Stopped},
        {"minimised", FillState::Whole},
        {"another desktop shown", FillState::Whole},
        {"minimised in the program's window", FillState::Whole},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hide);
        const QString hide = QString::fromLatin1(row.hide);
        QMainWindow program;
        auto* area = new QMdiArea(&program);
        program.setCentralWidget(area);
        FilledList l;
        QMdiSubWindow* frame = nullptr;
        if (hide == QLatin1String("minimised in the program's window")) {
            frame = area->addSubWindow(&l.window);
            program.show();
        }
        l.window.show();
        l.fill.setPageSizes(5, 5);
        l.start(60);
        ASSERT_TRUE(l.fill.filling());
        if (hide == QLatin1String("closed")) {
            l.window.close();
        } else if (hide == QLatin1String("hidden by the program")) {
            l.window.hide();
        } else if (hide == QLatin1String("minimised")) {
            l.window.showMinimized();
        } else if (hide == QLatin1String("another desktop shown")) {
            // As the window system delivers it (sendEvent would make it the program's own).
            QHideEvent hidden;
            QSpontaneKeyEvent::setSpontaneous(&hidden);
            qApp->notify(&l.window, &hidden);
        } else {
            frame->showMinimized();
        }
        ASSERT_TRUE(l.waitForEnd());
        QApplication::processEvents();
        EXPECT_EQ(l.fill.state(), row.end);
        EXPECT_EQ(l.list->count(), row.end == FillState::Whole ? 60 : 5);
        EXPECT_EQ(l.told.last(), QStringLiteral("%1 %2").arg(l.list->count()).arg(name(row.end)));
        if (frame)
            frame->setWidget(nullptr); // the list's window is the row's own
    }
}

} // namespace
