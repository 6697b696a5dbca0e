/*
 * Finds procedure files by name in one folder and reads or changes the database in each. The
 * header is the INSTRUMENT_INFORMATION row with the lowest rowid, for readers and writers alike,
 * and tests are ordered by TEST_NUMBER and then rowid. That order is shared state in effect:
 * load() hands tests out in it and writeAccreditation() finds them again by position, so the two
 * queries must sort alike. Writes of several steps check first and commit last, so an early return
 * or a thrown error leaves the file unchanged.
 */
#include "common/repositories/ProcedureRepository.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Reading.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/CheckedNumbers.h"

#include <algorithm>
#include <QFileInfo>

namespace common::repositories {

using db::Database;
using db::DbError;

namespace {

// Case is ignored because SQLite ignores it in column names, and files may spell the same field
// differently.
bool containsName(const QStringList& names, QStringView name) {
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The columns are known from the prepared statement alone, so a table without rows still gives its
// names.
QStringList columnsOf(const db::Statement& st) {
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    return names;
}

// The rowids of TEST_INFORMATION in the order of load().
std::vector<qint64> testRowids(Database& db) {
    // The index in this list is the position that callers know a test by. The rowid as second key
    // keeps tests with equal numbers in a fixed order, without which a position could name either
    // of them.
    std::vector<qint64> rows;
    auto order =
        db.prepare(QStringLiteral("SELECT rowid FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC"));
    order.exec();
    while (order.next())
        rows.push_back(order.integer(0));
    order.reset();
    return rows;
}

// Shared by the whole process and empty until set; kept apart from the hook for writing whole
// procedures.
HeaderSaveFaultHook& headerSaveFaultHook() {
    static HeaderSaveFaultHook hook;
    return hook;
}

// A hook that answers false makes the save fail at this step with a DbError, in the same way as a
// failing statement; without a hook the step does nothing.
void step(HeaderSaveStep s) {
    if (headerSaveFaultHook() && !headerSaveFaultHook()(s))
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("Injected failure of header save step %1").arg(int(s)));
}

// A read transaction (a savepoint, which outside a transaction begins a deferred one):
// the reads between its start and end() see the file at one moment.
class ReadSnapshot {
public:
    // The savepoint itself takes no lock: the moment that is seen is that of the first read after
    // it, and it then holds until the release.
    explicit ReadSnapshot(Database& db) : db_(db) { db_.exec(QStringLiteral("SAVEPOINT read_snapshot")); }
    // A copy would end the same savepoint a second time.
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    // Does its work only when an exception skipped end(). ROLLBACK TO undoes but keeps the
    // savepoint open, so the RELEASE after it is what ends the transaction. Errors are reported
    // and not thrown, since the destructor may be running during another exception.
    ~ReadSnapshot() {
        if (ended_)
            return;
        try {
            db_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT read_snapshot; RELEASE SAVEPOINT read_snapshot"));
        } catch (const DbError&) {
            // The engine ends the transaction when the connection closes.
            common::reportCurrentError(u"Read transaction end");
        }
    }
    void end() {
        // Set before the release, so that if the release throws, the destructor does not try to
        // end the savepoint again.
        ended_ = true;
        db_.exec(QStringLiteral("RELEASE SAVEPOINT read_snapshot"));
    }

private:
    Database& db_;
    bool ended_ = false;
};

// A subquery picks the row because SQLite's UPDATE, as ordinarily built, takes no ORDER BY or
// LIMIT. On an empty table it gives NULL, no row matches, and the update changes 0 rows.
const QString kFirstHeaderRow =
    QStringLiteral("(SELECT rowid FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1)");

} // namespace

// Answers from the column names that load() stored in the model, without going back to the file; a
// field can exist here while its value is unset.
bool ProcedureModel::hasInstrumentInformationField(QStringView name) const {
    return containsName(instrumentInformationFields, name);
}

bool ProcedureModel::hasTestInformationField(QStringView name) const {
    return containsName(testInformationFields, name);
}

// Opens nothing: the folder is only looked at, and a file only opened, when a method needs it.
ProcedureRepository::ProcedureRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

std::optional<QString> ProcedureRepository::file(const QString& procName) const {
    return fileIn(folder_, procName);
}

// For "proc12" the order is proc12.mdb, then proc12.MDB, then whatever files::resolve() finds.
// When both of the first two exist, the name as given wins. No result means that the name was
// refused or that no file was found.
std::optional<QString> ProcedureRepository::fileIn(const QString& folder, const QString& procName) {
    const auto name = detail::procedureFileName(procName);
    if (!name)
        return std::nullopt;
    const QString where = files::fromStoredPath(folder);
    // Where the name as given is not there, the spelling the programs give the file they make
    // ("proc12.MDB") is looked at before the folder is listed for any other.
    if (const QString made = files::join(where, name->chopped(4) + QStringLiteral(".MDB"));
        !QFileInfo::exists(files::join(where, *name)) && QFileInfo::exists(made))
        return made;
    return files::resolve(where, *name);
}

namespace detail {
// Keeps the name a single entry of the folder: separators and ".." are refused anywhere in it, so
// "a..b" is refused too. Blanks around it are dropped, so " A12 " becomes "A12.mdb". fileIn()
// relies on the four-letter ending when it chops it off.
std::optional<QString> procedureFileName(const QString& procName) {
    const QString name = procName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return std::nullopt;
    return name + QStringLiteral(".mdb");
}

Error procedureFileMissing(const QString& procName) {
    Error e;
    e.kind = Failure::NotFound;
    e.dbKind = DbError::Kind::Missing;
    e.message = QStringLiteral("File not found: %1.mdb").arg(procName);
    return e;
}
} // namespace detail

using detail::procedureFileMissing;

// A file without a header row is a success holding nullopt, while a missing file is an error.
Result<std::optional<InstrumentInformation>> ProcedureRepository::header(const QString& procName) {
    const auto path = file(procName);
    if (!path)
        return procedureFileMissing(procName);
    return guarded<std::optional<InstrumentInformation>>([&] {
        Database& db = connections_.openPath(*path, mode_);
        auto header =
            detail::prepareOn(db, QStringLiteral("INSTRUMENT_INFORMATION"),
                              QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1"));
        return detail::readFirst<InstrumentInformation>(header);
    });
}

// Builds the whole model: tests, header, and the column names of both tables, which differ between
// files. Tables without rows still give a model, with no tests or an unset header.
Result<ProcedureModel> ProcedureRepository::load(const QString& procName) {
    const auto path = file(procName);
    if (!path)
        return procedureFileMissing(procName);
    return guarded<ProcedureModel>([&] {
        Database& db = connections_.openPath(*path, mode_);
        // The tests, their count and the header are read in one read transaction, so that
        // a commit of another program (the editor writing a test) is seen whole or not at all.
        ReadSnapshot snapshot(db);
        ProcedureModel model;
        model.ProcName = procName;
        model.Path = *path;
        {
            auto tests = detail::prepareOn(
                db, QStringLiteral("TEST_INFORMATION"),
                QStringLiteral("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC"));
            // Taken before the rows are read, so that the fields are known even when there are no
            // tests.
            model.testInformationFields = columnsOf(tests);
            {
                // The number of tests, so that the records are made in place once (a hint:
                // a test added between the two statements is still read).
                auto count = db.prepare(QStringLiteral("SELECT count(*) FROM TEST_INFORMATION"));
                detail::reserveFromCount(count, model.TEST_INFORMATION);
            }
            detail::readAll(tests, model.TEST_INFORMATION);
        }
        {
            auto header = detail::prepareOn(
                db, QStringLiteral("INSTRUMENT_INFORMATION"),
                QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1"));
            model.instrumentInformationFields = columnsOf(header);
            model.INSTRUMENT_INFORMATION = detail::readFirst<InstrumentInformation>(header);
        }
        // Both blocks above have closed their statements by now; in SQLite a read still in
        // progress would hold its lock beyond the release. An exception before this line leaves
        // the ending to the destructor.
        snapshot.end();
        return model;
    });
}

// The field name needs its quotes, because the parentheses in it would otherwise be read as SQL.
Status ProcedureRepository::stampUse(const QString& procName, const QString& date) {
    return writeHeaderField(procName, QStringLiteral("\"SPARE(5)\""), date);
}

// quotedField goes into the SQL as it stands, so it must be a constant of this code, already
// quoted where its name needs it, and not text from outside; only `value` is bound. It is a single
// statement, which SQLite applies whole or not at all, so no transaction is opened.
Status ProcedureRepository::writeHeaderField(const QString& procName, const QString& quotedField,
                                             const QString& value) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        auto st =
            db.prepare(QStringLiteral("UPDATE INSTRUMENT_INFORMATION SET ") + quotedField +
                       QStringLiteral(" = :v WHERE rowid = "
                                      "(SELECT rowid FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1)"));
        st.bind(QStringLiteral("v"), value).exec();
        // The update matched nothing, which means that the file has no header row.
        if (st.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return done();
    });
}

// Works in two passes: every test is first found by number and compared with what the run loaded,
// then all uncertainties are written. One test that is gone or differs refuses the whole list.
Status ProcedureRepository::writeUncertainties(const QString& procName,
                                               const std::vector<UncertaintyWriteBack>& tests) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    // Blanks around a text are no difference: " 10 V" and "10 V" count as the same test.
    const auto same = [](const Text& stored, const Text& loaded) {
        return text(stored).trimmed() == text(loaded).trimmed();
    };
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        // Opened before the comparison, so that another program cannot change a test between the
        // check and the write.
        auto t = db.transaction();
        auto find =
            db.prepare(QStringLiteral("SELECT rowid, TEST_TYPE, TEST_TITLE, TEST_VALUE FROM "
                                      "TEST_INFORMATION WHERE TEST_NUMBER = :n ORDER BY rowid LIMIT 1"));
        // The pointers lead into `tests`, which the caller keeps alive for the whole call; the
        // texts are not copied.
        std::vector<std::pair<qint64, const QString*>> updates;
        updates.reserve(tests.size());
        for (const UncertaintyWriteBack& test : tests) {
            find.bind(QStringLiteral("n"), test.testNumber);
            const bool found = find.next();
            const bool unchanged = found && same(find.optionalText(1), test.testType) &&
                                   same(find.optionalText(2), test.testTitle) &&
                                   same(find.optionalText(3), test.testValue);
            // Read before the reset, which gives up the current row. The reset itself must come
            // before the next turn, since SQLite refuses to bind to a statement that is in the
            // middle of its rows.
            const qint64 rowid = found ? find.integer(0) : 0;
            find.reset();
            // A test that was not found lands here as well, because `unchanged` starts from
            // `found`.
            if (!unchanged) {
                Error e;
                e.kind = Failure::Refused;
                e.message =
                    QStringLiteral("Test %1 ('%2', %3) is no longer in %4 as this run loaded it: "
                                   "its tests were changed meanwhile. No uncertainty was written.")
                        .arg(test.testNumber)
                        .arg(text(test.testTitle).trimmed(), text(test.testValue).trimmed(), procName);
                return e; // the transaction rolls back
            }
            updates.emplace_back(rowid, &test.uncertainty);
        }
        auto update =
            db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET UNCERTAINTIES = :u WHERE rowid = :r"));
        for (const auto& [rowid, value] : updates)
            update.bind(QStringLiteral("u"), *value).bind(QStringLiteral("r"), rowid).exec();
        t.commit();
        return done();
    });
}

// Writes version, custom uncertainty and the tests' uncertainties as one change, tied to
// `registry` through writeWithRegistry(). Tests are named by position from 0 in load()'s order and
// not by number, so the caller must have loaded the same set of tests; unlike
// writeUncertainties(), their contents are not compared.
Status ProcedureRepository::writeAccreditation(
    const QString& procName, const Text& version, const Text& customUncert,
    const std::vector<std::pair<int, Text>>& uncertaintiesByPosition, RegistryFollow* registry) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    // An unset text becomes a QVariant without a value, so that it is not stored as an empty
    // string.
    const auto value = [](const Text& t) { return t ? QVariant(*t) : QVariant(); };
    return writeWithRegistry(*path, version, registry, [&](Database& db) -> std::optional<Error> {
        auto header = db.prepare(QStringLiteral(
            "UPDATE INSTRUMENT_INFORMATION SET VERSION_NUMBER = :v, CUSTOM_UNCERT = :c "
            "WHERE rowid = (SELECT rowid FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1)"));
        header.bind(QStringLiteral("v"), value(version))
            .bind(QStringLiteral("c"), value(customUncert))
            .exec();
        if (header.rowsAffected() == 0)
            return Error::noCurrentRecord(); // the transaction rolls back
        // Read inside the same transaction as the updates, so the positions cannot shift between
        // the two.
        const std::vector<qint64> rows = testRowids(db);
        auto update =
            db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET UNCERTAINTIES = :u WHERE rowid = :r"));
        for (const auto& [position, uncertainty] : uncertaintiesByPosition) {
            // A position without a test is passed over and the rest are still written: with three
            // tests, 0 to 2 are used and 3 is ignored.
            if (position < 0 || static_cast<size_t>(position) >= rows.size())
                continue;
            update.bind(QStringLiteral("u"), value(uncertainty))
                .bind(QStringLiteral("r"), rows[static_cast<size_t>(position)]);
            update.exec();
        }
        return std::nullopt;
    });
}

Status ProcedureRepository::writeNotes(const QString& procName, const QString& notes) {
    return writeHeaderField(procName, QStringLiteral("Notes"), notes);
}

// An unset text means that the header exists but its description is NULL; a missing file and a
// missing header row both give noCurrentRecord.
Result<Text> ProcedureRepository::instrumentDescription(const QString& procName) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<Text>([&]() -> Result<Text> {
        auto st =
            connections_.openPath(*path, mode_)
                .prepare(QStringLiteral(
                    "SELECT INSTRUMENT_DESCRIPTION FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1"));
        if (!st.next())
            return Error::noCurrentRecord();
        // Copied out before the reset, after which the row can no longer be read.
        Text text = st.optionalText(0);
        st.reset();
        return text;
    });
}

Status ProcedureRepository::writeInstrumentDescription(const QString& procName, const QString& description) {
    return writeHeaderField(procName, QStringLiteral("INSTRUMENT_DESCRIPTION"), description);
}

// Replaces the hook for every repository in the process; passing an empty one turns the fault
// steps off again.
void ProcedureRepository::setHeaderSaveFaultHook(HeaderSaveFaultHook hook) {
    headerSaveFaultHook() = std::move(hook);
}

// Returns true if a row was added and false if the file already had one, which is then left
// untouched. Count and insert share a transaction, so the row is not added on an outdated count.
Result<bool> ProcedureRepository::addHeaderRow(const QString& procName) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<bool>([&] {
        Database& db = connections_.openPath(*path, mode_);
        auto t = db.transaction();
        auto count = db.prepare(QStringLiteral("SELECT count(*) FROM INSTRUMENT_INFORMATION"));
        const bool empty = count.next() && count.integer(0) == 0;
        count.reset();
        if (empty)
            db.prepare(QStringLiteral("INSERT INTO INSTRUMENT_INFORMATION (RESULT_OPT) VALUES ('3')")).exec();
        t.commit();
        return empty;
    });
}

// Saves the changed header fields and, if asked, makes sure that a test 1 exists, both or neither.
Status ProcedureRepository::saveHeader(const QString& procName, const HeaderChanges& changes,
                                       bool addFirstTest) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        // The stored spelling of each name: only fields the file has reach the SQL.
        const auto fields = db.fields(QStringLiteral("INSTRUMENT_INFORMATION"));
        QStringList assignments;
        // All names are resolved before the transaction starts, so an unknown field is refused
        // with nothing written.
        for (size_t i = 0; i < changes.size(); ++i) {
            const auto known = std::find_if(fields.begin(), fields.end(), [&](const db::FieldInfo& f) {
                return f.name.compare(changes[i].first, Qt::CaseInsensitive) == 0;
            });
            if (known == fields.end()) {
                return Error::refused(
                    changes[i].first,
                    QStringLiteral("The procedure has no field '%1'.").arg(changes[i].first));
            }
            // The index ties name and value together: if changes[1] is "notes" and the file says
            // Notes, this gives "Notes" = :v1, and the loop below binds changes[1] to v1.
            assignments << QStringLiteral("\"%1\" = :v%2").arg(known->name).arg(i);
        }
        auto t = db.transaction();
        step(HeaderSaveStep::Header);
        if (!assignments.isEmpty()) {
            auto st =
                db.prepare(QStringLiteral("UPDATE INSTRUMENT_INFORMATION SET ") + assignments.join(u", ") +
                           QStringLiteral(" WHERE rowid = ") + kFirstHeaderRow);
            // An unset change clears the field: it is bound as a null of type text and not
            // skipped.
            for (size_t i = 0; i < changes.size(); ++i)
                st.bind(QStringLiteral("v%1").arg(i), changes[i].second
                                                          ? QVariant(*changes[i].second)
                                                          : QVariant(QMetaType::fromType<QString>()));
            st.exec();
            if (st.rowsAffected() == 0)
                return Error::noCurrentRecord();
        } else {
            // Without changes there is no update whose row count could show a missing header, so
            // it is asked for here; otherwise a first test could be added to a file that has no
            // header.
            auto count = db.prepare(QStringLiteral("SELECT count(*) FROM INSTRUMENT_INFORMATION"));
            const bool none = count.next() && count.integer(0) == 0;
            count.reset();
            if (none)
                return Error::noCurrentRecord();
        }
        if (addFirstTest) {
            step(HeaderSaveStep::FirstTest);
            // Trimmed, so that a stored " 1 " counts as test 1. Saving again therefore adds no
            // second one.
            auto first = db.prepare(
                QStringLiteral("SELECT count(*) FROM TEST_INFORMATION WHERE TRIM(TEST_NUMBER) = '1'"));
            const bool missing = first.next() && first.integer(0) == 0;
            first.reset();
            if (missing)
                db.prepare(QStringLiteral("INSERT INTO TEST_INFORMATION (TEST_NUMBER) VALUES ('1')")).exec();
        }
        // Everything is written but not committed at this point, so a failure here must undo both
        // the header and the first test.
        step(HeaderSaveStep::Commit);
        t.commit();
        return done();
    });
}

// Without a registry the version is an ordinary header field. With one, the same update runs
// inside writeWithRegistry(), and the error returned from the callback when there is no header row
// makes the write fail.
Status ProcedureRepository::writeVersion(const QString& procName, const QString& version,
                                         RegistryFollow* registry) {
    if (!registry)
        return writeHeaderField(procName, QStringLiteral("VERSION_NUMBER"), version);
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return writeWithRegistry(*path, version, registry, [&](Database& db) -> std::optional<Error> {
        auto st =
            db.prepare(QStringLiteral("UPDATE INSTRUMENT_INFORMATION SET VERSION_NUMBER = :v WHERE rowid = "
                                      "(SELECT rowid FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1)"));
        st.bind(QStringLiteral("v"), version).exec();
        if (st.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return std::nullopt;
    });
}

// Gives the highest test number, or the highest from `from` on, after checking that it can grow by
// `by` and still fit the field. Callers number or move tests only after this has succeeded.
Result<qint64> ProcedureRepository::highestMovingTest(Database& db, const QString& procName,
                                                      std::optional<int> from, qint64 by) {
    // TEST_NUMBER is a 16-bit field. The stored number is read as the renumbering adds to it
    // (TEST_NUMBER + 1): a text that starts as a number ("1e9x") is that number, so that the
    // number checked is the number moved.
    constexpr text::WholeRange<qint64> field{-32768, 32767};
    // Adding 0 makes SQLite treat the text as a number, so that 10 sorts above 9; as texts, "9"
    // would come last. A NULL number stays NULL and is left out.
    auto highest = db.prepare(
        from ? QStringLiteral("SELECT TEST_NUMBER, TEST_NUMBER + 0 AS n FROM TEST_INFORMATION "
                              "WHERE n IS NOT NULL AND TEST_NUMBER >= :from ORDER BY n DESC LIMIT 1")
             : QStringLiteral("SELECT TEST_NUMBER, TEST_NUMBER + 0 AS n FROM TEST_INFORMATION "
                              "WHERE n IS NOT NULL ORDER BY n DESC LIMIT 1"));
    if (from)
        highest.bind(QStringLiteral("from"), *from);
    // Without any numbered test the answer is 0, so the next test is number 1.
    if (!highest.next())
        return qint64(0);
    // The text as stored is kept for the message, since the number read from it can look
    // different: "1e9x" gives 1000000000.
    const QString stored = highest.text(0);
    const qint64 number = highest.integer(1);
    highest.reset();
    if (number < field.lowest || number > field.highest)
        return Error::refused(QStringLiteral("TEST_NUMBER"),
                              text::unusableNumberText(QStringLiteral("the last test of ") + procName,
                                                       QStringLiteral("TEST_NUMBER"), stored, field));
    // With by = 1, a last test of 32766 may still move to 32767, while 32767 is refused. The
    // stored number was found valid above, so this message is about the room left and not about
    // the number itself.
    if (number > field.highest - by)
        return Error::refused(QStringLiteral("TEST_NUMBER"),
                              QStringLiteral("Procedure %1 cannot take %2 after test %3.")
                                  .arg(procName, by == 1 ? QStringLiteral("another test")
                                                         : QStringLiteral("%1 more tests").arg(by))
                                  .arg(number));
    return number;
}

} // namespace common::repositories
