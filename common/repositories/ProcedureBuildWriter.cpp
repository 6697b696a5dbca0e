// Procedures written whole: a new procedure's header and tests, or tests appended to an
// existing procedure, each in one transaction.

#include "common/db/Statement.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/FormulaTestRefs.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <limits>

namespace common::repositories {

using db::Database;
using db::DbError;

namespace {

// One hook for the whole process, shared by every repository object; it is empty until
// setProcedureWriteFaultHook fills it.
ProcedureWriteFaultHook& writeFaultHook() {
    static ProcedureWriteFaultHook hook;
    return hook;
}

// The hook answers true to let the step go on. On false the DbError thrown here takes the same way
// out as a real failed statement, so the open transaction is left without its commit.
void faultPoint(ProcedureWriteStep step, int position) {
    if (writeFaultHook() && !writeFaultHook()(step, position))
        throw DbError(
            DbError::Kind::Sql,
            QStringLiteral("Injected failure of procedure write step %1 at %2").arg(int(step)).arg(position));
}

Error fileNotFound(const QString& procName) {
    return Error::from(
        DbError(DbError::Kind::Missing, QStringLiteral("File not found: %1.mdb").arg(procName)));
}

// The insert of one record type into `table`: every field of the record that the file has,
// bound by position. A value for a field the file lacks is refused before anything is written.
template <class R> class RecordInsert {
public:
    // Matches the record's members with the columns the file really has, ignoring case, and builds
    // one INSERT from the matches. The column names in the SQL are the file's spelling, and the
    // work is done once for all rows of this record type.
    RecordInsert(Database& db, const QString& table) : db_(db) {
        const auto stored = db.fields(table);
        const auto names = RecordLayout<R>::names();
        QStringList columns, values;
        for (size_t i = 0; i < names.size(); ++i) {
            const auto found = std::find_if(stored.begin(), stored.end(), [&](const db::FieldInfo& f) {
                return f.name.compare(names[i], Qt::CaseInsensitive) == 0;
            });
            // Remembered instead of refused: a file may lack a field as long as no record sets it,
            // which unknownField() tests.
            if (found == stored.end()) {
                absent_.push_back(i);
                continue;
            }
            if (QLatin1String(names[i]) == QLatin1String("TEST_NUMBER"))
                numberMember_ = i;
            // The parameter carries the member's index, not its place in bound_: if members 0 and
            // 2 are in the file, the parameters are :v0 and :v2 while bound_ has entries 0 and 1.
            // The places_ list bridges the two.
            bound_.push_back({i, found->type == db::FieldType::Integer, QStringLiteral("v%1").arg(i)});
            columns << QStringLiteral("\"%1\"").arg(found->name);
            values << QLatin1Char(':') + bound_.back().parameter;
        }
        sql_ = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                   .arg(db.tableName(table), columns.join(u", "), values.join(u", "));
    }

    // The field that `record` sets but the file lacks, if any.
    std::optional<QString> unknownField(const R& record) const {
        // An empty string counts as set, since only has_value() is asked; a record that leaves the
        // field unset passes.
        const auto members = RecordLayout<R>::members();
        for (size_t i : absent_)
            if ((record.*members[i]).has_value())
                return QString(RecordLayout<R>::names()[i]);
        return std::nullopt;
    }

    // Inserts `record`, with `number` in place of its TEST_NUMBER when given; an integer
    // field whose text is not a whole number is refused.
    std::optional<Error> insert(const R& record, const Text* number = nullptr) {
        // The callers run unknownField() over their records first; a value for an absent column
        // would otherwise be left out here without a word.
        auto st = db_.prepare(sql_);
        // The statement is prepared once per connection: its parameters' places are found
        // by name once, and every row binds by place.
        if (places_.empty())
            for (const Bound& b : bound_)
                places_.push_back(st.parameter(b.parameter));
        const auto members = RecordLayout<R>::members();
        const auto names = RecordLayout<R>::names();
        for (size_t k = 0; k < bound_.size(); ++k) {
            const auto& [i, integer, parameter] = bound_[k];
            // Only the TEST_NUMBER member is replaced. For a record type without one,
            // numberMember_ keeps the largest size_t, which equals no index, so the record's own
            // value is used throughout.
            const Text& value = number && i == numberMember_ ? *number : record.*members[i];
            // A null of type text, which stays in place when the member is unset, so the column is
            // written as NULL and not as an empty string.
            QVariant bound(QMetaType::fromType<QString>());
            if (value && integer) {
                const std::optional<int> n =
                    common::text::ReadStoredNumber(*value, common::text::AfterNumber::Nothing)
                        .wholeNumber<int>();
                // Returned before exec(), so this row is not inserted; rows inserted earlier go
                // only because the caller then leaves its transaction uncommitted.
                if (!n)
                    return Error::refused(
                        names[i],
                        QStringLiteral("'%1' is not a whole number for %2.").arg(*value, QString(names[i])));
                bound = *n;
            } else if (value) {
                bound = *value;
            }
            st.bindAt(places_[k], bound);
        }
        st.exec();
        return std::nullopt;
    }

private:
    Database& db_;
    QString sql_;
    struct Bound {
        size_t member;
        bool integer;
        QString parameter; // its name in the statement
    };
    std::vector<Bound> bound_;
    std::vector<int> places_; // of bound_'s parameters in the prepared statement
    size_t numberMember_ = std::numeric_limits<size_t>::max(); // TEST_NUMBER's, if R has it
    std::vector<size_t> absent_;
};

// Goes over the whole list before the first insert and reports the first field that cannot be
// stored, so that a bad last test does not come to light after the others were written.
std::optional<Error> unknownIn(const RecordInsert<TestInformation>& insert,
                               const std::vector<TestInformation>& tests) {
    for (const auto& test : tests)
        if (auto field = insert.unknownField(test))
            return Error::refused(*field, QStringLiteral("The procedure has no field '%1'.").arg(*field));
    return std::nullopt;
}

// Writes the tests in order; `numberOf` gives each one's TEST_NUMBER.
template <class Numbering>
std::optional<Error> writeTests(RecordInsert<TestInformation>& insert,
                                const std::vector<TestInformation>& tests, Numbering numberOf,
                                const std::function<void(int)>& written) {
    for (size_t i = 0; i < tests.size(); ++i) {
        // The position counts from 0, while `written` below is told how many tests are done, from
        // 1.
        faultPoint(ProcedureWriteStep::Test, static_cast<int>(i));
        const Text number = numberOf(i, tests[i]);
        if (auto failed = insert.insert(tests[i], &number))
            return failed;
        // Called after each insert but before the commit: the count shows progress, and the tests
        // it covers are still undone if a later step fails.
        if (written)
            written(static_cast<int>(i) + 1);
    }
    return std::nullopt;
}

qint64 countOf(Database& db, const QString& sql) {
    auto st = db.prepare(sql);
    const qint64 n = st.next() ? st.integer(0) : 0;
    // Only one row is stepped to, so the statement is reset to end its read before the inserts and
    // the commit that follow.
    st.reset();
    return n;
}

} // namespace

void ProcedureRepository::setProcedureWriteFaultHook(ProcedureWriteFaultHook hook) {
    writeFaultHook() = std::move(hook);
}

// Fills a procedure file that exists but has no rows yet. Fields are checked first, then
// emptiness, header and tests are handled in one transaction; each return before t.commit() leaves
// the file as it was.
Status ProcedureRepository::writeNewProcedure(const QString& procName, const InstrumentInformation& header,
                                              const std::vector<TestInformation>& tests,
                                              const std::function<void(int)>& written, const QString& at) {
    // A path in `at` is taken as it is, without a search in the folder; procName then serves only
    // the messages.
    const auto path = at.isEmpty() ? file(procName) : std::optional<QString>(at);
    if (!path)
        return fileNotFound(procName);
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        RecordInsert<InstrumentInformation> headerInsert(db, QStringLiteral("INSTRUMENT_INFORMATION"));
        RecordInsert<TestInformation> testInsert(db, QStringLiteral("TEST_INFORMATION"));
        if (auto field = headerInsert.unknownField(header))
            return Error::refused(*field, QStringLiteral("The procedure has no field '%1'.").arg(*field));
        if (auto unknown = unknownIn(testInsert, tests))
            return *unknown;
        auto t = db.transaction();
        // Asked inside the transaction, so that the answer still holds when the rows go in. A row
        // in either table is enough to refuse.
        if (countOf(db, QStringLiteral("SELECT count(*) FROM INSTRUMENT_INFORMATION")) != 0 ||
            countOf(db, QStringLiteral("SELECT count(*) FROM TEST_INFORMATION")) != 0)
            return Error::refused(
                {}, QStringLiteral("Procedure %1 is not empty: nothing was written.").arg(procName));
        faultPoint(ProcedureWriteStep::Header, 0);
        if (auto failed = headerInsert.insert(header))
            return *failed;
        // A test keeps the number it brings, written as given and trimmed only for the blank
        // check; without one it takes its place in the list, so a third test (i = 2) with a blank
        // number becomes "3".
        const auto numberOf = [](size_t i, const TestInformation& test) -> Text {
            if (test.TEST_NUMBER && !test.TEST_NUMBER->trimmed().isEmpty())
                return test.TEST_NUMBER;
            return QString::number(i + 1);
        };
        if (auto failed = writeTests(testInsert, tests, numberOf, written))
            return *failed;
        faultPoint(ProcedureWriteStep::Commit, 0);
        t.commit();
        return done();
    });
}

// Returns the number given to the first test. The TEST_NUMBERs in `tests` are ignored, since the
// new rows always continue after the highest stored one; an empty list writes nothing and returns
// the next free number.
Result<int> ProcedureRepository::appendTests(const QString& procName,
                                             const std::vector<TestInformation>& tests,
                                             const std::function<void(int)>& written) {
    const auto path = file(procName);
    if (!path)
        return fileNotFound(procName);
    return guarded<int>([&]() -> Result<int> {
        Database& db = connections_.openPath(*path, mode_);
        RecordInsert<TestInformation> testInsert(db, QStringLiteral("TEST_INFORMATION"));
        if (auto unknown = unknownIn(testInsert, tests))
            return *unknown;
        auto t = db.transaction();
        // Read inside the transaction, so that no other writer numbers between.
        const auto highest = highestMovingTest(db, procName, std::nullopt, static_cast<qint64>(tests.size()));
        // Also refused here is a list that would run past 32767: after test 32760, seven more
        // tests fit exactly and ten do not.
        if (!highest)
            return highest.error();
        // With 12 as the highest number, three tests become 13, 14 and 15, and 13 is returned.
        const qint64 last = *highest;
        const qint64 first = last + 1;
        const auto numberOf = [first](size_t i, const TestInformation&) -> Text {
            return QString::number(first + static_cast<qint64>(i));
        };
        // A formula names the tests given by their place in the list (from 1); they move on
        // with the list to the numbers they take here.
        std::vector<TestInformation> moved;
        // The caller's list is written directly unless a formula must change. `moved` is declared
        // outside the branch because `rows` may point to it until writeTests() is done.
        const std::vector<TestInformation>* rows = &tests;
        // With no tests before them, places and numbers are the same and no copy is made. After
        // test 12, a formula that names test 2 of the list must name 14.
        if (last > 0 && std::any_of(tests.begin(), tests.end(), [](const TestInformation& t) {
                return t.FORMULATION && !schema::FormulaTestRefs(*t.FORMULATION).empty();
            })) {
            moved = tests;
            for (TestInformation& t : moved)
                if (t.FORMULATION)
                    t.FORMULATION = schema::ShiftFormulaTestRef(*t.FORMULATION, static_cast<int>(last), 1);
            rows = &moved;
        }
        if (auto failed = writeTests(testInsert, *rows, numberOf, written))
            return *failed;
        faultPoint(ProcedureWriteStep::Commit, 0);
        t.commit();
        return static_cast<int>(first);
    });
}

} // namespace common::repositories
