// The program-wide keyboard rules: a child window's access keys win over the main window's
// menus while it has the focus, Escape from a menu gives the focus back, and a chord of Alt or
// Ctrl never types, and every drop-down list opens on the line Enter takes.
#include "common/gui/KeyboardRules.h"

#include "KeyChecks.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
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
        EXPECT_TRUE(testsupport::showActive(main));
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

// A window of every kind of box, and a button whose access key is Alt+K.
struct Boxes {
    Boxes() {
        common::gui::useKeyboardRules();
        auto* layout = new QVBoxLayout(&window);
        line = new QLineEdit;
        combo = new QComboBox;
        combo->setEditable(true);
        list = new QComboBox;
        list->addItems({QStringLiteral("A standard"), QStringLiteral("C of C"), QStringLiteral("Z report")});
        spin = new QSpinBox;
        spin->setRange(0, 999);
        decimal = new QDoubleSpinBox;
        text = new QTextEdit;
        plain = new QPlainTextEdit;
        auto* keyed = new QPushButton(QStringLiteral("O&K"));
        QObject::connect(keyed, &QPushButton::clicked, [this] { ++pressed; });
        for (QWidget* w :
             std::initializer_list<QWidget*>{line, combo, list, spin, decimal, text, plain, keyed})
            layout->addWidget(w);
        EXPECT_TRUE(testsupport::showActive(window));
    }
    // The text each box shows.
    QStringList texts() const {
        return {line->text(),         combo->currentText(), list->currentText(), spin->text(),
                decimal->cleanText(), text->toPlainText(),  plain->toPlainText()};
    }
    QList<QWidget*> boxes() const { return {line, combo, list, spin, decimal, text, plain}; }

    QWidget window;
    QLineEdit* line = nullptr;
    QComboBox* combo = nullptr;
    QComboBox* list = nullptr;
    QSpinBox* spin = nullptr;
    QDoubleSpinBox* decimal = nullptr;
    QTextEdit* text = nullptr;
    QPlainTextEdit* plain = nullptr;
    int pressed = 0;
};

// An Alt or Ctrl chord that nothing answers types nothing into any kind of box (nor picks a
// line of a drop-down list by its letter); typed alone the same keys do type, and an access
// key that answers still does its work.
TEST(KeyboardRules, AChordNothingAnswersTypesNothing) {
    Boxes boxes;
    const QStringList before = boxes.texts();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } chords[] = {
        {Qt::Key_C, Qt::AltModifier},
        {Qt::Key_Z, Qt::AltModifier},
        {Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_5, Qt::AltModifier},
        {Qt::Key_C, Qt::AltModifier | Qt::ControlModifier},
        {Qt::Key_Q, Qt::ControlModifier},
    };
    int pressed = 0;
    for (QWidget* box : boxes.boxes()) {
        SCOPED_TRACE(box->metaObject()->className());
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        for (const auto& chord : chords)
            QTest::keyClick(box, chord.key, chord.modifiers);
        EXPECT_EQ(boxes.texts(), before);
        // Alt+K presses O&K, which clicks once its press has been drawn.
        QTest::keyClick(box, Qt::Key_K, Qt::AltModifier);
        ++pressed;
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return boxes.pressed == pressed; }, QStringLiteral("O&K clicked")))
            << "Alt+K pressed no O&K";
        ASSERT_EQ(QApplication::focusWidget(), box);
    }

    // Typed alone, the keys type; in the drop-down list a letter picks its line.
    for (QWidget* box : boxes.boxes()) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // what is typed replaces what is shown
        QTest::keyClick(box, Qt::Key_C);
        QTest::keyClick(box, Qt::Key_5);
    }
    EXPECT_EQ(boxes.texts(), (QStringList{"c5", "c5", "C of C", "5", "5.00", "c5", "c5"}));
}

// The chords the boxes act on keep their meaning: select all, cut, paste, undo.
TEST(KeyboardRules, TheBoxesOwnChordsStillWork) {
    Boxes boxes;
    for (QWidget* box : QList<QWidget*>{boxes.line, boxes.combo, boxes.text, boxes.plain}) {
        SCOPED_TRACE(box->metaObject()->className());
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("1.5"));
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_V})
            QTest::keyClick(box, key, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(boxes.texts().mid(0, 2), (QStringList{"1.5", "1.5"}));
    EXPECT_EQ(boxes.texts().mid(5, 2), (QStringList{"1.5", "1.5"}));
}

// Every drop-down list of the program, with no rule of its own, opens with the line Enter takes
// highlighted: the line of the value the box shows (its chosen entry, else the line holding its
// text however it was set); an editable box's text that no line holds shows no line, and Enter
// keeps it; a box that cannot be typed in opens on its chosen entry, else the first. Without the
// rule a list with nothing chosen showed no line, and its first Down took the second.
TEST(KeyboardRules, EveryDropDownListOpensOnTheLineEnterTakes) {
    common::gui::useKeyboardRules();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const struct {
        const char* name;
        bool editable;
        int chosen;
        const char* text;
    } boxes[] = {
        {"NothingChosen", false, -1, ""},
        {"EntryChosen", false, 2, ""},
        {"TypedText", true, -1, "typed"},
        {"TextOfALine", true, -1, "Gamma"},
        // The text set over the entry the first added line made chosen (a form's setEditText):
        // the list opens on the text's line, not the entry behind it.
        {"TextSetOverTheFirstLine", true, 0, "Gamma"},
        {"TextOfNoLine", true, 1, "typed"},
    };
    for (const auto& b : boxes) {
        auto* box = new QComboBox;
        box->setObjectName(QString::fromLatin1(b.name));
        box->setEditable(b.editable);
        box->addItems({"Alpha", "Beta", "Gamma", "Delta"});
        box->setCurrentIndex(b.chosen);
        if (b.editable)
            box->setEditText(QString::fromLatin1(b.text));
        layout->addWidget(box);
    }
    ASSERT_TRUE(testsupport::showActive(window));
    for (int round = 0; round < 2; ++round) // a list opened again keeps the rule
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(&window), QStringList()) << round;

    // As the keys drive it: the list opened with Alt+Down on nothing chosen shows the first
    // line, Down goes to the second and Enter takes it.
    auto* box = window.findChild<QComboBox*>(QStringLiteral("NothingChosen"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(
        testsupport::waitUntil([list] { return list->isVisible(); }, QStringLiteral("the list open")));
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "Beta");
}
