// The logo position files and the painters that read them.
#include "certificate-print/certificate/LogoPositions.h"
#include "common/canvas/RecordingCanvas.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace tolmere;
using namespace common::canvas;

namespace {

// Covers the small position file kept for each kind of logo, from its bytes through the two texts
// read from it to a place on the page, and then the drawing of the picture there. Raw bytes are
// written directly so that short or senseless records can be read as well as those made by
// writeLogoTexts. Each test works in its own temporary folder, where a missing file is an ordinary
// case.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(LogoPositions, PlacesFromTheRecordOrTheDefaults) {
    struct Case {
        LogoKind kind;
        const char* record; // nullptr: no file
        QPoint place;
    };
    // Each coordinate falls back by itself: "abc  7mm   " gives the default 9 across but 7 down.
    // Zero counts as not set. Halves go to the even number, so 12.5 gives 12 and 13.5 gives 14.
    const Case cases[] = {
        {LogoKind::Cover, nullptr, {9, 56}},
        {LogoKind::Accredited, nullptr, {163, 7}},
        {LogoKind::Conformance, nullptr, {20, 47}},
        {LogoKind::Accredited, "0    30    ", {163, 30}},
        {LogoKind::Cover, "12.5 13.5  ", {12, 14}},
        {LogoKind::Cover, "abc  7mm   ", {9, 7}},
        {LogoKind::Conformance, "25", {25, 47}}, // a record cut short
        // positions off any page (one past every whole number) take the defaults
        {LogoKind::Cover, "1e30 -1e30", {9, 56}},
        {LogoKind::Cover, "-5   298  ", {9, 56}},
        {LogoKind::Cover, "297  1e999", {297, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "no file");
        testsupport::TempDir dir;
        if (c.record)
            writeRaw(dir.file(logoFile(c.kind).file), c.record);
        EXPECT_EQ(logoPlace(c.kind, readLogoTexts(dir.path(), c.kind)), c.place);
    }
}

TEST(LogoPositions, WrittenAndReadBack) {
    testsupport::TempDir dir;
    ASSERT_TRUE(writeLogoTexts(dir.path(), LogoKind::Accredited, {"150", "12345678"}));
    QFile f(dir.file("ULSet.DAT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Five characters for each position and a closing blank: "150" is padded and "12345678" is cut
    // to "12345".
    EXPECT_EQ(f.readAll(), QByteArray("150  12345 "));
    const LogoTexts back = readLogoTexts(dir.path(), LogoKind::Accredited);
    EXPECT_EQ(back.x, "150");
    EXPECT_EQ(back.y, "12345");
    // A file of another letter case is the same file.
    writeRaw(dir.file("rvset.dat"), "40   50    ");
    EXPECT_EQ(logoPlace(LogoKind::Cover, readLogoTexts(dir.path(), LogoKind::Cover)), QPoint(40, 50));
}

TEST(LogoPositions, PainterDrawsOnlyAnExistingPicture) {
    testsupport::TempDir dir;
    RecordingCanvas canvas;
    paintLogo(canvas, dir.path(), LogoKind::Cover);
    EXPECT_TRUE(canvas.items().empty());

    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    logo.setDotsPerMeterX(10000); // 10 dots a millimetre
    logo.setDotsPerMeterY(10000);
    ASSERT_TRUE(logo.save(dir.file("LOGO.Bmp"), "BMP"));
    writeRaw(dir.file("CCSet.DAT"), "0    60    ");
    paintLogo(canvas, dir.path(), LogoKind::Conformance);
    ASSERT_EQ(canvas.items().size(), 1u);
    // 200 by 100 dots at 10 dots a millimetre make 20 by 10 mm. The stored 0 gives the default 20
    // across.
    EXPECT_EQ(canvas.items()[0].rect, QRectF(20, 60, 20, 10));
    paintLogo(canvas, dir.path(), LogoKind::Accredited); // no NAMAS.Bmp
    EXPECT_EQ(canvas.items().size(), 1u);

    // A file that exists but cannot be read as a picture is passed over like a missing one.
    writeRaw(dir.file("NAMAS.Bmp"), "not a picture");
    paintLogo(canvas, dir.path(), LogoKind::Accredited);
    EXPECT_EQ(canvas.items().size(), 1u);
}

} // namespace
