#pragma once
// The procedure list SELPROC also lists units: all units for "Show All Instruments"
// (InstSearch), the units sharing a serial number (SerialSearch), the units whose run can be
// resumed (ResumeCal) and the units awaiting repair (RepairSearch). These routines read the
// chosen line of such a list.

#include "calibration-run/context/RunSetup.h"

#include <optional>
#include <QString>

namespace common {
class DialogService;
}

namespace runval {

// What the start screen takes from a unit chosen in the InstSearch or SerialSearch list.
struct InstrumentLineChoice {
    QString systemId;                      // IDText (and CurInstId)
    QString serial;                        // SerialText
    bool clearCertificate = false;         // CertText emptied (InstSearch)
    std::optional<QString> instrumentData; // InstDataLab (SerialSearch)
};

// The choice of `line` in `entryMode` (InstSearch or SerialSearch); nullopt when no line is
// chosen (its first five characters are blank) or the mode lists no such lines.
std::optional<InstrumentLineChoice> instrumentLineChoice(const QString& entryMode, const QString& line);

// The system ID of a repair-list line (its last 20 characters, trimmed).
QString repairLineSystemId(const QString& line);

// The certificate to resume for the unit `instrumentId`: Cert_No of its last Calibrations
// row (by Cal_Ref); "" when the unit has no row or the last row has no number. A results
// database that cannot be read is reported through ShowFileError and gives "".
QString certificateToResume(SetUpRun run, common::DialogService& dialogs, const QString& instrumentId);

} // namespace runval
