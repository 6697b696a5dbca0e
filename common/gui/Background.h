#pragma once
// The laboratory's background picture: Background.jpg of the programs folder, which the
// display tool sets, drawn behind a screen's controls when the file exists.

class QString;
class QWidget;

namespace common::gui {

// Gives `window` the picture of `folder` as its background, scaled to the window's size.
// False (nothing changed) when there is no picture or it cannot be read.
bool ApplyBackgroundPicture(QWidget* window, const QString& folder);

} // namespace common::gui
