#pragma once
// The procedure database (procN.MDB in the procedures folder) as one model: its
// instrument information (the header, INSTRUMENT_INFORMATION) and its tests
// (TEST_INFORMATION), read once. The screens, the test walk and the standards check all
// work on this model.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace common::files {
class FolderListing;
}

namespace common::repositories {

struct ProcedureModel {
    QString ProcName; // as asked for ("PROC12")
    QString Path;     // the database file
    // The first INSTRUMENT_INFORMATION row in stored order; nullopt when the table is empty.
    std::optional<InstrumentInformation> INSTRUMENT_INFORMATION;
    // Every TEST_INFORMATION row by TEST_NUMBER, stored order among equal numbers.
    std::vector<TestInformation> TEST_INFORMATION;
    // The fields each table of this file has, as stored (an older file lacks some).
    QStringList instrumentInformationFields;
    QStringList testInformationFields;

    bool hasInstrumentInformationField(QStringView name) const;
    bool hasTestInformationField(QStringView name) const;
};

// The steps of saveHeader, for tests that make one fail (ProcedureRepository::setHeaderSaveFaultHook).
enum class HeaderSaveStep { Header, FirstTest, Commit };
using HeaderSaveFaultHook = std::function<bool(HeaderSaveStep)>; // false: that step fails

// One test's uncertainty written back into its procedure (writeUncertainties): the test as
// the writer loaded it, and the value.
struct UncertaintyWriteBack {
    int testNumber = 0;
    Text testType;
    Text testTitle;
    Text testValue;
    QString uncertainty;
};

// The steps of insertTest and deleteTest, for tests that make one fail
// (ProcedureRepository::setTestEditFaultHook); `count` is the step's number within its kind
// from 1 (the n-th formula rewritten), 1 for the others.
enum class TestEditStep { Renumber, Formula, Row, Commit };
using TestEditFaultHook = std::function<bool(TestEditStep, int count)>; // false: that step fails
// Steps done of all steps of one insert or delete.
using TestEditProgress = std::function<void(int done, int total)>;
struct TestDeleteOutcome {
    // Tests, by their numbers after the delete, whose formula still names the removed number.
    std::vector<int> referencesToDeleted;
};

// Fields of INSTRUMENT_INFORMATION to write: stored name and value (nullopt: Null).
using HeaderChanges = std::vector<std::pair<QString, Text>>;

// The steps of writeNewProcedure and appendTests, for tests that make one fail
// (ProcedureRepository::setProcedureWriteFaultHook): the header row, the test at a position
// of the list given (from 0), the commit.
enum class ProcedureWriteStep { Header, Test, Commit };
using ProcedureWriteFaultHook = std::function<bool(ProcedureWriteStep, int position)>; // false: fails
// The test editor's writer of the test on screen (ProcedureTestWriter.cpp).
// The steps of writeTestFields, for tests that make one fail (setTestWriteFaultHook).
enum class TestWriteStep { Fields, Commit };
using TestWriteFaultHook = std::function<bool(TestWriteStep)>; // false: that step fails
// Fields of TEST_INFORMATION to write: stored name and value (nullopt: Null).
using TestChanges = std::vector<std::pair<QString, Text>>;

// The registry row that follows a procedure's version (writeAccreditation, writeVersion): the
// procedure's number as the registry's PROCEDURE holds it, and what became of the row.
struct RegistryFollow {
    QString procedure;
    bool rowWritten = false;      // out: the row carries the version now
    bool registryMissing = false; // out: the folder has no registry: the procedure was written alone
};
// The steps of a version write that the registry row follows, for tests that end the process
// at one (ProcedureRepository::setVersionWriteStepHook): the procedure's rows written, the
// registry's row written, the commit of both.
enum class VersionWriteStep { Procedure, Registry, Commit };
using VersionWriteStepHook = std::function<bool(VersionWriteStep)>; // false: that step fails

class ProcedureRepository {
public:
    // `folder`: the procedures folder (a stored path).
    // `mode`: ReadOnly unless the program writes through this repository (a read-only
    // connection refuses writes).
    ProcedureRepository(Connections& connections, QString folder,
                        db::Database::Mode mode = db::Database::Mode::ReadOnly);

    // The file of a procedure name: ProcName + ".mdb" found in any case; nullopt for a name
    // that is empty or holds a path ("/", "\", "..") or when there is no such file.
    std::optional<QString> file(const QString& procName) const;
    static std::optional<QString> fileIn(const QString& folder, const QString& procName);
    // Reads the procedure. NotFound (fileMissing) when there is no file; DatabaseError when
    // a table cannot be read (no INSTRUMENT_INFORMATION or TEST_INFORMATION table, a
    // damaged file).
    Result<ProcedureModel> load(const QString& procName);
    // Reads the header row alone (the first INSTRUMENT_INFORMATION row; nullopt when the
    // table is empty). NotFound (fileMissing) when there is no file.
    Result<std::optional<InstrumentInformation>> header(const QString& procName);
    // Writes `date` into SPARE(5) of the procedure's INSTRUMENT_INFORMATION row (when it last
    // served a saved run). Needs a ReadWrite repository. NotFound when there is no file or no row.
    Status stampUse(const QString& procName, const QString& date);
    // Writes UNCERTAINTIES of the given tests by TEST_NUMBER, all in one transaction, after
    // checking in that transaction that each number still holds the test the caller loaded
    // (its type, title and value, blanks at the ends and Null as empty not counting): tests
    // inserted or deleted meanwhile would otherwise take another test's value. Refused, with
    // nothing written, naming the first test that is not as loaded. Needs a ReadWrite
    // repository. NotFound when there is no file.
    Status writeUncertainties(const QString& procName, const std::vector<UncertaintyWriteBack>& tests);
    // Writes the header's VERSION_NUMBER and CUSTOM_UNCERT and the UNCERTAINTIES of the tests
    // at the given positions of the TEST_INFORMATION order of load() (from 0; nullopt stores
    // Null) in one transaction, so that a reader sees the procedure wholly before or wholly
    // after. Needs a ReadWrite repository. NotFound when there is no file or no header row.
    // With `registry`, the VERSION of the procedure's registry row (in the same folder) is
    // written in the same transaction, under the registry's lock: the engine commits the two
    // files together, so that a process killed at any instant leaves the procedure and its
    // row both as they were or both changed. A procedure without a row, or a folder without
    // a registry, is written alone (`registry` says which).
    Status writeAccreditation(const QString& procName, const Text& version, const Text& customUncert,
                              const std::vector<std::pair<int, Text>>& uncertaintiesByPosition,
                              RegistryFollow* registry = nullptr);
    static void setVersionWriteStepHook(VersionWriteStepHook hook); // empty: every step runs
    // Writes Notes of the procedure's INSTRUMENT_INFORMATION row. Needs a ReadWrite
    // repository. NotFound when there is no file or no row.
    Status writeNotes(const QString& procName, const QString& notes);
    // INSTRUMENT_DESCRIPTION of the procedure's INSTRUMENT_INFORMATION row (nullopt when
    // Null), and writing it (a ReadWrite repository). NotFound when there is no file or no row.
    Result<Text> instrumentDescription(const QString& procName);
    Status writeInstrumentDescription(const QString& procName, const QString& description);

    // Adds the header row of a new procedure (RESULT_OPT "3", every other field Null) when
    // the table has none. True when a row was added. Needs a ReadWrite repository.
    Result<bool> addHeaderRow(const QString& procName);
    // Writes the given fields of the header row (and no other, so that what another program
    // wrote meanwhile, such as the last-used date, stays) and, with `addFirstTest`, a test
    // numbered "1" when the procedure has none: all in one transaction. The names must be
    // fields of INSTRUMENT_INFORMATION (checked against the file; an unknown name is
    // Refused, naming it). NotFound when there is no file or no header row; Refused, with
    // nothing written, when a value does not fit its field.
    Status saveHeader(const QString& procName, const HeaderChanges& changes, bool addFirstTest);
    static void setHeaderSaveFaultHook(HeaderSaveFaultHook hook); // empty: no faults
    // Writes VERSION_NUMBER of the procedure's INSTRUMENT_INFORMATION row (a web version),
    // with `registry` together with its registry row as writeAccreditation does.
    // Needs a ReadWrite repository. NotFound when there is no file or no row.
    Status writeVersion(const QString& procName, const QString& version, RegistryFollow* registry = nullptr);

    // ---- the test editor's insert and delete of tests ----
    // Each is one transaction: the tests from the changed one onward renumbered, every
    // formula's test references moved with them (common::schema::ShiftFormulaTestRef) and the
    // new row added or the old one removed, so that a reader sees the procedure wholly before
    // or wholly after; a failing step rolls the whole operation back. `progress` is told the
    // steps done of the operation's own count after each step. Need a ReadWrite repository.
    //
    // Puts `test` (its TEST_NUMBER ignored; only fields the file has, Null ones left out) in
    // front of test `before`, which with every test after it goes up by one; `before` one
    // past the last test appends. NotFound when there is no file; Refused when `before` is
    // not from 1 to one past the last test, a value does not fit its field, or a test that
    // moves would be numbered past 32767 (or holds a number its field cannot).
    Status insertTest(const QString& procName, int before, const TestInformation& test,
                      const TestEditProgress& progress = {});
    // Removes test `number` (the first row of that number); the tests after it go down by
    // one. A reference to the removed test itself stays as written (it then names the test
    // that took its number): the outcome lists the tests, by their new numbers, whose formula
    // holds one. NotFound when there is no file or no such test; Refused when it is the only test.
    Result<TestDeleteOutcome> deleteTest(const QString& procName, int number,
                                         const TestEditProgress& progress = {});
    static void setTestEditFaultHook(TestEditFaultHook hook); // empty: no faults

    // ---- procedures written whole: the builder wizards and the import of older procedures
    // (ProcedureBuildWriter.cpp). Each call is one transaction: a reader sees the procedure
    // wholly before or wholly after, and a failure leaves it as it was. A field the file
    // lacks, given a value, is Refused naming it; a value too long for its field is Refused.
    // `written` is called after each test row with its count so far (from 1).

    // Writes the header row and every test of a new procedure, whose file must hold neither
    // (Refused otherwise). A test without TEST_NUMBER is numbered by its position (from 1).
    // Needs a ReadWrite repository. NotFound when there is no file. `at`: the file's path
    // while it waits under a name of its own for its registry row (a new procedure is named
    // once registered); empty: the procedure's file in the folder.
    Status writeNewProcedure(const QString& procName, const InstrumentInformation& header,
                             const std::vector<TestInformation>& tests,
                             const std::function<void(int)>& written = {}, const QString& at = {});
    // Appends `tests` numbered on from the procedure's last TEST_NUMBER (0 when it has no
    // test); the numbers given are not used, and the test references of their formulas
    // ("T3": the third test given) move with them. The result is the first number written. Refused
    // when the numbers would pass 32767, or the last test holds a number its field cannot.
    // Needs a ReadWrite repository. NotFound when there is no file.
    Result<int> appendTests(const QString& procName, const std::vector<TestInformation>& tests,
                            const std::function<void(int)>& written = {});
    static void setProcedureWriteFaultHook(ProcedureWriteFaultHook hook); // empty: no faults
    // ---- The test editor's writer of the test on screen (ProcedureTestWriter.cpp) ----
    // Writes the given fields of the TEST_INFORMATION row numbered `testNumber`, and no
    // other, in one transaction. Needs a ReadWrite repository. NotFound when there is no
    // file or no such row; Refused, with nothing written, for a name the table lacks, a
    // value longer than its field (`field` names it, the message gives the limit), or a
    // number that more than one row carries.
    Status writeTestFields(const QString& procName, int testNumber, const TestChanges& changes);
    static void setTestWriteFaultHook(TestWriteFaultHook hook); // empty: no faults
    // ---- Searches over every procedure's header (ProcedureHeaderScan.cpp) ----
    // The header row as header() reads it, on a read-only connection of its own that is
    // closed before it returns: a search of thousands of procedures never holds their files
    // open, and pays for no more than the row it reads.
    Result<std::optional<InstrumentInformation>> headerOnce(const QString& procName);
    // As headerOnce(), the file found in `listing` (listFolder(), made once for a whole
    // search) instead of by a case-blind listing of the folder for each procedure.
    Result<std::optional<InstrumentInformation>> headerOnce(const QString& procName,
                                                            const files::FolderListing& listing);
    files::FolderListing listFolder() const;
    // ---- A copy of a procedure, before it takes its name (ProcedureCopy.cpp) ----
    // Writes describe(old) over INSTRUMENT_DESCRIPTION of the first INSTRUMENT_INFORMATION
    // row of the database `copy` when that row holds a description (not Null). Throws DbError.
    static void redescribeCopy(db::Database& copy, const std::function<QString(const QString&)>& describe);

private:
    // The highest TEST_NUMBER of the tests that move on by `by` (every test, or those numbered
    // `from` and after), 0 when there are none; Refused when they cannot: a stored number
    // outside the field's range is named with its test and field, one the field holds but
    // `by` more would pass says how many tests the procedure cannot take.
    static Result<qint64> highestMovingTest(db::Database& db, const QString& procName,
                                            std::optional<int> from, qint64 by);
    // Writes one field (its name quoted for SQL, a constant of this class) of the first
    // INSTRUMENT_INFORMATION row.
    Status writeHeaderField(const QString& procName, const QString& quotedField, const QString& value);
    // One transaction on the procedure file `path`: `writeProcedure` (an Error rolls it back),
    // then with `registry` the version of its registry row (ProcedureVersionWrites.cpp).
    Status writeWithRegistry(const QString& path, const Text& version, RegistryFollow* registry,
                             const std::function<std::optional<Error>(db::Database&)>& writeProcedure);

    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
