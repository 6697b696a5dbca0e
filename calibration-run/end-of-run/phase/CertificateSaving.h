#pragma once
// The save at the end of a run, as the certificate-number screen and the run see it: the
// screen's save panel, the menu states, the print dialog after the save, the calibrator's
// return to local operation and the command scripts of the save.

#include "calibration-run/end-of-run/save/SaveCalibration.h"

#include <functional>
#include <QStringList>

namespace tolmere {
class PrintCertForm;
} // namespace tolmere

namespace runval {

class EndOfRunReview;
struct EndOfRunBasics;

class CertificateSaving : public SaveHooks {
public:
    explicit CertificateSaving(EndOfRunBasics& basics) : basics_(basics) {}
    // The screens whose save panel shows the save, closed when the run is over.
    void showOn(EndOfRunReview& review) { review_ = &review; }

    // The calibrator commands asked for.
    const QStringList& calibratorCommands() const { return calibratorCommands_; }
    // Sends a command to the laboratory's multi-product calibrator on its serial port (the
    // port opened for it and closed again); none: the commands are only recorded.
    void setCalibratorLink(std::function<void(const QString&)> link) { calibratorLink_ = std::move(link); }
    // How the print dialog is shown after a save: modally unless a test drives it.
    void setPrintDialogRunner(std::function<void(tolmere::PrintCertForm&)> runner) {
        runPrintDialog_ = std::move(runner);
    }

    void setBusy(bool busy) override;
    void showChecking() override;
    void numberAccepted() override;
    void showSaving() override;
    void setProgress(int percent) override;
    void hidePanel() override;
    void setMenuState(const QString& word) override;
    void printCertificate(const PrintHandOver& handOver) override;
    void runEnded() override;
    void calibratorCommand(const QString& command) override;
    void runCommandScript(const QString& script) override;

private:
    EndOfRunBasics& basics_;
    EndOfRunReview* review_ = nullptr;
    QStringList calibratorCommands_;
    std::function<void(const QString&)> calibratorLink_;
    std::function<void(tolmere::PrintCertForm&)> runPrintDialog_;
};

} // namespace runval
