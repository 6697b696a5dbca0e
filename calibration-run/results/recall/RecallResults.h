#pragma once
// The reload of a saved certificate into the run's results table: the stored result lines
// go back into the columns the save took them from (exchanged values swapped back,
// suppressed format lines given their print type again, run-time comments re-joined), and
// the certificate's As Found, After Adjustment and adjustment-section results are counted.

#include "calibration-run/context/RunResults.h"
#include "common/repositories/Records.h"

#include <QString>
#include <vector>

namespace common::repositories {
class Connections;
}

namespace runval {

struct RecallOutcome {
    // The stored certificate does not fit the run's table (more or fewer lines than the
    // procedure has, or it could not be read); the counts are then 0.
    bool mismatch = false;
    int afterAdjustment = 0;
    int asFound = 0;
    int adjustment = 0; // -1 when the procedure has no adjustment section
};

// Loads `stored` (in Test_No order) into rows 1..testTotal of `table`, row i from the i-th
// stored line; `mainSectionEnd` is the last row of the calibration part (the adjustment
// section starts two rows after it; equal to testTotal when there is none). Fewer stored
// lines than rows: the rows read keep their values, the others stay, and it is a mismatch.
RecallOutcome RecallStoredResults(const std::vector<common::repositories::ResultRecord>& stored,
                                  RunResultsTable& table, int testTotal, int mainSectionEnd);

// The counts of the table as it stands (rows whose state is not a format line).
RecallOutcome CountRecalledResults(const RunResultsTable& table, int testTotal, int mainSectionEnd);

// Reads the certificate `certNo` of unit `instId` from the results database in
// `resultsPath` and loads it as RecallStoredResults does; a database that cannot be read
// is a mismatch (the table is unchanged).
RecallOutcome RecallResults(common::repositories::Connections& databases, const QString& resultsPath,
                            const QString& instId, const QString& certNo, RunResultsTable& table,
                            int testTotal, int mainSectionEnd);

} // namespace runval
