#include "certificate-print/certificate/SignaturePainter.h"

#include "certificate-print/certificate/LogoPositions.h"
#include "common/files/FileLayer.h"
#include "common/text/ControlChars.h"

#include <QDir>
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

// The box names the folder the picture belongs in, so that it can be put there.
void tellNotPrinted(common::DialogService& dialogs, const QString& signatory, const QString& why,
                    const QString& folder) {
    dialogs.show(kSignatureTitle,
                 QStringLiteral("Signature ") + signatory + QStringLiteral(" Bitmap (") + signatory +
                     QStringLiteral(".bmp) ") + why + common::CR +
                     QStringLiteral("and could NOT be printed.") + common::CR + common::CR +
                     QStringLiteral("Signature pictures are read from the folder") + common::CR +
                     QDir::toNativeSeparators(QDir(folder).absolutePath()),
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
        tellNotPrinted(dialogs, signatory, QStringLiteral("was not found,"), folder);
        return false;
    }
    const QImage image(*file);
    if (image.isNull()) {
        // A certificate must not leave without its signature unnoticed.
        tellNotPrinted(dialogs, signatory, QStringLiteral("could not be read,"), folder);
        return false;
    }
    canvas.picture(QRectF(kSignatureAt, pictureSizeMm(image)), image);
    return true;
}

} // namespace tolmere
