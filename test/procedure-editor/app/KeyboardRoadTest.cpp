// Stenrow's main road worked with the keyboard alone, as a bench engineer does: a procedure
// built with a wizard opened from the File menu, then found in the search, its header passed
// through and a test edited in the test editor, and every window left again. Keys by QTest
// alone; after each window opens or closes, where the keyboard is.
#include "procedure-editor/app/EditorWindows.h"

#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "StenrowWindows.h"
#include "Waits.h"

#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "procedure-editor/editor/forms/EditMainForm.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace keyboard_road_test {

using common::MsgAnswer;

class KeyboardRoadTest : public stenrowtest::StenrowWindowsFixture {
protected:
    void SetUp() override {
        StenrowWindowsFixture::SetUp();
        ASSERT_TRUE(common::schema::CreateStandardUncerts(programs()).ok);
        ASSERT_TRUE(testsupport::showActive(*menu()));
    }
    // A key to the open menu, else to the control that has the keyboard, else to the main
    // window.
    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    static void tab(int times) {
        for (int i = 0; i < times; ++i)
            key(Qt::Key_Tab);
    }
    static void type(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }
    // An access key: a button clicks once its press has been drawn, a window opened by it
    // takes the keyboard once its command has ended.
    static void alt(int letter) {
        key(letter, Qt::AltModifier);
        EXPECT_TRUE(testsupport::keyClicksDone());
    }
    // The window that has the keyboard: one of the main window's or a window of its own.
    static QWidget* keysWindow() {
        QWidget* owner = QApplication::focusWidget();
        while (owner && !qobject_cast<QMdiSubWindow*>(owner->parentWidget()) && !owner->isWindow())
            owner = owner->parentWidget();
        return owner;
    }
    // The window and the named control that have the keyboard: "SELPROC/FINDBUT".
    static QString focus() {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return QStringLiteral("<none>");
        QWidget* named = w;
        while (named->objectName().isEmpty() && named->parentWidget())
            named = named->parentWidget();
        return keysWindow()->objectName() + QLatin1Char('/') + named->objectName();
    }
    // Alt with any key reaches one thing: a control of the window with the keyboard or a menu
    // of the menu bar open to the user then (Help and User Login stay open beside any
    // window), never both; and no key of the window is given twice.
    static void expectOwnKeys() {
        QWidget* window = keysWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(testsupport::keysSharedWithMenuBar(window), QStringList()) << focus().toStdString();
        EXPECT_EQ(testsupport::repeatedAccessKeys(window), QStringList()) << focus().toStdString();
    }
    // With no window open in it, the main window is active and its menus take the keys.
    void expectTheMainWindowTakesTheKeys() {
        EXPECT_TRUE(menu()->MdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(QApplication::activeWindow(), menu());
        if (QWidget* w = QApplication::focusWidget()) {
            EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        }
        alt(Qt::Key_F);
        QWidget* open = QApplication::activePopupWidget();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->objectName(), "FILEMENU");
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
    }
    QString storedTitle(int test) {
        auto db = common::db::Database::open(procedures() + "/proc1.MDB");
        const auto row = db.query("SELECT TEST_TITLE FROM TEST_INFORMATION WHERE TEST_NUMBER = :n")
                             .bind("n", test)
                             .first();
        return row ? row->text("TEST_TITLE") : QStringLiteral("<none>");
    }
};

TEST_F(KeyboardRoadTest, AWizardBuildAndAnEditWithTheKeyboardAlone) {
    // The File menu, its Procedure Builder Wizard, the RCD tester: the page opens with the
    // keyboard in its first box.
    alt(Qt::Key_F);
    key(Qt::Key_P);
    key(Qt::Key_R);
    EXPECT_TRUE(testsupport::waitUntil([] { return focus() == "AutoRCD/MANUTEXT"; },
                                       QStringLiteral("the keys in the page's first box")));
    expectOwnKeys();
    type("Megger");
    tab(1);
    type("RCDT320");
    tab(1);
    type("1.00");
    // New, Use Uncertainty Statements, then the page's own frames as they stand.
    tab(3);
    EXPECT_EQ(focus(), "AutoRCD/CurrCheck_0");
    key(Qt::Key_Space);
    tab(12);
    EXPECT_EQ(focus(), "AutoRCD/CurrRead");
    type("2.5");
    tab(4);
    EXPECT_EQ(focus(), "AutoRCD/TimeCheck_0");
    key(Qt::Key_Space);
    tab(4);
    EXPECT_EQ(focus(), "AutoRCD/TimeRead");
    type("5");
    // Build, and no second procedure: the page closes.
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::No);
    alt(Qt::Key_B);
    dialogs.verify();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(storedTitle(3), "3mA");
    expectTheMainWindowTakesTheKeys();

    // Edit An Existing Procedure, by its access key alone: the search opens with the keyboard
    // on Start Search.
    alt(Qt::Key_F);
    key(Qt::Key_D);
    EXPECT_TRUE(testsupport::waitUntil([] { return focus() == "SELPROC/FINDBUT"; },
                                       QStringLiteral("the keys on the search's Start Search")));
    expectOwnKeys();
    key(Qt::Key_Return);
    EXPECT_EQ(focus(), "SELPROC/QLIST");
    expectOwnKeys();
    key(Qt::Key_Space); // the procedure's line chosen
    key(Qt::Key_Return);
    // The header editor, its statements panel, the test editor on test 1, a blank line.
    EXPECT_EQ(focus(), "PROCINST/DESCLIST");
    expectOwnKeys();
    alt(Qt::Key_N);
    EXPECT_EQ(focus(), "PROCINST/UNCERTLIST_0");
    expectOwnKeys();
    alt(Qt::Key_N);
    stenrow::EditMainForm* editor = windows.TestEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(focus(), "EDITMAIN/TestTypeList");
    expectOwnKeys();
    // Next, Next: test 3, the first trip current test, with the keyboard in its title.
    for (int test : {2, 3}) {
        alt(Qt::Key_N);
        editor->Tick();
        EXPECT_EQ(editor->Session().currentTestNumber(), test);
    }
    EXPECT_EQ(focus(), "EDITMAIN/TITLTEXT");
    key(Qt::Key_A, Qt::ControlModifier);
    type("Trip 3mA");
    alt(Qt::Key_N);
    editor->Tick();
    EXPECT_EQ(editor->Session().currentTestNumber(), 4);
    // Back: the header editor's statements panel again, the keyboard in its first line.
    alt(Qt::Key_B);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.TestEditor(), nullptr);
    EXPECT_EQ(storedTitle(3), "Trip 3mA");
    EXPECT_EQ(focus(), "PROCINST/UNCERTLIST_0");
    alt(Qt::Key_B);
    EXPECT_EQ(focus(), "PROCINST/DESCLIST");
    // Exit: the search again, the keyboard in its list; its Exit leaves the main window.
    alt(Qt::Key_X);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(focus(), "SELPROC/QLIST");
    expectOwnKeys();
    alt(Qt::Key_E);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectTheMainWindowTakesTheKeys();
}

} // namespace keyboard_road_test
