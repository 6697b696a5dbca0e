// Inserting and deleting tests of a procedure: numbering, formula references, one transaction.
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/FormulaTestRefs.h"
#include "RepoFixture.h"

#include <map>
#include <tuple>

using namespace repotest;
using namespace common::repositories;
using common::schema::FormulaTestRefs;
using common::schema::ShiftFormulaTestRef;

namespace {

TEST(ShiftFormulaTestRef, RewritesOnlyTheReferencesThatMove) {
    struct Case {
        const char* formula;
        int direction;
        int changed;
        const char* expected;
    };
    const Case cases[] = {
        {"N=T10/E15", +1, 5, "N=T11/E15"}, // E15 is a traceability value
        {"N=T1", +1, 5, "N=T1"},           // in front of the insert
        {"X-T5", +1, 5, "X-T6"},           // the test in front of which the insert goes moves
        {"T4+T9*T12", +1, 9, "T4+T10*T13"},
        {"X*6.3-T9*-1", +12, 1, "X*6.3-T21*-1"}, // twelve tests in front: appended after test 12
        {"N=T10/E15", -1, 3, "N=T9/E15"},
        {"N=T1", -1, 3, "N=T1"},
        {"X-T3", -1, 3, "X-T3"}, // the deleted test itself stays as written
        {"X-T009", -1, 3, "X-T8"},
        {"X-T002", -1, 3, "X-T002"}, // unmoved references keep their spelling
        {"T", +1, 1, "T"},
        {"X*0.75", +1, 1, "X*0.75"},
        {"t5+T", +1, 1, "t5+T"}, // lower case and a bare T are no references
        {"", -1, 1, ""},
        {"X-T99999999999999", +1, 1, "X-T99999999999999"}, // no usable number
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftFormulaTestRef(c.formula, c.direction, c.changed), QString(c.expected))
            << c.formula << " " << c.direction << " " << c.changed;
}

// One test as the table holds it.
using Row = std::tuple<qint64, QString, QString>; // TEST_NUMBER, TEST_TITLE, FORMULATION

class TestEdits : public RepoFixture {
protected:
    void SetUp() override { ASSERT_TRUE(schema::CreateProcedureDB(dir.path(), 4).outcome.ok); }
    void TearDown() override { ProcedureRepository::setTestEditFaultHook({}); }

    // Tests "t1".."tN"; `formulas` by test number.
    void makeTests(int n, const std::map<int, QString>& formulas = {}) {
        auto db = schema::openDatabase(dir.path(), "proc4.MDB");
        auto t = db.transaction();
        for (int i = 1; i <= n; ++i) {
            Values v{{"TEST_NUMBER", i}, {"TEST_TITLE", QString("t%1").arg(i)}, {"TEST_VALUE", "10V"}};
            if (const auto f = formulas.find(i); f != formulas.end())
                v.emplace_back("FORMULATION", f->second);
            schema::insertRow(db, "TEST_INFORMATION", v);
        }
        t.commit();
    }
    std::vector<Row> rows() {
        auto db = schema::openDatabase(dir.path(), "proc4.MDB");
        auto q = db.query(
            "SELECT TEST_NUMBER, TEST_TITLE, FORMULATION FROM TEST_INFORMATION ORDER BY TEST_NUMBER, rowid");
        q.exec();
        std::vector<Row> out;
        while (q.next())
            out.emplace_back(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    // Every field of every row in stored order, for "nothing changed".
    QStringList everything() {
        auto db = schema::openDatabase(dir.path(), "proc4.MDB");
        auto q = db.query("SELECT * FROM TEST_INFORMATION ORDER BY rowid");
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList fields;
            const db::Row row = q.row();
            for (const QVariant& v : row.values())
                fields << (v.isNull() ? QString("<null>") : v.toString());
            out << fields.join('|');
        }
        return out;
    }
    ProcedureRepository repo() {
        return ProcedureRepository(connections, dir.path(), db::Database::Mode::ReadWrite);
    }

    // The tests numbered 1..N without gaps, and each formula naming by title.
    static void expectNumbered(const std::vector<Row>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(std::get<0>(rows[i]), qint64(i + 1)) << "row " << i;
    }
    // For each test with a formula: its title -> the titles its references name.
    static std::map<QString, QStringList> namedTitles(const std::vector<Row>& rows) {
        std::map<QString, QStringList> out;
        for (const auto& [number, title, formula] : rows) {
            if (formula.isEmpty())
                continue;
            QStringList named;
            for (int ref : FormulaTestRefs(formula))
                named << (ref >= 1 && size_t(ref) <= rows.size() ? std::get<1>(rows[size_t(ref - 1)])
                                                                 : QString("<none>"));
            out[title] = named;
        }
        return out;
    }
};

const std::map<int, QString> kFormulas{{1, "X-Z"},     {2, "N=T1"},    {4, "N=T3/E15"},
                                       {5, "X-T2+T4"}, {6, "N=T6*T1"}, {3, "X-T5"}};

TEST_F(TestEdits, InsertKeepsNumberingAndReferencesWhereverItGoes) {
    for (int before : {1, 3, 6, 7}) {
        SCOPED_TRACE(before);
        TearDown();
        connections.closeAll();
        QFile::remove(dir.file("proc4.MDB"));
        SetUp();
        makeTests(6, kFormulas);
        const auto beforeRows = rows();
        TestInformation blank;
        ASSERT_TRUE(repo().insertTest("proc4", before, blank).ok());
        const auto after = rows();
        ASSERT_EQ(after.size(), 7u);
        expectNumbered(after);
        EXPECT_EQ(std::get<1>(after[size_t(before - 1)]), QString()); // the blank test
        EXPECT_EQ(namedTitles(after), namedTitles(beforeRows));
        // The tests keep their order around the blank one.
        QStringList titles;
        for (const auto& r : after)
            titles << std::get<1>(r);
        titles.removeAt(before - 1);
        EXPECT_EQ(titles, (QStringList{"t1", "t2", "t3", "t4", "t5", "t6"}));
    }
}

TEST_F(TestEdits, DeleteKeepsNumberingAndReferencesAndNamesWhatReferredToTheDeletedTest) {
    struct Case {
        int number;
        std::vector<int> referring; // new numbers of the tests whose formula named it
    };
    for (const Case& c : {Case{1, {1, 5}}, Case{3, {3}}, Case{6, {}}, Case{4, {4}}}) {
        SCOPED_TRACE(c.number);
        connections.closeAll();
        QFile::remove(dir.file("proc4.MDB"));
        SetUp();
        makeTests(6, kFormulas);
        auto beforeRows = rows();
        const auto outcome = repo().deleteTest("proc4", c.number);
        ASSERT_TRUE(outcome.ok()) << outcome.error().message.toStdString();
        EXPECT_EQ(outcome->referencesToDeleted, c.referring);
        const auto after = rows();
        ASSERT_EQ(after.size(), 5u);
        expectNumbered(after);
        // Every reference that did not name the deleted test names the same test as before.
        const QString gone = QString("t%1").arg(c.number);
        auto expected = namedTitles(beforeRows);
        expected.erase(gone);
        auto got = namedTitles(after);
        for (auto& [title, named] : expected) {
            ASSERT_TRUE(got.count(title)) << title.toStdString();
            for (int i = 0; i < named.size(); ++i) {
                if (named[i] != gone) {
                    EXPECT_EQ(got[title][i], named[i]) << title.toStdString();
                }
            }
        }
    }
}

TEST_F(TestEdits, TheWrittenRowKeepsItsValuesAndTheFileDecidesTheNumber) {
    makeTests(2);
    TestInformation test;
    test.TEST_NUMBER = QString("99");
    test.TEST_TITLE = QString("  Indented");
    test.Pre_Com = QString("@01 p1>CR\r\n@01 S1>CR");
    test.TOLERANCE_MINUS_VALUE = QString("7");
    ASSERT_TRUE(repo().insertTest("PROC4", 2, test).ok());
    const auto model = ProcedureRepository(connections, dir.path()).load("proc4");
    ASSERT_TRUE(model.ok());
    ASSERT_EQ(model->TEST_INFORMATION.size(), 3u);
    const TestInformation& written = model->TEST_INFORMATION[1];
    EXPECT_EQ(written.TEST_NUMBER, QString("2"));
    EXPECT_EQ(written.TEST_TITLE, QString("  Indented"));
    EXPECT_EQ(written.Pre_Com, test.Pre_Com);
    EXPECT_EQ(written.TOLERANCE_MINUS_VALUE, QString("7"));
    EXPECT_FALSE(written.FORMULATION.has_value());
}

TEST_F(TestEdits, RefusalsChangeNothing) {
    makeTests(1);
    const auto one = everything();
    const auto only = repo().deleteTest("proc4", 1);
    EXPECT_TRUE(only.refused());
    EXPECT_TRUE(repo().insertTest("proc4", 0, {}).refused());
    EXPECT_TRUE(repo().insertTest("proc4", 3, {}).refused());
    EXPECT_EQ(everything(), one);
    makeTests(1); // a second test numbered 1 beside the first: still no test 5
    EXPECT_TRUE(repo().deleteTest("proc4", 5).notFound());
    EXPECT_TRUE(repo().insertTest("proc9", 1, {}).notFound());
    TestInformation tooLong;
    tooLong.TEST_TITLE = QString(21, QLatin1Char('x'));
    const auto before = everything();
    EXPECT_TRUE(repo().insertTest("proc4", 1, tooLong).refused());
    EXPECT_EQ(everything(), before);
}

// TEST_NUMBER is a 16-bit field: an insert or append that would move a test past 32767 is
// refused and writes nothing. A last test whose stored number no test number can hold is named
// with its field, as a stored number outside its range is read anywhere; one the field holds
// says how many tests the procedure cannot take.
TEST_F(TestEdits, InsertAndAppendAtTheLimitsOfTheTestNumberAreRefusedWithNothingWritten) {
    const QString kCannotTake = QStringLiteral("Procedure proc4 cannot take %1 after test %2.");
    const QString kUnusable =
        QStringLiteral("The field TEST_NUMBER of the last test of proc4 holds \"%1\", which "
                       "is not a whole number from -32768 to 32767.");
    struct Case {
        const char* operation; // "insert" in front of test 2, or "append" of `appended` tests
        QVariant last;         // the second and last test's number as stored
        int appended;
        QString refusal; // empty: done
    };
    const Case cases[] = {
        {"insert", 32766, 0, {}},
        {"insert", 32767, 0, kCannotTake.arg("another test", "32767")},
        {"insert", 2147483647, 0, kUnusable.arg("2147483647")},
        {"insert", Q_INT64_C(9223372036854775807), 0, kUnusable.arg("9223372036854775807")},
        {"insert", 1e30, 0, kUnusable.arg("1e+30")},
        // A text that starts as a number is checked as the number the renumbering moves.
        {"insert", QStringLiteral("1e9x"), 0, kUnusable.arg("1e9x")},
        {"insert", QStringLiteral("32767x"), 0, kCannotTake.arg("another test", "32767")},
        {"append", 32766, 1, {}},
        {"append", 32765, 2, {}},
        {"append", 32766, 2, kCannotTake.arg("2 more tests", "32766")},
        {"append", 32767, 1, kCannotTake.arg("another test", "32767")},
        {"append", 2147483647, 1, kUnusable.arg("2147483647")},
        {"append", Q_INT64_C(9223372036854775807), 1, kUnusable.arg("9223372036854775807")},
        {"append", QStringLiteral("99999999999999999999"), 1, kUnusable.arg("1e+20")},
        {"append", QStringLiteral("1e9x"), 1, kUnusable.arg("1e9x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.operation << " " << c.last.toString().toStdString());
        connections.closeAll();
        QFile::remove(dir.file("proc4.MDB"));
        SetUp();
        makeTests(2);
        {
            auto db = schema::openDatabase(dir.path(), "proc4.MDB");
            db.query("UPDATE TEST_INFORMATION SET TEST_NUMBER = :n WHERE TEST_TITLE = 't2'")
                .bind("n", c.last)
                .exec();
        }
        const auto before = everything();
        std::optional<Error> refused;
        if (QLatin1String(c.operation) == QLatin1String("insert")) {
            const auto inserted = repo().insertTest("proc4", 2, {});
            if (!inserted)
                refused = inserted.error();
        } else {
            const auto appended =
                repo().appendTests("proc4", std::vector<TestInformation>(size_t(c.appended)));
            if (appended)
                EXPECT_EQ(*appended, c.last.toLongLong() + 1);
            else
                refused = appended.error();
        }
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(refused) << refused->message.toStdString();
            EXPECT_EQ(rows().size(), 2u + (c.appended ? size_t(c.appended) : 1u));
            continue;
        }
        if (!refused) {
            ADD_FAILURE() << "not refused";
            continue;
        }
        EXPECT_EQ(refused->kind, Failure::Refused);
        EXPECT_EQ(refused->field, QStringLiteral("TEST_NUMBER"));
        EXPECT_EQ(refused->message.toStdString(), c.refusal.toStdString());
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(TestEdits, AFailingStepLeavesTheTableAsItWas) {
    struct Case {
        bool insert;
        TestEditStep failing;
        int count;
    };
    const Case cases[] = {
        {true, TestEditStep::Renumber, 1}, {true, TestEditStep::Formula, 2},
        {true, TestEditStep::Row, 1},      {true, TestEditStep::Commit, 1},
        {false, TestEditStep::Row, 1},     {false, TestEditStep::Renumber, 1},
        {false, TestEditStep::Formula, 2}, {false, TestEditStep::Commit, 1},
    };
    makeTests(6, kFormulas);
    const auto stored = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.insert << " " << int(c.failing) << " " << c.count);
        ProcedureRepository::setTestEditFaultHook(
            [&](TestEditStep s, int count) { return !(s == c.failing && count == c.count); });
        if (c.insert)
            EXPECT_TRUE(repo().insertTest("proc4", 2, {}).databaseError());
        else
            EXPECT_TRUE(repo().deleteTest("proc4", 2).databaseError());
        EXPECT_EQ(everything(), stored);
    }
    // And the next operation goes through.
    ProcedureRepository::setTestEditFaultHook({});
    ASSERT_TRUE(repo().insertTest("proc4", 2, {}).ok());
    expectNumbered(rows());
}

TEST_F(TestEdits, ProgressCountsTheOperationsOwnSteps) {
    makeTests(6, kFormulas);
    std::vector<std::pair<int, int>> seen;
    const auto record = [&](int done, int total) { seen.emplace_back(done, total); };
    ASSERT_TRUE(repo().insertTest("proc4", 3, {}, record).ok());
    // Renumbering, the formulas of tests 3 ("T5"), 4 ("T3"), 5 ("T4") and 6 ("T6"), the new row.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
    seen.clear();
    ASSERT_TRUE(repo().deleteTest("proc4", 7, record).ok());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, seen.back().second);
}

} // namespace
