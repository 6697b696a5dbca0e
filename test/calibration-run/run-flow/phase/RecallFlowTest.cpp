/*
 * Drives recall, recovery after an interrupted run, resume and the repair list through RunFlow on
 * the demo lab. The tests write Calibrations and Results rows straight into the lab's results
 * database, call the flow as the main window would, flush the queued steps and then check the
 * windows and the run's set-up. Stored result lines have to fit the procedure, so their number is
 * taken from procedureLines() before the recall. Prompts are scripted before the call that raises
 * them. Form pointers are fetched anew after a click, since flush() deletes closed windows.
 */
#include "calibration-run/end-of-run/phase/EndOfRunReview.h"
#include "calibration-run/run-flow/forms/RecForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "KeyChecks.h"
#include "RunFlowFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QListWidget>

namespace runflowtest {

namespace {

// The demo lab with its procedures; unit P0000001 (procedure 1) gets certificates.
class RecallFlow : public RunFlowTest {
protected:
    // The demo procedures must be in the lab's registry, because procedureLines() opens PROC1 and
    // fails without it.
    RecallFlow() : RunFlowTest(true) {}

    // The certificate is a QVariant so that a null one can be stored: such a row stands for a
    // calibration that was never completed.
    void calibration(const QString& id, int ref, const QVariant& cert, const QString& job) {
        lab.execResults(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_no) VALUES "
                                       "(:i, :r, :c, :j)"),
                        {{"i", id}, {"r", ref}, {"c", cert}, {"j", job}});
    }
    // `lines` result lines of the certificate; As Found readings on the first `asFound`.
    void results(const QString& id, const QString& cert, int lines, int asFound) {
        for (int i = 1; i <= lines; ++i)
            lab.execResults(
                QStringLiteral("INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Status, "
                               "Result_Value_B, Applied_Value_B) VALUES (:i, :c, :n, '1', :r, '1')"),
                {{"i", id},
                 {"c", cert},
                 {"n", QString::number(i)},
                 {"r", i <= asFound ? QVariant(QStringLiteral("1.001")) : QVariant()}});
    }
    // The number of lines of procedure 1 as a run prepares it.
    int procedureLines() {
        // This changes the run as well as counting: PROC1 stays set and open and its tests stay
        // prepared. EXPECT is used because ASSERT cannot return from a function with a value.
        setup().ProcName = QStringLiteral("PROC1");
        EXPECT_TRUE(flow().loader().OpenProcedure());
        flow().testing().prepare();
        return tests().TestCount;
    }
    // Null once the form has been closed and flushed, which the tests use as proof of closing.
    RecForm* recForm() { return flow().recallForm(); }
    SelProcForm* list() { return flow().procedureList(); }
};

} // namespace

// Stores one result line more than procedure 1 prepares, so the certificate no longer fits it. The
// recall has to end with a message and no form.
TEST_F(RecallFlow, RecallOfACertificateWhoseProcedureChangedIsRefused) {
    calibration("P0000001", 1, "C-1", "J-1");
    results("P0000001", "C-1", procedureLines() + 1, 0);
    dialogs.expectMessage("Recall Calibration Results");
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
    flush();
    // The comparison covers just the heading and its rule; the reason that follows is left open.
    EXPECT_TRUE(dialogs.last().text.startsWith("Unable To Recall Calibration Results For Certificate C-1\r"
                                               "===========================================\r\r"));
    EXPECT_EQ(recForm(), nullptr);

    // An unknown certificate number ends in another message. RunKind is still 0 after both
    // attempts, where a recall that succeeds sets it to 2.
    dialogs.expectMessage("Instrument not found");
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("NO-SUCH"));
    EXPECT_EQ(dialogs.last().text, "Cannot find an instrument with Certificate number NO-SUCH.\r\r\r");
    EXPECT_EQ(setup().RunKind, 0);
}

// Two lines have As Found readings and none has an After reading, so one section can be opened and
// the other is greyed.
TEST_F(RecallFlow, RecFormOffersTheSectionsWithResultsAndOpensTheEntryScreen) {
    calibration("P0000001", 1, "C-1", "J-1");
    results("P0000001", "C-1", procedureLines(), 2);
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
    flush();
    ASSERT_NE(recForm(), nullptr);
    EXPECT_TRUE(recForm()->isVisible());
    EXPECT_EQ(recForm()->windowTitle(), "Recall Options For Instrument P0000001");
    EXPECT_EQ(setup().RunKind, 2);
    EXPECT_TRUE(recForm()->asFoundButton()->isEnabled());
    EXPECT_FALSE(recForm()->afterButton()->isEnabled());
    // Alt reaches each button and each menu of the main window's menu bar.
    EXPECT_EQ(testsupport::keysSharedWithMenuBar(recForm()), QStringList());
    EXPECT_EQ(testsupport::repeatedAccessKeys(recForm()), QStringList());

    // A question mark typed on the button shows the counts behind the greying: 2 before, from the
    // two As Found readings, and 0 after.
    dialogs.expectMessage("Debug Information");
    QTest::keyClicks(recForm()->asFoundButton(), "?");
    EXPECT_EQ(dialogs.last().text,
              "Before Tests : 2\rAfter Tests  : 0\rCal Tests    : -1\rMains Tests  : \r");

    // Choosing the section closes the options and opens the entry screen with section 1. Nothing
    // precedes a recall's entry screen, so Back is hidden; the button that goes on reads OK and
    // the certificate type is locked.
    click(recForm(), "AsFoundBut");
    EXPECT_EQ(recForm(), nullptr);
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(tests().TestSection, 1);
    EXPECT_FALSE(child<QPushButton>(entry(), "PrevBut")->isVisible());
    EXPECT_EQ(child<QPushButton>(entry(), "ContBut")->text(), "&OK");
    EXPECT_FALSE(child<QComboBox>(entry(), "CertTypeCombo")->isEnabled());
}

// OK on the entry screen of a recall opens the review of the recalled results, for either
// section, with the main window in the run's state (its File menu greyed behind the review).
TEST_F(RecallFlow, OkOnARecallsEntryScreenOpensTheReviewOfTheRecalledResults) {
    calibration("P0000001", 1, "C-1", "J-1");
    // Gives the certificate the entries that the entry screen shows, since the test presses OK
    // without typing anything.
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Temp = '23', Humidity = '45', Cal_By = 'Ann', "
                                   "Cal_Int = '52', Cal_Date = '10/03/2026', Calibration_Required = 'S' "
                                   "WHERE Cert_No = 'C-1'"));
    // Counted once, ahead of the loop: both passes recall the same stored lines.
    const int lines = procedureLines();
    results("P0000001", "C-1", lines, 2);
    lab.execResults(QStringLiteral("UPDATE Results SET Result_Value_A = '1.002', Applied_Value_A = '1' "
                                   "WHERE Test_No = '1'"));
    const EndOfRunReview& screens = host->endOfRun()->screens();
    for (const char* section : {"AsFoundBut", "AfterBut"}) {
        SCOPED_TRACE(section);
        flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
        flush();
        ASSERT_NE(recForm(), nullptr);
        click(recForm(), section);
        ASSERT_NE(entry(), nullptr);
        // No review may exist before OK. In the second pass this also shows that the first pass's
        // review is really gone.
        EXPECT_EQ(screens.endForm(), nullptr);
        click(entry(), "ContBut");
        EXPECT_EQ(entry(), nullptr) << "OK closes the entry screen";
        ASSERT_NE(screens.endForm(), nullptr) << "the review follows";
        EXPECT_TRUE(screens.endForm()->isVisible());
        EXPECT_EQ(setup().EntryFormState, 1);
        EXPECT_EQ(setup().ProcName, "PROC1");
        const auto* review = child<QListWidget>(screens.endForm(), "TestList");
        ASSERT_NE(review, nullptr);
        EXPECT_GE(review->count(), 1) << "the recalled result lines";
        // The run is ended and its review closed before the next pass; the flush deletes the
        // window, so the After section starts from a clean state.
        flow().ExitCalibration();
        host->endOfRun()->closeWindow(WindowKind::EndForm);
        flush();
    }
    dialogs.verify();
}

// The unit has a later calibration, C-2 with job J-2. Seeing J-1 on the screen proves that the
// recall reads the named certificate and not the unit's latest one.
TEST_F(RecallFlow, TheEntryScreenOfARecallShowsTheCertificatesEntries) {
    calibration("P0000001", 1, "C-1", "J-1");
    calibration("P0000001", 2, "C-2", "J-2");
    // Two values are stored differently from how they are shown: 23+/-0.5 appears as 23, and the
    // name loses its trailing spaces.
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Temp = '23+/-0.5', Humidity = '45', Cal_By = "
                                   "'Ann  ', Cust_Ref = 'PO-9', Cal_Int = '52' WHERE Cert_No = 'C-1'"));
    results("P0000001", "C-1", procedureLines(), 1);
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
    flush();
    click(recForm(), "AsFoundBut");
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(setup().Unit.CurCertNo, "C-1") << "a recall keeps its number";
    EXPECT_EQ(text("JobText"), "J-1");
    EXPECT_EQ(text("Refbox"), "PO-9");
    EXPECT_EQ(text("Serialbox"), "DM100-0001");
    EXPECT_EQ(child<QComboBox>(entry(), "RoomTempCombo")->currentText(), "23") << "without the uncertainty";
    EXPECT_EQ(child<QComboBox>(entry(), "HumCombo")->currentText(), "45");
    EXPECT_EQ(child<QComboBox>(entry(), "CalByBox")->currentText(), "Ann");
    EXPECT_EQ(child<QComboBox>(entry(), "CustNameCombo")->currentText(), "Demo Customer Ltd");
}

TEST_F(RecallFlow, ACertificateWithoutReadingsAsksWhetherToCompleteTheAsFoundSection) {
    calibration("P0000001", 1, "C-1", "J-1");
    results("P0000001", "C-1", procedureLines(), 0);
    // The same certificate is recalled twice, the second time with the first form still open.
    // Answering No leaves As Found greyed, Yes enables it; After stays greyed either way, having
    // no readings.
    for (const auto answer : {common::MsgAnswer::No, common::MsgAnswer::Yes}) {
        dialogs.expectMessage("No Readings Found", answer);
        flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
        flush();
        ASSERT_NE(recForm(), nullptr);
        EXPECT_EQ(recForm()->asFoundButton()->isEnabled(), answer == common::MsgAnswer::Yes);
        EXPECT_FALSE(recForm()->afterButton()->isEnabled());
    }
    click(recForm(), "ExitBut");
    EXPECT_EQ(recForm(), nullptr);
    EXPECT_NE(lookup(), nullptr) << "the start screen again";
}

TEST_F(RecallFlow, RecoverNeedsTheFileAndResumesTheLastCertificateOrLooksTheUnitUp) {
    // No recovery file has been written yet. The failed attempt must clear the remembered unit,
    // and the recovery folder must exist afterwards.
    dialogs.expectMessage("Recovery File Not Found");
    setup().Unit.RecoverInstId = QStringLiteral("P0000001");
    flow().unitLists().RecoverCalibration(QStringLiteral("P0000001"));
    EXPECT_TRUE(setup().Unit.RecoverInstId.isEmpty());
    EXPECT_TRUE(QDir(RecoverFolder(run.Paths.DataPath)).exists());

    // A typed ID that would leave the folder names no file outside it.
    dialogs.expectMessage("Recovery File Not Found");
    // The file does exist in the lab, yet the typed ID must still be answered as having no
    // recovery file.
    lab.writeFile("secret.prs", "x");
    flow().unitLists().RecoverCalibration(QStringLiteral("../../secret"));

    const int lines = procedureLines();
    // Both units get a recovery file, so what sets the two cases below apart is the stored
    // certificate.
    for (const char* id : {"P0000001", "P0000002"}) {
        RunResultsTable table;
        table.reset(1);
        ASSERT_FALSE(WriteRecoveryFile(run.Paths.DataPath, QString::fromLatin1(id), table, 1));
    }
    // With a certificate: its recall, for resuming.
    calibration("P0000001", 1, "C-7", "J-7");
    results("P0000001", "C-7", lines, 1);
    // Set again by hand, as the first attempt emptied it.
    setup().Unit.RecoverInstId = QStringLiteral("P0000001");
    flow().unitLists().RecoverCalibration(QStringLiteral("P0000001"));
    flush();
    ASSERT_NE(recForm(), nullptr);
    EXPECT_EQ(recForm()->windowTitle(), "Resume Calibration of Instrument P0000001");
    EXPECT_EQ(setup().Unit.CurCertNo, "C-7");
    EXPECT_EQ(setup().Unit.RecoverInstId, "P0000001") << "kept until the file is read";
    click(recForm(), "ExitBut");

    // Without one: as if the ID were typed on the lookup screen.
    setup().Unit.RecoverInstId = QStringLiteral("P0000002");
    flow().unitLists().RecoverCalibration(QStringLiteral("P0000002"));
    flush();
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(setup().Unit.CurInstId, "P0000002");
}

TEST_F(RecallFlow, ResumeAndRepairListsInTheProcedureList) {
    // Three calibrations are stored. The one of P0000001 has a certificate; both of P0000002 have
    // none.
    lab.execResults(QStringLiteral("UPDATE Instruments SET Status = 'J' WHERE Inst_ID = 'P0000002'"));
    calibration("P0000001", 1, "C-1", "J-1");
    calibration("P0000002", 1, QVariant(), "J-2");
    calibration("P0000002", 2, QVariant(), "J-3");

    setup().EntryMode = QStringLiteral("ResumeCal");
    // One match is expected although P0000002 has two open calibrations: its line shows J-3, the
    // one with the higher Cal_Ref.
    flow().unitLists().ListInstrumentsForResume(2);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->windowTitle(), "Select an Incomplete Calibration -  1 Match(es) found");
    ASSERT_EQ(list()->lineCount(), 1);
    EXPECT_TRUE(list()->lineText(0).startsWith("P0000002             J-3"));

    // Nothing found: the offer of the full list; No ends the search.
    dialogs.expectMessage("No instruments found with serial number 'NOPE'", common::MsgAnswer::No);
    // The resume list is closed and flushed first, so that a null list after the failed search
    // means that none was opened.
    flow().procedures().closeProcedureList();
    flush();
    flow().unitLists().ListRepairInstruments(1, QStringLiteral("NOPE"));
    EXPECT_EQ(list(), nullptr);

    // Here 1 searched by serial number and 2 searches by job number, as the messages say.
    // Answering Yes replaces the empty result with the full list and changes the entry mode from
    // ResumeCal to RepairSearch.
    dialogs.expectMessage("No instruments found with job number 'Q*'", common::MsgAnswer::Yes);
    flow().unitLists().ListRepairInstruments(2, QStringLiteral("Q*"));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(setup().EntryMode, "RepairSearch");
    EXPECT_EQ(list()->windowTitle(), "Instrument Repair List -  2 Match(es) found");
    // The first 21 characters are the line's first column, which holds the job number under this
    // list's heading.
    EXPECT_EQ(list()->lineText(1).left(21).trimmed(), "J-3");
    EXPECT_EQ(child<QLabel>(list(), "InstHeadPanel_0")->text(), "Job Number ");
    EXPECT_EQ(child<QPushButton>(list(), "SERRESCANBUT")->text(), "&Close");
    EXPECT_FALSE(child<QPushButton>(list(), "SearchBut")->isVisible());
}

TEST_F(RecallFlow, Screenshot) {
    const QString folder = qEnvironmentVariable("RUNVAL_RECALL_SCREENSHOTS");
    // Skipped unless the variable is set. The folder has to exist already, because saving a
    // picture does not create it.
    if (folder.isEmpty())
        GTEST_SKIP() << "set RUNVAL_RECALL_SCREENSHOTS to a folder to save pictures";
    calibration("P0000001", 1, "C-1", "J-1");
    results("P0000001", "C-1", procedureLines(), 2);
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
    // Several rounds, so that events raised by showing the window are also handled before the
    // picture is taken.
    for (int i = 0; i < 10; ++i)
        flush();
    ASSERT_NE(recForm(), nullptr);
    EXPECT_TRUE(recForm()->grab().save(folder + "/recform.png"));
    // The review that OK on the recall's entry screen opens.
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Cal_Int = '52', Cal_Date = '10/03/2026', "
                                   "Calibration_Required = 'S' WHERE Cert_No = 'C-1'"));
    click(recForm(), "AsFoundBut");
    ASSERT_NE(entry(), nullptr);
    click(entry(), "ContBut");
    EndForm* review = host->endOfRun()->screens().endForm();
    ASSERT_NE(review, nullptr);
    for (int i = 0; i < 10; ++i)
        flush();
    EXPECT_TRUE(review->grab().save(folder + "/review-after-recall.png"));
    // Ends the recalled run and closes its review before the certificate is recalled again.
    flow().ExitCalibration();
    host->endOfRun()->closeWindow(WindowKind::EndForm);
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-1"));
    flush();
    ASSERT_NE(recForm(), nullptr);
    click(recForm(), "ExitBut");
    // An empty key with 4 lists units without a search by serial or job number.
    flow().unitLists().ListRepairInstruments(4, QString());
    for (int i = 0; i < 10; ++i)
        flush();
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->grab().save(folder + "/repair-list.png"));
}

} // namespace runflowtest
