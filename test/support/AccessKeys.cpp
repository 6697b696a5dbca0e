/*
 * Collects captions under their access key and reports each letter that gathered more than one.
 * Both public routes, over a window's widgets and over a list of actions, fill the same kind of
 * map through add() and turn it into lines with repeated().
 */
#include "AccessKeys.h"

#include "common/gui/KeyboardRules.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QWidget>

namespace testsupport {

namespace {

// Each letter with the captions that carry it, in the order they were met.
using Captions = QMap<QChar, QStringList>;

// Captions without an access key are skipped. Upper case makes "&Cal" and "&cancel" meet under C.
void add(Captions& keys, const QString& caption) {
    const QChar key = common::gui::accessKey(caption);
    if (!key.isNull())
        keys[key.toUpper()].append(caption);
}

// QMap iterates in key order, so the lines come sorted by letter.
QStringList repeated(const Captions& keys) {
    QStringList lines;
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (it.value().size() > 1)
            lines.append(
                QStringLiteral("%1: \"%2\"").arg(it.key(), it.value().join(QStringLiteral("\", \""))));
    return lines;
}

QStringList repeatedInActions(const QList<QAction*>& actions) {
    Captions keys;
    for (const QAction* action : actions)
        if (action->isVisible() && !action->isSeparator())
            add(keys, action->text());
    return repeated(keys);
}

} // namespace

QStringList repeatedAccessKeys(QWidget* window) {
    Captions keys;
    // The search is recursive and also finds the contents of child dialogs, which the window()
    // test drops.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Shown with its window (or kept hidden only by its window not being shown yet).
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        if (const auto* button = qobject_cast<QAbstractButton*>(w))
            add(keys, button->text());
        else if (const auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(keys, label->text());
        else if (const auto* frame = qobject_cast<QGroupBox*>(w))
            add(keys, frame->title());
        else if (const auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(keys, tabs->tabText(i));
    }
    return repeated(keys);
}

// Only the menu's own actions are looked at; a submenu counts by its title and needs a call of its
// own.
QStringList repeatedAccessKeys(const QMenu* menu) {
    return repeatedInActions(menu->actions());
}

QStringList repeatedAccessKeys(const QMenuBar* bar) {
    return repeatedInActions(bar->actions());
}

} // namespace testsupport
