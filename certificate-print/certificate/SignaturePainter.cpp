#include "certificate-print/certificate/SignaturePainter.h"

#include "certificate-print/certificate/LogoPositions.h"
#include "common/files/FileLayer.h"
#include "common/text/ControlChars.h"

#include <QImage>

namespace tolmere {

namespace {

const QString kSignatureTitle = QStringLiteral("PDF Digital Signature");

// The picture's name must stay inside the folder: a signatory named with a path separator or
// as "." or ".." has no picture there.
bool plainFileName(const QString& name) {
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           common::files::usableAsFileName(name);
}

void tellNotPrinted(common::DialogService& dialogs, const QString& signatory, const QString& why) {
    dialogs.show(kSignatureTitle,
                 QStringLiteral("Signature ") + signatory + QStringLiteral("Bitmap (") + signatory +
                     QStringLiteral(".bmp) ") + why + common::CR +
                     QStringLiteral("and could NOT be printed."),
                 common::MsgIcon::Information);
}

} // namespace

bool paintSignature(common::canvas::PageCanvas& canvas, const QString& folder, const QString& signatory,
                    common::DialogService& dialogs) {
    if (signatory.isEmpty())
        return false;
    const QString name = signatory + QStringLiteral(".Bmp");
    const auto file = plainFileName(name) ? common::files::resolve(folder, name) : std::nullopt;
    if (!file) {
        tellNotPrinted(dialogs, signatory, QStringLiteral("was not found,"));
        return false;
    }
    const QImage image(*file);
    if (image.isNull()) {
        // A certificate must not leave without its signature unnoticed.
        tellNotPrinted(dialogs, signatory, QStringLiteral("could not be read,"));
        return false;
    }
    canvas.picture(QRectF(kSignatureAt, pictureSizeMm(image)), image);
    return true;
}

} // namespace tolmere
