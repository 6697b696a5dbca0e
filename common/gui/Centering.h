#pragma once
// Window placement shared by every program.

class QWidget;

namespace common::gui {

// Centres the window on its screen (the primary screen when it has none yet).
void CenterForm(QWidget* window);

} // namespace common::gui
