#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "KeyChecks.h"
#include "RunFlowFixture.h"

#include <QDir>
#include <QImage>
#include <QListView>

namespace runflowtest {

namespace {

class PriorityFlow : public RunFlowTest {
protected:
    void SetUp() override {
        RunFlowTest::SetUp();
        exec("DELETE FROM Calibrations");
        exec("DELETE FROM Instruments");
    }
    // A unit with one job received on `received` with a turnaround of `days`.
    void unit(const QString& id, const QString& status, const QString& model, const QString& received,
              int days) {
        exec(
            QStringLiteral("INSERT INTO Instruments (Inst_ID, Status, Cust_Name, Model_no, Serial_no) VALUES "
                           "('%1', '%2', 'Acme', '%3', 'S-%1')")
                .arg(id, status, model));
        exec(QStringLiteral(
                 "INSERT INTO Calibrations (Inst_ID, Cal_Ref, Rec_Date, Cal_Duration, Job_no) VALUES "
                 "('%1', 1, '%2', %3, 'J-%1')")
                 .arg(id, received)
                 .arg(days));
    }
    PriorityForm* form() { return flow().priorityForm(); }
    static QString line(const QListView* list, int row) {
        return list->model()->index(row, 0).data().toString();
    }
};

} // namespace

TEST_F(PriorityFlow, ActiveJobsListedOverdueAndDueAndTheSelectedUnitCalibrated) {
    // Today is 14 March 2026.
    unit("U-LATE", "E", "34401A", "01/03/2026", 7); // overdue 6 days
    unit("U-SOON", "I", "8840A", "10/03/2026", 7);  // due in 3 days
    unit("U-QUOTE", "F", "3458A", "01/03/2026", 1); // awaiting a quote: not an active job
    QDir().mkpath(lab.root() + "/Photos");
    run.Paths.PhotoFolder = lab.root() + "/Photos";
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(run.Paths.PhotoFolder + "/34401a.BMP", "BMP"));

    flow().BuildPriorityLists(1);
    flush();
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Instrument Calibration Priority List"));
    ASSERT_EQ(form()->overdueList()->model()->rowCount(), 1);
    ASSERT_EQ(form()->dueList()->model()->rowCount(), 1);
    EXPECT_TRUE(line(form()->overdueList(), 0).startsWith("01/03/2026 [OD6]"));
    EXPECT_TRUE(line(form()->dueList(), 0).startsWith("10/03/2026 [3]"));
    EXPECT_TRUE(form()->overdueList()->selectionModel()->isRowSelected(0));
    EXPECT_TRUE(form()->hasPicture()); // the first overdue unit's model, found in any case
    // Alt reaches each button and each menu of the main window's menu bar.
    EXPECT_EQ(testsupport::keysSharedWithMenuBar(form()), QStringList());
    EXPECT_EQ(testsupport::repeatedAccessKeys(form()), QStringList());

    // Choosing the due unit clears the other list and its photo (none for that model).
    form()->dueList()->setCurrentIndex(form()->dueList()->model()->index(0, 0));
    emit form()->dueList()->clicked(form()->dueList()->model()->index(0, 0));
    EXPECT_FALSE(form()->overdueList()->selectionModel()->isRowSelected(0));
    EXPECT_FALSE(form()->hasPicture());

    dialogs.expectMessage("Status Code Definitions");
    click(form(), "HeadPanel2");

    click(form(), "CalBut");
    EXPECT_EQ(setup().EntryMode, QStringLiteral("InstPriority"));
    EXPECT_EQ(setup().RunKind, 1);
    EXPECT_EQ(setup().Unit.CurInstId, QStringLiteral("U-SOON"));
    EXPECT_EQ(form(), nullptr);
    EXPECT_NE(entry(), nullptr);
}

TEST_F(PriorityFlow, TheMainWindowClosesTheListByItsHandleAndRefreshListsActiveJobs) {
    unit("U1", "K", "34401A", "01/03/2026", 7);
    unit("U2", "E", "34401A", "01/03/2026", 7);
    flow().BuildPriorityLists(3); // awaiting repair
    flush();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(priorityLineInstId(line(form()->overdueList(), 0)), QStringLiteral("U1"));
    click(form(), "RefBut"); // active jobs, whatever was shown
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(priorityLineInstId(line(form()->overdueList(), 0)), QStringLiteral("U2"));
    EXPECT_TRUE(flow().closeWindow(WindowKind::PriorityForm));
    flush();
    EXPECT_EQ(form(), nullptr);
}

// Each refresh fills the buffers of a list shown before it: the list shown is always whole
// and only its own, longer or shorter than the one before.
TEST_F(PriorityFlow, ListsShownAgainAndAgainAreEachWhole) {
    for (int n = 0; n < 6; ++n)
        unit(QStringLiteral("E%1").arg(n), "E", "34401A", QStringLiteral("0%1/03/2026").arg(n + 1), 7);
    unit("K1", "K", "34401A", "01/03/2026", 30);
    const struct {
        int kind;
        int overdue;
        int due;
        const char* first;
    } lists[] = {{1, 6, 0, "E0"}, {3, 0, 1, "K1"}, {1, 6, 0, "E0"}, {3, 0, 1, "K1"}, {2, 6, 1, "E0"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.kind);
        flow().BuildPriorityLists(l.kind);
        flush();
        ASSERT_NE(form(), nullptr);
        ASSERT_EQ(form()->overdueList()->model()->rowCount(), l.overdue);
        ASSERT_EQ(form()->dueList()->model()->rowCount(), l.due);
        const QListView* first = l.overdue > 0 ? form()->overdueList() : form()->dueList();
        EXPECT_EQ(priorityLineInstId(line(first, 0)), QString::fromLatin1(l.first));
        if (l.overdue > 0) {
            EXPECT_EQ(priorityLineInstId(line(form()->overdueList(), l.overdue - 1)), QStringLiteral("E5"));
        }
    }
}

TEST_F(PriorityFlow, NoUnitsOfAKindGivesItsCategoriesAndNoScreen) {
    unit("U1", "E", "34401A", "01/03/2026", 7);
    dialogs.expectMessage("Instrument Calibration Priority List");
    flow().BuildPriorityLists(3);
    flush();
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("No Instruments were found under the following categories :\r\r"
                             "* Status Code K : Sent For Repair (OEM)\r* Status Code L : "
                             "Sent For Repair (Internal)\r"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Question);
}

TEST_F(PriorityFlow, ACustomersUnitsAndCalibrateWithoutAChoice) {
    unit("U1", "E", "34401A", "01/03/2026", 30);
    dialogs.expectInput("List Instruments for a Specific Customer", QStringLiteral("ac*"));
    flow().BuildPriorityLists(5);
    flush();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->dueList()->model()->rowCount(), 1);
    form()->dueList()->clearSelection();
    dialogs.expectMessage("Please select an instrument to calibrate.");
    click(form(), "CalBut");
    EXPECT_NE(form(), nullptr); // the screen stays

    // Cancel in the customer box lists nothing and leaves the screen as it is.
    dialogs.expectInput("List Instruments for a Specific Customer", std::nullopt);
    flow().BuildPriorityLists(5);
    EXPECT_NE(form(), nullptr);
    click(form(), "CanBut");
    EXPECT_EQ(form(), nullptr);
}

} // namespace runflowtest

namespace runflowtest {

// Under a display: RUNVAL_PRIORITY_SCREENSHOT=/tmp/priority.png saves a picture of the priority
// list of a few units.
TEST_F(PriorityFlow, Screenshot) {
    const QString target = qEnvironmentVariable("RUNVAL_PRIORITY_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "set RUNVAL_PRIORITY_SCREENSHOT to save a picture";
    unit("U-0001", "E", "34401A", "01/03/2026", 7);
    unit("U-0002", "E", "8840A", "20/02/2026", 10);
    unit("U-0003", "I", "3458A", "10/03/2026", 7);
    unit("U-0004", "I", "ModelNumberLong16", "12/03/2026", 14);
    host->form()->resize(1024, 768);
    flow().BuildPriorityLists(1);
    for (int i = 0; i < 10; ++i)
        flush();
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->grab().save(target));
}

} // namespace runflowtest
