// The pause window ("CALIBRATION PAUSED") on the virtual clock: its caption counts the pause,
// its sounds grow more urgent unless muted, and its buttons leave the pause.
#include "calibration-run/end-of-run/forms/MsgForm.h"
#include "calibration-run/context/RunContext.h"
#include "common/services/Clock.h"

#include "RecordingSoundService.h"
#include "RunPhases.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using namespace runval;

// Runs the pause window on a clock the test moves by hand, with sounds and hooks recorded instead
// of carried out. Time has no effect until tick() is called, which renews the caption and plays
// the sound due. Two pauses follow each other on the same run, clock and hooks, one left by each
// button, so the stop request is reset before each click.
void flush() {
    QCoreApplication::processEvents();
    // Deferred deletes are sent explicitly because processEvents() does not deliver them when no
    // event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename W> W* child(QWidget* form, const char* name) {
    auto* w = form->findChild<W*>(QString::fromLatin1(name));
    // A missing widget is recorded as a failure and null is returned, so callers can skip it.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void click(QWidget* form, const char* name) {
    if (auto* b = child<QPushButton>(form, name))
        b->click();
    flush();
}

TEST(MsgForm, ThePauseCountsOnTheClockAndItsButtonsLeaveThePause) {
    testsupport::RunPhases run;
    struct RecordingPause : PauseHooks {
        int autoSteps = 0;
        int reviews = 0;
        void restartAutoStep() override { ++autoSteps; }
        void reviewResults() override { ++reviews; }
    } hooks;
    common::VirtualClock pauseClock;
    testsupport::RecordingSoundService pauseSounds;
    run.Tests.CurrentTest.TestKind = QStringLiteral("Falwick");
    run.Tests.Scripts.ScriptMeas = QStringLiteral("1.23");
    {
        MsgForm pause(run, pauseClock, pauseSounds, hooks);
        pause.show();
        flush();
        EXPECT_EQ(pause.windowTitle(), "CALIBRATION PAUSED");
        ASSERT_EQ(pauseSounds.calls().size(), 1u);
        EXPECT_TRUE(pauseSounds.calls()[0].soundFile.endsWith("Windows XP Print complete.wav"));
        // Whole seconds are shown, cut and not rounded: 45700 ms gives 45s, and 20000 ms more
        // makes 65700 ms, shown as 65s.
        pauseClock.advanceMs(45700);
        pause.tick();
        EXPECT_EQ(pause.windowTitle(), "CALIBRATION PAUSED FOR 45s");
        EXPECT_TRUE(pauseSounds.calls().back().soundFile.endsWith("Windows XP Hardware Fail.wav"));
        // Clicking the label ticks the mute box: the next tick is silent.
        auto* label = child<QLabel>(&pause, "Label1");
        // Despite the variable's name this is a button release, and that is the event the label
        // reacts to.
        QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        EXPECT_TRUE(pause.muted());
        const size_t sounds = pauseSounds.calls().size();
        pauseClock.advanceMs(20000);
        pause.tick();
        // Muting stops the sound only; the caption goes on counting.
        EXPECT_EQ(pauseSounds.calls().size(), sounds);
        EXPECT_EQ(pause.windowTitle(), "CALIBRATION PAUSED FOR 65s");
        run.Tests.StopRequest = false;
        click(&pause, "ConBut");
        EXPECT_TRUE(run.Tests.StopRequest);
        EXPECT_EQ(hooks.autoSteps, 1);
        EXPECT_FALSE(pause.isVisible());
    }
    {
        MsgForm pause(run, pauseClock, pauseSounds, hooks);
        pause.show();
        run.Tests.StopRequest = false;
        click(&pause, "StopBut");
        EXPECT_TRUE(run.Tests.StopRequest);
        EXPECT_EQ(hooks.reviews, 1);
        // The measured value "1.23" set at the start must be gone once the results are reviewed.
        EXPECT_TRUE(run.Tests.Scripts.ScriptMeas.isEmpty());
        EXPECT_FALSE(pause.isVisible());
    }
}

} // namespace
