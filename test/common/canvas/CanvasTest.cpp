// The page canvases: texts that continue a line, pages, and millimetres on a device.
#include "common/canvas/CanvasFont.h"
#include "common/canvas/PainterCanvas.h"
#include "common/canvas/RecordingCanvas.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

using namespace common::canvas;

namespace {

TEST(RecordingCanvas, ContinuingTextsFollowTheirLineAcrossStylesAndPages) {
    RecordingCanvas canvas;
    canvas.text(QPointF(20, 30), "Range ");
    canvas.setBold(true);
    canvas.text("10 V");
    canvas.setBold(false);
    canvas.raisedText("2", 1.5);
    canvas.text(" DC");
    canvas.text(QPointF(20, 40), "Next line");
    canvas.newPage();
    canvas.text(QPointF(20, 30), "Page two");

    const auto& items = canvas.items();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(canvas.lineAt(QPointF(20, 30)), "Range 10 V2 DC");
    // Each text starts where the one before it ended, a raised one included.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(items[i].at.has_value());
        EXPECT_NEAR(items[i].pos.x(), items[i - 1].pos.x() + items[i - 1].width, 1e-9) << i;
        EXPECT_DOUBLE_EQ(items[i].pos.y(), 30);
        EXPECT_GT(items[i].width, 0);
    }
    EXPECT_TRUE(items[1].style.bold);
    EXPECT_FALSE(items[2].style.bold);
    EXPECT_DOUBLE_EQ(items[2].raise, 1.5);
    EXPECT_DOUBLE_EQ(items[3].raise, 0);

    EXPECT_EQ(canvas.pagesEnded(), 1);
    ASSERT_EQ(canvas.page(1).size(), 1u);
    EXPECT_EQ(canvas.page(1)[0].text, "Page two");
    EXPECT_EQ(canvas.page(0).size(), 5u);
    ASSERT_NE(canvas.find("Next line"), nullptr);
    EXPECT_EQ(canvas.find("Next line")->page, 0);
    EXPECT_EQ(canvas.find("10 V"), nullptr); // continuing texts are found through their line
}

TEST(PainterCanvas, DrawsInMillimetresAtTheDevicesResolution) {
    // 100 dots an inch: a millimetre is 3.937 pixels.
    QImage image(400, 400, QImage::Format_RGB32);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        EXPECT_NEAR(canvas.pixelsPerMm(), 3937 / 1000.0, 1e-3);
        canvas.line(QPointF(10, 5), QPointF(10, 80));
        canvas.setLineWidth(3);
        canvas.box(QRectF(QPointF(40, 40), QPointF(60, 60)));
        canvas.text(QPointF(20, 90), "Volts");
        const double width = canvas.textWidth("Volts");
        EXPECT_NEAR(canvas.nextTextAt().x(), 20 + width, 1e-6);
        EXPECT_NEAR(canvas.nextTextAt().y(), 90, 1e-6);
        // A continuing text moves the line on by its own width.
        canvas.text(" AC");
        EXPECT_NEAR(canvas.nextTextAt().x(), 20 + width + canvas.textWidth(" AC"), 1e-6);
    }
    // The line 10 mm from the left edge is at pixel 39; pixel 45 beside it stays white.
    EXPECT_NE(image.pixelColor(39, 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(45, 100), QColor(Qt::white));
    // The box's edge at 40 mm, its inside white.
    EXPECT_NE(image.pixelColor(157, 200), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(196, 196), QColor(Qt::white));
}

int pdfPages(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(pdf.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

TEST(PainterCanvas, APageEndLeavesNoEmptySheet) {
    struct Case {
        const char* name;
        int ends[3]; // page ends after the first, second and third text
        int pages;
    };
    const Case cases[] = {
        {"one page, ended", {0, 0, 1}, 1},
        {"three pages", {1, 1, 0}, 3},
        {"two ends in a row make one", {2, 0, 3}, 2},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const QString file = dir.file(QStringLiteral("pages.pdf"));
        {
            QPdfWriter pdf(file);
            pdf.setResolution(300);
            QPainter painter(&pdf);
            PainterCanvas canvas(painter);
            for (int i = 0; i < 3; ++i) {
                canvas.text(QPointF(20, 20), QStringLiteral("Text %1").arg(i));
                for (int n = 0; n < c.ends[i]; ++n)
                    canvas.newPage();
            }
        }
        EXPECT_EQ(pdfPages(file), c.pages) << c.name;
    }
}

} // namespace

// The characters no installed font has are named once each, in their order, whatever style
// drew them; blanks and characters that draw nothing are never named. (Unassigned code points
// stand for a script no font of this computer covers.)
namespace {
TEST(PainterCanvas, NamesTheCharactersNoFontHas) {
    const QString none = QStringLiteral("\u0378");
    const QString other = QStringLiteral("\u0379");
    EXPECT_EQ(charactersNoFontHas(QStringLiteral("Société Łódź Ș Ω µ °C € – \t\r\u00AD\u200D"), QFont()),
              QString());
    EXPECT_EQ(charactersNoFontHas(none + QStringLiteral("a") + other + none, QFont()), none + other);

    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.text(QPointF(5, 5), QStringLiteral("Łódź ") + other);
    canvas.setBold(true);
    canvas.setFont(QStringLiteral("COURIER NEW"), 8);
    canvas.text(none + other + QStringLiteral(" Ω"));
    EXPECT_EQ(canvas.charactersNoFontHas(), other + none);
    EXPECT_EQ(RecordingCanvas().charactersNoFontHas(), QString());
    // Each with the first text drawn that holds it, and so named in the box.
    const QString first = QStringLiteral("Łódź ") + other, second = none + other + QStringLiteral(" Ω");
    EXPECT_EQ(canvas.noFontCharacters(),
              (QList<NoFontCharacter>{{0x379, QString(), first}, {0x378, QString(), second}}));
    EXPECT_EQ(noFontText("Certificate 7", canvas.noFontCharacters()),
              "Certificate 7 holds characters that no font on this computer has:\r    U+0379 in \"" + first +
                  "\"\r    U+0378 in \"" + second +
                  "\"\r\rThey print as empty boxes. Install a font that has them (for Chinese, Japanese and "
                  "Korean names the Debian package fonts-noto-cjk) and print it again.");
    EXPECT_EQ(codePointName(0x1F600), "U+1F600");
    EXPECT_EQ(
        noFontCharactersOf(QStringLiteral("a") + none, QFont(), QStringLiteral("the serial number")),
        (QList<NoFontCharacter>{{0x378, QStringLiteral("the serial number"), QStringLiteral("a") + none}}));
}
} // namespace
