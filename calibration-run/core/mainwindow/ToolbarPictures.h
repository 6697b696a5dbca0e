#pragma once
// Pictures of the main window: the 14 toolbar buttons in their enabled and disabled
// form, the two serial port pictures and the window icon, drawn at run time.

#include <QIcon>
#include <QPixmap>

namespace runval {

// Picture of toolbar button `index` (0..13), 18 x 18 pixels drawn for `scale` device pixels to
// one (none: the highest of the program's screens); grey when disabled.
QPixmap toolbarPicture(int index, bool enabled, qreal scale = 0);
// The icon of toolbar button `index`: its enabled picture for the normal, active and selected
// modes and its disabled picture for the disabled mode, as an icon holding the two pictures
// gives them. Each picture is drawn for the scale of the screen the button shows on when the
// icon is first asked for it there (a button is shown in one state at a time), into the same
// cache as toolbarPicture().
QIcon toolbarIcon(int index);
// The serial port picture: a green open plug or a red closed one, 22 x 22 pixels (for the
// highest scale of the program's screens, as the window icon).
QPixmap portPicture(bool open);
QIcon programIcon();

} // namespace runval
