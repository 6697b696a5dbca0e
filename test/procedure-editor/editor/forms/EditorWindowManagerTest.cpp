// The test editor in the program's main window under a real window manager: the check's box
// and the test list window belong to the main window and stay in front of it, and the list's
// lines are not cut. Runs through test/support/under-window-manager.sh (ctest does that for
// suites named WindowManager*); STENROW_SCREENSHOT_DIR saves what the user sees.
#include "EditorLab.h"

#include "common/gui/QtDialogService.h"
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/editor/forms/EditorNavigation.h"
#include "procedure-editor/library/forms/HeaderForm.h"
#include "RequiredTools.h"
#include "StenrowLibrary.h"
#include "Waits.h"
#include "WindowManagerTools.h"

#include <functional>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

using namespace stenrow;
using testsupport::eventually;
using testsupport::framed;
using testsupport::output;
using testsupport::windowIds;

namespace {

class WindowManagerTestEditor : public stenrowtest::EditorLab {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager (under-window-manager.sh)";
        SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable("xprop").isEmpty(), "xprop is not installed");
        EditorLab::SetUp();
        ASSERT_TRUE(common::schema::CreateProcRegistry(procedures()).ok);
        makeUsers();
        writeFile(programs() + QStringLiteral("/WS.dat"), "0");
        loginAs(QStringLiteral("EDDY"));
        windows.SetMainWindow([this] { return menu(); });
        ASSERT_TRUE(startProgram(windows));
    }
    void TearDown() override { ctx.dialogs = &dialogs; }
    static bool exposed(QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); }
    static quint64 owner(QWidget* w) {
        const QList<quint64> ids =
            windowIds(output("xprop", {"-id", QString::number(w->winId()), "WM_TRANSIENT_FOR"}));
        return ids.size() == 1 ? ids.first() : 0;
    }
    static bool above(QWidget* top, QWidget* below) {
        const QList<quint64> order = windowIds(output("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
        const auto t = order.indexOf(top->winId());
        const auto b = order.indexOf(below->winId());
        return t >= 0 && b >= 0 && t > b;
    }
    static void saveDisplay(const QString& name) {
        const QString shots = qEnvironmentVariable("STENROW_SCREENSHOT_DIR");
        if (shots.isEmpty())
            return;
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QLatin1Char('/') + name));
    }
    // A procedure of 60 tests: meter tests with a section title every ten and a page break.
    void makeSixtyTests() {
        std::vector<testsupport::FieldValues> tests;
        for (int n = 1; n <= 60; ++n) {
            if (n % 10 == 1)
                tests.push_back(test(n, "6", null(), "5",
                                     {{"BEFORE_TEST_PROMPT", QStringLiteral("Section %1").arg(n / 10 + 1)}}));
            else if (n == 30)
                tests.push_back(test(n, "6", null(), "7"));
            else
                tests.push_back(validMeter(n, QStringLiteral("%1mV").arg(n * 10)));
        }
        make(tests);
    }
    EditMainForm* openInMainWindow() {
        MenuForm* main = menu();
        main->setGeometry(60, 40, 1400, 900);
        main->show();
        EXPECT_TRUE(eventually([&] { return exposed(main); }));
        ctx.CurrentProc = QStringLiteral("proc41");
        windows.OpenTestEditor(handOver);
        EditMainForm* editor = windows.TestEditor();
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(eventually([&] { return editor && editor->isVisible(); }));
        EXPECT_TRUE(eventually([&] { return QApplication::activeWindow() == main && framed(main); }));
        return editor;
    }

    // What a real box showed: its title, its owner, whether it stood above the main window.
    struct ShownBox {
        QString title;
        quint64 owner = 0;
        bool above = false;
    };
    // Runs `action` with the program's real boxes; the box it shows is looked at, saved as
    // `picture` (STENROW_SCREENSHOT_DIR) and accepted.
    ShownBox throughRealBox(const QString& picture, const std::function<void()>& action) {
        ShownBox shown;
        ctx.dialogs = &realDialogs;
        testsupport::whenModalUp(
            QStringLiteral("the box on the display (%1)").arg(picture),
            [&](QWidget* box) {
                const bool onTop = eventually([&] { return above(box, menu()); });
                shown = {box->windowTitle(), owner(box), onTop};
                saveDisplay(picture);
                if (auto* message = qobject_cast<QMessageBox*>(box))
                    message->accept();
                else
                    box->close();
            },
            []() -> QWidget* {
                QWidget* box = QApplication::activeModalWidget();
                return exposed(box) ? box : nullptr;
            });
        action();
        ctx.dialogs = &dialogs;
        return shown;
    }

    EditorWindows windows{ctx};
    common::QtDialogService realDialogs;
};

TEST_F(WindowManagerTestEditor, TheCheckBoxAndTheTestListBelongToTheMainWindow) {
    makeSixtyTests();
    EditMainForm* editor = openInMainWindow();
    ASSERT_NE(editor, nullptr);
    MenuForm* main = menu();
    editor->Navigation().JumpTo(2);
    editor->Tick();
    ASSERT_EQ(editor->Session().currentTestNumber(), 2);

    // The check's box over the editor, owned by the main window.
    editor->findChild<QComboBox*>(QStringLiteral("TVALTEXT"))->setEditText(QString());
    const ShownBox box = throughRealBox(QStringLiteral("EDITMAIN-validation-box.png"),
                                        [&] { EXPECT_FALSE(editor->Navigation().ValidateTest()); });
    EXPECT_EQ(box.title, QStringLiteral("Missing Data And Data Error(s) Detected"));
    EXPECT_EQ(box.owner, main->winId());
    EXPECT_TRUE(box.above);

    // Show All: the list over the editor, owned by the main window, its lines whole.
    editor->findChild<QComboBox*>(QStringLiteral("TVALTEXT"))->setEditText(QStringLiteral("20mV"));
    editor->Navigation().ShowAll();
    GotoForm* list = editor->Navigation().TestListWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(eventually([&] { return exposed(list) && framed(list); }));
    EXPECT_EQ(owner(list), main->winId());
    EXPECT_TRUE(eventually([&] { return above(list, main); }));
    EXPECT_EQ(list->selectedTest(), 2);
    auto* view = list->findChild<QAbstractItemView*>(QStringLiteral("TESTLIST"));
    ASSERT_NE(view, nullptr);
    const QFontMetrics metrics(view->font());
    for (int n : {2, 11, 30}) {
        const QString line = list->lines().data(list->lines().index(n - 1)).toString();
        EXPECT_LE(metrics.horizontalAdvance(line), view->viewport()->width())
            << "line of test " << n << " is cut";
    }
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(list->frameGeometry()));
    saveDisplay(QStringLiteral("GOTOFORM-60-tests.png"));
    list->Cancel();
}

// The window manager gives the list a close button: closing it there is Cancel. The list
// hides, the editor stays on its test although another line was chosen, and nothing is
// written.
TEST_F(WindowManagerTestEditor, TheListsCloseButtonActsAsCancel) {
    SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is not installed");
    makeSixtyTests();
    EditMainForm* editor = openInMainWindow();
    ASSERT_NE(editor, nullptr);
    editor->Navigation().JumpTo(2);
    editor->Tick();
    ASSERT_EQ(editor->Session().currentTestNumber(), 2);
    editor->Navigation().ShowAll();
    GotoForm* list = editor->Navigation().TestListWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(eventually([&] { return exposed(list) && framed(list); }));
    list->selectTest(12);
    const QString storedBefore = stored(2, "TEST_VALUE");
    saveDisplay(QStringLiteral("GOTOFORM-close-button.png"));

    // The close button is the last one at the right end of the title bar.
    const QRect frame = list->frameGeometry();
    const int titleHeight = list->geometry().top() - frame.top();
    ASSERT_GT(titleHeight, 0) << "the window manager drew no title bar";
    const QPoint close(frame.right() - titleHeight / 2, frame.top() + titleHeight / 2);
    output("xdotool",
           {"mousemove", "--sync", QString::number(close.x()), QString::number(close.y()), "click", "1"});
    EXPECT_TRUE(eventually([&] { return list->isHidden(); }));
    editor->Tick();
    editor->Tick();
    EXPECT_EQ(editor->Session().currentTestNumber(), 2);
    EXPECT_EQ(stored(2, "TEST_VALUE"), storedBefore);
    // The list is kept and opens again on the test on screen.
    EXPECT_EQ(editor->Navigation().TestListWindow(), list);
    editor->Navigation().ShowAll();
    ASSERT_TRUE(eventually([&] { return exposed(list); }));
    EXPECT_EQ(list->selectedTest(), 2);
    list->Cancel();
}

// For people to look at: where no text editor opens a comment line's list, the procedure
// information window's "..." button shows a box naming the file and what to do, over the
// window and owned by the main window.
TEST_F(WindowManagerTestEditor, ScreenshotOfTheBoxForAMissingTextEditor) {
    if (qEnvironmentVariable("STENROW_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "STENROW_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(common::schema::CreateStandardUncerts(programs()).ok);
    stenrowtest::addProcedure(procedures(),
                              {41, "Digital Multimeter", "FLUKE", "8846A", "1.0", std::nullopt, false});
    MenuForm* main = menu();
    main->showMaximized();
    ASSERT_TRUE(eventually([&] { return exposed(main); }));
    ctx.CurrentProc = QStringLiteral("proc41");
    ctx.CurrentMode = Mode::Edit;
    ASSERT_TRUE(windows.Library().ShowProcedureHeader());
    HeaderForm* header = windows.Library().HeaderWindow();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(eventually([&] { return header->isVisible(); }));
    ASSERT_TRUE(eventually([&] { return framed(header->window()); }));

    processes.setSucceeds(false);
    const ShownBox box = throughRealBox(QStringLiteral("PROCINST-no-text-editor.png"), [&] {
        header->findChild<QPushButton*>(QStringLiteral("ComBut_0"))->click();
    });
    EXPECT_EQ(box.title, QStringLiteral("Error Loading Comment Line 1 File"));
    EXPECT_EQ(box.owner, main->winId());
    EXPECT_TRUE(box.above);
}

} // namespace
