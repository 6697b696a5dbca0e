// The repair list of the main window: a chosen unit opens the job sheet in repair mode,
// whose OK stores the unit's new status.
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/phase/RunFlowFixture.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QListWidget>

namespace {

using namespace runflowtest;

// The demo procedures are left out, as repairing a unit opens none.
class RepairFlow : public RunFlowTest {};

TEST_F(RepairFlow, AChosenUnitOpensItsLastJobInRepairMode) {
    // The single calibration in the lab, so the list must have exactly one line.
    lab.execResults("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Job_no) VALUES ('P0000003', 1, 'J-77')");
    // Set by hand because the list is called directly here.
    setup().EntryMode = QStringLiteral("RepairSearch");
    flow().unitLists().ListRepairInstruments(4, QString());
    SelProcForm* list = flow().procedureList();
    ASSERT_NE(list, nullptr);
    auto* lines = child<QListWidget>(list, "QList");
    ASSERT_EQ(lines->count(), 1);
    // A line has to be chosen before OK, which hands its unit to the job sheet.
    lines->setCurrentRow(0);
    click(list, "SERRESACCBUT");
    EXPECT_EQ(setup().Unit.RepairInstId, QStringLiteral("P0000003"));
    JobForm* job = host->endOfRun()->screens().jobForm();
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->isVisible());
    EXPECT_TRUE(child<QWidget>(job, "RepairPanel")->isVisible());
    EXPECT_EQ(child<QLabel>(job, "JobLab")->text(), QStringLiteral("Current Job No. : J-77"));
    // Scripted before the click, since OK asks for the status. The code is typed in lower case and
    // must be stored as A.
    dialogs.expectInput("Set Status Code", QStringLiteral("a"));
    click(job, "ContBut");
    EXPECT_FALSE(job->isVisible());
    // Read back from the results database itself, so the check covers what was stored and not what
    // the form shows.
    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    EXPECT_EQ(db.scalar("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000003'").toString(), "A");
}

} // namespace
