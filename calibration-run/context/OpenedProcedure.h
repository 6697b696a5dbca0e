#pragma once
// The procedure database a run works on, as opened for the run: its instrument record
// (InstInfoRs) and its tests ordered by TEST_NUMBER (TestInfoRs). The records are read
// once when the procedure opens; the sequencer walks TestInfo by index. Field names of a
// Row are matched without regard to case; Null and missing fields read as "".

#include "common/db/Database.h"

#include <optional>
#include <QString>
#include <vector>

namespace runval {

struct OpenedProcedure {
    QString ProcName;                        // "PROC" + number
    QString Path;                            // the database file
    std::optional<common::db::Row> InstInfo; // INSTRUMENT_INFORMATION (one row); nullopt when unreadable
    std::vector<common::db::Row> TestInfo;   // TEST_INFORMATION, ordered by TEST_NUMBER ascending
};

} // namespace runval
