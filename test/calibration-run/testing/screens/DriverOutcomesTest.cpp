// A driver's outcome as the test screens take it: the box through the dialog service with
// the driver's texts, the test's data flag, and the values the output worked out.

#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

TEST(DriverOutcomesTest, ARefusalIsShownAndMarksTheDataInvalidANoticeIsShownOnly) {
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("5500 : Test Value Cannot Be Set"));
    TakeDriverOutcome(run, dialogs,
                      DriverOutcome::refusal(QStringLiteral("5500 : Test Value Cannot Be Set"),
                                             QStringLiteral("Power beyond the calibrator's range."),
                                             common::MsgIcon::Information));
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Power beyond the calibrator's range."));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);

    dialogs.expectMessage(QStringLiteral("Runval"));
    TakeDriverOutcome(run, dialogs,
                      DriverOutcome::notice(QStringLiteral("Runval"),
                                            QStringLiteral("Deviation not allowed with zero output.")));
    EXPECT_TRUE(run.TestDataInvalid) << "a notice leaves the flag as it was";
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::None);

    // Nothing to tell shows nothing; a driver that found the data valid again clears the flag.
    DriverOutcome valid;
    valid.dataInvalid = false;
    TakeDriverOutcome(run, dialogs, valid);
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_EQ(dialogs.shown().size(), 2U);
}

TEST(DriverOutcomesTest, TheValuesTheOutputWorkedOutGoIntoTheCurrentTest) {
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    run.CurrentTest.NominalNumber = 1;
    run.CurrentTest.NominalUnit = QStringLiteral("V");
    run.CurrentTest.CoilTurns = 1;
    run.CurrentTest.DelaySeconds = 2;

    TakeDriverOutcome(run, dialogs, DriverOutcome::done());
    EXPECT_EQ(run.CurrentTest.NominalNumber, 1);
    EXPECT_EQ(run.CurrentTest.NominalUnit, QStringLiteral("V"));
    EXPECT_EQ(run.CurrentTest.CoilTurns, 1);
    EXPECT_FLOAT_EQ(run.CurrentTest.DelaySeconds, 2);

    DriverOutcome out;
    out.nominalNumber = 240;
    out.nominalUnit = QStringLiteral("mV");
    out.coilTurns = 50;
    out.extraDelaySeconds = 5;
    TakeDriverOutcome(run, dialogs, out);
    EXPECT_EQ(run.CurrentTest.NominalNumber, 240);
    EXPECT_EQ(run.CurrentTest.NominalUnit, QStringLiteral("mV"));
    EXPECT_EQ(run.CurrentTest.CoilTurns, 50);
    EXPECT_FLOAT_EQ(run.CurrentTest.DelaySeconds, 7);
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_TRUE(dialogs.shown().empty());
}

// An output's request carries the test's formula over the run, evaluated with the values of
// the screen that asks (READ is its reading, NOM its nominal) and what the drivers found; a
// deviation step carries the screen's values and the test's limit.
TEST(DriverOutcomesTest, ARequestCarriesTheScreensValuesAndTheFormulaOverThem) {
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    run.CurrentTest.Limits.UpperTolerance = 0.1;
    ScreenValues screen;
    screen.ScreenNominalValue = 10;
    screen.ReadingValue = 3;
    screen.ScreenUnitScale = 1e-3;
    screen.PerSpec = 40;
    InstrumentState found;
    found.CalibratorFirmware = 6;
    const OutputRequest request = OutputRequestFor(run, screen, &found, dialogs, QStringLiteral("10V"));
    EXPECT_EQ(request.nominal, QStringLiteral("10V"));
    EXPECT_DOUBLE_EQ(request.screenNominal, 10);
    ASSERT_TRUE(request.formula);
    EXPECT_DOUBLE_EQ(request.formula(1, QStringLiteral("X+READ")), 4);
    EXPECT_DOUBLE_EQ(request.formula(1, QStringLiteral("X+NOM")), 11);
    screen.ReadingValue = 5;
    EXPECT_DOUBLE_EQ(request.formula(1, QStringLiteral("X+READ")), 6) << "the screen's values as they stand";

    const DeviationRequest step = DeviationRequestFor(run, screen);
    EXPECT_DOUBLE_EQ(step.nominal, 10);
    EXPECT_DOUBLE_EQ(step.applied, 5);
    EXPECT_DOUBLE_EQ(step.unitScale, 1e-3);
    EXPECT_DOUBLE_EQ(step.perSpec, 40);
    EXPECT_DOUBLE_EQ(step.upperTolerance, 0.1);
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
