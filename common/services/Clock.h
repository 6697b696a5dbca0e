#pragma once
// One clock for every wait of the suite. Programs use SystemClock; tests use a
// virtual clock, so that a 2 s pause or a 10 s timeout costs the test suite nothing.

#include <functional>
#include <QDateTime>

namespace common {

class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps back (for time-outs).
    virtual qint64 monotonicMs() const = 0;

    // Waits the given seconds without letting window events run.
    virtual void pauseSeconds(double seconds) = 0;
    // Waits the given seconds while pending window events run; returns early (true)
    // as soon as `stop` answers true after an event pump.
    virtual bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) = 0;
    // Lets pending window events run once.
    virtual void processEvents() = 0;
};

// The real clock: waits sleep in short slices instead of spinning.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void pauseSeconds(double seconds) override;
    bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) override;
    void processEvents() override;
};

// A clock that jumps: every wait advances it at once. Event pumps still run real
// pending events, so that windows stay testable.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));

    QDateTime now() const override;
    qint64 monotonicMs() const override { return elapsedMs_; }
    void pauseSeconds(double seconds) override;
    bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) override;
    void processEvents() override;

    void advanceMs(qint64 ms) { elapsedMs_ += ms; }
    // Total of all waits asked for, in seconds.
    double waitedSeconds() const { return waited_; }
    int pauseCount() const { return pauses_; }
    // Step by which waitWithEvents advances between event pumps.
    void setStepMs(qint64 step) { stepMs_ = step; }

private:
    QDateTime start_;
    qint64 elapsedMs_ = 0;
    qint64 stepMs_ = 100;
    double waited_ = 0;
    int pauses_ = 0;
};

} // namespace common
