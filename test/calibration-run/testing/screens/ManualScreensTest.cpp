// The manual value, oscilloscope and yes/no screens without their windows: the per-cent of
// specification with two tolerances, typed input refused when it is not a number, rise time
// to bandwidth, the four oscilloscope functions, and the yes/no answers.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScopeFormLogic.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "calibration-run/testing/screens/YNformLogic.h"
#include "CalibratorScreenFixture.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "RecordingDriver.h"
#include "ScriptedDialogs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace manualscreenstest {

using runval::ScopeFormLogic;
using runval::ValueFormLogic;
using runval::YNformLogic;
using testsupport::Shown;
using testsupport::TypedIn;

// Common ground for the manual screen tests: a run with a single current test, dialogs that are
// scripted, and hooks that a test can replace with its own subclass. GoogleTest builds a new
// fixture for each TEST_F, so what one test writes into run.CurrentTest does not reach the next,
// but cases looped inside one test do share it.
class ManualScreenTest : public ::testing::Test {
protected:
    ManualScreenTest() {
        run.RunResults.reset(1);
        run.TestNumber = 1;
        // The letters checked below are not changed by this figure: a reading of 9.81 against 10 V
        // with 0.2 V below is at -95 %, past 80, and still gets "P".
        run.MarginalPass = 80;
        // Three decimals in both patterns are what the expected texts rest on, for example "10V"
        // shown as "10.000V". Changing them breaks the text checks throughout, not only one test.
        run.ValuePattern = "0.000";
        run.ReadingPattern = "0.000";
    }
    // The order of these members matters: run is built from program, program.Roles and setup, and
    // C++ initialises members in the order they are declared, so both must stand before it.
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    runval::ScreenHooks hooks;
};

// ---- the manual value screen

TEST(AsymmetricPerSpec, EachSideIsJudgedAgainstItsOwnTolerance) {
    struct Case {
        double reading, upper, lower, perSpec;
    } cases[] = {
        {9.9, 0.1, 0.2, -50},  // below: against the lower tolerance
        {10.05, 0.1, 0.2, 50}, // above: against the upper one
        {10.0, 0.1, 0.2, 0},   //
        {9.99, 0.1, 0, -999},  // no lower tolerance: any reading below fails
        {10.0, 0, 0.2, 0},     // on the nominal with no upper tolerance
        {10.001, 0, 0.2, 999}, // above with no upper tolerance
    };
    for (const Case& c : cases)
        EXPECT_NEAR(runval::AsymmetricPerSpec(c.reading, 10.0, c.upper, c.lower), c.perSpec, 1e-3)
            << c.reading << " +" << c.upper << " -" << c.lower;
}

// Adds a value screen for a 10 V nominal to the common fixture. The screen works on
// run.CurrentTest, so fields set there before load(), such as the uncertainty or the input method,
// count for the screen it builds.
class ValueFormLogicTest : public ManualScreenTest {
protected:
    // Fills the current test and opens a new screen on it. The returned reference points into
    // logic, so the next call to load() ends the life of the screen it named; take the new
    // reference before going on.
    ValueFormLogic& load(const QString& plus, const QString& minus) {
        auto& t = run.CurrentTest;
        t.Title = "Output";
        t.TestKind = "Value";
        t.NominalText = "10V";
        t.PlusLimitText = plus;
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.MinusLimitText = minus;
        // The limits are derived from both texts together, so they have to be taken again once the
        // minus text is in. Before this line they would still hold the minus tolerance of the
        // preceding case.
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        logic = std::make_unique<ValueFormLogic>(run, dialogs, hooks);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from the
        // function without a value and so compiles only in one that returns void.
        EXPECT_TRUE(logic->load());
        return *logic;
    }
    // Being a member of the derived fixture, the screen is destroyed before run, dialogs and
    // hooks, which belong to the base and which it was built from.
    std::unique_ptr<ValueFormLogic> logic;
};

// The same screen takes two readings in turn, and the second replaces the first with its own
// verdict: 9.9 is 0.1 / 0.2 = 50 % below and passes, 10.15 is 0.15 / 0.1 = 150 % above and fails.
TEST_F(ValueFormLogicTest, ReadingsAreJudgedAgainstTheTwoLimits) {
    auto& l = load("0.1V", "0.2V");
    EXPECT_EQ(l.boxes().nominal, Shown("10.000V"));
    EXPECT_EQ(l.boxes().zeroSide, ValueFormLogic::ZeroSide::None);
    EXPECT_EQ(l.processReading(TypedIn(QLocale(), "9.9")), ValueFormLogic::Entry::Taken);
    EXPECT_NEAR(logic->values().PerSpec, -50, 1e-3);
    EXPECT_EQ(l.result().letter, "P");
    EXPECT_EQ(l.processReading(TypedIn(QLocale(), "10.15")), ValueFormLogic::Entry::Taken);
    EXPECT_NEAR(logic->values().PerSpec, 150, 1e-3);
    EXPECT_EQ(l.result().letter, "F");
    EXPECT_EQ(l.outOfSpecText(), "The current reading is 150% of instrument specification :");
}

// A tolerance of 0 turns the limit box of that side into "FAIL" and names the side in zeroSide,
// while the other box keeps its tolerance text.
TEST_F(ValueFormLogicTest, AOneSidedToleranceMarksItsZeroSideAndFailsThere) {
    auto& low = load("0.1V", "0V");
    EXPECT_EQ(low.boxes().lo, "FAIL");
    EXPECT_EQ(low.boxes().hi, "0.1V");
    EXPECT_EQ(low.boxes().zeroSide, ValueFormLogic::ZeroSide::Low);
    // Only 0.1 mV below the nominal, yet with no tolerance on the low side the result is the fixed
    // -999 and not a small per-cent.
    low.processReading("9.9999");
    EXPECT_EQ(logic->values().PerSpec, -999);
    EXPECT_EQ(low.result().letter, "F") << "a fail on the zero side";

    auto& high = load("0V", "0.2V");
    EXPECT_EQ(high.boxes().hi, "FAIL");
    EXPECT_EQ(high.boxes().zeroSide, ValueFormLogic::ZeroSide::High);
    // Exactly on the nominal the reading lies on neither side, so the missing upper tolerance does
    // not count against it and the per-cent is 0.
    high.processReading("10");
    EXPECT_EQ(logic->values().PerSpec, 0);
}

// Each side is judged against its own tolerance also within the uncertainty (5 mV), and the
// bars flash while the verdict is probable; a zero side fails (probably, within the
// uncertainty) however close the reading is.
TEST_F(ValueFormLogicTest, TheBarsFlashWithinTheUncertaintyOfEachSidesLimit) {
    // Set before load(), which leaves this field alone, so the uncertainty holds for each screen
    // opened in the loop.
    run.CurrentTest.UncertaintyText = "5mV";
    // With 5 mV of uncertainty and an upper limit of 10.1 V, 10.097 is 3 mV inside and a probable
    // pass "Y", 10.103 is 3 mV outside and a probable fail "N", and 10.2 is far enough out for a
    // plain "F". The lower limit of 9.8 V works the same way. On a zero side the limit is the
    // nominal itself, so 9.998 is 2 mV past it and gets "N".
    const struct {
        const char* plus;
        const char* minus;
        const char* reading;
        const char* letter;
        bool flash;
    } cases[] = {
        {"0.1V", "0.2V", "10.05", "P", false}, {"0.1V", "0.2V", "10.097", "Y", true},
        {"0.1V", "0.2V", "10.103", "N", true}, {"0.1V", "0.2V", "10.2", "F", false},
        {"0.1V", "0.2V", "9.81", "P", false}, // within the lower tolerance, far outside the upper
        {"0.1V", "0.2V", "9.803", "Y", true},  {"0.1V", "0.2V", "9.797", "N", true},
        {"0.1V", "0.2V", "9.7", "F", false},   {"0.1V", "0V", "9.998", "N", true}, // the zero side
        {"0.1V", "0V", "9.9", "F", false},     {"0V", "0.2V", "10.002", "N", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reading) + " +" + c.plus + " -" + c.minus);
        auto& l = load(c.plus, c.minus);
        // A newly opened screen has no verdict, so the bars must be still until a reading is
        // taken. This also shows that no flashing is carried over from the case before.
        EXPECT_FALSE(l.reading().barsFlash()) << "no reading yet";
        ASSERT_EQ(l.processReading(c.reading), ValueFormLogic::Entry::Taken);
        EXPECT_EQ(l.result().letter, c.letter);
        EXPECT_EQ(l.reading().barsFlash(), c.flash);
    }
}

// Every input method but "KB" steps the shown value: one digit of the last decimal, or five,
// judged against the tolerance of the side the value stands on.
TEST_F(ValueFormLogicTest, TheAdjustBarStepsTheValueByItsLastDecimal) {
    // Three decimal places make one fine step 0.001 V and one coarse step 0.005 V.
    run.CurrentTest.DecimalPlaces = 3;
    run.CurrentTest.InputMethod = "KB";
    EXPECT_FALSE(load("0.1V", "0.2V").adjusted());
    // The input method is read when the screen is opened, so the test sets it and then loads again
    // to get a screen that steps.
    run.CurrentTest.InputMethod = "Dev";
    auto& l = load("0.1V", "0.2V");
    EXPECT_TRUE(l.adjusted());
    EXPECT_TRUE(l.hasReading()) << "the nominal stands until stepped";
    // The steps add up, so the rows only hold in this order. 10 V goes to 10.001 (0.001 / 0.1 = 1
    // %), then down 0.005 to 9.996, where the lower tolerance takes over (0.004 / 0.2 = -2 %),
    // then to 9.991 (-4.5 %) and 9.990 (-5 %).
    const struct {
        bool up, coarse;
        const char* shown;
        double perSpec;
    } steps[] = {{true, false, "10.001V", 1},
                 {false, true, "9.996V", -2},
                 {false, true, "9.991V", -4.5},
                 {false, false, "9.990V", -5}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.shown);
        l.adjustStep(c.up, c.coarse);
        EXPECT_EQ(l.boxes().nominal, Shown(c.shown));
        EXPECT_NEAR(logic->values().PerSpec, c.perSpec, 1e-3);
        // The pointer rests at 3400 and moves 16.9 for each per cent of specification: 1 % puts it
        // at 3416.9 and -5 % at 3315.5.
        EXPECT_NEAR(logic->values().PointerPosition, 3400 + c.perSpec * 16.9, 1e-2);
        EXPECT_EQ(l.result().letter, "P");
    }
    EXPECT_FALSE(l.editApplied("ten")) << "not a number: nothing changes";
    // Stepping moves the value shown in the nominal box but not the nominal the deviation is taken
    // from: the box stands at 9.990 V here while this is still 10.
    EXPECT_EQ(logic->values().ScreenNominalValue, 10.0);
    // A typed value that is a number replaces the nominal and the reading together, so the
    // deviation starts again at 0. It takes the unit of the nominal, since 10.5 is typed without
    // one.
    EXPECT_TRUE(l.editApplied(TypedIn(QLocale(), "10.5")));
    EXPECT_EQ(logic->values().ScreenNominalValue, 10.5);
    EXPECT_EQ(logic->values().ReadingValue, 10.5);
    EXPECT_EQ(logic->values().PerSpec, 0);
    EXPECT_EQ(l.boxes().nominal, Shown("10.500V"));
    // The new nominal is also written back to the run's current test, so an edit on the screen
    // reaches beyond the screen object.
    EXPECT_EQ(run.CurrentTest.NominalText, Shown("10.500V"));
}

// The text drops the sign and the fraction: 10.0125 is 12.5 % above and reads "12%", 9.9 is at -50
// % and reads "50%". 200 V is 190000 % away, so the text stops at ">999%".
TEST_F(ValueFormLogicTest, TheDeviationIsSaidWithACapitalOf) {
    auto& l = load("0.1V", "0.2V");
    const struct {
        const char* reading;
        const char* text;
    } cases[] = {{"10.0125", "12% Of Spec."}, {"9.9", "50% Of Spec."}, {"200", ">999% Of Spec."}};
    for (const auto& c : cases) {
        l.processReading(c.reading);
        EXPECT_EQ(l.deviationText(), c.text) << c.reading;
    }
}

TEST_F(ValueFormLogicTest, InputThatIsNotAReadingIsRefusedAndNothingIsJudged) {
    auto& l = load("0.1V", "0.2V");
    struct Case {
        const char* typed;
        ValueFormLogic::Entry entry;
    } cases[] = {{"", ValueFormLogic::Entry::Empty},
                 {"   ", ValueFormLogic::Entry::Empty},
                 {"abc", ValueFormLogic::Entry::NotANumber},
                 {"-", ValueFormLogic::Entry::NotANumber},
                 {"V10", ValueFormLogic::Entry::NotANumber},
                 {"<OVERRANGE>", ValueFormLogic::Entry::NotANumber}}; // no overload stands
    // One screen goes through the whole list, so a refused text must leave it as it was; anything
    // stored by one case would show up in the checks of the next.
    for (const Case& c : cases) {
        EXPECT_EQ(l.processReading(c.typed), c.entry) << c.typed;
        EXPECT_FALSE(l.hasReading()) << c.typed << ": nothing is stored when the screen is left";
        EXPECT_EQ(logic->values().ReadingValue, 10.0) << c.typed << ": the nominal stays, never 0";
    }
    // The message quotes the text without its surrounding blanks.
    EXPECT_EQ(ValueFormLogic::refusedText(" abc "),
              "\"abc\" is not a reading: enter the number displayed on the instrument.");
}

// A readback script that delivers readings: the loop settles when a reading moves by less
// than 25 % of spec, and not before MinNoSamp readings.
class DeliveringHooks : public runval::ScreenHooks {
public:
    // Keeps a reference to the run, so the run must outlive the hooks. The list is the object's
    // own and is used up as the loop goes on.
    DeliveringHooks(runval::TestRun& run, QStringList readings) : run_(run), readings_(std::move(readings)) {}
    void RunTestCommands(bool before, const runval::ScreenValues& /*screen*/) override {
        // Only the call made before the measurement delivers, and once the list is empty
        // ScriptMeas keeps the last text, so the loop then sees the same reading again.
        if (before && !readings_.isEmpty())
            run_.Scripts.ScriptMeas = readings_.takeFirst();
        // Counts calls of both kinds, also those that deliver nothing, so the figure tells how
        // often the loop asked and not how many readings were left.
        ++calls;
    }
    int calls = 0;

private:
    runval::TestRun& run_;
    QStringList readings_;
};

TEST_F(ValueFormLogicTest, TheReadbackLoopStepsOnOnceTheReadingsSettle) {
    DeliveringHooks delivering(run, {"9.95", "10.05", "10.06", "10.061"});
    run.CurrentTest.TestKind = "Value";
    run.CurrentTest.NominalText = "10V";
    run.CurrentTest.PlusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.MinusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    // Lets the loop step on by itself once the readings have settled on a pass. The next test sets
    // "N" and the loop goes on with readings that do not move at all.
    run.CurrentTest.ProceedOnPass = "Y";
    ValueFormLogic l(run, dialogs, delivering);
    ASSERT_TRUE(l.load());
    common::VirtualClock clock;
    QStringList shown;
    // The 3 is the least number of readings. The callback runs once in each pass after the reading
    // is in the box, which is why it can collect the entries in order.
    const auto end = l.runReadback(clock, 3, [&] { shown << l.boxes().entry; });
    EXPECT_EQ(end, ValueFormLogic::ReadbackEnd::AutoStep);
    // 9.95 -> 10.05 moves 100 % of spec; 10.05 -> 10.06 moves 10 % on the third reading: it steps.
    EXPECT_EQ(shown, (QStringList{Shown("9.950"), Shown("10.050"), Shown("10.060")}));
    // 10.06 is 0.06 / 0.1 = 60 %. The fourth reading, 10.061, must not have been taken: the loop
    // has to stop at the first reading that meets both conditions.
    EXPECT_NEAR(l.values().PerSpec, 60, 1e-3);
    EXPECT_EQ(delivering.calls, 3) << "each pass but the last asked for the next reading";
}

TEST_F(ValueFormLogicTest, ASecondStartOfTheReadbackLoopIsRefusedAndAClosedScreenEndsIt) {
    DeliveringHooks delivering(run, {"9.95", "9.95", "9.95"});
    run.CurrentTest.NominalText = "10V";
    run.CurrentTest.PlusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.MinusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    // With equal readings and a least number of 1 the loop would have every reason to settle; "N"
    // keeps it from stepping on, so that only the closed screen ends it.
    run.CurrentTest.ProceedOnPass = "N";
    ValueFormLogic l(run, dialogs, delivering);
    ASSERT_TRUE(l.load());
    common::VirtualClock clock;
    ValueFormLogic::ReadbackEnd inner{};
    int passes = 0;
    // The callback runs inside the loop, which makes it the place to try both things: the first
    // pass starts the loop again from within and the second closes the screen. The outer loop must
    // survive the refused start, or there would be no second pass.
    const auto end = l.runReadback(clock, 1, [&] {
        if (++passes == 1)
            inner = l.runReadback(clock, 1, {});
        else
            l.close();
    });
    EXPECT_EQ(inner, ValueFormLogic::ReadbackEnd::AlreadyRunning);
    EXPECT_EQ(end, ValueFormLogic::ReadbackEnd::Stopped);
    // Closing takes effect in the pass it happens in, with no further reading shown.
    EXPECT_EQ(passes, 2);
    // The running mark has to be cleared when the loop ends, as it is what refuses another start.
    EXPECT_FALSE(l.readbackRunning());
}

// The unit's control program: the class of its answer decides what the screen takes.
class ControlProgramHooks : public runval::ScreenHooks {
public:
    // Records the function word before answering, so an unchanged list proves that the program was
    // not called.
    ExternalReading RunExternalControlProgram(const QString& function, const QString&,
                                              double /*perSpec*/) override {
        functions << function;
        return answer;
    }
    // The adjustment program's answer starts as plain text and is turned into the same kind of
    // answer as the control program's, so the empty text, "repeat" and a number can be set in a
    // test as they are.
    ExternalReading RunExternalCalProgram(const QString&, const QString&, double /*perSpec*/) override {
        return calibratorscreen::AdjustmentAnswer(adjustment);
    }
    ExternalReading answer;
    QString adjustment;
    QStringList functions;
};

TEST_F(ValueFormLogicTest, TheControlProgramsReadingIsTakenAsIfTyped) {
    ControlProgramHooks programs;
    struct Case {
        // The answer holds, in this order, the reading text, whether to repeat, the number of the
        // test to jump to with 0 for none, and optionally a text for the nominal box.
        runval::ScreenHooks::ExternalReading answer;
        bool read;
        const char* entry;
        bool judged;
        double perSpec;
        runval::NextStep::Kind next;
        // The default serves the rows where the box must keep the test's own nominal, among them
        // the last one, whose "9.5V" comes together with a jump and is therefore not shown.
        const char* nominal = "10.000V"; // the nominal box afterwards
    } cases[] = {
        {{"10.05", false, 0}, true, "10.050", true, 50, runval::NextStep::Kind::Stay},
        {{"9.9V", false, 0}, true, "9.900", true, -50, runval::NextStep::Kind::Stay},
        {{"1E+20", false, 0}, true, "<OVERRANGE>", true, 1e23, runval::NextStep::Kind::Stay},
        {{"", true, 0}, false, "", false, 0, runval::NextStep::Kind::Repeat},
        {{"", false, 3}, false, "", false, 0, runval::NextStep::Kind::Jump},
        {{"no answer", false, 0}, false, "", false, 0, runval::NextStep::Kind::Stay},
        // A text the program answers is the nominal, also before a repeat, never with a jump.
        {{"", false, 0, "10.2"}, false, "", false, 0, runval::NextStep::Kind::Stay, "10.200V"},
        {{"", true, 0, "9.5V"}, false, "", false, 0, runval::NextStep::Kind::Repeat, "9.500V"},
        {{"", false, 3, "9.5V"}, false, "", false, 0, runval::NextStep::Kind::Jump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.reading.toStdString());
        // The test is filled in anew for each case, because an answer that carries a nominal may
        // have changed it in the case before.
        run.CurrentTest.Function = "1";
        run.CurrentTest.ExtConProg = "uutctl.exe";
        run.CurrentTest.Title = "Output";
        run.CurrentTest.TestKind = "Value";
        run.CurrentTest.NominalText = "10V";
        run.CurrentTest.PlusLimitText = "0.1V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.MinusLimitText = "0.2V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        programs.answer = c.answer;
        ValueFormLogic l(run, dialogs, programs);
        ASSERT_TRUE(l.load());
        // The dialogs are shared by the cases, so the count is taken before the call and only the
        // difference is checked afterwards.
        const size_t boxes = dialogs.shown().size();
        // The message has to be announced before the program runs, since it comes up during that
        // call.
        if (c.answer.reading == "no answer")
            dialogs.expectMessage("which is not a reading");
        const runval::ExternalRead r = l.RunExtProg();
        EXPECT_EQ(r.read, c.read);
        EXPECT_EQ(r.entry, Shown(c.entry));
        EXPECT_EQ(l.hasReading(), c.judged) << "no answer is never judged";
        if (c.judged) {
            // The allowed error grows with the value: 1E+20 V against 0.1 V is 1e23 %, where a
            // fixed 0.001 is far below what a double can tell apart.
            EXPECT_NEAR(l.reading().perSpec(), c.perSpec, 1e-3 + std::fabs(c.perSpec) * 1e-6);
        }
        EXPECT_EQ(r.next.kind, c.next);
        EXPECT_EQ(l.boxes().nominal, Shown(c.nominal));
        if (c.next == runval::NextStep::Kind::Jump) {
            // The program answers with a test number counted from 1 and the step carries an index
            // counted from 0, so an answer of 3 leads to index 2.
            EXPECT_EQ(r.next.listIndex, 2);
        }
        // Taking the entry out, not just reading it, empties the list again. The check after the
        // loop relies on that to show that no program was called.
        EXPECT_EQ(programs.functions.takeLast(), runval::ExternalFunctionWord("1"));
        EXPECT_EQ(dialogs.shown().size() - boxes, c.answer.reading == "no answer" ? 1u : 0u)
            << "a text is said, never read as 0";
    }
    // Without a program nothing runs.
    run.CurrentTest.ExtConProg.clear();
    ValueFormLogic none(run, dialogs, programs);
    ASSERT_TRUE(none.load());
    EXPECT_FALSE(none.RunExtProg().read);
    EXPECT_TRUE(programs.functions.isEmpty());
}

// An overload typed, answered by the control program or read back is the screen's reading, as
// the first one or after a pass: failed beyond any per cent, listed on its side and stored as
// the overload, never as the earlier reading with its verdict. The box then shows
// "<OVERRANGE>", which Enter takes as that reading again (a step on by itself included). A
// number past single precision and a meter's infinity are overloads too, never 0.
TEST_F(ValueFormLogicTest, AnOverloadIsTheReadingAndFails) {
    std::vector<calibratorscreen::OverloadForm> overloads(std::begin(calibratorscreen::kOverloadForms),
                                                          std::end(calibratorscreen::kOverloadForms));
    // Adds forms a meter or a user may write differently. 1e39 lies past the largest single
    // precision number, about 3.4e38, so it counts as an overload even with a unit after it, and
    // "-nan" is expected as the negative overload.
    overloads.insert(overloads.end(), {{"1E20", 1e20}, {"1e39", 1e39}, {"-1e39V", -1e39}, {"-nan", -1e20}});
    enum class Way { Typed, ControlProgram, Readback };
    for (const auto& overload : overloads) {
        for (const Way way : {Way::Typed, Way::ControlProgram, Way::Readback}) {
            for (const bool afterPass : {true, false}) {
                SCOPED_TRACE(std::string(overload.text) + " way " + std::to_string(static_cast<int>(way)) +
                             (afterPass ? " after a pass" : " first"));
                QStringList delivered{overload.text};
                // In the readback the earlier pass has to come through the script as well, so it
                // is put in front of the overload. For the other two ways it is typed further
                // down.
                if (afterPass && way == Way::Readback)
                    delivered.prepend("10.05");
                DeliveringHooks delivering(run, delivered);
                ControlProgramHooks programs;
                programs.answer = {overload.text, false, 0};
                // The hooks are bound by reference to the base class, so the overrides of the
                // chosen object stay in force; a copy would lose them.
                runval::ScreenHooks& screenHooks = way == Way::Readback
                                                       ? static_cast<runval::ScreenHooks&>(delivering)
                                                   : way == Way::ControlProgram ? programs
                                                                                : hooks;
                auto& t = run.CurrentTest;
                t.TestKind = "Value";
                t.NominalText = "10V";
                t.PlusLimitText = "0.1V";
                t.MinusLimitText = "0.2V";
                t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
                // Cleared for the other ways because the test data is shared by the combinations,
                // and a program left from the one before would stay set.
                t.ExtConProg = way == Way::ControlProgram ? "uutctl.exe" : "";
                t.ProceedOnPass = "N";
                ValueFormLogic l(run, dialogs, screenHooks);
                ASSERT_TRUE(l.load());
                // Without this check a screen that was still empty would pass the later ones too.
                // The pass gives the overload an earlier verdict that it has to replace.
                if (afterPass && way != Way::Readback) {
                    ASSERT_EQ(l.processReading("10.05"), ValueFormLogic::Entry::Taken);
                    ASSERT_EQ(l.result().letter, "P");
                }
                QString box;
                if (way == Way::Typed) {
                    EXPECT_EQ(l.processReading(overload.text), ValueFormLogic::Entry::Overrange);
                    // The typed way gives back only the kind of entry, so the test puts in the
                    // text itself; the other two ways deliver the box text from the screen.
                    box = "<OVERRANGE>"; // as the window shows it
                } else if (way == Way::ControlProgram) {
                    box = l.RunExtProg().entry;
                } else {
                    common::VirtualClock clock;
                    // No callback is given that could close the screen, so the loop has to end by
                    // itself before the box can be looked at.
                    l.runReadback(clock, 1, {});
                    box = l.boxes().entry;
                }
                EXPECT_EQ(box, "<OVERRANGE>");
                EXPECT_TRUE(l.hasReading());
                EXPECT_EQ(l.result().letter, "F");
                EXPECT_EQ(l.deviationText(), ">999% Of Spec.");
                EXPECT_EQ(l.outOfSpecText(), "The current reading is >999% of instrument specification :");
                // The box says "<OVERRANGE>" for both signs, and the list line is where the side
                // shows.
                EXPECT_TRUE(
                    l.reading().liveListLine().contains(overload.value < 0 ? "<UNDERRANGE>" : "<OVERRANGE>"));
                // Enter on the box's "<OVERRANGE>" takes the same reading.
                EXPECT_EQ(l.processReading(box), ValueFormLogic::Entry::Overrange);
                calibratorscreen::ExpectStoredOverload(calibratorscreen::StoredRow(run, l.result()),
                                                       overload.value, "V");
            }
        }
    }
}

// After the control program ran as the screen opened, Enter follows only with auto-step on,
// a reading judged and within the test's limit.
TEST_F(ValueFormLogicTest, AutoStepAfterTheControlProgramNeedsAJudgedReadingWithinTheLimit) {
    ControlProgramHooks programs;
    struct Case {
        bool autoStep;
        const char* proceedOnPass;
        bool ignoreFail;
        const char* reading;
        bool steps;
    } cases[] = {
        {true, "Y", false, "10.05", true},                                      // no limit
        {true, "60", false, "10.05", true},                                     // 50 % within 60
        {true, "40", false, "10.05", false}, {true, "40", true, "10.05", true}, // failures ignored
        {true, "N", false, "10.05", false},  {false, "Y", false, "10.05", false},
        {true, "Y", false, "", false}, // no reading: nothing to store
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.proceedOnPass) + " " + c.reading);
        // Used here only to fill in the test data. The screen under test is the local one below,
        // which is built with the programs as its hooks.
        load("0.1V", "0.2V");
        run.AutoStep = c.autoStep;
        run.CurrentTest.ProceedOnPass = c.proceedOnPass;
        run.CurrentTest.IgnoreFail = c.ignoreFail;
        run.CurrentTest.ExtConProg = "uutctl.exe";
        programs.answer = {c.reading, false, 0};
        ValueFormLogic l(run, dialogs, programs);
        ASSERT_TRUE(l.load());
        // The decision looks at the reading the program left on the screen, so the program has to
        // run first. An empty answer leaves no reading, and then even "Y" does not step on.
        l.RunExtProg();
        EXPECT_EQ(l.autoStepAfterControlProgram(), c.steps);
    }
}

// The adjustment program runs on Enter with nothing typed, but an empty entry is never stored.
TEST_F(ValueFormLogicTest, TheAdjustmentProgramRunsWithoutAReadingButNothingEmptyIsStored) {
    ControlProgramHooks programs;
    // The same empty program answer leads to two different steps: with nothing typed the screen
    // stays open for the reading, with 10.05 typed it goes on to store.
    struct Case {
        const char* typed;
        const char* answer;
        runval::NextStep::Kind next;
    } cases[] = {
        {"", "", runval::NextStep::Kind::Stay}, // the reading is still to be entered
        {"", "repeat", runval::NextStep::Kind::Repeat},
        {"", "3", runval::NextStep::Kind::Jump},
        {"10.05", "", runval::NextStep::Kind::Store},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.answer);
        load("0.1V", "0.2V");
        run.CurrentTest.ExtCalProg = "uutadj.exe";
        run.CurrentTest.ExtCalPerSpec = 20;
        programs.adjustment = c.answer;
        ValueFormLogic l(run, dialogs, programs);
        ASSERT_TRUE(l.load());
        EXPECT_TRUE(l.adjustsWithoutReading());
        if (*c.typed) {
            ASSERT_EQ(l.processReading(c.typed), ValueFormLogic::Entry::Taken);
        }
        // The argument tells that the entry box was empty. It separates staying from storing when
        // the program has nothing to say; "repeat" and a jump are followed although nothing was
        // typed.
        EXPECT_EQ(l.RunExtAdj(QString(c.typed).isEmpty()).kind, c.next);
    }
}

// ---- the oscilloscope screen

TEST(RiseTimeBandwidth, TheTypedRiseTimeGivesTheBandwidth) {
    EXPECT_NEAR(runval::RiseTimeBandwidthMHz(3.5), 140, 1e-9);
    EXPECT_NEAR(runval::RiseTimeBandwidthMHz(1), 0.35 / 0.999, 1e-9) << "1 ns is taken as 1000 ns";
}

// Adds a calibrator driver that records its calls to the common fixture, so a test can check both
// what the screen shows and what it sends. The calls pile up over several load() calls within one
// test.
class ScopeFormLogicTest : public ManualScreenTest {
protected:
    // Fills the current test for one oscilloscope function and opens a new screen, replacing the
    // one an earlier reference pointed to. The defaults are a 2 mV tolerance, 8 divisions and a
    // model the screen accepts as set up; "OTHER" is one it does not.
    ScopeFormLogic& load(const QString& function, const QString& method, const QString& nominal,
                         const QString& model = "9803", const QString& plus = "2mV",
                         const QString& height = "8") {
        auto& t = run.CurrentTest;
        t.TestKind = "Harnlode";
        t.Function = function;
        t.InputMethod = method;
        t.NominalText = nominal;
        QString unit;
        // Splits a text such as "10mV" into its number and its unit, as the current test holds
        // both beside the text.
        t.NominalNumber = common::text::ReadStoredNumber(nominal).scaled(unit);
        t.NominalUnit = unit;
        // Rise time and levelled sweep are judged against the nominal bandwidth and not against a
        // tolerance, so functions "3" and "4" get a limit of 0 whatever the caller passes.
        t.PlusLimitText = function == "3" || function == "4" ? "0" : plus;
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.ModelCode = model;
        t.GraticuleHeight = height;
        logic = std::make_unique<ScopeFormLogic>(run, dialogs, hooks, &cal);
        logic->load();
        return *logic;
    }
    // These members are built from one another in this order: ports needs the clock and the
    // library, parts needs ports and instruments, and cal needs parts. The screen comes last and
    // so is destroyed first, while the driver it points to still exists.
    common::VirtualClock clock;
    // The path leads nowhere, so the tests do not depend on a GPIB library being installed on the
    // machine.
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
    testsupport::RecordingDriver cal{parts, runval::StandardRole::OscCal};
    std::unique_ptr<ScopeFormLogic> logic;
};

TEST_F(ScopeFormLogicTest, AmplitudeIsTheNominalPerDivisionOverTheGraticule) {
    auto& l = load("1", "KB", "10mV");
    EXPECT_EQ(l.nominalBoxText(), "10mV/Div");
    // The nominal is given per division, so 10 mV over 8 divisions makes 0.08 V on the full
    // screen. The value is held in volts, while the box shows it in the unit of the nominal.
    EXPECT_NEAR(logic->values().ScreenNominalValue, 0.08, 1e-8);
    EXPECT_EQ(l.appliedBoxText(), Shown("80.000mV"));
    // The calibrator is sent the setting per division, 10mV, and not the 80 mV of the full screen.
    EXPECT_EQ(cal.calls, (std::vector<QString>{"setOutput 10mV"}));
    EXPECT_EQ(l.promptText(), "Enter value displayed on oscilloscope");
}

// A graticule height written with a decimal comma is read whole in every locale (7.5, not 7).
TEST_F(ScopeFormLogicTest, AGraticuleHeightWithADecimalCommaIsReadWhole) {
    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        // The height is written with a comma whatever the locale, and 10 mV times 7.5 gives 0.075
        // V. Reading only the 7 would give 0.070. The box, in contrast, follows the locale's own
        // decimal sign.
        load("1", "KB", "10mV", "9803", "2mV", "7,5");
        EXPECT_NEAR(logic->values().ScreenNominalValue, 0.075, 1e-12);
        EXPECT_EQ(logic->appliedBoxText(), testsupport::TypedIn(locale, "75.000mV"));
    });
}

TEST_F(ScopeFormLogicTest, TypedRiseTimesAreJudgedAsBandwidths) {
    // A higher bandwidth is better, so the per-cent runs downwards: it is 200 less the bandwidth
    // in per cent of the nominal. 140 MHz of 100 gives 60 and passes; 5.375 ns leaves 4.375 ns,
    // which is 80 MHz, gives 120 and fails.
    struct Case {
        const char* typed; // rise time in ns
        double mhz;
        double perSpec;
        const char* letter;
    } cases[] = {{"3.5", 140, 60, "P"},     // 0.35 / 0.0025
                 {"5.375", 80, 120, "F"},   // below the nominal bandwidth
                 {"4.5", 100, 100, "F"},    // exactly at it: no margin left
                 {"1", 0.35, 199.65, "F"}}; // 1 ns is taken as 1000 ns
    for (const Case& c : cases) {
        auto& l = load("3", "KB", "100MHz");
        EXPECT_EQ(l.readingPanelCaption(), " BandWidth");
        ASSERT_TRUE(l.manualEntry(TypedIn(QLocale(), c.typed))) << c.typed;
        EXPECT_NEAR(logic->values().ReadingValue, c.mhz * 1e6, 1) << c.typed;
        EXPECT_NEAR(logic->values().PerSpec, c.perSpec, 1e-3) << c.typed;
        EXPECT_EQ(l.result().letter, c.letter) << c.typed;
    }
    auto& l = load("3", "KB", "100MHz");
    ASSERT_TRUE(l.manualEntry(TypedIn(QLocale(), "1.75")));
    // 1.75 ns less 1 ns is 0.75 ns, or 466.667 MHz. 200 less 466.667 would be negative, so the
    // per-cent is held at 0.
    EXPECT_EQ(logic->values().PerSpec, 0) << "twice the nominal bandwidth or more: never below 0";
    EXPECT_EQ(l.reading().liveReadingText(), Shown("466.667"));
}

// Amplitude typed (10 mV/div over 8 divisions, +/- 2 mV): what the oscilloscope shows is judged
// against the full screen, and a unit typed with it is listed once.
TEST_F(ScopeFormLogicTest, ATypedAmplitudeIsJudgedAgainstTheFullScreenAndListedOnce) {
    // The reading is compared with 80 mV: 81 is 1 / 2 = 50 % above, 79.5 is 25 % below and 83 is
    // 150 % above. A bare number is taken in mV and listed as typed, while one with a unit is
    // converted to mV and listed with three decimals.
    const struct {
        const char* typed;
        const char* listed;
        double perSpec;
        const char* letter;
    } cases[] = {{"81", "81", 50, "P"},
                 {"81mV", "81.000", 50, "P"},
                 {"0.081V", "81.000", 50, "P"},
                 {" 79.5mV ", "79.500", -25, "P"},
                 {"83mV", "83.000", 150, "F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto& l = load("1", "KB", "10mV");
        ASSERT_TRUE(l.manualEntry(TypedIn(QLocale(), c.typed)));
        EXPECT_NEAR(logic->values().PerSpec, c.perSpec, 1e-3);
        EXPECT_EQ(l.result().letter, c.letter);
        // The list line adds the unit itself, so the reading must be kept without the one that was
        // typed; otherwise the line would end in the unit twice.
        EXPECT_EQ(l.reading().liveReadingText(), Shown(c.listed));
        EXPECT_FALSE(l.reading().liveListLine().contains(QStringLiteral("mVmV")))
            << l.reading().liveListLine().toStdString();
    }
}

// An overload typed as what the oscilloscope shows is the reading, as the first one or after a
// pass: failed beyond any per cent and stored as the overload.
TEST_F(ScopeFormLogicTest, ATypedOverloadIsTheReadingAndFails) {
    for (const auto& overload : calibratorscreen::kOverloadForms) {
        for (const bool afterPass : {true, false}) {
            SCOPED_TRACE(std::string(overload.text) + (afterPass ? " after a pass" : " first"));
            // A new screen for each round makes sure that the "first" rounds start with no
            // reading, not with the overload of the round before.
            auto& l = load("1", "KB", "10mV");
            if (afterPass) {
                ASSERT_TRUE(l.manualEntry("81"));
                ASSERT_EQ(l.result().letter, "P");
            }
            ASSERT_TRUE(l.manualEntry(overload.text));
            EXPECT_TRUE(l.hasReading());
            EXPECT_EQ(l.result().letter, "F");
            EXPECT_EQ(runval::DeviationText(l.reading().perSpec()), ">999% of Spec.");
            EXPECT_EQ(l.outOfSpecText(), "The current reading is >999% of instrument specification :");
            calibratorscreen::ExpectStoredOverload(calibratorscreen::StoredRow(run, l.result()),
                                                   overload.value, "mV");
        }
    }
}

// Amplitude in "Dev" (10 mV/div over 8 divisions, +/- 2 mV): the output moves by 0.1 % fine or
// 1 % coarse, the applied value follows, and the pointer moves by the factor of the per-cent
// before the step.
TEST_F(ScopeFormLogicTest, AmplitudeStepsByATenthOrOnePerCentAndThePointerFollows) {
    auto& l = load("1", "Dev", "10mV");
    EXPECT_TRUE(l.adjustBarShown());
    EXPECT_FALSE(l.entryShown());
    // The deviation builds up from row to row, so the order is part of the test. 0.1 % of 80 mV is
    // 0.08 mV, which is 4 % of the 2 mV tolerance; a coarse step then makes 1.1 %, 0.88 mV and 44
    // %. On the way back the same deviations give the same per-cent but another pointer position.
    const struct {
        bool up, coarse;
        double deviation, perSpec, pointer;
        const char* applied;
    } steps[] = {
        {true, false, 0.1, 4, 3500 + 4 * 17, "80.080mV"},     // from 0: factor 17
        {true, true, 1.1, 44, 3500 + 44 * 14, "80.880mV"},    // from 4: 14
        {true, true, 2.1, 84, 3500 + 84 * 14, "81.680mV"},    // from 44: 14
        {false, true, 1.1, 44, 3500 + 44 * 15.5, "80.880mV"}, // from 84 (above 50): 15.5
        {false, true, 0.1, 4, 3500 + 4 * 14, "80.080mV"},
        {false, true, -0.9, -36, 3500 - 36 * 14, "79.280mV"},  // below the nominal
        {false, false, -1.0, -40, 3500 - 40 * 17, "79.200mV"}, // from -36: 17
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.applied);
        l.adjustStep(c.up, c.coarse);
        EXPECT_NEAR(logic->values().ScopeDeviation, c.deviation, 1e-9);
        EXPECT_NEAR(logic->values().PerSpec, c.perSpec, 1e-3);
        // The factor depends on the signed per-cent held before the step, so the screen must
        // choose it before it stores the new one. In these rows it is 17 from 0 or below, 14 from
        // 4 to 44, and 15.5 from 84.
        EXPECT_NEAR(logic->values().PointerPosition, c.pointer, 1e-2);
        EXPECT_EQ(l.appliedBoxText(), Shown(c.applied));
    }
    // One call that sets the output and one for each of the seven steps. It is counted before the
    // next load() because both screens use the same driver.
    EXPECT_EQ(cal.calls.size(), 8u) << "set once, then deviated at each step";

    auto& rise = load("3", "Dev", "100MHz");
    EXPECT_FALSE(rise.adjustBarShown()) << "a rise time is typed";
    EXPECT_TRUE(rise.entryShown());
}

TEST_F(ScopeFormLogicTest, TheLevelledSweepStartsAQuarterDownAndStepsByOneOrTenPerCent) {
    auto& l = load("4", "Dev", "100MHz");
    // The sweep opens 75 % below the nominal, which is a quarter of 100 MHz, or 25 MHz.
    EXPECT_EQ(logic->values().ScopeDeviation, -75);
    EXPECT_NEAR(logic->values().ReadingValue, 25e6, 1);
    // Seven coarse steps of 10 and five fine ones of 1 add up to 75, which brings the deviation
    // from -75 exactly to 0.
    for (int i = 0; i < 7; ++i)
        l.adjustStep(true, true);
    for (int i = 0; i < 5; ++i)
        l.adjustStep(true, false);
    EXPECT_EQ(logic->values().ScopeDeviation, 0);
    // The per-cent is looked at after finish(), which settles the result for the frequency
    // reached, and the sweep can be moved and finished again afterwards.
    l.finish();
    EXPECT_NEAR(logic->values().PerSpec, 100, 1e-3) << "at the nominal frequency";
    EXPECT_EQ(run.CurrentTest.PlusLimitText, " ");
    for (int i = 0; i < 2; ++i)
        l.adjustStep(true, true);
    l.finish();
    // The scale is that of the rise time: 200 less the frequency in per cent of the nominal. At
    // 100 % that gives 100, the limit, and at 120 % it gives 80.
    EXPECT_NEAR(logic->values().PerSpec, 80, 1e-3) << "at 120 % of it";
    EXPECT_EQ(cal.calls.back(), "deviate");
}

// A timebase of 1 ms +/- 2 us with an uncertainty of 0.5 us: the bars flash while the typed
// reading is within the uncertainty of a limit.
TEST_F(ScopeFormLogicTest, TheBarsFlashWhileTheTypedReadingIsAProbablePassOrFail) {
    run.CurrentTest.UncertaintyText = "0.5us";
    auto& l = load("2", "KB", "1ms", "9803", "2us");
    EXPECT_FALSE(l.reading().barsFlash()) << "no reading yet";
    // The limits are 1.002 ms and 0.998 ms. 1.0016 is 0.4 us inside and a probable pass, 1.0022 is
    // 0.2 us outside and a probable fail, and 1.003 is a full 1 us outside and fails outright. The
    // last row goes back to the nominal to show that the flashing stops again on the same screen.
    const struct {
        const char* typed;
        const char* letter;
        bool flash;
    } cases[] = {{"1.001ms", "P", false}, {"1.0016ms", "Y", true}, {"1.0022ms", "N", true},
                 {"1.003ms", "F", false}, {"0.9984ms", "Y", true}, {"0.9978ms", "N", true},
                 {"1ms", "P", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(l.manualEntry(c.typed));
        EXPECT_EQ(l.result().letter, c.letter);
        EXPECT_EQ(l.reading().barsFlash(), c.flash);
    }
}

// Enter on an empty entry box reads 0, as the screen takes it, and is judged as such: it never
// ends the program.
TEST_F(ScopeFormLogicTest, AnEmptyEntryReadsAsZero) {
    auto& l = load("2", "KB", "1ms", "9803", "2us");
    // Unlike the value screen, which refuses an empty entry and keeps its nominal, this one takes
    // it as a reading. 0 is 1 ms away from the nominal with 2 us allowed, hence the "F".
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + typed + "\"");
        ASSERT_TRUE(l.manualEntry(QLatin1String(typed)));
        EXPECT_EQ(logic->values().ReadingValue, 0);
        EXPECT_EQ(l.result().letter, "F");
    }
}

TEST_F(ScopeFormLogicTest, AScopeCalibratorThatIsNotSetUpIsSaidAndTheTestCanBeTyped) {
    // Announced before load(), because the message comes up while the screen opens.
    dialogs.expectMessage("Oscilloscope Calibrator Not Set-up");
    auto& l = load("2", "KB", "1ms", "OTHER", "2us");
    // Without a usable calibrator nothing may be sent to the driver, though the screen stays open
    // for typed readings: 1.001 ms is then 1 us of 2 us, or 50 %.
    EXPECT_TRUE(cal.calls.empty());
    EXPECT_FALSE(l.manualEntry("fast")) << "not a number";
    EXPECT_FALSE(l.hasReading());
    ASSERT_TRUE(l.manualEntry("1.001ms"));
    EXPECT_NEAR(logic->values().PerSpec, 50, 1e-2);
}

// ---- the yes/no screen

TEST_F(ManualScreenTest, YesNoAnswersPassWhenTheyAreTheExpectedOnes) {
    struct Case {
        const char* kind;
        const char* expected;
        bool left;
        const char* caption; // of the pressed button
        bool asked;
        const char* result;
    } cases[] = {
        {"YesNo", "YES", true, "YES", false, "Pass"},    {"YesNo", "YES", false, "NO", true, "Fail"},
        {"YesNo", "NO", false, "NO", false, "Pass"},     {"YesNo", "FAIL", false, "NO", false, "Pass"},
        {"YesNo", "PASS", false, "FAIL", true, "Fail"},  {"YesNo", "PASS", true, "PASS", false, "Pass"},
        {"PATLoad", "3kW", true, "PASS", false, "Pass"},
    };
    for (const Case& c : cases) {
        run.CurrentTest.TestKind = c.kind;
        run.CurrentTest.NominalText = c.expected;
        YNformLogic l(run, hooks);
        l.load();
        EXPECT_EQ(c.left ? l.leftCaption() : l.rightCaption(), c.caption) << c.expected;
        // The question is worked out without storing anything, so a window can ask first and call
        // answer() afterwards. It is empty when the button pressed is the expected one.
        const QString question = l.questionFor(c.left);
        EXPECT_EQ(!question.isEmpty(), c.asked) << c.expected;
        if (c.asked) {
            EXPECT_EQ(question, QString("The current test has failed (Expected %1, but %2 was entered)")
                                    .arg(c.expected, c.caption));
        }
        // The answer is recorded as pressed even where there was a question; whether to go ahead
        // after it is left to the caller.
        l.answer(c.left);
        EXPECT_EQ(l.result().answer, c.result) << c.expected;
    }
}

// Case and surrounding blanks do not matter, but the words do: "yes" is the caption of a button
// and still no answer here, and neither is the empty text.
TEST(YNformExternalAnswer, TrueAndFalseInAnyCaseAnswerEverythingElseIsIgnored) {
    using A = YNformLogic::ExternalAnswer;
    EXPECT_EQ(YNformLogic::externalAnswer("true"), A::Left);
    EXPECT_EQ(YNformLogic::externalAnswer(" FALSE "), A::Right);
    EXPECT_EQ(YNformLogic::externalAnswer("yes"), A::None);
    EXPECT_EQ(YNformLogic::externalAnswer(""), A::None);
}

// A number may have a sign, a bare decimal point, a decimal comma or groups of three digits, and a
// unit may follow it. It must come first and be well formed: "1,00.5" has a group of two digits
// and "21.521.5" a second point, so neither is read in part.
TEST(IsReading, OnlyTextsThatBeginWithANumberReadWholeAreReadings) {
    for (const char* yes : {"1", "-1.5", "+.5", "10mV", "0,5", " 3 ", "1,000.5V"})
        EXPECT_TRUE(runval::IsReading(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", "-", ".", "abc", "mV10", "+-1", "1,00.5", "21.521.5"})
        EXPECT_FALSE(runval::IsReading(QString::fromUtf8(no))) << no;
}

// Typing the value actually applied makes it the test's nominal; a reading taken is judged
// against it. Nothing changes for a text that is not a number or in "Dev".
TEST_F(ScopeFormLogicTest, TheTypedAppliedValueBecomesTheNominal) {
    struct Case {
        const char* method;
        const char* typed;
        bool taken;
        const char* nominal;
        double perSpec; // of the reading 10.5mV typed before
    } cases[] = {
        {"KB", "10.4mV", true, "10.4mV", 5},
        {"KB", "10.5", true, "10.5mV", 0}, // a bare number is in the nominal's unit
        {"KB", "abc", false, "10mV", 25},
        {"KB", "", false, "10mV", 25},
        {"Dev", "10.4mV", false, "10mV", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.typed);
        auto& l = load("2", c.method, "10mV");
        if (QString(c.method) == "KB") {
            ASSERT_TRUE(l.manualEntry("10.5mV"));
        }
        EXPECT_EQ(l.appliedEditable(), QString(c.method) == "KB");
        EXPECT_EQ(l.editApplied(c.typed), c.taken);
        EXPECT_EQ(run.CurrentTest.NominalText, c.nominal);
        EXPECT_NEAR(logic->values().PerSpec, c.perSpec, 1e-3);
        if (c.taken) {
            EXPECT_EQ(l.nominalBoxText(), c.nominal);
            // On this screen the pointer is placed from 3400 with 16.9 for each per cent, so 5 %
            // gives 3484.5; the stepped amplitude uses 3500 and factors of its own.
            EXPECT_NEAR(logic->values().PointerPosition, 3400 + c.perSpec * 16.9, 1e-6);
            EXPECT_EQ(l.result().letter, "P");
        }
    }
}

TEST_F(ScopeFormLogicTest, RiseTimeAndSweepShowTheBandwidthScale) {
    for (const char* f : {"1", "2", "3", "4"}) {
        // The nominal is 100MHz for each of the functions, so the scale has to follow from the
        // function and not from the unit of the nominal.
        auto& l = load(f, "KB", "100MHz");
        EXPECT_EQ(l.bandwidthScale(), QString(f) == "3" || QString(f) == "4") << f;
    }
}

} // namespace manualscreenstest
