#pragma once
// Read access to the laboratory's register of standards (TRACEABILITY) in the local setup
// database and in the shared copy named by the certificates folder. Both files are opened
// read only when the reader is made; a file that cannot be opened simply yields no rows.

#include "common/db/Database.h"

#include <optional>
#include <QString>

namespace runval {

class SetupRegister {
public:
    // `dataPath`: the programs folder holding ZynInit.MDB; `resultsPath`: the certificates
    // folder, from which the shared copy is found.
    SetupRegister(const QString& dataPath, const QString& resultsPath);

    bool localOpen() const { return local_.has_value(); }
    bool serverOpen() const { return server_.has_value(); }

    // The first local row whose INST_NO equals `key`; nullopt when there is none or the
    // database cannot be read.
    std::optional<common::db::Row> localRow(const QString& key);
    // The first row of the shared copy whose INST_NO equals `key`.
    std::optional<common::db::Row> serverRow(const QString& key);

    struct Entry {
        common::db::Row local;                 // the local row
        std::optional<common::db::Row> source; // where the data are: local row, or the shared row
        bool onServer = false;                 // the local row's Location is "S"
    };
    // The local row of `key` and the row holding its data; nullopt when the local register
    // has no such row.
    std::optional<Entry> find(const QString& key);

    // A field of a row as text, trimmed or not; "" for Null or a missing field.
    static QString field(const common::db::Row& row, const QString& name);
    static bool isNullField(const common::db::Row& row, const QString& name);

private:
    static std::optional<common::db::Row> rowOf(std::optional<common::db::Database>& db, const QString& key);
    std::optional<common::db::Database> local_;
    std::optional<common::db::Database> server_;
};

// The shared setup database: `resultsPath` up to (not including) its first "certificates",
// found without regard to case, then Programs/ZynInit.MDB (found without regard to case
// when present). "" when the path holds no "certificates".
QString serverSetupDatabasePath(const QString& resultsPath);

} // namespace runval
