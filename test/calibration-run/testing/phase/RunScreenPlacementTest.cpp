// The screens of a run belong to the main window: owned by it (so that the window manager
// keeps them in front of it), centred over it a little above its middle.
//
// RunScreenOwner runs on the offscreen platform with every suite. WindowManagerRunScreens
// needs a real X display with a window manager: ctest runs it through
// test/support/under-window-manager.sh (a virtual display with openbox), and it skips itself
// on any other platform.
#include "DemoRunFixture.h"

#include "common/gui/Centering.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "common/gui/Twips.h"
#include "KeyedBoxes.h"
#include "RequiredTools.h"
#include "WindowManagerTools.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

using namespace runflowtest;

namespace runscreenplacement {

constexpr int kLift = common::gui::kScreenTwipsAboveCentre / common::kTwipsPerPixel;
// A window is placed before its frame is known: centres may differ by a frame's width.
constexpr int kFrame = 6;

class RunScreenOwner : public DemoRunFixture {};

TEST_F(RunScreenOwner, TheTestScreenIsOwnedByTheMainWindowAndCentredAboveItsMiddle) {
    QWidget* main = host->form();
    main->setGeometry(40, 30, 740, 560); // inside the offscreen platform's 800 x 600 screen
    startRun("P0000001", "1", nullptr);
    QWidget* s = screen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    EXPECT_TRUE(s->isWindow());
    EXPECT_EQ(s->parentWidget(), main);
    ASSERT_NE(s->windowHandle(), nullptr);
    EXPECT_EQ(s->windowHandle()->transientParent(), main->windowHandle());

    const QRect owner = main->frameGeometry();
    const QRect shown = s->frameGeometry();
    const QRect room = main->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(shown)) << "the screen stays on the display";
    EXPECT_NEAR(shown.center().x(), owner.center().x(), kFrame);
    const int wanted = owner.center().y() - kLift;
    if (shown.top() > room.top())
        EXPECT_NEAR(shown.center().y(), wanted, kFrame);
    else
        EXPECT_LE(shown.center().y(), wanted + kLift) << "pushed down only as far as the display needs";
}

TEST(RunScreenPlacement, AScreenTooLargeForTheRoomAboveTheMiddleStaysOnTheDisplay) {
    QWidget owner;
    owner.setGeometry(0, 0, 800, 600);
    owner.show();
    auto* big = new QWidget(nullptr, Qt::Window);
    big->resize(700, 590);
    common::gui::PresentOwnedWindow(big, &owner);
    EXPECT_EQ(big->parentWidget(), &owner);
    const QRect room = owner.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(big->geometry())) << big->geometry().y();
    EXPECT_NEAR(big->frameGeometry().center().x(), owner.frameGeometry().center().x(), kFrame);
}

// ---- Under a window manager ----------------------------------------------------------------

using testsupport::eventually;
using testsupport::output;
using testsupport::windowIds;

class WindowManagerRunScreens : public DemoRunFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager (under-window-manager.sh)";
        SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable("xprop").isEmpty(), "xprop is not installed");
        SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is not installed");
        DemoRunFixture::SetUp();
    }
    // The managed windows from bottom to top, as the window manager stacks them.
    QList<quint64> stacking() { return windowIds(output("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"})); }
    bool above(QWidget* top, QWidget* below) {
        const QList<quint64> order = stacking();
        const auto t = order.indexOf(top->winId());
        const auto b = order.indexOf(below->winId());
        return t >= 0 && b >= 0 && t > b;
    }
    // The run of the demo multimeter begun once the main window shows, up to its first test.
    void startOnTheMainWindow() {
        QWidget* main = host->form();
        ASSERT_TRUE(eventually([&] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
        startRun("P0000001", "1", nullptr);
    }
    void clickOn(QWidget* window, QPoint local) {
        const QPoint at = window->mapToGlobal(local);
        output("xdotool",
               {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
};

TEST_F(WindowManagerRunScreens, TheTestScreenStaysInFrontOfTheMainWindowWhateverTheUserClicks) {
    QWidget* main = host->form();
    main->setGeometry(100, 80, 1200, 820);
    ASSERT_TRUE(eventually([&] { return main->windowHandle() && main->windowHandle()->isExposed(); }));
    startRun("P0000001", "1", nullptr);
    QWidget* s = screen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(eventually([&] { return s->windowHandle() && s->windowHandle()->isExposed(); }));

    // The window manager sees the main window as the screen's owner.
    const QString transientFor = output("xprop", {"-id", QString::number(s->winId()), "WM_TRANSIENT_FOR"});
    const QList<quint64> owner = windowIds(transientFor);
    ASSERT_EQ(owner.size(), 1) << transientFor.toStdString() << " for " << s->winId();
    EXPECT_EQ(owner.first(), main->winId());

    // Centred over the main window, a little above its middle.
    ASSERT_TRUE(eventually([&] {
        return std::abs(s->frameGeometry().center().x() - main->frameGeometry().center().x()) <= kFrame;
    })) << "screen "
        << s->frameGeometry().x() << "," << s->frameGeometry().y() << " main " << main->frameGeometry().x();
    // Placed before the window manager framed it: off by at most half its title bar.
    const int titleBar = s->frameGeometry().height() - s->height();
    EXPECT_NEAR(s->frameGeometry().center().y(), main->frameGeometry().center().y() - kLift,
                titleBar / 2 + 2);
    EXPECT_TRUE(eventually([&] { return above(s, main); }));

    // A click on the main window beside the screen, and a message box that closes, leave the
    // screen in front.
    clickOn(main, QPoint(20, main->height() / 2));
    EXPECT_TRUE(eventually([&] { return QApplication::activeWindow() == main; }));
    EXPECT_TRUE(eventually([&] { return above(s, main); }))
        << "the screen fell behind a click on the main window";
    // The whole display as the user sees it, when asked for.
    const QString shots = qEnvironmentVariable("RUNVAL_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/run-screen-over-main-window.png");

    auto* box =
        new QMessageBox(QMessageBox::Information, "Note", "A message over the run", QMessageBox::Ok, main);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    ASSERT_TRUE(eventually([&] { return box->windowHandle() && box->windowHandle()->isExposed(); }));
    box->accept();
    EXPECT_TRUE(eventually([&] {
        QWidget* active = QApplication::activeWindow();
        return active == s || active == main;
    })) << "no window of the run active after the box";
    EXPECT_TRUE(eventually([&] { return above(s, main); })) << "the screen fell behind a closing message box";
}

// The main window's Control, Abort Calibration Run, reached with the main window made active
// and its keys: Continue Testing gives the keys back to the test screen's reading, which the
// next key typed replaces.
TEST_F(WindowManagerRunScreens, AfterTheMainWindowsAbortTheReadingHasTheKeys) {
    QWidget* main = host->form();
    ASSERT_NO_FATAL_FAILURE(startOnTheMainWindow());
    QWidget* s = screen();
    ASSERT_NE(s, nullptr);
    auto* reading = child<QLineEdit>(s, "ManEnt");
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == reading; }));
    output("xdotool", {"type", "--delay", "30", "1.2"});
    ASSERT_TRUE(eventually([&] { return reading->text() == QLatin1String("1.2"); }));

    // The main window made active through the window manager, as a click on it makes it.
    output("xdotool", {"windowactivate", QString::number(main->winId())});
    ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == main; }));
    testsupport::whenModalUp(QStringLiteral("the abort dialog"), [](QWidget*) {
        output("xdotool", {"key", "--delay", "30", "Return"});
    });
    output("xdotool", {"key", "--delay", "30", "alt+o", "b"});
    EXPECT_TRUE(eventually([&] {
        return QApplication::activeModalWidget() == nullptr && QApplication::focusWidget() == reading &&
               s->isActiveWindow();
    })) << "the keys after Continue Testing: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(screen(), s) << "testing goes on";
    output("xdotool", {"type", "--delay", "30", "7"});
    EXPECT_TRUE(eventually([&] { return reading->text() == QLatin1String("7"); }))
        << reading->text().toStdString();
}

// Edit, Instrument Information and Edit, Job Information during the tests, reached as the user
// reaches them: the main window made active and its Edit menu opened with the keys. Each window
// comes in front of the test screen, active, with the keys; what is typed goes into it and
// stays there; OK, clicked, gives the keys back to the test screen's reading, where the next
// reading typed goes.
TEST_F(WindowManagerRunScreens, TheWindowsOfTheEditMenuComeInFrontOfTheTestWithTheKeys) {
    ASSERT_NO_FATAL_FAILURE(startOnTheMainWindow());
    QWidget* s = screen();
    ASSERT_NE(s, nullptr);
    auto* reading = child<QLineEdit>(s, "ManEnt");
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == reading; }));
    const auto keysIn = [](QWidget* window) {
        QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == window && focus && window->isAncestorOf(focus);
    };
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string("<none>");
    };
    const struct {
        const char* command;
        std::function<QWidget*()> window;
        const char* box; // the control the keys start in, where the text goes
        const char* typed;
        const char* menuKey; // the item's access key in the Edit menu
    } sideWindows[] = {
        {"EditInstInfo", [this]() -> QWidget* { return entry(); }, "ModelBox", "B2", "i"},
        {"EditJobSheet", [this]() -> QWidget* { return host->endOfRun()->screens().jobForm(); }, "JobComBox1",
         "Customer to collect", "j"},
    };
    QWidget* main = host->form();
    for (const auto& side : sideWindows) {
        SCOPED_TRACE(side.command);
        output("xdotool", {"windowactivate", QString::number(main->winId())});
        ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == main; }));
        output("xdotool", {"key", "--delay", "30", "alt+e", side.menuKey});
        ASSERT_TRUE(eventually([&] { return side.window() && side.window()->isVisible(); }))
            << "the item chosen from the menu";
        const QPointer<QWidget> w = side.window();
        ASSERT_TRUE(eventually([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }))
            << "the window shows";
        EXPECT_TRUE(eventually([&] { return above(w, s); })) << "in front of the test screen";
        EXPECT_TRUE(eventually([&] { return keysIn(w); })) << "the keys in " << focusName();
        QWidget* box = w->findChild<QWidget*>(QString::fromLatin1(side.box));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QApplication::focusWidget() == box || box->isAncestorOf(QApplication::focusWidget()))
            << focusName();
        output("xdotool", {"key", "--delay", "30", "End"});
        output("xdotool", {"type", "--delay", "30", QString::fromLatin1(side.typed)});
        const auto text = [box] {
            if (auto* line = qobject_cast<QLineEdit*>(box))
                return line->text();
            return static_cast<QComboBox*>(box)->currentText();
        };
        EXPECT_TRUE(eventually([&] { return text().endsWith(QLatin1String(side.typed)); }))
            << text().toStdString();
        const QString shots = qEnvironmentVariable("RUNVAL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QTest::qWait(300); // the text typed painted
            QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/run-side-window-" +
                                                                 QString::fromLatin1(side.command) + ".png");
        }
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("ContBut"));
        ASSERT_NE(ok, nullptr);
        clickOn(ok, ok->rect().center());
        EXPECT_TRUE(eventually([&] { return !w || !w->isVisible(); })) << "OK closed the window";
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == reading && s->isActiveWindow(); }))
            << "the keys after OK: " << focusName();
        EXPECT_EQ(screen(), s) << "testing goes on";
        output("xdotool", {"type", "--delay", "30", "7"});
        EXPECT_TRUE(eventually([&] { return reading->text() == QLatin1String("7"); }))
            << "the reading typed: " << reading->text().toStdString();
    }
    EXPECT_TRUE(setup().Unit.CurModelNo.endsWith("B2")) << setup().Unit.CurModelNo.toStdString();
    EXPECT_EQ(ending().JobComments[0], "Customer to collect");
}

// The windows of the Edit menu during the tests with something typed in them, given up with
// Escape or with the window manager's close (Alt+F4) and Yes to the real "Discard Changes" box:
// the keys are back in the test screen's reading, and the reading typed next with Return is
// stored. (The box gave the keys back to the side window just before it went, and the window
// manager then handed them to the main window.)
TEST_F(WindowManagerRunScreens, AfterASideWindowsDiscardTheReadingTypedNextIsStored) {
    common::QtDialogService realDialogs;
    realDialogs.setParent(host->form());
    testsupport::showThroughRealBoxes(dialogs, realDialogs, [this](QWidget*) { seeScreen(); });
    ASSERT_NO_FATAL_FAILURE(startOnTheMainWindow());
    QWidget* main = host->form();
    QList<QAction*> items;
    for (QAction* item : host->form()->menu(QStringLiteral("EditMenu"))->actions())
        if (!item->isSeparator() && !item->menu())
            items << item;
    ASSERT_GE(items.size(), 2);
    const char* readings[] = {"1.0005", "10.01", "1.001"};
    int typed = 0;
    for (QAction* item : items) {
        for (const char* leave : {"Escape", "alt+F4"}) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2").arg(item->objectName(), QLatin1String(leave)).toStdString());
            if (typed == 3) { // at the review: its first test again
                EndForm* review = host->endOfRun()->screens().endForm();
                ASSERT_NE(review, nullptr);
                auto* lines = child<QListWidget>(review, "TestList");
                for (int row = 0; row < lines->count(); ++row)
                    if (lines->item(row)->text().startsWith("2 ")) {
                        emit lines->itemClicked(lines->item(row));
                        break;
                    }
                flush();
            }
            QWidget* s = screen();
            ASSERT_NE(s, nullptr);
            seeScreen(); // keys meant for the screen shown
            auto* reading = child<QLineEdit>(s, "ManEnt");
            ASSERT_TRUE(
                eventually([&] { return QApplication::focusWidget() == reading && s->isActiveWindow(); }));
            output("xdotool", {"windowactivate", QString::number(main->winId())});
            ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == main; }));
            output("xdotool", {"key", "--delay", "30", "alt+e",
                               QString(common::gui::accessKey(item->text())).toLower()});
            ASSERT_TRUE(eventually([&] {
                QWidget* active = QApplication::activeWindow();
                return active && active != main && active != s;
            })) << "the side window in front with the keys";
            const QPointer<QWidget> side = QApplication::activeWindow();
            output("xdotool", {"key", "--delay", "30", "End"});
            output("xdotool", {"type", "--delay", "30", "Z"});
            dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
            output("xdotool", {"key", "--delay", "30", QLatin1String(leave)});
            EXPECT_TRUE(eventually([&] { return !side || !side->isVisible(); })) << "the side window gone";
            EXPECT_TRUE(eventually([&] { return dialogs.pending() == 0; })) << "the Discard Changes box";
            EXPECT_TRUE(eventually([&] {
                return QApplication::focusWidget() == reading && s->isActiveWindow();
            })) << "the keys after the window: "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "none");
            const int test = tests().TestNumber;
            if (typed % 3 == 2)
                dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
            seeScreen(); // the engineer has read the screen before typing on it
            output("xdotool", {"type", "--delay", "30", QLatin1String(readings[typed % 3])});
            output("xdotool", {"key", "--delay", "30", "Return"});
            EXPECT_TRUE(eventually([&] {
                return tests().RunResults.row(test)[ResultRow::Test_Status] == "1";
            })) << "the reading typed next stored, test "
                << test;
            EXPECT_TRUE(tests().RunResults.row(test)[ResultRow::Result_Value_B].startsWith(
                QLatin1String(readings[typed % 3])));
            EXPECT_TRUE(eventually([&] { return dialogs.pending() == 0; }));
            ++typed;
        }
    }
}

} // namespace runscreenplacement
