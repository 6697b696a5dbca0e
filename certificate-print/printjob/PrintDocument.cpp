/*
 * Draws one certificate through a painter and a PDF writer into a QSaveFile, which keeps the
 * target untouched until commit. The calls must come in the order open, drawing on the canvas,
 * commit; the canvas exists only after open has succeeded. Destroying the document without a
 * commit drops the drawing.
 */
#include "certificate-print/printjob/PrintDocument.h"

#include "common/files/SharedModes.h"

#include <QFileInfo>
#include <QPageLayout>

namespace tolmere {

namespace {
constexpr int kPdfResolution = 300;
}

QMarginsF pdfPageMarginsMm() {
    return {kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm};
}

PdfDocument::PdfDocument(const QString& path, const QString& title, const QString& creator)
    : file_(path), title_(title), creator_(creator) {}

PdfDocument::~PdfDocument() {
    if (painter_.isActive())
        painter_.end();
    // An uncommitted QSaveFile removes its temporary file.
}

bool PdfDocument::open(QString* error) {
    // Asked before commit puts a file there, since afterwards the target would exist either way.
    madeAnew_ = !QFileInfo::exists(file_.fileName());
    if (!file_.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file_.errorString();
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(kPdfResolution);
    if (!title_.isEmpty())
        writer_->setTitle(title_);
    if (!creator_.isEmpty())
        writer_->setCreator(creator_);
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, pdfPageMarginsMm(),
                                       QPageLayout::Millimeter));
    if (!painter_.begin(writer_.get())) {
        if (error)
            *error = QStringLiteral("The PDF writer could not start a page.");
        file_.cancelWriting();
        return false;
    }
    canvas_ = std::make_unique<common::canvas::PainterCanvas>(painter_);
    return true;
}

bool PdfDocument::finish(QString* error) {
    // An ended painter is no longer active, so commit can follow an earlier finish without ending
    // it twice.
    if (painter_.isActive() && !painter_.end()) {
        if (error)
            *error = QStringLiteral("The PDF writer could not finish the document.");
        return false;
    }
    return true;
}

bool PdfDocument::commit(QString* error) {
    if (!finish(error))
        return false;
    // The writer holds a pointer to `file_` and is released before the file is closed and moved
    // into place.
    writer_.reset();
    if (!file_.commit()) {
        if (error)
            *error = file_.errorString();
        return false;
    }
    // A PDF that replaced another kept its mode; a new one is shared as its folder is.
    if (madeAnew_)
        common::files::shareLikeFolder(file_.fileName());
    return true;
}

} // namespace tolmere
