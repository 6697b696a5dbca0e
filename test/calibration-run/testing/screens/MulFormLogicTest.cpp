#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/SourceDrivers.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "CalibratorScreenFixture.h"
#include "common/services/Clock.h"
#include "common/text/NumberReading.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "RecordingDriver.h"
#include "ScriptedDialogs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace mulformtest {

using runval::InputMethod;
using runval::MulFormLogic;
using runval::MulFormLoops;
using runval::ReadbackEnd;
using testsupport::Shown;
using testsupport::TypedIn;

// Hooks for tests that need no noise figure. The before flag of each command run is recorded, and
// with stop set the same call raises the run's stop request, as an operator stopping during the
// commands would. The expectations in the budget hook fail any test that passes a noise text or
// asks for the breakdown, so recalculation needs BudgetHooks instead.
class StoppingHooks : public runval::ScreenHooks {
public:
    explicit StoppingHooks(runval::TestRun& run) : run_(run) {}
    void RunTestCommands(bool before, const runval::ScreenValues& /*screen*/) override {
        calls.push_back(before);
        if (stop)
            run_.StopRequest = true;
    }
    QString CalcTestUncertainty(const QString& noise, bool showBreakdown, double /*nominal*/) override {
        ++budgets;
        EXPECT_TRUE(noise.isEmpty());
        EXPECT_FALSE(showBreakdown);
        return budgetResult;
    }
    Watches5051 watches5051() override { return watches; }
    // Read at the time of the call, so it must be set before load(), which runs the before
    // commands.
    bool stop = false;
    std::vector<bool> calls;
    int budgets = 0;
    QString budgetResult;
    Watches5051 watches;

private:
    runval::TestRun& run_;
};

// A 10 V meter test of tolerance 20 mV on a calibrator of model 8400.
class MulFormLogicTest : public ::testing::Test {
protected:
    MulFormLogicTest() { calibratorscreen::TenVoltMeterTest(run, 1, "8400"); }
    // Builds a new screen on the same run and expects it to load, so a test of a refused load has
    // to construct its own logic. The assignment destroys the previous logic: a reference from an
    // earlier load() is dangling after the next one. The run, the hooks and the calibrator's list
    // of calls carry over between loads, which is why some tests clear or reset them in between.
    MulFormLogic& load(const QString& method) {
        run.CurrentTest.InputMethod = method;
        logic = std::make_unique<MulFormLogic>(run, dialogs, hooks, &calibrator);
        EXPECT_TRUE(logic->load());
        return *logic;
    }

    // Members are constructed in the order written, and later ones take references or pointers to
    // earlier ones: the run needs program and setup, the ports need dialogs, clock and gpib, and
    // the calibrator needs parts. Reordering them would hand out objects not yet constructed. The
    // logic stands last so that it is destroyed before the run, dialogs and calibrator it was
    // given.
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    // The path names no real library, so the tests do not depend on GPIB software installed on the
    // machine.
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
    testsupport::RecordingDriver calibrator{parts, runval::StandardRole::Calibrator, true};
    StoppingHooks hooks{run};
    std::unique_ptr<MulFormLogic> logic;
};

TEST_F(MulFormLogicTest, LoadingSetsTheOutputAndTheScreenValues) {
    auto& l = load("KB");
    EXPECT_EQ(calibrator.calls, std::vector<QString>{"setOutput 10V"});
    EXPECT_EQ(hooks.calls, std::vector<bool>{true}) << "the before commands run";
    EXPECT_EQ(l.nominalBoxText(), Shown("10.000V"));
    // With keyboard entry the applied output stays at the nominal, so both boxes agree; only the
    // deviation method pulls them apart, and it stores 1 instead of 0 in APV_Swap.
    EXPECT_EQ(l.appliedBoxText(), Shown("10.000V"));
    EXPECT_DOUBLE_EQ(logic->values().ScreenNominalValue, 10);
    EXPECT_DOUBLE_EQ(run.CurrentTest.Limits.UpperTolerance, 0.02);
    EXPECT_EQ(run.RunResults.row(1)[runval::ResultRow::APV_Swap], "0");
    EXPECT_FALSE(l.hasReading());
    EXPECT_EQ(l.look().promptText(), "Enter value displayed on meter (without units).");
}

// A reading typed into the entry box of the overload's size fails and reads as a number: in
// the number box, in the question and in the stored result. Above 1e38 it is never taken as
// 0, which would pass a test of 0 V; a meter's word for infinity is the drivers' overload. A
// number typed past any double is no display's reading: the box refuses it, naming it, never
// taken as the largest double nobody typed. Below the nominal the question gives the per cent as
// the stored result does.
TEST_F(MulFormLogicTest, ATypedOverloadFailsAndReadsAsANumber) {
    // The first seven rows differ in how the number is written, the last two in sheer length: ten
    // thousand nines exceed the range of a double, about 1.8e308, just as 1e400 does. INF is
    // accepted and shown as 1E+20, with its sign kept, while a null numberBox marks text that must
    // be refused.
    const struct {
        QString typed;
        const char* numberBox; // nullptr: refused
        const char* question;
    } cases[] = {
        {"9.9E+37", "9.9E+37V", ">999"},
        {"-9.9E+37", "-9.9E+37V", ">999"},
        {"1e39", "1E+39V", ">999"},
        {"1.0E20", "1E+20V", ">999"},
        {"INF", "1E+20V", ">999"},
        {"-inf", "-1E+20V", ">999"},
        {"1e400", nullptr, nullptr},
        {QString(10000, u'9'), nullptr, nullptr},
        {"-" + QString(10000, u'9'), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        // A fresh screen for each row, so that the reading of one row cannot satisfy the checks of
        // the next.
        auto& l = load("KB");
        const QString typed = TypedIn(QLocale(), c.typed);
        // A refused text stops at the entry check and is not passed to processReading. The refusal
        // must quote what was typed, blanks at the ends removed, so the operator can see which
        // entry was meant.
        if (!c.numberBox) {
            EXPECT_TRUE(runval::MulFormLogic::entryRefused(typed));
            EXPECT_TRUE(runval::RefusedReadingText(typed).contains(typed.trimmed()));
            continue;
        }
        l.processReading(typed);
        EXPECT_EQ(l.numberBoxText(), Shown(QLatin1String(c.numberBox)));
        EXPECT_EQ(l.result().letter, "F");
        EXPECT_EQ(l.look().outOfSpecText(), QStringLiteral("The current reading is ") +
                                                QLatin1String(c.question) +
                                                QStringLiteral("% of instrument specification :"));
    }
}

// A calibrator that refuses the output tells why through the screen, in the driver's box,
// and the test's data are invalid; the values the output worked out stay in the test.
TEST_F(MulFormLogicTest, TheCalibratorsRefusalIsShownByTheScreenWithItsTexts) {
    // The outcome has to be in place before load(), because loading is what sends the output to
    // the calibrator. The helper still expects load() to succeed: a refused output marks the data
    // invalid but leaves the screen open, unlike a stop in the before commands.
    calibrator.outcome = runval::TestDataError(QStringLiteral("Min = -250\u00b0C : Max = 400\u00b0C"));
    // The unit comes back inside the failed outcome, and the last check finds it in the current
    // test, so a refusal must not discard it.
    calibrator.outcome.nominalUnit = QStringLiteral("C");
    dialogs.expectMessage(QStringLiteral("Test Data Error"));
    load("KB");
    EXPECT_EQ(calibrator.calls.front(), "setOutput 10V");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("WARNING - Invalid Test Data - Unable to set output on "
                                                  "calibrator.\r\rMin = -250\u00b0C : Max = 400\u00b0C"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::None);
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(run.CurrentTest.NominalUnit, "C");
}

TEST_F(MulFormLogicTest, ATestWithoutAFixedUncertaintyTakesItsBudgets) {
    hooks.budgetResult = "1.2mV";
    load("KB");
    EXPECT_EQ(hooks.budgets, 1);
    EXPECT_EQ(run.CurrentTest.UncertaintyText, "1.2mV");
    // The budget's 1.2 mV is set against the 0.02 V tolerance, 6 % of it, and the width on the
    // scale has to follow the new text rather than the empty one the test began with.
    EXPECT_DOUBLE_EQ(logic->values().UncertaintyHalfWidth, runval::UncertaintyHalfWidth("1.2mV", "mV", 0.02));

    // A fixed uncertainty stays; the demo standards ask for none; a budget without a result
    // leaves the box as it was.
    struct Case {
        const char* fixed;
        const char* model;
        const char* result;
        int asked;
        const char* shown;
    } cases[] = {{"5mV", "8400", "1.2mV", 0, "5mV"}, {"", "DEMO", "1.2mV", 0, ""}, {"", "8400", "", 1, ""}};
    for (const auto& c : cases) {
        hooks.budgets = 0;
        hooks.budgetResult = c.result;
        // Every case writes the text again because the load before it may have stored a budget
        // result there, and a leftover 1.2mV would count as a fixed uncertainty and suppress the
        // next budget.
        run.CurrentTest.UncertaintyText = c.fixed;
        run.CurrentTest.ModelCode = c.model;
        load("KB");
        EXPECT_EQ(hooks.budgets, c.asked) << c.model << " " << c.fixed;
        EXPECT_EQ(run.CurrentTest.UncertaintyText, c.shown) << c.model << " " << c.fixed;
    }
}

// A budget that answers by the noise text, and records how it was asked.
class BudgetHooks : public runval::ScreenHooks {
public:
    QString CalcTestUncertainty(const QString& noise, bool showBreakdown, double /*nominal*/) override {
        calls << noise + (showBreakdown ? "+" : "");
        return noise.isEmpty() ? "1.2mV" : "2.5mV";
    }
    QStringList NoiseChoices(QString* selected) override {
        *selected = "0.01";
        return {"0.0", "0.01"};
    }
    QStringList calls;
};

TEST_F(MulFormLogicTest, TheNoiseBoxAndUncertsButtonRecalculateTheBudget) {
    BudgetHooks budget;
    run.CurrentTest.InputMethod = "KB";
    MulFormLogic l(run, dialogs, budget, &calibrator);
    ASSERT_TRUE(l.load());
    // Loading has already filled in the uncertainty from the budget, yet the budget stays on show.
    // A filled text alone therefore does not mean a fixed uncertainty; what counts is whether
    // there was one before loading.
    EXPECT_TRUE(l.budgetShown());
    QString selected;
    EXPECT_EQ(l.noiseChoices(&selected), (QStringList{"0.0", "0.01"}));
    EXPECT_EQ(selected, "0.01");
    EXPECT_EQ(l.recalculate("0.01", true), "2.5mV");
    EXPECT_EQ(budget.calls, (QStringList{"", "0.01+"})) << "at loading, then with the noise and breakdown";
    EXPECT_DOUBLE_EQ(l.values().UncertaintyHalfWidth, runval::UncertaintyHalfWidth("2.5mV", "mV", 0.02));

    // A fixed uncertainty has no budget to show.
    run.CurrentTest.UncertaintyText = "5mV";
    // A second logic is needed because the fixed text must be there when the screen loads.
    MulFormLogic fixed(run, dialogs, budget, &calibrator);
    ASSERT_TRUE(fixed.load());
    EXPECT_FALSE(fixed.budgetShown());
}

TEST_F(MulFormLogicTest, OnlyAFiveOhFiveOneTestHasTheFiveOhFiveOneWatches) {
    // The hooks offer both watches for every model, so a false below can only come from the
    // logic's own check of the model code.
    hooks.watches = {true, true};
    for (const auto& [model, watched] :
         {std::pair{"5051", true}, std::pair{"8400", false}, std::pair{"DEMO", false}}) {
        run.CurrentTest.ModelCode = model;
        const auto w = load("KB").calibrator().watches5051();
        EXPECT_EQ(w.operateError, watched) << model;
        EXPECT_EQ(w.minuteZero, watched) << model;
    }
}

TEST_F(MulFormLogicTest, TheDemoAndNoneRolesDriveNothing) {
    run.CurrentTest.ModelCode = "DEMO";
    load("KB");
    EXPECT_TRUE(calibrator.calls.empty());
    // Both models leave the calibrator untouched, but None also warns the operator, so its message
    // has to be expected before the load.
    run.CurrentTest.ModelCode = "None";
    dialogs.expectMessage("System Calibrator Not Configured / Overridden");
    load("KB");
    EXPECT_TRUE(calibrator.calls.empty());
}

TEST_F(MulFormLogicTest, AStopInTheBeforeCommandsClosesTheScreen) {
    hooks.stop = true;
    run.CurrentTest.InputMethod = "KB";
    // Built by hand, since the fixture's load() would report the false result wanted here as a
    // failure.
    MulFormLogic l(run, dialogs, hooks, &calibrator);
    EXPECT_FALSE(l.load());
}

TEST_F(MulFormLogicTest, TypedReadingsTakeTheNominalsUnitUnlessTheyHaveTheirOwn) {
    auto& l = load("KB");
    l.processReading(TypedIn(QLocale(), "10.01"));
    EXPECT_DOUBLE_EQ(logic->values().ReadingValue, 10.01);
    // 10.01 V lies 10 mV above the nominal, half of the 20 mV tolerance, hence 50 %.
    EXPECT_NEAR(logic->values().PerSpec, 50, 1e-9);
    EXPECT_EQ(l.look().verdict(), "P");
    EXPECT_TRUE(l.hasReading());
    EXPECT_EQ(l.numberBoxText(), Shown("10.0100V"));
    l.processReading("10010mV");
    // The reading keeps the unit it was typed with, while ReadingValue is held in volts: 10010 mV
    // becomes 10.01. The wider margin leaves room for rounding in the conversion.
    EXPECT_EQ(logic->values().ReadingUnit, "mV");
    EXPECT_NEAR(logic->values().ReadingValue, 10.01, 1e-6);
    l.processReading(TypedIn(QLocale(), "10.02"));
    // The limit itself fails. In plain doubles 10.02 - 10 comes out a hair under 0.02, so the per
    // cent may land just below 100; the verdict must be F all the same.
    EXPECT_EQ(l.look().verdict(), "F") << "a reading on the limit is 100 % of specification";
    l.processReading(TypedIn(QLocale(), "10.03"));
    EXPECT_EQ(l.look().verdict(), "F");
    EXPECT_EQ(l.look().outOfSpecText(), "The current reading is 150% of instrument specification :");
    run.CurrentTest.NominalText = "12mV";
    EXPECT_FALSE(MulFormLogic::entryProcessed("<<Enter Reading>>"));
    EXPECT_FALSE(MulFormLogic::entryProcessed("<overrange>"));
    EXPECT_TRUE(MulFormLogic::entryProcessed("1"));
    EXPECT_TRUE(MulFormLogic::entryProcessed(" 1 "));
    EXPECT_FALSE(MulFormLogic::entryProcessed(""));
    EXPECT_FALSE(MulFormLogic::entryProcessed("   ")) << "a box of blanks holds no reading, never 0";
}

// For each step size and direction: the applied value, the per-cent, the box and the driver.
TEST_F(MulFormLogicTest, DeviationStepsMoveTheCalibrator) {
    struct Step {
        bool up, coarse;
        double perSpec; // after the step, from the previous one
        const char* applied;
    };
    // In this method the calibrator is moved until the meter shows the nominal, so the applied
    // value carries the deviation. With a tolerance of 20 mV a fine step is 5 % or 1 mV and a
    // coarse one 20 % or 4 mV: 10.001 V plus a coarse step gives 10.005 V and 25 %.
    auto& l = load("Dev");
    EXPECT_EQ(run.RunResults.row(1)[runval::ResultRow::APV_Swap], "1");
    EXPECT_EQ(l.look().promptText(), "Adjust output for meter reading of " + Shown("10.000V"));
    calibrator.calls.clear();
    const Step steps[] = {
        {true, false, 5, "10.001V"}, {true, true, 25, "10.005V"},  {false, false, 20, "10.004V"},
        {false, true, 0, "10.000V"}, {false, true, -20, "9.996V"},
    };
    for (const auto& s : steps) {
        l.adjustStep(s.up, s.coarse);
        EXPECT_NEAR(logic->values().PerSpec, s.perSpec, 1e-6) << s.applied;
        EXPECT_EQ(l.appliedBoxText(), Shown(s.applied));
        // The text drops the sign: at -20 % it reads 20 %, and the direction is seen only in the
        // applied value.
        EXPECT_EQ(l.look().deviationText(), QString::number(std::abs(s.perSpec)) + "% of Spec.");
    }
    EXPECT_EQ(calibrator.calls, std::vector<QString>(5, "deviate"));
    // Five fine steps are a quarter of the tolerance.
    for (int i = 0; i < 5; ++i)
        l.adjustStep(true, false);
    EXPECT_NEAR(logic->values().PerSpec, 5, 1e-6);
    EXPECT_TRUE(l.hasReading());
}

TEST_F(MulFormLogicTest, IncDecStepsTheShownValueWithoutTheCalibrator) {
    auto& l = load("IncDec");
    calibrator.calls.clear();
    l.adjustStep(true, false);
    EXPECT_EQ(l.nominalBoxText(), Shown("10.001V"));
    EXPECT_EQ(l.numberBoxText(), Shown("10.0010V"));
    EXPECT_NEAR(logic->values().PerSpec, 5, 1e-6);
    // The coarse step goes from 10.001 V to 9.996 V, 5 mV down, where the deviation method's
    // coarse step in the test above moves 4 mV.
    l.adjustStep(false, true);
    EXPECT_EQ(l.nominalBoxText(), Shown("9.996V"));
    EXPECT_TRUE(calibrator.calls.empty());
    EXPECT_FALSE(l.look().scale().pointerShown) << "the pointer stays hidden while stepping";
}

TEST(MulFormScale, PointerBarsAndArrows) {
    auto v = runval::MulFormScale(3400, 0, false);
    EXPECT_TRUE(v.pointerShown);
    // The pointer is drawn 380 to the right of its scale position, 3400 + 380 = 3780, and the left
    // bar adds the same offset before taking off the half width.
    EXPECT_DOUBLE_EQ(v.pointerLeft, 3780);
    EXPECT_FALSE(v.barsShown);
    v = runval::MulFormScale(3400 + 120 * 16.9, 100, false);
    EXPECT_DOUBLE_EQ(v.position, 5428);
    EXPECT_TRUE(v.barsShown);
    EXPECT_DOUBLE_EQ(v.leftBar, 5428 + 380 - 100);
    // One per cent is 16.9 units from the centre at 3400, so 202 % lies at 6813.8, past the end.
    // The pointer then gives way to an arrow and the scroll value is held at 6800; at the low end
    // -5 is held at 1.
    v = runval::MulFormScale(3400 + 202 * 16.9, 0, false);
    EXPECT_TRUE(v.rightArrow);
    EXPECT_FALSE(v.pointerShown);
    EXPECT_EQ(v.scroll, 6800);
    v = runval::MulFormScale(-5, 0, false);
    EXPECT_TRUE(v.leftArrow);
    EXPECT_EQ(v.scroll, 1);
    EXPECT_EQ(runval::DeviationText(999), "999% of Spec.");
    // The limit is tested before rounding: 999.4 would round to 999 but is already over. Halves go
    // to the even neighbour, so 2.5 gives 2 and -3.5 gives 4.
    EXPECT_EQ(runval::DeviationText(999.4), ">999% of Spec.");
    EXPECT_EQ(runval::DeviationText(2.5), "2% of Spec.");
    EXPECT_EQ(runval::DeviationText(-3.5), "4% of Spec.");
    EXPECT_DOUBLE_EQ(runval::UncertaintyHalfWidth("0.5mV", "V", 0.01), 86.5);
    // An uncertainty in per cent yields no width, so no bars come from it.
    EXPECT_DOUBLE_EQ(runval::UncertaintyHalfWidth("0.5%", "mV", 0.01), 0);
}

TEST(ReadbackSettler, StabilityModes) {
    struct Pass {
        double perSpec, reading, seconds;
    };
    struct Case {
        const char* field;
        std::vector<Pass> passes;
        int settlesOn; // 1-based pass, 0: never
        const char* lastInfo;
    };
    // "30" needs more than 29 seconds and "3N" counts passes whatever the values. "5%" compares
    // the last two differences: after 20, 12, 10 they are 8 and 2, too wide, and with 8 added both
    // are 2. The first "A" row swings up and down and settles once it has two rises and two falls;
    // the second hardly moves and settles on two differences of 1.
    const Case cases[] = {
        {"", {{1, 1, 0}}, 1, ""},
        {"30", {{1, 1, 0}, {1, 1, 29}, {1, 1, 30.5}}, 3, "Stabilising...[30]"},
        {"3N", {{9, 1, 0}, {1, 1, 0}, {50, 1, 0}}, 3, "Stabilising...[3]"},
        {"5%", {{20, 1, 0}, {12, 1, 0}, {10, 1, 0}, {8, 1, 0}}, 4, "%D[1-2]=2 : %D[1-3]= 2 : S=3"},
        {"A",
         {{20, 1.0, 0}, {10, 2.0, 0}, {30, 1.5, 0}, {12, 1.7, 0}, {25, 1.2, 0}},
         5,
         "P(2)=2 : N(2)=2 : S=3"},
        {"A", {{20, 1, 0}, {21, 1, 0}, {22, 1, 0}}, 3, "%1=1 : %2= 1 : S=3"},
    };
    for (const auto& c : cases) {
        runval::ReadbackSettler settler(QString::fromLatin1(c.field), 3);
        int settledOn = 0;
        QString info;
        // Leaves the loop at the first settled pass, so the info compared afterwards is the text
        // of that pass, or of the last one when it did not settle.
        for (size_t i = 0; i < c.passes.size() && !settledOn; ++i)
            if (settler.pass(c.passes[i].perSpec, c.passes[i].reading, c.passes[i].seconds, info))
                settledOn = static_cast<int>(i) + 1;
        EXPECT_EQ(settledOn, c.settlesOn) << c.field;
        EXPECT_EQ(info, QString::fromLatin1(c.lastInfo)) << c.field;
    }
    EXPECT_EQ(runval::ReadbackSettler(QString(), 3).mode(), runval::ReadbackSettler::Mode::None);
    EXPECT_EQ(runval::ReadbackSettler("0", 3).mode(), runval::ReadbackSettler::Mode::None);
}

// The unit-sourced screen counts seconds with an "s" and settles "%" only when the per-cent
// is near each of the two passes before (not just the last two differences).
TEST(ReadbackSettler, UnitSourcedStyle) {
    struct Pass {
        double perSpec, seconds;
    };
    const struct {
        const char* field;
        std::vector<Pass> passes;
        int settlesOn;
        const char* lastInfo;
    } cases[] = {
        {"10", {{1, 0}, {1, 5}, {1, 10.5}}, 3, "Stabilising...[10s]"},
        {"5%", {{20, 0}, {12, 0}, {10, 0}, {8, 0}}, 4, "%D[1-2]=2 : %D[2-3]= 2 : S=3"},
        {"5%", {{0, 0}, {10, 0}, {6, 0}, {2, 0}}, 0, "%1=2 : %2= 6 : %3= 10 : S=3"}, // 8 from two back
        {"5%", {{20, 0}}, 0, "%D[1-2]=55535 : %D[1-3]= 55555 : S=3"},                // from 55555
    };
    for (const auto& c : cases) {
        runval::ReadbackSettler settler(QString::fromLatin1(c.field), 3, QStringLiteral("Stabilising..."),
                                        runval::ReadbackSettler::Style::UnitSourced);
        int settledOn = 0;
        QString info;
        for (size_t i = 0; i < c.passes.size() && !settledOn; ++i)
            if (settler.pass(c.passes[i].perSpec, 1, c.passes[i].seconds, info))
                settledOn = static_cast<int>(i) + 1;
        EXPECT_EQ(settledOn, c.settlesOn) << c.field;
        EXPECT_EQ(info, QString::fromLatin1(c.lastInfo)) << c.field;
    }
}

TEST(SampleAverager, KeepsTheLatestSamplesAveragesAndEstimatesNoise) {
    runval::SampleAverager a(3);
    EXPECT_EQ(a.mean("0.000", 7), Shown("7.000")) << "without samples the reading stands";
    for (const char* x : {"1.000", "2.000", "3.000", "4.000"})
        a.add(x);
    // The fourth sample pushes out the oldest, 1.000, as the averager was made for three.
    EXPECT_EQ(a.samples(), (QStringList{"2.000", "3.000", "4.000"}));
    EXPECT_EQ(a.mean("0.000", 0), Shown("3.000"));
    // The samples 2, 3 and 4 mV have a standard deviation of √(2/3) = 0.8165 mV, dividing by the
    // number of samples and not by one less, which would give 1 mV. The result is then written in
    // the smaller unit as 816.50uV.
    EXPECT_EQ(a.noise("mV", 'V'), Shown("816.50uV"));
    runval::SampleAverager same(2);
    same.add("5");
    same.add("5");
    EXPECT_EQ(same.noise("V", 'V'), Shown("0.00V")) << "no noise is written as any other";
}

} // namespace mulformtest

namespace mulformtest {

using runval::MulFormLoops;
using runval::ReadbackEnd;
using testsupport::Shown;

// The readback script as a sequence of readings: each run puts the next one into the
// measurement register, then the stop request when the list is spent.
class ReadbackHooks : public runval::ScreenHooks {
public:
    explicit ReadbackHooks(runval::TestRun& run) : run_(run) {}
    void RunCommandScript(const QString& script, const runval::ScreenValues& /*screen*/) override {
        scripts.push_back(script);
        if (next < readings.size())
            run_.Scripts.ScriptMeas = readings[next++];
        else
            run_.StopRequest = true;
    }
    QStringList readings;
    qsizetype next = 0;
    std::vector<QString> scripts;

private:
    runval::TestRun& run_;
};

class ReadbackTest : public MulFormLogicTest {
protected:
    // The list must not be empty: its first reading goes straight into the register and the rest
    // wait for the script, so n readings take n - 1 script runs and the run after that stops the
    // loop. Nothing here clears StopRequest, so loading a second list in one test relies on
    // loading or starting the loop to do it.
    MulFormLogic& loadWith(const QStringList& readings) {
        run.CurrentTest.InputMethod = "IEEE";
        logic = std::make_unique<MulFormLogic>(run, dialogs, readback, &calibrator);
        EXPECT_TRUE(logic->load());
        run.Scripts.ScriptMeas = readings.front();
        readback.readings = readings.mid(1);
        readback.next = 0;
        return *logic;
    }
    ReadbackHooks readback{run};
    // The script to run, settling after three passes, and an average over three samples; the tests
    // below count their passes by these numbers.
    MulFormLoops::ReadbackSetup setup{"READ?", "3N", 3, "Y"};
};

TEST_F(ReadbackTest, AutoStepJudgesTheMeanOfTheFirstThreeSettledReadings) {
    auto& l = loadWith({"9.990", "9.995", "10.000", "10.002", "10.004", "10.006", "10.100", "10.100"});
    int passes = 0;
    const auto end = l.loops().runReadback(clock, setup, [&] { ++passes; });
    EXPECT_EQ(end, ReadbackEnd::AutoStep);
    EXPECT_EQ(passes, 6) << "three passes to settle, three samples, then the step";
    EXPECT_EQ(l.loops().entryText(), Shown("10.0020")) << "the mean of 10.000, 10.002 and 10.004";
    EXPECT_NEAR(logic->values().PerSpec, 10, 1e-4);
    EXPECT_EQ(l.loops().stabilisationText(), "Averaging...");
    // The pass that settles already gives the first sample, 10.000. The sixth reading, 10.006, has
    // moved the window on, but the judged entry keeps the mean of the full first three: 10.002 V,
    // which is 2 mV of 20 mV or 10 %.
    EXPECT_EQ(l.loops().averagedSamples(),
              (QStringList{Shown("10.0020"), Shown("10.0040"), Shown("10.0060")}));
    EXPECT_EQ(readback.scripts.front(), "READ?");
    EXPECT_NEAR(clock.waitedSeconds(), 6 * runval::kReadbackPassSeconds, 1e-9)
        << "every pass sleeps with events running";
    EXPECT_FALSE(l.loops().readbackRunning());
}

TEST_F(ReadbackTest, WithoutAutoStepTheLoopReadsUntilStopped) {
    run.AutoStep = false;
    auto& l = loadWith({"10.000", "10.001", "10.002", "10.003", "10.004", "10.005"});
    EXPECT_EQ(l.loops().runReadback(clock, setup, {}), ReadbackEnd::Stopped);
    EXPECT_EQ(l.loops().averagedSamples().size(), 3) << "the average slides over the last three";
    // Five of the six readings came through the script; the next script run found the list spent
    // and stopped the loop.
    EXPECT_EQ(readback.next, 5);
}

TEST_F(ReadbackTest, ARunningLoopIsNotStartedTwiceAndEndsWhenTheScreenCloses) {
    auto& l = loadWith({"10.000", "10.000", "10.000", "10.000", "10.000", "10.000"});
    std::vector<ReadbackEnd> nested;
    // The callback runs inside the loop, so the nested call meets it while it is running and must
    // return at once instead of recursing. Closing in the same callback ends the outer loop after
    // its first pass, which used the reading already in the register; hence one nested result and
    // no script.
    const auto end = l.loops().runReadback(clock, setup, [&] {
        nested.push_back(l.loops().runReadback(clock, setup, {}));
        l.close();
    });
    EXPECT_EQ(end, ReadbackEnd::Stopped);
    EXPECT_EQ(nested, std::vector<ReadbackEnd>{ReadbackEnd::AlreadyRunning});
    EXPECT_TRUE(readback.scripts.empty()) << "a closed screen's loop runs no further script";
}

// An overload a pass reads is the screen's reading, as the first one or after readings that
// settled: failed on its side with its own per cent and stored as the overload. A meter's
// infinity and a number past single precision are overloads too, never 0.
TEST_F(ReadbackTest, AnOverloadIsTheReadingAndFails) {
    // With automatic stepping on, four good readings could end the loop before the fifth, the
    // overload, was read.
    run.AutoStep = false;
    std::vector<calibratorscreen::OverloadForm> overloads(std::begin(calibratorscreen::kOverloadForms),
                                                          std::end(calibratorscreen::kOverloadForms));
    overloads.insert(overloads.end(), {{"1E16", 1e16}, {"-NAN", -1e20}, {"1e39", 1e39}});
    for (const auto& overload : overloads) {
        for (const bool afterPass : {true, false}) {
            SCOPED_TRACE(std::string(overload.text) + (afterPass ? " after a pass" : " first"));
            auto& l = afterPass ? loadWith({"10.004", "10.004", "10.004", "10.004", overload.text})
                                : loadWith({overload.text, overload.text});
            l.loops().runReadback(clock, setup, {});
            // The entry box shows the same word for both signs; the side appears only in the list
            // line checked below.
            EXPECT_EQ(l.loops().entryText(), "<OVERRANGE>");
            EXPECT_TRUE(l.hasReading());
            EXPECT_EQ(l.look().deviationText(), ">999% of Spec.");
            EXPECT_EQ(l.look().verdictLook().caption, "TEST FAILED");
            EXPECT_EQ(l.look().outOfSpecText(), "The current reading is >999% of instrument specification :");
            EXPECT_TRUE(
                l.look().liveListLine().contains(overload.value < 0 ? "<UNDERRANGE>" : "<OVERRANGE>"));
            calibratorscreen::ExpectStoredOverload(calibratorscreen::StoredRow(run, l.result()),
                                                   overload.value, "V");
        }
    }
}

// On a test in a prefixed unit the overload is shown in that unit: a 100 mV test's meter
// answering 1E16 (volts) shows 1E+19mV, and stores it so.
TEST_F(ReadbackTest, AnOverloadOnAMillivoltTestIsShownInMillivolts) {
    run.AutoStep = false;
    auto& t = run.CurrentTest;
    t.Title = "DCV 100mV";
    t.NominalText = "100mV";
    t.PlusLimitText = "0.2mV";
    t.MinusLimitText = "0.2mV";
    // The limits are kept apart from their texts and have to be worked out again, or the test
    // would still be judged by the 20 mV of the 10 V test.
    t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
    auto& l = loadWith({"1E16", "1E16"});
    l.loops().runReadback(clock, setup, {});
    EXPECT_EQ(l.loops().entryText(), "<OVERRANGE>");
    EXPECT_EQ(l.numberBoxText(), "1E+19mV");
    calibratorscreen::ExpectStoredOverload(calibratorscreen::StoredRow(run, l.result()), 1e19, "mV");
}

// An overload is no sample: it neither settles the readings nor enters their average, and the
// loop does not step on by itself while it is the reading.
TEST_F(ReadbackTest, AnOverloadIsNoSampleAndTheLoopDoesNotStepOnIt) {
    // The third 10.004 settles the readings and is the only sample that can come from this list.
    // The overloads after it add none, so the average stays short of three and the loop runs on
    // until the list is spent, though automatic stepping is on.
    auto& l = loadWith({"10.004", "10.004", "10.004", "9.9E+37", "9.9E+37", "9.9E+37", "9.9E+37"});
    EXPECT_EQ(l.loops().runReadback(clock, setup, {}), ReadbackEnd::Stopped)
        << "stopped as the list is spent";
    EXPECT_EQ(l.result().letter, "F");
    // A single 9.9E+37 among the samples would swamp the mean, so each one is checked and not just
    // the average.
    for (const QString& sample : l.loops().averagedSamples())
        EXPECT_LT(std::fabs(common::text::ReadStoredNumber(sample).largestOrValue()), 1e15)
            << sample.toStdString();

    // Settled on overloads alone: still nothing to step on with.
    auto& overloaded = loadWith({"9.9E+37", "9.9E+37", "9.9E+37", "9.9E+37", "9.9E+37", "9.9E+37"});
    EXPECT_EQ(overloaded.loops().runReadback(clock, setup, {}), ReadbackEnd::Stopped);
    EXPECT_TRUE(overloaded.loops().averagedSamples().isEmpty());
    EXPECT_EQ(overloaded.result().letter, "F");
}

} // namespace mulformtest
