#pragma once
// What a test screen's window does as a window of its own beside the run's main window:
// - Closed by the window manager (Alt+F4, the title bar's close), it asks what the run's abort
//   asks (go back to the test, save the results or discard them) and stays open unless the
//   run ends: a run is never left without its screen (common::gui::closeAs).
// - The main window's menus are reached from it by their access keys (Alt and the menu's
//   underlined letter), as from the main window, when none of the screen's own controls
//   answers the key.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace runval {

class ScreenWindowRules : public QObject {
public:
    // `mainWindow` gives the window whose menu bar the access keys open (none: they open
    // nothing); `askAbort` asks the abort question over the screen.
    ScreenWindowRules(std::function<QWidget*()> mainWindow, std::function<void()> askAbort);

    // The rules for `screen` (a test screen's window) as long as it lives.
    void follow(QWidget* screen);

    // Opens the menu of `mainWindow`'s menu bar whose access key is `letter`, its first item
    // highlighted; false when no shown and enabled menu has that key.
    static bool openMainMenu(QWidget* mainWindow, QChar letter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<QWidget*()> mainWindow_;
    std::function<void()> askAbort_;
};

} // namespace runval
