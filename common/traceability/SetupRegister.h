#pragma once
// Read access to the laboratory's register of standards (TRACEABILITY) in the local setup
// database and in the shared copy named by the certificates folder, through the setup
// repository on the program's connections: the one reader of both for the run program and
// the procedure editor. A file that cannot be opened simply yields no rows.

#include "common/repositories/SetupRepository.h"

#include <optional>
#include <QString>
#include <vector>

namespace common::traceability {

class SetupRegister {
public:
    // `dataPath`: the programs folder holding ZynInit.MDB; `resultsPath`: the certificates
    // folder, from which the shared copy is found.
    SetupRegister(common::repositories::Connections& databases, const QString& dataPath,
                  const QString& resultsPath);

    bool localOpen() const { return localOpen_; }
    bool serverOpen() const { return serverOpen_; }

    // The first local row whose INST_NO equals `key`; nullopt when there is none or the
    // database cannot be read.
    std::optional<common::repositories::TraceabilityRecord> localRow(const QString& key);
    // The first row of the shared copy whose INST_NO equals `key`.
    std::optional<common::repositories::TraceabilityRecord> serverRow(const QString& key);

    // Every local row in slot order (by the number of INST_NO, then stored order); empty
    // when the local database cannot be read.
    std::vector<common::repositories::TraceabilityRecord> localRows();

    struct Entry {
        common::repositories::TraceabilityRecord local;                 // the local row
        std::optional<common::repositories::TraceabilityRecord> source; // where the data are
        bool onServer = false;                                          // the local row's Location is "S"
    };
    // The local row of `key` and the row holding its data; nullopt when the local register
    // has no such row.
    std::optional<Entry> find(const QString& key);

    // A field of a row by its stored name (any case), untrimmed; "" for Null or a name the
    // table does not have.
    static QString field(const common::repositories::TraceabilityRecord& row, const QString& name);
    static bool isNullField(const common::repositories::TraceabilityRecord& row, const QString& name);

private:
    std::optional<common::repositories::SetupRepository> local_;
    std::optional<common::repositories::SetupRepository> server_;
    bool localOpen_ = false;
    bool serverOpen_ = false;
};

// The shared setup database: `resultsPath` up to (not including) its first "certificates",
// found without regard to case, then Programs/ZynInit.MDB (found without regard to case
// when present). "" when the path holds no "certificates".
QString serverSetupDatabasePath(const QString& resultsPath);

} // namespace common::traceability
