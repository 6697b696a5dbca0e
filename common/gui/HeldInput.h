#pragma once
// Holds back the operator's input while the program waits with window events running (an
// exchange with an instrument): the windows paint and the timers tick, but keys, mouse
// buttons and wheel turns, shortcuts and the window system's close requests go nowhere
// meanwhile. Once the hold ends they reach the objects they were for, in the order they came
// (those whose object has gone are dropped), so that what was typed ahead is kept and nothing
// typed or clicked during the wait starts a second exchange or closes the screen under it.
// The program's own events (a close the program asks for, a click it makes) pass.

#include <memory>
#include <QObject>
#include <QPointer>
#include <vector>

class QEvent;

namespace common::gui {

class HeldInput : public QObject {
public:
    HeldInput() = default;
    ~HeldInput() override;
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Holds nest: the input goes on at the end of the outermost.
    void hold();
    void release();
    bool holding() const { return depth_ > 0; }
    // Input events held so far in this hold.
    int heldCount() const { return static_cast<int>(held_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    // An event handed on at the end of a hold, until it has reached its object: a hold that
    // begins meanwhile holds it again (it is no longer the window system's once posted).
    struct Replay {
        QPointer<QObject> receiver;
        const QEvent* event;
    };
    void watch(bool on);
    void dropGone();

    std::vector<Held> held_;
    std::vector<Replay> replaying_;
    int depth_ = 0;
    bool watching_ = false;
};

} // namespace common::gui
