#pragma once
// For the suites that run under a real window manager (WindowManager*, through
// under-window-manager.sh): a helper program's output, the window ids of an X property,
// and waits that keep the events running.
#include "Waits.h"

#include <functional>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

inline QString output(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The X windows listed in a property of window ids, in order ("0x..." each).
inline QList<quint64> windowIds(const QString& xpropLine) {
    QList<quint64> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(xpropLine.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

// Waits (events running) until `done` holds or the wait's bound (Waits.h) has passed: waitUntil
// for the checks that say themselves what they awaited. The window manager's part comes as
// events, and what it did is read back from the display: a check waits for what it expects,
// never a fixed time.
inline bool eventually(const std::function<bool()>& done) {
    return static_cast<bool>(waitUntil(done, QStringLiteral("the window manager's part")));
}

// The window manager has framed the window: its title bar and borders are known.
inline bool framed(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

} // namespace testsupport
