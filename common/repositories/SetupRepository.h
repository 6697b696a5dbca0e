#pragma once
// The setup database (ZynInit.MDB) of a programs folder: INITIALIZE (one row) and
// TRACEABILITY (the register of standards). The one reader and writer of these tables for
// every program.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <array>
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

    // Every TRACEABILITY row, by INST_NO (stored order among equal numbers).
    Result<std::vector<TraceabilityRecord>> traceability();
    // The first TRACEABILITY row whose INST_NO equals `instNo` (letter case ignored, no
    // wildcards). NotFound "No current record." when none.
    Result<TraceabilityRecord> traceability(const QString& instNo);

    const QString& folder() const { return folder_; }

private:
    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
