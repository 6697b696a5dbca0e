// The signature painter: where and how large the signature stands, and the box when it cannot.
#include "certificate-print/certificate/SignaturePainter.h"
#include "common/canvas/RecordingCanvas.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace tolmere;
using namespace common::canvas;

namespace {

// A picture of `width` x `height` dots at `dotsPerMm` (0: no resolution stored).
void saveSignature(const QString& path, int width, int height, int dotsPerMm) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picture.setDotsPerMeterX(dotsPerMm * 1000);
    picture.setDotsPerMeterY(dotsPerMm * 1000);
    // A failed save ends this helper alone, not the test that called it. The format is named, so
    // the letter case of the file's ending plays no part in the saving.
    ASSERT_TRUE(picture.save(path, "BMP"));
}

TEST(SignaturePainter, DrawsTheSignatoryPictureAtItsOwnSize) {
    struct Case {
        const char* file;
        int width, height, dotsPerMm;
        QRectF rect;
    };
    // Dots divided by dots per mm give the size: 300 / 10 and 150 / 5 are both 30 mm wide, so the
    // first two cases share a rectangle though their pictures differ. With no resolution, 96 dots
    // at 96 an inch make 25.4 mm.
    const Case cases[] = {
        {"J Smith.Bmp", 300, 100, 10, {145, 60, 30, 10}},
        {"j smith.BMP", 150, 50, 5, {145, 60, 30, 10}},    // the name in another letter case
        {"J Smith.Bmp", 96, 48, 0, {145, 60, 25.4, 12.7}}, // no resolution: about 96 dots an inch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder for each case, so that a picture saved under one spelling of the name
        // cannot answer for another.
        testsupport::TempDir dir;
        saveSignature(dir.file(c.file), c.width, c.height, c.dotsPerMm);
        RecordingCanvas canvas;
        testsupport::ScriptedDialogs dialogs;
        EXPECT_TRUE(paintSignature(canvas, dir.path(), "J Smith", dialogs));
        ASSERT_EQ(canvas.items().size(), 1u);
        EXPECT_EQ(canvas.items()[0].kind, CanvasItem::Kind::Picture);
        // The tolerance leaves room for resolutions held as whole dots a metre: 96 dpi rounds to
        // 3780, which makes 96 dots 25.397 mm instead of 25.4.
        EXPECT_NEAR(canvas.items()[0].rect.x(), c.rect.x(), 0.01);
        EXPECT_NEAR(canvas.items()[0].rect.y(), c.rect.y(), 0.01);
        EXPECT_NEAR(canvas.items()[0].rect.width(), c.rect.width(), 0.01);
        EXPECT_NEAR(canvas.items()[0].rect.height(), c.rect.height(), 0.01);
    }
}

TEST(SignaturePainter, WithoutAPictureTellsAndDrawsNothing) {
    struct Case {
        const char* signatory;
        const char* text; // nullptr: no box
    };
    const Case cases[] = {
        {"", nullptr},
        {"J Smith", "Signature J Smith Bitmap (J Smith.bmp) was not found,\rand could NOT be printed."},
        {"A Brown", "Signature A Brown Bitmap (A Brown.bmp) could not be read,\rand could NOT be printed."},
        // A name that would lead out of the folder finds no picture, even where one exists.
        {"../J Smith",
         "Signature ../J Smith Bitmap (../J Smith.bmp) was not found,\rand could NOT be printed."},
    };
    testsupport::TempDir parent;
    // The pictures' folder lies one level below the saved J Smith picture, so "../J Smith" names a
    // real file, while plain "J Smith" has none in the folder searched.
    ASSERT_TRUE(QDir(parent.path()).mkdir("lab"));
    const QString folder = parent.file("lab");
    saveSignature(parent.file("J Smith.Bmp"), 30, 10, 1);
    // The name matches but the content is no picture, which leads to the "could not be read" text
    // instead of "was not found".
    QFile notAPicture(folder + "/A Brown.Bmp");
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    notAPicture.close();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.signatory);
        RecordingCanvas canvas;
        testsupport::ScriptedDialogs dialogs;
        if (c.text)
            dialogs.expectMessage("PDF Digital Signature");
        EXPECT_FALSE(paintSignature(canvas, folder, c.signatory, dialogs));
        EXPECT_TRUE(canvas.items().empty());
        if (c.text) {
            EXPECT_EQ(dialogs.last().text,
                      c.text + QStringLiteral("\r\rSignature pictures are read from the folder\r") +
                          QDir(folder).absolutePath());
            EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
        }
        // The empty signatory also returns false and draws nothing, so only this count shows that
        // it did so without a box.
        EXPECT_EQ(dialogs.shown().size(), c.text ? 1u : 0u);
    }
}

} // namespace
