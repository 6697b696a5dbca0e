#pragma once
// Access keys that two controls of one window, or two commands of one menu, share: Alt and the
// letter would reach only one of them (or move between them), so each caption's underlined
// letter must be its own in the window it stands in.

#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;

namespace testsupport {

// The letters shared within `window`, one line each naming the captions that share it
// ("C: \"Print &Cal Due?\", \"&Cancel\""); empty when every letter is its own. Counted are the
// buttons, the labels with a buddy, the group boxes and the tabs that the window shows, or
// would show once opened (a control hidden by its own window's mode counts while that mode is
// shown: call it once in each mode); controls in other windows are not counted.
QStringList repeatedAccessKeys(QWidget* window);

// The same for one menu's commands, and for a menu bar's titles.
QStringList repeatedAccessKeys(const QMenu* menu);
QStringList repeatedAccessKeys(const QMenuBar* bar);

} // namespace testsupport
