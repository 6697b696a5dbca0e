// The test editor's writer of one test, and a load that sees another program's commit whole.
#include "ChildProcesses.h"
#include "common/repositories/ProcedureRepository.h"
#include "RepoFixture.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace repotest;
using namespace common::repositories;

namespace {

// Checks writing chosen fields of one stored test, and loading while another process commits to
// the same file. SetUp stores one header row and three tests, numbered 1 to 3 and titled t1 to t3.
// Writes go through writer() on the fixture's connections, and tests() reads back through separate
// ones, so it sees only what was committed. The fault hook belongs to the repository class and
// outlives a single repository, so TearDown replaces it with an empty one before the next test.
class TestWriter : public RepoFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(schema::CreateProcedureDB(dir.path(), 7).outcome.ok);
        insert("proc7.MDB", "INSTRUMENT_INFORMATION", {{"MANUFACTURER", "M"}});
        for (int n = 1; n <= 3; ++n)
            insert("proc7.MDB", "TEST_INFORMATION",
                   {{"TEST_NUMBER", n}, {"TEST_TITLE", QStringLiteral("t%1").arg(n)}, {"TEST_TYPE", "2"}});
    }
    void TearDown() override { ProcedureRepository::setTestWriteFaultHook({}); }
    ProcedureRepository writer() {
        return ProcedureRepository(connections, dir.path(), db::Database::Mode::ReadWrite);
    }
    std::vector<TestInformation> tests() {
        Connections own;
        auto model = ProcedureRepository(own, dir.path()).load("PROC7");
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // list, so a failed load is recorded here and gives an empty list.
        EXPECT_TRUE(model.ok());
        return model.ok() ? model->TEST_INFORMATION : std::vector<TestInformation>{};
    }
};

TEST_F(TestWriter, WritesOnlyTheGivenFieldsOfThatTest) {
    insert("proc7.MDB", "TEST_INFORMATION", {{"TEST_NUMBER", 4}, {"UNCERTAINTIES", "keep"}});
    // Field names match in any case. An entry holding nullopt sets the field to Null, while a
    // field left out of the list is not touched.
    const auto status = writer().writeTestFields("PROC7", 2,
                                                 {{"TEST_TITLE", QString("new title")},
                                                  {"delay_before_measurement", QString("10N")},
                                                  {"TEST_TYPE", std::nullopt}});
    ASSERT_TRUE(status.ok()) << status.error().message.toStdString();
    const auto t = tests();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].TEST_TITLE, QString("new title"));
    EXPECT_EQ(t[1].DELAY_BEFORE_MEASUREMENT, QString("10N"));
    EXPECT_FALSE(t[1].TEST_TYPE.has_value()); // Null written
    EXPECT_EQ(t[0].TEST_TITLE, QString("t1"));
    EXPECT_EQ(t[2].TEST_TITLE, QString("t3"));
    EXPECT_EQ(t[2].TEST_TYPE, QString("2"));
    EXPECT_EQ(t[3].UNCERTAINTIES, QString("keep"));
}

TEST_F(TestWriter, RefusalsWriteNothing) {
    // Now two rows carry number 3, so that number no longer identifies one test.
    insert("proc7.MDB", "TEST_INFORMATION", {{"TEST_NUMBER", 3}, {"TEST_TITLE", "twin"}});
    struct Case {
        const char* name;
        int number;
        TestChanges changes;
        Failure kind;
        QString field;
    };
    // The first two cases pair a valid title with a bad field. A writer that applied the changes
    // one by one would leave "ok" behind, and the loop over tests() at the end would find it.
    const Case cases[] = {
        {"too long for its field",
         1,
         {{"TEST_TITLE", QString("ok")}, {"DELAY_BEFORE_MEASUREMENT", QString("100N")}},
         Failure::Refused,
         "DELAY_BEFORE_MEASUREMENT"},
        {"a field the table lacks",
         1,
         {{"TEST_TITLE", QString("ok")}, {"TEST_TITLE\" = 'x' --", QString("x")}},
         Failure::Refused,
         "TEST_TITLE\" = 'x' --"},
        {"no such test", 9, {{"TEST_TITLE", QString("ok")}}, Failure::NotFound, ""},
        {"a number two rows carry", 3, {{"TEST_TITLE", QString("ok")}}, Failure::Refused, "TEST_NUMBER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = writer().writeTestFields("PROC7", c.number, c.changes);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().kind, c.kind);
        EXPECT_EQ(status.error().field, c.field);
        if (QString(c.name) == "too long for its field") {
            // The field takes three characters: "10N" fits and "100N" does not. The message has to
            // name that limit.
            EXPECT_TRUE(status.error().message.contains("3")) << status.error().message.toStdString();
        }
    }
    for (const auto& t : tests())
        EXPECT_NE(t.TEST_TITLE, QString("ok"));
    EXPECT_FALSE(writer().writeTestFields("PROC8", 1, {{"TEST_TITLE", QString("x")}}).ok());
}

TEST_F(TestWriter, AFailedStepLeavesTheTestAsItWas) {
    for (TestWriteStep failing : {TestWriteStep::Fields, TestWriteStep::Commit}) {
        // Returning false makes the step fail.
        ProcedureRepository::setTestWriteFaultHook([failing](TestWriteStep s) { return s != failing; });
        const auto status = writer().writeTestFields("PROC7", 1, {{"TEST_TITLE", QString("lost")}});
        EXPECT_TRUE(status.databaseError());
        EXPECT_EQ(tests()[0].TEST_TITLE, QString("t1"));
    }
    ProcedureRepository::setTestWriteFaultHook({});
    // This write uses the same connections as the failed ones, so it also shows that a failure
    // does not block later writes.
    ASSERT_TRUE(writer().writeTestFields("PROC7", 1, {{"TEST_TITLE", QString("kept")}}).ok());
    EXPECT_EQ(tests()[0].TEST_TITLE, QString("kept"));
}

// Another program appends a test and records the count in the header, both in one commit,
// again and again; every load meanwhile must find the header's count equal to the tests it read.
TEST_F(TestWriter, ALoadSeesEveryCommitOfAnotherProgramWhole) {
    const QString folder = dir.path();
    const int rounds = testsupport::stressIterations(300);
    const pid_t writerChild = testsupport::startChild([folder, rounds] {
        // The child opens its own database after it has started, because an SQLite connection must
        // not be carried across a fork.
        auto db = schema::openDatabase(folder, "proc7.MDB");
        for (int i = 0; i < rounds; ++i) {
            // On a loaded machine the loads back to back can outlast the busy timeout: an
            // editor's user would try again, and so does this writer, a few times.
            for (int attempt = 1;; ++attempt) {
                try {
                    auto t = db.transaction();
                    schema::insertRow(db, "TEST_INFORMATION",
                                      {{"TEST_NUMBER", 100 + i}, {"TEST_TITLE", "added"}});
                    // The count after round i is the three tests from SetUp plus i + 1 added ones:
                    // 4 after round 0, 10 after round 6.
                    db.exec(QStringLiteral("UPDATE INSTRUMENT_INFORMATION SET Notes = '%1'").arg(4 + i));
                    t.commit();
                    break;
                } catch (const common::db::DbError& e) {
                    // Only a busy database is worth another attempt. Other errors, and a fifth
                    // busy one, leave the loop.
                    if (e.kind() != common::db::DbError::Kind::Busy || attempt == 5)
                        throw;
                }
            }
            ::usleep(2000); // an editor commits between a user's actions, never back to back
        }
        return 0;
    });
    ASSERT_GT(writerChild, 0);
    Connections reader;
    ProcedureRepository repo(reader, folder);
    int loads = 0;
    QStringList faults;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loads go on as long as the
    // writer does, and the call that ends the loop also collects its exit status.
    while (::waitpid(writerChild, &status, WNOHANG) == 0) {
        const auto model = repo.load("PROC7");
        ++loads;
        if (!model.ok()) {
            // Faults are collected rather than asserted, since returning here would leave the
            // child running.
            faults << model.error().message;
            continue;
        }
        const QString notes = text(model->INSTRUMENT_INFORMATION->Notes);
        // Empty Notes means that the first commit has not happened yet, so only the three tests
        // from SetUp exist.
        const int expected = notes.isEmpty() ? 3 : notes.toInt();
        // If the header and the tests were read from different states of the file, a commit in
        // between would make these two counts differ.
        if (static_cast<int>(model->TEST_INFORMATION.size()) != expected)
            faults << QStringLiteral("load %1: %2 tests, header says %3")
                          .arg(loads)
                          .arg(model->TEST_INFORMATION.size())
                          .arg(expected);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << loads
                                  << " loads: " << faults.first().toStdString();
    // Had the child ended before the first load, the checks above would pass without having
    // compared anything.
    EXPECT_GT(loads, 0);
}

} // namespace
