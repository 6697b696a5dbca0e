// The page header of the certificate on a recording canvas.
#include "certificate-print/certificate/PageHeader.h"
#include "common/canvas/RecordingCanvas.h"

#include "NumberLocales.h"

#include <gtest/gtest.h>

using namespace tolmere;
using namespace common::canvas;

namespace {

// Draws the certificate's page header on a recording canvas and checks the texts, lines and styles
// left there. Each test builds a HeaderCase, changes the certificate state, calls draw and looks
// items up by their position or text. The captions stay unloaded, so the expected words are
// English throughout. Many checks depend on exact coordinates, so moving anything in the header
// means changing them here too.
struct HeaderCase {
    CertificateState state;
    CaptionRule captions;
    RecordingCanvas canvas;

    HeaderCase() {
        state.PrintCertNo = "C100";
        state.calibration.Cert_No = "C100";
        state.CertPageNo = 3;
        state.CertPageCount = 5;
    }
    PageHeaderResult draw(bool cover, ResultMode mode = ResultMode::AsFound, bool english = true) {
        // Without this, items of an earlier draw would stay on the canvas, and the tests that draw
        // several times could find old text or lines.
        canvas.clear();
        return printPageHeader(canvas, PageHeaderInput{state, captions, english}, cover, mode);
    }
    // The texts drawn at Y 47 with their X.
    std::vector<std::pair<int, QString>> titles() const {
        // Column titles are recognised by their height alone, so any other text placed at exactly
        // 47 would join the list. They come in drawing order, which the expected lists must
        // follow.
        std::vector<std::pair<int, QString>> out;
        for (const CanvasItem& i : canvas.items())
            if (i.kind == CanvasItem::Kind::Text && i.at && i.at->y() == 47)
                out.emplace_back(static_cast<int>(i.at->x()), i.text);
        return out;
    }
};

TEST(PageHeader, ResultLayoutsAndTheirColumnTitles) {
    using Titles = std::vector<std::pair<int, QString>>;
    struct Case {
        const char* resultOpt; // nullptr: Null
        bool uncertainties, accredited;
        int layout;
        Titles titles;
    };
    // Three things pick the layout: the result option, whether there are uncertainties, and
    // accreditation. Layouts 5 to 8 are the accredited ones and have no Tolerance column. A Null
    // option acts as 3 and gives Pass/Fail in layout 2. Most layouts space their columns evenly,
    // such as 9, 75 and 141 in layout 8, but layouts 1 and 7 do not.
    const Case cases[] = {
        {"1",
         true,
         false,
         1,
         {{9, "Test Title"},
          {51, "Tolerance"},
          {73, "Applied Value"},
          {105, "Reading"},
          {137, "% Of Spec."},
          {169, "Uncertainties"}}},
        {nullptr,
         false,
         false,
         2,
         {{9, "Test Title"}, {46, "Tolerance"}, {83, "Applied Value"}, {120, "Reading"}, {157, "Pass/Fail"}}},
        {"4",
         true,
         false,
         3,
         {{9, "Test Title"},
          {46, "Tolerance"},
          {83, "Applied Value"},
          {120, "Reading"},
          {157, "Uncertainties"}}},
        {"4",
         false,
         false,
         4,
         {{9, "Test Title"}, {56, "Tolerance"}, {103, "Applied Value"}, {150, "Reading"}}},
        {"2",
         true,
         true,
         5,
         {{9, "Test Title"}, {54, "Applied Value"}, {99, "Reading"}, {144, "Uncertainties"}}},
        {" ", false, true, 6, {{9, "Test Title"}, {69, "Applied Value"}, {129, "Reading"}}},
        {"4",
         true,
         true,
         7,
         {{9, "Test Title"}, {69, "Applied Value"}, {129, "Reading"}, {150, "Uncertainties"}}},
        {"4", false, true, 8, {{9, "Test Title"}, {75, "Applied Value"}, {141, "Reading"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        HeaderCase h;
        if (c.resultOpt)
            h.state.calibration.Result_Opt = QString(c.resultOpt);
        h.state.CertHasUncertainties = c.uncertainties;
        h.state.CertAccredited = c.accredited;
        const PageHeaderResult r = h.draw(false);
        EXPECT_EQ(r.ResultLayout, c.layout);
        EXPECT_EQ(h.titles(), c.titles);
        EXPECT_TRUE(h.canvas.hasLine({9, 51}, {196, 51}));
        EXPECT_EQ(h.canvas.lineAt({158, 37}), "Page 3 of 5 Pages");
        // What is drawn after the header starts from this style, so a font, weight or colour left
        // over from the titles would spread into the result lines.
        CanvasStyle left = h.canvas.style(); // ARIAL 10, regular, black; the header's line width
        left.lineWidth = 1;
        EXPECT_EQ(left, CanvasStyle());
    }
}

TEST(PageHeader, TitleByCertificateTypeAndNumber) {
    struct Case {
        const char* type;
        const char* certNo;
        double x;
        const char* title;
    };
    // Type "D" gives the electrical title, and so does a number that begins with "ET" and has
    // something after it: "ET1" does, "ET" alone does not. Both tests heed letter case, as "et1"
    // and "d" show. The two special titles start at 11 and the ordinary one at 14.
    const Case cases[] = {
        {"D", "C1", 11, "ELECTRICAL TEST CERTIFICATE"},      {"A", "ET1", 11, "ELECTRICAL TEST CERTIFICATE"},
        {"A", "ET", 14, "CERTIFICATE OF CALIBRATION"},       {"A", "et1", 14, "CERTIFICATE OF CALIBRATION"},
        {"E", "C1", 11, " T E S T   C E R T I F I C A T E"}, {"d", "C1", 14, "CERTIFICATE OF CALIBRATION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.certNo);
        HeaderCase h;
        h.state.calibration.Calibration_Required = QString(c.type);
        h.state.PrintCertNo = c.certNo;
        h.draw(true);
        const CanvasItem* title = h.canvas.find(c.title);
        // The checks below read through this pointer, so the test has to stop here if the title
        // was not drawn.
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(*title->at, QPointF(c.x, 11));
        EXPECT_EQ(title->style.family, "Times New Roman");
        EXPECT_TRUE(title->style.bold);
    }
}

TEST(PageHeader, CoverIssueBlockAndPageBox) {
    HeaderCase h;
    h.state.calibration.Cert_Title = "Acme Calibration";
    h.state.calibration.Cal_Date = " 03.11.2007 ";
    h.draw(true);
    EXPECT_EQ(h.canvas.lineAt({14, 29}), "Issued By  Acme Calibration");
    // Only the day and the year are compared, since the name of the month depends on the locale of
    // the run. The stored date has dots and outer blanks, and both must be accepted.
    EXPECT_TRUE(h.canvas.lineAt({14, 35}).startsWith("Date of Issue  03 "));
    EXPECT_TRUE(h.canvas.lineAt({14, 35}).endsWith(" 2007"));
    EXPECT_EQ(h.canvas.lineAt({158, 28}), "C100");
    EXPECT_EQ(h.canvas.find("Certificate Number  ")->style.colour, kLabelBlue);
    EXPECT_TRUE(h.canvas.hasLine({158, 20}, {196, 20}));

    h.state.CertAccredited = true; // the number beside the issue block, no page box
    h.draw(true);
    EXPECT_EQ(h.canvas.lineAt({90, 29}), "Certificate Number  C100");
    EXPECT_FALSE(h.canvas.hasLine({158, 20}, {196, 20}));
    // An empty text means that nothing was drawn there, so the page count has gone together with
    // its box.
    EXPECT_EQ(h.canvas.lineAt({158, 37}), "");
}

TEST(PageHeader, ResultSetHeadingAndAccreditationLine) {
    HeaderCase h;
    // The state and mode stay the same for the first two draws; only accreditation changes, and
    // that alone brings the heading out.
    h.state.AfterComplete = false;
    h.draw(false, ResultMode::AsFound);
    EXPECT_EQ(h.canvas.lineAt({14, 35}), ""); // standard, After Adjustment missing
    h.state.CertAccredited = true;
    h.draw(false, ResultMode::AsFound);
    EXPECT_EQ(h.canvas.lineAt({14, 35}), "AS FOUND RESULTS");
    EXPECT_EQ(h.canvas.find("AS FOUND RESULTS")->style.colour, kHeadingRed);
    EXPECT_EQ(h.canvas.lineAt({14, 31}), "UKAS Accredited Calibration Laboratory No. -----");
    // Until a laboratory number is stored, dashes fill its place. The number is printed as text,
    // so its leading zero stays.
    h.state.calibration.Lab_Number = "0123";
    h.draw(false, ResultMode::Both);
    EXPECT_EQ(h.canvas.lineAt({14, 31}), "UKAS Accredited Calibration Laboratory No. 0123");
    EXPECT_EQ(h.canvas.lineAt({14, 35}), "AS FOUND & AFTER ADJUSTMENT RESULTS");
    h.draw(false, ResultMode::After);
    EXPECT_EQ(h.canvas.lineAt({14, 35}), "AFTER ADJUSTMENT RESULTS");
}

TEST(PageHeader, OwnColumnTitlesInEnglishOnly) {
    HeaderCase h;
    h.state.calibration.Tol_Title = " Limits ";
    h.state.calibration.Reading_Title = "Indicated";
    h.draw(false);
    // The X positions 46 and 120 are those of Tolerance and Reading in layout 2, which the unset
    // result option leads to. The stored " Limits " loses its blanks.
    EXPECT_EQ(h.canvas.lineAt({46, 47}), "Limits");
    EXPECT_EQ(h.canvas.lineAt({120, 47}), "Indicated");
    // The last argument says whether the certificate is in English. When it is false the
    // laboratory's own titles are ignored, and the unloaded captions supply the standard words.
    h.draw(false, ResultMode::AsFound, false); // another language without a caption row
    EXPECT_EQ(h.canvas.lineAt({46, 47}), "Tolerance");
    EXPECT_EQ(h.canvas.lineAt({120, 47}), "Reading");
    EXPECT_EQ(h.canvas.lineAt({158, 37}), "Page 3 of 5 Pages");
}

// A stored date is read day first on every bench and printed with the month's name in the
// locale's words; the date of issue on the header follows.
TEST(PageHeader, StoredDatesPrintInTheLocalesWords) {
    // The fifth of March shows a wrong reading order: taken month first, the same text would be
    // the third of May.
    const std::pair<const char*, const char*> cases[] = {{"C", "05 March 2008"},
                                                         {"en_US", "05 March 2008"},
                                                         {"de_DE", "05 M\u00e4rz 2008"},
                                                         {"fr_FR", "05 mars 2008"}};
    for (const auto& [name, printed] : cases) {
        SCOPED_TRACE(name);
        // Must stand before the dates are formatted and the header is drawn, because it lasts
        // until the end of the loop body and both take the month's name from it.
        testsupport::InLocale locale{QLocale(QLatin1String(name))};
        // Slashes, dots, outer blanks and a year of two digits all lead to the same printed date.
        for (const char* stored : {"05/03/2008", "05.03.2008", " 05/03/08 "})
            EXPECT_EQ(longDate(stored), QString::fromUtf8(printed)) << stored;
        HeaderCase h;
        h.state.calibration.Cal_Date = "05/03/2008";
        h.draw(true);
        EXPECT_EQ(h.canvas.lineAt({14, 35}), "Date of Issue  " + QString::fromUtf8(printed));
    }
}

TEST(PageHeader, SmallRoutines) {
    EXPECT_EQ(dotsToSlashes("03.11.2007"), "03/11/2007");
    EXPECT_EQ(dotsToSlashes("03/11/2007"), "03/11/2007");
    // Text that cannot be read as a date is returned unchanged, so the certificate still shows
    // what was stored.
    EXPECT_EQ(longDate("not a date"), "not a date");
    EXPECT_EQ(resultOptionOf(std::nullopt), 3);
    EXPECT_EQ(resultOptionOf(QString("2")), 2);
    // A stored option no 16-bit whole number holds is one without a result title.
    for (const char* beyond : {"1e30", "-1e30", "1e999", "32768", "-32769"})
        EXPECT_EQ(resultOptionOf(QString(beyond)), 0) << beyond;
    // The largest value still accepted; 32768 in the list above is the first one beyond it and
    // gives 0.
    EXPECT_EQ(resultOptionOf(QString("32767")), 32767);
}

} // namespace
