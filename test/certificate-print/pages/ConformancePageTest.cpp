// The certificate of conformance on a recording canvas.
#include "certificate-print/pages/ConformancePage.h"
#include "common/text/EngValue.h"
#include "PagesFixture.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QImage>

using namespace tolmere;
using namespace common::canvas;
using namespace pagestest;

namespace {

// A filled-in certificate with its own folders, dialogs and canvas. A test changes the fields it
// is about and then calls draw; the conformance text exists only if text() wrote it first.
struct Conformance {
    CertificateState state;
    common::repositories::InstrumentRecord unit;
    testsupport::TempDir certificates;
    testsupport::TempDir pictures;
    testsupport::ScriptedDialogs dialogs;
    RecordingCanvas canvas;
    PageOptions options;

    Conformance() {
        auto& c = state.calibration;
        c.Lab_Add_1 = "Cal Lab Ltd";
        c.Lab_Add_2 = "1 Volt Street";
        c.Lab_Add_4 = "Ampton";
        c.Cal_By = "E. Green";
        // Stored day first: 5 March. Both numbers could be a month, so a swapped reading would
        // show up as 3 May.
        c.Cal_Date = "05/03/2008";
        unit.Description = "Multimeter";
        unit.Model_no = "M1";
    }
    void text(const QByteArray& bytes) {
        // ASSERT_TRUE leaves only this helper; a failed write is reported, but the calling test
        // goes on to draw.
        ASSERT_TRUE(testsupport::writeBytes(certificates.file("Conformance.txt"), bytes));
    }
    void draw() {
        printConformanceCert(
            canvas, ConformanceInput{state, unit, certificates.path(), pictures.path(), dialogs, nullptr},
            options);
    }
    Cells at(double y) const { return textsAt(canvas, 0, y); }
};

TEST(ConformancePage, FrameTitleAddressAndInstrument) {
    Conformance c;
    c.text("We certify that the instrument conforms.\r\n");
    c.draw();
    EXPECT_EQ(c.canvas.pagesEnded(), 1);
    const CanvasItem* title = c.canvas.find("CERTIFICATE of CONFORMANCE");
    ASSERT_TRUE(title);
    EXPECT_EQ(*title->at, QPointF(28, 13));
    EXPECT_EQ(title->style.points, 25);
    int boxes = 0;
    for (const CanvasItem& i : c.canvas.items())
        boxes += i.kind == CanvasItem::Kind::Box;
    EXPECT_EQ(boxes, 4); // the double frame, the title band and the instrument box
    EXPECT_EQ(c.at(48), Cells({{45, "Cal Lab Ltd"}}));
    EXPECT_TRUE(c.at(58).empty());
    EXPECT_EQ(c.at(63), Cells({{45, "Ampton"}}));
    EXPECT_EQ(c.at(90), Cells({{30, "We certify that the instrument conforms."}}));
    EXPECT_EQ(c.at(190), Cells({{30, "Description"}, {70, " :    Multimeter"}}));
    // The unit has no manufacturer, so the caption stands alone, without the " :    " cell that
    // goes before a value.
    EXPECT_EQ(c.at(200), Cells({{30, "Manufacturer"}}));
    EXPECT_EQ(c.at(210), Cells({{30, "Model Number"}, {70, " :    M1"}}));
    EXPECT_EQ(c.canvas.lineAt({20, 255}), "Tested By : E. Green");
    EXPECT_EQ(c.canvas.lineAt({125, 255}), "Test Date : " + longDateOf(2008, 3, 5));
    EXPECT_EQ(c.at(270), Cells({{20, "Approved By : ______________________________"}}));
    EXPECT_TRUE(allOnThePage(c.canvas));
}

TEST(ConformancePage, ConformanceTextAtMostEightLines) {
    struct Case {
        QByteArray file;
        int lines;
    };
    // Twelve lines are cut to eight; a blank line between two others still takes its row and
    // counts, giving 3; an empty file prints no text and, as the test has no message scripted, is
    // not the same case as a missing one.
    const Case cases[] = {
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", 8},
        {"one\n\nthree", 3},
        {"", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file.toStdString());
        Conformance c;
        c.text(k.file);
        c.draw();
        std::vector<double> ys;
        // The instrument's captions also start at X 30, from Y 190 on, so the range ends at 175.
        // Eight lines reach 90 + 7 * 9.87 = 159.1; a ninth would land at about 169, still inside
        // the range, and would be counted.
        for (const CanvasItem& i : c.canvas.items())
            if (i.kind == CanvasItem::Kind::Text && i.at && i.at->x() == 30 && i.at->y() >= 90 &&
                i.at->y() < 175)
                ys.push_back(i.at->y());
        ASSERT_EQ(ys.size(), static_cast<size_t>(k.lines));
        for (size_t n = 1; n < ys.size(); ++n)
            EXPECT_NEAR(ys[n] - ys[n - 1], 9.87, 0.05); // one line of the text and 5 mm
    }
}

TEST(ConformancePage, MissingTextToldLogoMovesTheAddressDateAsStored) {
    Conformance c;
    // text() is not called in this test, so the file is missing: the message is scripted before
    // draw, and the page must still be printed and ended.
    c.dialogs.expectMessage("could not be found");
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(c.pictures.file("logo.bmp"), "BMP"));
    c.options.conformanceDateAsStored = true;
    // The blanks around the date must not keep it from being read as 5 March.
    c.state.calibration.Cal_Date = " 05/03/2008 ";
    c.draw();
    // With logo.bmp in the pictures folder the address starts at 60 instead of 45.
    EXPECT_EQ(c.at(48), Cells({{60, "Cal Lab Ltd"}}));
    EXPECT_EQ(c.canvas.lineAt({125, 255}), "Test Date : " + common::text::ShortDate(QDate(2008, 3, 5)));
    EXPECT_EQ(c.canvas.pagesEnded(), 1);
}

// The run program's short test date: stored day first on every bench, printed in the locale's
// form, never with day and month swapped; a text that is no date as it stands.
TEST(ConformancePage, TheShortTestDateIsTheStoredDateInTheLocalesForm) {
    // 5 March in each locale's order: en_US puts the month first, so 3/5/2008 is the right form
    // there and not a swap.
    const std::pair<const char*, const char*> cases[] = {
        {"C", "05/03/2008"}, {"en_US", "3/5/2008"}, {"de_DE", "05.03.2008"}, {"fr_FR", "05/03/2008"}};
    for (const auto& [name, printed] : cases) {
        testsupport::InLocale locale{QLocale(QLatin1String(name))};
        Conformance c;
        c.text("Conforms.\r\n");
        c.options.conformanceDateAsStored = true;
        c.draw();
        EXPECT_EQ(c.canvas.lineAt({125, 255}), "Test Date : " + QString(printed)) << name;
    }
    Conformance c;
    c.text("Conforms.\r\n");
    c.options.conformanceDateAsStored = true;
    // No date can be read from this, so the text itself is printed, without its outer blanks.
    c.state.calibration.Cal_Date = " last spring ";
    c.draw();
    EXPECT_EQ(c.canvas.lineAt({125, 255}), "Test Date : last spring");
}

} // namespace
