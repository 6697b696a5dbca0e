// The setup repository: INITIALIZE and TRACEABILITY of ZynInit.MDB.
#include "common/repositories/SetupRepository.h"
#include "RepoFixture.h"

using namespace repotest;
using namespace common::repositories;
using common::db::DbError;

namespace {

// Exercises the setup repository on a freshly created setup file: the INITIALIZE row of paths and
// signatories, and the TRACEABILITY table of instruments. Tests change rows directly through the
// fixture, read them with repo() and write them with writer(), so the refusal of writes in
// read-only mode can be checked as well. Many of them look for partial writes: after a refused
// call, the earlier values must still be there. Each call builds a new repository on the fixture's
// shared connections.
class SetupRepo : public RepoFixture {
protected:
    void SetUp() override { ASSERT_TRUE(schema::CreateSetupFile(dir.path()).ok); }
    // Opened in the default mode, which reads only: tests below expect its writes to fail with a
    // DatabaseError.
    SetupRepository repo() { return SetupRepository(connections, dir.path()); }
    SetupRepository writer() {
        return SetupRepository(connections, dir.path(), db::Database::Mode::ReadWrite);
    }
    // Replaces the whole table, including the rows the new setup file came with. The rows are
    // inserted in the order given, which the tests of stored order rely on.
    void setTraceability(const std::vector<std::pair<QVariant, QString>>& rows) {
        exec(schema::kSetupDatabaseFile, QStringLiteral("DELETE FROM TRACEABILITY"));
        for (const auto& [no, description] : rows)
            insert(schema::kSetupDatabaseFile, QStringLiteral("TRACEABILITY"),
                   {{QStringLiteral("INST_NO"), no}, {QStringLiteral("INST_DESCRIPTION"), description}});
    }
};

// A new setup file already has its INITIALIZE row, with the data path set to the folder it was
// made in.
TEST_F(SetupRepo, InitializeIsFoundWithItsPaths) {
    const auto row = repo().initialize();
    ASSERT_TRUE(row.ok()) << row.error().message.toStdString();
    EXPECT_EQ(text(row->DATA_PATH), dir.path());
    EXPECT_FALSE(row->SIG1.has_value()); // Null stays Null
}

// Each kind of failure must be told apart by type, since callers react differently to a missing
// row, a missing file and a damaged one. The first two are both NotFound and differ in
// fileMissing.
TEST_F(SetupRepo, FailuresAreTyped) {
    struct Case {
        const char* name;
        // Spoils a good setup file in one way; it runs after the file has been made anew.
        std::function<void(SetupRepo&)> prepare;
        Failure expected;
        bool fileMissing;
        const char* message; // part of the message
    };
    const Case cases[] = {
        {"no row", [](SetupRepo& t) { t.exec(schema::kSetupDatabaseFile, "DELETE FROM INITIALIZE"); },
         Failure::NotFound, false, "No current record."},
        {"no file", [](SetupRepo& t) { QFile::remove(t.dir.file("ZynInit.MDB")); }, Failure::NotFound, true,
         "File not found: "},
        {"not a database",
         [](SetupRepo& t) {
             QFile::remove(t.dir.file("ZynInit.MDB"));
             t.writeForeign("ZynInit.MDB");
         },
         Failure::DatabaseError, false, "not a database"},
        {"no table", [](SetupRepo& t) { t.exec(schema::kSetupDatabaseFile, "DROP TABLE INITIALIZE"); },
         Failure::DatabaseError, false, "INITIALIZE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "no file" case leaves nothing to remove for the case after it, so a file that is
        // already gone is accepted.
        ASSERT_TRUE(QFile::remove(dir.file("ZynInit.MDB")) || !QFile::exists(dir.file("ZynInit.MDB")));
        // Connections to the file just removed must not be used for the new one, so they are
        // closed before it is created.
        connections.closeAll();
        ASSERT_TRUE(schema::CreateSetupFile(dir.path()).ok);
        c.prepare(*this);
        const auto row = repo().initialize();
        ASSERT_FALSE(row.ok());
        EXPECT_EQ(row.error().kind, c.expected);
        EXPECT_EQ(row.error().fileMissing(), c.fileMissing);
        EXPECT_TRUE(row.error().message.contains(QLatin1String(c.message)))
            << row.error().message.toStdString();
        // The name of the table is given only when the table is what's missing; in the other cases
        // it stays empty.
        EXPECT_EQ(row.error().missingTable, QString(c.name) == "no table" ? "INITIALIZE" : "");
        // A reader never creates the file it expected.
        if (c.fileMissing) {
            EXPECT_FALSE(QFile::exists(dir.file("ZynInit.MDB")));
        }
    }
}

// For signatories a missing row is no failure, unlike for initialize(), which gives NotFound: the
// caller gets five empty names. A missing file is still reported.
TEST_F(SetupRepo, SignatoriesReadNullAsEmptyAndNoRowAsFiveEmpty) {
    exec(schema::kSetupDatabaseFile, "UPDATE INITIALIZE SET SIG1 = 'A. Smith', SIG3 = 'C. Jones'");
    auto sigs = repo().signatories();
    ASSERT_TRUE(sigs.ok());
    // Each name keeps its own place: SIG3 is the third entry although SIG2 is Null, and is not
    // moved up.
    EXPECT_EQ(sigs.value(), (std::array<QString, 5>{"A. Smith", "", "C. Jones", "", ""}));
    exec(schema::kSetupDatabaseFile, "DELETE FROM INITIALIZE");
    sigs = repo().signatories();
    ASSERT_TRUE(sigs.ok());
    // The array holds null strings, which Qt compares equal to empty ones.
    EXPECT_EQ(sigs.value(), (std::array<QString, 5>{}));
    QFile::remove(dir.file("ZynInit.MDB"));
    EXPECT_TRUE(repo().signatories().notFound());
}

// INST_NO isn't unique here: the two rows with "01" must come in the order stored, "first a"
// before "first b".
TEST_F(SetupRepo, TraceabilityIsInInstNoOrderThenStoredOrder) {
    setTraceability({{"03", "third"}, {"01", "first a"}, {"02", "second"}, {"01", "first b"}});
    const auto rows = repo().traceability();
    ASSERT_TRUE(rows.ok());
    QStringList order;
    for (const auto& r : rows.value())
        order << text(r.INST_DESCRIPTION);
    EXPECT_EQ(order, (QStringList{"first a", "first b", "second", "third"}));
}

// Keys match as text without regard to case, so "ab" finds AB, but "1" doesn't find "01": the
// number is not read as a number.
TEST_F(SetupRepo, TraceabilityKeysAreBoundValues) {
    setTraceability({{"AB", "letters"}, {"A1", "a-one"}, {"01", "one"}});
    struct Case {
        QString key;
        const char* expected; // nullptr: not found
    };
    std::vector<Case> cases{
        {"ab", "letters"}, {"AB", "letters"}, {"01", "one"}, {"1", nullptr}, {"", nullptr}};
    // None of these is stored, so each must give NotFound. Taken as a pattern, "A%" would find
    // both AB and A1.
    for (const QString& k : awkwardKeys())
        cases.push_back({k, nullptr});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto row = repo().traceability(c.key);
        if (c.expected) {
            ASSERT_TRUE(row.ok());
            EXPECT_EQ(text(row->INST_DESCRIPTION), c.expected);
        } else {
            ASSERT_TRUE(row.notFound());
            EXPECT_EQ(row.error().message, "No current record.");
        }
    }
    EXPECT_EQ(repo().traceability().value().size(), 3u); // nothing was dropped
}

// A path is stored exactly as given, with its backslashes, quotes and wildcard characters. One
// that is too long is refused, with the field named, rather than cut.
TEST_F(SetupRepo, SetRootStoresOrRefuses) {
    struct Case {
        const char* name;
        SetupRepository::Root root;
        QString value;
        // Empty when the path is expected to be stored.
        std::optional<Failure> failure;
    };
    const Case cases[] = {
        {"data path", SetupRepository::Root::DATA_PATH, "C:\\Lab\\Programs", std::nullopt},
        {"quotes", SetupRepository::Root::PROC_PATH, "/lab/O'Brien's %_* procedures", std::nullopt},
        {"too long", SetupRepository::Root::RESULTS_PATH, QString(151, QLatin1Char('x')), Failure::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = writer().setRoot(c.root, c.value);
        if (!c.failure) {
            ASSERT_TRUE(stored.ok()) << stored.error().message.toStdString();
        } else {
            ASSERT_FALSE(stored.ok());
            EXPECT_EQ(stored.error().kind, *c.failure);
            // Fixed to one field because RESULTS_PATH is the only case that is refused.
            EXPECT_EQ(stored.error().field, "RESULTS_PATH");
        }
    }
    // Read after the whole loop, so the later cases, the refused one included, must have left the
    // two stored paths alone.
    const auto row = repo().initialize();
    EXPECT_EQ(text(row->DATA_PATH), "C:\\Lab\\Programs");
    EXPECT_EQ(text(row->PROC_PATH), "/lab/O'Brien's %_* procedures");
    // A read-only repository refuses to write; a table without a row is NotFound.
    EXPECT_TRUE(repo().setRoot(SetupRepository::Root::DATA_PATH, "x").databaseError());
    exec(schema::kSetupDatabaseFile, "DELETE FROM INITIALIZE");
    // There is a single row to update, and a write that finds none must not pass as a success.
    const auto none = writer().setRoot(SetupRepository::Root::DATA_PATH, "x");
    ASSERT_TRUE(none.notFound());
    EXPECT_EQ(none.error().message, "The setup file holds no INITIALIZE row.");
}

// Roles have the numbers 01 to 07. Only the missing ones are added, and rows that exist keep their
// descriptions, as does 12, which lies outside the range.
TEST_F(SetupRepo, RoleRowsAreCompletedWithoutTouchingTheOthers) {
    setTraceability(
        {{"01", "8441A Precision Multi-Product Calibrator"}, {"03", "DEMO MODE"}, {"12", "Shunt"}});
    const auto added = writer().ensureRoleRows();
    ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
    // 01 and 03 are there already, so 02, 04, 05, 06 and 07 are added: five rows.
    EXPECT_EQ(added.value(), 5);
    const auto rows = repo().traceabilitySlots();
    ASSERT_TRUE(rows.ok());
    QStringList keys;
    for (const auto& r : rows.value())
        keys << text(r.INST_NO) + "=" + text(r.INST_DESCRIPTION);
    EXPECT_EQ(keys, (QStringList{"01=8441A Precision Multi-Product Calibrator", "02=", "03=DEMO MODE",
                                 "04=", "05=", "06=", "07=", "12=Shunt"}));
    // A second run finds nothing missing, so the call can be repeated at no cost to the data.
    EXPECT_EQ(writer().ensureRoleRows().value(), 0);
    // A read-only repository refuses, and nothing is half-written.
    exec(schema::kSetupDatabaseFile, "DELETE FROM TRACEABILITY WHERE INST_NO IN ('06', '07')");
    EXPECT_TRUE(repo().ensureRoleRows().databaseError());
    // Eight rows less the two deleted: the refused call added neither of them.
    EXPECT_EQ(repo().traceability().value().size(), 6u);
}

// As text "100" would sort before "11". Slots are compared as numbers, so the order is 2, 10, 11,
// 100.
TEST_F(SetupRepo, SlotOrderIsNumericPastNinetyNine) {
    setTraceability({{"100", "hundred"}, {"11", "eleven"}, {"02", "two"}, {"10", "ten"}});
    const auto rows = repo().traceabilitySlots();
    ASSERT_TRUE(rows.ok());
    QStringList order;
    for (const auto& r : rows.value())
        order << text(r.INST_DESCRIPTION);
    EXPECT_EQ(order, (QStringList{"two", "ten", "eleven", "hundred"}));
}

// The returned value tells whether a row was added. An existing number is no failure: the call
// succeeds with false and leaves the row as it is.
TEST_F(SetupRepo, AddedRowsKeepExistingOnesAndTakeKeysAsValues) {
    struct Case {
        QString key;
        std::optional<QString> location;
        bool added;
    };
    // A new setup file already has 01 but neither 08 nor 13. The last case gives no location,
    // which must be stored as Null.
    std::vector<Case> cases{
        {"08", QStringLiteral("L"), true}, {"01", QStringLiteral("L"), false}, {"13", std::nullopt, true}};
    // Longer keys wouldn't fit INST_NO and would be refused for their width. Of those that stay,
    // "A%" goes in first; if "A?" were then compared as a pattern it would match that row and
    // wrongly count as present.
    for (const QString& k : awkwardKeys())
        if (k.size() <= 5)
            cases.push_back({k, QStringLiteral("L"), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto added = writer().addTraceability(c.key, c.location);
        ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
        EXPECT_EQ(added.value(), c.added);
    }
    // The second case passed the location "L" for 01, yet the row still has the description it was
    // created with.
    EXPECT_EQ(text(repo().traceability("01")->INST_DESCRIPTION), "DEMO MODE"); // untouched
    EXPECT_EQ(text(repo().traceability("08")->Location), "L");
    EXPECT_FALSE(repo().traceability("13")->Location.has_value());
    EXPECT_TRUE(writer().addTraceability("123456", std::nullopt).refused()); // wider than INST_NO
}

// Saving updates a row that exists, found by its INST_NO, and never adds one: 04 is in the new
// setup file, 99 is not and gives NotFound.
TEST_F(SetupRepo, SavedRowWritesEveryFieldOrNothing) {
    TraceabilityRecord row;
    row.INST_NO = "04";
    row.INST_DESCRIPTION = "8500 Electrical Test Calibrator";
    row.SERIAL_NO = "O'Neil; DROP TABLE x";
    row.CERT_NO = "C-1";
    row.CAL_DATE = "01/02/03";
    row.CAL_PERIOD = "52";
    row.IEEE_RS232 = "COM3";
    row.VALUE = "";
    row.Location = "L";
    row.LabProc = "Tester";
    ASSERT_TRUE(writer().saveTraceability(row).ok());
    auto stored = repo().traceability("04");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(text(stored->SERIAL_NO), "O'Neil; DROP TABLE x");
    EXPECT_EQ(text(stored->IEEE_RS232), "COM3");
    EXPECT_FALSE(stored->VALUE.has_value()); // an empty text is stored as Null

    // A value too wide for its field writes nothing of the row.
    TraceabilityRecord wide = row;
    // A value that would fit, next to a CERT_NO of 16 characters that doesn't. If fields were
    // written one by one, NEW could be stored before the refusal; finding the old serial number
    // shows it wasn't.
    wide.SERIAL_NO = "NEW";
    wide.CERT_NO = QString(16, QLatin1Char('9'));
    EXPECT_TRUE(writer().saveTraceability(wide).refused());
    EXPECT_EQ(text(repo().traceability("04")->SERIAL_NO), "O'Neil; DROP TABLE x");

    TraceabilityRecord missing = row;
    missing.INST_NO = "99";
    EXPECT_TRUE(writer().saveTraceability(missing).notFound());

    // Changes the location alone; the serial number read afterwards shows that the rest of the row
    // is kept.
    ASSERT_TRUE(writer().setTraceabilityLocation("04", "S").ok());
    EXPECT_EQ(text(repo().traceability("04")->Location), "S");
    EXPECT_EQ(text(repo().traceability("04")->SERIAL_NO), "O'Neil; DROP TABLE x");
    EXPECT_TRUE(writer().setTraceabilityLocation("99", "S").notFound());
}

} // namespace

namespace {

// Reads one field through a connection of its own and returns the QVariant, so that Null can be
// told from an empty text. The field name becomes part of the statement, as a column can't be
// bound, so pass only a fixed column name. The INITIALIZE row must exist, because the result of
// first() is dereferenced unchecked.
QVariant storedInitialize(RepoFixture& fixture, const QString& field) {
    auto db = common::schema::openDatabase(fixture.dir.path(), schema::kSetupDatabaseFile);
    return db.query(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM INITIALIZE"))
        .first()
        ->value(field);
}

} // namespace

// A field of the record without a value is left as stored, while one that holds an empty string is
// cleared to Null. So LAB_NO keeps "0042" and SIG1 loses "Old" in the same call.
TEST_F(SetupRepo, SaveInitializeWritesTheGivenFieldsAllOrNothing) {
    exec(schema::kSetupDatabaseFile, QStringLiteral("UPDATE INITIALIZE SET LAB_NO = '0042', SIG1 = 'Old'"));
    InitializeRecord values;
    values.CERT_TITLE = QString(60, QLatin1Char('T')); // the whole width
    values.SIG1 = QString();                           // cleared: stored as Null
    values.SIG2 = QStringLiteral("O'Brien; DROP");     // bound, never part of the statement
    ASSERT_TRUE(writer().saveInitialize(values).ok());
    EXPECT_EQ(storedInitialize(*this, "CERT_TITLE").toString(), QString(60, QLatin1Char('T')));
    EXPECT_TRUE(storedInitialize(*this, "SIG1").isNull());
    EXPECT_EQ(storedInitialize(*this, "SIG2").toString(), QStringLiteral("O'Brien; DROP"));
    EXPECT_EQ(storedInitialize(*this, "LAB_NO").toString(), QStringLiteral("0042"))
        << "a field not given is kept";

    // One value too long: nothing of the statement is written.
    InitializeRecord tooLong;
    tooLong.SIG3 = QStringLiteral("New");
    // Eleven characters are too many for LAB_NO. SIG3 alone would have been accepted, so its
    // staying Null shows that the refusal covers the whole record.
    tooLong.LAB_NO = QString(11, QLatin1Char('9'));
    const Status refused = writer().saveInitialize(tooLong);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, Failure::Refused);
    EXPECT_TRUE(storedInitialize(*this, "SIG3").isNull());
    EXPECT_EQ(storedInitialize(*this, "LAB_NO").toString(), QStringLiteral("0042"));

    exec(schema::kSetupDatabaseFile, QStringLiteral("DELETE FROM INITIALIZE"));
    // The same values were stored above, so only the missing row can be the reason for this
    // failure.
    const Status noRow = writer().saveInitialize(values);
    ASSERT_FALSE(noRow.ok());
    EXPECT_EQ(noRow.error().kind, Failure::NotFound);
}
