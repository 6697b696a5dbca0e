// The keys given back after a box or a window: to the control typed in, its window made
// active, unless the engineer chose another control first or a window opened later is still
// open; and the focus frame shown as a window opens.
#include "common/gui/FocusReturn.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with two text boxes, the first holding "1.5" and the keys: a reading unless told
// it is a plain box.
struct TwoBoxWindow {
    explicit TwoBoxWindow(QWidget* owner = nullptr, bool firstIsReading = true) {
        if (owner)
            widget.setParent(owner, Qt::Window);
        auto* layout = new QVBoxLayout(&widget);
        first = new QLineEdit(QStringLiteral("1.5"));
        if (firstIsReading)
            common::gui::markAsReading(first);
        second = new QLineEdit(QStringLiteral("2"));
        layout->addWidget(first);
        layout->addWidget(second);
        EXPECT_TRUE(testsupport::showActive(widget));
        first->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), first);
        first->deselect();
    }

    QWidget widget;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

QString nameWithKeys() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("<none>");
    return focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                         : focus->objectName();
}

bool keysReachIn(QWidget* control) {
    return static_cast<bool>(testsupport::waitUntil(
        [control] {
            return QApplication::focusWidget() == control &&
                   QApplication::activeWindow() == control->window();
        },
        QStringLiteral("the keys in %1").arg(control->objectName())));
}

// The keys handed to a control whose window is not active yet wait for the window in a plain
// object (of no class of its own) hung on the window, gone once the control has them or has
// been passed over. None waits once no window has one and what they posted has run.
bool noHandOverPending() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows)
        for (const QObject* child : window->children())
            if (child->metaObject() == &QObject::staticMetaObject)
                return false;
    return true;
}

::testing::AssertionResult handOversDone() {
    auto done = testsupport::waitUntil(noHandOverPending, QStringLiteral("the keys handed over"));
    QCoreApplication::sendPostedEvents();
    return done;
}

// A dialog with one button, Continue, which has the keys and closes it.
struct ContinueDialog {
    explicit ContinueDialog(QWidget* owner) : dialog(owner) {
        auto* layout = new QVBoxLayout(&dialog);
        button = new QPushButton(QStringLiteral("Continue"));
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    QDialog dialog;
    QPushButton* button = nullptr;
};

} // namespace

// After a box that took the keys, the control typed in has them back, its window active and
// its text selected; a control gone, hidden or disabled meanwhile is left alone.
TEST(FocusReturn, TheControlTypedInHasTheKeysBackAfterABox) {
    enum class Meanwhile { Nothing, Hidden, Disabled, Deleted };
    for (const Meanwhile meanwhile :
         {Meanwhile::Nothing, Meanwhile::Hidden, Meanwhile::Disabled, Meanwhile::Deleted}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        TwoBoxWindow window;
        QPointer<QLineEdit> typedIn = window.first;
        bool selected = false; // its text selected once the box has gone, as when handed the keys
        {
            const common::gui::FocusReturn focus;
            // A box of a kind that returnKeysAfterWindows passes over (the test program turns it
            // on, as the programs do): what is given back is FocusReturn's own doing.
            QLineEdit box;
            box.setWindowFlag(Qt::SplashScreen);
            ASSERT_TRUE(testsupport::showActive(box));
            switch (meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::Hidden:
                typedIn->hide();
                break;
            case Meanwhile::Disabled:
                typedIn->setEnabled(false);
                break;
            case Meanwhile::Deleted:
                delete typedIn.data();
                break;
            }
            if (typedIn)
                QObject::connect(typedIn, &QLineEdit::selectionChanged, typedIn,
                                 [&] { selected = selected || typedIn->hasSelectedText(); });
        }
        if (meanwhile == Meanwhile::Nothing) {
            EXPECT_TRUE(keysReachIn(typedIn)) << "keys in " << nameWithKeys().toStdString();
            EXPECT_EQ(typedIn->selectedText(), QStringLiteral("1.5")) << "what is typed next replaces it";
        } else {
            // Passed over, once its window would have taken the keys: Qt gives none to a hidden or
            // disabled control, so its text selected is what shows that it was handed them.
            ASSERT_TRUE(handOversDone());
            EXPECT_FALSE(selected) << "handed the keys";
            EXPECT_TRUE(!typedIn || !typedIn->hasFocus());
        }
    }
}

// The keys are given back to a window that is not active: they go to the control once the
// window is active, unless the engineer clicked another control of it first.
TEST(FocusReturn, AControlClickedBeforeTheWindowIsActiveKeepsTheKeys) {
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "clicked" : "not clicked");
        TwoBoxWindow window;
        QLineEdit other;
        ASSERT_TRUE(testsupport::showActive(other));
        ASSERT_FALSE(window.widget.isActiveWindow());

        common::gui::giveFocusBack(window.first);
        ASSERT_FALSE(window.widget.isActiveWindow()) << "the window is activated a moment later";
        if (clicked) // what a click does to the focus, before the window is active
            window.second->setFocus(Qt::MouseFocusReason);
        QLineEdit* expected = clicked ? window.second : window.first;
        EXPECT_TRUE(keysReachIn(expected)) << "keys in " << nameWithKeys().toStdString();
        ASSERT_TRUE(handOversDone());
        EXPECT_EQ(QApplication::focusWidget(), expected) << "keys in " << nameWithKeys().toStdString();
    }
}

// A dialog of the program's own that closes gives the keys back to the control that had them
// when it opened, in the window beneath (a screen of its own over the main window, the dialog
// owned by the main window, as the window manager gives the keys to the dialog's owner).
TEST(KeysAfterWindows, AClosingDialogGivesTheKeysBackToTheWindowBeneath) {
    common::gui::returnKeysAfterWindows();
    QWidget main;
    main.resize(400, 300);
    main.show();
    TwoBoxWindow screen(&main);

    ContinueDialog question(&main);
    testsupport::whenModalUp(
        QStringLiteral("the question"),
        [&](QWidget*) {
            EXPECT_EQ(QApplication::focusWidget(), question.button);
            QTest::keyClick(question.button, Qt::Key_Space);
        },
        [&]() -> QWidget* {
            QDialog& dialog = question.dialog;
            return dialog.isVisible() && QApplication::activeWindow() == &dialog ? &dialog : nullptr;
        });
    EXPECT_EQ(question.dialog.exec(), QDialog::Accepted);
    ASSERT_TRUE(keysReachIn(screen.first)) << "keys in " << nameWithKeys().toStdString();
    EXPECT_EQ(screen.first->selectedText(), QStringLiteral("1.5"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.0005"));
    EXPECT_EQ(screen.first->text(), QStringLiteral("1.0005"));
}

// The keys handed back may be taken away and handed back again while the windows settle (a
// window manager passes them through the owner): the text is selected again each time, so that
// the reading typed next still replaces it; once the engineer has typed, it is left alone.
TEST(KeysAfterWindows, TheTextHandedBackStaysSelectedUntilTheEngineerTypes) {
    common::gui::returnKeysAfterWindows();
    TwoBoxWindow window;
    QLineEdit owner;
    common::gui::giveFocusBack(window.first);
    ASSERT_TRUE(keysReachIn(window.first));
    const auto awayAndBack = [&] {
        EXPECT_TRUE(testsupport::showActive(owner));
        window.first->deselect();
        window.widget.activateWindow();
        return keysReachIn(window.first);
    };
    ASSERT_TRUE(awayAndBack());
    EXPECT_EQ(window.first->selectedText(), QStringLiteral("1.5")) << "what is typed next adds to it";

    QTest::keyClicks(window.first, QStringLiteral("2"));
    ASSERT_EQ(window.first->text(), QStringLiteral("2"));
    ASSERT_TRUE(awayAndBack());
    EXPECT_FALSE(window.first->hasSelectedText()) << "the engineer's own text selected again";
}

// Only a reading has its text selected when the keys come back, so that the next reading
// replaces it; a plain box keeps its text and its cursor, and what is typed next goes where the
// cursor was (a "No" to a question over a form must not let the next key wipe the box).
TEST(KeysAfterWindows, OnlyAReadingHasItsTextSelectedWhenTheKeysComeBack) {
    common::gui::returnKeysAfterWindows();
    const struct {
        bool reading;
        const char* selected;
        const char* afterTyping;
    } cases[] = {
        {true, "1.5", "7"},
        {false, "", "1.75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading ? "reading" : "plain box");
        QWidget main;
        main.resize(400, 300);
        main.show();
        TwoBoxWindow window(&main, c.reading);
        window.first->setCursorPosition(2);
        ContinueDialog question(&main);
        testsupport::whenModalUp(
            QStringLiteral("the question"),
            [&](QWidget*) { QTest::keyClick(question.button, Qt::Key_Space); },
            [&]() -> QWidget* {
                QDialog& dialog = question.dialog;
                return dialog.isVisible() && QApplication::activeWindow() == &dialog ? &dialog : nullptr;
            });
        EXPECT_EQ(question.dialog.exec(), QDialog::Accepted);
        ASSERT_TRUE(keysReachIn(window.first)) << "keys in " << nameWithKeys().toStdString();
        ASSERT_TRUE(handOversDone());
        EXPECT_EQ(window.first->selectedText(), QLatin1String(c.selected));
        QTest::keyClicks(window.first, QStringLiteral("7"));
        EXPECT_EQ(window.first->text(), QLatin1String(c.afterTyping));
    }
}

// Where the keys go when a window closes: back to the control they came from, to its window
// when that control can no longer take them, to a window opened later that is still open,
// and nowhere else when the closing window no longer had them.
TEST(KeysAfterWindows, TheKeysGoWhereTheEngineerWorksNext) {
    common::gui::returnKeysAfterWindows();
    enum class Meanwhile { Nothing, ControlHidden, LaterWindowOpen, OtherWindowChosen };
    const struct Case {
        Meanwhile meanwhile;
        const char* keys; // the control with the keys once the window has closed
    } cases[] = {
        {Meanwhile::Nothing, "first"},
        {Meanwhile::ControlHidden, "second"},
        {Meanwhile::LaterWindowOpen, "later"},
        {Meanwhile::OtherWindowChosen, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TwoBoxWindow window;
        window.first->setObjectName(QStringLiteral("first"));
        window.second->setObjectName(QStringLiteral("second"));
        QLineEdit other;
        other.setObjectName(QStringLiteral("other"));
        if (c.meanwhile == Meanwhile::OtherWindowChosen) {
            ASSERT_TRUE(testsupport::showActive(other));
            window.first->activateWindow();
            ASSERT_TRUE(keysReachIn(window.first));
        }
        QLineEdit closing;
        closing.setObjectName(QStringLiteral("closing"));
        ASSERT_TRUE(testsupport::showActive(closing));
        QLineEdit later;
        later.setObjectName(QStringLiteral("later"));
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::ControlHidden:
            window.first->hide();
            break;
        case Meanwhile::LaterWindowOpen:
            ASSERT_TRUE(testsupport::showActive(later));
            break;
        case Meanwhile::OtherWindowChosen:
            other.activateWindow();
            ASSERT_TRUE(keysReachIn(&other));
            break;
        }
        closing.close();
        EXPECT_TRUE(testsupport::waitUntil([&] { return nameWithKeys() == QLatin1String(c.keys); },
                                           QStringLiteral("the keys in %1").arg(QLatin1String(c.keys))))
            << "keys in " << nameWithKeys().toStdString();
        ASSERT_TRUE(handOversDone());
        EXPECT_EQ(nameWithKeys(), QLatin1String(c.keys));
    }
}

// A window opens showing the focus frame of the control that holds the keys, as it would
// after Tab.
TEST(KeysAfterWindows, AWindowOpensWithTheFocusFrameShown) {
    common::gui::returnKeysAfterWindows();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* button = new QPushButton(QStringLiteral("Next"));
    layout->addWidget(button);
    ASSERT_TRUE(testsupport::showActive(dialog));
    button->setFocus();
    QStyleOptionButton option;
    option.initFrom(button);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange) << "the style draws no focus frame";
}
