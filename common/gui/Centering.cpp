#include "common/gui/Centering.h"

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

} // namespace common::gui
