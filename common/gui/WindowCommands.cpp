/*
 * Builds named window commands, switches them on and off, and draws pieces of tool-button
 * pictures. An action goes into the caller's table under its object name, where a lookup passed to
 * the enabling function can find it again. The painting functions leave their pen and brush set on
 * the painter, so a caller that needs its own must save and restore them.
 */
#include "common/gui/WindowCommands.h"

#include <algorithm>
#include <cmath>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

namespace common::gui {

QAction* addNamedAction(QWidget& owner, std::map<QString, QAction*>& table, QMenu* menu, const char* name,
                        const QString& caption, const QKeySequence& key, std::function<void()> command,
                        std::function<common::ErrorBox()> errorBox) {
    auto* action = new QAction(caption, &owner);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, &owner,
                     [action, command = std::move(command), errorBox = std::move(errorBox)] {
                         // An action without a command does nothing when triggered. The error box
                         // is asked for at each trigger, before the command runs, not when the
                         // action is made.
                         if (command)
                             common::guard(action->objectName(), command, errorBox());
                     });
    if (menu)
        menu->addAction(action);
    table[action->objectName()] = action;
    return action;
}

void setCommandsEnabled(const QStringList& names, bool enabled,
                        const std::function<QObject*(const QString&)>& find) {
    for (const QString& name : names) {
        QObject* command = find(name);
        if (auto* action = qobject_cast<QAction*>(command))
            action->setEnabled(enabled);
        else if (auto* widget = qobject_cast<QWidget*>(command))
            widget->setEnabled(enabled);
    }
}

void paintArrow(QPainter& p, const QColor& colour, QPointF from, QPointF to) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // At least 1, so that equal end points do not divide by zero.
    const qreal len = std::max<qreal>(1.0, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    QPolygonF head;
    // From (0,0) to (10,0), u is (1,0) and n is (0,1): the head is (12,0), (7,3), (7,-3), its tip
    // 2 past the end.
    head << to + u * 2 << to - u * 3 + n * 3 << to - u * 3 - n * 3;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

void paintRuledSheet(QPainter& p, const QColor& edge, const QColor& paper, const QColor& rule,
                     const QRectF& r, qreal ruleInset) {
    p.setPen(QPen(edge, 1));
    p.setBrush(paper);
    p.drawRect(r);
    p.setPen(QPen(rule, 1));
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - ruleInset, y));
}

} // namespace common::gui
