// The test editor's insert and delete of tests (ProcedureRepository::insertTest, deleteTest).

#include "common/repositories/ProcedureRepository.h"

#include "common/db/Statement.h"
#include "common/schema/FormulaTestRefs.h"

#include <utility>

namespace common::repositories {

using db::Database;
using db::DbError;

namespace {

// The function-local static is built on first use and shared by testEditStep and
// setTestEditFaultHook, so one hook serves the whole process.
TestEditFaultHook& testEditFaultHook() {
    static TestEditFaultHook hook;
    return hook;
}

// Called just before the work of the step it names. With no hook set it does nothing; a hook that
// returns false makes it throw, which leaves the edit before t.commit() is reached. `count` tells
// repeats of a step apart: the third formula rewritten arrives as (Formula, 3).
void testEditStep(TestEditStep s, int count) {
    if (testEditFaultHook() && !testEditFaultHook()(s, count))
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("Injected failure of test edit step %1 (%2)").arg(int(s)).arg(count));
}

// Shared by a missing file and a missing test, so both reach the caller as NotFound and differ in
// their message.
Error testEditMissing(const QString& message) {
    Error e;
    e.kind = Failure::NotFound;
    e.message = message;
    return e;
}

qint64 countTests(Database& db) {
    auto count = db.prepare(QStringLiteral("SELECT count(*) FROM TEST_INFORMATION"));
    const qint64 n = count.next() ? count.integer(0) : 0;
    // Ends the read before the caller goes on to change the same table.
    count.reset();
    return n;
}

// One formula to store, already rewritten. It is keyed by rowid because TEST_NUMBER is what both
// edits change.
struct FormulaChange {
    qint64 rowid = 0;
    QString formula;
};

// The formulas that `direction` and `changedTest` rewrite, and (for a delete) the numbers of
// the tests whose formula names the removed test. Only formulas that can hold a reference
// are read.
std::vector<FormulaChange> formulaChanges(Database& db, int direction, int changedTest,
                                          std::vector<int>* namingChanged = nullptr) {
    // Gathered in full before anything is written, so that the table is not updated while this
    // SELECT is still stepping through it.
    std::vector<FormulaChange> changes;
    // GLOB is case-sensitive and wants a capital T directly followed by a digit: "T12 + 1" is
    // read, "t12" and "TOTAL" are not. A Null formula does not match either.
    auto formulas =
        db.prepare(QStringLiteral("SELECT rowid, FORMULATION, TEST_NUMBER FROM TEST_INFORMATION "
                                  "WHERE FORMULATION GLOB '*T[0-9]*' ORDER BY TEST_NUMBER ASC, rowid ASC"));
    while (formulas.next()) {
        const QString formula = formulas.text(1);
        // Tested on the stored text, before the shift, because after it the removed number may
        // stand for the test that moved into its place.
        if (namingChanged && schema::FormulaNamesTest(formula, changedTest))
            namingChanged->push_back(static_cast<int>(formulas.integer(2)));
        QString shifted = schema::ShiftFormulaTestRef(formula, direction, changedTest);
        // Unchanged formulas are dropped here, so the progress total counts real writes.
        if (shifted != formula)
            changes.push_back({formulas.integer(0), std::move(shifted)});
    }
    formulas.reset();
    return changes;
}

// Rewrites the formulas, one step each, telling `progress` after each.
void writeFormulas(Database& db, const std::vector<FormulaChange>& changes, int& stepsDone, int total,
                   const TestEditProgress& progress) {
    // Prepared once and bound anew for each formula.
    auto update = db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET FORMULATION = :f WHERE rowid = :r"));
    int count = 0;
    for (const FormulaChange& change : changes) {
        // `count` starts at 1 for this call, while `stepsDone` belongs to the caller and runs on
        // through the whole edit.
        testEditStep(TestEditStep::Formula, ++count);
        update.bind(QStringLiteral("f"), change.formula).bind(QStringLiteral("r"), change.rowid).exec();
        if (progress)
            progress(++stepsDone, total);
    }
}

} // namespace

// Replaces the hook for every repository object; an empty hook turns the injection off.
void ProcedureRepository::setTestEditFaultHook(TestEditFaultHook hook) {
    testEditFaultHook() = std::move(hook);
}

// Makes room at `before` by moving the later tests up one, rewrites the formulas that refer to
// them, then inserts the row in the gap. It is all one transaction, so an early return or an
// exception leaves the file as it was.
Status ProcedureRepository::insertTest(const QString& procName, int before, const TestInformation& test,
                                       const TestEditProgress& progress) {
    const auto path = file(procName);
    if (!path)
        return testEditMissing(QStringLiteral("File not found: %1.mdb").arg(procName));
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        // The row's values under the file's own spelling of each field.
        const auto stored = db.fields(QStringLiteral("TEST_INFORMATION"));
        // The number comes from `before`. The lambda below skips the TEST_NUMBER carried by
        // `test`, which would otherwise name the column twice.
        QStringList columns{QStringLiteral("TEST_NUMBER")};
        QVariantList values{before};
        const auto add = [&](QLatin1String name, const Text& value) {
            // A Null value is left out of the column list, so the column takes its default.
            if (!value || name == QLatin1String("TEST_NUMBER"))
                return;
            // A field the file does not have runs off the end of this loop and is left out of the
            // INSERT.
            for (const db::FieldInfo& f : stored) {
                if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                    columns << QLatin1Char('"') + f.name + QLatin1Char('"');
                    values << *value;
                    return;
                }
            }
        };
// Expands to one add() call per field of the list, so a field added there is inserted without a
// change here.
#define SUITE_INSERTED_FIELD(member, name) add(QLatin1String(name), test.member);
        SUITE_TEST_INFORMATION_FIELDS(SUITE_INSERTED_FIELD)
#undef SUITE_INSERTED_FIELD

        auto t = db.transaction();
        // Counted inside the transaction, so the range check and the renumbering see the same
        // state of the file.
        const qint64 count = countTests(db);
        // With 5 tests, 1 to 6 are accepted; 6 appends the new test and moves no row.
        if (before < 1 || before > count + 1)
            return Error::refused({},
                                  QStringLiteral("There is no test %1 in %2 to insert a test in front of.")
                                      .arg(before)
                                      .arg(procName));
        // Asked before the first write, so its error ends the insert with nothing changed.
        if (const auto moving = highestMovingTest(db, procName, before, 1); !moving)
            return moving.error();
        const std::vector<FormulaChange> changes = formulaChanges(db, +1, before);
        // The 2 stands for the renumbering and the new row: three changed formulas give a total of
        // 5.
        const int total = 2 + static_cast<int>(changes.size());
        int stepsDone = 0;

        // Must come before the INSERT, or the new row would be moved as well. With `before` 3,
        // tests 3, 4, 5 become 4, 5, 6 and 3 is free.
        testEditStep(TestEditStep::Renumber, 1);
        db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET TEST_NUMBER = TEST_NUMBER + 1 "
                                  "WHERE TEST_NUMBER >= :b"))
            .bind(QStringLiteral("b"), before)
            .exec();
        if (progress)
            progress(++stepsDone, total);

        writeFormulas(db, changes, stepsDone, total, progress);

        testEditStep(TestEditStep::Row, 1);
        QStringList placeholders;
        // Placeholder i, column i and value i belong together; the binding loop below relies on
        // the same numbering.
        for (int i = 0; i < columns.size(); ++i)
            placeholders << QStringLiteral(":v%1").arg(i);
        auto insert = db.prepare(QStringLiteral("INSERT INTO TEST_INFORMATION (%1) VALUES (%2)")
                                     .arg(columns.join(u", "), placeholders.join(u", ")));
        for (int i = 0; i < values.size(); ++i)
            insert.bind(QStringLiteral("v%1").arg(i), values[i]);
        insert.exec();
        if (progress)
            progress(++stepsDone, total);

        testEditStep(TestEditStep::Commit, 1);
        t.commit();
        return done();
    });
}

// Removes the row, closes the gap in the numbers, then shifts the formula references down. The
// outcome lists the tests whose formula named the deleted one, for the caller to deal with.
Result<TestDeleteOutcome> ProcedureRepository::deleteTest(const QString& procName, int number,
                                                          const TestEditProgress& progress) {
    const auto path = file(procName);
    if (!path)
        return testEditMissing(QStringLiteral("File not found: %1.mdb").arg(procName));
    return guarded<TestDeleteOutcome>([&]() -> Result<TestDeleteOutcome> {
        Database& db = connections_.openPath(*path, mode_);
        auto t = db.transaction();
        // Keeps at least one test in a procedure.
        if (countTests(db) <= 1)
            return Error::refused(
                {}, QStringLiteral("%1 has only one test, which cannot be deleted.").arg(procName));
        // If several rows share the number, the one with the lowest rowid is taken, and the delete
        // by rowid removes just that row.
        auto find = db.prepare(QStringLiteral(
            "SELECT rowid FROM TEST_INFORMATION WHERE TEST_NUMBER = :n ORDER BY rowid LIMIT 1"));
        find.bind(QStringLiteral("n"), number);
        if (!find.next())
            return testEditMissing(QStringLiteral("%1 has no test %2.").arg(procName).arg(number));
        const qint64 rowid = find.integer(0);
        find.reset();

        testEditStep(TestEditStep::Row, 1);
        db.prepare(QStringLiteral("DELETE FROM TEST_INFORMATION WHERE rowid = :r"))
            .bind(QStringLiteral("r"), rowid)
            .exec();

        testEditStep(TestEditStep::Renumber, 1);
        // Strictly greater, since the deleted number is now free: deleting 3 turns 4 and 5 into 3
        // and 4.
        db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET TEST_NUMBER = TEST_NUMBER - 1 "
                                  "WHERE TEST_NUMBER > :n"))
            .bind(QStringLiteral("n"), number)
            .exec();

        TestDeleteOutcome outcome;
        // The rows are renumbered by now but the formula texts still hold the old numbers, so they
        // are searched for `number`. The tests reported carry their new numbers: with 3 deleted, a
        // formula of former test 5 is reported as test 4.
        const std::vector<FormulaChange> changes =
            formulaChanges(db, -1, number, &outcome.referencesToDeleted);
        const int total = 2 + static_cast<int>(changes.size());
        // The delete and the renumbering are done already, so the first progress call reports 2.
        int stepsDone = 2;
        if (progress)
            progress(stepsDone, total);
        writeFormulas(db, changes, stepsDone, total, progress);

        testEditStep(TestEditStep::Commit, 1);
        t.commit();
        return outcome;
    });
}

} // namespace common::repositories
