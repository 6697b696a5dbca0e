// The creators: initial content, refusal to touch an existing database, no partial file
// after a failure, keys and relation of the results database, and the registry's number
// allocation.
#include "common/schema/Creators.h"
#include "common/files/Disks.h"
#include "FullEngine.h"
#include "TestFiles.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

using namespace common;
using namespace common::schema;

namespace {

// The name goes into the SQL text because a table name cannot be bound as a parameter; quoteName
// is what lets a name with a space, such as "Additional Data", be counted.
int rowCount(db::Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteName(table))).toInt();
}

// googletest builds a new fixture object for each TEST_F, so every test here starts in a folder of
// its own and a file left by one test cannot change the file lists another expects.
class SchemaCreators : public ::testing::Test {
protected:
    // A file a killed creation left in the folder; a stale one is older than any live one.
    void leaveCreation(const char* name, bool stale) {
        testsupport::writeBytes(dir.file(name), "SQLite format 3");
        if (!stale)
            return;
        // setFileTime works on an open file alone. ReadWrite keeps the bytes just written, where
        // WriteOnly would empty the file, and the time is set after the write because writing
        // renews it.
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600),
                                     QFileDevice::FileModificationTime));
    }

    testsupport::TempDir dir;
};

// ---------------------------------------------------------------- setup database

TEST(SchemaSetupPaths, DerivedFromTheProgramsFolder) {
    // 54 characters long: a cut at 40 would end in "/laboratory-number-one/s", so a shortened
    // result cannot pass for the whole path.
    const QString longFolder = QStringLiteral("/srv/calibration/laboratory-number-one/site-a/Programs");
    // `data` is the folder less a closing separator; `results` and `proc` replace its last part.
    // Both are empty where no sibling is derived: for the bare name "Programs", and for "C:\Prog",
    // one letter shorter than "C:\Progs", which does get siblings.
    struct Case {
        QString folder, data, results, proc;
    } cases[] = {
        {"C:\\Lab\\Programs", "C:\\Lab\\Programs", "C:\\Lab\\Certificates", "C:\\Lab\\Procedures"},
        {"/lab/Programs/", "/lab/Programs", "/lab/Certificates", "/lab/Procedures"},
        // Siblings, never a relative name or a name cut in the middle.
        {"C:\\Progs", "C:\\Progs", "C:\\Certificates", "C:\\Procedures"},
        {"/home/lab/bin", "/home/lab/bin", "/home/lab/Certificates", "/home/lab/Procedures"},
        {"Programs", "Programs", "", ""},
        {"C:\\Prog", "C:\\Prog", "", ""},
        // Whole paths, never cut to 40 characters.
        {longFolder, longFolder, "/srv/calibration/laboratory-number-one/site-a/Certificates",
         "/srv/calibration/laboratory-number-one/site-a/Procedures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // The test makes none of these folders: the paths are compared as text, which lets Windows
        // and Unix forms stand in one table.
        const SetupPaths p = deriveSetupPaths(c.folder);
        EXPECT_EQ(p.dataPath, c.data);
        EXPECT_EQ(p.resultsPath, c.results);
        EXPECT_EQ(p.procPath, c.proc);
    }
}

TEST_F(SchemaCreators, SetupFileHoldsWholePathsAndTheSevenRoleRows) {
    // The parent's name alone has 51 characters, so the path is past 40 wherever the temporary
    // folder lies.
    const QString programs = dir.file("a-laboratory-folder-name-well-past-forty-characters/Programs");
    ASSERT_TRUE(QDir().mkpath(programs));
    // Collects each value reported to the progress callback in order, so that both the last value
    // and the passing of 100 can be checked after the call.
    std::vector<int> progress;
    const Outcome out = CreateSetupFile(programs, [&](int v) { progress.push_back(v); });
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.path, programs + "/ZynInit.MDB");
    EXPECT_EQ(progress.back(), 0); // the bar is cleared at the end
    EXPECT_NE(std::find(progress.begin(), progress.end(), 100), progress.end());

    // Opened in the default mode rather than ReadOnly, since the UPDATE at the end of this test
    // goes through the same connection.
    auto db = db::Database::open(out.path);
    const auto init = db.query("SELECT * FROM INITIALIZE").all();
    ASSERT_EQ(init.size(), 1u);
    // Guards the test's own premise: with a path of 40 characters or fewer the comparisons below
    // would not show that nothing is cut.
    EXPECT_GT(programs.size(), 40);
    EXPECT_EQ(init[0].text("DATA_PATH"), programs);
    // The test made the Programs folder alone; Certificates and Procedures are expected as paths
    // beside it, derived from its name.
    EXPECT_EQ(init[0].text("RESULTS_PATH"),
              dir.file("a-laboratory-folder-name-well-past-forty-characters/Certificates"));
    EXPECT_EQ(init[0].text("PROC_PATH"),
              dir.file("a-laboratory-folder-name-well-past-forty-characters/Procedures"));
    for (const char* field : {"CERT_TITLE", "SIG1", "IEEE_CARD", "MARGINAL_PASS", "SPARE_5"})
        EXPECT_TRUE(init[0].isNull(field)) << field;

    // INST_NO is text, and sorting it gives the numeric order because the numbers are padded: "01"
    // to "07".
    const auto traceRows = db.query("SELECT * FROM TRACEABILITY ORDER BY INST_NO").all();
    // The seven role rows the run program reads at start.
    ASSERT_EQ(traceRows.size(), 7u);
    // Index 0 stands for row "01" and index 6 for row "07". Rows 01 to 03 carry the text "DEMO
    // MODE"; rows 04 to 07 must hold null there, not an empty text.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(traceRows[i].text("INST_NO"), QStringLiteral("0%1").arg(i + 1));
        if (i < 3)
            EXPECT_EQ(traceRows[i].text("INST_DESCRIPTION"), "DEMO MODE");
        else
            EXPECT_TRUE(traceRows[i].isNull("INST_DESCRIPTION"));
        EXPECT_TRUE(traceRows[i].isNull("IEEE\\RS232"));
    }
    // No field of the setup database keeps an empty text.
    db.exec("UPDATE INITIALIZE SET LAB_NO = ''");
    // The empty text was written by a plain UPDATE, not by insertRow, and still reads back as
    // null, so the rule holds for later edits of the row as well as for its creation.
    EXPECT_TRUE(db.query("SELECT LAB_NO FROM INITIALIZE").first()->isNull("LAB_NO"));
}

TEST_F(SchemaCreators, SetupPathTooWideForItsFieldFailsWithoutAFile) {
    // One folder name of 160 characters is still accepted by common file systems, so mkpath
    // succeeds and the failure comes from the width of the field the path is stored in.
    const QString programs = dir.file(QString(160, QLatin1Char('x')) + "/Programs");
    ASSERT_TRUE(QDir().mkpath(programs));
    const Outcome out = CreateSetupFile(programs);
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.message.isEmpty());
    // entriesOf lists names with a leading dot too, as the tests of killed creations rely on, so
    // an empty list also rules out a temporary copy.
    EXPECT_TRUE(testsupport::entriesOf(programs).isEmpty());
}

// ---------------------------------------------------------------- existing files, failures

TEST_F(SchemaCreators, AnExistingDatabaseInAnyCaseIsLeftAlone) {
    struct Case {
        const char* existing;
        // Brings creators of different signatures to one form: CreateProcedureDB needs a number
        // and wraps its Outcome, and the results database is given its folder with a closing
        // slash.
        std::function<Outcome(const QString&)> create;
        bool titled; // the owning routine shows the "Database Already exists" box
    } cases[] = {
        {"zyninit.mdb", [](const QString& f) { return CreateSetupFile(f); }, false},
        {"ZYNRESDB.mdb", [](const QString& f) { return CreateResultsDatabase(f + "/"); }, true},
        {"UserDB.mdb", [](const QString& f) { return CreateUserDatabase(f); }, true},
        {"QREF.MDB", [](const QString& f) { return CreateProcRegistry(f); }, false},
        {"PROC7.mdb", [](const QString& f) { return CreateProcedureDB(f, 7).outcome; }, false},
        {"procedure summary.RPT", [](const QString& f) { return CreateProcedureSummaryReport(f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        // A folder per case rather than the fixture's: the last check expects the existing file to
        // be the sole entry, which files of earlier cases would upset.
        testsupport::TempDir folder;
        const QString path = folder.file(c.existing);
        // The bytes are no database at all, so the refusal has to come from the file's name and
        // not from opening it.
        testsupport::writeBytes(path, "not to be touched");
        const Outcome out = c.create(folder.path());
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.alreadyExists);
        // For a case that is not titled the title is compared with itself, so this line demands
        // nothing there; the fixed text is required of the results and user databases alone.
        EXPECT_EQ(out.title, c.titled ? QStringLiteral("Database Already exists") : out.title);
        EXPECT_FALSE(out.message.isEmpty());
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("not to be touched"));
        // Besides the untouched bytes, no second file in the creator's own spelling may appear,
        // which a case-sensitive file system would allow.
        EXPECT_EQ(testsupport::entriesOf(folder.path()), QStringList{c.existing});
    }
}

TEST_F(SchemaCreators, AFailurePartWayLeavesNoFileBehind) {
    // The second table repeats a field name: the engine refuses it after the first was made.
    const Outcome lang = CreateLanguageDatabase(dir.file("German.mdb"),
                                                {{"Login", {"OK"}}, {"RVScreen 1", {"Cancel", "CANCEL"}}});
    // SQLite compares column names without regard to case, so "Cancel" and "CANCEL" clash. By then
    // the table Login is made, and the whole file must go, not just the second table.
    EXPECT_FALSE(lang.ok);
    EXPECT_FALSE(lang.message.isEmpty());

    // Set after createTable returns, so a true value proves that the error struck a database that
    // already had content, not one that was never begun.
    bool built = false;
    const Outcome other = createDatabaseFile(dir.path(), "Other.mdb", [&](db::Database& db) {
        db.createTable(userTable());
        built = true;
        // An error thrown while filling must not leave createDatabaseFile: it comes back as a
        // failed Outcome whose message is the error's own text.
        throw db::DbError(db::DbError::Kind::Sql, "disk full");
    });
    EXPECT_TRUE(built);
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.message, "disk full");
    EXPECT_TRUE(testsupport::entriesOf(dir.path()).isEmpty()); // neither the files nor their temporary copies
}

// The engine's own "disk full" is said as a full disk, naming its folder, even where the file
// system still reports room (a quota, a disk filled between the check and the write).
TEST_F(SchemaCreators, AProcedureFileTheEngineFindsNoRoomForIsSaidAsAFullDisk) {
    const QString path = dir.file("placing.mdb");
    // The lambda bounds the life of FullEngine: it is destroyed once the outcome is built, so the
    // second creation below meets an engine that has room again.
    const Outcome made = [&] {
        testsupport::FullEngine full;
        return CreateProcedureFileAt(path, QStringLiteral("Procedure 7"));
    }();
    EXPECT_FALSE(made.ok);
    // The message is expected to name the folder, dir.path(), and not the file, and to carry the
    // procedure's title that was passed to the creation.
    EXPECT_EQ(made.message, files::diskFullMessage(dir.path(), QStringLiteral("Procedure 7 was not made")));
    // The same creation once the engine has room again.
    QFile::remove(path);
    EXPECT_TRUE(CreateProcedureFileAt(path, QStringLiteral("Procedure 7")).ok);
}

TEST_F(SchemaCreators, AMissingFolderIsReportedAndNothingIsCreated) {
    const QString missing = dir.file("no-such-folder");
    // All six creators run while this list is built, before the first check. Had one of them made
    // the missing folder, those after it could have succeeded there and would fail the checks
    // below.
    for (const Outcome& out : {CreateResultsDatabase(missing), CreateUserDatabase(missing),
                               CreateProcRegistry(missing), CreateProcedureDB(missing, 1).outcome,
                               CreateSetupFile(missing), CreateProcedureSummaryReport(missing)}) {
        EXPECT_FALSE(out.ok);
        // A missing folder must be told apart from an existing database, since a caller may react
        // differently to the two refusals.
        EXPECT_FALSE(out.alreadyExists);
        EXPECT_FALSE(out.message.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// ---------------------------------------------------------------- results database

TEST_F(SchemaCreators, ResultsKeysAndRelation) {
    ASSERT_TRUE(CreateResultsDatabase(dir.path()).ok);
    auto db = db::Database::open(dir.file("ZynResDB.MDB"));
    for (const char* t : {"Instruments", "Calibrations", "Results", "Additional Data"})
        EXPECT_EQ(rowCount(db, t), 0) << t;

    // Unlike the fields of the setup database, Serial_no keeps an empty text as it is given
    // instead of turning it into null.
    insertRow(db, "Instruments", {{"Inst_ID", "P0000001"}, {"Serial_no", ""}});
    EXPECT_EQ(db.query("SELECT Serial_no FROM Instruments").first()->value("Serial_no"),
              QVariant(QString("")));

    // A calibration of an unknown unit is refused by CalRelation.
    EXPECT_THROW(insertRow(db, "Calibrations", {{"Inst_ID", "P9999999"}, {"Cal_Ref", 1}}), db::DbError);
    insertRow(db, "Calibrations", {{"Inst_ID", "P0000001"}, {"Cal_Ref", 1}, {"Cert_No", "C1"}});
    // One key per unit and sequence number.
    EXPECT_THROW(insertRow(db, "Calibrations", {{"Inst_ID", "P0000001"}, {"Cal_Ref", 1}}), db::DbError);
    // The memo is accepted with a line break in it; the rule against line breaks tested further
    // down concerns the registry's fields.
    insertRow(db, "Additional Data",
              {{"Inst_ID", "P0000001"}, {"Cal_Ref", 1}, {"JobMemo", "line 1\r\nline 2"}});
    insertRow(db, "Results", {{"Inst_ID", "P0000001"}, {"Cert_No", "C1"}, {"Test_No", 1}});

    // Renaming the unit carries over to its calibrations only.
    db.exec("UPDATE Instruments SET Inst_ID = 'P0000042' WHERE Inst_ID = 'P0000001'");
    // The relation updates the calibration's Inst_ID along with the unit's. Results and Additional
    // Data keep P0000001, an ID that no row of Instruments has any more, so code that renames a
    // unit must update those two tables itself.
    EXPECT_EQ(db.scalar("SELECT Inst_ID FROM Calibrations").toString(), "P0000042");
    EXPECT_EQ(db.scalar("SELECT Inst_ID FROM Results").toString(), "P0000001");
    EXPECT_EQ(db.scalar("SELECT Inst_ID FROM \"Additional Data\"").toString(), "P0000001");
    // A unit with calibrations cannot be deleted (no cascading delete).
    EXPECT_THROW(db.exec("DELETE FROM Instruments"), db::DbError);

    // Certificate numbers are unique across units: the key is certificate and line.
    EXPECT_THROW(insertRow(db, "Results", {{"Inst_ID", "P0000002"}, {"Cert_No", "C1"}, {"Test_No", 1}}),
                 db::DbError);
    // No unit P0000002 was ever added to Instruments, yet the row is accepted: Results is not
    // bound to Instruments, so the refusal just before came from the key (C1, 1) alone.
    insertRow(db, "Results", {{"Inst_ID", "P0000002"}, {"Cert_No", "C2"}, {"Test_No", 1}});
    // The two rows are C1 and C2; the refused insert left nothing.
    EXPECT_EQ(rowCount(db, "Results"), 2);
}

// ---------------------------------------------------------------- registry

class SchemaRegistry : public SchemaCreators {
protected:
    // A fatal failure in SetUp keeps the test body from running, so tests of this fixture can
    // count on an empty registry being there.
    void SetUp() override { ASSERT_TRUE(CreateProcRegistry(dir.path()).ok); }
    // Writes the rows directly instead of through RegisterProcedure, so that a test can plant
    // values such as "", "abc" or "03" and need not create a procedure file for each number.
    void addRows(const QStringList& numbers) {
        auto db = db::Database::open(dir.file("Qref.MDB"));
        for (const QString& n : numbers)
            insertRow(db, "INSTINFO", {{"PROCEDURE", n}});
    }
    // Opens a connection of its own for each count, so what it reports is what has been committed
    // to the file.
    int rows() {
        auto db = db::Database::open(dir.file("Qref.MDB"));
        return rowCount(db, "INSTINFO");
    }
};

TEST_F(SchemaRegistry, AllocatesTheLowestFreeNumber) {
    // The number wanted is the first gap, not one past the highest: rows 1, 2 and 4 give 3. A
    // status text is expected in the empty mode when the registry has rows; the empty registry and
    // the modes SAVE, GENWEB and LOAD give none.
    struct Case {
        QStringList rows;
        QString mode;
        int expected;
        QStringList status;
    } cases[] = {
        {{}, "", 1, {}},
        {{"1", "2", "4"}, "", 3, {"Procedure allocated : 'proc3.mdb'."}},
        {{"2", "3"}, "", 1, {"Procedure allocated : 'proc1.mdb'."}},
        {{"", "abc", "1"}, "", 2, {"Procedure allocated : 'proc2.mdb'."}}, // blanks and texts block nothing
        {{"1"}, "SAVE", 2, {}},
        {{"1"}, "GENWEB", 2, {}},
        {{"1"}, "LOAD", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(',').toStdString() + " " + c.mode.toStdString());
        // The registry must be deleted first, because CreateProcRegistry refuses a folder that
        // already has one. The allocation of the previous case has ended with its loop pass, so
        // its claim no longer holds a number.
        QFile::remove(dir.file("Qref.MDB"));
        ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
        addRows(c.rows);
        const Allocation a = AllocateProcNumber(dir.path(), c.mode);
        ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
        EXPECT_EQ(a.number, c.expected);
        EXPECT_EQ(a.statusTexts, c.status);
    }
}

TEST_F(SchemaRegistry, AnUnregisteredFileOnTheNumberIsSetAside) {
    addRows({"1", "2"});
    // With 1 and 2 registered the next number is 3, and this file is in its way although its name
    // is spelled in other letter cases than "proc3.mdb".
    testsupport::writeBytes(dir.file("PROC3.mdb"), "old procedure");
    // "proc3.nr" and "proc3.nr1" are both taken, so the file has to go to "proc3.nr2"; overwriting
    // either would lose a procedure set aside earlier.
    testsupport::writeBytes(dir.file("proc3.nr"), "older");
    testsupport::writeBytes(dir.file("proc3.nr1"), "oldest");
    const Allocation a = AllocateProcNumber(dir.path());
    ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
    EXPECT_EQ(a.number, 3);
    // The order counts: the caution about the unregistered file comes before the number allocated.
    EXPECT_EQ(a.statusTexts, (QStringList{"Caution! Unregistered procedure(s) detected.",
                                          "Procedure allocated : 'proc3.mdb'."}));
    EXPECT_EQ(a.setAsideTo, dir.file("proc3.nr2"));
    EXPECT_EQ(testsupport::readBytes(dir.file("proc3.nr2")), QByteArray("old procedure"));
    EXPECT_EQ(testsupport::readBytes(dir.file("proc3.nr")), QByteArray("older"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("PROC3.mdb")));
}

TEST_F(SchemaRegistry, TheFileSetAsideIsTheNumbersOwnSpellingFirst) {
    addRows({"1", "2"});
    // The third case has two files whose names differ in letter case alone, so it needs a
    // case-sensitive file system; there "proc3.MDB" is moved and the other stays. The last case
    // holds near misses: a longer number, and a name that merely contains "proc3.MDB".
    const struct {
        QStringList present;
        QString setAside;
        QStringList left;
    } cases[] = {
        {{"proc3.MDB"}, "proc3.MDB", {}},
        {{"PROC3.mdb"}, "PROC3.mdb", {}},
        {{"PROC3.mdb", "proc3.MDB"}, "proc3.MDB", {"PROC3.mdb"}},
        {{"proc30.MDB", ".proc3.MDB.lock.x"}, "", {"proc30.MDB", ".proc3.MDB.lock.x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present.join(',').toStdString());
        for (const QString& name : c.present)
            testsupport::writeBytes(dir.file(name), name.toUtf8());
        // Number 3 comes up in every pass because nothing is registered and the claim ends with
        // `a` at the close of the pass.
        const Allocation a = AllocateProcNumber(dir.path());
        ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
        EXPECT_EQ(a.number, 3);
        if (c.setAside.isEmpty()) {
            EXPECT_TRUE(a.setAsideTo.isEmpty());
        } else {
            EXPECT_EQ(a.setAsideTo, dir.file("proc3.nr"));
            // Each file was filled with its own name, so the content of "proc3.nr" tells which of
            // the two spellings was moved.
            EXPECT_EQ(testsupport::readBytes(dir.file("proc3.nr")), c.setAside.toUtf8());
        }
        for (const QString& name : c.left)
            EXPECT_TRUE(QFileInfo::exists(dir.file(name))) << name.toStdString();
        // Clears the files of this case, including the one set aside; a remaining "proc3.nr" would
        // push the next case's file to another suffix.
        for (const QString& name : c.present + QStringList{"proc3.nr"})
            QFile::remove(dir.file(name));
    }
}

TEST_F(SchemaRegistry, ANumberInUseIsNeverRegisteredTwice) {
    // "03" is planted to show that the registry's texts are compared as numbers: it must block
    // number 3 just as "1" blocks number 1.
    addRows({"1", "03"});
    for (int number : {1, 3}) {
        const Outcome out = RegisterProcedure(dir.path(), number, "M", "Maker", "Desc", "1.0");
        EXPECT_FALSE(out.ok) << number;
        EXPECT_FALSE(out.message.isEmpty());
    }
    EXPECT_FALSE(RegisterProcedure(dir.path(), 0, "M", "Maker", "Desc", "1.0").ok);
    EXPECT_FALSE(RegisterProcedure(dir.path(), 40000, "M", "Maker", "Desc", "1.0").ok);
    // A model longer than its 10 characters fails the write; nothing is added.
    EXPECT_FALSE(RegisterProcedure(dir.path(), 2, "MODEL-TOO-LONG", "Maker", "Desc", "1.0").ok);
    // None of the five refused registrations left a row, so the two planted ones are all there is.
    EXPECT_EQ(rows(), 2);

    // The whole flow: allocate, create, register; the next allocation moves on.
    const Allocation a = AllocateProcNumber(dir.path());
    // 1 and "03" are in use, which leaves 2. `a` stays alive through the creation and the
    // registration, so the number remains claimed until its row exists.
    ASSERT_EQ(a.number, 2);
    const ProcedureCreation created = CreateProcedureDB(dir.path(), a.number);
    ASSERT_TRUE(created.outcome.ok);
    EXPECT_EQ(created.currentProc, "proc2");
    EXPECT_TRUE(QFileInfo::exists(dir.file("proc2.MDB")));
    ASSERT_TRUE(RegisterProcedure(dir.path(), a.number, "DM-1", "Maker", "Meter", "1.0/N").ok);
    auto db = db::Database::open(dir.file("Qref.MDB"));
    const auto row = db.query("SELECT * FROM INSTINFO WHERE PROCEDURE = :p").bind("p", "2").first();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("MODEL"), "DM-1");
    EXPECT_EQ(row->text("VERSION"), "1.0/N");
    // The stock code and the ID number were left out of the call and must be stored as null, not
    // as empty texts.
    EXPECT_TRUE(row->isNull("IDNUMBER"));
    EXPECT_TRUE(row->isNull("Stock Code"));
    db.close();
    // Rows 1, 2 and "03" now exist, so the lowest free number is 4.
    EXPECT_EQ(AllocateProcNumber(dir.path()).number, 4);
}

TEST_F(SchemaRegistry, ATextThatWouldBreakTheRegistrysLinesIsRefusedNamingItsField) {
    // The registry is listed line by line, and its model names the procedure's folders.
    const struct {
        // The column's name as the message must give it, for example "Stock Code" with its space,
        // which is not the name of the struct's member.
        const char* field;
        RegistryEntry entry;
    } cases[] = {
        {"MODEL", {"a\nb", "Maker", "Desc", "1.0"}},
        {"MANUFACTURER", {"M", "Mak\rer", "Desc", "1.0"}},
        {"DESCRIPTION", {"M", "Maker", "Digital\tmeter", "1.0"}},
        {"VERSION", {"M", "Maker", "Desc", QString::fromUtf8("1.0\u2028")}},
        {"Stock Code", {"M", "Maker", "Desc", "1.0", QStringLiteral("S") + QChar(0)}},
        {"IDNUMBER", {"M", "Maker", "Desc", "1.0", std::nullopt, QString::fromUtf8("ID\u0085")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const RegistryEntry& e = c.entry;
        const Outcome direct = RegisterProcedure(dir.path(), 5, e.model, e.manufacturer, e.description,
                                                 e.version, e.stockCode, e.idNumber);
        EXPECT_FALSE(direct.ok);
        EXPECT_TRUE(direct.message.startsWith(QStringLiteral("The field %1 holds a line break").arg(c.field)))
            << direct.message.toStdString();
        // The callback would write a file and report success, so the failure can come from the
        // entry alone. The same entry is tried on both ways into the registry, since either could
        // let the text through.
        const RegisteredProcedure made = AllocateAndRegisterProcedure(
            dir.path(), "LOAD", e, [](int, const QString& path, const files::FolderListing&) {
                testsupport::writeBytes(path, "procedure");
                Outcome ok;
                ok.ok = true;
                return ok;
            });
        EXPECT_FALSE(made.allocation.outcome.ok);
        EXPECT_TRUE(made.allocation.outcome.message.contains(QLatin1String(c.field)));
        EXPECT_EQ(rows(), 0);
        // The registry is empty, so the number would have been 1; whether or not the callback ran,
        // no file may remain under it.
        EXPECT_FALSE(QFileInfo::exists(dir.file("proc1.MDB")));
    }
    // A blank, a no-break space and letters of other scripts are texts like any other.
    EXPECT_TRUE(RegisterProcedure(dir.path(), 5, QString::fromUtf8("M 1\u00a0A"), QString::fromUtf8("Prüf"),
                                  "Desc", "1.0")
                    .ok);
}

TEST_F(SchemaRegistry, ANumberMadeAndRegisteredInOneStepLeavesNothingWhenAStepFails) {
    addRows({"1", "2", "4"});
    testsupport::writeBytes(dir.file("proc3.MDB"), "unregistered");
    RegistryEntry entry;
    entry.model = "DM-1";
    entry.manufacturer = "Maker";
    entry.description = "Copy of Meter";
    entry.version = "1.0";
    entry.stockCode = "S-12";
    const auto makeFile = [&](int number, const QString& path, const files::FolderListing& procedures) {
        // The listing is the folder as it stands after the unregistered file was set aside.
        EXPECT_EQ(procedures.find("proc3.MDB").presence, files::Presence::Missing);
        // The lookup in "PROC3.nr" for a file set aside as "proc3.nr" also shows that the listing
        // matches names without regard to case. The file stays there after the first failing step,
        // so this holds in the later calls too.
        EXPECT_EQ(procedures.find("PROC3.nr").presence, files::Presence::Found);
        testsupport::writeBytes(path, "made");
        Outcome made;
        // Success depends on the number, so a wrong allocation turns into a failed step instead of
        // a file under another number.
        made.ok = number == 3;
        return made;
    };
    const struct {
        const char* step;
        QString model;
        bool makeFails;
    } failures[] = {
        {"the file cannot be made", "DM-1", true},
        {"the row is refused (model too long)", "MODEL-TOO-LONG", false},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.step);
        RegistryEntry refused = entry;
        refused.model = f.model;
        const RegisteredProcedure failed = AllocateAndRegisterProcedure(
            dir.path(), "LOAD", refused,
            [&](int number, const QString& path, const files::FolderListing& listing) {
                // makeFile has already written the file when the step is turned into a failure, so
                // the case checks that a file present at that moment is removed again.
                Outcome made = makeFile(number, path, listing);
                made.ok = made.ok && !f.makeFails;
                return made;
            });
        EXPECT_FALSE(failed.allocation.outcome.ok);
        // With no claim left, number 3 is free at once; the successful call after the loop relies
        // on getting it.
        EXPECT_FALSE(failed.allocation.claim);
        EXPECT_EQ(rows(), 3);
        EXPECT_FALSE(QFileInfo::exists(dir.file("proc3.MDB")));
    }

    const RegisteredProcedure made = AllocateAndRegisterProcedure(dir.path(), "LOAD", entry, makeFile);
    ASSERT_TRUE(made.allocation.outcome.ok) << made.allocation.outcome.message.toStdString();
    EXPECT_EQ(made.allocation.number, 3);
    ASSERT_TRUE(made.procedures);
    // The listing handed back already includes the file just made, under its real spelling, though
    // it is asked for in another letter case.
    EXPECT_EQ(made.procedures->find("proc3.mdb").path, dir.file("proc3.MDB"));
    EXPECT_EQ(testsupport::readBytes(dir.file("proc3.MDB")), QByteArray("made"));
    auto db = db::Database::open(dir.file("Qref.MDB"));
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    const auto row = db.query("SELECT * FROM INSTINFO WHERE PROCEDURE = :p").bind("p", "3").first();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("MODEL"), "DM-1");
    EXPECT_EQ(row->text("DESCRIPTION"), "Copy of Meter");
    EXPECT_EQ(row->text("Stock Code"), "S-12");
    EXPECT_TRUE(row->isNull("IDNUMBER"));
    db.close();

    // Without a registry nothing is made.
    ASSERT_TRUE(QFile::remove(dir.file("Qref.MDB")));
    // Shows that the missing registry is noticed before the callback runs, so there is no file to
    // take back.
    bool called = false;
    const RegisteredProcedure missing = AllocateAndRegisterProcedure(
        dir.path(), "LOAD", entry, [&](int, const QString&, const files::FolderListing&) {
            called = true;
            return Outcome{};
        });
    EXPECT_TRUE(missing.allocation.outcome.missing);
    EXPECT_FALSE(called);
}

// The one-step registration on the registry connection a program keeps: used while it is of
// the registry found and in no transaction of its own; otherwise the row still lands,
// committed, in the registry found, through a connection of the step's own.
TEST_F(SchemaRegistry, ARegistrationUsesTheKeptConnectionOnlyWhenItCanCommitThere) {
    addRows({"1"});
    testsupport::TempDir elsewhere;
    ASSERT_TRUE(CreateProcRegistry(elsewhere.path()).ok);
    db::Database kept = db::Database::open(dir.file("Qref.MDB"));
    db::Database otherRegistry = db::Database::open(elsewhere.file("Qref.MDB"));
    // sqlite3_total_changes counts the rows changed through one connection since it was opened,
    // which tells whether a row went through the kept connection or another. The Qt driver's
    // handle is a QVariant holding a sqlite3 pointer, hence the cast to a pointer to that pointer.
    const auto changesOn = [](db::Database& connection) {
        return sqlite3_total_changes(
            *static_cast<sqlite3* const*>(connection.connection().driver()->handle().constData()));
    };
    const auto makeFile = [](int, const QString& path, const files::FolderListing&) {
        testsupport::writeBytes(path, "made");
        Outcome made;
        made.ok = true;
        return made;
    };
    // A new connection sees committed rows alone, so a row still waiting in another connection's
    // transaction would be missing here. Ordering by rowid gives the order of insertion.
    const auto numbersSeenElsewhere = [&] {
        auto fresh = db::Database::open(dir.file("Qref.MDB"));
        QStringList numbers;
        for (const db::Row& row : fresh.query("SELECT PROCEDURE FROM INSTINFO ORDER BY rowid").all())
            numbers << row.text("PROCEDURE");
        return numbers;
    };
    RegistryEntry entry;
    entry.model = "DM-1";

    // Twice on the kept connection: the second step sees the first one's row.
    QStringList asked;
    // The step passes the path of the registry it found. Recording it shows that the connection is
    // asked for once per step, and for which file.
    const KeptRegistry keptRegistry = [&](const QString& path) -> db::Database& {
        asked << path;
        return kept;
    };
    for (const int expected : {2, 3}) {
        const RegisteredProcedure made =
            AllocateAndRegisterProcedure(dir.path(), "LOAD", entry, makeFile, keptRegistry);
        ASSERT_TRUE(made.allocation.outcome.ok) << made.allocation.outcome.message.toStdString();
        EXPECT_EQ(made.allocation.number, expected);
    }
    EXPECT_EQ(asked, (QStringList{dir.file("Qref.MDB"), dir.file("Qref.MDB")}));
    EXPECT_EQ(changesOn(kept), 2);
    // A step must end its transaction on the shared connection; one left open would send the next
    // registration to a connection of its own.
    EXPECT_FALSE(kept.inTransaction());
    EXPECT_EQ(numbersSeenElsewhere(), (QStringList{"1", "2", "3"}));

    // A connection of another registry is left alone.
    const RegisteredProcedure beside = AllocateAndRegisterProcedure(
        dir.path(), "LOAD", entry, makeFile, [&](const QString&) -> db::Database& { return otherRegistry; });
    ASSERT_TRUE(beside.allocation.outcome.ok) << beside.allocation.outcome.message.toStdString();
    // Both registries have the same file name in different folders, so the whole path has to
    // decide. The row, number 4, went to the registry in `dir` through another connection.
    EXPECT_EQ(changesOn(otherRegistry), 0);
    EXPECT_EQ(otherRegistry.scalar("SELECT COUNT(*) FROM INSTINFO").toInt(), 0);

    // Inside a transaction of its own the kept connection would only have made a savepoint,
    // committed when that transaction ends: the row is committed at once instead.
    {
        const db::ReadTransaction open = kept.readTransaction();
        ASSERT_TRUE(kept.inTransaction());
        const RegisteredProcedure inside =
            AllocateAndRegisterProcedure(dir.path(), "LOAD", entry, makeFile, keptRegistry);
        ASSERT_TRUE(inside.allocation.outcome.ok) << inside.allocation.outcome.message.toStdString();
        EXPECT_EQ(inside.allocation.number, 5);
        // Read while the kept connection's transaction is still open: 5 is there already, so it
        // did not wait for that transaction to end.
        EXPECT_EQ(numbersSeenElsewhere(), (QStringList{"1", "2", "3", "4", "5"}));
    }
    // Still the two rows of the first loop: numbers 4 and 5 were written through other
    // connections.
    EXPECT_EQ(changesOn(kept), 2);
}

TEST_F(SchemaRegistry, NoNumberPastThePROCEDUREFieldIsHandedOutAndAFullRegistryIsSaid) {
    {
        auto registry = db::Database::open(dir.file("Qref.MDB"));
        // One transaction around all 9998 inserts; without it each insert would be committed by
        // itself, which is far slower.
        auto t = registry.transaction();
        for (int n = 1; n <= 9998; ++n)
            insertRow(registry, "INSTINFO", {{"PROCEDURE", QString::number(n)}});
        t.commit();
    }
    const Allocation last = AllocateProcNumber(dir.path());
    ASSERT_TRUE(last.outcome.ok) << last.outcome.message.toStdString();
    EXPECT_EQ(last.number, 9999);
    ASSERT_TRUE(RegisterProcedure(dir.path(), last.number, "M", "Maker", "Last", "1.0").ok);

    // Numbers of five digits would not fit the four characters of PROCEDURE.
    const Allocation full = AllocateProcNumber(dir.path());
    EXPECT_FALSE(full.outcome.ok);
    // A failed allocation gives number 0, which RegisterProcedure and CreateProcedureDB both
    // refuse, so a caller that overlooks the failure cannot use it.
    EXPECT_EQ(full.number, 0);
    EXPECT_EQ(full.outcome.message,
              "The procedure registry is full: every procedure number from 1 to 9999 is in use.");
    EXPECT_EQ(rows(), 9999);
}

TEST_F(SchemaCreators, ACreationKilledPartWayLeavesNothingOnceTheDatabaseIsCreatedAgain) {
    // Left by creations that were killed: a stale one with its journal, a young one whose
    // creator may still run, and a stale one of another database.
    const char* stale = ".Qref.MDB.creating-0badf00d";
    const char* young = ".Qref.MDB.creating-12345678";
    // As old as the first one, but belonging to the results database: creating the registry clears
    // remains of its own file name and must leave this one.
    const char* other = ".ZynResDB.MDB.creating-0badf00d";
    // The comparison is between pointers, which works because the list holds the very pointers
    // declared above; every name but `young` is made stale.
    for (const char* name : {stale, young, other})
        leaveCreation(name, name != young);
    // The journal goes with its database although its own time is recent: it is the age of the
    // creation it belongs to that decides.
    testsupport::writeBytes(dir.file(QString(stale) + "-journal"), "journal");
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    EXPECT_EQ(testsupport::entriesOf(dir.path()), (QStringList{young, other, "Qref.MDB"}));
}

TEST_F(SchemaCreators, AnAllocationRemovesStaleProcedureCreationsOfEveryNumber) {
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    // Left by killed creations of numbers that are registered now (or were given up): only
    // an allocation comes by again.
    const char* stale[] = {".proc3.MDB.creating-0badf00d", ".PROC17.mdb.creating-00c0ffee",
                           ".proc9999.MDB.creating-12345678"};
    const char* young = ".proc4.MDB.creating-0badf00d";
    const char* notACreation = ".proc5.mdb.lock";
    // `notACreation` is made as old as the stale ones, so its survival is owed to its name and not
    // to its age.
    for (const char* name : {stale[0], stale[1], stale[2], young, notACreation})
        leaveCreation(name, name != young);
    testsupport::writeBytes(dir.file(QString(stale[1]) + "-journal"), "journal");
    Allocation a = AllocateProcNumber(dir.path());
    ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
    // The remains of numbers 3, 17 and 9999 are removed although the number handed out is 1.
    EXPECT_EQ(a.number, 1);
    // The claim is given up before the folder is listed, so the exact list below describes a
    // folder without a live allocation. The registry's lock file is expected to stay.
    a.claim.reset();
    EXPECT_EQ(testsupport::entriesOf(dir.path()),
              (QStringList{young, notACreation, ".qref.mdb.lock", "Qref.MDB"}));
}

TEST_F(SchemaCreators, AMissingRegistryOrProcedureIsReportedNeverCreated) {
    const Allocation a = AllocateProcNumber(dir.path());
    EXPECT_FALSE(a.outcome.ok);
    EXPECT_TRUE(a.outcome.missing);
    EXPECT_TRUE(a.outcome.message.startsWith("File not found"));
    const Outcome r = RegisterProcedure(dir.path(), 1, "M", "Maker", "Desc", "1.0");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.missing);
    // EXPECT_THROW could not look at the error's kind, which must be Missing so that callers can
    // tell an absent procedure from a damaged one. ADD_FAILURE covers the case where nothing is
    // thrown.
    try {
        openProcedureDatabase(dir.path(), 12);
        ADD_FAILURE() << "opened a missing procedure";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::Missing);
    }
    EXPECT_THROW(openDatabase(dir.path(), kRegistryFile), db::DbError);
    // With no registry in the folder, the attempts must not leave even a lock file behind.
    EXPECT_TRUE(testsupport::entriesOf(dir.path()).isEmpty());
}

TEST_F(SchemaCreators, ProceduresOpenInAnyLetterCase) {
    ASSERT_TRUE(CreateProcedureDB(dir.path(), 12).outcome.ok);
    // Renamed outside the library, as a copy from another system might arrive; opening has to find
    // the file by number whatever its spelling.
    ASSERT_TRUE(QFile::rename(dir.file("proc12.MDB"), dir.file("PROC12.mdb")));
    auto db = openProcedureDatabase(dir.path(), 12, db::Database::Mode::ReadOnly);
    EXPECT_TRUE(db.hasTable("Test_Information"));
}

TEST_F(SchemaCreators, AFailedProcedureCreationLeavesTheCurrentProcedureToTheCaller) {
    ASSERT_TRUE(CreateProcedureDB(dir.path(), 5).outcome.ok);
    // The whole content is kept for comparison, so even a change that leaves the file a valid
    // database would show.
    const auto before = testsupport::readBytes(dir.file("proc5.MDB"));
    const ProcedureCreation again = CreateProcedureDB(dir.path(), 5);
    EXPECT_FALSE(again.outcome.ok);
    EXPECT_TRUE(again.currentProc.isEmpty()); // the caller keeps its current procedure
    EXPECT_EQ(testsupport::readBytes(dir.file("proc5.MDB")), before);
    EXPECT_FALSE(CreateProcedureDB(dir.path(), 0).outcome.ok);
    EXPECT_FALSE(CreateProcedureDB(dir.path(), 32768).outcome.ok);
}

} // namespace
