#pragma once
// Acts on modal windows as the program opens them: each step waits for a visible modal
// window it has not acted on yet and runs its action on it. A modal window that no step
// expects is closed and fails the test; so does a step left over.

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace bramiktest {

class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;

    ModalScript() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.setInterval(5);
        timer_.start(); // also watches for modal windows that no step expects
    }
    ~ModalScript() {
        timer_.stop();
        if (!steps_.empty())
            ADD_FAILURE() << steps_.size() << " modal window(s) expected but never shown";
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Action action) {
        steps_.push_back(std::move(action));
        elapsed_.start();
        timer_.start();
        return *this;
    }
    size_t pending() const { return steps_.size(); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && !modal->property(kHandled).toBool()) {
            modal->setProperty(kHandled, true);
            if (steps_.empty()) {
                ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            Action action = std::move(steps_.front());
            steps_.pop_front();
            elapsed_.start();
            action(modal);
            return;
        }
        if (!steps_.empty() && elapsed_.elapsed() > 10000) {
            timer_.stop();
            ADD_FAILURE() << "no modal window shown in time";
            if (modal)
                modal->close();
        }
    }

    static constexpr const char* kHandled = "bramiktest.handled";
    QTimer timer_;
    QElapsedTimer elapsed_;
    std::deque<Action> steps_;
};

} // namespace bramiktest
