#include "common/gui/HeldInput.h"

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
    if (depth_ > 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void HeldInput::hold() {
    if (depth_++ == 0 && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void HeldInput::release() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    std::vector<Held> held;
    held.swap(held_);
    for (Held& h : held)
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver.data(), h.event.release());
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    if (depth_ == 0 || !operatorInput(*event))
        return QObject::eventFilter(watched, event);
    held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone())});
    // A close request held is not refused: it is answered once the hold ends.
    event->ignore();
    return true;
}

} // namespace common::gui
