// The keys of screens that are plain widgets: Enter and Escape as in a dialog, lists chosen
// from with the keys, the current line selected, the tab order of the layout.
#include "common/gui/ScreenKeys.h"

#include "KeyChecks.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

template <typename W> W* named(QWidget* parent, const char* name, W* widget) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setParent(parent);
    return widget;
}

// A screen with a text box, a tick box, a text area and Back, Next (default) and Cancel;
// `pressed` names the button each key pressed.
struct Screen {
    explicit Screen(bool withCancel) {
        auto* layout = new QVBoxLayout(&widget);
        for (QWidget* w :
             std::initializer_list<QWidget*>{named(&widget, "Box", new QLineEdit),
                                             named(&widget, "Tick", new QCheckBox(QStringLiteral("Tick"))),
                                             named(&widget, "Notes", new QPlainTextEdit)})
            layout->addWidget(w);
        for (const char* name : {"Back", "Next", "Cancel"}) {
            auto* b = named(&widget, name, new QPushButton(QString::fromLatin1(name)));
            layout->addWidget(b);
            QObject::connect(b, &QPushButton::clicked,
                             [this, name] { pressed << QString::fromLatin1(name); });
        }
        button("Next")->setDefault(true);
        common::gui::useDialogKeys(&widget, withCancel ? button("Cancel") : nullptr);
        EXPECT_TRUE(testsupport::showActive(widget));
    }
    QPushButton* button(const char* name) {
        return widget.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QWidget* control(const char* name) { return widget.findChild<QWidget*>(QString::fromLatin1(name)); }

    QWidget widget;
    QStringList pressed;
};

} // namespace

TEST(ScreenKeys, EnterPressesTheFocusedButtonElseTheDefaultAndEscapeCancels) {
    struct Case {
        bool withCancel;
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* disabled;         // a button disabled first
        const char* pressed;          // the button pressed; empty: none
        const char* hidden = nullptr; // a button hidden first (still enabled)
    } cases[] = {
        {true, "Box", Qt::Key_Return, Qt::NoModifier, nullptr, "Next"},
        {true, "Box", Qt::Key_Enter, Qt::KeypadModifier, nullptr, "Next"},
        {true, "Tick", Qt::Key_Return, Qt::NoModifier, nullptr, "Next"},
        {true, "Back", Qt::Key_Return, Qt::NoModifier, nullptr, "Back"},
        {true, "Cancel", Qt::Key_Return, Qt::NoModifier, nullptr, "Cancel"},
        {true, "Notes", Qt::Key_Return, Qt::NoModifier, nullptr, ""}, // a new line in the text area
        {true, "Box", Qt::Key_Return, Qt::NoModifier, "Next", ""},
        {true, "Box", Qt::Key_Return, Qt::ControlModifier, nullptr, ""},
        {true, "Box", Qt::Key_Escape, Qt::NoModifier, nullptr, "Cancel"},
        {true, "Box", Qt::Key_Escape, Qt::NoModifier, "Cancel", ""},
        {false, "Box", Qt::Key_Escape, Qt::NoModifier, nullptr, ""},
        {false, "Box", Qt::Key_Return, Qt::NoModifier, nullptr, "Next"},
        {true, "Box", Qt::Key_Escape, Qt::NoModifier, nullptr, "", "Cancel"},
        {true, "Box", Qt::Key_Return, Qt::NoModifier, nullptr, "", "Next"},
        {true, "Notes", Qt::Key_Escape, Qt::NoModifier, nullptr, "Cancel"}, // the text area leaves Escape
        {true, "Box", Qt::Key_Escape, Qt::ShiftModifier, nullptr, ""},
        {true, "Box", Qt::Key_Return, Qt::AltModifier, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + QTest::toString(QKeySequence(c.key | c.modifiers)));
        Screen screen(c.withCancel);
        if (c.disabled)
            screen.button(c.disabled)->setEnabled(false);
        if (c.hidden)
            screen.button(c.hidden)->hide();
        QWidget* focus = screen.control(c.focus);
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_EQ(screen.pressed.join(QLatin1Char(',')), QString::fromLatin1(c.pressed));
    }
}

TEST(ScreenKeys, AListChosenFromByClickIsChosenFromWithEnterOrSpace) {
    QListWidget list;
    list.addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QList<int> chosen;
    common::gui::chooseWithKeys(&list, [&chosen](const QModelIndex& line) { chosen << line.row(); });
    ASSERT_TRUE(testsupport::showActive(list));
    list.setCurrentRow(1);
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Space);
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&list, Qt::Key_Return, Qt::AltModifier); // not a choice
    EXPECT_EQ(chosen, (QList<int>{1, 2, 2}));
}

// A list that takes the keys with its first line current (drawn as chosen) has that line
// selected, in one or many-line selection, each time it is filled again; a line made
// current beside a selection leaves the selection as it is.
TEST(ScreenKeys, TheLineShownCurrentIsSelected) {
    for (const auto mode : {QAbstractItemView::SingleSelection, QAbstractItemView::ExtendedSelection}) {
        SCOPED_TRACE(mode);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* list = new QListWidget(&window);
        layout->addWidget(other);
        layout->addWidget(list);
        list->setSelectionMode(mode);
        common::gui::selectCurrentLine(list);
        ASSERT_TRUE(testsupport::showActive(window));
        for (int filling = 0; filling < 2; ++filling) {
            other->setFocus();
            list->clear();
            list->addItems({QStringLiteral("PROC1"), QStringLiteral("PROC2")});
            QTest::keyClick(other, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), list);
            ASSERT_EQ(list->currentRow(), 0);
            EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        }
        list->clearSelection();
        list->item(1)->setSelected(true);
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(1)});
    }
}

// A screen opens with the keys on its chosen option where they would start on another option
// of the same set; a set that chooses none, a chosen option that cannot take the keys, tick
// boxes, a group that is not exclusive and keys given elsewhere are left as they are.
TEST(ScreenKeys, TheKeysStartOnTheChosenOption) {
    enum class Set { AutoExclusive, ExclusiveGroup, OpenGroup, TickBoxes };
    const struct Case {
        const char* name;
        Set set;
        int chosen;          // the option ticked; -1: none
        bool chosenDisabled; // the chosen option disabled
        bool boxFirst;       // a text box has been given the keys
        const char* keys;    // where the keys are once the screen is up
    } cases[] = {
        {"options", Set::AutoExclusive, 2, false, false, "Option2"},
        {"exclusive group", Set::ExclusiveGroup, 1, false, false, "Option1"},
        {"first chosen", Set::AutoExclusive, 0, false, false, "Option0"},
        {"none chosen", Set::AutoExclusive, -1, false, false, "Option0"},
        {"chosen disabled", Set::AutoExclusive, 2, true, false, "Option0"},
        {"keys given to the box", Set::AutoExclusive, 2, false, true, "Box"},
        {"open group", Set::OpenGroup, 2, false, false, "Option0"},
        {"tick boxes", Set::TickBoxes, 2, false, false, "Option0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget screen;
        auto* layout = new QVBoxLayout(&screen);
        auto* group = new QButtonGroup(&screen);
        group->setExclusive(c.set == Set::ExclusiveGroup);
        std::vector<QAbstractButton*> options;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("Option%1").arg(i);
            QAbstractButton* option = c.set == Set::TickBoxes
                                          ? static_cast<QAbstractButton*>(new QCheckBox(name))
                                          : new QRadioButton(name);
            named(&screen, name.toLatin1().constData(), option);
            if (c.set == Set::ExclusiveGroup || c.set == Set::OpenGroup)
                group->addButton(option);
            layout->addWidget(option);
            options.push_back(option);
        }
        auto* box = named(&screen, "Box", new QLineEdit);
        layout->addWidget(box);
        if (c.chosen >= 0) {
            options[static_cast<size_t>(c.chosen)]->setChecked(true);
            options[static_cast<size_t>(c.chosen)]->setEnabled(!c.chosenDisabled);
        }
        if (c.boxFirst)
            box->setFocus();
        common::gui::keysOnChosenOption(&screen);
        ASSERT_TRUE(testsupport::showActive(screen));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.keys);
    }
}

// Two columns of frames, the controls made in another order than they stand: Tab walks the
// left frame from the top, row by row, then the right one, then the buttons below.
TEST(ScreenKeys, TheTabOrderFollowsTheLayout) {
    QWidget screen;
    QLineEdit* made[7];
    const char* names[7] = {"Interval", "Serial", "Model", "Room", "Mains", "Humidity", "Ref"};
    for (int i = 0; i < 7; ++i)
        made[i] = named(&screen, names[i], new QLineEdit);
    auto* next = named(&screen, "Next", new QPushButton(QStringLiteral("Next")));
    auto* back = named(&screen, "Back", new QPushButton(QStringLiteral("Back")));
    const auto frame = [&screen](const char* name, std::initializer_list<std::pair<int, QWidget*>> rows) {
        auto* box = named(&screen, name, new QGroupBox(QString::fromLatin1(name)));
        auto* grid = new QGridLayout(box);
        for (const auto& [row, w] : rows)
            grid->addWidget(w, row, w->objectName() == QLatin1String("Humidity") ? 1 : 0);
        return box;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(frame("Instrument", {{2, made[6]}, {0, made[2]}, {1, made[1]}, {3, made[0]}}));
    auto* right = new QVBoxLayout;
    right->addWidget(frame("Environment", {{1, made[4]}, {0, made[3]}, {0, made[5]}}));
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(next);
    auto* page = new QVBoxLayout(&screen);
    page->addLayout(columns);
    page->addLayout(buttons);
    common::gui::tabOrderFromLayout(&screen);
    ASSERT_TRUE(testsupport::showActive(screen));
    made[2]->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked.join(QLatin1Char(',')),
              QStringLiteral("Model,Serial,Ref,Interval,Room,Humidity,Mains,Back,Next"));
}

// A grid whose frame on the right stands beside three rows of the left column, and a stack
// whose shown page holds controls: Tab reads the three rows before the frame beside them, the
// row below them after it, and the stack's controls where the stack stands.
TEST(ScreenKeys, TheTabOrderReadsTheRowsBesideATallControlAsOneBandAndWalksIntoAStack) {
    QWidget screen;
    const auto edit = [&screen](const char* name) { return named(&screen, name, new QLineEdit); };
    auto* grid = new QGridLayout;
    auto* tall = named(&screen, "Tall", new QGroupBox(QStringLiteral("Tall")));
    auto* tallLayout = new QVBoxLayout(tall);
    tallLayout->addWidget(edit("TallTop"));
    tallLayout->addWidget(edit("TallBottom"));
    grid->addWidget(tall, 0, 1, 3, 1);
    grid->addWidget(edit("Below"), 3, 0);
    grid->addWidget(edit("BelowRight"), 3, 1);
    for (int row = 2; row >= 0; --row)
        grid->addWidget(edit(row == 0 ? "First" : row == 1 ? "Second" : "Third"), row, 0);
    auto* stack = named(&screen, "Stack", new QStackedWidget);
    auto* shown = new QWidget;
    auto* shownLayout = new QHBoxLayout(shown);
    shownLayout->addWidget(edit("InStack"));
    stack->addWidget(shown);
    stack->addWidget(new QLabel(QStringLiteral("Another page")));
    auto* next = named(&screen, "Next", new QPushButton(QStringLiteral("Next")));
    auto* page = new QVBoxLayout(&screen);
    page->addWidget(stack);
    page->addLayout(grid);
    page->addWidget(next);
    common::gui::tabOrderFromLayout(&screen);
    ASSERT_TRUE(testsupport::showActive(screen));
    screen.findChild<QLineEdit*>(QStringLiteral("InStack"))->setFocus();
    QStringList walked;
    for (const QWidget* control : testsupport::tabWalk())
        walked << control->objectName();
    EXPECT_EQ(walked.join(QLatin1Char(',')),
              QStringLiteral("InStack,First,Second,Third,TallTop,TallBottom,Below,BelowRight,Next"));
}

// A drop-down list opened with Alt+Down shows highlighted the line Enter takes: the chosen
// entry, else the line holding the box's text; an editable box's text that no line holds shows
// no line, and a box that cannot be typed in with nothing chosen its first. Enter at once keeps
// what the box shows; Down goes to the next line (the first where none shows) and Enter takes
// it. Without the rule a list with nothing chosen showed no line, and its first Down took the
// second; a typed text no line holds opened on the first line, and Enter replaced the text.
TEST(ScreenKeys, ADropDownListOpensWithTheLineEnterTakesHighlighted) {
    const struct {
        const char* name;
        bool editable;
        int chosen;       // the box's entry before the list opens; -1 none
        const char* text; // the text of an editable box
        int highlighted;  // the line highlighted as the list opens; -1 none
    } cases[] = {
        {"nothing chosen", false, -1, "", 0},
        {"an entry chosen", false, 2, "", 2},
        {"an editable box without a text of the list", true, -1, "typed", -1},
        {"an editable box with a text of no line over a chosen entry", true, 1, "30", -1},
        {"an editable box holding a line's text", true, -1, "Gamma", 2},
        {"an editable box holding a line's text over another entry", true, 0, "Gamma", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool enterAtOnce : {false, true}) {
            SCOPED_TRACE(enterAtOnce ? "Enter at once" : "Down, then Enter");
            for (int round = 0; round < 2; ++round) { // a list opened again keeps the rule
                QWidget screen;
                auto* box = named(&screen, "Box", new QComboBox);
                box->setEditable(c.editable);
                box->addItems({"Alpha", "Beta", "Gamma", "Delta"});
                box->setCurrentIndex(c.chosen);
                if (c.editable)
                    box->setEditText(QString::fromLatin1(c.text));
                const QString shown = box->currentText();
                common::gui::highlightLineOnOpen(box);
                auto* layout = new QVBoxLayout(&screen);
                layout->addWidget(box);
                ASSERT_TRUE(testsupport::showActive(screen));
                box->setFocus();
                QAbstractItemView* view = box->view();
                for (int open = 0; open <= round; ++open) {
                    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
                    ASSERT_TRUE(testsupport::waitUntil([view] { return view->isVisible(); },
                                                       QStringLiteral("the list open")));
                    if (c.highlighted < 0) {
                        EXPECT_FALSE(view->currentIndex().isValid()) << view->currentIndex().row();
                        EXPECT_FALSE(view->selectionModel()->hasSelection());
                    } else {
                        EXPECT_EQ(view->currentIndex().row(), c.highlighted);
                        EXPECT_TRUE(view->selectionModel()->isSelected(view->currentIndex()));
                    }
                    if (open < round) {
                        QTest::keyClick(view, Qt::Key_Escape);
                        ASSERT_TRUE(testsupport::waitUntil([view] { return !view->isVisible(); },
                                                           QStringLiteral("the list shut")));
                    }
                }
                if (enterAtOnce) {
                    QTest::keyClick(view, Qt::Key_Return);
                    EXPECT_FALSE(view->isVisible()) << "Enter shuts the list";
                    EXPECT_EQ(box->currentText(), c.highlighted < 0 ? shown : box->itemText(c.highlighted));
                    EXPECT_TRUE(box->hasFocus()) << "the keys back in the box";
                    continue;
                }
                QTest::keyClick(view, Qt::Key_Down);
                EXPECT_EQ(view->currentIndex().row(), c.highlighted + 1);
                QTest::keyClick(view, Qt::Key_Return);
                EXPECT_EQ(box->currentText(), box->itemText(c.highlighted + 1));
            }
        }
    }
}
