/*
 * Paints a picture file behind a window's controls by putting it into the window's palette as a
 * brush.
 */
#include "common/gui/Background.h"

#include "common/settings/SettingsFiles.h"

#include <QImage>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace common::gui {

bool ApplyBackgroundPicture(QWidget* window, const QString& folder) {
    if (!window)
        return false;
    const auto path = settings::BackgroundPicturePath(folder);
    if (!path)
        return false;
    const QImage image = QImageReader(*path).read();
    if (image.isNull())
        return false;
    QPalette p = window->palette();
    // Stretched without keeping proportions, to the size at this call; a later resize does not
    // rescale it.
    p.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(image).scaled(window->size())));
    window->setPalette(p);
    window->setAutoFillBackground(true);
    return true;
}

} // namespace common::gui
