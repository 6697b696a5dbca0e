#include "calibration-run/app/startup/StartupProgress.h"

#include "calibration-run/core/windows/ProtForm.h"
#include "common/gui/SplashParts.h"
#include "common/services/Clock.h"

namespace runval {

namespace {
const QString kProgressLineEnd = QStringLiteral("\n");
// Lines logged within this time of the last paint of the log wait for the next one: a
// start-up's steps follow each other faster than a reader could follow the lines.
constexpr qint64 kLogPaintIntervalMs = 100;
} // namespace

StartupProgress::StartupProgress(RunContext& run, common::Clock& clock) : run_(run), clock_(clock) {}

StartupProgress::~StartupProgress() {
    close();
}

void StartupProgress::open(const QString& text) {
    window_ = new ProtForm(run_);
    window_->setBusy(true);
    // The first lines are in the window's first paint. The window is on the screen before
    // anything more is logged: the log is painted from here on without letting events run.
    window_->appendLogLater(text);
    log_ += text;
    common::gui::showOnScreen(*window_, clock_);
    window_->paintLog(); // only when showing the window left the log unpainted
    logPaintedAtMs_ = clock_.monotonicMs();
}

void StartupProgress::close() {
    if (window_) {
        window_->close();
        delete window_.data();
    }
}

void StartupProgress::log(const QString& text) {
    log_ += text;
    if (!window_)
        return;
    window_->appendLogLater(text);
    if (const qint64 now = clock_.monotonicMs(); now - logPaintedAtMs_ >= kLogPaintIntervalMs) {
        window_->paintLog();
        logPaintedAtMs_ = now;
    }
}

void StartupProgress::logOnce(const QString& line) {
    if (!log_.contains(line))
        log(line + kProgressLineEnd);
}

void StartupProgress::setBusy(bool busy) {
    if (window_)
        window_->setBusy(busy);
}

void StartupProgress::paintLog() {
    if (!window_)
        return;
    window_->paintLog();
    logPaintedAtMs_ = clock_.monotonicMs();
}

void StartupProgress::raise() {
    if (!window_)
        return;
    window_->raise();
    paintLog();
}

ProtForm* StartupProgress::window() const {
    return window_.data();
}

QStringList StartupProgress::lines() const {
    QStringList lines = log_.split(kProgressLineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace runval
