#pragma once
// The procedure database (procN.MDB in the procedures folder) as one model: its
// instrument information (the header, INSTRUMENT_INFORMATION) and its tests
// (TEST_INFORMATION), read once. The screens, the test walk and the standards check all
// work on this model.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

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
    // Writes `date` into SPARE(5) of the procedure's INSTRUMENT_INFORMATION row (when it last
    // served a saved run). Needs a ReadWrite repository. NotFound when there is no file or no row.
    Status stampUse(const QString& procName, const QString& date);
    // Writes UNCERTAINTIES of the tests at the given positions of the TEST_INFORMATION order
    // of load() (from 0), all in one transaction; positions past the last test are ignored.
    // Needs a ReadWrite repository. NotFound when there is no file.
    Status writeUncertainties(const QString& procName,
                              const std::vector<std::pair<int, QString>>& byPosition);
    // Writes Notes of the procedure's INSTRUMENT_INFORMATION row. Needs a ReadWrite
    // repository. NotFound when there is no file or no row.
    Status writeNotes(const QString& procName, const QString& notes);
    // Writes VERSION_NUMBER of the procedure's INSTRUMENT_INFORMATION row (a web version).
    // Needs a ReadWrite repository. NotFound when there is no file or no row.
    Status writeVersion(const QString& procName, const QString& version);

private:
    // Writes one field (its name quoted for SQL, a constant of this class) of the first
    // INSTRUMENT_INFORMATION row.
    Status writeHeaderField(const QString& procName, const QString& quotedField, const QString& value);

    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
