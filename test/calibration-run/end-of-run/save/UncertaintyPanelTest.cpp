// The review's uncertainty control panel on a copy of the demo lab's PROC1: what export,
// import and verification write into the procedure file and into the run, and what a No
// or a failed write leaves alone.
#include "calibration-run/end-of-run/save/UncertaintyPanel.h"

#include "SaveFixture.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace savetest;
using common::MsgAnswer;

namespace {

// Runs the panel's export, import and verification on a stored procedure and compares three places
// afterwards: the run's result rows, the procedure the run holds in memory (ProcDb) and the file
// as read back. Export carries a pass column from the rows to the file and ProcDb, import goes the
// other way, and verification replaces the notes. The answers to the boxes are queued in the order
// they appear, before the panel is called. Result rows count from 1 and stored tests from 0, so
// row i belongs to entry i - 1.
class UncertaintyPanelTest : public SaveTest {
protected:
    // The base class goes first; the user name is then set on the run it has prepared, for the
    // verification stamp.
    void SetUp() override {
        SaveTest::SetUp();
        run.Program.CurrentUserName = QStringLiteral("A. Engineer");
    }
    // The procedure file as it is stored now.
    common::repositories::ProcedureModel stored() {
        common::repositories::ProcedureRepository procedures(*run.Program.Databases, lab.procedures());
        auto model = procedures.load(QStringLiteral("PROC1"));
        // Not an ASSERT, which needs a function returning void. After a failed load the caller
        // gets an empty model.
        EXPECT_TRUE(model) << model.error().message.toStdString();
        return model ? std::move(model).value() : common::repositories::ProcedureModel{};
    }
    QStringList storedUncertainties() {
        QStringList out;
        // The loop's reference to a data member keeps the whole returned model alive until the
        // loop ends.
        for (const auto& t : stored().TEST_INFORMATION)
            out << common::repositories::text(t.UNCERTAINTIES);
        return out;
    }
    QString storedNotes() {
        const auto model = stored();
        return model.INSTRUMENT_INFORMATION ? common::repositories::text(model.INSTRUMENT_INFORMATION->Notes)
                                            : QString();
    }
    // The fixed day makes the stamps predictable: they read 14/12/2026 whenever the test runs. A
    // new panel shares the run and the dialogs, so what an earlier one changed there is still
    // seen.
    UncertaintyPanel panel() {
        UncertaintyPanel p(run, dialogs);
        p.setToday(QDate(2026, 12, 14));
        return p;
    }
    // The first test row that is a test (not a format line).
    int firstTest() const {
        for (int i = 1; i <= run.Tests.TestCount; ++i)
            if (run.Tests.RunResults.row(i)[ResultRow::Test_Status] != TestStatus::FormatLine)
                return i;
        return 0;
    }
};

TEST_F(UncertaintyPanelTest, ExportWritesThePassColumnIntoTheTestsThatHaveOne) {
    ASSERT_GT(run.Tests.TestCount, 2);
    const QStringList before = storedUncertainties();
    struct Case {
        int section;
        ResultRow::Column column;
        const char* phase;
    };
    // Section 1 exports from Uncert_B and section 3 from Uncert_A; the phase named in the boxes
    // changes with it.
    for (const Case c :
         {Case{1, ResultRow::Uncert_B, "'AS FOUND'"}, Case{3, ResultRow::Uncert_A, "'AFTER ADJUSTMENT'"}}) {
        SCOPED_TRACE(c.section);
        run.Tests.TestSection = c.section;
        // Section 1, row 1 holds "  11.5 ppm and more". Its first 10 characters are "  11.5 ppm",
        // stored as "11.5 ppm"; section 3 gives "31.5 ppm". The differing numbers show which pass
        // was exported. Trimming before the cut would keep two characters more, and the comparison
        // would fail.
        for (int i = 1; i <= run.Tests.TestCount; ++i)
            run.Tests.RunResults.row(i)[c.column] =
                QStringLiteral("  %1.5 ppm and more").arg(c.section * 10 + i);
        // Test 2 has no uncertainty: it keeps what the procedure holds.
        run.Tests.RunResults.row(2)[c.column] = QStringLiteral("   ");
        // Three boxes in this order: the question, the warning about the blank in row 2, and the
        // confirmation. Yes to the warning exports the other tests.
        dialogs
            .expectMessage(QStringLiteral("Export %1 Uncertainties To Procedure PROC1?").arg(c.phase),
                           MsgAnswer::Yes)
            .expectMessage(QStringLiteral("Blank Uncertainties Detected"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("%1 Uncertainties Exported to Procedure PROC1 OK").arg(c.phase));
        ASSERT_TRUE(panel().exportUncertainties());
        const QStringList after = storedUncertainties();
        ASSERT_EQ(after.size(), run.Tests.TestCount);
        for (int i = 1; i <= run.Tests.TestCount; ++i) {
            SCOPED_TRACE(i);
            // The first 10 characters, trimmed.
            const QString expected =
                i == 2 ? before[1]
                       : QStringLiteral("  %1.5 ppm and more").arg(c.section * 10 + i).left(10).trimmed();
            EXPECT_EQ(after[i - 1], expected);
            // The run's own copy must follow the file, since the panel goes on working from it
            // without reopening the procedure.
            EXPECT_EQ(common::repositories::text(
                          run.Setup.ProcDb->TEST_INFORMATION[static_cast<size_t>(i - 1)].UNCERTAINTIES),
                      expected);
        }
    }
    // The first box of the whole test, so it belongs to the section 1 pass.
    const auto& asked = dialogs.shown()[0];
    EXPECT_EQ(asked.text, "Do you want to export the 'AS FOUND' uncertainties to procedure PROC1\r"
                          "which were calculated during this 'AS FOUND' calibration run?");
}

TEST_F(UncertaintyPanelTest, ANoAtEitherQuestionWritesNothing) {
    const QStringList before = storedUncertainties();
    // Row 1 is blank to bring up the second question; row 2 holds a value that would show in the
    // file if a No were ignored.
    run.Tests.RunResults.row(1)[ResultRow::Uncert_B] = QString();
    run.Tests.RunResults.row(2)[ResultRow::Uncert_B] = QStringLiteral("9.9");
    // Only one box is queued: a No here ends the export before the question about blanks.
    dialogs.expectMessage(QStringLiteral("Export 'AS FOUND' Uncertainties To Procedure PROC1?"),
                          MsgAnswer::No);
    EXPECT_FALSE(panel().exportUncertainties());
    dialogs
        .expectMessage(QStringLiteral("Export 'AS FOUND' Uncertainties To Procedure PROC1?"), MsgAnswer::Yes)
        .expectMessage(
            QStringLiteral("One or more test uncertainties are incomplete (blank).\rDo you want to proceed?"),
            MsgAnswer::No);
    EXPECT_FALSE(panel().exportUncertainties());
    EXPECT_EQ(storedUncertainties(), before);
}

TEST_F(UncertaintyPanelTest, ExportAndImportAfterAnEditorInsertAreRefusedAndChangeNothing) {
    ASSERT_GT(run.Tests.TestCount, 3);
    // With no row left blank, the question about blanks does not come between the two boxes
    // expected below.
    for (int i = 1; i <= run.Tests.TestCount; ++i)
        run.Tests.RunResults.row(i)[ResultRow::Uncert_B] = QStringLiteral("%1.5").arg(i);
    common::repositories::ProcedureRepository procedures(*run.Program.Databases, lab.procedures(),
                                                         common::db::Database::Mode::ReadWrite);
    // The editor puts a blank test in front of test 3 while the run is open.
    ASSERT_TRUE(procedures.insertTest(QStringLiteral("PROC1"), 3, {}).ok());
    // Read after the insert, so the blank test is part of what must stay unchanged.
    const QStringList before = storedUncertainties();
    dialogs
        .expectMessage(QStringLiteral("Export 'AS FOUND' Uncertainties To Procedure PROC1?"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("could not be updated; nothing was changed"));
    // The insert moves the run's test 3 to place 4. Written by number alone, its "3.5" would land
    // on the blank test, so the export is refused as a whole, tests 1 and 2 included.
    EXPECT_FALSE(panel().exportUncertainties());
    const auto& refusal = dialogs.shown().back();
    EXPECT_TRUE(refusal.text.contains("no longer in PROC1")) << refusal.text.toStdString();
    EXPECT_EQ(storedUncertainties(), before);

    // A test appended at the end moves nothing: the run's tests take their own values.
    ASSERT_TRUE(procedures.deleteTest(QStringLiteral("PROC1"), 3).ok());
    ASSERT_TRUE(procedures.insertTest(QStringLiteral("PROC1"), run.Tests.TestCount + 1, {}).ok());
    dialogs
        .expectMessage(QStringLiteral("Export 'AS FOUND' Uncertainties To Procedure PROC1?"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("'AS FOUND' Uncertainties Exported to Procedure PROC1 OK"));
    ASSERT_TRUE(panel().exportUncertainties());
    const QStringList after = storedUncertainties();
    ASSERT_EQ(after.size(), run.Tests.TestCount + 1);
    for (int i = 1; i <= run.Tests.TestCount; ++i)
        EXPECT_EQ(after[i - 1], QStringLiteral("%1.5").arg(i)) << i;
    // The appended test is unknown to the run and stays blank.
    EXPECT_EQ(after.back(), QString());

    // Import after an insert in front of test 2 takes nothing either.
    ASSERT_TRUE(procedures.insertTest(QStringLiteral("PROC1"), 2, {}).ok());
    // Row 1 lies ahead of the insert and its stored value is "1.5" by now. That it keeps this text
    // shows that one moved test stops the import for the rows that still match.
    run.Tests.RunResults.row(1)[ResultRow::Uncert_B] = QStringLiteral("run's own");
    dialogs.expectMessage(QStringLiteral("Import Uncertainties From Procedure [PROC1]"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Nothing was imported."));
    EXPECT_FALSE(panel().importUncertainties());
    EXPECT_EQ(run.Tests.RunResults.row(1)[ResultRow::Uncert_B], "run's own");
}

TEST_F(UncertaintyPanelTest, ImportFillsBothPassesFromTheStoredUncertainties) {
    // Stored by another program since the run opened the procedure: the file is read again.
    {
        const auto tests = stored().TEST_INFORMATION;
        ASSERT_GE(tests.size(), 2u);
        std::vector<common::repositories::UncertaintyWriteBack> values;
        // A write-back carries the test's number, type, title and value beside the new
        // uncertainty, taken here from the stored records so that they match. Test 1 gets a padded
        // number and test 2 only blanks.
        for (size_t i = 0; i < 2; ++i)
            values.push_back({common::repositories::text(tests[i].TEST_NUMBER).toInt(), tests[i].TEST_TYPE,
                              tests[i].TEST_TITLE, tests[i].TEST_VALUE,
                              i == 0 ? QStringLiteral(" 0.25 ") : QStringLiteral("   ")});
        common::repositories::ProcedureRepository procedures(*run.Program.Databases, lab.procedures(),
                                                             common::db::Database::Mode::ReadWrite);
        ASSERT_TRUE(procedures.writeUncertainties(QStringLiteral("PROC1"), values));
    }
    const int test = firstTest();
    ASSERT_GT(test, 0);
    run.Tests.RunResults.row(1)[ResultRow::Uncert_B] = QStringLiteral("old");
    run.Tests.RunResults.row(2)[ResultRow::Uncert_B] = QStringLiteral("kept B");
    run.Tests.RunResults.row(2)[ResultRow::Uncert_A] = QStringLiteral("kept A");
    // An expected string may come from a box's title, as here, or from its text, as in the second
    // import below.
    dialogs.expectMessage(QStringLiteral("Import Uncertainties From Procedure [PROC1]"), MsgAnswer::No);
    EXPECT_FALSE(panel().importUncertainties());
    EXPECT_EQ(run.Tests.RunResults.row(1)[ResultRow::Uncert_B], "old");

    dialogs
        .expectMessage(QStringLiteral("Do you want to import the uncertainties from procedure PROC1"),
                       MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Uncertainties Imported From Procedure PROC1 OK"));
    ASSERT_TRUE(panel().importUncertainties());
    // The padding is gone, "old" is overwritten although it was not blank, and both pass columns
    // get the value whichever section the run is in.
    EXPECT_EQ(run.Tests.RunResults.row(1)[ResultRow::Uncert_B], "0.25");
    EXPECT_EQ(run.Tests.RunResults.row(1)[ResultRow::Uncert_A], "0.25");
    // A blank stored value leaves the run's values.
    EXPECT_EQ(run.Tests.RunResults.row(2)[ResultRow::Uncert_B], "kept B");
    EXPECT_EQ(run.Tests.RunResults.row(2)[ResultRow::Uncert_A], "kept A");
}

TEST_F(UncertaintyPanelTest, VerificationStampsTheNotesAndAsksAgainOnceVerified) {
    struct Case {
        const char* user;
        const char* question;
        const char* stamp;
    };
    // The order counts: the first case leaves the stamp that the second one's warning quotes.
    // Without a user name the stamp ends after the date.
    const Case cases[] = {
        {"", "Verification Date = 14/12/2026\r\rConfirm procedure as verified using information above?",
         "Verified on 14/12/2026"},
        {"A. Engineer",
         "WARNING : This procedure has already been verified!\r\rDetails : Verified on 14/12/2026\r\r"
         "Do you update the verification information?",
         "Verified on 14/12/2026 by A. Engineer"},
    };
    // The demo procedure must start unverified, or the first case would meet the warning instead
    // of the plain question.
    ASSERT_FALSE(storedNotes().contains("verified", Qt::CaseInsensitive));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        run.Program.CurrentUserName = QString::fromLatin1(c.user);
        UncertaintyPanel p = panel();
        const bool already = storedNotes().contains("verified", Qt::CaseInsensitive);
        EXPECT_EQ(p.verifyCaption(), already ? "Update Verification PROC1" : "Inital Verification PROC1");
        dialogs.expectMessage(QString::fromLatin1(c.question), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("Procedure marked as verified OK\r\rVerification Info : ") +
                           QString::fromLatin1(c.stamp));
        ASSERT_TRUE(p.verify());
        // The last box shown is the confirmation, so the question is the one before it.
        EXPECT_EQ(dialogs.shown()[dialogs.shown().size() - 2].title, "Confirm Procedure Verification");
        // An exact match: the second stamp replaces the first instead of being added to it.
        EXPECT_EQ(storedNotes(), QString::fromLatin1(c.stamp));
        EXPECT_EQ(common::repositories::text(run.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes),
                  QString::fromLatin1(c.stamp));
        // The same panel changes its caption after verifying, while a new panel on a verified
        // procedure starts with "Update Verification PROC1".
        EXPECT_EQ(p.verifyCaption(), "Modify Verification [PROC1]");
    }
    // With a user logged in and no earlier verification, the question names the user.
    run.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes = QStringLiteral("Draft");
    dialogs.expectMessage(QStringLiteral("Username = A. Engineer\r\rVerification Date = 14/12/2026"),
                          MsgAnswer::No);
    EXPECT_FALSE(panel().verify());
    EXPECT_EQ(storedNotes(), "Verified on 14/12/2026 by A. Engineer");
}

TEST_F(UncertaintyPanelTest, AProcedureThatCannotBeWrittenIsReportedAndTheRunKeepsItsRecords) {
    // The path is looked up while the file still exists, as it is needed for the removal.
    const QString path = *common::repositories::ProcedureRepository::fileIn(lab.procedures(), "PROC1");
    // New connections have no procedure file open. On Linux a removed file can still be used
    // through a handle opened earlier, and the failures expected below might then not occur.
    run.Program.Databases = std::make_shared<common::repositories::Connections>();
    ASSERT_TRUE(QFile::remove(path));
    run.Tests.RunResults.row(1)[ResultRow::Uncert_B] = QStringLiteral("1.0");
    const QString notesBefore = common::repositories::text(run.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes);
    // The question still appears, as it is built from the notes in memory; the missing file is
    // noticed only after the Yes.
    dialogs.expectMessage(QStringLiteral("Confirm Procedure Verification"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("could not be updated; nothing was changed"));
    EXPECT_FALSE(panel().verify());
    // A failed write must leave the run's notes alone too, or the run would show a verification
    // that the file does not hold.
    EXPECT_EQ(common::repositories::text(run.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes), notesBefore);
    dialogs.expectMessage(QStringLiteral("Import Uncertainties From Procedure [PROC1]"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("could not be read; nothing was imported"));
    EXPECT_FALSE(panel().importUncertainties());
    EXPECT_EQ(run.Tests.RunResults.row(1)[ResultRow::Uncert_B], "1.0");
}

} // namespace
