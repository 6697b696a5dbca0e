#pragma once
// The system uncertainty table Labunc.MDB of the programs folder (UNCERTAINTIES: REF,
// %_OF_READING, ZERO): its one reader. The file is created by common/schema
// (CreateSystemUncerts) and only read afterwards.

#include "common/repositories/Connections.h"
#include "common/repositories/Result.h"

#include <array>
#include <QString>

namespace common::repositories {

// One row of the table as texts; a Null field is an empty text.
struct SystemUncertRow {
    QString REF;
    QString PercentOfReading; // %_OF_READING
    QString ZERO;
};

// Row i (0-based) holds the i-th stored row; rows past the end of the table stay empty.
using SysUncertTable = std::array<SystemUncertRow, 83>;

class SystemUncertRepository {
public:
    SystemUncertRepository(Connections& connections, QString programsFolder);

    // The first 83 rows in stored order. NotFound (fileMissing) without Labunc.MDB;
    // DatabaseError when it cannot be read or lacks the table.
    Result<SysUncertTable> table();

private:
    Connections& connections_;
    QString folder_;
};

} // namespace common::repositories
