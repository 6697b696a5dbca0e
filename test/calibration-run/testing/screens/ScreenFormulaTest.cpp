// The test formula on the test screens and the nominal they show: a formula of the nominal
// ("N=") replaces the nominal of every screen as it loads; any other formula turns each
// reading into the value judged, once however often the screen reads; the oscilloscope
// screen takes no formula on its readings. And the unit's external programs: the reading text
// each screen hands them and the nominal they answer.
#include "calibration-run/testing/screens/ScreenFormula.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/GenFormLogic.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ScopeFormLogic.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "CalibratorScreenFixture.h"
#include "common/services/Clock.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"

#include <deque>
#include <gtest/gtest.h>

namespace screenformulatest {

using runval::ScreenHooks;

enum class Screen { Calibrator, UnitSourced, ManualValue, Scope };
const Screen kScreens[] = {Screen::Calibrator, Screen::UnitSourced, Screen::ManualValue, Screen::Scope};

const char* nameOf(Screen screen) {
    switch (screen) {
    case Screen::Calibrator:
        return "calibrator-sourced";
    case Screen::UnitSourced:
        return "unit-sourced";
    case Screen::ManualValue:
        return "manual value";
    case Screen::Scope:
        return "oscilloscope";
    }
    return "";
}

// The unit-sourced screen's meter: answers the readings queued.
class QueuedMeter : public runval::StandardDriver {
public:
    using StandardDriver::StandardDriver;
    runval::DriverOutcome setRange(runval::MeterSettings&) override { return {}; }
    runval::Reading takeReading(const runval::CancelToken&) override {
        if (readings.empty())
            return runval::Reading::none("No reply");
        const QString r = readings.front();
        readings.pop_front();
        return runval::Reading::of(r);
    }
    std::deque<QString> readings;
};

// The run's routines: the before commands may read a nominal into the NOM register; the
// unit's programs record the reading text they are handed and answer as set.
class ProgramHooks : public ScreenHooks {
public:
    void RunTestCommands(bool before, const runval::ScreenValues& /*screen*/) override {
        if (before)
            run->Scripts.ScriptNom = nominalRead;
    }
    ExternalReading RunExternalControlProgram(const QString&, const QString& readingText,
                                              double /*perSpec*/) override {
        handed << "control " + readingText;
        return control;
    }
    ExternalReading RunExternalCalProgram(const QString&, const QString& readingText,
                                          double /*perSpec*/) override {
        handed << "adjust " + readingText;
        return adjustment;
    }
    runval::TestRun* run = nullptr;
    QString nominalRead;
    ExternalReading control, adjustment;
    QStringList handed;
};

// Test 1 of 3: 10 V within 0.1 V on each screen.
class ScreenFormulaTest : public ::testing::Test {
protected:
    ScreenFormulaTest() {
        hooks.run = &run;
        calibratorscreen::TenVoltMeterTest(run, 3, "DEMO");
        run.TestCount = 3;
        auto& t = run.CurrentTest;
        t.NominalUnit = "V";
        t.PlusLimitText = "0.1V";
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.MinusLimitText = "0.1V";
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.InputMethod = "KB";
        t.ProceedOnPass = "N";
        t.MeterFunction = "DCV";
        t.Function = "1";
    }
    // The judged result of the loaded screen.
    runval::JudgedResult result(Screen screen) const {
        switch (screen) {
        case Screen::Calibrator:
            return mul->result();
        case Screen::UnitSourced:
            return gen->result();
        case Screen::ManualValue:
            return value->result();
        case Screen::Scope:
            return scope->result();
        }
        return {};
    }
    // The loaded screen's own values.
    const runval::ScreenValues& values(Screen screen) const {
        switch (screen) {
        case Screen::Calibrator:
            return mul->values();
        case Screen::UnitSourced:
            return gen->values();
        case Screen::ManualValue:
            return value->values();
        case Screen::Scope:
            return scope->values();
        }
        return mul->values();
    }
    // Loads the screen for the test with `formula`; the text of its nominal box.
    QString load(Screen screen, const QString& formula, const QString& preCom = {}) {
        auto& t = run.CurrentTest;
        t.NominalText = "10V";
        t.NominalNumber = 10;
        t.Formulation = formula;
        run.Scripts.ScriptNom.clear();
        mul.reset();
        gen.reset();
        value.reset();
        scope.reset();
        switch (screen) {
        case Screen::Calibrator:
            t.TestKind = "Dorvanex";
            t.ModelCode = "DEMO";
            mul = std::make_unique<runval::MulFormLogic>(run, dialogs, hooks, nullptr);
            EXPECT_TRUE(mul->load());
            return mul->nominalBoxText();
        case Screen::UnitSourced:
            t.TestKind = "Falwick";
            t.ModelCode = "3458";
            gen = std::make_unique<runval::GenFormLogic>(run, dialogs, hooks, clock, &meter, nullptr);
            EXPECT_TRUE(gen->load(runval::GenFormRecord{preCom}));
            return gen->view().nominalBox;
        case Screen::ManualValue:
            t.TestKind = "Value";
            value = std::make_unique<runval::ValueFormLogic>(run, dialogs, hooks);
            EXPECT_TRUE(value->load(preCom));
            return value->boxes().nominal;
        case Screen::Scope:
            t.TestKind = "Harnlode";
            t.Function = "2";
            t.ModelCode = "9803";
            scope = std::make_unique<runval::ScopeFormLogic>(run, dialogs, hooks, nullptr);
            scope->load();
            t.Function = "1";
            return scope->nominalBoxText();
        }
        return {};
    }
    // One reading on the loaded screen (typed, or from the meter); the reading value judged.
    double read(Screen screen, const QString& reading) {
        switch (screen) {
        case Screen::Calibrator:
            mul->processReading(reading);
            break;
        case Screen::UnitSourced:
            meter.readings.push_back(reading);
            gen->pass();
            break;
        case Screen::ManualValue:
            EXPECT_EQ(value->processReading(reading), runval::ValueFormLogic::Entry::Taken);
            break;
        case Screen::Scope:
            EXPECT_TRUE(scope->manualEntry(reading));
            break;
        }
        return values(screen).ReadingValue;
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
    QueuedMeter meter{parts, runval::StandardRole::Meter};
    ProgramHooks hooks;
    std::unique_ptr<runval::MulFormLogic> mul;
    std::unique_ptr<runval::GenFormLogic> gen;
    std::unique_ptr<runval::ValueFormLogic> value;
    std::unique_ptr<runval::ScopeFormLogic> scope;
};

TEST(ScreenFormulaKinds, OnlyAFormulaNamingTheNominalIsANominalFormula) {
    const struct {
        const char* formula;
        bool nominal, reading;
    } cases[] = {
        {"N=T5", true, false},      {"n=x*2", true, false}, {" X*2", false, true},
        {"NOM*1.001", false, true}, {"", false, false},     {"   ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runval::NominalFormula(c.formula), c.nominal) << c.formula;
        EXPECT_EQ(runval::ReadingFormula(c.formula), c.reading) << c.formula;
    }
}

// The new nominal is the screen's nominal value, the test's nominal text and what its box
// shows (the manual value screen's applied-value box too); other formulas leave it alone.
TEST_F(ScreenFormulaTest, ANominalFormulaReplacesTheNominalAsEachScreenLoads) {
    const struct {
        const char* formula;
        const char* shown; // nullptr: the nominal as the screen shows it without a formula
        double nominal;
    } cases[] = {
        {"N=X*2", "20.000V", 20},
        {"n=x+0.5", "10.500V", 10.5}, // in any letter case
        {"N=X/0", "10.000V", 10},     // a division by zero leaves the value as it was
        {"N=X*1000/1000", "10.000V", 10},
        {"X*2", nullptr, 10}, // a reading formula: the nominal stays
        {"", nullptr, 10},
    };
    for (const Screen screen : kScreens) {
        const QString plain = load(screen, "");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(screen)) + " " + c.formula);
            const QString box = load(screen, c.formula);
            EXPECT_EQ(box, c.shown ? testsupport::Shown(c.shown) : plain);
            EXPECT_DOUBLE_EQ(values(screen).ScreenNominalValue, c.nominal);
            if (c.shown) {
                EXPECT_EQ(run.CurrentTest.NominalText, testsupport::Shown(c.shown));
            }
            if (screen == Screen::ManualValue) {
                EXPECT_EQ(value->boxes().applied, box);
            }
            if (screen == Screen::UnitSourced) {
                EXPECT_EQ(gen->view().liveReading, c.shown ? "0" : "")
                    << "the list line starts again from the reading 0";
            }
        }
    }
}

// A reading is judged against the new nominal.
TEST_F(ScreenFormulaTest, ReadingsAreJudgedAgainstTheFormulasNominal) {
    for (const Screen screen : kScreens) {
        SCOPED_TRACE(nameOf(screen));
        load(screen, "N=X*2");
        read(screen, "20.05");
        EXPECT_NEAR(values(screen).PerSpec, 50, 1e-3);
        EXPECT_EQ(result(screen).letter, "P");
    }
}

// Each reading goes through the formula once: averaged, repeated and listed readings are
// never turned twice. The oscilloscope screen judges its readings as typed.
TEST_F(ScreenFormulaTest, AReadingFormulaTurnsEachReadingOnceOnEveryScreenButTheScope) {
    const struct {
        const char* formula;
        double judged;
    } cases[] = {
        {"X*2", 20.02}, {"X-0.01", 10.0}, {"READ+1", 11.01}, {"NOM*1.001", 10.01},
        {"X/0", 10.01}, {"N=X", 10.01},   {"", 10.01},
    };
    for (const Screen screen : kScreens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(screen)) + " " + c.formula);
            load(screen, c.formula);
            const double expected = screen == Screen::Scope ? 10.01 : c.judged;
            for (int pass = 1; pass <= 3; ++pass)
                EXPECT_NEAR(read(screen, "10.01"), expected, 1e-9) << "reading " << pass;
            EXPECT_DOUBLE_EQ(values(screen).ScreenNominalValue, 10);
        }
    }
    load(Screen::Calibrator, "X*2");
    read(Screen::Calibrator, "10.01");
    EXPECT_EQ(mul->liveReadingText(), "20.02") << "the list shows the value judged";
}

// A formula naming a record the procedure does not have says so once per screen, not once a
// reading, and counts the record as 0.
TEST_F(ScreenFormulaTest, AFormulaWarningIsShownOncePerScreen) {
    for (const Screen screen : {Screen::Calibrator, Screen::UnitSourced, Screen::ManualValue}) {
        SCOPED_TRACE(nameOf(screen));
        dialogs.expectMessage("Test Number 9 does not exist");
        load(screen, "X+T9");
        for (int pass = 1; pass <= 3; ++pass)
            EXPECT_NEAR(read(screen, "10.01"), 10.01, 1e-9);
        dialogs.verify();
    }
}

// ---- the unit's external programs

// The unit-sourced screen hands its programs the reading in the nominal's unit once the
// adjustment program has run; the control program's answer is the nominal, the adjustment
// program's the next test's. An answer that is no number changes nothing.
TEST_F(ScreenFormulaTest, TheUnitSourcedScreenHandsOverItsReadingAndShowsTheAnswer) {
    auto& t = run.CurrentTest;
    t.ExtConProg = "uutctl.exe";
    t.ExtCalProg = "uutadj.exe";
    t.ExtCalPerSpec = 20;
    load(Screen::UnitSourced, "");

    hooks.control.answer = "10.5";
    gen->programs().RunExtProg();
    EXPECT_EQ(gen->view().nominalBox, testsupport::Shown("10.500V"));
    EXPECT_DOUBLE_EQ(gen->values().ScreenNominalValue, 10.5);
    EXPECT_EQ(t.NominalText, testsupport::Shown("10.500V"));

    hooks.control.answer = "abc";
    gen->programs().RunExtProg();
    EXPECT_EQ(gen->view().nominalBox, testsupport::Shown("10.500V")) << "no number: the nominal stays";
    EXPECT_DOUBLE_EQ(gen->values().ScreenNominalValue, 10.5);

    read(Screen::UnitSourced, "10.55");
    hooks.adjustment.answer = "9.5V";
    gen->programs().RunExtAdj();
    EXPECT_EQ(run.PendingNominalText, "9.5V");
    hooks.control.answer.clear();
    gen->programs().RunExtProg();
    EXPECT_EQ(hooks.handed, (QStringList{"control ", "control ", "adjust " + testsupport::Shown("10.55V"),
                                         "control " + testsupport::Shown("10.55V")}));
}

// The calibrator-sourced screen hands its control program an empty reading and takes the
// reading the program left (not its answer); the adjustment program gets that reading.
TEST_F(ScreenFormulaTest, TheCalibratorScreenTakesTheProgramsReadingNotItsAnswer) {
    auto& t = run.CurrentTest;
    t.ExtConProg = "meter.exe";
    t.ExtCalProg = "adjust.exe";
    run.Scripts.ExternalReadingText = "9.000V"; // an earlier exchange's
    load(Screen::Calibrator, "");
    hooks.control = ScreenHooks::ExternalReading{"10.004V", false, 0, "11V"};
    runval::MulFormView view;
    const runval::ExternalRead got = mul->loops().RunExtProg(view);
    EXPECT_EQ(got.entry, testsupport::Shown("10.0040"));
    EXPECT_DOUBLE_EQ(mul->values().ScreenNominalValue, 10) << "the answer is no nominal here";
    run.Scripts.ExternalReadingText = "10.004V"; // as the exchange leaves it
    mul->loops().RunExtAdj();
    EXPECT_EQ(hooks.handed, (QStringList{"control ", "adjust 10.004V"}));
    EXPECT_TRUE(run.PendingNominalText.isEmpty());
}

// The manual value screen shows the nominal its before commands read when they name "nom",
// and its adjustment program's answer is the next test's nominal.
TEST_F(ScreenFormulaTest, TheManualValueScreenShowsTheNominalItsCommandsRead) {
    const struct {
        const char* preCom;
        const char* read;
        const char* shown;
    } cases[] = {
        {"@2 MEAS?\r\nFETCHREAD\r\nNOM=READ", "10.25", "10.250V"},
        {"@2 MEAS?\r\nFETCHREAD\r\nnom=read", "0.0105kV", "10.500V"},
        {"@2 MEAS?\r\nFETCHREAD", "10.25", "10.000V"}, // the commands read no nominal
        {"NOM=READ", "", "10.000V"},                   // nothing read
        {"NOM=READ", "abc", "10.000V"},                // no number: the nominal stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preCom);
        hooks.nominalRead = c.read;
        EXPECT_EQ(load(Screen::ManualValue, "", c.preCom), testsupport::Shown(c.shown));
        EXPECT_EQ(value->boxes().applied, testsupport::Shown(c.shown));
    }
    // A nominal read and then a formula of it.
    hooks.nominalRead = "10.25";
    EXPECT_EQ(load(Screen::ManualValue, "N=X*2", "NOM=READ"), testsupport::Shown("20.500V"));
    hooks.nominalRead.clear();

    // The readback commands read a nominal with each reading.
    hooks.nominalRead = "10.2";
    EXPECT_EQ(load(Screen::ManualValue, "", "MEAS=READ"), testsupport::Shown("10.000V"));
    run.Scripts.ScriptMeas = "10.25";
    value->runReadback(clock, 0, {});
    EXPECT_EQ(value->boxes().nominal, testsupport::Shown("10.200V"));
    EXPECT_DOUBLE_EQ(value->values().ScreenNominalValue, 10.2);
    hooks.nominalRead.clear();

    run.CurrentTest.ExtCalProg = "uutadj.exe";
    load(Screen::ManualValue, "");
    hooks.adjustment.answer = "5V";
    value->RunExtAdj(true);
    EXPECT_EQ(run.PendingNominalText, "5V");
}

} // namespace screenformulatest
