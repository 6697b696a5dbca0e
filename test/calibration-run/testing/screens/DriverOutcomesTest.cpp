// A driver's outcome as the test screens take it: the box through the dialog service with
// the driver's texts, the test's data flag, and the values the output worked out.

#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "calibration-run/context/RunContext.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

TEST(DriverOutcomesTest, ARefusalIsShownAndMarksTheDataInvalidANoticeIsShownOnly) {
    RunContext run;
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
    RunContext run;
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

} // namespace
