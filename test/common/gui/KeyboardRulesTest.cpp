// The program-wide keyboard rules: a child window's access keys win over the main window's
// menus while it has the focus, and Escape from a menu gives the focus back.
#include "common/gui/KeyboardRules.h"

#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A main window whose menus use the letters of the child's keys (File, User Login, About)
// and one of their own (View), with a child window in its work area: a sub-window, or a
// screen placed straight in the work area. The child has a text box (which has the focus),
// options "As &Found" and "After &Adjustment" and an "&OK" button.
struct MainWithChild {
    explicit MainWithChild(bool subWindow) {
        common::gui::useKeyboardRules();
        QMenu* file = main.menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&Open"));
        view = main.menuBar()->addMenu(QStringLiteral("&View"));
        view->addAction(QStringLiteral("&Status"));
        QAction* login = main.menuBar()->addAction(QStringLiteral("User L&ogin"));
        QObject::connect(login, &QAction::triggered, [this] { done << QStringLiteral("login"); });
        main.menuBar()->addMenu(QStringLiteral("&About"))->addAction(QStringLiteral("A&bout"));
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        child = new QWidget;
        auto* layout = new QVBoxLayout(child);
        box = new QLineEdit;
        asFound = new QRadioButton(QStringLiteral("As &Found"));
        after = new QRadioButton(QStringLiteral("After &Adjustment"));
        auto* ok = new QPushButton(QStringLiteral("&OK"));
        QObject::connect(ok, &QPushButton::clicked, [this] { done << QStringLiteral("OK"); });
        for (QWidget* w : std::initializer_list<QWidget*>{box, asFound, after, ok})
            layout->addWidget(w);
        if (subWindow) {
            area->addSubWindow(child)->show();
        } else {
            child->setParent(area);
            child->show();
        }
        main.resize(800, 600);
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        box->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
    ~MainWithChild() {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::AltModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_TRUE(testsupport::keyClicksDone()); // a button pressed by its key clicks a moment later
    }

    QMainWindow main;
    QMenu* view = nullptr;
    QWidget* child = nullptr;
    QLineEdit* box = nullptr;
    QRadioButton* asFound = nullptr;
    QRadioButton* after = nullptr;
    QStringList done;
};

QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("none");
    if (auto* button = qobject_cast<QAbstractButton*>(focus))
        return button->text();
    return QString::fromLatin1(focus->metaObject()->className());
}

} // namespace

TEST(KeyboardRules, AChildWindowsOwnAccessKeysWinOverTheMenus) {
    struct Case {
        Qt::Key key;
        const char* done;  // what the key did
        const char* focus; // where the focus is then (a pressed button leaves it where it was)
        bool menuOpen;
    } cases[] = {
        {Qt::Key_O, "OK", "QLineEdit", false},                       // not "User L&ogin"
        {Qt::Key_F, "As Found", "As &Found", false},                 // not "&File"
        {Qt::Key_A, "After Adjustment", "After &Adjustment", false}, // not "&About"
        {Qt::Key_V, "", "QMenuBar", true},                           // the child has no V: the menu
    };
    for (const bool subWindow : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(subWindow ? "sub-window, Alt+" : "screen in the work area, Alt+") +
                         char(c.key));
            MainWithChild window(subWindow);
            window.press(c.key);
            QStringList done = window.done;
            if (window.asFound->isChecked())
                done << QStringLiteral("As Found");
            if (window.after->isChecked())
                done << QStringLiteral("After Adjustment");
            EXPECT_EQ(done.join(QLatin1Char(',')), QString::fromLatin1(c.done));
            EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
            EXPECT_EQ(QApplication::activePopupWidget() != nullptr, c.menuOpen);
        }
    }
}

// Escape closes the menu opened with its key and the focus goes back to the text box it was
// in (Tab then moves on from there, not from the menu bar to the tool bar).
TEST(KeyboardRules, EscapeFromAMenuGivesTheFocusBack) {
    MainWithChild window(true);
    window.press(Qt::Key_V);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, window.view);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil(
        [] {
            return QApplication::focusWidget() && !QApplication::activePopupWidget() &&
                   !qobject_cast<QMenuBar*>(QApplication::focusWidget());
        },
        QStringLiteral("the menu closed and the keys back in a control")));
    EXPECT_EQ(QApplication::focusWidget(), window.box);
    QTest::keyClick(window.box, Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("As &Found"));

    // A submenu's Escape goes back to its menu, which stays open.
    QMenu* more = window.view->addMenu(QStringLiteral("&More"));
    more->addAction(QStringLiteral("&Detail"));
    window.box->setFocus();
    window.press(Qt::Key_V);
    ASSERT_EQ(QApplication::activePopupWidget(), window.view);
    window.view->setActiveAction(more->menuAction());
    QTest::keyClick(window.view, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitUntil([more] { return QApplication::activePopupWidget() == more; },
                                       QStringLiteral("the submenu open")));
    QTest::keyClick(more, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::activePopupWidget() != more; },
                                       QStringLiteral("the submenu closed")));
    EXPECT_EQ(QApplication::activePopupWidget(), window.view);
}

TEST(KeyboardRules, TheAccessKeyOfACaption) {
    const std::pair<const char*, char> cases[] = {
        {"As &Found", 'F'},  {"User L&ogin", 'o'}, {"&&Co &Ltd", 'L'},
        {"Save && Exit", 0}, {"None", 0},          {"End&", 0},
    };
    for (const auto& [caption, key] : cases) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(common::gui::accessKey(QString::fromLatin1(caption)), QChar::fromLatin1(key));
    }
}
