/*
 * Draws a certificate on a named print queue and hands it over once it is finished.
 * SystemPrinter::begin gives out a document only after its painter has started; the caller then
 * draws on the canvas and calls finish, which ends the painting before it sends. Failures come
 * back as text in `error`, which must not be null, and an empty printer name gets the same text
 * from systemPrinterProblem and from begin.
 */
#include "certificate-print/forms/SystemPrinters.h"

#include "certificate-print/printjob/PrintFiles.h"
#include "common/gui/TargetPrinter.h"

namespace tolmere {

namespace {

// A certificate on A4, whatever paper the queue holds by default: its pages are laid out on A4.
class PrinterDocument : public PrintDocument {
public:
    PrinterDocument(const QString& name, const QString& title)
        : printer_(common::PrinterChoice{name, 1, {}}, title) {}
    bool begin(QString* error) {
        if (const QString problem = printer_.problem(); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
        printer_.printer().setPageSize(QPageSize(QPageSize::A4));
        printer_.printer().setFullPage(false);
        if (!painter_.begin(&printer_.printer())) {
            *error = QStringLiteral("The printer '%1' could not start the document.").arg(printer_.queue());
            return false;
        }
        // canvas() dereferences this pointer, which stays null until the painter has begun.
        canvas_ = std::make_unique<common::canvas::PainterCanvas>(painter_);
        return true;
    }
    common::canvas::PageCanvas& canvas() override { return *canvas_; }
    bool finish(QString* error) override {
        if (painter_.isActive() && !painter_.end()) {
            *error = QStringLiteral("The printer '%1' could not finish the document.").arg(printer_.queue());
            return false;
        }
        return printer_.send(error);
    }

private:
    // Declared before the painter because members are destroyed in reverse order: an abandoned
    // document ends its painter while the printer still exists.
    common::gui::TargetPrinter printer_;
    QPainter painter_;
    std::unique_ptr<common::canvas::PainterCanvas> canvas_;
};

} // namespace

QString systemPrinterProblem(const QString& name) {
    if (name.isEmpty())
        return noPrinterText();
    return common::queueProblemText(common::printSystem().queue(name), name);
}

std::unique_ptr<PrintDocument> SystemPrinter::begin(const QString& title, QString* error) {
    if (name_.isEmpty()) {
        *error = noPrinterText();
        return nullptr;
    }
    auto document = std::make_unique<PrinterDocument>(name_, title);
    if (!document->begin(error))
        return nullptr;
    return document;
}

} // namespace tolmere
