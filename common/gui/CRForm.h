#pragma once
// CRForm, the report viewer: a report file of the suite with the records of the results
// database that the caller's selection leaves, shown page under page in `CRV`, printed with
// `PSetBut` (printer chosen through the dialog service). Runval and Tolmere open it for
// their reports and report-file certificates, Stenrow for the reports of a procedure.

#include "common/reports/ReportFiles.h"
#include "common/services/DialogService.h"

#include <optional>
#include <QDialog>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace common::gui {

struct ReportViewerRequest {
    QString program;                    // the designed caption and the caption's first word
    QString reportFile;                 // the file opened
    QString reportName;                 // the name the caption shows (its last 4 characters dropped)
    QString instId;                     // the unit, for the caption
    QString resultsFolder;              // the results database ZynResDB.MDB of this folder is read
    reports::ReportSelection selection; // empty: every record the report reads
    bool printButton = true;
    bool errorBox = true; // false: a failure is left to the caller (loadError)
    QString databaseFile; // non-empty: the database read instead (a procedure's database)
    QString caption;      // non-empty: the whole caption, in place of the one made of the above
};

class CRForm : public QDialog {
    Q_OBJECT
public:
    CRForm(ReportViewerRequest request, common::DialogService& dialogs, QWidget* parent = nullptr);

    // Form_Load: opens and shows the report. On failure the box (when asked for), an empty
    // caption and an empty viewer; false.
    bool load();
    const std::optional<reports::ReportLaunchError>& loadError() const { return error_; }
    const std::optional<reports::LaidOutReport>& report() const { return report_; }
    int pageCount() const;

    // PSetBut_Click: the printer chosen, then the report printed on it.
    void printClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ReportViewerRequest request_;
    common::DialogService& dialogs_;
    QScrollArea* viewer_ = nullptr;
    QVBoxLayout* pages_ = nullptr;
    QToolButton* print_ = nullptr;
    std::optional<reports::LaidOutReport> report_;
    std::optional<reports::ReportLaunchError> error_;
};

} // namespace common::gui
