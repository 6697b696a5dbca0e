#pragma once
// The setup database (ZynInit.MDB) of a programs folder: INITIALIZE (one row) and
// TRACEABILITY (the register of standards). The one reader and writer of these tables for
// every program.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <array>
#include <optional>
#include <QString>
#include <vector>

namespace common::repositories {

class SetupRepository {
public:
    // `folder`: the folder holding ZynInit.MDB (a stored path; the name is found in any case).
    // `mode`: ReadOnly unless the program writes through this repository (a read-only
    // connection refuses writes).
    SetupRepository(Connections& connections, QString folder,
                    db::Database::Mode mode = db::Database::Mode::ReadOnly);

    // Opens the setup database: NotFound (fileMissing) when there is none, DatabaseError when
    // it cannot be read.
    Status check();

    // The INITIALIZE row (the first in stored order). NotFound "No current record." when the
    // table has no row; NotFound with fileMissing() when there is no setup database.
    Result<InitializeRecord> initialize();
    // SIG1..SIG5 of the INITIALIZE row, "" for Null; five "" when the table has no row.
    Result<std::array<QString, 5>> signatories();
    // The three root folders an INITIALIZE row may be changed in.
    enum class Root { DATA_PATH, PROC_PATH, RESULTS_PATH };
    // Stores a root folder (bound). NotFound when the table has no row ("The setup file holds
    // no INITIALIZE row."), Refused when the text is too long for the field.
    Status setRoot(Root root, const QString& value);

    // Stores the fields of `values` that hold a value (nullopt fields are left as stored; an
    // empty text is stored as Null) into the INITIALIZE row, in one statement with every
    // value bound: all or nothing. NotFound when the table has no row, Refused (nothing
    // written, `field` naming it) when a text is too long for its field.
    Status saveInitialize(const InitializeRecord& values);

    // Every TRACEABILITY row, by INST_NO (stored order among equal numbers).
    Result<std::vector<TraceabilityRecord>> traceability();
    // The first TRACEABILITY row whose INST_NO equals `instNo` (letter case ignored, no
    // wildcards). NotFound "No current record." when none.
    Result<TraceabilityRecord> traceability(const QString& instNo);

    // Every TRACEABILITY row in slot order: by the number of INST_NO, then stored order.
    Result<std::vector<TraceabilityRecord>> traceabilitySlots();
    // Adds the role rows "01" to "07" that are missing (INST_NO alone), all in one
    // transaction, so that the run program finds its seven roles. The number of rows added.
    Result<int> ensureRoleRows();
    // Adds a row holding `key` (and `location` when given) unless a row of that key exists.
    // True when the row was added.
    Result<bool> addTraceability(const QString& key, const std::optional<QString>& location);
    // Writes every field of `record` but INST_NO into the row of its INST_NO (an empty text
    // is stored as Null); NotFound "No current record." when there is no such row, Refused
    // (nothing written) when a value does not fit its field.
    Status saveTraceability(const TraceabilityRecord& record);
    // Writes the Location of the row of `key`; NotFound when there is none.
    Status setTraceabilityLocation(const QString& key, const QString& location);

    const QString& folder() const { return folder_; }

private:
    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
