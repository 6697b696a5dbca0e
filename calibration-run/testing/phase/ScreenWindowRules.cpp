/*
 * Turns a test screen's close request into the abort question and passes unanswered Alt+letter
 * keys to the main window's menu bar. follow() sets up both for one screen; after that, the event
 * filter asks for the main window again at each such key press, so no pointer to it is kept here.
 */
#include "calibration-run/testing/phase/ScreenWindowRules.h"

#include "common/gui/KeyboardRules.h"
#include "common/gui/WindowCloses.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace runval {

ScreenWindowRules::ScreenWindowRules(std::function<QWidget*()> mainWindow, std::function<void()> askAbort)
    : mainWindow_(mainWindow), askAbort_(std::move(askAbort)) {}

void ScreenWindowRules::follow(QWidget* screen) {
    if (!screen)
        return;
    screen->installEventFilter(this);
    common::gui::closeAs(screen, [this, kept = QPointer<QWidget>(screen)] {
        // The guarded pointer reads null once the screen is deleted, and a hidden screen asks
        // nothing.
        if (kept && kept->isVisible() && askAbort_)
            askAbort_();
    });
}

bool ScreenWindowRules::openMainMenu(QWidget* mainWindow, QChar letter) {
    auto* bar = mainWindow ? mainWindow->findChild<QMenuBar*>() : nullptr;
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return false;
    for (QAction* item : bar->actions()) {
        QMenu* menu = item->menu();
        if (!menu || !item->isVisible() || !item->isEnabled() ||
            common::gui::accessKey(item->text()).toUpper() != letter.toUpper())
            continue;
        bar->setActiveAction(item);
        // Activating the bar's item should have popped the menu up; if not, false leaves the key
        // unconsumed.
        if (!menu->isVisible())
            return false;
        // The keys start on its first item, as when the menu is opened from the main window.
        for (QAction* first : menu->actions())
            if (!first->isSeparator() && first->isVisible() && first->isEnabled()) {
                menu->setActiveAction(first);
                break;
            }
        return true;
    }
    return false;
}

bool ScreenWindowRules::eventFilter(QObject* watched, QEvent* event) {
    auto* screen = qobject_cast<QWidget*>(watched);
    if (!screen || !screen->isWindow())
        return false;
    if (event->type() == QEvent::KeyPress) {
        // An Alt+letter that reached the window itself: none of its controls answered it.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad state is ignored, but Shift or Ctrl with Alt fails the equality. Key_A to Key_Z
        // equal the capitals' character codes, so Alt+F passes 'F' on.
        const bool altLetter = (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
                               key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
        if (altLetter && mainWindow_ && openMainMenu(mainWindow_(), QChar(key->key()))) {
            event->accept();
            return true;
        }
    }
    return false;
}

} // namespace runval
