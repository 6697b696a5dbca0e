// The unit-sourced screen without its window: the meter set up at loading, the reader armed
// within its time limit, and the reading loop (no reading, overloads, peak hold and peak
// mode, the load current's title, stabilisation, averaging and auto-step).
#include "calibration-run/testing/screens/GenFormLogic.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/MeterRanges.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/Clock.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "SimMailboxReader.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

namespace genformtest {

using runval::GenFormInstrument;
using runval::GenFormLogic;
using runval::Reading;
using testsupport::Shown;

// A scripted reading that is none: the meter lost for that pass.
const QString kLost = QStringLiteral("<lost>");

// The measuring instrument: records its set-up and answers scripted readings (no reading
// once they run out, or for kLost). Each reading sees the test's kind as it stood when it was
// taken.
class ScriptedMeter : public runval::StandardDriver {
public:
    ScriptedMeter(const runval::DriverParts& parts, const runval::CurrentTestData& test)
        : StandardDriver(parts, runval::StandardRole::Meter), test_(test) {}
    runval::DriverOutcome setRange(runval::MeterSettings& s) override {
        calls.push_back("setRange " + s.function + " " + s.range);
        return {};
    }
    runval::DriverOutcome setOutput(const runval::OutputRequest& r) override {
        calls.push_back("setOutput " + r.nominal);
        return {};
    }
    Reading takeReading(const runval::CancelToken&) override {
        kinds.push_back(test_.TestKind);
        const QString r = readings.empty() ? kLost : readings.front();
        if (!readings.empty())
            readings.pop_front();
        if (r == kLost) {
            Reading none = Reading::none("No reply");
            none.box = noReadingBox;
            return none;
        }
        return Reading::of(r);
    }
    std::deque<QString> readings;
    // The box a missing reading comes back with, as a real meter's driver gives it.
    std::optional<runval::DriverBox> noReadingBox;
    std::vector<QString> calls;
    std::vector<QString> kinds;

private:
    const runval::CurrentTestData& test_;
};

// The run's routines: the ports the screen opens go into the meter's record of calls.
class PortRecordingHooks : public runval::ScreenHooks {
public:
    explicit PortRecordingHooks(std::vector<QString>& calls) : calls_(calls) {}
    void OpenComPort(int port, bool linesOff) override {
        calls_.push_back(QStringLiteral("COM%1").arg(port) + (linesOff ? " lines off" : ""));
    }

private:
    std::vector<QString>& calls_;
};

class GenFormLogicTest : public ::testing::Test {
protected:
    GenFormLogicTest() {
        run.RunResults.reset(1);
        run.TestNumber = 1;
        run.MarginalPass = 80;
        run.ValuePattern = "0.000";
        run.ReadingPattern = "0.0000";
        auto& t = run.CurrentTest;
        t.Title = "Output 10V";
        t.TestKind = "Falwick";
        t.NominalText = "10V";
        t.NominalUnit = "V";
        t.PlusLimitText = "0.1V";
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.MinusLimitText = "0.1V";
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.ModelCode = "3458";
        t.MeterFunction = "DCV";
        t.InstRange = "10V";
        t.ProceedOnPass = "N";
    }
    GenFormLogic& load(runval::StandardDriver* driver = nullptr) {
        logic = std::make_unique<GenFormLogic>(run, dialogs, hooks, clock, driver ? driver : &meter, mailbox);
        EXPECT_TRUE(logic->load(record));
        return *logic;
    }
    // Runs `passes` passes of the loop (or fewer when it steps on).
    int passes(int count) {
        int n = 0;
        while (n < count) {
            ++n;
            if (logic->pass())
                break;
        }
        return n;
    }

    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
    ScriptedMeter meter{parts, run.CurrentTest};
    PortRecordingHooks hooks{meter.calls};
    runval::GpibMailbox* mailbox = nullptr;
    runval::GenFormRecord record;
    std::unique_ptr<GenFormLogic> logic;
};

TEST_F(GenFormLogicTest, LoadingSetsTheMeterUpUnlessTheScriptDoesIt) {
    auto& l = load();
    EXPECT_EQ(meter.calls, (std::vector<QString>{"setRange DCV 10V"}));
    EXPECT_EQ(l.view().nominalBox, Shown("10.000V"));
    EXPECT_EQ(run.CurrentTest.Limits.UpperTolerance, 0.1);

    meter.calls.clear();
    record.preCom = "DOR 3458";
    load();
    EXPECT_TRUE(meter.calls.empty()) << "a script that sets the meter up itself";
}

// Each model is set up on its own way: the serial instruments' ports first (the 1906 with
// its DTR and RTS lines off, the 34401 only on a COM address), then the meters' range, the
// electrical test calibrator's and the pressure controller's output.
TEST_F(GenFormLogicTest, EachInstrumentIsSetUpOnItsPortByItsModel) {
    program.Roles.MeterAddress = 3;
    program.Roles.TesterComPort = 5;
    program.Roles.Dpi515ComPort = 6;
    program.Roles.CalibratorComPort = 2;
    struct Case {
        const char* model;
        int meterAddress;
        const char* preCom;
        std::vector<QString> calls;
    };
    const Case cases[] = {
        {"3458", 22, "", {"setRange DCV 10V"}},
        {"34401", 3, "", {"COM3", "setRange DCV 10V"}},
        {"34401", 22, "", {"setRange DCV 10V"}},
        {"1906", 4, "", {"COM4 lines off", "setRange DCV 10V"}},
        {"8500", 3, "", {"COM5", "setOutput 10V"}},
        {"DPI515", 3, "", {"COM6", "setOutput 10V"}},
        {"8400", 3, "", {"COM2"}},
        {"DEMO", 3, "", {}},
        {"1906", 4, "DOR 1906", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.preCom);
        meter.calls.clear();
        run.CurrentTest.ModelCode = c.model;
        program.Roles.MeterAddress = c.meterAddress;
        record.preCom = c.preCom;
        load();
        EXPECT_EQ(meter.calls, c.calls);
    }
}

TEST_F(GenFormLogicTest, ReadingsAreJudgedAndAveragedOnceSettled) {
    record.delayField = "2N";
    record.minNoSamp = "2";
    meter.readings = {"9.99", "10.01", "10.02", "10.04"};
    auto& l = load();
    std::vector<QString> stab, panels;
    // The loop's own set-up (settling rule, sample count) comes with runLoop; one pass each.
    int shown = 0;
    run.StopRequest = false;
    const auto end = l.runLoop([&] {
        stab.push_back(l.view().stabilisation);
        panels.push_back(l.view().readPanel);
        if (++shown == 4)
            run.StopRequest = true;
    });
    EXPECT_EQ(end, GenFormLogic::LoopEnd::Stopped);
    EXPECT_EQ(stab, (std::vector<QString>{"Stabilising...[1]", "Stabilising...[2]", "Averaging...",
                                          "Averaging..."}));
    EXPECT_EQ(panels.front(), Shown(" 9.9900V"));
    // Settled from the second pass: the samples 10.02 and 10.04 average to 10.03.
    EXPECT_EQ(l.activation().averager.samples(), (QStringList{"10.02", "10.04"}));
    EXPECT_NEAR(logic->values().ReadingValue, 10.03, 1e-9);
    EXPECT_NEAR(logic->values().PerSpec, 30, 1e-3);
    EXPECT_EQ(l.view().sampleText, " Samples : 3");
    EXPECT_EQ(l.result().letter, "P");
}

// The mean of the settled samples is scaled back as the samples were scaled, whatever the unit:
// "KOhm" is no prefixed unit for the screen (its scale is 1), while a value text reads its "K" as
// kilo (the old procedures' "10K"), so that readings of 10000.2 and 10000.4 average to 10000.3,
// never to 1000 times that.
TEST_F(GenFormLogicTest, TheSettledMeanIsScaledBackAsItsSamplesWere) {
    auto& t = run.CurrentTest;
    t.Title = "Resistance 10K";
    t.NominalText = "10KOhm";
    t.NominalUnit = "KOhm";
    t.PlusLimitText = "1Ohm";
    t.MinusLimitText = "1Ohm";
    t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
    record.delayField = "2N";
    record.minNoSamp = "2";
    meter.readings = {"10000.1", "10000.2", "10000.2", "10000.4"};
    auto& l = load();
    int shown = 0;
    run.StopRequest = false;
    l.runLoop([&] {
        if (++shown == 4)
            run.StopRequest = true;
    });
    EXPECT_EQ(l.view().stabilisation, "Averaging...");
    EXPECT_NEAR(logic->values().ReadingValue, 10000.3, 1e-9);
    EXPECT_NEAR(logic->values().PerSpec, 30, 1e-3);
    EXPECT_EQ(l.result().letter, "P");
}

TEST_F(GenFormLogicTest, NoReadingJudgesNothingAndKeepsTheNominal) {
    dialogs.expectMessage("No Reading");
    auto& l = load();
    EXPECT_EQ(passes(3), 3);
    EXPECT_FALSE(l.hasReading()) << "nothing to store";
    EXPECT_EQ(logic->values().ReadingValue, 10.0);
    EXPECT_EQ(l.view().status, "No reply");
    EXPECT_EQ(dialogs.shown().size(), 1u) << "said once, not at every pass";

    meter.readings = {"garbage"};
    EXPECT_FALSE(l.pass());
    EXPECT_FALSE(l.hasReading());
    EXPECT_EQ(l.view().status, "Reading not understood: garbage");
}

// A meter lost while the screen samples: the driver's box of the missing reading is shown once
// for the loss, not at every pass, and the screen adds none of its own. Nothing read before
// the loss stays on the screen (the panel, the verdict, the settling), and readings settle
// anew once it is back; a loss after that is told again.
TEST_F(GenFormLogicTest, AMeterLostWhileSamplingIsToldOnceAndItsReadingGoes) {
    record.delayField = "2N";
    meter.noReadingBox = runval::DriverBox{"No Reading", "No reading was received from the meter.",
                                           common::MsgIcon::Exclamation};
    meter.readings = {"10.01", "10.02", "10.02", kLost, kLost, kLost, "10.03", kLost};
    dialogs.expectMessage("No Reading").expectMessage("No Reading");
    auto& l = load();
    QStringList panels;
    std::vector<bool> held;
    for (int pass = 0; pass < 8; ++pass) {
        l.pass();
        panels << l.view().readPanel;
        held.push_back(l.hasReading());
        if (pass == 2) {
            EXPECT_TRUE(l.activation().settled);
            EXPECT_FALSE(l.look().verdictLook().caption.isEmpty());
        }
        if (pass == 5) {
            EXPECT_FALSE(l.activation().settled) << "the readings settle anew";
            EXPECT_TRUE(l.view().liveReading.isEmpty());
            EXPECT_TRUE(l.view().averageLines.isEmpty());
        }
    }
    EXPECT_EQ(panels, (QStringList{Shown(" 10.0100V"), Shown(" 10.0200V"), Shown(" 10.0200V"), "", "", "",
                                   Shown(" 10.0300V"), ""}));
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false, false, true, false}));
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 2u) << "one box for each loss";
    EXPECT_EQ(shown[0].text, "No reading was received from the meter.");
    EXPECT_EQ(shown[0].icon, common::MsgIcon::Exclamation);
    EXPECT_EQ(shown[1].text, "No reading was received from the meter.");
}

TEST_F(GenFormLogicTest, AnAbsentMeterIsSaidAndNeverReadAsZero) {
    dialogs.expectMessage("No Reading");
    logic = std::make_unique<GenFormLogic>(run, dialogs, hooks, clock, nullptr, nullptr);
    ASSERT_TRUE(logic->load(record));
    EXPECT_FALSE(logic->pass());
    EXPECT_FALSE(logic->hasReading());
    EXPECT_TRUE(dialogs.last().text.contains("3458")) << dialogs.last().text.toStdString();
}

TEST_F(GenFormLogicTest, AnUnsupportedInstrumentIsSaidByKindAndFailsTheTest) {
    struct Case {
        const char* kind;
        const char* title;
    } cases[] = {{"TripCurrent", "Electrical Test Calibrator Not Configured / Overridden"},
                 {"Falwick", "System Multimeter Not Configured / Overridden"}};
    for (const Case& c : cases) {
        run.CurrentTest.TestKind = c.kind;
        run.CurrentTest.ModelCode = "None";
        dialogs.expectMessage(c.title);
        auto& l = load();
        EXPECT_EQ(l.runLoop({}), GenFormLogic::LoopEnd::NotConfigured);
        EXPECT_EQ(logic->values().PerSpec, 1000) << c.kind;
        EXPECT_EQ(l.result().letter, "F") << c.kind;
        dialogs.verify();
    }
}

TEST_F(GenFormLogicTest, OverloadsShowTheirSideAndCheckConnections) {
    meter.readings = {"1E20", "-1E20", "10.01"};
    auto& l = load();
    l.pass();
    EXPECT_EQ(l.view().readPanel, " OVERRANGE");
    EXPECT_TRUE(l.view().checkConnections);
    EXPECT_TRUE(l.look().scale().rightArrow);
    EXPECT_FALSE(l.look().scale().pointerShown);
    EXPECT_FALSE(l.look().scale().barsShown);
    const bool firstColour = l.view().checkRed;
    l.pass();
    EXPECT_EQ(l.view().readPanel, " UNDERRANGE");
    EXPECT_TRUE(l.look().scale().leftArrow);
    EXPECT_NE(l.view().checkRed, firstColour) << "the warning alternates its colour";
    EXPECT_EQ(l.activation().sampleCount, 0) << "an overload is never a sample";
    EXPECT_TRUE(l.activation().averager.samples().isEmpty());
    l.pass();
    EXPECT_FALSE(l.view().checkConnections);
    EXPECT_EQ(l.view().liveReading, "10.01");
    // 10 % of spec: 3480 + 10 x 16.9, the pointer 300 twips on.
    EXPECT_TRUE(l.look().scale().pointerShown);
    EXPECT_NEAR(l.look().scale().pointerLeft, 3949, 1e-9);
    EXPECT_FALSE(l.look().scale().leftArrow || l.look().scale().rightArrow);
}

// An overload is judged at once, after a passing reading or as the screen's first: it is the
// screen's reading (never a sample), so that Enter, or leaving the test, stores a failed overload,
// never the verdict of the reading before, after asking its question with the per cent as it is
// stored (no sign). A meter's words for a value beyond any number are overloads too, on their
// side.
TEST_F(GenFormLogicTest, AnOverloadIsJudgedOutOfSpecificationAndShownReadably) {
    const struct {
        const char* overload;
        double tolerance;
        const char* panel;
        const char* stored;
    } cases[] = {
        {"9.9E+37", 1, " OVERRANGE", "9.9E+37V"},
        {"+9.9E+37", 0.1, " OVERRANGE", "9.9E+37V"},
        {"-9.9E+37", 0.1, " UNDERRANGE", "-9.9E+37V"},
        {"1.0E20", 0.1, " OVERRANGE", "1E+20V"},
        {"INF", 0.1, " OVERRANGE", "1E+20V"},
        {"-INF", 0.1, " UNDERRANGE", "-1E+20V"},
        {"NAN", 0.1, " OVERRANGE", "1E+20V"},
        {"1e39", 0.1, " OVERRANGE", "1E+39V"},    // beyond single precision: never 0
        {"9.9E+37", 0, " OVERRANGE", "9.9E+37V"}, // no tolerance: out of specification all the same
    };
    for (const bool first : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.overload) + (first ? " first" : " after a pass"));
            run.CurrentTest.Limits.UpperTolerance = c.tolerance;
            meter.readings = {"10.01", c.overload};
            if (first)
                meter.readings.pop_front();
            auto& l = load();
            run.CurrentTest.Limits.UpperTolerance = c.tolerance;
            if (!first) {
                l.pass();
                ASSERT_EQ(l.result().letter, "P");
            }
            l.pass();
            EXPECT_EQ(l.view().readPanel, QLatin1String(c.panel));
            EXPECT_TRUE(l.view().checkConnections);
            ASSERT_TRUE(l.hasReading());
            EXPECT_EQ(l.result().letter, "F");
            EXPECT_EQ(l.look().outOfSpecText(), "The current reading is >999% of instrument specification :");
            runval::RunResultsTable results;
            results.reset(1);
            ASSERT_TRUE(runval::StoreTestResult(
                results, 1, l.result(),
                runval::StoreInputs{run.CurrentTest, 1, 0, 80, run.ValuePattern, run.ReadingPattern}));
            EXPECT_EQ(results.row(1)[runval::ResultRow::Result_Value_B], QLatin1String(c.stored));
            EXPECT_EQ(results.row(1)[runval::ResultRow::Per_Spec_B], ">999");
            EXPECT_EQ(results.row(1)[runval::ResultRow::Result_B], "F");
        }
    }
}

// A reading below the drivers' overload that is of its size in the test's unit (1E+13 V on a
// 10 mV test, 1E+16 mV) is shown in the scientific form, as an overload's number is: a person
// can read it, and it fits the panel.
TEST_F(GenFormLogicTest, AReadingOfTheOverloadsSizeInTheTestsUnitIsShownReadably) {
    auto& t = run.CurrentTest;
    t.Title = "Output 10mV";
    t.NominalText = "10mV";
    t.NominalUnit = "mV";
    t.PlusLimitText = "0.1mV";
    t.MinusLimitText = "0.1mV";
    t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
    t.InstRange = "100mV";
    meter.readings = {"1E13"};
    auto& l = load();
    l.pass();
    ASSERT_TRUE(l.hasReading());
    EXPECT_EQ(l.view().readPanel, " 1E+16mV");
    EXPECT_EQ(l.result().letter, "F");
}

// The bars flash while the judged reading is a probable pass or fail: within the uncertainty
// (5 mV) of a limit (10 V +/- 0.1 V), on either side of it; never before a reading or while
// an overload hides them.
TEST_F(GenFormLogicTest, TheBarsFlashWhileTheReadingIsAProbablePassOrFail) {
    run.CurrentTest.UncertaintyText = "5mV";
    record.minNoSamp = "1"; // each settled reading stands alone
    auto& l = load();
    EXPECT_FALSE(l.look().barsFlash()) << "no reading yet";
    const struct {
        const char* reading;
        const char* letter;
        bool flash;
    } cases[] = {
        {"10.05", "P", false}, {"10.097", "Y", true}, {"10.103", "N", true}, {"10.2", "F", false},
        {"9.903", "Y", true},  {"9.897", "N", true},  {"1E20", "F", false}, // an overload fails
        {"10.0", "P", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        meter.readings = {c.reading};
        l.pass();
        EXPECT_EQ(l.result().letter, c.letter);
        EXPECT_EQ(l.look().barsFlash(), c.flash);
    }
}

// The slower instruments are given their time after each reading; on the NI-488.2 board the
// meters that need it are primed with one reading, which is thrown away.
TEST_F(GenFormLogicTest, EachInstrumentIsReadAtItsOwnPaceAndPrimedOnTheBoard) {
    const struct {
        const char* model;
        double wait;
        bool primed;
    } cases[] = {{"1906", 0.2, false}, {"8400", 1, false}, {"DPI515", 1, false}, {"8500", 0.5, false},
                 {"3458", 0, true},    {"34401", 0, true}, {"1061", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(runval::ProfileOf(QString::fromLatin1(c.model)).readingWaitSeconds, c.wait);
        run.CurrentTest.ModelCode = c.model;
        program.Cards.IeeeCardType = 2;
        meter.readings = {"99", "10.01"};
        auto& l = load();
        EXPECT_EQ(l.instrument().startReader(), GenFormInstrument::ReaderStart::Ready);
        EXPECT_EQ(meter.readings.size(), c.primed ? 1u : 2u);
        meter.readings = {"10.01"};
        const qint64 before = clock.monotonicMs();
        l.pass();
        EXPECT_EQ(clock.monotonicMs() - before, static_cast<qint64>(c.wait * 1000));
        EXPECT_NEAR(logic->values().ReadingValue, 10.01, 1e-9) << "the primed reading is not used";
    }
}

TEST_F(GenFormLogicTest, PeakModeAndTheTestersPeakHoldKeepTheHighestReading) {
    struct Case {
        const char* model;
        const char* noise;
        const char* sampleSuffix;
    } cases[] = {{"3458", "1", " (Peak)"}, {"8500", "", " (Peak Hold)"}};
    for (const Case& c : cases) {
        run.CurrentTest.ModelCode = c.model;
        record.noise = c.noise;
        meter.readings = {"10.05", "10.01"};
        auto& l = load();
        l.runLoop([&] {
            run.StopRequest = l.view().sampleText.endsWith(c.sampleSuffix) && meter.readings.empty();
        });
        EXPECT_NEAR(logic->values().ReadingValue, 10.05, 1e-9) << c.model;
        EXPECT_EQ(l.view().sampleText, QString(" Samples : 2") + c.sampleSuffix) << c.model;
    }
}

TEST_F(GenFormLogicTest, TheLoadCurrentIsReadAsACurrentTestAndNamesTheTitle) {
    run.CurrentTest.TestKind = "PATC2VL";
    run.CurrentTest.ModelCode = "8500";
    run.CurrentTest.NominalText = "230V";
    run.CurrentTest.PlusLimitText = "10V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    meter.readings = {"0.8A", "229", "1.2A", "228", "1.0A", "231"};
    auto& l = load();
    passes(3);
    EXPECT_EQ(meter.kinds,
              (std::vector<QString>{"PATC1C", "PATC2VL", "PATC1C", "PATC2VL", "PATC1C", "PATC2VL"}));
    EXPECT_EQ(run.CurrentTest.TestKind, "PATC2VL") << "the test's own kind again";
    EXPECT_EQ(run.CurrentTest.Title, "Voltage (1.2A Load)") << "the highest load current";
    // Settled at once: 228 held at 229 by the peak hold, then averaged with 231.
    EXPECT_NEAR(logic->values().ReadingValue, 230, 1e-9);
    (void)l;
}

TEST_F(GenFormLogicTest, AutoStepWaitsForMoreSettledReadingsThanMinNoSampThatAgree) {
    run.CurrentTest.ProceedOnPass = "50";
    record.minNoSamp = "3";
    meter.readings = {"10.01", "10.04", "10.01", "10.02", "10.02", "10.02"};
    auto& l = load();
    int n = 0;
    const auto end = l.runLoop([&] { ++n; });
    EXPECT_EQ(end, GenFormLogic::LoopEnd::AutoStep);
    // Settled at once; the averages agree from the 4th sample on, which is past MinNoSamp.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(l.activation().sampleCount, 4);
    EXPECT_EQ(l.programs().pendingAction(), "E");
    EXPECT_TRUE(run.StopRequest);

    run.CurrentTest.ProceedOnPass = "N";
    meter.readings = {"10.01", "10.01", "10.01", "10.01", "10.01"};
    auto& never = load();
    EXPECT_EQ(passes(5), 5) << "\"N\" never steps on";
    EXPECT_TRUE(never.programs().pendingAction().isEmpty());
}

// The settled readings: listed while averaged (the newest last), their noise for a budget's
// uncertainty, and the reading mark inverted by every pass. A tester's output is never
// averaged: its noise is that of the latest reading alone.
TEST_F(GenFormLogicTest, SettledReadingsAreListedAndGiveTheNoise) {
    struct Case {
        const char* kind;
        QStringList lines;
        const char* noise;
    } cases[] = {
        // In the test's decimals (the reading pattern), not the reading's every digit.
        {"Falwick", {"1 : 10.0200V", "2 : 10.0400V", "3 : 10.0600V"}, "16.33mV"},
        {"TestVolt", {}, "0.00V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        run.CurrentTest.TestKind = c.kind;
        run.CurrentTest.UncertaintyText.clear(); // the uncertainty is the budget's
        record.minNoSamp = "3";
        meter.readings = {"10.00", "10.02", "10.04", "10.06"};
        auto& l = load();
        std::vector<bool> marks;
        std::vector<QString> noises;
        run.StopRequest = false;
        l.runLoop([&] {
            marks.push_back(l.view().readMark);
            noises.push_back(l.view().settledNoise);
            run.StopRequest = meter.readings.empty();
        });
        // Settled at once: the samples begin with the second reading.
        QStringList shownLines;
        for (const QString& line : c.lines)
            shownLines << Shown(line);
        EXPECT_EQ(l.view().averageLines, shownLines);
        EXPECT_EQ(l.AutoCalcNoise(), Shown(c.noise));
        EXPECT_EQ(noises, (std::vector<QString>{"", Shown("0.00V"), noises[2], Shown(c.noise)}));
        EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false}));
    }
    // Past the samples averaged the oldest leaves the list and the others are numbered again.
    run.CurrentTest.TestKind = "Falwick";
    meter.readings = {"10.00", "10.02", "10.04", "10.06", "10.08", "10.10"};
    auto& longer = load();
    passes(6);
    EXPECT_EQ(longer.view().averageLines,
              (QStringList{Shown("1 : 10.0600V"), Shown("2 : 10.0800V"), Shown("3 : 10.1000V")}));

    // A fixed uncertainty has no noise box to fill.
    run.CurrentTest.TestKind = "Falwick";
    run.CurrentTest.UncertaintyText = "1mV";
    meter.readings = {"10.00", "10.02", "10.04"};
    auto& fixed = load();
    passes(3);
    EXPECT_EQ(fixed.view().settledNoise, "");
}

// The tester's state stands in the samples panel of trip and bond tests, as its driver wrote
// it with the reading; an overload asks to check the connections only once the test completed.
class PanelWritingMeter : public ScriptedMeter {
public:
    PanelWritingMeter(const runval::DriverParts& parts, const runval::CurrentTestData& test,
                      testsupport::SimStatusSink& panel)
        : ScriptedMeter(parts, test), panel_(panel) {}
    Reading takeReading(const runval::CancelToken& cancel) override {
        panel_.setSamplePanel(panelText, panelColour);
        return ScriptedMeter::takeReading(cancel);
    }
    QString panelText;
    QColor panelColour;

private:
    testsupport::SimStatusSink& panel_;
};

TEST_F(GenFormLogicTest, TheTestersStateStandsInTheSamplesPanel) {
    testsupport::SimStatusSink panel;
    PanelWritingMeter tester(parts, run.CurrentTest, panel);
    const QColor darkRed(128, 0, 0);
    struct Case {
        const char* kind;
        const char* panel;
        QColor colour;
        const char* reading;
        const char* shown;
        bool red;
        bool checkConnections;
    } cases[] = {
        {"TripCurrent", "Press START on Tester...", darkRed, "0.030", "Press START on Tester...", true,
         false},
        {"TripCurrent", "Test Completed", Qt::black, "0.030", "Test Completed", false, false},
        {"TripCurrent", "Test Completed", Qt::black, "1E+20", "Test Completed", false, true},
        {"BondCurrent", "Test in progress...", Qt::black, "1E+20", "Test in progress...", false, false},
        {"Falwick", "Test Completed", Qt::black, "0.030", " Samples : 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.panel + " " + c.reading);
        run.CurrentTest.TestKind = c.kind;
        run.CurrentTest.ModelCode = "8500";
        run.CurrentTest.NominalText = "30mA";
        run.CurrentTest.PlusLimitText = "1mA";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        panel.setSamplePanel("left from the last test", Qt::black);
        logic = std::make_unique<GenFormLogic>(run, dialogs, hooks, clock, &tester, mailbox);
        logic->instrument().setTesterPanel(&panel);
        ASSERT_TRUE(logic->load(record));
        EXPECT_EQ(panel.sampleText, "") << "a new test starts with an empty panel";
        tester.panelText = c.panel;
        tester.panelColour = c.colour;
        tester.readings = {c.reading};
        logic->pass();
        EXPECT_EQ(logic->view().sampleText, c.shown);
        EXPECT_EQ(logic->look().sampleDarkRed(), c.red);
        EXPECT_EQ(logic->view().checkConnections, c.checkConnections);
    }
}

TEST_F(GenFormLogicTest, ALoopDoesNotStartTwiceAndAClosedScreenEndsIt) {
    meter.readings = {"10.01", "10.01", "10.01"};
    auto& l = load();
    GenFormLogic::LoopEnd inner{};
    const auto end = l.runLoop([&] {
        inner = l.runLoop({});
        l.close();
    });
    EXPECT_EQ(inner, GenFormLogic::LoopEnd::AlreadyRunning);
    EXPECT_EQ(end, GenFormLogic::LoopEnd::Stopped);
    EXPECT_EQ(meter.readings.size(), 2u) << "no reading after the close";
    EXPECT_FALSE(l.running());
}

TEST_F(GenFormLogicTest, AnInsulationTesterTestWarnsBeforeEnter) {
    run.CurrentTest.TestKind = "TestVolt";
    EXPECT_TRUE(load().look().safetyWarningFirst());
    run.CurrentTest.TestKind = "Falwick";
    EXPECT_FALSE(load().look().safetyWarningFirst());
}

// ---- the external reader: armed once it is idle, within the transports' time limit

class GenFormReaderTest : public GenFormLogicTest {
protected:
    GenFormReaderTest() {
        program.Cards.IeeeCardType = 1;
        program.Roles.MeterAddress = 22;
        mailbox = &box;
    }
    testsupport::TempDir dir;
    testsupport::SimStatusSink status;
    runval::GpibMailbox box{dir.path(), clock, status};
    testsupport::SimMailboxReader reader{dir.path()};
};

TEST_F(GenFormReaderTest, ANormalReaderIsArmedAndReadWhenItHasAReading) {
    reader.writeStatus("N");
    auto& l = load();
    EXPECT_EQ(l.instrument().startReader(), GenFormInstrument::ReaderStart::Ready);
    EXPECT_EQ(reader.status(), "H");
    EXPECT_EQ(reader.outData().left(10), "22        ");
    meter.readings = {"10.01"};
    EXPECT_FALSE(l.pass());
    EXPECT_FALSE(l.hasReading()) << "no reading is taken before the reader says R";
    reader.writeStatus("R");
    l.pass();
    EXPECT_TRUE(l.hasReading());
    l.close();
    EXPECT_EQ(reader.status(), "N") << "the reader is idle again once the screen closes";
}

TEST_F(GenFormReaderTest, ASlowReaderIsWaitedFor) {
    reader.writeStatus("S"); // busy with a command
    reader.setResponding(false);
    int pumps = 0;
    QTimer wakes;
    wakes.setInterval(0);
    QObject::connect(&wakes, &QTimer::timeout, [&] {
        if (++pumps == 20)
            reader.setResponding(true);
    });
    wakes.start();
    auto& l = load();
    EXPECT_EQ(l.instrument().startReader(), GenFormInstrument::ReaderStart::Ready);
    EXPECT_EQ(reader.status(), "H");
    EXPECT_LT(clock.monotonicMs(), 5000);
}

TEST_F(GenFormReaderTest, ASilentReaderTimesOutInsteadOfHangingTheRun) {
    reader.writeStatus("S");
    reader.setResponding(false);
    auto& l = load();
    EXPECT_EQ(l.instrument().startReader(), GenFormInstrument::ReaderStart::Timeout);
    EXPECT_EQ(l.view().status, "GPIB Timeout");
    EXPECT_GE(clock.monotonicMs(), 5000);
    EXPECT_LT(clock.monotonicMs(), 6000);
    reader.setResponding(true);
    reader.writeStatus("N");
    EXPECT_EQ(l.instrument().startReader(), GenFormInstrument::ReaderStart::Ready)
        << "a retry once the reader answers";
    EXPECT_TRUE(l.view().status.isEmpty());
}

TEST_F(GenFormReaderTest, MetersReadWithoutTheReaderAreNeverArmed) {
    run.CurrentTest.ModelCode = "34401";
    program.Roles.MeterAddress = 2; // RS232
    reader.writeStatus("S");
    reader.setResponding(false);
    EXPECT_EQ(load().instrument().startReader(), GenFormInstrument::ReaderStart::Ready);
    EXPECT_EQ(clock.monotonicMs(), 0);
    EXPECT_EQ(reader.status(), "S");
}

} // namespace genformtest
