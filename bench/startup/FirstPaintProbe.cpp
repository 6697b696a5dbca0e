// Loaded into a program by bench_startup_paint (LD_PRELOAD) to tell when its main window was
// first painted. The program itself is not changed: when its application object is made, the
// probe watches every event; the first paint of a maximised top-level window is followed by
// a queued call, which runs once that paint is done (the window's contents drawn and handed
// to the display). It writes the moment (CLOCK_MONOTONIC, the clock the benchmark started the
// program by) and the window's counts to the file named by BENCH_FIRST_PAINT, then ends the
// process at once. Without BENCH_FIRST_PAINT it does nothing.
#include "bench/startup/WindowCounts.h"

#include <cstdio>
#include <ctime>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace {

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QString file) : file_(std::move(file)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || queued_ || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!window || !window->isMaximized() || !window->isVisible())
            return false;
        queued_ = true;
        QPointer<QWidget> painted(window);
        QMetaObject::invokeMethod(
            this, [this, painted] { report(painted); }, Qt::QueuedConnection);
        return false;
    }

private:
    void report(const QPointer<QWidget>& window) {
        const qint64 paintedNs = monotonicNs();
        const bench::WindowCounts counts = window ? bench::countWindow(*window) : bench::WindowCounts{};
        QFile out(file_);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(QStringLiteral("painted_ns=%1 %2\n").arg(paintedNs).arg(counts.toText()).toUtf8());
            out.close();
        }
        std::fflush(nullptr);
        std::_Exit(0);
    }

    QString file_;
    bool queued_ = false;
};

void installProbe() {
    const QString file = qEnvironmentVariable("BENCH_FIRST_PAINT");
    if (file.isEmpty())
        return;
    auto* probe = new FirstPaintProbe(file);
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
