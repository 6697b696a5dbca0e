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

// Fields of INSTRUMENT_INFORMATION to write: stored name and value (nullopt: Null).
using HeaderChanges = std::vector<std::pair<QString, Text>>;

// The test editor's writer of the test on screen (ProcedureTestWriter.cpp).
// The steps of writeTestFields, for tests that make one fail (setTestWriteFaultHook).
enum class TestWriteStep { Fields, Commit };
using TestWriteFaultHook = std::function<bool(TestWriteStep)>; // false: that step fails
// Fields of TEST_INFORMATION to write: stored name and value (nullopt: Null).
using TestChanges = std::vector<std::pair<QString, Text>>;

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
    // Writes UNCERTAINTIES of the tests at the given positions of the TEST_INFORMATION order
    // of load() (from 0), all in one transaction; positions past the last test are ignored.
    // Needs a ReadWrite repository. NotFound when there is no file.
    Status writeUncertainties(const QString& procName,
                              const std::vector<std::pair<int, QString>>& byPosition);
    // Writes the header's VERSION_NUMBER and CUSTOM_UNCERT and the UNCERTAINTIES of the tests
    // at the given positions of the TEST_INFORMATION order of load() (from 0; nullopt stores
    // Null) in one transaction, so that a reader sees the procedure wholly before or wholly
    // after. Needs a ReadWrite repository. NotFound when there is no file or no header row.
    Status writeAccreditation(const QString& procName, const Text& version, const Text& customUncert,
                              const std::vector<std::pair<int, Text>>& uncertaintiesByPosition);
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
    // Writes VERSION_NUMBER of the procedure's INSTRUMENT_INFORMATION row (a web version).
    // Needs a ReadWrite repository. NotFound when there is no file or no row.
    Status writeVersion(const QString& procName, const QString& version);

    // ---- The test editor's writer of the test on screen (ProcedureTestWriter.cpp) ----
    // Writes the given fields of the TEST_INFORMATION row numbered `testNumber`, and no
    // other, in one transaction. Needs a ReadWrite repository. NotFound when there is no
    // file or no such row; Refused, with nothing written, for a name the table lacks, a
    // value longer than its field (`field` names it, the message gives the limit), or a
    // number that more than one row carries.
    Status writeTestFields(const QString& procName, int testNumber, const TestChanges& changes);
    static void setTestWriteFaultHook(TestWriteFaultHook hook); // empty: no faults

private:
    // Writes one field (its name quoted for SQL, a constant of this class) of the first
    // INSTRUMENT_INFORMATION row.
    Status writeHeaderField(const QString& procName, const QString& quotedField, const QString& value);

    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
