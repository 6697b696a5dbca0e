/*
 * Shows a laid-out report as a scrolling column of page images, with an optional button that
 * prints it. The constructor builds only the empty window; load() must then open the report, and
 * on success it fills the column and sets the caption. The layout kept in `report_` serves both
 * the screen images and the printing, so the report is not opened again to print. Until load()
 * succeeds there are no pages and a click on the button does nothing.
 */
#include "common/gui/CRForm.h"

#include "common/gui/TargetPrinter.h"
#include "common/services/PrinterDialog.h"
#include "common/services/PrintSystem.h"
#include "common/text/ControlChars.h"

#include <QLabel>
#include <QPixmap>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace common::gui {

namespace {
constexpr double kScreenDotsPerInch = 96;
}

CRForm::CRForm(ReportViewerRequest request, common::DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      request_(std::move(request)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("CRForm"));
    setWindowTitle(request_.program);
    viewer_ = new QScrollArea(this);
    viewer_->setObjectName(QStringLiteral("CRV"));
    viewer_->setAlignment(Qt::AlignHCenter);
    viewer_->setBackgroundRole(QPalette::Dark);
    auto* content = new QWidget;
    pages_ = new QVBoxLayout(content);
    pages_->setSpacing(12);
    pages_->setAlignment(Qt::AlignHCenter);
    // The scroll area takes ownership of `content`, which was made without a parent.
    viewer_->setWidget(content);
    // Lets `content` grow as load() adds pages to its layout later.
    viewer_->setWidgetResizable(true);
    print_ = new QToolButton(this);
    print_->setObjectName(QStringLiteral("PSetBut"));
    print_->setText(QStringLiteral("Print"));
    print_->setToolTip(QStringLiteral("Print the report"));
    print_->setVisible(request_.printButton);
    connect(print_, &QToolButton::clicked, this, &CRForm::printClicked);
    resize(900, 700);
}

int CRForm::pageCount() const {
    return report_ ? static_cast<int>(report_->pages.size()) : 0;
}

bool CRForm::load() {
    // A named database file takes precedence; the results folder is used only when none is given.
    reports::OpenedReport opened =
        request_.databaseFile.isEmpty()
            ? reports::openReport(request_.reportFile, request_.selection, request_.resultsFolder)
            : reports::openReportOn(request_.reportFile, request_.selection, request_.databaseFile);
    if (!opened.laidOut) {
        // The error is kept even when the request wants no message box, and the title is cleared.
        error_ = opened.error;
        setWindowTitle(QString());
        if (request_.errorBox)
            dialogs_.show(reports::kReportLaunchErrorTitle,
                          reports::reportLaunchErrorText(request_.reportFile, opened.error),
                          common::MsgIcon::Information);
        return false;
    }
    report_ = std::move(opened.laidOut);
    for (int n = 0; n < pageCount(); ++n) {
        auto* page = new QLabel;
        page->setObjectName(QStringLiteral("Page_%1").arg(n + 1));
        page->setPixmap(QPixmap::fromImage(reports::reportPageImage(*report_, n, kScreenDotsPerInch)));
        page->setFrameShape(QFrame::Box);
        pages_->addWidget(page);
    }
    setWindowTitle(request_.caption.isEmpty()
                       ? reports::reportCaption(request_.program, request_.reportName, request_.instId)
                       : request_.caption);
    return true;
}

void CRForm::printClicked() {
    if (!report_)
        return;
    const std::optional<common::PrinterChoice> choice =
        common::choosePrinter(dialogs_, QStringLiteral("Print"), {});
    // No choice made means no printing and no message.
    if (!choice)
        return;
    TargetPrinter chosen(*choice, report_->report.title);
    // Each stage runs only while `problem` is empty, so the first failure stops the rest and is
    // the one reported in the single message at the end.
    QString problem = chosen.problem();
    if (problem.isEmpty() && !reports::printReport(chosen.printer(), *report_))
        problem = QStringLiteral("The printer could not start the document.");
    if (problem.isEmpty())
        chosen.send(&problem);
    if (!problem.isEmpty())
        dialogs_.show(request_.program,
                      QStringLiteral("The report could not be printed :") + common::CR + common::CR +
                          problem + common::CR + common::CR + common::otherPrinterText(),
                      common::MsgIcon::Exclamation);
}

// The dialog has no layout: the viewer fills it and the button floats over the top right corner.
// In a window 900 wide, a button 60 wide stands at x = 816, 24 pixels short of the edge.
void CRForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    viewer_->setGeometry(0, 0, width(), height());
    print_->adjustSize();
    print_->move(width() - print_->width() - 24, 8);
    // The button and the viewer are siblings, so it must be on top to be seen and clicked.
    print_->raise();
}

} // namespace common::gui
