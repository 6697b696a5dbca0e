#include "common/gui/Centering.h"

#include "common/gui/Twips.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace common::gui {

void CenterForm(QWidget* window) {
    if (!window)
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

void PresentOwnedWindow(QWidget* screen, QWidget* owner, int twipsAboveCentre) {
    if (!screen)
        return;
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (ownerWindow) {
        // A plain window tells the window manager nothing of its owner; a dialog-type window
        // carries the owner as its transient-for hint, so it stays in front of it.
        Qt::WindowFlags flags = screen->windowFlags();
        const Qt::WindowFlags type = flags & Qt::WindowType_Mask;
        if (type == Qt::Widget || type == Qt::Window)
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
        if (screen->parentWidget() != ownerWindow || flags != screen->windowFlags())
            screen->setParent(ownerWindow, flags);
    }
    if (!screen->testAttribute(Qt::WA_Resized))
        screen->adjustSize();
    else if (!screen->sizeHint().isEmpty()) // never smaller than its contents ask
        screen->resize(screen->size().expandedTo(screen->sizeHint()).boundedTo(screen->maximumSize()));
    if (!ownerWindow || !ownerWindow->isVisible()) {
        CenterForm(screen);
    } else {
        const QRect area = ownerWindow->frameGeometry();
        QPoint at(area.x() + (area.width() - screen->width()) / 2,
                  area.y() + (area.height() - screen->height()) / 2 - twipsAboveCentre / kTwipsPerPixel);
        if (QScreen* shown = ownerWindow->screen()) {
            const QRect room = shown->availableGeometry();
            at.setX(
                std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - screen->width())));
            at.setY(
                std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - screen->height())));
        }
        screen->move(at);
    }
    screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace common::gui
