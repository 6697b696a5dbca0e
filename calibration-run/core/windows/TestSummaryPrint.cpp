/*
 * Prints the test summary from start to finish while a status window shows progress. The order is
 * fixed: open the printer, begin the painter, draw through a canvas on that painter, end the
 * painter, then send the result. A failure at any of the checked steps ends in one error box and a
 * false return.
 */
#include "calibration-run/core/windows/TestSummaryPrint.h"

#include "calibration-run/core/summary/TestSummary.h"
#include "calibration-run/core/windows/StatForm.h"
#include "common/canvas/PainterCanvas.h"
#include "common/gui/TargetPrinter.h"
#include "common/services/PrintSystem.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

namespace runval {

namespace {

// The printer error of a document that could not be started.
constexpr int kPrinterError = 482;

} // namespace

bool PrintTestSummary(const RunContext& run, const TestSummaryInput& input, const TestSummaryTexts& texts,
                      const common::PrinterChoice& target, common::DialogService& dialogs,
                      QWidget* mainWindow) {
    // The window deletes itself on close, so it is held in a QPointer that turns null then; both
    // lambdas test it before use.
    QPointer<STATFORM> status = new STATFORM(run, mainWindow);
    status->setAttribute(Qt::WA_DeleteOnClose);
    status->setWindowTitle(texts.text(QStringLiteral("Print1")));
    status->show();
    status->SetStatusProgress(1);
    auto progress = [&status](int value) {
        if (status)
            status->SetStatusProgress(value);
    };
    auto closeStatus = [&status] {
        if (status)
            status->close();
    };

    common::gui::TargetPrinter chosen(target, texts.text(QStringLiteral("Print2")));
    QPainter painter;
    // begin() is tried only when the printer reports no problem, so an empty problem text inside
    // this branch means that begin() failed.
    if (const QString problem = chosen.problem(); !problem.isEmpty() || !painter.begin(&chosen.printer())) {
        QString description = problem.isEmpty() ? QStringLiteral("The printer could not start the document")
                                                : problem + QLatin1Char(' ') + common::otherPrinterText();
        if (!target.outputFile.isEmpty())
            description += QStringLiteral(" (") + target.outputFile + QStringLiteral(")");
        dialogs.show(testSummaryErrorTitle(texts), testSummaryErrorText(texts, kPrinterError, description),
                     common::MsgIcon::Information);
        // Nothing is printing any more: the status window does not stay to say so.
        closeStatus();
        return false;
    }
    common::canvas::PainterCanvas canvas(painter);
    drawTestSummary(canvas, input, texts, progress);
    QString failure;
    // The document has to be finished before it is sent, and a failed end() skips send()
    // altogether.
    if (!painter.end())
        failure = QStringLiteral("The document could not be finished");
    else if (!chosen.send(&failure))
        failure += QLatin1Char(' ') + common::otherPrinterText();
    closeStatus();
    if (!failure.isEmpty())
        dialogs.show(testSummaryErrorTitle(texts), testSummaryErrorText(texts, kPrinterError, failure),
                     common::MsgIcon::Information);
    // The text alone is enough to tell success: a failed send() appends at least a blank, so
    // failure is never empty after one.
    return failure.isEmpty();
}

} // namespace runval
