// The results repository: Instruments, Calibrations and Additional Data of ZynResDB.MDB.
#include "common/repositories/ResultsRepository.h"
#include "RepoFixture.h"

using namespace repotest;
using namespace common::repositories;
using common::db::DbError;

namespace {

// Checks the lookups and writes of the results repository on a small set of units, calibrations
// and memos. SetUp stores the rows through separate connections, and the tests then ask a new
// repository for each call, all sharing the fixture's connections. Most lookups are tried with
// quotes and wildcard characters, which must match only themselves. The rows are uneven on purpose
// of the checks: a unit with a Null certificate and memo stands beside one with no calibration at
// all, and the two must give different answers.
class ResultsRepo : public RepoFixture {
protected:
    // U1 has two calibrations and two memos, U2 one of each with certificate and memo Null, and U3
    // neither. U2 and U3 share the serial number SN2. The lookups below depend on these
    // differences.
    void SetUp() override {
        ASSERT_TRUE(schema::CreateResultsDatabase(dir.path()).ok);
        unit("U1", "Fluke", "87V", "SN1", "E");
        unit("U2", "Keithley", "2000", "SN2", QVariant());
        unit("U3", "Fluke", "189", "SN2", "J");
        unit("O'Brien", "Quote", "Q", "O'SN", QVariant());
        unit("A%", "Percent", "P", "%", QVariant());
        calibration("U1", 1, "C1", "J1");
        calibration("U1", 2, "C2", "J2");
        calibration("U2", 1, QVariant(), "J3");
        calibration("O'Brien", 1, "C'1", "J'1");
        insert(schema::kResultsDatabaseFile, "Additional Data",
               {{"Inst_ID", "U1"}, {"Cal_Ref", 1}, {"CustMemo", "first memo"}});
        insert(schema::kResultsDatabaseFile, "Additional Data",
               {{"Inst_ID", "U1"}, {"Cal_Ref", 2}, {"CustMemo", "last memo"}});
        insert(schema::kResultsDatabaseFile, "Additional Data", {{"Inst_ID", "U2"}, {"Cal_Ref", 1}});
    }
    // Every unit starts with a count of 3 certificates except U2, whose count is Null; the tests
    // of reading and of counting up both use that.
    void unit(const QString& id, const QString& maker, const QString& model, const QString& serial,
              const QVariant& status) {
        insert(schema::kResultsDatabaseFile, "Instruments",
               {{"Inst_ID", id},
                {"Manufacturer", maker},
                {"Model_no", model},
                {"Serial_no", serial},
                {"Status", status},
                {"No_Certs", id == "U2" ? QVariant() : QVariant(3)}});
    }
    void calibration(const QString& id, int ref, const QVariant& cert, const QString& job) {
        insert(schema::kResultsDatabaseFile, "Calibrations",
               {{"Inst_ID", id}, {"Cal_Ref", ref}, {"Cert_No", cert}, {"Job_no", job}});
    }
    // The default mode is enough for the writes here too, so the tests that change rows use the
    // same helper.
    ResultsRepository repo() { return ResultsRepository(connections, dir.path()); }
};

// Inst_ID is compared whole and without regard to case: "u1" finds U1, while the prefix "U" and
// "U1 " with a trailing space find nothing.
TEST_F(ResultsRepo, InstrumentFoundOrNot) {
    struct Case {
        QString key;
        const char* manufacturer; // nullptr: not found
    };
    std::vector<Case> cases{{"U1", "Fluke"}, {"u1", "Fluke"}, {"O'Brien", "Quote"}, {"A%", "Percent"},
                            {"U", nullptr},  {"", nullptr},   {"U1 ", nullptr}};
    // Two of the awkward keys are real units and are in the list above. The others must find
    // nothing, although "A*" or "A?" taken as a pattern would match the unit "A%".
    for (const QString& k : awkwardKeys())
        if (k != "O'Brien" && k != "A%")
            cases.push_back({k, nullptr});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto row = repo().instrument(c.key);
        if (c.manufacturer) {
            ASSERT_TRUE(row.ok()) << row.error().message.toStdString();
            EXPECT_EQ(text(row->Manufacturer), c.manufacturer);
        } else {
            ASSERT_TRUE(row.notFound());
            // The file is there and only the row is missing, which NotFound alone doesn't tell.
            EXPECT_FALSE(row.error().fileMissing());
            EXPECT_EQ(row.error().message, "No current record.");
        }
        // Both ways of asking must agree for every key, found or not.
        EXPECT_EQ(repo().instrumentExists(c.key).value(), c.manufacturer != nullptr);
    }
    // The count is stored as the number 3 and read as text.
    EXPECT_EQ(repo().instrument("U1")->no_certs, QString("3"));
    EXPECT_FALSE(repo().instrument("U2")->no_certs.has_value()); // Null
    EXPECT_FALSE(repo().instrument("U2")->Status.has_value());
}

// A serial number isn't unique, so the search returns a list, and no match is an empty list rather
// than NotFound. "%" finds the one unit whose serial is that character; as a wildcard it would
// find them all.
TEST_F(ResultsRepo, SerialSearchGivesEveryMatchByInstId) {
    struct Case {
        QString serial;
        QStringList ids;
    };
    const Case cases[] = {{"SN2", {"U2", "U3"}}, {"sn1", {"U1"}}, {"SN%", {}}, {"%", {"A%"}},
                          {"O'SN", {"O'Brien"}}, {"SN*", {}},     {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        const auto rows = repo().instrumentsBySerial(c.serial);
        ASSERT_TRUE(rows.ok());
        QStringList ids;
        for (const auto& r : rows.value())
            ids << text(r.Inst_ID);
        EXPECT_EQ(ids, c.ids);
    }
}

// Certificate and job numbers match without regard to case, so "c'1" finds C'1, and wildcards are
// plain characters: "C%" would otherwise find C1.
TEST_F(ResultsRepo, CalibrationLookups) {
    EXPECT_EQ(repo().instIdByCertificate("C2").value(), "U1");
    EXPECT_EQ(repo().instIdByCertificate("c'1").value(), "O'Brien");
    EXPECT_TRUE(repo().instIdByCertificate("C%").notFound());
    EXPECT_EQ(repo().instIdByJob("J3").value(), "U2");
    EXPECT_TRUE(repo().instIdByJob("J*").notFound());

    EXPECT_EQ(repo().lastCertNo("U1").value(), QString("C2")); // the last by Cal_Ref
    // U2 has a calibration with a Null certificate: the lookup succeeds and holds no value. U3 has
    // no calibration, which is NotFound. Callers have to handle the two separately.
    EXPECT_FALSE(repo().lastCertNo("U2").value().has_value()); // Null
    const auto none = repo().lastCertNo("U3");
    ASSERT_TRUE(none.notFound());
    EXPECT_EQ(none.error().message, "No current record.");

    EXPECT_TRUE(repo().certNoExists("c1").value());
    // As a wildcard pattern "C_" would match C1 and C2.
    EXPECT_FALSE(repo().certNoExists("C_").value());
    EXPECT_FALSE(repo().certNoExists("%").value());
}

// The same three answers as for the last certificate: a memo for U1, from its row with Cal_Ref 2,
// success without a value for U2, and NotFound for U3, which has no Additional Data row.
TEST_F(ResultsRepo, LastCustMemo) {
    EXPECT_EQ(repo().lastCustMemo("U1").value(), QString("last memo"));
    EXPECT_FALSE(repo().lastCustMemo("U2").value().has_value());
    EXPECT_TRUE(repo().lastCustMemo("U3").notFound());
    EXPECT_TRUE(repo().lastCustMemo("U%").notFound());
}

// By Inst_ID the first unit would be "A%"; U1 comes first only because it was stored first.
TEST_F(ResultsRepo, FirstInstrumentIsInStoredOrder) {
    EXPECT_EQ(text(repo().firstInstrument()->Inst_ID), "U1");
    // The rows that name a unit go before the unit itself, so none is left pointing at a missing
    // one.
    exec(schema::kResultsDatabaseFile, "DELETE FROM \"Additional Data\"");
    exec(schema::kResultsDatabaseFile, "DELETE FROM Calibrations");
    exec(schema::kResultsDatabaseFile, "DELETE FROM Instruments");
    EXPECT_TRUE(repo().firstInstrument().notFound());
}

// A field that doesn't fit is left out and reported, and the rest of the unit is stored. The
// Inst_ID is the exception: if it is too long or already taken, the whole unit is refused.
TEST_F(ResultsRepo, AddInstrumentSkipsRefusedFieldsAndRefusesATakenId) {
    InstrumentRecord unit;
    unit.Inst_ID = "N'1%";
    unit.Manufacturer = "Maker";
    unit.Model_no = QString(21, QLatin1Char('m')); // one too long: left Null
    unit.Serial_no = "";                           // empty: left Null
    unit.Cust_Add4 = "Street";
    const auto added = repo().addInstrument(unit);
    ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
    // Only the field that was too long is reported; the empty serial number becomes Null without a
    // mention.
    EXPECT_EQ(added.value(), QStringList{"Model_no"});
    const auto row = repo().instrument("N'1%");
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(text(row->Manufacturer), "Maker");
    EXPECT_FALSE(row->Model_no.has_value());
    EXPECT_FALSE(row->Serial_no.has_value());
    EXPECT_EQ(text(row->Cust_Add4), "Street");
    // A new unit starts with a count of one, though the record passed in gave none.
    EXPECT_EQ(text(row->no_certs), "1");

    const auto again = repo().addInstrument(unit);
    ASSERT_TRUE(again.refused());
    EXPECT_EQ(again.error().dbKind, DbError::Kind::Constraint);

    InstrumentRecord tooLong;
    tooLong.Inst_ID = QString(21, QLatin1Char('i'));
    const auto refused = repo().addInstrument(tooLong);
    ASSERT_TRUE(refused.refused());
    EXPECT_EQ(refused.error().dbKind, DbError::Kind::TooLong);
    EXPECT_TRUE(repo().instrument(*tooLong.Inst_ID).notFound());
}

// Returns the new count: 3 becomes 4 for U1, and Null becomes 1 for U2. "U%" must not count up U1,
// U2 and U3 together.
TEST_F(ResultsRepo, IncrementCertCount) {
    EXPECT_EQ(repo().incrementCertCount("U1").value(), 4);
    EXPECT_EQ(repo().incrementCertCount("U2").value(), 1); // Null counts as none
    EXPECT_EQ(text(repo().instrument("U2")->no_certs), "1");
    const auto none = repo().incrementCertCount("U%");
    ASSERT_TRUE(none.notFound());
    EXPECT_EQ(none.error().message, "No current record.");
}

TEST_F(ResultsRepo, ABusyDatabaseIsADatabaseError) {
    auto other = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    auto lock = other.transaction(); // holds the write lock
    other.exec("UPDATE Instruments SET Location = 'x'");
    // A busy timeout of 50 on the fixture's connection lets the refusal come quickly while the
    // other connection keeps its lock.
    connections.open(dir.path(), schema::kResultsDatabaseFile).setBusyTimeout(50);
    const auto count = repo().incrementCertCount("U1");
    ASSERT_TRUE(count.databaseError());
    EXPECT_EQ(count.error().dbKind, DbError::Kind::Busy);
    lock.rollback();
    // 4, not 5: the attempt that met the lock left the stored 3 as it was, and the same call works
    // once the lock is gone.
    EXPECT_EQ(repo().incrementCertCount("U1").value(), 4);
}

} // namespace

// The first name recorded stays. A later call succeeds but returns the stored name, so the caller
// must use the returned one and not the one it passed. The name is kept in Spare_1 of the
// calibration.
TEST_F(ResultsRepo, TheSignatoryOfACertificateIsStoredOnce) {
    EXPECT_EQ(repo().recordSignatory("U1", "C1", "A. Smith").value(), QString("A. Smith"));
    EXPECT_EQ(repo().recordSignatory("U1", "C1", "B. Jones").value(), QString("A. Smith")); // kept
    EXPECT_EQ(text(repo().certificate("U1", "C1")->Spare_1), "A. Smith");
    EXPECT_FALSE(repo().certificate("U1", "C2")->Spare_1.has_value()); // the unit's other certificate
    EXPECT_EQ(repo().recordSignatory("O'Brien", "C'1", "O'Neil").value(), QString("O'Neil"));
    EXPECT_TRUE(repo().recordSignatory("U1", "C9", "A. Smith").notFound());
}

TEST_F(ResultsRepo, TheReportNameIsRecordedWithOrWithoutAnAdditionalDataRow) {
    // Reads through its own connection, so it sees what is really in the file. COUNT(*) without
    // grouping gives a row even when nothing matches, so the dereference holds, and a count of 1
    // shows that no second row was added.
    const auto reportOf = [&](const QString& id, int ref) {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        auto q = db.query(
            QStringLiteral("SELECT ReportName, COUNT(*) FROM \"Additional Data\" WHERE Inst_ID = :id "
                           "AND Cal_Ref = :ref"));
        q.bind("id", id).bind("ref", ref);
        const auto row = q.first();
        return std::make_pair(row->value(0).toString(), row->value(1).toInt());
    };
    ASSERT_TRUE(repo().saveReportName("U1", "C2", "Standard.rpt").ok());
    // Certificate C2 is U1's calibration with Cal_Ref 2, so the name belongs in the Additional
    // Data row with that number.
    EXPECT_EQ(reportOf("U1", 2), std::make_pair(QString("Standard.rpt"), 1));
    EXPECT_EQ(reportOf("U1", 1).first, QString()); // the unit's other row untouched
    // A certificate without an Additional Data row gets one.
    ASSERT_TRUE(repo().saveReportName("O'Brien", "C'1", "Other.rpt").ok());
    EXPECT_EQ(reportOf("O'Brien", 1), std::make_pair(QString("Other.rpt"), 1));
    ASSERT_TRUE(repo().saveReportName("O'Brien", "C'1", "Third.rpt").ok());
    // The row added by the call before is updated now; a second insert would make the count 2.
    EXPECT_EQ(reportOf("O'Brien", 1), std::make_pair(QString("Third.rpt"), 1));
    // Without a calibration for the certificate there is no Cal_Ref to file the name under.
    EXPECT_TRUE(repo().saveReportName("U1", "C9", "Standard.rpt").notFound());
}
