// The run context starts as a run before any procedure is opened.

#include "calibration-run/context/RunContext.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

TEST(RunContext, StartsWithoutSectionsAndWithoutStandards) {
    const RunContext ctx;
    for (int bound : {ctx.TestCount, ctx.AsFoundEnd, ctx.AdjustmentStart, ctx.AdjustmentEnd, ctx.MainsStart,
                      ctx.MainsEnd})
        EXPECT_EQ(bound, -1);
    for (const QString& model : {ctx.Roles.CalibratorModel, ctx.Roles.MeterModel, ctx.Roles.OscCalModel,
                                 ctx.Roles.TesterModel, ctx.Roles.BridgeModel, ctx.Roles.Dpi515Model})
        EXPECT_EQ(model, QStringLiteral("None"));
    EXPECT_FALSE(ctx.StopRequest);
    EXPECT_EQ(ctx.CurrentTest.MeterDigits, 6);
    EXPECT_EQ(ctx.CurrentTest.ModelCode, QStringLiteral("OTHER"));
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
    EXPECT_EQ(table.row(3).cells[10], QStringLiteral("4"));
    EXPECT_EQ(table.row(3).cells[16], QStringLiteral("*"));
    EXPECT_THROW(table.row(4), std::out_of_range);

    table.reset(-1);
    EXPECT_EQ(table.rowCount(), 0);
}

} // namespace
