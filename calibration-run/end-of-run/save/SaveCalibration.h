#pragma once
// The final save of a run (SaveCalibration): the certificate number checked, the whole
// certificate written in one transaction, and only after its commit the numbering files,
// LastCalData.Txt and the procedure's use stamp; then the print hand-over and the end of the
// run. A failure of the database write leaves the run as it was and the certificate-number
// screen open, so that the engineer can save again.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/CertificateFields.h"
#include "common/settings/ProgramOptions.h"

#include <QDate>
#include <QString>

#include <optional>

namespace common {
class DialogService;
namespace repositories {
class ResultsRepository;
}
} // namespace common

namespace runval {

struct InstrumentState;

// What the print step is handed after a save: the run's certificate and the print dialog's
// presets from the program options.
struct PrintHandOver {
    QString instId;
    QString certNo;
    bool labels = true;       // LABCHK
    bool certificates = true; // CERTCHK
    int copyOption = 0;       // CopyOpt(0..3): 1, 2, 3 copies or "&More"
    int copies = 1;           // NoCopyCombo with "&More"
    bool conformance = false; // CofCCheck
    bool operator==(const PrintHandOver&) const = default;
};
// The presets of the print dialog for the run's certificate (OptPrintChoice, OptCopies,
// OptPrintCofC).
PrintHandOver printPresets(const common::settings::ProgramOptions& options, const QString& instId,
                           const QString& certNo);

// The certificate-number screen and the run's other windows as the save drives them.
class SaveHooks {
public:
    virtual ~SaveHooks() = default;
    virtual void setBusy(bool /*busy*/) {}
    // SavePanel with "Checking Certificate Number ..." and its tick.
    virtual void showChecking() {}
    // "OK" after the checking line.
    virtual void numberAccepted() {}
    // "Saving Certificate Data", its tick and the progress bar.
    virtual void showSaving() {}
    virtual void setProgress(int /*percent*/) {}
    virtual void hidePanel() {}
    virtual void setMenuState(const QString& /*word*/) {}
    // The print dialog for the saved certificate (OptPrintDialog 1).
    virtual void printCertificate(const PrintHandOver& /*handOver*/) {}
    // Closes the run's screens and shows the start screen: the run is over.
    virtual void runEnded() {}
    // Sends a command to the laboratory's calibrator over its serial port (opened and closed
    // around it).
    virtual void calibratorCommand(const QString& /*command*/) {}
    // Runs a command script (lines separated by CR LF) with the run's instruments.
    virtual void runCommandScript(const QString& /*script*/) {}
};

// The script that sets the certificate number in a portable appliance tester (models
// "5080PAT" and "6080PAT"); empty for any other model. The number is padded to the tester's
// 8 characters; a longer one is sent whole rather than cut to another number.
QString patCertificateScript(const QString& modelNo, const QString& certNo);

enum class SaveOutcome {
    Saved,
    NumberRefused, // blank or already used: the screen stays open for another number
    NotSaved,      // nothing written (an error shown, or the engineer declined): the run stays open
};

class CalibrationSave {
public:
    // `instruments`: what the laboratory's drivers found (the calibrator's firmware); none:
    // nothing.
    CalibrationSave(EndingRun run, common::DialogService& dialogs, SaveHooks& hooks,
                    const InstrumentState* instruments = nullptr);

    // `numberBox`: the text of CertNoBox; `boxEnabled`: false for results added to an
    // existing certificate (RunKind 2), whose number is not checked.
    SaveOutcome SaveCalibration(const QString& numberBox, bool boxEnabled);

    // What the save reads besides the run: the setup database and the standards register.
    SaveSources loadSources();

    // Today's date for the procedure's use stamp (a test sets it).
    void setToday(QDate today) { today_ = today; }

private:
    SaveOutcome save(const QString& numberBox, bool boxEnabled);
    // A typed certificate number that is empty or taken (or that cannot be checked): the
    // outcome, with the box shown; none when the number may be used.
    std::optional<SaveOutcome> checkTypedNumber(common::repositories::ResultsRepository& results,
                                                const QString& number);
    bool numberRefused(const QString& title, const QString& text);
    // A save that stored nothing: the box with the error's description (a file another program
    // held longer than the save waits is said as such), the panel gone.
    SaveOutcome notSaved(const common::repositories::Error& error);
    // After the commit: the numbering files, LastCalData.Txt and the procedure stamp. A
    // failure is reported; the certificate stays saved.
    void updateFilesAfterCommit();
    // The saved run's end: the files above, the menus, the print dialog when asked, the run
    // forgotten.
    void finishAfterCommit();

    EndingRun run_;
    common::DialogService& dialogs_;
    SaveHooks& hooks_;
    const InstrumentState* instruments_;
    QDate today_ = QDate::currentDate();
};

// Forgets the end of the run after a save or an abandoned run: its verdict, the certificate's
// number, status and comments as chosen, the report name and the job sheet's comment lines.
// The set-up forgets its facts and the testing phase the slots' commands as the run ends
// (runEnded).
void forgetRun(const EndingRun& run);

// Sets the end of the run's CurReportName, the report file of its certificate: for a new certificate
// (RunKind 0 or 1) the open procedure's ReportName, trimmed; for results added to a
// certificate (RunKind 2) the report name stored with that certificate ("" when none). A
// results database that cannot be read is reported and leaves the name as it was.
void LookupReportName(EndingRun run);

// Hands the laboratory's calibrator back to local operation with `command` when it is a
// model that needs it (an 8405 from firmware 11.3 on, as its driver found it; `instruments`
// none: no firmware is known and nothing is sent).
void returnCalibratorToLocal(const EndingRun& run, const InstrumentState* instruments, SaveHooks& hooks,
                             const QString& command);

inline const QString kSaveErrorTitle = QStringLiteral("An Error Occurred During Saving");

} // namespace runval
