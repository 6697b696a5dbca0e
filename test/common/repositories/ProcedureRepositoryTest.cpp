// The procedure model: INSTRUMENT_INFORMATION and TEST_INFORMATION of procN.MDB, read once.
#include "common/repositories/ProcedureRepository.h"
#include "RepoFixture.h"

using namespace repotest;
using namespace common::repositories;

namespace {

// Checks how load() turns a procedure's database file into a model, and how it reports a file it
// cannot read. SetUp creates a new proc7.MDB, the helpers write rows straight into its two tables,
// and the tests then load through repo() and compare the model's optional fields. Each repo() call
// builds a new repository, but they share the fixture's connections, so a connection opened by one
// load is still there for the next. A test that replaces the file on disk therefore closes the
// connections first.
class ProcedureRepo : public RepoFixture {
protected:
    void SetUp() override { ASSERT_TRUE(schema::CreateProcedureDB(dir.path(), 7).outcome.ok); }
    // The number is a QVariant so that a test can store Null by passing QVariant().
    void test(const QVariant& number, const QString& title, const Values& more = {}) {
        Values v{{"TEST_NUMBER", number}, {"TEST_TITLE", title}};
        v.insert(v.end(), more.begin(), more.end());
        insert("proc7.MDB", "TEST_INFORMATION", v);
    }
    void header(const QString& maker, const Values& more = {}) {
        Values v{{"MANUFACTURER", maker}};
        v.insert(v.end(), more.begin(), more.end());
        insert("proc7.MDB", "INSTRUMENT_INFORMATION", v);
    }
    ProcedureRepository repo() { return ProcedureRepository(connections, dir.path()); }
};

TEST_F(ProcedureRepo, TestsAreInTestNumberOrderThenStoredOrder) {
    test(3, "c");
    test(1, "a1");
    test(2, "b");
    test(1, "a2");
    test(QVariant(), "null number");
    // Sorted as text, 10 would fall between 1 and 2. The expected list has it last, so the order
    // must be numeric.
    test(10, "j");
    test(1, "a3");
    header("First maker");
    header("Second maker");
    const auto model = repo().load("PROC7");
    ASSERT_TRUE(model.ok()) << model.error().message.toStdString();
    QStringList titles;
    for (const auto& t : model->TEST_INFORMATION)
        titles << text(t.TEST_TITLE);
    // Null comes before the numbers, and the three tests numbered 1 keep the order in which they
    // were inserted.
    EXPECT_EQ(titles, (QStringList{"null number", "a1", "a2", "a3", "b", "c", "j"}));
    EXPECT_EQ(model->TEST_INFORMATION[1].TEST_NUMBER, QString("1"));
    EXPECT_FALSE(model->TEST_INFORMATION[0].TEST_NUMBER.has_value());
    ASSERT_TRUE(model->INSTRUMENT_INFORMATION.has_value());
    // With two header rows stored, the model takes the first.
    EXPECT_EQ(text(model->INSTRUMENT_INFORMATION->MANUFACTURER), "First maker");
    EXPECT_EQ(model->ProcName, "PROC7");
    // The caller asked for PROC7: the lookup ignores case, and Path keeps the file's own spelling.
    EXPECT_TRUE(model->Path.endsWith("proc7.MDB"));
}

TEST_F(ProcedureRepo, FieldsWithAwkwardNamesAndNulls) {
    // Stored names may hold characters a C++ identifier cannot, so members are spelled
    // differently: TOLERANCE(-VALUE) becomes TOLERANCE_MINUS_VALUE and %READING becomes
    // PCT_READING.
    test(1, "t",
         {{"TOLERANCE(-VALUE)", "2"},
          {"%READING", "0.5"},
          {"BEFORE_TEST_SCAN/TEXT", "pic"},
          {"IEEE_TO_INST(10)", "OUT 1V"},
          {"Readback Inst", "R"},
          {"Pre_Com", "memo text"},
          {"TEST_VALUE", ""}});
    header("M", {{"5051TERM", "T"}, {"COMM(3)", "comment"}, {"IDENT/STORES_NUMBER", "S1"}});
    const auto model = repo().load("proc7");
    ASSERT_TRUE(model.ok());
    const TestInformation& t = model->TEST_INFORMATION.front();
    EXPECT_EQ(t.TOLERANCE_MINUS_VALUE, QString("2"));
    EXPECT_EQ(t.PCT_READING, QString("0.5"));
    EXPECT_EQ(t.BEFORE_TEST_SCAN_TEXT, QString("pic"));
    EXPECT_EQ(t.IEEE_TO_INST_10, QString("OUT 1V"));
    EXPECT_EQ(t.Readback_Inst, QString("R"));
    EXPECT_EQ(t.Pre_Com, QString("memo text"));
    EXPECT_EQ(t.TEST_VALUE, QString("")); // an empty text is not Null
    EXPECT_FALSE(t.FREQUENCY.has_value());
    const InstrumentInformation& h = *model->INSTRUMENT_INFORMATION;
    EXPECT_EQ(h._5051TERM, QString("T"));
    EXPECT_EQ(h.COMM_3, QString("comment"));
    EXPECT_EQ(h.IDENT_STORES_NUMBER, QString("S1"));
    EXPECT_FALSE(h.Uncert_State.has_value());
    // This asks whether the table has the column, not whether the row has a value: Uncert_State is
    // Null here and is still reported. Case does not matter.
    EXPECT_TRUE(model->hasInstrumentInformationField(u"uncert_state"));
    EXPECT_TRUE(model->hasTestInformationField(u"TOLERANCE(+VALUE)"));
}

TEST_F(ProcedureRepo, AnOlderFileWithoutSomeFields) {
    exec("proc7.MDB", "ALTER TABLE INSTRUMENT_INFORMATION DROP COLUMN Uncert_State");
    header("Old");
    test(1, "t");
    const auto model = repo().load("PROC7");
    ASSERT_TRUE(model.ok()) << model.error().message.toStdString();
    // The member is empty both for a Null and for an absent column, so this query is the way to
    // tell them apart.
    EXPECT_FALSE(model->hasInstrumentInformationField(u"Uncert_State"));
    EXPECT_FALSE(model->INSTRUMENT_INFORMATION->Uncert_State.has_value());
    EXPECT_EQ(text(model->INSTRUMENT_INFORMATION->MANUFACTURER), "Old");
}

TEST_F(ProcedureRepo, AnEmptyProcedure) {
    const auto model = repo().load("PROC7");
    ASSERT_TRUE(model.ok());
    EXPECT_TRUE(model->TEST_INFORMATION.empty());
    // Without a header row the load still succeeds, so callers must check this optional before
    // they dereference it.
    EXPECT_FALSE(model->INSTRUMENT_INFORMATION.has_value());
}

TEST_F(ProcedureRepo, FailuresAreTyped) {
    struct Case {
        const char* name;
        QString procName;
        // Damages the new file before the load; nullptr leaves it as created.
        std::function<void(ProcedureRepo&)> prepare;
        Failure expected;
    };
    const Case cases[] = {
        {"no such procedure", "PROC8", nullptr, Failure::NotFound},
        {"empty name", "", nullptr, Failure::NotFound},
        {"a path", "../PROC7", nullptr, Failure::NotFound},
        {"a backslash path", "x\\PROC7", nullptr, Failure::NotFound},
        {"no tests table", "PROC7",
         [](ProcedureRepo& t) { t.exec("proc7.MDB", "DROP TABLE TEST_INFORMATION"); },
         Failure::DatabaseError},
        {"no header table", "PROC7",
         [](ProcedureRepo& t) { t.exec("proc7.MDB", "DROP TABLE INSTRUMENT_INFORMATION"); },
         Failure::DatabaseError},
        {"not a database", "PROC7",
         [](ProcedureRepo& t) {
             QFile::remove(t.dir.file("proc7.MDB"));
             t.writeForeign("proc7.MDB");
         },
         Failure::DatabaseError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Close before removing the file: a connection kept from the previous case would still
        // refer to the old one. The file is then rebuilt because earlier cases drop tables from
        // it.
        connections.closeAll();
        QFile::remove(dir.file("proc7.MDB"));
        ASSERT_TRUE(schema::CreateProcedureDB(dir.path(), 7).outcome.ok);
        if (c.prepare)
            c.prepare(*this);
        const auto model = repo().load(c.procName);
        ASSERT_FALSE(model.ok());
        EXPECT_EQ(model.error().kind, c.expected) << model.error().message.toStdString();
        // A name that contains a path is reported just like a procedure whose file does not exist.
        if (c.expected == Failure::NotFound) {
            EXPECT_TRUE(model.error().fileMissing());
        }
        // The kind is the same as for a file that is no database, so the table's name tells the
        // caller what is absent.
        if (QString(c.name) == "no tests table") {
            EXPECT_EQ(model.error().missingTable, "TEST_INFORMATION");
        }
        if (QString(c.name) == "no header table") {
            EXPECT_EQ(model.error().missingTable, "INSTRUMENT_INFORMATION");
        }
    }
}

TEST_F(ProcedureRepo, ALoadSeesTheFileAsItIsNow) {
    test(1, "a");
    ASSERT_EQ(repo().load("PROC7")->TEST_INFORMATION.size(), 1u);
    test(2, "b");
    EXPECT_EQ(repo().load("PROC7")->TEST_INFORMATION.size(), 2u);
    // Two loads but one open: the connection is reused, while the rows are read again each time.
    EXPECT_EQ(connections.opened(), 1);
}

} // namespace
