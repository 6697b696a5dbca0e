#pragma once
// The waits of the window tests. Each waits for a condition with the events running and fails
// the test, naming what it awaited, once a bound has passed: none waits a fixed time, none
// counts event pumps, and none can hang. A loaded machine makes a wait longer, never wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <QApplication>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace testsupport {

// How long a wait may last before the test fails: far beyond what a loaded machine running the
// sanitizer build needs, far below the test's time limit.
inline constexpr std::chrono::milliseconds kWaitBound{30000};

// Runs the events until `done` holds. For EXPECT_TRUE / ASSERT_TRUE: fails, naming `awaited`,
// when it does not hold within `bound`.
::testing::AssertionResult waitUntil(const std::function<bool()>& done, const QString& awaited,
                                     std::chrono::milliseconds bound = kWaitBound);

// Shows `window`, asks for it to be activated and waits until it (or the window it lies in) is
// on the screen and the active window. For EXPECT_TRUE / ASSERT_TRUE: fails, naming the window,
// when it is not within the bound. A window shown already is only activated and awaited.
::testing::AssertionResult showActive(QWidget& window);

// A button pressed with a key (an access key, the space bar) is drawn pressed and clicks a
// moment later, from a timer. Waits until every such button has clicked, then runs what the
// clicks posted, so that a window they opened or closed has settled.
::testing::AssertionResult keyClicksDone();

// Presses `key` on `target` from an event loop, as the program's keys come (a window the key
// closes is deleted once the loop has it back, not in a box's loop the key opens); nothing when
// `target` is gone by then.
void pressFromEventLoop(const QPointer<QWidget>& target, Qt::Key key,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The modal window that is up with the keys: shown, the active window, the keyboard focus in
// it. None otherwise.
QWidget* modalWithTheKeys();

// The modal window that is up, when it is a W; none otherwise.
template <class W> W* modalOf() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

// Answers the next modal window: once `up` gives a window (by default the modal window that has
// the keys), `answer` runs with it, from a timer that runs inside the window's own event loop.
// The test fails, naming `awaited`, when none comes up within the bound, or when the window is
// still up a bound after it was answered; such a window is closed, so that the test goes on.
void whenModalUp(const QString& awaited, std::function<void(QWidget* modal)> answer,
                 std::function<QWidget*()> up = modalWithTheKeys);

// The same for a window that may not come up at all: the watch ends with this object, and
// answered() says whether the window came.
class ModalWatch {
public:
    ModalWatch(const QString& awaited, std::function<void(QWidget* modal)> answer,
               std::function<QWidget*()> up = modalWithTheKeys);
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool answered() const { return answered_; }

private:
    QPointer<QObject> watch_;
    bool answered_ = false;
};

// Ends the watches a test left behind when it ends (the test main installs it).
class WatchesEndWithTheirTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override;
};

} // namespace testsupport
