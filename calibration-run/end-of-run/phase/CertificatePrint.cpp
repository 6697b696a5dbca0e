/*
 * Prints the certificate that was just saved by filling the certificate utility's dialog set-up
 * from the run and showing its dialog. The label is printed through a callback that the dialog
 * set-up carries, and pages and label share one progress object that writes to the main window.
 * All of these helpers live on the stack of printSavedCertificate, so the dialog must be finished
 * when that function returns.
 */
#include "calibration-run/end-of-run/phase/CertificatePrint.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/end-of-run/phase/EndOfRunBasics.h"
#include "calibration-run/end-of-run/save/SaveCalibration.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "certificate-print/labels/CalLabel.h"
#include "certificate-print/labels/SystemLabelPrinters.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/repositories/ResultsRepository.h"

#include <algorithm>
#include <QPointer>
#include <QProgressBar>

namespace runval {

namespace {
// The certificate's pages and label report their progress and status on the main window.
class MainWindowPageProgress : public tolmere::PageProgress {
public:
    explicit MainWindowPageProgress(IdentForm* window) : window_(window) {}
    void setProgress(int percent) override {
        // Values outside the bar's range are pulled in: 130 shows as 100 and -5 as 0.
        if (window_ && window_->progBar())
            window_->progBar()->setValue(std::clamp(percent, 0, 100));
    }
    void setStatus(const QString& text) override {
        if (!window_)
            return;
        window_->setStatusText(text);
        // Paints at once instead of waiting for the event loop, so the text shows even while
        // printing keeps the thread busy.
        window_->repaint();
    }

private:
    // A QPointer turns null when the window is destroyed, so later reports are dropped instead of
    // reaching a dead window.
    QPointer<IdentForm> window_;
};
} // namespace

// The dialog service and the run's databases are dereferenced without a check, so the caller must
// have both set.
void printSavedCertificate(const EndOfRunBasics& basics, const PrintHandOver& handOver,
                           const std::function<void(tolmere::PrintCertForm&)>& runDialog) {
    EndingRun run = basics.run;
    common::DialogService& dialogs = *basics.dialogs;
    // The certificate just saved, printed by the certificate utility's dialog and pages with
    // this program's differences.
    common::repositories::ResultsRepository results(*run.Program.Databases, run.Program.Paths.ResultsPath);
    tolmere::PrintDialogSetup setup = tolmere::printDialogSetup(
        results, run.Program.Paths.DataPath, run.Program.Paths.ResultsPath,
        run.Program.Paths.LanguageDatabasePath, run.Program.Paths.LanguageName, dialogs);
    setup.program = tolmere::PrintDialogSetup::Program::Runval;
    // The list holds one item, the instrument and certificate number handed over by the save.
    setup.items = {{handOver.instId, handOver.certNo}};
    MainWindowPageProgress pageProgress(basics.mainWindow);
    setup.progress = &pageProgress;
    // Reports are on only when the option is exactly 1; any other value leaves them off.
    setup.reportsOn = run.Program.Options.OptCrystalReports == 1;
    // The subfolder is appended without a separator, so ReportsFolder has to end in one already.
    setup.reportFolder = run.Program.Paths.ReportsFolder + QStringLiteral("Certificates/");
    setup.procedureReportName = run.Ending.CurReportName;
    setup.defaultReportName = run.Program.Paths.DefaultReportName;
    // The run's certificate label: the unit's serial number, accredited for type "B".
    tolmere::SystemLabelPrinters labelPrinters(run.Program.Paths.DataPath, dialogs, basics.processes);
    tolmere::CalLabelContext labels =
        tolmere::calLabelContext(results, dialogs, run.Program.Paths.DataPath,
                                 run.Program.Paths.LanguageDatabasePath, run.Program.Paths.LanguageName);
    labels.seikoBarCodeX = 0;
    labels.progress = [&pageProgress](int percent) { pageProgress.setProgress(percent); };
    labels.status = [&pageProgress](const QString& text) { pageProgress.setStatus(text); };
    labelPrinters.attach(labels);
    // "Print Cal Due?" as the dialog last wrote it: it can be ticked in the dialog.
    setup.printLabel = [&](const tolmere::PrintItem& /*item*/, int /*copy*/) {
        tolmere::PrintCalLabel(labels, {handOver.instId, handOver.certNo, run.Setup.Unit.CurSerialNo,
                                        run.Setup.CertificateType == QLatin1String("B"),
                                        tolmere::readCalDueOption(run.Program.Paths.DataPath)});
    };
    // The set-up is moved into the form and must not be used afterwards. Being declared last, the
    // form is destroyed first, before the progress and label objects it points to.
    tolmere::PrintCertForm form(std::move(setup), basics.parentWidget());
    // Presets go in before the dialog is shown, so it opens with the choices made at the save.
    form.applyPresets(
        {handOver.labels, handOver.certificates, handOver.copyOption, handOver.copies, handOver.conformance});
    if (runDialog)
        runDialog(form);
    else
        form.exec();
}

} // namespace runval
