#pragma once
// The pictures of the main window's eleven tool buttons (Icon_Enabled and Icon_Disabled),
// drawn at run time: 18 x 18 pixels, grey when disabled.

#include <QIcon>
#include <QPixmap>

namespace stenrow {

// Picture of tool button `index` (0..10), drawn for `scale` device pixels to one (none: the
// highest of the program's screens); an index without a picture gives a blank one.
QPixmap toolPicture(int index, bool enabled, qreal scale = 0);
// Both pictures of the button as one icon (normal and disabled modes), each drawn for the scale
// of the screen it shows on.
QIcon toolIcon(int index);

} // namespace stenrow
