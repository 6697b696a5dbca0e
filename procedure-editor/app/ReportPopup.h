#pragma once
// The main window's report pop-up (ReportMenu: ReportMenuItem_0 "<< None Available >>" with
// the line under it saying where reports are looked for, ReportMenuNoneWhy, both shown only
// while there is none; then one item per *.rpt file of ReportPath) and what its items do: the
// report viewer over the procedure chosen (CurrentProc). The folder is listed when asked (LoadReportMenu),
// the items are made when the pop-up is first shown.

#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <QStringList>

class QDialog;
class QMenu;
class QWidget;

namespace stenrow {

class ReportPopup {
public:
    // `owner` owns the pop-up and the viewer; `runModal` shows the viewer.
    ReportPopup(StenrowContext& context, QWidget& owner, std::function<void(QDialog&)> runModal);

    // The *.rpt files of ReportPath, listed now (a folder that cannot be read is reported now).
    void LoadReportMenu();
    QMenu* ReportMenu();
    // The report viewer of `reportPath` over CurrentProc's database.
    void ShowProcedureReport(const QString& reportPath);
    // The line under "<< None Available >>": the folder without reports and where one comes from.
    QString NoReportsText() const;

private:
    // The items made again from the files listed.
    void fill();

    StenrowContext& ctx_;
    QWidget& owner_;
    std::function<void(QDialog&)> runModal_;
    QMenu* menu_ = nullptr;
    QStringList files_; // as LoadReportMenu last listed them
};

} // namespace stenrow
