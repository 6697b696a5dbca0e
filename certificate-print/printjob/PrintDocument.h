#pragma once
// Where a print job sends its documents: a printer gives a document per copy, its pages drawn
// on the document's canvas and sent when it is finished. A PDF document is written to a
// temporary file beside its target and moved into place only when committed, so a
// certificate's PDF is whole or absent, never another certificate's.

#include "common/canvas/PainterCanvas.h"

#include <memory>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>

namespace tolmere {

class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual common::canvas::PageCanvas& canvas() = 0;
    // Ends the document and sends it; false with `error` when it could not be sent.
    virtual bool finish(QString* error) = 0;
};

class CertificatePrinter {
public:
    virtual ~CertificatePrinter() = default;
    // A new document titled `title`; nullptr with `error` when the printer takes none (it
    // has gone from the system, or cannot be opened).
    virtual std::unique_ptr<PrintDocument> begin(const QString& title, QString* error) = 0;
};

// A PDF page keeps the margins of a laser printer's printable area (1/6 inch each side), so
// that its pages are drawn where a printer would put them and print centred at actual size.
inline constexpr double kPdfMarginMm = 4.23;
QMarginsF pdfPageMarginsMm();

// One certificate drawn into a PDF file on A4 at 300 dots per inch, within those margins.
class PdfDocument : public PrintDocument {
public:
    // Nothing is written to `path` before commit(). The file's information names its content
    // (`title`) and the program that wrote it (`creator`); an empty one is left as the
    // writer's own.
    explicit PdfDocument(const QString& path, const QString& title = {}, const QString& creator = {});
    ~PdfDocument() override;

    // Opens the temporary file; false with `error` when the folder takes no file.
    bool open(QString* error);
    common::canvas::PageCanvas& canvas() override { return *canvas_; }
    // Ends the drawing; the file stays temporary.
    bool finish(QString* error) override;
    // Moves the finished file over the target in one step.
    bool commit(QString* error);

private:
    QSaveFile file_;
    bool madeAnew_ = false; // no file of its name when it opened
    QString title_;
    QString creator_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    std::unique_ptr<common::canvas::PainterCanvas> canvas_;
};

} // namespace tolmere
