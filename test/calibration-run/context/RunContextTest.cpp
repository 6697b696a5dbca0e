// The run's data as its phases start them: the program's context before any procedure is
// opened, the testing phase's record of a run, and the end of the run's entries, which fall
// back on the set-up's until the end-of-run screens choose their own.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

// The six role models start as the word "None", not as an empty string, so a check with isEmpty()
// would take a fresh role for a chosen one.
TEST(RunContext, StartsWithoutStandards) {
    const RunContext ctx;
    for (const QString& model : {ctx.Roles.CalibratorModel, ctx.Roles.MeterModel, ctx.Roles.OscCalModel,
                                 ctx.Roles.TesterModel, ctx.Roles.BridgeModel, ctx.Roles.Dpi515Model})
        EXPECT_EQ(model, QStringLiteral("None"));
}

// The main window loads over a fresh run: the set-up's facts start as a new unit's, with no
// procedure and no certificate comments.
TEST(RunSetup, StartsAsAFreshRun) {
    const RunSetup setup;
    EXPECT_EQ(setup.RunKind, 0);
    EXPECT_TRUE(setup.ProcName.isEmpty());
    EXPECT_EQ(setup.ProcDb, nullptr);
    for (const QString& line : setup.CertComments)
        EXPECT_TRUE(line.isEmpty());
}

TEST(TestRun, StartsWithoutSectionsOrTestAndTakesTheRoomsColdJunctionUntilOneIsTyped) {
    RunContext program;
    RunSetup setup;
    const TestRun run{program, program.Roles, setup};
    // Each of the six bounds starts at -1, so 0 must not be read as "not set".
    for (int bound : {run.TestCount, run.AsFoundEnd, run.AdjustmentStart, run.AdjustmentEnd, run.MainsStart,
                      run.MainsEnd})
        EXPECT_EQ(bound, -1);
    EXPECT_FALSE(run.StopRequest);
    EXPECT_EQ(run.CurrentTest.MeterDigits, 6);
    EXPECT_EQ(run.CurrentTest.ModelCode, QStringLiteral("OTHER"));

    TestRun typed{program, program.Roles, setup};
    // The set-up changes after the run was built, and coldJunctionTemp() still returns "21.5". The
    // run therefore reads the caller's set-up instead of a copy, and the set-up has to outlive it.
    setup.ColdJunctionTemp = QStringLiteral("21.5");
    EXPECT_EQ(typed.coldJunctionTemp(), "21.5");
    typed.ColdJunctionTyped = QStringLiteral("23");
    EXPECT_EQ(typed.coldJunctionTemp(), "23");
    EXPECT_EQ(setup.ColdJunctionTemp, "21.5") << "the room's temperature stays the set-up's";
}

TEST(TestRun, TheEndOfTheRunChangesOnlyWhatItMayThroughTheReview) {
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    // reset(2) makes rows 1 and 2, so the valid writes below hit both ends of the table, and rows
    // 3 and 0 are the nearest ones outside it.
    run.RunResults.reset(2);
    run.Scripts.ScriptMeas = QStringLiteral("1.5");
    // The calls go through the base type, so this test can use only what that interface offers;
    // their effects are then read from the run itself.
    TestsUnderReview& review = run;

    review.stopTest();
    review.stopReadings();
    review.forgetScriptMeasurement();
    review.setPrintType(2, QStringLiteral("3"));
    review.setUncertainty(1, QStringLiteral("0.002"));
    // Rows outside the table are left alone.
    review.setPrintType(3, QStringLiteral("3"));
    // Rows count from 1, so 0 is as far outside as 3. RunResultsTable::row() throws
    // std::out_of_range beyond its last row, and a setter that passed the row on unchecked could
    // let that escape here.
    review.setUncertainty(0, QStringLiteral("9"));

    EXPECT_TRUE(run.StopRequest);
    EXPECT_TRUE(run.StopReadings);
    EXPECT_TRUE(run.Scripts.ScriptMeas.isEmpty());
    EXPECT_EQ(run.RunResults.row(2)[ResultRow::Prn_Type], "3");
    // One call to setUncertainty() fills both uncertainty columns of its row.
    EXPECT_EQ(run.RunResults.row(1)[ResultRow::Uncert_A], "0.002");
    EXPECT_EQ(run.RunResults.row(1)[ResultRow::Uncert_B], "0.002");
    // Still 2: the write to row 3 did not make the table grow.
    EXPECT_EQ(run.RunResults.rowCount(), 2);
}

TEST(RunEnding, EntriesAreTheSetUpsUntilChosenAndANewRunForgetsTheChoices) {
    RunSetup setup;
    setup.Unit.CurCertNo = QStringLiteral("C100");
    setup.Unit.InstStatusCode = QStringLiteral("E");
    setup.Unit.CurJobNo = QStringLiteral("J-1");
    setup.CertComments[2] = QStringLiteral("as received");

    RunEnding ending;
    EXPECT_EQ(ending.certNo(setup), "C100");
    EXPECT_EQ(ending.statusCode(setup), "E");
    EXPECT_EQ(ending.jobNo(setup), "J-1");
    EXPECT_EQ(ending.comments(setup)[2], "as received");

    // From here each choice hides the set-up's value. JobNo is set to a null string and still
    // counts as chosen, so "not chosen" must be held apart from the text; a test for emptiness
    // would bring "J-1" back.
    ending.CertNo = QStringLiteral("C101");
    ending.StatusCode = QStringLiteral("M");
    ending.JobNo = QString(); // chosen empty: not the set-up's
    // The choice replaces all six lines at once. The set-up's "as received" at index 2 is not
    // merged into a chosen block whose own line is empty.
    ending.Comments = std::array<QString, 6>{};
    ending.RunQualityCode = 3;
    ending.JobComments[0] = QStringLiteral("fuse replaced");
    ending.CurReportName = QStringLiteral("Meter.rpt");
    EXPECT_EQ(ending.certNo(setup), "C101");
    EXPECT_EQ(ending.statusCode(setup), "M");
    EXPECT_EQ(ending.jobNo(setup), "");
    EXPECT_EQ(ending.comments(setup)[2], "");
    EXPECT_EQ(setup.Unit.CurCertNo, "C100") << "the set-up's facts are not changed";

    // newRun() drops the four choices and takes the quality code from 3 back to 0, but leaves the
    // job comments and the report name, which go only with forget().
    ending.newRun();
    EXPECT_EQ(ending.certNo(setup), "C100");
    EXPECT_EQ(ending.statusCode(setup), "E");
    EXPECT_EQ(ending.jobNo(setup), "J-1");
    EXPECT_EQ(ending.comments(setup)[2], "as received");
    EXPECT_EQ(ending.RunQualityCode, 0);
    EXPECT_EQ(ending.JobComments[0], "fuse replaced") << "kept until the run is forgotten";
    EXPECT_EQ(ending.CurReportName, "Meter.rpt");

    ending.forget();
    EXPECT_EQ(ending.JobComments[0], "");
    EXPECT_EQ(ending.CurReportName, "");
}

TEST(RunContext, ResultsTableRowsRunFromOneToTheRowCount) {
    RunResultsTable table;
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_FALSE(table.hasRow(1));

    table.reset(3);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_FALSE(table.hasRow(0));
    EXPECT_TRUE(table.hasRow(3));
    EXPECT_FALSE(table.hasRow(4));
    table.row(3)[ResultRow::Test_Status] = TestStatus::TestError;
    table.row(3)[ResultRow::Prn_Type] = QStringLiteral("*");
    // Pins the column numbers and the stored text: Test_Status is cell 10, Prn_Type is cell 16,
    // and TestError is written as "4". Moving an enumerator would shift the data under code that
    // uses plain indexes.
    EXPECT_EQ(table.row(3).cells[10], QStringLiteral("4"));
    EXPECT_EQ(table.row(3).cells[16], QStringLiteral("*"));
    EXPECT_THROW(table.row(4), std::out_of_range);

    // A negative count gives an empty table, not an error, and the three rows from before are
    // gone.
    table.reset(-1);
    EXPECT_EQ(table.rowCount(), 0);
}

} // namespace
