// The operator's input held back while the program waits with window events running: keys,
// clicks, shortcuts and the window system's close requests reach nothing during the hold and
// reach their objects in order once it ends, held again by a hold that begins before they have
// arrived; the program's own events pass; a hold inside a hold ends with the outer one; and what
// was held for an object that went meanwhile is dropped.
#include "common/gui/HeldInput.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>

namespace {

// A widget that records the input it receives, by event type and key.
class Recorder : public QWidget {
public:
    QStringList got;

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            got << QStringLiteral("key %1").arg(static_cast<QKeyEvent*>(e)->text());
            return true;
        case QEvent::MouseButtonPress:
            got << QStringLiteral("press");
            return true;
        case QEvent::MouseButtonRelease:
            got << QStringLiteral("release");
            return true;
        case QEvent::Close:
            got << QStringLiteral("close");
            e->ignore();
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

// The event as the window system delivers it (sendEvent would make it the program's own).
template <typename E> void fromTheWindowSystem(QObject* to, E event) {
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(to, &event);
}

void key(QObject* to, const char* text) {
    fromTheWindowSystem(to,
                        QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(text)));
}

void click(QWidget* to) {
    const QPointF at(2, 2);
    fromTheWindowSystem(to, QMouseEvent(QEvent::MouseButtonPress, at, to->mapToGlobal(at), Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier));
    fromTheWindowSystem(to, QMouseEvent(QEvent::MouseButtonRelease, at, to->mapToGlobal(at), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier));
}

TEST(HeldInput, TheOperatorsInputWaitsForTheHoldsEndAndComesInOrder) {
    Recorder window;
    QAction action;
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    common::gui::HeldInput held;

    held.hold();
    key(&window, "1");
    click(&window);
    fromTheWindowSystem(&window, QCloseEvent());
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+Q")), 0);
    QCoreApplication::sendEvent(&action, &shortcut);
    key(&window, "2");
    // The program's own close is no input of the operator's.
    QCloseEvent byTheProgram;
    QCoreApplication::sendEvent(&window, &byTheProgram);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.got, QStringList{QStringLiteral("close")});
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(held.heldCount(), 6);

    // Held again inside: nothing goes before the outer hold ends.
    held.hold();
    held.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.got.size(), 1);

    // A hold that begins before the input handed on has arrived holds it again.
    held.release();
    held.hold();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.got.size(), 1);
    EXPECT_EQ(triggered, 0);

    held.release();
    EXPECT_FALSE(held.holding());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.got,
              (QStringList{QStringLiteral("close"), QStringLiteral("key 1"), QStringLiteral("press"),
                           QStringLiteral("release"), QStringLiteral("close"), QStringLiteral("key 2")}));
    EXPECT_EQ(triggered, 1) << "the shortcut goes to its action";

    // Without a hold the input goes at once.
    key(&window, "3");
    EXPECT_EQ(window.got.back(), QStringLiteral("key 3"));
}

TEST(HeldInput, InputHeldForAWindowThatWentIsDropped) {
    Recorder stays;
    auto* goes = new Recorder;
    common::gui::HeldInput held;
    held.hold();
    key(goes, "x");
    key(&stays, "y");
    delete goes;
    held.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(stays.got, QStringList{QStringLiteral("key y")});
}

} // namespace
