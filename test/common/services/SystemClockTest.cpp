// The real clock's wait with events: the window events run while it waits, it ends when its
// condition holds after one of them, and otherwise at its time, also on a thread without the
// program's events.
#include "common/services/Clock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>
#include <thread>

namespace {

TEST(SystemClock, AWaitWithEventsEndsWhenAnEventMakesItsConditionTrue) {
    common::SystemClock clock;
    bool answered = false;
    // Timed from before the timer starts, and a precise one: a coarse timer may fire a few
    // milliseconds early.
    const qint64 started = clock.monotonicMs();
    QTimer::singleShot(20, Qt::PreciseTimer, [&] { answered = true; });
    // Bounded by far more than the event needs: it ends with the event, not at its time.
    EXPECT_TRUE(clock.waitWithEvents(30.0, [&] { return answered; }));
    EXPECT_TRUE(answered);
    EXPECT_GE(clock.monotonicMs() - started, 20);
}

TEST(SystemClock, AWaitWithEventsWithoutItsConditionLastsItsTime) {
    common::SystemClock clock;
    int events = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ++events; });
    ticks.start(5);
    const qint64 started = clock.monotonicMs();
    EXPECT_FALSE(clock.waitWithEvents(0.1, [] { return false; }));
    EXPECT_GE(clock.monotonicMs() - started, 100);
    EXPECT_GT(events, 0); // the events ran while it waited

    // On a thread of its own, where the program's events do not run, it sleeps its time.
    bool ended = true;
    qint64 took = 0;
    std::thread other([&] {
        const qint64 from = clock.monotonicMs();
        ended = clock.waitWithEvents(0.05, [] { return false; });
        took = clock.monotonicMs() - from;
    });
    other.join();
    EXPECT_FALSE(ended);
    EXPECT_GE(took, 50);
}

} // namespace
