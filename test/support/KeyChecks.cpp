#include "KeyChecks.h"

#include "common/gui/KeyboardRules.h"
#include "Waits.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

namespace {

QString keyedName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The control that has the keyboard: a combo box or spin box rather than its own line edit.
QWidget* keyedControl(QWidget* focus) {
    QWidget* parent = focus ? focus->parentWidget() : nullptr;
    if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    return focus;
}

// The frame a control is taken with: its outermost group box inside the window, else itself.
QWidget* frameTakenWith(QWidget* window, QWidget* control) {
    QWidget* block = control;
    for (QWidget* w = control->parentWidget(); w && w != window; w = w->parentWidget())
        if (qobject_cast<QGroupBox*>(w))
            block = w;
    return block;
}

QRect placeInWindow(QWidget* window, QWidget* w) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// `next` comes after `previous` as a laid-out page is read: below it (the next row), or to its
// right (further along the row, or the next column); never above it or to its left on its row.
bool readsAfter(const QRect& previous, const QRect& next) {
    return next.top() > previous.bottom() || next.left() > previous.right();
}

QString orderFault(QWidget* window, QWidget* a, QWidget* b) {
    const auto place = [&](QWidget* w) {
        const QRect r = placeInWindow(window, w);
        return QStringLiteral("%1 (%2,%3 %4x%5)")
            .arg(keyedName(w))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    return QStringLiteral("%1 -> %2").arg(place(a), place(b));
}

QStringList repeatedKeys(const QList<std::pair<QString, QString>>& captions) {
    QMap<QChar, QString> first;
    QStringList faults;
    for (const auto& [caption, owner] : captions) {
        const QChar key = common::gui::accessKey(caption).toUpper();
        if (key.isNull())
            continue;
        if (first.contains(key))
            faults << QStringLiteral("%1: %2 and %3").arg(key, first.value(key), owner);
        else
            first.insert(key, owner);
    }
    return faults;
}

// Shown with `window` (a dialog the window owns has keys of its own).
bool shownWith(QWidget* window, QWidget* w) {
    return w->window() == window->window() && w->isVisibleTo(window);
}

} // namespace

QList<QWidget*> tabWalk(int limit) {
    QList<QWidget*> walk;
    QWidget* start = keyedControl(QApplication::focusWidget());
    if (!start)
        return walk;
    walk << start;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = keyedControl(QApplication::focusWidget());
        if (!now || now == start)
            break;
        walk << now;
    }
    return walk;
}

QStringList tabOrderFaults(QWidget* window, const QList<QWidget*>& walk) {
    QStringList faults;
    QList<QWidget*> left; // the frames walked through and left
    for (qsizetype i = 1; i < walk.size(); ++i) {
        QWidget* a = walk.at(i - 1);
        QWidget* b = walk.at(i);
        QWidget* blockA = frameTakenWith(window, a);
        QWidget* blockB = frameTakenWith(window, b);
        if (blockA == blockB) {
            if (!readsAfter(placeInWindow(window, a), placeInWindow(window, b)))
                faults << orderFault(window, a, b);
            continue;
        }
        left << blockA;
        if (left.contains(blockB))
            faults << QStringLiteral("back into %1: %2").arg(keyedName(blockB), orderFault(window, a, b));
        else if (!readsAfter(placeInWindow(window, blockA), placeInWindow(window, blockB)))
            faults << orderFault(window, blockA, blockB);
    }
    return faults;
}

namespace {

// The captions `window` shows with its controls (buttons, frames, labels of a box, tabs), each
// with a line naming its control; the enabled controls' alone when asked.
QList<std::pair<QString, QString>> shownCaptions(QWidget* window, bool enabledOnly) {
    QList<std::pair<QString, QString>> captions;
    const auto add = [&](QWidget* w, const QString& caption, const QString& kind = QString()) {
        captions.push_back({caption, keyedName(w) + kind + QStringLiteral(" \"") + caption + u'"'});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownWith(window, w) || (enabledOnly && !w->isEnabled()))
            continue;
        if (const auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, button->text());
        else if (const auto* frame = qobject_cast<QGroupBox*>(w))
            add(w, frame->title());
        else if (const auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(w, label->text());
        else if (const auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(w, tabs->tabText(i), QStringLiteral(" tab"));
    }
    return captions;
}

} // namespace

QStringList repeatedAccessKeys(QWidget* window) {
    return repeatedKeys(shownCaptions(window, false));
}

QStringList keysSharedWithMenuBar(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window->window());
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar)
        return {};
    QMap<QChar, QString> menus;
    for (const QAction* item : bar->actions())
        if (!item->isSeparator() && item->isVisible() && item->isEnabled())
            if (const QChar key = common::gui::accessKey(item->text()).toUpper(); !key.isNull())
                menus.insert(key, QStringLiteral("menu bar \"") + item->text() + u'"');
    QStringList faults;
    for (const auto& [caption, owner] : shownCaptions(window, true))
        if (const QChar key = common::gui::accessKey(caption).toUpper(); !key.isNull() && menus.contains(key))
            faults << QStringLiteral("%1: %2 and %3").arg(key, menus.value(key), owner);
    return faults;
}

QStringList repeatedAccessKeys(const QList<QAction*>& items) {
    QList<std::pair<QString, QString>> captions;
    for (const QAction* item : items)
        if (!item->isSeparator())
            captions.push_back({item->text(), u'"' + item->text() + u'"'});
    return repeatedKeys(captions);
}

QStringList buttonsWithoutAccessKey(QWidget* window) {
    QStringList faults;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (shownWith(window, button) && common::gui::accessKey(button->text()).isNull())
            faults << keyedName(button) + QStringLiteral(" \"") + button->text() + u'"';
    return faults;
}

QStringList repeatedMenuAccessKeys(QMainWindow* window) {
    QStringList faults;
    for (const QString& fault : repeatedAccessKeys(window->menuBar()->actions()))
        faults << QStringLiteral("menu bar: ") + fault;
    for (QMenu* menu : window->findChildren<QMenu*>())
        for (const QString& fault : repeatedAccessKeys(menu->actions()))
            faults << QStringLiteral("%1: %2").arg(menu->title(), fault);
    return faults;
}

namespace {

// The line a box's list is to open on for what the box shows: its chosen entry when that is what
// it shows, else the line holding its text; a text no line holds gives none (-1) in a box that
// can be typed in, the chosen entry or the first line in one that cannot.
int expectedLine(const QComboBox* box) {
    const QString shown = box->currentText();
    const int chosen = box->currentIndex();
    const int holding = box->findText(shown, Qt::MatchExactly);
    if (chosen >= 0 && box->itemText(chosen) == shown)
        return chosen;
    if (holding >= 0)
        return holding;
    return box->isEditable() ? -1 : std::max(chosen, 0);
}

QString lineName(int row) {
    return row < 0 ? QStringLiteral("none") : QString::number(row);
}

// Opens `box`'s list as the engineer opens it (the focus on the box, then Alt+Down); false with a
// fault when it does not open.
bool openList(QComboBox* box, QStringList& faults) {
    QAbstractItemView* list = box->view();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    if (waitUntil([list] { return list->isVisible(); }, QStringLiteral("the list of ") + keyedName(box)))
        return true;
    faults << keyedName(box) + QStringLiteral(": the list did not open on Alt+Down");
    return false;
}

// The line the open list of `box` shows highlighted, -1 for none; a fault when it is not `expected`.
void checkHighlighted(QComboBox* box, int expected, QStringList& faults) {
    QAbstractItemView* list = box->view();
    const QModelIndex current = list->currentIndex();
    const bool highlighted = current.isValid() && list->selectionModel()->isSelected(current);
    const int row = highlighted ? current.row() : -1;
    // No line current at all where none is to be: else Down would go past a line unseen.
    if (row != expected || (expected < 0 && current.isValid()))
        faults << QStringLiteral("%1 showing \"%2\": line %3 expected, %4 highlighted")
                      .arg(keyedName(box), box->currentText(), lineName(expected),
                           current.isValid() && !highlighted
                               ? QStringLiteral("none, %1 current").arg(current.row())
                               : lineName(row));
}

void shutList(QComboBox* box) {
    QAbstractItemView* list = box->view();
    if (list->isVisible())
        box->hidePopup();
    waitUntil([list] { return !list->isVisible(); },
              QStringLiteral("the list of ") + keyedName(box) + QStringLiteral(" shut"));
}

// A short text for `box` that none of its lines holds.
QString textOfNoLine(const QComboBox* box) {
    QString text = QStringLiteral("7");
    while (box->findText(text, Qt::MatchExactly) >= 0)
        text += QLatin1Char('7');
    return text;
}

// The shortest text of `box`'s lines (a box may refuse a long line typed into it).
QString shortestLine(const QComboBox* box) {
    QString shortest = box->itemText(0);
    for (int row = 1; row < box->count(); ++row)
        if (box->itemText(row).size() < shortest.size())
            shortest = box->itemText(row);
    return shortest;
}

} // namespace

QStringList listsOpeningWithoutTheLineEnterTakes(QWidget* window) {
    QStringList faults;
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
            continue;
        // The value the box shows, however it was set.
        if (!openList(box, faults))
            continue;
        checkHighlighted(box, expectedLine(box), faults);
        shutList(box);
        if (!box->isEditable())
            continue;
        // A text of no line, then a line's text; Enter straight after Alt+Down keeps it. The
        // window is not told of these texts (its box and the box's text are silent meanwhile), so
        // that what it made of the box's own text stands when that text is given back.
        const QSignalBlocker silentBox(box);
        const QSignalBlocker silentText(box->lineEdit());
        const QString own = box->currentText();
        for (const QString& given : {textOfNoLine(box), shortestLine(box)}) {
            box->setEditText(given);
            const QString shown = box->currentText(); // as the box keeps it (a length it cuts to)
            if (!openList(box, faults))
                continue;
            checkHighlighted(box, expectedLine(box), faults);
            QTest::keyClick(box->view(), Qt::Key_Return);
            if (box->view()->isVisible())
                faults << QStringLiteral("%1 showing \"%2\": Enter left the list open")
                              .arg(keyedName(box), shown);
            else if (box->currentText() != shown)
                faults << QStringLiteral("%1 showing \"%2\": Enter made it \"%3\"")
                              .arg(keyedName(box), shown, box->currentText());
            shutList(box);
        }
        box->setEditText(own);
    }
    return faults;
}

bool closeAsTheWindowManager(QWidget* window) {
    window = window->window();
    window->winId(); // the native window the close comes through
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
    return close.isAccepted();
}

} // namespace testsupport
