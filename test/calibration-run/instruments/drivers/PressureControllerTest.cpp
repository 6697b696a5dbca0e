// The DPI 515 pressure controller against a simulated controller that slews over the
// virtual clock: start-up's ranges, the range choice, the set point's commands and the
// wait with its re-sends, venting after a test.

#include "calibration-run/instruments/drivers/PressureController.h"
#include "calibration-run/instruments/drivers/StartupStatusWindow.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "SimPressureController.h"

#include <gtest/gtest.h>
#include <QLocale>

namespace {

// Keeps what the status window was told.
class PressureWindowLog : public runval::StartupStatusWindow {
public:
    // Captions are appended, so a test can read the first with value(0) and the latest with
    // back(), while setAction keeps only the newest text.
    void show(const QString& caption) override {
        captions << caption;
        open = true;
    }
    void setAction(const QString& text) override { action = text; }
    void setProgress(int value) override { progress.push_back(value); }
    void close() override { open = false; }

    QStringList captions;
    QString action;
    std::vector<int> progress;
    // False both before the first show() and after close(), so a test that needs proof of a shown
    // window checks the captions as well.
    bool open = false;
};

// Fixture that joins one real Dpi515Controller to the simulated device, a recording window and a
// plain state table. The helpers below play the part of the calling screen, so a test can state
// its ranges, ask for a set point and then compare the transcript.
class PressureController : public ::testing::Test {
protected:
    // The ranges as start-up stores them: name, upper, lower (mbar).
    void setRanges(const char* name1, const char* upper1, const char* lower1, const char* name2 = "",
                   const char* upper2 = "", const char* lower2 = "") {
        // The first index picks the field (1 name, 2 upper, 3 lower) and the second the range, 1
        // or 2. A call with three arguments leaves range 2 as empty strings, which stands for a
        // controller with a single range.
        state.DpiRanges[1][1] = QString::fromLatin1(name1);
        state.DpiRanges[2][1] = QString::fromLatin1(upper1);
        state.DpiRanges[3][1] = QString::fromLatin1(lower1);
        state.DpiRanges[1][2] = QString::fromLatin1(name2);
        state.DpiRanges[2][2] = QString::fromLatin1(upper2);
        state.DpiRanges[3][2] = QString::fromLatin1(lower2);
    }
    // The nominal is given as text with its unit, such as "5bar"; fields not set here keep their
    // defaults unless the test fills them in.
    runval::PressureTest test(const char* nominal, const char* type = "Gauge") const {
        runval::PressureTest t;
        t.nominal = QString::fromLatin1(nominal);
        t.inputType = QString::fromLatin1(type);
        return t;
    }
    // The commands sent, without the queries.
    QStringList commands() const {
        // A query is told from a setting by its closing question mark. Dropping the queries lets a
        // test compare the whole list of settings, so an extra, missing or misplaced command fails
        // it.
        QStringList out;
        for (const QString& line : sim.transcript)
            if (!line.endsWith(QLatin1Char('?')))
                out << line;
        return out;
    }

    // Declaration order matters: members are built from top to bottom, and the simulator needs the
    // clock while the controller is handed the simulator, clock, window and state. The simulator
    // and the controller share this one clock, so waiting in the driver is what makes the
    // simulated pressure move.
    common::VirtualClock clock;
    testsupport::SimPressureController sim{clock};
    testsupport::ScriptedDialogs dialogs;
    PressureWindowLog window;
    runval::InstrumentState state;
    runval::Dpi515Controller controller{sim, clock, window, state};

    // A set point as the controller's driver asks for it, its box shown as the test screen
    // shows it; false when refused, `invalid` as the test's data stand after it.
    bool setPressure(const runval::PressureTest& t, bool wait, bool& invalid) {
        // An outcome other than Done brings up a box, yet it need not be a refusal: a pressure
        // that never arrives shows a box and still returns true here.
        const runval::DriverOutcome outcome = controller.setPressure(t, wait);
        if (outcome.kind != runval::DriverOutcome::Kind::Done)
            dialogs.show(outcome.title, outcome.message, outcome.icon);
        // An outcome that says nothing about the data counts as valid, so `invalid` is overwritten
        // on each call, whatever the caller had put in it.
        invalid = outcome.dataInvalid.value_or(false);
        return !outcome.refused();
    }
    // The return value says whether the venting went through; the box travels separately in
    // `problem` and is shown only when the driver filled it.
    bool vent(const QString& inputType) {
        std::optional<runval::DriverBox> problem;
        const bool answered = controller.vent(inputType, problem);
        if (problem)
            dialogs.show(problem->title, problem->message, problem->icon);
        return answered;
    }
};

TEST_F(PressureController, StartUpReadsIdentityAndRangesInMbarThenZeroesWithOutputOff) {
    // The limits arrive in bar and are stored in mbar. With a factor of 1000, 0.7 becomes 700 and
    // -0.5 becomes -500; "Baro" has no number to give a factor, so the same 1000 turns 1.1 into
    // 1100.
    sim.limits[0] = QStringLiteral(":INST:LIM1 \"700mbarg\", 0.7, -0.5\r\n");
    sim.limits[1] = QStringLiteral(":INST:LIM2 \"Baro\", 1.1, 0.75\r\n");
    controller.initialise(4);

    EXPECT_EQ(window.captions.value(0), QStringLiteral("Initialising Druck DP515 [COM 4]"));
    EXPECT_EQ(state.DpiRanges[1][1], QStringLiteral("700mbarg"));
    EXPECT_EQ(state.DpiRanges[2][1], QStringLiteral("700")) << "0.7 bar stored in mbar";
    EXPECT_EQ(state.DpiRanges[3][1], QStringLiteral("-500"));
    EXPECT_EQ(state.DpiRanges[1][2], QStringLiteral("Baro"));
    EXPECT_EQ(state.DpiRanges[2][2], QStringLiteral("1100"))
        << "a name without a number keeps the last factor";
    // The set point goes to zero before the output is switched off, and the comparison is exact,
    // so swapping the two would fail.
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("UNIT MBAR"), QStringLiteral(":SOUR 0.0"),
                                       QStringLiteral(":OUTP 0")}));
    EXPECT_EQ(window.action, QStringLiteral("Initialised OK"));
    EXPECT_FALSE(window.open);
}

TEST_F(PressureController, StartUpLeavesLimitsAsGivenWithoutAFactor) {
    runval::DpiRangeTable ranges{};
    // Zero means that no earlier range has given a factor. "Baro" gives none either, so the limits
    // must pass through unscaled: 1100 stays 1100 and is not multiplied down to 0.
    double factor = 0;
    runval::parseDpiRange(QStringLiteral(":INST:LIM1 \"Baro\", 1100, 750\r\n"), ranges, 1, factor);
    EXPECT_EQ(ranges[2][1], QStringLiteral("1100"));
    EXPECT_EQ(ranges[3][1], QStringLiteral("750"));
}

// One row of the range table. Only the upper limits vary, as the test sets each lower limit to 0.
struct PressureRangeCase {
    const char* name;
    const char* name1;
    const char* upper1;
    // An empty name with an empty upper limit stands for a second range that is not installed.
    const char* name2;
    const char* upper2;
    const char* type;
    const char* nominal;
    // The range expected, 1 or 2, or 0 when neither may be used and a refusal text must be given.
    int range;
    const char* refusal; // start of the refusal text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const PressureRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class PressureRanges : public ::testing::TestWithParam<PressureRangeCase> {};

// The limits are in mbar; a set point in bar is compared in mbar (2 bar does not fit a
// 0 to 20 mbar range, 5 bar does not fit 2000 mbar).
TEST_P(PressureRanges, ChooseTheRangeOfTheInputTypeThatHoldsTheSetPoint) {
    const PressureRangeCase& c = GetParam();
    runval::DpiRangeTable ranges{};
    ranges[1][1] = QString::fromLatin1(c.name1);
    ranges[2][1] = QString::fromLatin1(c.upper1);
    ranges[3][1] = QStringLiteral("0");
    ranges[1][2] = QString::fromLatin1(c.name2);
    ranges[2][2] = QString::fromLatin1(c.upper2);
    ranges[3][2] = QStringLiteral("0");
    QString unit;
    // This call also fills `unit`, so it has to come before the range choice, which needs both the
    // value and the unit.
    const double value = common::text::ReadStoredNumber(QString::fromLatin1(c.nominal)).scaled(unit);
    const runval::DpiRangeChoice choice =
        runval::chooseDpiRange(ranges, QString::fromLatin1(c.type), value, unit);
    EXPECT_EQ(choice.range, c.range);
    const QString refusal = QString::fromLatin1(c.refusal);
    // Any text starts with an empty string, so an accepted set point needs its own check that no
    // refusal was given.
    if (refusal.isEmpty())
        EXPECT_TRUE(choice.refusal.isEmpty()) << choice.refusal.toStdString();
    else
        EXPECT_TRUE(choice.refusal.startsWith(refusal)) << choice.refusal.toStdString();
}

// The input type is settled before the limits: 1 bar absolute would fit the 2000 mbar gauge range
// but goes to range 2. A limit itself is allowed, so 2 bar fits 2000 mbar, while 5 bar is 5000
// mbar and skips a 700 range for a 7000 one. If both fail, the refusal quotes the second range.
// Psi is not compared, so 300psi, roughly 20700 mbar, still gets range 1.
INSTANTIATE_TEST_SUITE_P(
    Table, PressureRanges,
    ::testing::Values(
        PressureRangeCase{"OneAndAHalfBarOnTwoThousandMbar", "2000mbarg", "2000", "", "", "Gauge", "1.5bar",
                          1, ""},
        PressureRangeCase{"TwoBarAtTheTopIsInside", "2000mbarg", "2000", "", "", "Gauge", "2bar", 1, ""},
        PressureRangeCase{"FiveBarOnTwoThousandMbarRefused", "2000mbarg", "2000", "", "", "Gauge", "5bar", 0,
                          "The set point is outside the pressure ranges available -\r\rMin = 0\rMax = 2000"},
        PressureRangeCase{"TwoBarOnTwentyMbarRefused", "20mbarg", "20", "", "", "Gauge", "2bar", 0,
                          "The set point is outside"},
        PressureRangeCase{"MbarSetPoint", "2000mbarg", "2000", "", "", "Gauge", "500mbar", 1, ""},
        PressureRangeCase{"SecondRangeTakesWhatTheFirstCannot", "700mbarg", "700", "7000mbarg", "7000",
                          "Gauge", "5bar", 2, ""},
        PressureRangeCase{"SecondRangeLimitsShownWhenBothFail", "700mbarg", "700", "2000mbarg", "2000",
                          "Gauge", "5bar", 0,
                          "The set point is outside the pressure ranges available -\r\rMin = 0\rMax = 2000"},
        PressureRangeCase{"AbsoluteGoesToTheAbsoluteRange", "2000mbarg", "2000", "3500mbara", "3500",
                          "Absolute", "1bar", 2, ""},
        PressureRangeCase{"NoDifferentialRange", "2000mbarg", "2000", "3500mbara", "3500", "Differential",
                          "1bar", 0, "A Differential range is not installed in the pressure calibrator."},
        PressureRangeCase{"PsiTakenWithoutComparison", "2000mbarg", "2000", "", "", "Gauge", "300psi", 1,
                          ""}),
    [](const ::testing::TestParamInfo<PressureRangeCase>& info) { return std::string(info.param.name); });

TEST_F(PressureController, SetPointSendsUnitSlewModeSetPointAndOutputInOrder) {
    // 5 bar is 5000 mbar, too much for the first range, so the driver has to move to the second
    // and send its stored name.
    setRanges("2000mbarg", "2000", "0", "7000mbarg", "7000", "0");
    runval::PressureTest t = test("5bar");
    // These fields are what adds the :SENS:SCM:MODE command; the psi test below leaves them at
    // their defaults and its list has no such line.
    t.transmitterOrSwitch = true;
    t.meterRange = QStringLiteral("135mV(C)");
    t.nominalNumber = 5;
    // Starts as true so that the check for false proves the call has set it.
    bool invalid = true;
    const double before = clock.waitedSeconds();
    ASSERT_TRUE(setPressure(t, false, invalid));
    EXPECT_FALSE(invalid);
    // The order is part of the contract: range, unit, slew rate and mode are in place before the
    // set point, and the output comes on last, once there is a proper target to drive to.
    EXPECT_EQ(commands(),
              (QStringList{QStringLiteral(":SOUR:RANG \"7000mbarg\""), QStringLiteral(":UNIT BAR"),
                           QStringLiteral(":SOUR:SLEW 0.1"), QStringLiteral(":SENS:SCM:MODE MVC"),
                           QStringLiteral(":SOUR 5"), QStringLiteral(":OUTP 1")}));
    EXPECT_DOUBLE_EQ(clock.waitedSeconds() - before, 1.0) << "the 1 s pause after a range change";
    EXPECT_EQ(window.captions.value(0), QStringLiteral("Pressure Range"));
    EXPECT_EQ(window.action, QStringLiteral("Changing Pressure Range..."));
    // The stored value is in the unit of the nominal, 5 for 5 bar, and not the 5000 mbar used to
    // compare the ranges.
    EXPECT_FLOAT_EQ(state.CalibratorOutputValue, 5);
}

TEST_F(PressureController, SetPointOnTheCurrentRangeSendsNoRangeAndDoesNotPause) {
    setRanges("2000mbarg", "2000", "0");
    bool invalid = false;
    ASSERT_TRUE(setPressure(test("30psi"), false, invalid));
    // The number goes out as written, 30 with the unit PSI, without conversion. No :SOUR:RANG
    // appears because the simulator already stands on the range chosen.
    EXPECT_EQ(commands(), (QStringList{QStringLiteral(":UNIT PSI"), QStringLiteral(":SOUR:SLEW 1"),
                                       QStringLiteral(":SOUR 30"), QStringLiteral(":OUTP 1")}));
    EXPECT_EQ(clock.waitedSeconds(), 0);
    EXPECT_EQ(window.action, QStringLiteral("Checking Pressure Range..."));
}

TEST_F(PressureController, RangeThatDoesNotFollowTimesOutAfterFiveSecondsAndGoesOn) {
    setRanges("2000mbarg", "2000", "0", "7000mbarg", "7000", "0");
    // The simulator takes the command but stays on its old range, so the driver has to give up
    // waiting. The window's last action must still be the timeout text, and the set point must go
    // out all the same.
    sim.followsRangeChange = false;
    bool invalid = false;
    ASSERT_TRUE(setPressure(test("5bar"), false, invalid));
    EXPECT_EQ(window.action, QStringLiteral("Range change timeout - proceeding anyway"));
    EXPECT_TRUE(commands().contains(QStringLiteral(":SOUR 5")));
}

TEST_F(PressureController, RefusedSetPointShowsWhyAndSendsNothing) {
    setRanges("2000mbarg", "2000", "0");
    dialogs.expectMessage(QStringLiteral("DPI 515 : Cannot Set Output"));
    bool invalid = false;
    EXPECT_FALSE(setPressure(test("5bar"), true, invalid));
    EXPECT_TRUE(invalid);
    // The transcript is empty even of queries: the refusal is decided from the stored ranges
    // alone, before anything is asked of the device. Asking for the wait makes no difference, as
    // it is never reached.
    EXPECT_TRUE(sim.transcript.isEmpty());
    EXPECT_EQ(
        dialogs.last().text,
        QStringLiteral("The following output cannot be set :\r\rSet Point : 5bar\rInput Type : Gauge\r\r"
                       "The set point is outside the pressure ranges available -\r\rMin = 0\rMax = 2000\r\r"
                       "Click OK to continue."));
}

TEST_F(PressureController, WaitGoesUpUntilThePressureReachesAPositiveSetPoint) {
    setRanges("2000mbarg", "2000", "0");
    sim.pressure = 0.2;
    std::vector<double> seen;
    // The second argument is the pressure just read. Keeping each one lets the test check that the
    // readings only climb, from 0.2 to 1.5, and that the last one reported is the set point.
    controller.setProgress([&](double, double p) { seen.push_back(p); });
    bool invalid = false;
    ASSERT_TRUE(setPressure(test("1.5bar"), true, invalid));
    EXPECT_NEAR(sim.pressure, 1.5, 1e-9) << "the wait ends only at the set point";
    ASSERT_GE(seen.size(), 3U);
    EXPECT_NEAR(seen.back(), 1.5, 1e-4);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(window.captions.back(), QStringLiteral(">> Increasing Pressure..."));
    EXPECT_FALSE(window.open);
    EXPECT_EQ(window.progress.back(), 100);
}

TEST_F(PressureController, WaitGoesDownFromAbove) {
    // The wait is called directly here, so the test first sets by hand what setPressure would have
    // left behind: the output on and the set point already at the device.
    sim.output = true;
    sim.pressure = 1.5;
    sim.setPoint = 0.5;
    // The target is in the same unit as the simulator's pressure, 0.5 for a nominal of 500mbar.
    // Starting from 1.5, the wait must choose the downward direction.
    controller.waitPressure(0.5, test("500mbar"));
    EXPECT_NEAR(sim.pressure, 0.5, 1e-9);
    EXPECT_EQ(window.captions.back(), QStringLiteral("<< Decreasing Pressure..."));
}

// The direction has to come from the signed values. Going from -0.8 to -0.5 is a rise, though the
// magnitude shrinks from 0.8 to 0.5, and comparing magnitudes would announce a decrease.
TEST_F(PressureController, WaitFromBelowANegativeSetPointGoesUp) {
    sim.output = true;
    // At 0.05 a second the step of 0.3 takes about six seconds, so the wait has to run through
    // several readings.
    sim.slewPerSecond = 0.05;
    sim.pressure = -0.8;
    sim.setPoint = -0.5;
    controller.waitPressure(-0.5, test("-500mbar"));
    EXPECT_NEAR(sim.pressure, -0.5, 1e-9);
    ASSERT_FALSE(window.captions.isEmpty());
    EXPECT_EQ(window.captions.back(), QStringLiteral(">> Increasing Pressure..."));
}

TEST_F(PressureController, WaitAtTheSetPointReturnsAtOnce) {
    sim.pressure = 2;
    controller.waitPressure(2, test("2bar"));
    // A single reading is enough to see that the pressure is already there, and the window is
    // never shown.
    EXPECT_EQ(sim.readings, 1);
    EXPECT_TRUE(window.captions.isEmpty());
}

TEST_F(PressureController, PressureThatNeverMovesIsSentThreeTimesMoreThenReported) {
    setRanges("2000mbarg", "2000", "0");
    // With no slew the reading never changes, which is what triggers the re-sends. The set point
    // was accepted, so the call still returns true and the failure is told only by the box.
    sim.slewPerSecond = 0;
    dialogs.expectMessage(QStringLiteral("Pressure Setting Problem"));
    bool invalid = false;
    ASSERT_TRUE(setPressure(test("1bar"), true, invalid));
    EXPECT_EQ(commands().count(QStringLiteral(":SOUR 1")), 4) << "the set point and three re-sends";
    EXPECT_EQ(window.captions.back(), QStringLiteral(">> Increasing Pressure...!!!"));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Reason  : Pressure too high for range or")));
    // The window has to be closed on the way out of a failed wait too, or it would stay up behind
    // the box.
    EXPECT_FALSE(window.open);
}

TEST_F(PressureController, VentingTouchesNothingWhileTheOutputIsOff) {
    EXPECT_TRUE(vent(QStringLiteral("Gauge")));
    // Comparing the full transcript, queries included, shows that the state of the output is asked
    // once and nothing else is sent.
    EXPECT_EQ(sim.transcript, QStringList{QStringLiteral(":OUTP?")});
}

TEST_F(PressureController, VentingGoesToZeroGaugeOrOneBarAbsoluteThenOutputOff) {
    for (const char* type : {"Gauge", "Absolute"}) {
        SCOPED_TRACE(type);
        // Both rounds use the same simulator, so the transcript is cleared and the output switched
        // back on before each one.
        sim.transcript.clear();
        sim.output = true;
        // Pressure and set point start equal, so the simulator is at rest and any movement comes
        // from the venting command.
        sim.pressure = sim.setPoint = 1.8;
        ASSERT_TRUE(vent(QString::fromLatin1(type)));
        const bool gauge = QByteArray(type) == "Gauge";
        // Atmospheric pressure reads 0 on a gauge scale but about 1 bar on an absolute one, so
        // each type has its own venting target. The output may go off only after that set point
        // was sent.
        EXPECT_EQ(commands(), (QStringList{gauge ? QStringLiteral(":SOUR 0.0") : QStringLiteral(":SOUR 1.0"),
                                           QStringLiteral("OUTP 0")}));
        EXPECT_NEAR(sim.pressure, gauge ? 0.0 : 1.0, 1e-9);
        EXPECT_FALSE(sim.output);
    }
}

TEST_F(PressureController, SilentControllerCannotBeVented) {
    // Without an answer the driver cannot tell whether the output is on, so it reports failure and
    // sends no setting. Queries may still be in the transcript, which is why only the commands are
    // compared.
    sim.silent = true;
    EXPECT_FALSE(vent(QStringLiteral("Gauge")));
    EXPECT_EQ(commands(), QStringList{});
}

} // namespace
