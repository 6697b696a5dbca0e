/*
 * Paints a one-page certificate of conformance at fixed positions on a canvas: frames, title,
 * issuer's address, text from a file, instrument data and signature lines. The canvas keeps its
 * font and line width between calls, so the order of the settings matters. Absent data leaves its
 * place blank, and a missing text file brings up a message without stopping the page. The page is
 * closed at the end, ready for whatever is printed next.
 */
#include "certificate-print/pages/ConformancePage.h"

#include "certificate-print/certificate/LogoPositions.h"
#include "certificate-print/certificate/PageHeader.h"
#include "certificate-print/pages/ValueTexts.h"
#include "common/files/FileLayer.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"

namespace tolmere {

using common::repositories::Text;

namespace {

const QString kConformanceFile = QStringLiteral("Conformance.txt");
// One line of Times New Roman 12 (its line spacing, 1.15 of its size) and 5 mm between lines.
constexpr double kConformancePitch = 12 * 25.4 / 72 * 1.15 + 5;

} // namespace

void printConformanceCert(common::canvas::PageCanvas& c, const ConformanceInput& in,
                          const PageOptions& options) {
    // Progress is optional; this spares the steps below a null check.
    const auto progress = [&](int percent) {
        if (in.progress)
            in.progress->setProgress(percent);
    };
    const auto& row = in.certificate.calibration;
    progress(0);
    if (in.progress)
        in.progress->setStatus(QStringLiteral("Printing C of C..."));
    progress(10);

    c.setColour(Qt::black);
    c.setLineWidth(1);
    c.box(QRectF(QPointF(5, 0), QPointF(193, 285)));
    c.box(QRectF(QPointF(7, 2), QPointF(191, 283)));
    progress(20);

    // This width holds for the rules and the box around the title, until it goes back to 1 for the
    // address part.
    c.setLineWidth(8);
    c.line({20, 7}, {180, 7});
    c.box(QRectF(QPointF(20, 9), QPointF(180, 27)));
    c.setFont(kArial, 25);
    c.setBold(false);
    c.setItalic(false);
    c.text({28, 13}, QStringLiteral("CERTIFICATE of CONFORMANCE"));
    c.line({20, 29}, {180, 29});
    progress(50);

    c.setFont(kTimes, 12);
    c.setLineWidth(1);
    c.line({20, 39}, {180, 39});
    c.text({20, 40}, QStringLiteral("Issued By :"));
    // The address starts further right when the pictures folder has this logo file.
    const double addressX = common::files::resolve(in.picturesFolder, QStringLiteral("LOGO.Bmp")) ? 60 : 45;
    const Text* address[] = {&row.Lab_Add_1, &row.Lab_Add_2, &row.Lab_Add_3, &row.Lab_Add_4, &row.Lab_Add_5};
    for (int k = 0; k < 5; ++k)
        if (*address[k])
            fitText(c, {addressX, 48.0 + 5 * k}, **address[k]);
    c.line({20, 76}, {180, 76});
    progress(70);

    if (const auto lines = readTextLines(in.certificatesFolder, kConformanceFile, kConformanceLines)) {
        // The pitch is about 9.87 mm, so the ninth line starts at 168.9 and a tenth, at 178.8,
        // would begin inside the instrument box at 175.
        double y = 90;
        for (const QString& line : *lines) {
            fitText(c, {30, y}, line);
            y += kConformancePitch;
        }
    } else {
        in.dialogs.show(QStringLiteral("Cannot Find File 'Conformance.txt'"),
                        QStringLiteral("The file 'Conformance.txt' could not be found") + common::CR +
                            QStringLiteral("(certificate of conformance text will not be printed).") +
                            common::CR + common::CR + QStringLiteral("Click OK to continue"),
                        common::MsgIcon::Exclamation);
    }
    progress(90);

    c.box(QRectF(QPointF(20, 175), QPointF(180, 230)));
    c.setFont(kArial, 12);
    c.setBold(true);
    c.setItalic(true);
    c.text({30, 180}, QStringLiteral("Instrument Information"));
    // This width stays in force for the two long rules at the foot of the page.
    c.setLineWidth(4);
    c.line({30, 185}, {76, 185});
    c.setBold(false);
    c.setItalic(false);
    // The values are references into the input, so nothing is copied.
    const struct {
        const char* label;
        const Text& value;
    } lines[] = {
        {"Description", in.instrument.Description},
        {"Manufacturer", in.instrument.Manufacturer},
        {"Model Number", in.instrument.Model_no},
        {"Serial Number", in.instrument.Serial_no},
    };
    // Rows start at 190, 200, 210 and 220, inside the box that ends at 230. A label is printed
    // even when its value is absent.
    for (size_t k = 0; k < std::size(lines); ++k) {
        const double y = 190 + 10.0 * static_cast<double>(k);
        c.text({30, y}, QString::fromLatin1(lines[k].label));
        if (lines[k].value)
            fitText(c, {70, y}, QStringLiteral(" :    ") + *lines[k].value);
    }

    c.line({20, 252}, {180, 252});
    c.setFont(kTimes, 12);
    c.setBold(true);
    c.text({20, 255}, QStringLiteral("Tested By : "));
    // This call gives no position and continues after the caption, so nothing may be drawn between
    // the two.
    if (row.Cal_By)
        c.text(*row.Cal_By);
    c.text({125, 255}, QStringLiteral("Test Date : "));
    // The option chooses between the date much as it is stored, trimmed first, and its long form.
    if (row.Cal_Date)
        c.text(options.conformanceDateAsStored ? common::text::ShownDate(row.Cal_Date->trimmed())
                                               : longDate(*row.Cal_Date));
    c.text({20, 270}, QStringLiteral("Approved By : ______________________________"));
    c.line({20, 278}, {180, 278});
    paintLogo(c, in.picturesFolder, LogoKind::Conformance);
    progress(100);
    if (options.clearStatusAtEnd && in.progress)
        in.progress->setStatus(QString());
    // Ends this page, so the caller need not do so before printing another.
    c.newPage();
    progress(0);
}

} // namespace tolmere
