#pragma once
// Pictures drawn at run time (tool-button pictures, the wizard's instrument pictures), drawn
// for the scale of the screen they show on, so that they are as sharp at 1.5x and 2x as at 1x
// instead of a 1x picture enlarged.

#include <functional>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QWidget;

namespace common::gui {

// `paint` on a clear square of `size` x `size` device-independent pixels, antialiased, drawn at
// `scale` device pixels to one (1, 1.5, 2, ...; the pixmap's device pixel ratio; none: the
// pictureScale() of the program); kept in the program's picture cache under `key` and the
// scale, so each is drawn once per program and scale.
QPixmap paintedPicture(const QString& key, int size, qreal scale, const std::function<void(QPainter&)>& paint);

// The ratio of device pixels to one of the screen `widget` shows on (none: the program's
// highest): the scale to draw its pictures at.
qreal pictureScale(const QWidget* widget = nullptr);

// An icon of the pictures `picture` gives for a mode, enabled or disabled, at a scale. It answers
// as an icon holding both pictures at every scale would (the disabled mode has its own picture,
// every other mode is made from the enabled one), each picture drawn when the icon is first
// asked for it at that scale: a button shows one mode at a time on one screen.
QIcon paintedIcon(std::function<QPixmap(bool enabled, qreal scale)> picture);

} // namespace common::gui
