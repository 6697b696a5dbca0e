// The calibrator screen's logic around the output and the unit's programs: the high-voltage
// ramp after setting the output, the manual serial command, the external control program's
// readings and its reading loop, the external adjustment program's answers, and the texts
// taken from the laboratory's language.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "CalibratorScreenFixture.h"
#include "common/services/Clock.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

namespace mulformprogramstest {

using runval::ExternalRead;
using runval::MulFormLogic;
using runval::MulFormLoops;
using runval::NextStep;

// The program's routines as the screen calls them, recorded; the external programs answer
// from queues.
class RecordingHooks : public runval::ScreenHooks {
public:
    // Only the order of the before and after commands is recorded. The screen's values are
    // ignored, so a test on this hook cannot tell what the commands were given.
    void RunTestCommands(bool before, const runval::ScreenValues& /*screen*/) override {
        calls << (before ? "before" : "after");
    }
    // The function word is written down before the callback and the queue are touched, so a call
    // leaves its trace even when no answer is waiting.
    ExternalReading RunExternalControlProgram(const QString& word, const QString&,
                                              double /*perSpec*/) override {
        calls << "control " + word;
        if (onControl)
            onControl();
        // An empty queue answers with a default reading instead of failing. A program run too many
        // therefore shows up only in the recorded calls, which is why the loop tests count them.
        if (readings.empty())
            return {};
        ExternalReading r = readings.front();
        readings.pop_front();
        return r;
    }
    // The adjustment program has one standing answer, not a queue: adjustAnswer is turned into a
    // reading at the moment of the call, so a test sets it before the step it drives.
    ExternalReading RunExternalCalProgram(const QString& function, const QString&,
                                          double /*perSpec*/) override {
        calls << "adjust " + function;
        return calibratorscreen::AdjustmentAnswer(adjustAnswer);
    }
    void ShowRampWindow(const QString& text) override { calls << "ramp " + text; }
    void SetRampProgress(int percent) override {
        // The percent is stored before the callback runs, so a stop triggered from the callback at
        // 30 still leaves 30 as the last recorded step.
        progress.push_back(percent);
        if (onProgress)
            onProgress(percent);
    }
    void CloseRampWindow() override { calls << "ramp closed"; }
    // The returned text is the problem met while sending. Empty means the command went out, and
    // other text is what the screen puts in its box. The command is recorded in both cases.
    QString SendSerialCommand(const QString& command) override {
        calls << "send " + command;
        return sendProblem;
    }
    QStringList calls;
    std::vector<int> progress;
    std::deque<ExternalReading> readings;
    QString adjustAnswer, sendProblem;
    std::function<void()> onControl;
    std::function<void(int)> onProgress;
};

// What the loops show, recorded.
class RecordingView : public runval::MulFormView {
public:
    void showReadingProgress(const QString& text) override { panels << text; }
    void showExternalReading(const ExternalRead& read) override {
        // The entry is stored before onReading runs, because that callback may start the loop
        // again or post a stop, and the reading must already be in the list by then.
        entries << read.entry;
        if (onReading)
            onReading(read);
    }
    void setActionText(const QString& text) override { actions << text; }
    // The final text of a delay gets the prefix "done ", so one list shows both the countdown and
    // the moment the box is given back.
    void showDelay(const QString& text, bool done) override { delays << (done ? "done " + text : text); }
    QStringList panels, entries, actions, delays;
    std::function<void(const ExternalRead&)> onReading;
};

// A 10 V meter test of tolerance 20 mV.
class MulFormProgramsTest : public ::testing::Test {
protected:
    // The defaults make a DC voltage test: function "1" becomes the word DCV for the control
    // program. Auto-step starts off, so a test that expects the run to step on has to switch it
    // on.
    MulFormProgramsTest() {
        calibratorscreen::TenVoltMeterTest(run, 5, "DEMO");
        run.CurrentTest.InputMethod = "IEEE";
        run.CurrentTest.Function = "1";
        run.AutoStep = false;
    }
    // Builds a new screen on the same run, hooks and clock and loads it. The screen before it is
    // destroyed, so a reference from an earlier call dangles after this one. Settings made on the
    // run carry over from case to case until a test resets them.
    MulFormLogic& load(bool expectShown = true) {
        logic = std::make_unique<MulFormLogic>(run, dialogs, hooks, nullptr, &clock);
        EXPECT_EQ(logic->load(), expectShown);
        return *logic;
    }
    using ScreenHooksReading = runval::ScreenHooks::ExternalReading;
    // By default the answer asks for nothing more: no repeat, and test 0, which means no jump.
    static ScreenHooksReading reading(const char* text, bool repeat = false, int test = 0) {
        return ScreenHooksReading{text, repeat, test};
    }

    // The order of these members matters. The run is built on the program and the setup, and the
    // screen on the run, dialogs, hooks and clock. Members are destroyed in reverse order, so the
    // screen goes first, while everything it was given still exists.
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    // Waits move this clock forward instead of holding up the test, so ramps and loops lasting
    // seconds can be measured exactly.
    common::VirtualClock clock;
    RecordingHooks hooks;
    RecordingView view;
    std::unique_ptr<MulFormLogic> logic;
};

// ---- the high-voltage ramp

TEST_F(MulFormProgramsTest, AHighVoltageRampsUpInElevenStepsTimedByTheCalibrator) {
    // Eleven steps, not ten: the ramp shows 0 as well as 100, so its length is eleven times the
    // step time.
    const std::vector<int> eleven{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // Two settings decide here: the model code tells whether to ramp, the calibrator how long a
    // step lasts. The first row gives them different values to keep them apart. The sign does not
    // matter (-50V ramps) and the nominal must be in plain volts: 1kV and 100mV do not ramp. 40V
    // ramps on one model and not on another, while 39V stays below the limit.
    const struct {
        const char* nominal;
        const char* modelCode;
        const char* calibrator;
        bool ramps;
        double step;
    } cases[] = {
        {"1000V", "5700", "5051", true, 0.1}, {"-50V", "9100", "9100", true, 0.3},
        {"40V", "9822", "9822", true, 0.5},   {"100V", "DEMO", "DEMO", true, 0.05},
        {"1kV", "5700", "5700", false, 0},    {"39V", "5700", "5700", false, 0},
        {"40V", "8500", "8500", false, 0},    {"50A", "5700", "5700", false, 0},
        {"100mV", "5700", "5700", false, 0},  {"1000VAC", "5500", "5500", true, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nominal + std::string(" on ") + c.modelCode);
        EXPECT_EQ(runval::NeedsHighVoltageRamp(c.nominal, c.modelCode), c.ramps);
        // The hooks are emptied in place, not replaced, because the screen of the previous case
        // still refers to this object until load() builds the next one.
        hooks = RecordingHooks();
        run.CurrentTest.NominalText = c.nominal;
        run.CurrentTest.ModelCode = c.modelCode;
        program.Roles.CalibratorModel = c.calibrator;
        // Taken before load(), because the ramp runs inside the loading.
        const qint64 start = clock.monotonicMs();
        load();
        if (c.ramps) {
            EXPECT_EQ(hooks.progress, eleven);
            EXPECT_EQ(hooks.calls, (QStringList{"ramp High Voltage Ramping Up", "ramp closed", "before"}))
                << "the ramp runs between the output and the before commands";
            // The margin is 0.1 s a step, 1.1 s in all. At 0.5 s a step the ramp should take 5.5
            // s, so anything from 4.4 to 6.6 s is accepted.
            EXPECT_NEAR((clock.monotonicMs() - start) / 1000.0, 11 * c.step, 0.1 * 11);
            EXPECT_DOUBLE_EQ(runval::RampStepSeconds(c.calibrator), c.step);
        } else {
            EXPECT_TRUE(hooks.progress.empty());
            EXPECT_EQ(hooks.calls, QStringList{"before"});
        }
    }
}

TEST_F(MulFormProgramsTest, TheRampEndsWithinAnEventPumpOfAClosedScreenOrALeftRun) {
    run.CurrentTest.NominalText = "1000V";
    run.CurrentTest.ModelCode = "9822";
    program.Roles.CalibratorModel = "9822"; // 0.5 s a step
    for (const bool leftRun : {false, true}) {
        SCOPED_TRACE(leftRun ? "the run is left" : "the screen closes");
        hooks = RecordingHooks();
        // The flag lives on the run shared by both passes, so it is cleared here for each pass to
        // start without a stop.
        run.StopReadings = false;
        // Built apart from its loading, so that the ramping flag can be read before the ramp
        // begins.
        logic = std::make_unique<MulFormLogic>(run, dialogs, hooks, nullptr, &clock);
        // The callback acts at 30 only, so one stop is posted in each pass. It captures by
        // reference and outlives the pass, but the hooks are emptied at the start of the next one.
        hooks.onProgress = [&](int percent) {
            if (percent != 30)
                return;
            // The stop arrives as a window event while the next step waits.
            QTimer::singleShot(0, [&] {
                if (leftRun)
                    run.StopReadings = true;
                else
                    logic->close();
            });
        };
        EXPECT_FALSE(logic->calibrator().ramping());
        const qint64 before = clock.monotonicMs();
        EXPECT_FALSE(logic->load()) << "the screen is not shown";
        EXPECT_EQ(hooks.progress, (std::vector<int>{0, 10, 20, 30}));
        EXPECT_EQ(hooks.calls, (QStringList{"ramp High Voltage Ramping Up", "ramp closed"}))
            << "the window closes; the before commands do not run";
        // Four whole steps of 0.5 s, then one event pump of the virtual clock (100 ms).
        EXPECT_LE(clock.monotonicMs() - before, 4 * 500 + 100);
        // A ramp that is cut short must clear its flag as well, or the calibrator would go on
        // being taken as ramping.
        EXPECT_FALSE(logic->calibrator().ramping());
    }
}

// ---- the manual serial command

TEST_F(MulFormProgramsTest, TheManualSerialCommandIsSentWithItsCarriageReturn) {
    load();
    // No text stands for Cancel and an empty text for OK on an empty box; neither sends anything.
    // A null "sent" marks those rows. In the last row the command does reach the hook, and the box
    // comes from the problem the hook returns.
    const struct {
        std::optional<QString> typed;
        const char* problem;
        const char* sent;
        bool box;
    } cases[] = {{QString("*IDN?"), "", "send *IDN?\r", false},
                 {std::nullopt, "", nullptr, false},
                 {QString(""), "", nullptr, false},
                 {QString("OUT 1V"), "The serial port COM1 is not open.", "send OUT 1V\r", true}};
    for (const auto& c : cases) {
        hooks.calls.clear();
        hooks.sendProblem = c.problem;
        dialogs.expectInput("Enter an RS232 Command, then click OK.\r(Click Cancel to abort).", c.typed);
        if (c.box)
            dialogs.expectMessage("The command was not sent.\r\rThe serial port COM1 is not open.");
        logic->calibrator().sendManualCommand();
        EXPECT_EQ(hooks.calls, c.sent ? QStringList{c.sent} : QStringList{});
        // Nothing pending proves that the scripted box and message really appeared. The recorded
        // calls alone would not show a missing message.
        EXPECT_EQ(dialogs.pending(), 0u);
    }
}

// ---- the external control program

TEST_F(MulFormProgramsTest, AnExternalReadingIsProcessedOrShownAsOverrange) {
    // Each row pairs an answer with the reading and the step that follow. 10012mV is brought to
    // the test's volts and gives 10.0120, the same as 10.012V. An empty answer is no reading, and
    // then its repeat flag and test number are ignored too. Test numbers count from 1 and list
    // indexes from 0, so test 4 jumps to index 3.
    const struct {
        const char* answer;
        bool repeat;
        int test;
        const char* function;
        const char* word;
        bool read;
        const char* entry;
        const char* live;
        NextStep::Kind next;
        int index;
    } cases[] = {
        {"10.012V", false, 0, "1", "DCV", true, "10.0120", "10.012", NextStep::Kind::Stay, -1},
        {"10012mV", false, 0, "3", "ACV", true, "10.0120", "10.012", NextStep::Kind::Stay, -1},
        {"", true, 4, "9", "FREQ", false, "", "", NextStep::Kind::Stay, -1},
        {"2E15V", false, 0, "8", "", true, "<OVERRANGE>", "-", NextStep::Kind::Stay, -1},
        {"9.99V", true, 0, "5", "OHMS", true, "9.9900", "9.99", NextStep::Kind::Repeat, -1},
        {"9.99V", false, 4, "2", "DCI", true, "9.9900", "9.99", NextStep::Kind::Jump, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        run.CurrentTest.Function = c.function;
        auto& l = load();
        // The loading has already recorded the before commands; they are dropped so the list holds
        // the control program's call alone.
        hooks.calls.clear();
        view = RecordingView();
        hooks.readings = {reading(c.answer, c.repeat, c.test)};
        const ExternalRead r = l.loops().RunExtProg(view);
        EXPECT_EQ(hooks.calls, QStringList{QString("control ") + c.word});
        // Each row has a new screen, so its count of readings starts again at 1. The panel appears
        // even for the empty answer.
        EXPECT_EQ(view.panels, QStringList{"R e a d i n g. . . [ 1 ]"});
        EXPECT_EQ(r.read, c.read);
        EXPECT_EQ(r.entry, testsupport::Shown(c.entry));
        EXPECT_EQ(l.liveReadingText(), c.live) << "as the program answered it";
        EXPECT_EQ(r.next.kind, c.next);
        EXPECT_EQ(r.next.listIndex, c.index);
        EXPECT_EQ(view.entries, c.read ? QStringList{testsupport::Shown(c.entry)} : QStringList{})
            << "the view shows what was read";
        EXPECT_EQ(l.hasReading(), c.read) << "an overload is the reading too";
    }
    // These are the codes the table leaves out. A code without a word, here a blank and 10, gives
    // an empty word, not an error, just as 8 does in the table.
    EXPECT_EQ(runval::ExternalFunctionWord("4"), "ACI");
    EXPECT_EQ(runval::ExternalFunctionWord("6"), "CAP");
    EXPECT_EQ(runval::ExternalFunctionWord("7"), "IND");
    EXPECT_EQ(runval::ExternalFunctionWord(" "), "");
    EXPECT_EQ(runval::ExternalFunctionWord("10"), "");
}

// An overload the control program answers is the screen's reading, as the first one or after
// a pass: out of specification on its side, failed, asked about on Enter and stored as the
// overload, never as the earlier reading with its verdict nor as the nominal without one.
TEST_F(MulFormProgramsTest, AnOverloadFromTheControlProgramIsTheReadingAndFails) {
    for (const auto& overload : calibratorscreen::kOverloadForms) {
        // The order after a pass matters most: a screen that ignored the overload would still hold
        // the passing reading, and its verdict would be stored.
        for (const bool afterPass : {true, false}) {
            SCOPED_TRACE(std::string(overload.text) + (afterPass ? " after a pass" : " first"));
            auto& l = load();
            // The queue outlives the screen, so it is emptied for each combination to begin with
            // its own readings.
            hooks.readings.clear();
            if (afterPass) {
                // 4 mV out of 20 mV is 20 % of specification, so this reading passes.
                hooks.readings.push_back(reading("10.004V"));
                l.loops().RunExtProg(view);
                ASSERT_EQ(l.result().letter, "P");
            }
            hooks.readings.push_back(reading(overload.text));
            const ExternalRead r = l.loops().RunExtProg(view);
            // The entry reads <OVERRANGE> for both signs. The side is told elsewhere: by
            // <UNDERRANGE> in the list line, by the arrow on the scale and by the sign of the
            // stored value.
            EXPECT_EQ(r.entry, "<OVERRANGE>");
            EXPECT_TRUE(l.hasReading());
            EXPECT_EQ(l.look().deviationText(), ">999% of Spec.");
            EXPECT_EQ(l.look().verdictLook().caption, "TEST FAILED");
            EXPECT_EQ(l.look().outOfSpecText(), "The current reading is >999% of instrument specification :");
            EXPECT_TRUE(l.look().liveListLine().contains(overload.value < 0 ? "<UNDERRANGE>" : "<OVERRANGE>"))
                << l.look().liveListLine().toStdString();
            const runval::ScaleView scale = l.look().scale();
            EXPECT_EQ(scale.leftArrow, overload.value < 0);
            EXPECT_EQ(scale.rightArrow, overload.value > 0);
            calibratorscreen::ExpectStoredOverload(calibratorscreen::StoredRow(run, l.result()),
                                                   overload.value, "V");
        }
    }
}

// Without a tolerance, or with one past any reading, an overload is out of specification all
// the same: the question is asked.
TEST_F(MulFormProgramsTest, AnOverloadFailsWhateverTheTolerance) {
    // These two values defeat a plain per-cent calculation. A tolerance of 0 cannot be divided by,
    // and over 1e300 a reading of -9.9e37 would come out near 0 % and look like a pass.
    for (const double tolerance : {0.0, 1e300}) {
        SCOPED_TRACE(tolerance);
        auto& l = load();
        // Set after the loading; the verdict uses the tolerance in force when the reading arrives.
        run.CurrentTest.Limits.UpperTolerance = tolerance;
        hooks.readings = {reading("-9.9E+37V")};
        l.loops().RunExtProg(view);
        EXPECT_EQ(l.look().outOfSpecText(), "The current reading is >999% of instrument specification :");
        EXPECT_TRUE(l.look().liveListLine().contains("<UNDERRANGE>"));
        calibratorscreen::ExpectStoredOverload(calibratorscreen::StoredRow(run, l.result()), -9.9e37, "V");
    }
}

TEST_F(MulFormProgramsTest, TheAdjustmentProgramRunsWhenDueAndSaysWhatFollows) {
    // Due at 70, a reading at 60 % does not start the program; due at 50 it does. Due at 0, even a
    // reading exactly on the nominal starts it. The answer is matched without regard to case or
    // outer blanks. Test 5 becomes list index 4, while 0 and an empty answer mean go on and store.
    const struct {
        const char* program;
        int dueAt;
        const char* reading;
        const char* answer;
        bool runs;
        NextStep::Kind next;
        int index;
    } cases[] = {
        {"", 0, "10.012", "repeat", false, NextStep::Kind::Store, -1},
        {"adj.exe", 70, "10.012", "repeat", false, NextStep::Kind::Store, -1}, // 60 % of spec
        {"adj.exe", 50, "10.012", "repeat", true, NextStep::Kind::Repeat, -1},
        {"adj.exe", 0, "10.00", " REPEAT ", true, NextStep::Kind::Repeat, -1},
        {"adj.exe", 0, "10.00", "5", true, NextStep::Kind::Jump, 4},
        {"adj.exe", 0, "10.00", "0", true, NextStep::Kind::Store, -1},
        {"adj.exe", 0, "10.00", "", true, NextStep::Kind::Store, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " / " + c.answer);
        run.CurrentTest.ExtCalProg = c.program;
        run.CurrentTest.ExtCalPerSpec = c.dueAt;
        auto& l = load();
        // The reading has to be processed first, because its per cent of specification is what the
        // due limit is compared with.
        l.processReading(c.reading);
        hooks.calls.clear();
        hooks.adjustAnswer = c.answer;
        // A leftover pending nominal is planted in each row. It must be gone afterwards, also
        // where the program did not run.
        run.PendingNominalText = "9.5V";
        const NextStep next = l.loops().RunExtAdj();
        // This program gets the function's code, "1", where the control program gets the word DCV.
        EXPECT_EQ(hooks.calls, c.runs ? QStringList{"adjust 1"} : QStringList{});
        EXPECT_EQ(next.kind, c.next);
        EXPECT_EQ(next.listIndex, c.index);
        EXPECT_TRUE(run.PendingNominalText.isEmpty());
    }
}

// ---- the external reading loop

TEST_F(MulFormProgramsTest, TheExternalLoopReadsEachSecondUntilTheReadingsSettle) {
    // The first difference is taken from 0, so it equals the first per cent. A sample count above
    // 0 fixes the number of readings, settled or not: one sample ends the loop at a difference of
    // 50 %. For auto-step, 50.5 % passes under "Y", fails a limit of 40, and "-1" steps on even at
    // 152 %. "N" never steps on, not even at 0.5 %.
    const struct {
        const char* name;
        int minSamples;
        std::vector<const char*> readings;
        bool autoStep;
        const char* proceed;
        MulFormLoops::ExternalEnd end;
        int programRuns;
        QStringList actions;
    } cases[] = {
        // Per cent of spec 50.5, 20, 22.5: differences 50.5, 30.5, 2.5.
        {"three samples",
         3,
         {"10.0101", "10.0040", "10.0045"},
         false,
         "Y",
         MulFormLoops::ExternalEnd::Settled,
         3,
         {"Settling [Diff=50%]", "Settling [Diff=30%]", "Settled OK"}},
        {"none asked: the first difference below 5 %",
         0,
         {"10.0101", "10.0040", "10.0045", "10.0046"},
         false,
         "Y",
         MulFormLoops::ExternalEnd::Settled,
         3,
         {"Settling [Diff=50%]", "Settling [Diff=30%]", "Settled OK"}},
        {"auto-step within the limit",
         1,
         {"10.0101"},
         true,
         "Y",
         MulFormLoops::ExternalEnd::AutoStep,
         1,
         {"Settling [Diff=50%]"}},
        {"auto-step beyond the limit",
         1,
         {"10.0101"},
         true,
         "40",
         MulFormLoops::ExternalEnd::Settled,
         1,
         {"Settling [Diff=50%]"}},
        {"always",
         1,
         {"10.0305"},
         true,
         "-1",
         MulFormLoops::ExternalEnd::AutoStep,
         1,
         {"Settling [Diff=152%]"}},
        {"never", 1, {"10.0001"}, true, "N", MulFormLoops::ExternalEnd::Settled, 1, {"Settling [Diff=0%]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.CurrentTest.ExtConProg = "meter.exe read";
        run.CurrentTest.ProceedOnPass = c.proceed;
        run.AutoStep = c.autoStep;
        auto& l = load();
        ASSERT_TRUE(l.loops().externalReads());
        // Calls, view and queue are reset after the loading and the readings are queued only then,
        // so that what is counted below belongs to the loop alone.
        hooks.calls.clear();
        view = RecordingView();
        hooks.readings.clear();
        for (const char* r : c.readings)
            hooks.readings.push_back(reading(r));
        // The clock runs on through all the rows, so the wait is measured as a difference.
        const double waited = clock.waitedSeconds();
        EXPECT_EQ(l.loops().runExternalLoop(c.minSamples, view), c.end);
        // In the row that asks for no samples a fourth reading is queued but three runs are
        // expected, which shows that settling ended the loop and not an empty queue.
        EXPECT_EQ(hooks.calls.count("control DCV"), c.programRuns);
        EXPECT_EQ(view.actions, c.actions);
        EXPECT_DOUBLE_EQ(clock.waitedSeconds() - waited, c.programRuns) << "one second after each reading";
        EXPECT_EQ(view.panels.front(), "R e a d i n g. . . [ 2 ]")
            << "the count goes on from the loading's 1";
    }
}

// The reading loop that ends after its samples on an overload ends on that reading: the run
// does not step on by itself on the earlier reading's per cent.
TEST_F(MulFormProgramsTest, TheExternalLoopEndingOnAnOverloadDoesNotStepOn) {
    run.CurrentTest.ExtConProg = "meter.exe read";
    run.CurrentTest.ProceedOnPass = "Y";
    run.AutoStep = true;
    auto& l = load();
    // The first reading is at 20 % and would let the run step on under "Y". The second is the last
    // of the two samples, so the decision must rest on it.
    hooks.readings = {reading("10.004V"), reading("9.9E+37V")};
    EXPECT_EQ(l.loops().runExternalLoop(2, view), MulFormLoops::ExternalEnd::Settled);
    ASSERT_EQ(view.entries.size(), 2);
    EXPECT_EQ(view.entries.back(), "<OVERRANGE>");
    EXPECT_EQ(view.actions.back(), "Settling [Diff=>999%]");
    EXPECT_EQ(l.result().letter, "F");
}

// A reading over a tolerance near 0 has a per-cent past any whole number: the settling text
// shows the difference as the form above 999.
TEST_F(MulFormProgramsTest, TheExternalLoopsDifferenceBeyondAnyWholeNumberReadsAbove999) {
    run.CurrentTest.ExtConProg = "meter.exe read";
    run.CurrentTest.ProceedOnPass = "N";
    run.AutoStep = false;
    auto& l = load();
    // 0.5 V over such a tolerance gives a per cent far beyond what an int can hold, and converting
    // that double to an int is undefined in C++. The text therefore has to be chosen before any
    // conversion.
    run.CurrentTest.Limits.UpperTolerance = 1e-30;
    hooks.calls.clear();
    view = RecordingView();
    hooks.readings.clear();
    hooks.readings.push_back(reading("10.5"));
    EXPECT_EQ(l.loops().runExternalLoop(1, view), MulFormLoops::ExternalEnd::Settled);
    EXPECT_EQ(view.actions, QStringList{"Settling [Diff=>999%]"});
}

TEST_F(MulFormProgramsTest, TheExternalLoopStopsRunsOnceAndCountsDownItsDelay) {
    run.CurrentTest.ExtConProg = "meter.exe READ";
    auto& l = load();
    // A stop, a left run or a closed screen during the wait after a reading ends the loop
    // at the next event pump, before another reading.
    const std::function<void()> stops[] = {[&] { l.requestStop(); }, [&] { run.StopReadings = true; },
                                           [&] { l.close(); }};
    int which = 0;
    for (const auto& stop : stops) {
        SCOPED_TRACE(which++);
        // Both flags are on the run and would carry over from the pass before, so each pass clears
        // them.
        run.StopRequest = false;
        run.StopReadings = false;
        hooks.calls.clear();
        hooks.readings = {reading("10.01"), reading("10.01")};
        // The stop is posted, not called, so it arrives while the loop waits and not in the middle
        // of showing the reading.
        view.onReading = [&](const ExternalRead&) { QTimer::singleShot(0, stop); };
        const qint64 start = clock.monotonicMs();
        EXPECT_EQ(l.loops().runExternalLoop(3, view), MulFormLoops::ExternalEnd::Stopped);
        // Three samples were asked for and a second reading was ready, so a single run shows that
        // the stop ended the loop.
        EXPECT_EQ(hooks.calls.count("control DCV"), 1);
        EXPECT_LE(clock.monotonicMs() - start, 100);
    }

    // A second start while the loop runs (a key pressed again) is refused.
    run.StopReadings = false;
    run.StopRequest = false;
    // This load destroys the screen that l and the stops refer to; neither may be used from here
    // on.
    auto& again = load();
    hooks.readings = {reading("10.01"), reading("10.01"), reading("10.01")};
    std::vector<MulFormLoops::ExternalEnd> nested;
    // The nested start is tried from inside each of the three readings. Each try returns at once
    // and takes nothing from the queue, so the outer loop still gets its three samples.
    view.onReading = [&](const ExternalRead&) { nested.push_back(again.loops().runExternalLoop(3, view)); };
    EXPECT_EQ(again.loops().runExternalLoop(3, view), MulFormLoops::ExternalEnd::Settled);
    EXPECT_EQ(nested, std::vector<MulFormLoops::ExternalEnd>(3, MulFormLoops::ExternalEnd::AlreadyRunning));
    // The running mark must be cleared at the end, or every later start on this screen would be
    // refused.
    EXPECT_FALSE(again.loops().externalRunning());

    // With auto-step a delay counts down on the nominal box first, in whole seconds.
    run.AutoStep = true;
    run.CurrentTest.DelaySeconds = 2;
    run.CurrentTest.ProceedOnPass = "N";
    auto& delayed = load();
    // A new view also drops the callback that refers to the screen just replaced.
    view = RecordingView();
    hooks.readings = {reading("10.01")};
    EXPECT_EQ(delayed.loops().runExternalLoop(1, view), MulFormLoops::ExternalEnd::Settled);
    // Two seconds give three texts, since 0 is shown too. The last call puts the nominal back in
    // the box that the countdown borrowed.
    EXPECT_EQ(view.delays, (QStringList{"Delay...2s", "Delay...1s", "Delay...0s",
                                        "done " + testsupport::Shown("10.000V")}));
}

// ---- the laboratory's language

TEST_F(MulFormProgramsTest, TextsComeFromTheLanguageRowBoundByItsName) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Deutsch.mdb");
    // A language name with a quote in it is a value, never part of the statement.
    const QString language = "Deutsch (O'Neill)";
    ASSERT_TRUE(
        calibratorscreen::MakeScreenLanguage(path, language, "RVScreen 1",
                                             {{"test", "Prüfung"},
                                              {"4-Wire Mode", "Vierleiter"},
                                              {"Multimeter Calibration", "Multimeter-Kalibrierung"},
                                              {"As Found", "Eingangszustand"},
                                              {"After Adjustment", "Nach Justierung"},
                                              {"Procedure", "Verfahren"},
                                              {"Enter value displayed on meter", "Angezeigten Wert eingeben"},
                                              {"HV Ramping Up", "Hochspannung steigt"},
                                              {"WithinSpecMsg1", "Die Ablesung beträgt"},
                                              {"WithinSpecMsg2", "% der Spezifikation :"},
                                              {"EnterRS232", "RS232-Befehl eingeben"},
                                              {"EnterRS232Title", "RS232-Befehl senden"},
                                              {"ReadingVerb", "L e s e n"}},
                                             {"Awaiting Current"}));
    const auto table = common::lang::LanguageTable::load(path, language, "RVScreen 1");
    ASSERT_TRUE(table.loaded());

    // The blanks around the number must not reach the caption, which ends in "12".
    setup.ProcName = " 12 ";
    run.TestSection = 3;
    run.CurrentTest.FourWire = true;
    // A nominal of 100V on this model makes the loading ramp, so that the ramp's translated text
    // gets shown at all.
    run.CurrentTest.NominalText = "100V";
    run.CurrentTest.ModelCode = "5700";
    program.Roles.CalibratorModel = "5700";
    run.CurrentTest.TestKind = "PATC1C"; // its nominal box awaits the current
    logic = std::make_unique<MulFormLogic>(run, dialogs, hooks, nullptr, &clock);
    // The captions have to be set before load(), because the ramp window already shows its text
    // during the loading.
    logic->setCaptions(table);
    ASSERT_TRUE(logic->load());
    EXPECT_EQ(hooks.calls.front(), "ramp Hochspannung steigt");
    EXPECT_EQ(logic->look().windowCaption(), "Multimeter-Kalibrierung - Nach Justierung - Verfahren 12");
    // The title keeps "DCV 10V" although the nominal is now 100V: it comes from the test's title
    // and not from its nominal.
    EXPECT_EQ(logic->look().titleText(), "Prüfung 1 : DCV 10V : Vierleiter");
    EXPECT_EQ(logic->look().promptText(), "Angezeigten Wert eingeben");
    EXPECT_EQ(logic->nominalBoxText(), "Awaiting Current...") << "a key without a text keeps the English one";
    // Even measured from 100 V this is 1.5 V away, 7500 % of a 20 mV tolerance, so the text uses
    // the form above 999.
    logic->processReading("101.5");
    EXPECT_EQ(logic->look().outOfSpecText(), "Die Ablesung beträgt >999% der Spezifikation :");
    // No answer is queued, yet the panel shows its text. The count is 1 although a reading was
    // processed just before, since only the control program's readings are counted.
    logic->loops().RunExtProg(view);
    EXPECT_EQ(view.panels, QStringList{"L e s e n. . . [ 1 ]"});
    dialogs.expectInput("RS232-Befehl eingeben", std::nullopt);
    logic->calibrator().sendManualCommand();

    // English: the texts of the program.
    run.TestSection = 1;
    run.CurrentTest.TestKind = "PresGauge";
    run.CurrentTest.FourWire = false;
    // The new screen is given no language table and so falls back to the English texts. It has no
    // reading yet either, so the out-of-specification text is empty.
    load();
    EXPECT_EQ(logic->look().windowCaption(), "Pressure Gauge Calibration - As Found - Procedure 12");
    EXPECT_EQ(logic->look().titleText(), "Test 1 : DCV 10V");
    EXPECT_EQ(logic->look().outOfSpecText(), "");
}

} // namespace mulformprogramstest
