#pragma once
// The splash window of Runval's start-up and its progress log. The log is kept as written
// whether or not the window is open, so that what start-up reported can be read afterwards.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace common {
class Clock;
}

namespace runval {

class ProtForm;
struct RunContext;

class StartupProgress {
public:
    StartupProgress(RunContext& run, common::Clock& clock);
    ~StartupProgress(); // closes the window
    StartupProgress(const StartupProgress&) = delete;
    StartupProgress& operator=(const StartupProgress&) = delete;

    // Shows the window, busy, painted once, with `text` as its first lines.
    void open(const QString& text);
    void close();
    // Adds `text` to the log and to the window while it is open. The window's log is painted
    // at once when it was last painted a while ago (a slow step shows what came before it),
    // else with the next paint: at the latest when raise() shows the finished log.
    void log(const QString& text);
    // Adds the line `line` unless the log holds it already.
    void logOnce(const QString& line);
    void setBusy(bool busy);
    // Paints the window's whole log now (before a pause, which handles no events).
    void paintLog();
    // Brings the window to the front with its whole log painted.
    void raise();

    // The window while it is open (null before it opens and after it closes).
    ProtForm* window() const;
    // The log as written (lines end with "\n").
    const QString& text() const { return log_; }
    QStringList lines() const;

private:
    RunContext& run_;
    common::Clock& clock_;
    QString log_;
    QPointer<ProtForm> window_;
    qint64 logPaintedAtMs_ = 0; // on the clock's monotonic time
};

} // namespace runval
