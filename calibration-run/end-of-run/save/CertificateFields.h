#pragma once
// The field rules of a saved certificate: what the final save puts into the unit's
// Instruments row, the certificate's Calibrations and Additional Data rows and one Results
// row per line of the run's results table, built from the run as it stands. Only the
// building is here; ResultsRepository::saveCertificate writes it in one transaction.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/context/RunResults.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "common/repositories/Records.h"
#include "common/repositories/ResultsRepository.h"

#include <array>
#include <QString>
#include <vector>

namespace runval {

// The line break of the program's message texts.
inline constexpr QChar kCR{u'\r'};
// The text without its trailing blanks.
QString rightTrimmed(const QString& text);

// One traceable standard as the certificate lists it.
struct StandardEntry {
    QString description, serial, certNo, calDate, calPeriod;
    bool operator==(const StandardEntry&) const = default;
};
using StandardsList = std::array<StandardEntry, 10>;

// A register description as the certificate shows it: the text before the blank that
// precedes its first ":" ("8508A : Reference Multimeter" gives "8508A"); empty when the
// colon is its first or second character; the whole text without a colon.
QString certificateDescription(const QString& description);

// The standards of the procedure's slotNumbers 1..10 (0: unused), in order, from the register:
// a slot without a register row takes no entry; a row whose description is empty or
// "** NONE **" an empty one; a row kept on the shared setup database ("S") its data there.
StandardsList buildStandardsList(SetupRegister& reg, const std::array<int, 11>& slotNumbers);

// The slotNumbers of the procedure's standards (1..10, 0 unused): the run's ProcTraceSlots when it
// holds any, else the procedure's IEEE_TRACE (slot 9, the unit under test, left out).
std::array<int, 11> procedureStandardSlots(const EndingRun& run);

// What the save takes from outside the run: the setup database's INITIALIZE row, the
// standards list and the job sheet's two comments.
struct SaveSources {
    common::repositories::InitializeRecord setup;
    StandardsList standards;
    std::array<QString, 2> jobComments;
};

// The print type stored for line `line` (1-based) of the results table: a comment, title or
// page-break line over a block none of whose tests is printed is not printed ("3"); a blank
// line before a title over an optional or unprinted block neither; any other as it stands.
// `tests` are the procedure's lines (TEST_INFORMATION in order).
QString storedPrintType(const RunResultsTable& results,
                        const std::vector<common::repositories::TestInformation>& tests, int line,
                        int lineCount);

// A certificate-format line's text spread over its value columns (" <Q>" removed, blank-padded
// to 80: 1-20 title, 21-34 applied value, 35-48 and 49-62 readings, 63-72 and 73-80 limits).
void spreadFormatLine(ResultRow& row);

// The whole certificate of the run (RunKind 0, 1 or 2). Certificate-format lines of the
// results table are spread over their columns on the way (they stay so in the run).
common::repositories::CertificateSave buildCertificateSave(EndingRun run, const SaveSources& sources);

} // namespace runval
