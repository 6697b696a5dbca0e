/*
 * Lets tests wait on windows and keys by running the event loop instead of sleeping. A Watch polls
 * on a timer while the test is blocked, for example inside a dialog's exec(), hands the awaited
 * modal window to the test's answer and then checks that the window goes. Running watches are kept
 * in one shared list, which the listener at the bottom empties when a test ends. The other
 * functions poll or spin the loop directly, and a failed wait says which windows were up.
 */
#include "Waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testsupport {

namespace {

// Fractions are kept: 1500 ms gives 1.5.
double seconds(std::chrono::milliseconds bound) {
    return std::chrono::duration<double>(bound).count();
}

// A dialog with the object name box and the title Save gives: QDialog box "Save".
std::string named(const QWidget* w) {
    if (!w)
        return "none";
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    if (w->isWindow() && !w->windowTitle().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(w->windowTitle());
    return name.toStdString();
}

// Where the windows and the keys are, for a wait that failed.
std::string windowsNow() {
    return "modal window: " + named(QApplication::activeModalWidget()) +
           "; active window: " + named(QApplication::activeWindow()) +
           "; keys in: " + named(QApplication::focusWidget());
}

// A dialog is rejected so that its exec() returns to the blocked test with the result of a cancel.
void closeModal(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// Polls for the modal window; answers it; then sees that it goes. Past the bound it fails the
// test and closes whatever modal window comes up, until its test ends.
class Watch : public QObject {
public:
    enum class Must { ComeUp, MayNotComeUp };

    Watch(QString awaited, std::function<void(QWidget*)> answer, std::function<QWidget*()> up, Must must,
          bool* answered)
        : awaited_(std::move(awaited)), answer_(std::move(answer)), up_(std::move(up)), must_(must),
          answered_(answered) {
        // Registered here and removed in the destructor, so the list holds no deleted watch,
        // whichever way it ends.
        live().append(this);
        clock_.start();
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }
    ~Watch() override { live().removeAll(this); }

    // The test ends: a window it awaited and never saw fails it.
    void endWithTheTest() {
        // A watch that gave up has already failed the test, and one whose window may stay away has
        // nothing to report.
        if (stage_ == Stage::Awaiting && must_ == Must::ComeUp)
            ADD_FAILURE() << "the test ended before " << awaited_.toStdString() << " came up";
        delete this;
    }
    static QList<Watch*>& live() {
        static QList<Watch*> watches;
        return watches;
    }

private:
    enum class Stage { Awaiting, Answered, GivenUp };

    void tick() {
        switch (stage_) {
        case Stage::Awaiting:
            if (QWidget* modal = up_()) {
                // The stage changes before the answer runs, since the answer can spin the event
                // loop or end the test's wait.
                stage_ = Stage::Answered;
                answeredModal_ = modal;
                if (answered_)
                    *answered_ = true;
                // The window gets a full bound of its own to go away, however long it took to come
                // up.
                clock_.restart();
                // The answer may run a loop of its own (a box it opens): the timer waits.
                timer_.stop();
                // The answer may delete this watch, for instance by destroying the ModalWatch that
                // owns it; no member may be touched then.
                const QPointer<Watch> self(this);
                answer_(modal);
                if (self)
                    timer_.start();
                return;
            }
            if (!overdue())
                return;
            if (must_ == Must::MayNotComeUp)
                return finish();
            ADD_FAILURE() << "waited " << seconds(kWaitBound) << " s for " << awaited_.toStdString()
                          << "; none came up (" << windowsNow() << ")";
            // The timer keeps running in this stage: a window that comes up late would otherwise
            // block the test in its exec().
            stage_ = Stage::GivenUp;
            return;
        case Stage::Answered:
            // Gone means hidden or deleted; the QPointer turns null in the second case.
            if (!answeredModal_ || !answeredModal_->isVisible())
                return finish();
            if (!overdue())
                return;
            ADD_FAILURE() << awaited_.toStdString() << ": still up " << seconds(kWaitBound)
                          << " s after it was answered, closed (" << windowsNow() << ")";
            closeModal(answeredModal_);
            return finish();
        case Stage::GivenUp:
            // Come up too late, nobody answers it: closed, so that the test goes on to fail.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << named(modal) << " came up after the wait for " << awaited_.toStdString()
                              << " had given up: closed";
                closeModal(modal);
                return finish();
            }
            return;
        }
    }
    bool overdue() const { return clock_.elapsed() > kWaitBound.count(); }
    void finish() {
        timer_.stop();
        // Deletion waits for the event loop because this runs inside the timeout of timer_, a
        // member that would be destroyed during its own signal.
        deleteLater();
    }

    QString awaited_;
    std::function<void(QWidget*)> answer_;
    std::function<QWidget*()> up_;
    Must must_;
    bool* answered_;
    Stage stage_ = Stage::Awaiting;
    QPointer<QWidget> answeredModal_;
    QElapsedTimer clock_;
    QTimer timer_;
};

} // namespace

::testing::AssertionResult waitUntil(const std::function<bool()>& done, const QString& awaited,
                                     std::chrono::milliseconds bound) {
    // qWaitFor handles events between its checks, so `done` can depend on timers and posted
    // events.
    if (QTest::qWaitFor(done, static_cast<int>(bound.count())))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << seconds(bound) << " s for " << awaited.toStdString()
                                         << " (" << windowsNow() << ")";
}

::testing::AssertionResult showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // For a child widget this is the window around it, since exposure and activation belong to the
    // top-level window.
    QWidget* top = window.window();
    return waitUntil(
        [top] {
            return top->windowHandle() && top->windowHandle()->isExposed() &&
                   QApplication::activeWindow() == top;
        },
        QString::fromStdString(named(top)) + QStringLiteral(" shown and active"));
}

::testing::AssertionResult keyClicksDone() {
    // A button pressed by key can stay down for a moment before it clicks, so a test that read on
    // at once would miss the click's effect.
    QString pressed;
    const auto released = [&pressed] {
        const auto widgets = QApplication::allWidgets();
        for (QWidget* w : widgets) {
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isDown()) {
                pressed = QString::fromStdString(named(button));
                return false;
            }
        }
        return true;
    };
    if (!released())
        if (auto waited = waitUntil(released, QStringLiteral("the button pressed with a key to click"));
            !waited)
            return waited << ": " << pressed.toStdString() << " is still down";
    // What the click posted, until the events are quiet for a moment (as a window opened by the
    // click takes the keys once its command has ended).
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    // processEvents leaves deleteLater() requests pending when no loop is running, so they are
    // carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ::testing::AssertionSuccess();
}

// The key is sent from inside a running loop, as a real one is. If it opens a modal dialog with
// exec(), this returns after that dialog has closed; a target already deleted gets no key.
void pressFromEventLoop(const QPointer<QWidget>& target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        if (target)
            QTest::keyClick(target, key, modifiers);
        loop.quit();
    });
    loop.exec();
}

// Null until the modal window is visible, active and holds the focus itself or in a child, so a
// key sent after that reaches it.
QWidget* modalWithTheKeys() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || QApplication::activeWindow() != modal)
        return nullptr;
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == modal || modal->isAncestorOf(focus)) ? modal : nullptr;
}

void whenModalUp(const QString& awaited, std::function<void(QWidget*)> answer, std::function<QWidget*()> up) {
    // The watch owns itself: it is deleted when it finishes or when the test ends.
    new Watch(awaited, std::move(answer), std::move(up), Watch::Must::ComeUp, nullptr);
}

ModalWatch::ModalWatch(const QString& awaited, std::function<void(QWidget*)> answer,
                       std::function<QWidget*()> up)
    : watch_(new Watch(awaited, std::move(answer), std::move(up), Watch::Must::MayNotComeUp, &answered_)) {}

ModalWatch::~ModalWatch() {
    // Ends a watch still running, which would otherwise write to answered_ after this object is
    // gone.
    delete watch_.data();
}

void WatchesEndWithTheirTest::OnTestEnd(const ::testing::TestInfo&) {
    // A copy, because each watch removes itself from the shared list as it is deleted in the loop.
    const QList<Watch*> left = Watch::live();
    for (Watch* watch : left)
        watch->endWithTheTest();
}

} // namespace testsupport
