#pragma once
// The screens at the end of a run, in their order: the review EndForm (a test repeated or
// its comment edited from it), the comments SaveForm, the job sheet JobForm (also opened
// from the main window during a run and for a unit of the repair list), the status EndRun
// (with its report viewer) and the certificate number SetCert, whose Finish saves.

#include "calibration-run/end-of-run/forms/EndForm.h"
#include "calibration-run/end-of-run/forms/EndOfRunForms.h"
#include "calibration-run/job-forms/JobForm.h"

#include <functional>
#include <QPointer>

namespace common::gui {
class CRForm;
} // namespace common::gui

namespace runval {

class SaveHooks;
struct EndOfRunBasics;

class EndOfRunReview : private EndOfRunNavigator, private JobFormHooks {
public:
    // `save` is told of the save's progress by the certificate-number screen's Finish.
    EndOfRunReview(EndOfRunBasics& basics, SaveHooks& save) : basics_(basics), save_(save) {}
    ~EndOfRunReview() override;
    EndOfRunReview(const EndOfRunReview&) = delete;
    EndOfRunReview& operator=(const EndOfRunReview&) = delete;

    void ShowReview();
    void ShowComments();
    // The job sheet, kept for the run: after the comments (Back to them), from the main
    // window's "&Job Information" during a run ("&OK", no Back), and for a unit of the
    // repair list (repair mode; false when the unit has no job to show).
    void ShowJobSheet();
    void ShowJobSheetFromMenu();
    bool ShowRepairJobSheet();
    void ShowStatus();
    void ShowCertificateNumber();
    // The save of the number on the certificate-number screen (its Finish).
    void certificateFinish() override;
    // The same save, with its outcome (NotSaved when the screen is not up).
    SaveOutcome saveCertificate();
    // Closes one of its screens; false for a window it does not own.
    bool closeWindow(WindowKind window);
    void closeScreens();

    EndForm* endForm() const { return endForm_; }
    SaveForm* saveForm() const { return saveForm_; }
    JobForm* jobForm() const { return jobForm_; }
    EndRunForm* endRunForm() const { return endRunForm_; }
    SetCertForm* setCertForm() const { return setCertForm_; }
    // How the report viewer is shown from the status screen: modally unless a test drives it.
    void setReportViewerRunner(std::function<void(common::gui::CRForm&)> runner) {
        runReportViewer_ = std::move(runner);
    }

private:
    // EndOfRunNavigator.
    void reviewNext() override;
    void reviewRepeat(int test) override;
    void reviewEditComment(int test) override;
    void reviewLoadRecovery(const QString& name) override;
    void commentsBack() override;
    void commentsNext() override;
    void statusNext() override;
    void statusBack() override;
    void statusRunReport(const ReportRun& report) override;
    void certificateBack() override;
    // JobFormHooks.
    void jobSheetNext() override;
    void jobSheetBack() override;
    JobForm* loadJobSheet();

    EndOfRunBasics& basics_;
    SaveHooks& save_;
    QPointer<EndForm> endForm_;
    QPointer<SaveForm> saveForm_;
    QPointer<JobForm> jobForm_;
    QPointer<EndRunForm> endRunForm_;
    QPointer<SetCertForm> setCertForm_;
    std::function<void(common::gui::CRForm&)> runReportViewer_;
};

} // namespace runval
