#include "common/gui/HeldInput.h"

#include <algorithm>
#include <QCoreApplication>
#include <QEvent>

namespace common::gui {

namespace {

// The operator's input: what the window system delivers from the keyboard, the mouse, a
// touch screen or a tablet, and its close requests.
bool operatorInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return event.spontaneous();
    case QEvent::Shortcut: // a key that matched a shortcut: it comes from the keyboard alone
        return true;
    default:
        return false;
    }
}

} // namespace

HeldInput::~HeldInput() {
    watch(false);
}

void HeldInput::watch(bool on) {
    if (on == watching_ || !QCoreApplication::instance())
        return;
    watching_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

void HeldInput::dropGone() {
    // Qt throws away what was posted to an object that is deleted.
    std::erase_if(replaying_, [](const Replay& r) { return r.receiver.isNull(); });
}

void HeldInput::hold() {
    ++depth_;
    watch(true);
}

void HeldInput::release() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    std::vector<Held> held;
    held.swap(held_);
    for (Held& h : held) {
        if (!h.receiver)
            continue;
        replaying_.push_back({h.receiver, h.event.get()});
        QCoreApplication::postEvent(h.receiver.data(), h.event.release());
    }
    dropGone();
    if (replaying_.empty())
        watch(false);
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    const auto replay = std::find_if(replaying_.begin(), replaying_.end(),
                                     [event](const Replay& r) { return r.event == event; });
    if (replay != replaying_.end()) {
        replaying_.erase(replay);
        const bool again = depth_ > 0;
        if (again)
            held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone())});
        dropGone();
        if (depth_ == 0 && replaying_.empty())
            watch(false);
        return again;
    }
    if (depth_ == 0 || !operatorInput(*event))
        return QObject::eventFilter(watched, event);
    held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone())});
    // A close request held is not refused: it is answered once the hold ends.
    event->ignore();
    return true;
}

} // namespace common::gui
