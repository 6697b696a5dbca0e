#pragma once
// The review's uncertainty control panel, shown while UncWriteMode.dat is in the programs
// folder: the run's uncertainties exported into the open procedure (TEST_INFORMATION
// UNCERTAINTIES), the procedure's stored uncertainties imported into the run, and the
// procedure marked as verified (INSTRUMENT_INFORMATION Notes). Every write goes through the
// procedure's repository in one transaction and is copied into the run's opened records,
// so that the run and the file agree; a write that fails is shown and changes nothing.

#include "calibration-run/context/RunEnding.h"

#include <QDate>
#include <QString>

namespace common {
class DialogService;
} // namespace common

namespace runval {

class UncertaintyPanel {
public:
    UncertaintyPanel(EndingRun run, common::DialogService& dialogs);

    // Whether the panel shows (UncWriteMode.dat in the programs folder).
    static bool writeModeOn(const EndingRun& run);

    QString exportCaption() const;
    QString importCaption() const;
    // "Update Verification ..." once the procedure's notes say "verified", else "Inital
    // Verification ..."; "Modify Verification [...]" after a verification here.
    QString verifyCaption() const;

    // Export: the pass's uncertainties (Uncert_A in the After Adjustment section, else
    // Uncert_B; first 10 characters, trimmed) into the tests that have one. True when written.
    bool exportUncertainties();
    // Import: every stored uncertainty that is not blank into Uncert_B and Uncert_A of its
    // test. True when read.
    bool importUncertainties();
    // Verification: Notes = "Verified on dd/mm/yyyy[ by user]" after confirming. True when written.
    bool verify();

    // Today's date for the verification stamp (a test sets it).
    void setToday(QDate today) { today_ = today; }

private:
    QString phase() const;
    QString notes() const;
    void showWriteError(const QString& title, const QString& message);

    EndingRun run_;
    common::DialogService& dialogs_;
    QDate today_ = QDate::currentDate();
    bool verifiedHere_ = false;
};

} // namespace runval
