/*
 * Exercises the repair sheet of a unit at two levels. First come the text helpers that turn a part
 * item into a short code, a numbered line and back again, with the status texts and letters. Then
 * a RepairSheet is loaded from and saved to the fixture's database, which holds two jobs for one
 * unit; the tests change its fields and read the rows back with SQL. Boxes and answers are queued
 * on the shared dialogs object before the call that raises them. A sheet is loaded before it is
 * saved, and a failure in either step gives a message and a false return.
 */
#include "calibration-run/job/RepairSheet.h"

#include "JobFixture.h"

#include <gtest/gtest.h>

namespace jobtest {
namespace {

TEST(RepairParts, CodesOfItemsAndLines) {
    struct Case {
        const char* item;
        const char* code;
    };
    // The code is the text before the colon, without outer blanks and with at most five
    // characters. "ABCDEFG" has no colon, so the whole text counts and is cut to "ABCDE"; ":x" has
    // nothing before the colon and gives an empty code.
    const Case cases[] = {{"P12 : Fuse 1A", "P12"},
                          {"F10A : Fuse", "F10A"},
                          {"ABCDEFG", "ABCDE"},
                          {"ABCDEF: x", "ABCDE"},
                          {":x", ""},
                          {"  Q1 :y", "Q1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(partItemCode(QLatin1String(c.item)), QLatin1String(c.code));
    }
    const QStringList items{QStringLiteral("P12 : Fuse 1A")};
    // The number is padded to two places before the colon, so 3 gives "3  : " and 12 gives "12 :
    // ". P12 matches the code of an item in the list, and the line shows that item's full text.
    EXPECT_EQ(partCodeLine(3, partCodeText(QStringLiteral("P12"), items)),
              QStringLiteral("3  : P12 : Fuse 1A"));
    // No item has the code P13, so the code stands alone instead of being dropped.
    EXPECT_EQ(partCodeLine(3, partCodeText(QStringLiteral("P13"), items)), QStringLiteral("3  : P13"));
    EXPECT_EQ(partCodeLine(12, partCodeText(QStringLiteral("XY"), items)), QStringLiteral("12 : XY"));
    EXPECT_EQ(partCodeLine(1, partCodeText(QString(), items)), QStringLiteral("1  : "));
    // Saving reads the codes back.
    EXPECT_EQ(partCodeOfLine(QStringLiteral("12 : XY")), QStringLiteral("XY"));
    // This line holds two colons. The first ends the line number and the second ends the code, so
    // only "P12" comes back and the description is not taken for part of it.
    EXPECT_EQ(partCodeOfLine(QStringLiteral("3  : P12 : Fuse 1A")), QStringLiteral("P12"));
    // The limit of five characters holds on the way back too: LONGCODE becomes LONGC.
    EXPECT_EQ(partCodeOfLine(QStringLiteral("3  : LONGCODE")), QStringLiteral("LONGC"));
    // A line without a code gives an empty one; a null QString compares equal to an empty string,
    // so either would pass.
    EXPECT_EQ(partCodeOfLine(QStringLiteral("1  : ")), QString());
}

TEST(RepairParts, StatusTextsAndAcceptedLetters) {
    EXPECT_EQ(repairStatusText(QStringLiteral("E")),
              QStringLiteral("Status     :    E - Received (awaiting cal)"));
    EXPECT_EQ(repairStatusText(QStringLiteral("P")), QStringLiteral("Status     :    P - Overdue (Posted)"));
    // A letter without a text of its own, and a null status, leave the bare label instead of an
    // error.
    EXPECT_EQ(repairStatusText(QStringLiteral("Q")), QStringLiteral("Status     :"));
    EXPECT_EQ(repairStatusText(QString()), QStringLiteral("Status     :"));
    // Letter case does not matter here, and an empty or blank status is accepted as well as a
    // letter.
    for (const char* ok : {"A", "e", "I", "m", "", " "})
        EXPECT_TRUE(acceptedRepairStatus(QLatin1String(ok))) << ok;
    // A and E are each accepted, but "AE" is not: the whole text has to be one status, not a
    // string of valid letters.
    for (const char* refused : {"B", "Z", "AE", "1"})
        EXPECT_FALSE(acceptedRepairStatus(QLatin1String(refused))) << refused;
}

class RepairTest : public JobTest {
protected:
    void SetUp() override {
        // The override hides the base version, so it must be called by name; the lines below then
        // use run and lab of the base fixture.
        JobTest::SetUp();
        run.Setup.Unit.RepairInstId = QStringLiteral("P0000002");
        addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J1"), QStringLiteral("C-1"));
        addJob(QStringLiteral("P0000002"), 2, QStringLiteral("J2"));
        // Cal_Ref 2 is job J2, the unit's last. These values are the starting state for the tests
        // below: F10A has an item text, XY has none, and the comment and engineer show what a save
        // keeps or replaces.
        lab.execResults(QStringLiteral("UPDATE Calibrations SET PartCode_3 = 'F10A', PartCode_12 = 'XY', "
                                       "Cust_Comment1 = 'Keep me', Engineer = 'AB' WHERE Cal_Ref = 2"));
    }
    // The field name is pasted into the SQL as it stands, so pass a column name of Calibrations.
    // The job is fixed to Cal_Ref 2.
    QString job(const QString& field) {
        return results(QStringLiteral("SELECT %1 FROM Calibrations WHERE Cal_Ref = 2").arg(field)).toString();
    }
};

TEST_F(RepairTest, LoadsTheLastJobWithItsPartLines) {
    RepairSheet sheet(run, dialogs);
    ASSERT_TRUE(sheet.load());
    EXPECT_EQ(sheet.descLabel, QStringLiteral("Description        : Bench power supply"));
    EXPECT_EQ(sheet.jobLabel, QStringLiteral("Current Job No. : J2"));
    EXPECT_EQ(sheet.statusLabel, QStringLiteral("Status     :    E - Received (awaiting cal)"));
    EXPECT_EQ(run.Ending.jobNo(run.Setup), QStringLiteral("J2"));
    EXPECT_EQ(sheet.lines()[2], QStringLiteral("3  : F10A : Fuse 10 A"));
    EXPECT_EQ(sheet.lines()[11], QStringLiteral("12 : XY"));
    EXPECT_EQ(sheet.editCaption(), QStringLiteral("Editing Part Line 1"));
    sheet.selectLine(5);
    sheet.editPart(QStringLiteral("LCD1 : Display assembly DM-100"));
    EXPECT_EQ(sheet.lines()[4], QStringLiteral("5  : LCD1 : Display assembly DM-100"));
    EXPECT_EQ(sheet.editText(), QStringLiteral("LCD1 : Display assembly DM-100"));
}

TEST_F(RepairTest, SaveAsksForAStatusUntilOneOfTheSet) {
    RepairSheet sheet(run, dialogs);
    ASSERT_TRUE(sheet.load());
    sheet.customerComments[0].clear(); // an emptied box keeps the stored comment
    sheet.engineer = QStringLiteral("CD");
    sheet.selectLine(5);
    sheet.editPart(QStringLiteral("LCD1 : Display assembly DM-100"));
    // The status question comes back after each refusal. "x" and "B" both bring the invalid box,
    // then "m" is accepted in lower case and stored as "M", which the query below checks.
    dialogs.expectInput(QStringLiteral("Set Status Code"), QStringLiteral("x"))
        .expectMessage(QStringLiteral("Invalid status code entered"))
        .expectInput(QStringLiteral("Set Status Code"), QStringLiteral("B"))
        .expectMessage(QStringLiteral("Invalid status code entered"))
        .expectInput(QStringLiteral("Set Status Code"), QStringLiteral("m"));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(results("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000002'").toString(),
              QStringLiteral("M"));
    EXPECT_EQ(job(QStringLiteral("Cust_Comment1")), QStringLiteral("Keep me"));
    EXPECT_EQ(job(QStringLiteral("Engineer")), QStringLiteral("CD"));
    EXPECT_EQ(job(QStringLiteral("PartCode_5")), QStringLiteral("LCD1"));
    EXPECT_EQ(job(QStringLiteral("PartCode_3")), QStringLiteral("F10A"));
    EXPECT_EQ(job(QStringLiteral("PartCode_12")), QStringLiteral("XY"));
    // The earlier certificate is untouched.
    EXPECT_EQ(results("SELECT Engineer IS NULL FROM Calibrations WHERE Cal_Ref = 1").toBool(), true);

    // Cancel keeps the status.
    RepairSheet again(run, dialogs);
    ASSERT_TRUE(again.load());
    // std::nullopt stands for Cancel. The save as a whole still succeeds; only the status is left
    // as it was.
    dialogs.expectInput(QStringLiteral("Set Status Code"), std::nullopt);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(results("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000002'").toString(),
              QStringLiteral("M"));
}

TEST_F(RepairTest, AJobWhoseCalRefNoWholeNumberCanHoldIsNeitherOpenedNorSaved) {
    // Cal_Ref of the last job as another tool may have stored it: huge, negative past any
    // number (the engine keeps no infinite or not-a-number value readable as one). The unit's
    // only job, so that it stays the last whatever its number.
    lab.execResults(QStringLiteral("DELETE FROM Calibrations WHERE Job_no = 'J1'"));
    // The first two are far outside any integer type. The third is written as twenty plain digits
    // and is also past the largest signed 64-bit number, about 9.2e18.
    for (const char* calRef : {"1e30", "-1e30", "99999999999999999999"}) {
        SCOPED_TRACE(calRef);
        lab.execResults(
            QStringLiteral("UPDATE Calibrations SET Cal_Ref = %1 WHERE Job_no = 'J2'").arg(calRef));
        RepairSheet sheet(run, dialogs);
        dialogs.expectMessage(QStringLiteral("Error Loading Instrument Repair Information"));
        EXPECT_FALSE(sheet.load());
        EXPECT_TRUE(dialogs.last().text.contains(
            QStringLiteral("The field Cal_Ref of the calibration record of unit P0000002 holds")))
            << dialogs.last().text.toStdString();

        // Opened before the number went wrong: nothing is saved to any job.
        lab.execResults(QStringLiteral("UPDATE Calibrations SET Cal_Ref = 2 WHERE Job_no = 'J2'"));
        // The number is good again at this point, so the sheet opens normally. It is spoilt only
        // after the load, which shows that save() looks at the stored Cal_Ref once more and does
        // not rely on what it read earlier.
        RepairSheet opened(run, dialogs);
        ASSERT_TRUE(opened.load());
        opened.engineer = QStringLiteral("ZZ");
        lab.execResults(
            QStringLiteral("UPDATE Calibrations SET Cal_Ref = %1 WHERE Job_no = 'J2'").arg(calRef));
        dialogs.expectMessage(QStringLiteral("Error Saving Instrument Repair Information"));
        EXPECT_FALSE(opened.save());
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("The field Cal_Ref")))
            << dialogs.last().text.toStdString();
        // Counts over every job, so a save that landed on another row would be caught as well as
        // one on J2.
        EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Engineer = 'ZZ'").toInt(), 0);
        lab.execResults(QStringLiteral("UPDATE Calibrations SET Cal_Ref = 2 WHERE Job_no = 'J2'"));
    }
}

TEST_F(RepairTest, AUnitWithoutAJobCannotBeOpened) {
    // The set-up above adds jobs only for P0000002. The unit is changed before the sheet is built,
    // and a save after the failed load has to fail with its own message.
    run.Setup.Unit.RepairInstId = QStringLiteral("P0000003");
    RepairSheet sheet(run, dialogs);
    dialogs.expectMessage(QStringLiteral("Error Loading Instrument Repair Information"));
    EXPECT_FALSE(sheet.load());
    dialogs.expectMessage(QStringLiteral("Error Saving Instrument Repair Information"));
    EXPECT_FALSE(sheet.save());
}

} // namespace
} // namespace jobtest
