#include "common/gui/Centering.h"

#include "common/gui/Twips.h"
#include "common/gui/WindowFit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace common::gui {

void OpenOnScreenOf(QWidget* window, const QWidget* opener) {
    if (!window || !opener || window->isVisible())
        return;
    QScreen* screen = ScreenFor(opener);
    if (screen && window->screen() != screen)
        window->setScreen(screen);
}

void CenterForm(QWidget* window) {
    if (!window)
        return;
    if (window->parentWidget())
        OpenOnScreenOf(window, window->parentWidget());
    QScreen* screen = ScreenFor(window);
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
        // Sized for the owner's screen, not the first one.
        OpenOnScreenOf(screen, ownerWindow);
    }
    // Sized from its contents within its screen's room; a size given before is kept where the
    // room allows it, and never smaller than the contents ask.
    FitToRoom(screen, screen->testAttribute(Qt::WA_Resized) ? screen->size() : QSize());
    if (!ownerWindow || !ownerWindow->isVisible()) {
        CenterForm(screen);
    } else {
        const QRect area = ownerWindow->frameGeometry();
        screen->move(area.x() + (area.width() - screen->width()) / 2,
                     area.y() + (area.height() - screen->height()) / 2 - twipsAboveCentre / kTwipsPerPixel);
    }
    KeepInRoom(screen);
    screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace common::gui
