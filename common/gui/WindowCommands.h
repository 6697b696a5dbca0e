#pragma once
// What the main windows share in building their commands and tool-button pictures.

#include "common/services/ErrorPolicy.h"

#include <functional>
#include <map>
#include <QColor>
#include <QKeySequence>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QObject;
class QPainter;
class QWidget;

namespace common::gui {

// A window's command: a QAction owned by the window, named as its control (the tests find it
// by that name), added to the menu when one is given and kept in the window's table by name.
// Triggering it runs the command under the error guard, with the box the window shows for an
// error that reaches one of its commands.
QAction* addNamedAction(QWidget& owner, std::map<QString, QAction*>& table, QMenu* menu, const char* name,
                        const QString& caption, const QKeySequence& key, std::function<void()> command,
                        std::function<common::ErrorBox()> errorBox);

// Enables or disables the commands named, each found by `find` (a menu command's QAction or a
// tool button); a name `find` does not know is passed over.
void setCommandsEnabled(const QStringList& names, bool enabled,
                        const std::function<QObject*(const QString&)>& find);

// A tool-button picture's arrow: a round-capped line with a filled head at `to`.
void paintArrow(QPainter& p, const QColor& colour, QPointF from, QPointF to);

// A sheet of paper with ruled lines `ruleInset` short of its right edge.
void paintRuledSheet(QPainter& p, const QColor& edge, const QColor& paper, const QColor& rule,
                     const QRectF& r, qreal ruleInset);

} // namespace common::gui
