#include "common/services/Clock.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace common {

namespace {
qint64 toMs(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    return static_cast<qint64>(std::ceil(std::min(seconds, 1e7) * 1000.0));
}

// Waits up to `ms` for the next event of this thread's event loop, or sleeps `ms` where the
// thread has none: a wait for a window to show goes on as soon as the window system answers,
// not at the end of a slice of sleep.
void awaitEvents(qint64 ms) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    // The slice's own timer is the event that ends the wait when nothing else comes.
    QTimer slice;
    slice.setSingleShot(true);
    slice.setTimerType(Qt::PreciseTimer);
    slice.start(static_cast<int>(ms));
    QEventLoop().processEvents(QEventLoop::WaitForMoreEvents);
}

QElapsedTimer& processTimer() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const {
    return processTimer().elapsed();
}

void SystemClock::pauseSeconds(double seconds) {
    // Always waits a little, as a wait on a real clock does for zero.
    const qint64 deadline = monotonicMs() + std::max<qint64>(toMs(seconds), 1);
    for (qint64 left = deadline - monotonicMs(); left > 0; left = deadline - monotonicMs())
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 20)));
}

bool SystemClock::waitWithEvents(double seconds, const std::function<bool()>& stop) {
    const qint64 deadline = monotonicMs() + toMs(seconds);
    do {
        processEvents();
        if (stop && stop())
            return true;
        const qint64 left = deadline - monotonicMs();
        if (left <= 0)
            break;
        awaitEvents(std::min<qint64>(left, 10));
    } while (true);
    return false;
}

void SystemClock::processEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

QDateTime VirtualClock::now() const {
    return start_.addMSecs(elapsedMs_);
}

void VirtualClock::pauseSeconds(double seconds) {
    ++pauses_;
    const qint64 ms = std::max<qint64>(toMs(seconds), 1);
    waited_ += static_cast<double>(ms) / 1000.0;
    elapsedMs_ += ms;
}

bool VirtualClock::waitWithEvents(double seconds, const std::function<bool()>& stop) {
    const qint64 total = toMs(seconds);
    waited_ += static_cast<double>(total) / 1000.0;
    const qint64 deadline = elapsedMs_ + total;
    do {
        processEvents();
        if (stop && stop())
            return true;
        if (elapsedMs_ >= deadline)
            break;
        elapsedMs_ = std::min(deadline, elapsedMs_ + stepMs_);
    } while (true);
    return false;
}

void VirtualClock::processEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace common
