// The main window's "Run UUT Control Program" and "Run UUT Adjustment Program" during a run
// of the demo multimeter: the items shown for a test that names such programs, the
// adjustment program's run from the calibrator screen, and the items hidden as it unloads.
#include "DemoRunFixture.h"

#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace runflowtest;

namespace uutprogramstest {

class UutProgramsTest : public DemoRunFixture {
protected:
    QAction* item(const char* name) { return host->form()->command(name); }
    QString title() { return child<QLabel>(screen(), "TitleBox")->text(); }
    // The demo multimeter's procedure with an adjustment program named on every test.
    void nameAdjustmentProgram(const QString& program) {
        auto db = common::schema::openProcedureDatabase(lab.procedures(), 1);
        auto q = db.query("UPDATE TEST_INFORMATION SET ExtCalProg = :program");
        q.bind("program", program);
        q.exec();
    }
};

TEST_F(UutProgramsTest, TheAdjustmentProgramRunsFromTheMainWindowAndTheTestIsStored) {
    nameAdjustmentProgram("adjust-dm100.exe");
    startRun("P0000001", "1", nullptr);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    EXPECT_TRUE(item("UUTSep")->isVisible());
    EXPECT_TRUE(item("UUTAdjMenu")->isVisible());
    EXPECT_FALSE(item("UUTControlMenu")->isVisible()) << "the test names no control program";
    EXPECT_TRUE(item("NonPrintMenu")->isEnabled());

    // F2 on a typed reading: the program runs (it asks for nothing), then the result is
    // stored and the run moves on, as Enter does.
    child<QLineEdit>(screen(), "ManEnt")->setText("1.0005");
    item("UUTAdjMenu")->trigger();
    flush();
    EXPECT_EQ(tests().RunResults.row(2)[runval::ResultRow::Result_Value_B], "1.0005V");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
    EXPECT_TRUE(item("UUTAdjMenu")->isVisible()) << "the next test names the program too";

    // The control program's item on a test without one does nothing.
    item("UUTControlMenu")->trigger();
    flush();
    EXPECT_EQ(title(), "Test 3 : DCV 10V");

    // Finishing the tests unloads the screen, which hides the items again.
    host->form()->toolbarButton(8)->click();
    flush();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_FALSE(item("UUTSep")->isVisible());
    EXPECT_FALSE(item("UUTAdjMenu")->isVisible());
    EXPECT_FALSE(item("NonPrintMenu")->isEnabled());
}

TEST_F(UutProgramsTest, ATestWithoutProgramsShowsNeitherItem) {
    startRun("P0000001", "1", nullptr);
    ASSERT_NE(screen(), nullptr);
    for (const char* name : {"UUTSep", "UUTControlMenu", "UUTAdjMenu"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    // Enter stores as before: no adjustment program is asked for.
    child<QLineEdit>(screen(), "ManEnt")->setText("1.0005");
    item("UUTAdjMenu")->trigger();
    flush();
    EXPECT_EQ(tests().RunResults.row(2)[runval::ResultRow::Result_Value_B], "1.0005V");
}

} // namespace uutprogramstest
