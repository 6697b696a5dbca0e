/*
 * Checks how ResDbase looks up instruments and certificates in a results database, using a lab
 * folder prepared for the test. Rows go in as SQL through the fixture helpers, a ResDbase method
 * is called, and its effect is read from the return value, from run.Setup, which ResDbase fills
 * in, and from the scripted dialogs. CurManufacturer doubles as a result marker, so it is compared
 * along with the outcome when a lookup fails. A message has to be announced to the dialogs before
 * the call that raises it.
 */
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/context/RunContext.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include "LabFixture.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace runval;
using common::db::DbError;

namespace {

// gtest builds a new fixture object for each test, so values left in run.Setup by one test do not
// reach the next.
class ResDbaseTest : public ::testing::Test {
protected:
    // res already exists when this runs, so the paths must be set here, before a test calls it. If
    // the lab could not be prepared, the fatal assertion makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        run.Program.Paths.DataPath = lab.programs();
        run.Program.Paths.ResultsPath = lab.certificates();
        run.Program.Paths.ProcPath = lab.procedures();
    }
    // Values are bound by name, so a serial with a quote or a null QVariant needs no special SQL
    // text.
    void exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& values = {}) {
        lab.execResults(sql, values);
    }
    // A null QVariant as status stores Null instead of a letter. No_Certs is fixed at 2, the count
    // the lookup test expects to find in CurCertCount.
    void addUnit(const QString& id, const QString& serial, const QVariant& status = QStringLiteral("E"),
                 const QString& model = QStringLiteral("M1")) {
        exec(QStringLiteral(
                 "INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, No_Certs, Status) "
                 "VALUES (:i, 'Maker', :m, :s, 2, :st)"),
             {{"i", id}, {"m", model}, {"s", serial}, {"st", status}});
    }
    // The unit is found by certificate or job through this row, so both keys lead back to Inst_ID.
    void addCal(const QString& id, int ref, const QVariant& cert, const QString& job) {
        exec(QStringLiteral(
                 "INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_no) VALUES (:i, :r, :c, :j)"),
             {{"i", id}, {"r", ref}, {"c", cert}, {"j", job}});
    }
    // The mere presence of the file switches the check on; it is written empty.
    void statusCheck(bool on) {
        if (on)
            lab.writeFile(QStringLiteral("Programs/SCheck.dat"), "");
        else
            lab.removeFile(QStringLiteral("Programs/SCheck.dat"));
    }

    // Members are built in this order and destroyed in reverse: res takes run and dialogs, so it
    // has to stay below them.
    testsupport::LabFixture lab;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RunPhases run;
    ResDbase res{run, dialogs};
};

TEST_F(ResDbaseTest, FindsTheUnitByEachKeyAndLoadsIt) {
    addUnit(QStringLiteral("U1"), QStringLiteral("SER'1"));
    addCal(QStringLiteral("U1"), 1, QStringLiteral("C100"), QStringLiteral("J7"));
    struct Case {
        int mode;
        QString key;
        LookupOutcome outcome;
        QString id;
    } cases[] = {
        {FindByCertificate, "C100", LookupOutcome::Found, "U1"},
        {FindByCertificate, "c100", LookupOutcome::Found, "U1"}, // text compares without case
        {FindBySerial, "SER'1", LookupOutcome::Found, "U1"},     // a quote is a plain character
        {FindByJob, "J7", LookupOutcome::Found, "U1"},
        {FindByCertificate, "X' OR '1'='1", LookupOutcome::NotFound, ""},
        {FindBySerial, "NOPE", LookupOutcome::NotFound, ""},
        {FindByJob, "%", LookupOutcome::NotFound, ""},
    };
    for (const Case& c : cases) {
        // Clears what the previous case loaded; otherwise the "U1" of a found case would still be
        // there when a failed lookup expects an empty ID.
        run.Setup.Unit = {};
        EXPECT_EQ(res.FindInstrument(c.key, c.mode), c.outcome) << c.key.toStdString();
        EXPECT_EQ(run.Setup.Unit.CurInstId, c.id) << c.key.toStdString();
        if (c.outcome == LookupOutcome::Found) {
            EXPECT_EQ(run.Setup.Unit.CurManufacturer, "Maker");
            EXPECT_EQ(run.Setup.Unit.CurSerialNo, "SER'1");
            EXPECT_EQ(run.Setup.Unit.CurCertCount, 2);
        } else {
            EXPECT_EQ(run.Setup.Unit.CurManufacturer, kNotFoundMarker);
        }
    }
}

TEST_F(ResDbaseTest, SharedSerialListsEveryUnitAndLeavesTheIdAlone) {
    // The 20-letter model is longer than its list column, which shows the cut in the line checked
    // below.
    addUnit(QStringLiteral("S1"), QStringLiteral("DUP"), QStringLiteral("E"),
            QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    addUnit(QStringLiteral("S2"), QStringLiteral("DUP"));
    addUnit(QStringLiteral("S3"), QStringLiteral("DUP"));
    run.Setup.Unit.CurInstId = QStringLiteral("KEEP");
    EXPECT_EQ(res.FindInstrument(QStringLiteral("DUP"), FindBySerial), LookupOutcome::SeveralMatches);
    EXPECT_EQ(run.Setup.Unit.CurInstId, "KEEP");
    EXPECT_EQ(run.Setup.Unit.CurManufacturer, "*");
    ASSERT_EQ(res.matchLines().size(), 3);
    const QString line = res.matchLines().front();
    // The line has fixed columns: ID in 0-19, model in 42-55 and serial in 56-76, so 56 + 21 = 77
    // characters. The model column holds 13 letters and a blank, which keeps a long model apart
    // from the serial.
    EXPECT_EQ(line.size(), 77);
    EXPECT_EQ(line.left(20).trimmed(), "S1");
    EXPECT_EQ(line.mid(42, 14), QStringLiteral("ABCDEFGHIJKLM "));
    EXPECT_EQ(line.right(21).trimmed(), "DUP");
    EXPECT_EQ(res.matchCaption(), "Please select the required instrument -  3 Match(es) found");
}

// The loop numbers its units ST1 to ST6 in table order, so ST5 is the unit with status J that the
// checks after the loop rely on. Reordering the cases would change which unit that is.
TEST_F(ResDbaseTest, StatusCheckRefusesByLetterWithItsText) {
    statusCheck(true);
    struct Case {
        // A QVariant so that a Null status can be stored as well; such a unit is let through like
        // E and I.
        QVariant status;
        bool refused;
        QString text; // fragment of the refusal
    } cases[] = {
        {QStringLiteral("E"), false, {}},
        {QStringLiteral("I"), false, {}},
        {QVariant(), false, {}},
        {QStringLiteral("F"), true, "Reason : Instrument is currently Received - awaiting quote"},
        {QStringLiteral("J"), true,
         "Please use the 'Resume a Calibration' function to continue calibration."},
        {QStringLiteral("M"), true, "This instrument is ready for paperwork to be printed."},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("ST%1").arg(++n);
        addUnit(id, id, c.status);
        addCal(id, 1, QStringLiteral("CERT-") + id, QStringLiteral("J") + id);
        if (c.refused)
            dialogs.expectMessage(c.text);
        // An entry mode of "ResumeCal" would bypass the check, so each case starts with none.
        run.Setup.EntryMode.clear();
        const auto outcome = res.FindInstrument(QStringLiteral("CERT-") + id, FindByCertificate);
        EXPECT_EQ(outcome, c.refused ? LookupOutcome::Refused : LookupOutcome::Found) << id.toStdString();
        if (c.refused) {
            // A refusal leaves its own marker, so a caller that reads CurManufacturer can tell it
            // from an unknown unit.
            EXPECT_EQ(run.Setup.Unit.CurManufacturer, kInProgressMarker);
            const auto& shown = dialogs.last();
            EXPECT_EQ(shown.title, "Calibration Cannot Continue (Status = " + c.status.toString() + ")");
            EXPECT_TRUE(shown.text.endsWith("\r\rCalibration will now be cancelled."));
            EXPECT_EQ(shown.icon, common::MsgIcon::Exclamation);
        }
    }
    // Resume and recall are exempt from FindInstrument's check, never from CheckInstrumentInProgress.
    run.Setup.EntryMode = QStringLiteral("ResumeCal");
    // The same certificate was refused inside the loop; the entry mode is what makes the
    // difference now.
    EXPECT_EQ(res.FindInstrument(QStringLiteral("CERT-ST5"), FindByCertificate), LookupOutcome::Found);
    dialogs.expectMessage(QStringLiteral("Calibration in Progress For Instrument ST5"));
    EXPECT_EQ(res.CheckInstrumentInProgress(QStringLiteral("ST5")), LookupOutcome::Refused);
    EXPECT_EQ(dialogs.last().text,
              "This calibration has already been started (Status = J)\r\rUse the 'Resume a "
              "Calibration' function to resume this calibration.");
    // An unknown ID is simply not found, without a status message.
    EXPECT_EQ(res.CheckInstrumentInProgress(QStringLiteral("NOSUCH")), LookupOutcome::NotFound);
    EXPECT_EQ(run.Setup.Unit.CurManufacturer, "*");
    // Without the marker nobody is refused.
    statusCheck(false);
    // The same res object refused ST5 a few lines above, so the file is looked for again on each
    // check and not remembered from an earlier one.
    EXPECT_EQ(res.CheckInstrumentInProgress(QStringLiteral("ST5")), LookupOutcome::Found);
}

// A bare number gets the prefix, so "12" becomes "PROC12", while "PROC7" is not prefixed a second
// time. Blank and Null both give "0", the value for no procedure.
TEST_F(ResDbaseTest, ProcedureNameFromTheStoredValue) {
    struct Case {
        QVariant stored;
        QString procName;
    } cases[] = {{QStringLiteral("12"), "PROC12"},
                 {QStringLiteral("PROC7"), "PROC7"},
                 {QStringLiteral("  "), "0"},
                 {QVariant(), "0"}};
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE Instruments SET Procedure = :p WHERE Inst_ID = 'P0000001'"),
             {{"p", c.stored}});
        res.LoadInstrumentProcedure(QStringLiteral("P0000001"));
        EXPECT_EQ(run.Setup.ProcName, c.procName);
    }
    res.LoadInstrumentProcedure(QStringLiteral("NOSUCH"));
    EXPECT_EQ(run.Setup.ProcName, "0");
}

TEST_F(ResDbaseTest, CertificateCountsAndNumbers) {
    // Null counts as zero, so the first increment returns 1 and the second, reading the stored 1,
    // returns 2.
    exec(QStringLiteral("UPDATE Instruments SET No_Certs = NULL WHERE Inst_ID = 'P0000001'"));
    EXPECT_EQ(res.IncrementCertCount(QStringLiteral("P0000001")), 1);
    EXPECT_EQ(res.IncrementCertCount(QStringLiteral("P0000001")), 2);
    // An unknown ID throws, so the caller never receives a count that belongs to no unit.
    EXPECT_THROW(res.IncrementCertCount(QStringLiteral("NOSUCH")), DbError);

    // Ten calibrations are needed to tell the two orders apart: sorted as text, "9" comes after
    // "10" and the result would be C9.
    for (int ref = 1; ref <= 10; ++ref)
        addCal(QStringLiteral("P0000001"), ref,
               ref == 10 ? QVariant(QStringLiteral("LAST")) : QVariant(QString("C%1").arg(ref)),
               QStringLiteral("J"));
    QString cert = QStringLiteral("before");
    res.LastCertNo(cert, QStringLiteral("P0000001"));
    EXPECT_EQ(cert, "LAST"); // Cal_Ref orders as a number: 10 after 9
    EXPECT_THROW(res.LastCertNo(cert, QStringLiteral("P0000002")), DbError);
    run.Setup.Unit.CurInstId = QStringLiteral("P0000002");
    run.Setup.Unit.CurCertNo = QStringLiteral("kept");
    // LastCertNo has just thrown for this ID. LoadLastCertNo takes the ID from Unit, lets no error
    // out and leaves the certificate number as it was.
    res.LoadLastCertNo();
    EXPECT_EQ(run.Setup.Unit.CurCertNo, "kept");
    EXPECT_TRUE(res.CertNoExists(QStringLiteral("last")));
    // "L%" would match LAST if the percent sign worked as a wildcard.
    EXPECT_FALSE(res.CertNoExists(QStringLiteral("L%")));
}

// A value too wide for its column is left out instead of being cut or failing the whole insert, so
// the other fields are still stored.
TEST_F(ResDbaseTest, NewUnitRecordSkipsWhatDoesNotFit) {
    run.Setup.Unit.CurInstId = QStringLiteral("NEW1");
    run.Setup.Unit.CurManufacturer = QStringLiteral("Maker");
    run.Setup.Unit.CurModelNo = QString(25, QLatin1Char('M')); // wider than Model_no
    run.Setup.Unit.CurSerialNo = QStringLiteral("S-1");
    run.Setup.CustFields[1] = QStringLiteral("  Customer  ");
    res.CreateInstrumentRecord();
    // Loading overwrites the values set above: the 25 letters in CurModelNo turn into an empty
    // text, which proves that the row was read back. The certificate count of 1 was never set here
    // and comes from the new record.
    EXPECT_EQ(res.LoadInstrumentDetails(QStringLiteral("NEW1")), LookupOutcome::Found);
    EXPECT_EQ(run.Setup.Unit.CurManufacturer, "Maker");
    EXPECT_EQ(run.Setup.Unit.CurModelNo, "");
    EXPECT_EQ(run.Setup.Unit.CurSerialNo, "S-1");
    EXPECT_EQ(run.Setup.Unit.CurCertCount, 1);
    // LoadInstrumentStatus has no argument and works on the unit named in Unit.
    run.Setup.Unit.CurInstId = QStringLiteral("NEW1");
    res.LoadInstrumentStatus();
    EXPECT_EQ(run.Setup.Unit.InstStatusCode, "*");
}

TEST_F(ResDbaseTest, AMissingDatabaseIsAnErrorNotAnUnknownUnit) {
    // With the file gone, a lookup must throw. A NotFound here would look just like a serial that
    // was never registered.
    lab.removeFile(QStringLiteral("Certificates/ZynResDB.MDB"));
    run.Setup.Unit.CurManufacturer = QStringLiteral("old");
    EXPECT_THROW(res.FindInstrument(QStringLiteral("DM100-0001"), FindBySerial), DbError);
    // The marker must not be written on the way to the exception either, since it would outlive
    // the call in run.Setup.
    EXPECT_NE(run.Setup.Unit.CurManufacturer, kNotFoundMarker);
    EXPECT_THROW(res.CheckInstrumentInProgress(QStringLiteral("P0000001")), DbError);
    EXPECT_NE(run.Setup.Unit.CurManufacturer, kNotFoundMarker);
}

} // namespace
