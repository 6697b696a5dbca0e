// The cover sheet on a recording canvas: accredited and standard certificates, test reports,
// signatories, customer, environment, the standards used, the footer and the previous
// certificate read from the results database.
#include "certificate-print/pages/CoverSheet.h"
#include "../CertificateFixture.h"
#include "common/text/EngValue.h"
#include "PagesFixture.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QImage>

using namespace tolmere;
using namespace common::canvas;
using namespace pagestest;

namespace {

// Everything printCoverSheet takes, filled with a plain certificate of type "A". The input is put
// together inside draw, so a test may change any member up to that call; reading the canvas makes
// sense only after it.
struct Cover {
    CertificateState state = certificateOf({testRow("T")});
    CoverData data;
    CaptionRule captions;
    bool english = true;
    QString chosen;
    PageOptions options;
    PageProgress* progress = nullptr;
    testsupport::TempDir pictures;
    testsupport::ScriptedDialogs dialogs;
    RecordingCanvas canvas;

    Cover() {
        // Gives the "3" in "Page 1 of 3 Pages".
        state.CertPageCount = 3;
        auto& c = state.calibration;
        c.Calibration_Required = "A";
        c.Lab_Number = "0123";
        c.Lab_Add_1 = "Cal Lab Ltd";
        c.Lab_Add_2 = "1 Volt Street";
        // Signatories 3 and 5 are left unset, so the block has a gap between numbers 2 and 4. The
        // names stand 25 mm apart from the right, at 170 - 25 * (n - 1): 170 for the first, 145
        // for the second and 95 for the fourth.
        c.Signatory_1 = "A. Smith";
        c.Signatory_2 = "B. Jones";
        c.Signatory_4 = "D. Brown";
        c.Cal_By = "E. Green";
        // Dates are stored day first: calibrated on 5 March, received on 1 March. Both could be
        // read the other way round, so a swap would change the printed month.
        c.Cal_Date = "05/03/2008";
        c.Rec_Date = "01/03/2008";
        c.Version = "1.2";
        data.instrument.Inst_ID = "U1";
        data.instrument.Cust_Name = "Customer Ltd";
        data.instrument.Description = "Multimeter";
    }
    void draw() {
        printCoverSheet(
            canvas,
            CoverSheetInput{state, data, captions, english, chosen, pictures.path(), dialogs, progress},
            options);
    }
    // The signatory of a PDF certificate, with a signature picture.
    bool choose(const QString& signatory) {
        chosen = signatory;
        // No signatory chosen is a valid case and needs no picture, so tables of cases can pass ""
        // through the same call.
        if (chosen.isEmpty())
            return true;
        QImage signature(40, 20, QImage::Format_RGB32);
        signature.fill(Qt::white);
        // Saved under the signatory's name in the folder that draw hands over as the pictures
        // path, so this must run before draw. The result tells whether the file was written; the
        // callers assert it, since a missing picture would make a later count meaningless.
        return signature.save(pictures.file(chosen + ".Bmp"), "BMP");
    }
    Cells at(double y) const { return textsAt(canvas, 0, y); }
    QString lineAt(QPointF p) const { return canvas.lineAt(p); }
};

TEST(CoverSheet, AccreditedAndStandardCertificates) {
    // The two kinds of certificate share one page layout but differ in where the page number
    // stands, in the block under 207, in the footer and in the height of the lines above it. Each
    // check that depends on the kind is paired with its opposite, so a part printed on the wrong
    // kind fails too.
    for (const bool accredited : {true, false}) {
        SCOPED_TRACE(accredited);
        Cover c;
        c.state.CertAccredited = accredited;
        c.state.calibration.Inst_Desc_1 = "DEMO Calibrator";
        c.draw();
        EXPECT_EQ(c.canvas.pagesEnded(), 1);
        EXPECT_EQ(pagesDrawn(c.canvas), 1);
        EXPECT_EQ(c.at(39).empty(), !accredited); // the laboratory number beside the title
        EXPECT_EQ(c.lineAt({162, 62}), accredited ? "Page 1 of 3 Pages" : "");
        EXPECT_EQ(c.canvas.hasLine({161, 60}, {195, 60}), accredited);
        EXPECT_EQ(c.lineAt({158, 37}), accredited ? "" : "Page 1 of 3 Pages"); // the header's page box
        EXPECT_EQ(c.at(57), Cells({{50, "Cal Lab Ltd"}}));
        EXPECT_EQ(c.at(207).front().second,
                  accredited ? "Calibration Information" : "Traceability Information");
        if (accredited) {
            // The accredited text runs in rows of 5 mm from 212 to 242, with 227 left blank
            // between its two parts of three lines.
            for (double y : {212, 217, 222, 232, 237, 242})
                EXPECT_EQ(c.at(y).size(), 1u) << y;
            EXPECT_TRUE(c.at(227).empty());
            EXPECT_EQ(c.at(261).front().second.left(30), "This certificate is issued in ");
            EXPECT_EQ(c.at(273).front().second, "issuing laboratory.");
            EXPECT_EQ(styleAt(c.canvas, {9, 261}).family, "Times New Roman");
            EXPECT_EQ(styleAt(c.canvas, {9, 261}).points, 8.5);
        } else {
            EXPECT_EQ(c.at(212), Cells({{12, "Instrument description"},
                                        {84, "Serial number"},
                                        {114, "Certificate number"},
                                        {154, "Cal. Date"},
                                        {174, "Cal. Period"}}));
            // Only the description of the first standard is set, so its row has one cell under the
            // five headings.
            EXPECT_EQ(c.at(216), Cells({{12, "DEMO Calibrator"}}));
            EXPECT_EQ(c.at(264).front().second.left(30), "This certificate provides trac");
            EXPECT_EQ(c.at(273).front().second,
                      "This certificate complies with the requirements of BS EN ISO 10012:2003.");
        }
        const double s = accredited ? 255 : 259;
        EXPECT_EQ(c.lineAt({9, s}), "Calibrated By : E. Green");
        EXPECT_EQ(c.lineAt({115, s}), "Date of Calibration : " + longDateOf(2008, 3, 5));
        EXPECT_EQ(c.canvas.hasLine({9, 260}, {191, 260}), accredited);
        EXPECT_EQ(c.canvas.hasLine({9, 264}, {191, 264}), !accredited);
        for (double y : {100, 122, 151, 168, 205, 277})
            EXPECT_TRUE(c.canvas.hasLine({9, y}, {191, y})) << y;
        EXPECT_TRUE(allOnThePage(c.canvas));
    }
}

// Follows two separate inputs: Spare_1, whose match among the signatories gets a cross in its box,
// and the chosen name, which brings a signature picture and moves the heading up from 69 to 50.
TEST(CoverSheet, SignatoriesAndTheChosenOne) {
    struct Case {
        const char* type;   // nullptr: Null
        const char* spare1; // the certificate's signatory
        const char* chosen; // the signatory of a PDF certificate
        double headingY;    // 0: no signatories block
        int crossed;        // the signatory whose box is crossed, 0 for none
    };
    // A name that matches no signatory crosses nothing. For type "E" and for Null the whole block
    // is left out, even though Spare_1 names a real signatory.
    const Case cases[] = {
        {"A", nullptr, "", 69, 0},  {"A", "B. Jones", "", 69, 2}, {"A", "D. Brown", "D. Brown", 50, 4},
        {"A", "Nobody", "", 69, 0}, {"E", "B. Jones", "", 0, 0},  {nullptr, "B. Jones", "", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.type ? k.type : "Null") + " " + (k.spare1 ? k.spare1 : "-"));
        Cover c;
        c.state.calibration.Calibration_Required = k.type ? Text(k.type) : std::nullopt;
        c.state.calibration.Spare_1 = k.spare1 ? Text(k.spare1) : std::nullopt;
        ASSERT_TRUE(c.choose(k.chosen));
        c.draw();
        const CanvasItem* heading = c.canvas.find("Approved Signatory");
        // A missing heading counts as 0, the value the table uses for no block; a real heading
        // never stands at 0 in these cases.
        EXPECT_EQ(heading ? heading->at->y() : 0, k.headingY);
        if (k.headingY > 0) {
            // The cells come in signatory order, from right to left, and the unset numbers 3 and 5
            // leave no cell.
            EXPECT_EQ(c.at(95), Cells({{170, "A. Smith"}, {145, "B. Jones"}, {95, "D. Brown"}}));
            EXPECT_EQ(c.at(95).front().second.isEmpty(), false);
            int boxes = 0;
            // The boxes are told from the page's other boxes by their top edge at 95.5. Three are
            // expected, one for each signatory with a name.
            for (const CanvasItem& i : c.canvas.items())
                boxes += i.kind == CanvasItem::Kind::Box && i.rect.top() == 95.5;
            EXPECT_EQ(boxes, 3);
        }
        for (int n = 1; n <= 5; ++n) {
            // Left edge of box n, 25 mm apart from the right: n = 2 gives 167 - 25 = 142 and n = 4
            // gives 167 - 75 = 92. All five places are looked at, so a cross in the wrong box
            // fails as well as a missing one.
            const double x1 = 167 - 25.0 * (n - 1);
            EXPECT_EQ(c.canvas.hasLine({x1, 95.5}, {x1 + 2, 97.5}), n == k.crossed) << n;
        }
        int pictures = 0;
        for (const CanvasItem& i : c.canvas.items())
            pictures += i.kind == CanvasItem::Kind::Picture;
        EXPECT_EQ(pictures, k.chosen[0] ? 1 : 0);
        const double s = 259;
        // Null is worded like "E": both are test reports, and the lines say "Tested By" and "Date
        // of Test".
        const bool test = !k.type || QString(k.type) == "E";
        EXPECT_EQ(c.lineAt({9, s}), test ? "Tested By : E. Green" : "Calibrated By : E. Green");
        EXPECT_EQ(c.lineAt({115, s}),
                  (test ? "Date of Test : " : "Date of Calibration : ") + longDateOf(2008, 3, 5));
    }
}

TEST(CoverSheet, MarkSignatoryCrossesOnlyBoxesOneToFive) {
    // A cross is two diagonal lines. Numbers just outside the range, -1, 0 and 6, must draw
    // nothing at all, so a caller can pass 0 for no signatory.
    for (int n = -1; n <= 6; ++n) {
        RecordingCanvas canvas;
        markSignatory(canvas, n);
        EXPECT_EQ(canvas.items().size(), n >= 1 && n <= 5 ? 2u : 0u) << n;
    }
    RecordingCanvas canvas;
    markSignatory(canvas, 5);
    // Box 5 starts at 167 - 4 * 25 = 67, and the two diagonals span its 2 mm square.
    EXPECT_TRUE(canvas.hasLine({67, 95.5}, {69, 97.5}));
    EXPECT_TRUE(canvas.hasLine({69, 95.5}, {67, 97.5}));
}

TEST(CoverSheet, CustomerInstrumentEnvironmentAndComments) {
    Cover c;
    auto& u = c.data.instrument;
    // Cust_Add1 is unset, so this part has the line to itself: no comma before it, and its outer
    // blanks are gone.
    u.Cust_Add2 = " High Road ";
    u.Cust_Add3 = "Town";
    u.Manufacturer = "Maker";
    u.Model_no = "M1";
    u.Serial_no = "S1";
    auto& r = c.state.calibration;
    r.Job_no = "J7";
    // A reading with a tolerance is split at the sign and the unit is put after both parts, giving
    // 20°C +/- 2°C. Humidity and frequency have a reading alone and get the unit once.
    r.Temp = "20+/-2";
    r.Humidity = "45";
    r.MFreq = "50";
    // Comment_2 is left unset. Its row at 184 stays blank and the third comment keeps its own row
    // at 189 instead of moving up.
    r.Comment_1 = "First comment";
    r.Comment_3 = "Third comment";
    c.draw();
    EXPECT_EQ(c.at(102), Cells({{9, "Customer :"}, {30, "Customer Ltd"}}));
    EXPECT_EQ(c.at(106), Cells({{30, "High Road"}}));
    EXPECT_EQ(c.at(110), Cells({{30, "Town"}}));
    EXPECT_EQ(c.lineAt({9, 117}), "Date Received : " + longDateOf(2008, 3, 1));
    // The job number is printed straight after its caption and has no cell of its own, so it is
    // missing from this list; lineAt below reads the caption and number as one line.
    EXPECT_EQ(c.at(125),
              Cells({{9, "Instrument - "}, {40, "System ID :"}, {80, "U1"}, {130, "Job Number : "}}));
    EXPECT_EQ(c.lineAt({130, 125}), "Job Number : J7");
    EXPECT_EQ(c.at(129), Cells({{40, "Description :"}, {80, "Multimeter"}}));
    EXPECT_EQ(c.at(145), Cells({{40, "Procedure Version :"}, {80, "1.2"}}));
    EXPECT_EQ(c.at(159), Cells({{12, "Temperature : "}, {42, QString::fromUtf8("20°C +/- 2°C")}}));
    EXPECT_EQ(c.at(163),
              Cells({{12, "Relative Humidity : "}, {42, "45%"}, {115, "Mains Frequency : "}, {145, "50Hz"}}));
    EXPECT_EQ(c.at(179), Cells({{12, "First comment"}}));
    EXPECT_TRUE(c.at(184).empty());
    EXPECT_EQ(c.at(189), Cells({{12, "Third comment"}}));
    const CanvasItem* label = c.canvas.find("Environmental Conditions");
    ASSERT_TRUE(label);
    EXPECT_EQ(*label->at, QPointF(9, 154));
    EXPECT_TRUE(label->style.bold);
    EXPECT_EQ(label->style.colour, kLabelBlue);
    EXPECT_EQ(c.canvas.find("First comment")->style.colour, QColor(Qt::black));
}

// The address lines join only what they hold: a unit without an address prints no line under
// the customer, and an empty part leaves no comma or blank behind.
TEST(CoverSheet, AnAddressPrintsNoSeparatorBesideAnEmptyPart) {
    // Parts 1 and 2 share the first line with a comma between them, parts 3 and 4 the second with
    // a blank. The last case has all four and shows both separators; the cases before it drop
    // parts as Null, as empty text or as blanks, which must all give the same result.
    const struct {
        std::optional<QString> add1, add2, add3, add4;
        Cells line2, line3;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}},
        {"", "", "", "", {}, {}},
        {"  ", " ", std::nullopt, "", {}, {}},
        {"1 Road", "", "", "AB1 2CD", {{30, "1 Road"}}, {{30, "AB1 2CD"}}},
        {"", "Town", "County", std::nullopt, {{30, "Town"}}, {{30, "County"}}},
        {"1 Road", "Town", "County", "AB1 2CD", {{30, "1 Road, Town"}}, {{30, "County AB1 2CD"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE((k.add1.value_or("<Null>") + "|" + k.add2.value_or("<Null>")).toStdString());
        Cover c;
        auto& u = c.data.instrument;
        u.Cust_Add1 = k.add1;
        u.Cust_Add2 = k.add2;
        u.Cust_Add3 = k.add3;
        u.Cust_Add4 = k.add4;
        c.draw();
        // 106 and 110 are the two rows under the customer's name at 102. An empty Cells means that
        // nothing was printed there, not even an empty text.
        EXPECT_EQ(c.at(106), k.line2);
        EXPECT_EQ(c.at(110), k.line3);
    }
}

// A reading left empty at the run is saved as the laboratory's tolerance alone ("+/-1"): the
// line prints nothing, as for a Null field, on both programs' covers, never "V +/- 1V".
TEST(CoverSheet, AnEnvironmentalFieldWithoutAReadingPrintsNothing) {
    // QString() is a stored but empty text, unlike nullopt, which is Null. "+5" has nothing before
    // its sign either, so it counts as having no reading.
    const struct {
        std::optional<QString> stored;
        Cells voltageLine; // Y 159 right half: caption and value
    } cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("+/-1"), {}},
        {QStringLiteral("  +/- 1 "), {}},
        {QStringLiteral("+5"), {}},
        {QStringLiteral("230+/-1"), {{115, "Mains Voltage : "}, {145, "230V +/- 1V"}}},
        {QStringLiteral("230"), {{115, "Mains Voltage : "}, {145, "230V"}}},
    };
    for (const auto& k : cases) {
        for (const bool runProgram : {false, true}) {
            SCOPED_TRACE(k.stored.value_or("Null").toStdString() + (runProgram ? " run program" : ""));
            Cover c;
            if (runProgram)
                c.options = runProgramPageOptions();
            // The temperature shares the row at 159 with the voltage. Setting it keeps the left
            // half filled, so the check sees just the right half disappear.
            c.state.calibration.Temp = "23";
            c.state.calibration.MVolt = k.stored;
            // The frequency takes the same form as the voltage with its own reading: "230+/-1"
            // becomes "50+/-1", while a text without 230 and a Null pass through unchanged.
            c.state.calibration.MFreq = k.stored ? QString(*k.stored).replace("230", "50") : k.stored;
            c.draw();
            Cells expected{{12, "Temperature : "}, {runProgram ? 52.0 : 42.0, QString::fromUtf8("23°C")}};
            for (auto cell : k.voltageLine) {
                // The table holds the certificate utility's columns; the run program prints the
                // caption at 120 instead of 115 and the value at 158 instead of 145.
                if (runProgram)
                    cell.first = cell.first == 115 ? 120 : 158;
                expected.push_back(cell);
            }
            EXPECT_EQ(c.at(159), expected);
            // The frequency follows the same rule.
            EXPECT_EQ(c.at(163).empty(), k.voltageLine.empty());
        }
    }
}

TEST(CoverSheet, StandardsUsedSkipAnEmptyRow) {
    Cover c;
    auto& r = c.state.calibration;
    r.Inst_Desc_1 = "Calibrator";
    r.Serial_1 = "111";
    r.Cert_No_1 = "CAL-1";
    r.Cal_Date_1 = "02/01/2024";
    r.Cal_Period_1 = "52";
    // Each standard keeps the row of its number, 4 mm apart: number 4 prints at 216 + 3 * 4 = 228,
    // and the unused rows 2 and 3 stay blank above it.
    r.Inst_Desc_4 = "Shunt";
    // The description decides whether a row is printed, so this serial number must not appear at
    // 224.
    r.Serial_3 = "orphan"; // its row has no description
    c.draw();
    const QString date = common::text::ShortDate(QDate(2024, 1, 2));
    EXPECT_EQ(c.at(216), Cells({{12, "Calibrator"}, {84, "111"}, {114, "CAL-1"}, {154, date}, {180, "52"}}));
    EXPECT_TRUE(c.at(220).empty());
    EXPECT_TRUE(c.at(224).empty());
    EXPECT_EQ(c.at(228), Cells({{12, "Shunt"}}));
}

// The dates of the standards and of the previous certificate are stored day first on every
// bench; the cover prints them in the locale's short form, never with day and month swapped.
TEST(CoverSheet, StoredShortDatesPrintInTheLocalesForm) {
    // In each pair the first is the standard's date, 2 January 2024, and the second the previous
    // calibration, 1 February 2007. In en_US these read 1/2/2024 and 2/1/2007, month first.
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"C", {"02/01/2024", "01/02/2007"}},
        {"en_US", {"1/2/2024", "2/1/2007"}},
        {"de_DE", {"02.01.2024", "01.02.2007"}},
        {"fr_FR", {"02/01/2024", "01/02/2007"}},
    };
    for (const auto& [name, printed] : cases) {
        SCOPED_TRACE(name);
        testsupport::InLocale locale{QLocale(QLatin1String(name))};
        Cover c;
        c.options = runProgramPageOptions();
        c.state.calibration.Inst_Desc_1 = "Calibrator";
        c.state.calibration.Cal_Date_1 = "02/01/2024";
        // previous is optional and empty by default; an empty record must be put in before its
        // fields can be set.
        c.data.previous = common::repositories::CalibrationRecord{};
        c.data.previous->Cert_No = "C099";
        c.data.previous->Cal_Date = "01/02/2007";
        // The table of standards belongs to the standard certificate; an accredited one prints its
        // calibration text in these rows.
        c.state.CertAccredited = false;
        c.draw();
        // Serial and certificate number are unset and leave no cells, so the date is the second
        // cell of the row, right after the description.
        EXPECT_EQ(c.at(216).at(1), std::make_pair(154.0, QString(printed.first)));
        EXPECT_EQ(c.lineAt({115, 145}), "Last Calibration Date : " + QString(printed.second));
    }
    // A date that cannot be read prints as it is stored.
    Cover c;
    // The run program's options are needed here too: they print the caption and date as one line
    // at 115, where this check reads it.
    c.options = runProgramPageOptions();
    c.data.previous = common::repositories::CalibrationRecord{};
    c.data.previous->Cal_Date = "last spring";
    c.draw();
    EXPECT_EQ(c.lineAt({115, 145}), "Last Calibration Date : last spring");
}

TEST(CoverSheet, FooterFromTheLaboratorysFileOrBuiltIn) {
    Cover c;
    // The laboratory's lines replace the built-in footer as a whole. Two lines fill 264 and 267, 3
    // mm apart, and the rows at 270 and 273 stay empty instead of showing the rest of the built-in
    // text.
    c.data.footer = QStringList{"Our first line", "Our second line"};
    c.draw();
    EXPECT_EQ(c.at(264), Cells({{9, "Our first line"}}));
    EXPECT_EQ(c.at(267), Cells({{9, "Our second line"}}));
    EXPECT_TRUE(c.at(270).empty());
    EXPECT_TRUE(c.at(273).empty());
    EXPECT_EQ(styleAt(c.canvas, {9, 264}).points, 8);
}

TEST(CoverSheet, AnotherLanguage) {
    // Covers the ways a caption can be answered. An empty translation of a label such as "PAGE" or
    // "Comments" falls back to English, but an empty footer line prints nothing. A Null, as for
    // UKASFooter1, or a caption not in the list, as the third footer line, gives the English text.
    GermanCaptions german({{"PAGE", QString("")},
                           {"of", QString("von")},
                           {"Pages", QString("Seiten")},
                           {"Customer", QString("Kunde")},
                           {"Comments", QString("")},
                           {"StdFooter1", QString("")},
                           {"StdFooter2", QString("Zweite Zeile")},
                           {"UKASFooter1", std::nullopt}});
    for (const bool accredited : {true, false}) {
        Cover c;
        c.english = false;
        c.captions = german.rule;
        c.state.CertAccredited = accredited;
        c.draw();
        EXPECT_EQ(c.at(102).front().second, "Kunde :");
        EXPECT_EQ(c.at(171).front().second, "Comments");
        if (accredited) {
            EXPECT_EQ(c.lineAt({162, 62}), "Page 1 von 3 Seiten");
            EXPECT_EQ(c.at(261).front().second.left(20), "This certificate is ");
        } else {
            EXPECT_TRUE(c.at(264).empty()); // an empty translation prints nothing
            EXPECT_EQ(c.at(267), Cells({{9, "Zweite Zeile"}}));
            EXPECT_EQ(c.at(270).front().second.left(20), "Copyright of this ce");
        }
    }
}

TEST(CoverSheet, EmptyAndVeryLongFields) {
    Cover c;
    // Without a type the certificate counts as a test report, hence "Tested By : " with no name
    // after it. The page must still be drawn and ended once.
    c.state.calibration = {};
    c.data.instrument = {};
    c.draw();
    EXPECT_EQ(c.canvas.pagesEnded(), 1);
    EXPECT_EQ(c.lineAt({9, 259}), "Tested By : ");
    EXPECT_TRUE(allOnThePage(c.canvas));

    Cover l;
    // 250 wide letters overrun the room of a field at normal size, so this tries the page's edges
    // wherever a long text may be stored.
    const QString longText(250, QLatin1Char('W'));
    l.data.instrument.Cust_Name = l.data.instrument.Cust_Add1 = l.data.instrument.Description = longText;
    l.state.calibration.Comment_1 = l.state.calibration.Lab_Add_1 = longText;
    l.state.calibration.Temp = longText;
    l.state.calibration.Inst_Desc_1 = longText;
    l.data.footer = QStringList{longText};
    // Scripted before draw, because this name fits neither in a smaller size nor on two lines;
    // verify at the end checks that the message did come.
    l.dialogs.expectMessage("Customer Name Too Long");
    l.draw();
    EXPECT_TRUE(allOnThePage(l.canvas));
    l.dialogs.verify();
}

// The customer's name stays within the cover's frame (its rules end at 191 mm), whatever the
// font: at its size where it fits, else smaller, else on two lines that move the address down,
// every character printed; a name that fits no way is cut short and the engineer told.
TEST(CoverSheet, ALongCustomerNameStaysWithinTheFrameWhole) {
    // The names grow in steps: a short one, one of 64 characters, the same twice with a blank
    // between, and one without any blank, which can be broken only between characters.
    const QString latin = QStringLiteral("The Very Long Named Calibration and Measurement Services Company");
    const QString names[] = {QStringLiteral("Customer Ltd"), latin, latin + QLatin1Char(' ') + latin,
                             QString::fromUtf8("東京計測株式会社").repeated(10)}; // the last: 80 characters
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Cover c;
        c.data.instrument.Cust_Name = name;
        // With parts 1 and 3 set, both address lines are printed, so the test sees the whole
        // address move and not just its first line.
        c.data.instrument.Cust_Add1 = "1 Road";
        c.data.instrument.Cust_Add3 = "Town";
        c.draw();
        QStringList lines;
        double last = 0;
        // Picks the lines of the name by their place. Below a name on two close lines the address
        // can begin above 106, so it has to be left out by its text.
        for (const CanvasItem& i : c.canvas.items())
            if (i.kind == CanvasItem::Kind::Text && i.at && i.at->x() == 30 && i.at->y() >= 102 &&
                i.at->y() < 106 && i.text != "1 Road") {
                lines << i.text;
                EXPECT_LE(i.pos.x() + i.width, 191) << i.text.toStdString();
                EXPECT_GE(i.style.points, 6);
                // Measures the whole name again in the same font at 10 points. The room is 191 -
                // 30 = 161 mm: a smaller size is allowed only if the name is wider than that, and
                // required then.
                CanvasStyle atTen = i.style;
                atTen.points = 10;
                c.canvas.style() = atTen;
                EXPECT_EQ(i.style.points<10, c.canvas.textWidth(name)> 191 - 30)
                    << "smaller only when it must be";
                last = i.at->y();
            }
        ASSERT_GE(lines.size(), 1);
        EXPECT_LE(lines.size(), 2);
        // Breaking at a blank drops that blank, so it is put back when joining; a name without
        // blanks is joined directly. The result must equal the full name, which also shows that
        // nothing was cut.
        EXPECT_EQ(lines.join(name.contains(' ') ? QStringLiteral(" ") : QString()), name)
            << "every character printed";
        // The address under the name's last line, above the date of receipt.
        ASSERT_TRUE(c.canvas.find("1 Road") && c.canvas.find("Town"));
        const double address = c.canvas.find("1 Road")->at->y();
        if (lines.size() == 1)
            EXPECT_EQ(address, 106);
        else
            EXPECT_GE(address, last + (last - 102)) << "under the name's second line";
        // A row is 4 mm high, so even the moved second address line has to end before the date of
        // receipt at 117.
        EXPECT_LE(c.canvas.find("Town")->at->y() + 4, 117.0);
        c.dialogs.verify();
    }
}

// The line drawn from `from` to `to`; nullptr when none.
const CanvasItem* coverLine(const RecordingCanvas& canvas, QPointF from, QPointF to) {
    // The direction counts: a line drawn from `to` to `from` is not found. If the same line was
    // drawn twice, the first one is returned, with the style it had.
    for (const CanvasItem& i : canvas.items())
        if (i.kind == CanvasItem::Kind::Line && i.at && *i.at == from && i.to == to)
            return &i;
    return nullptr;
}

// Keeps each status text in the order it was set, so a test can look at the one left standing
// after the page is printed.
struct StatusRecorder : PageProgress {
    QStringList statuses;
    void setStatus(const QString& text) override { statuses << text; }
};

// The run program prints the same cover with its own options: each difference shows beside the
// certificate utility's page of the same certificate.
TEST(CoverSheet, RunProgramsCoverDiffersWhereItsOptionsSay) {
    // The run program prints dates in the locale's own long form, the certificate utility in the
    // form longDateOf gives. Both are built from the day-first dates 05/03/2008 and 01/03/2008 of
    // Cover.
    const QString issued = QLocale().toString(QDate(2008, 3, 5), QLocale::LongFormat);
    const QString received = QLocale().toString(QDate(2008, 3, 1), QLocale::LongFormat);
    for (const bool runProgram : {false, true}) {
        SCOPED_TRACE(runProgram ? "run program" : "certificate utility");
        Cover c;
        if (runProgram)
            c.options = runProgramPageOptions();
        StatusRecorder status;
        c.progress = &status;
        c.state.calibration.Spare_1 = "B. Jones";
        c.data.instrument.Cust_Add1 = "1 High Road";
        c.data.previous = common::repositories::CalibrationRecord{};
        c.data.previous->Cert_No = "C099";
        c.data.previous->Cal_Date = "01/02/2007";
        c.state.calibration.Temp = "23";
        c.state.calibration.Humidity = "45";
        c.state.calibration.MVolt = "230";
        c.state.calibration.MFreq = "50";
        c.draw();
        // Header: the date of issue and the top line of the page box.
        EXPECT_TRUE(c.lineAt({14, 35}).endsWith(runProgram ? issued : longDateOf(2008, 3, 5)))
            << c.lineAt({14, 35}).toStdString();
        const CanvasItem* top = coverLine(c.canvas, {158, 20}, {196, 20});
        ASSERT_TRUE(top);
        // Only the top line of the page box changes colour; the rules at 33 and 42 below it are
        // black in both programs.
        EXPECT_EQ(top->style.colour, runProgram ? kLabelBlue : QColor(Qt::black));
        for (double y : {33, 42}) {
            const CanvasItem* rule = coverLine(c.canvas, {158, y}, {196, y});
            ASSERT_TRUE(rule) << y;
            EXPECT_EQ(rule->style.colour, QColor(Qt::black)) << y;
        }
        // Signatories: the stored one is crossed only by the certificate utility.
        EXPECT_EQ(c.canvas.hasLine({142, 95.5}, {144, 97.5}), !runProgram);
        // Customer, dates, previous certificate and the environment.
        const double x = runProgram ? 40 : 30;
        EXPECT_EQ(c.at(102), Cells({{9, "Customer :"}, {x, "Customer Ltd"}}));
        EXPECT_EQ(c.at(106), Cells({{x, "1 High Road"}}));
        EXPECT_EQ(c.lineAt({9, 117}), "Date Received : " + (runProgram ? received : longDateOf(2008, 3, 1)));
        if (runProgram) {
            // The run program prints each caption and value as one line from 115. The certificate
            // utility sets them as two cells, at 130 and 170, on the row that also has the serial
            // number's caption.
            EXPECT_EQ(c.lineAt({115, 141}), "Last Certificate Number : C099");
            // Stored day first, printed in the locale's short form.
            EXPECT_EQ(c.lineAt({115, 145}),
                      "Last Calibration Date : " + common::text::ShortDate(QDate(2007, 2, 1)));
            EXPECT_EQ(c.at(159), Cells({{12, "Temperature : "},
                                        {52, QString::fromUtf8("23°C")},
                                        {120, "Mains Voltage : "},
                                        {158, "230V"}}));
            EXPECT_EQ(
                c.at(163),
                Cells(
                    {{12, "Relative Humidity : "}, {52, "45%"}, {120, "Mains Frequency : "}, {158, "50Hz"}}));
            // The run program ends with an empty status, clearing its text, while the certificate
            // utility leaves "Printing cover sheet" standing.
            EXPECT_EQ(status.statuses.back(), "");
        } else {
            EXPECT_EQ(c.at(141),
                      Cells({{40, "Serial Number :"}, {130, "Last Certificate Number : "}, {170, "C099"}}));
            EXPECT_EQ(c.at(159), Cells({{12, "Temperature : "},
                                        {42, QString::fromUtf8("23°C")},
                                        {115, "Mains Voltage : "},
                                        {145, "230V"}}));
            EXPECT_EQ(status.statuses.back(), "Printing cover sheet");
        }
        EXPECT_EQ(c.lineAt({115, 259}),
                  "Date of Calibration : " + (runProgram ? issued : longDateOf(2008, 3, 5)));
    }
}

TEST(CoverSheet, RunProgramsTestReportsAndChosenSignatories) {
    struct Case {
        const char* type; // nullptr: Null
        const char* chosen;
    };
    // With the run program's options neither the type nor the chosen name changes the page: test
    // reports keep the signatories block and the "Calibrated By" wording, and the heading stays at
    // 69 instead of moving to 50.
    for (const Case& k : {Case{"E", ""}, Case{nullptr, ""}, Case{"A", "D. Brown"}}) {
        SCOPED_TRACE(k.type ? k.type : "Null");
        Cover c;
        c.options = runProgramPageOptions();
        c.state.calibration.Calibration_Required = k.type ? Text(k.type) : std::nullopt;
        c.state.calibration.Spare_1 = "D. Brown";
        // Writes the signature file for the last case, so the missing picture below comes from the
        // options and not from a file that was not there.
        ASSERT_TRUE(c.choose(k.chosen));
        c.draw();
        const CanvasItem* heading = c.canvas.find("Approved Signatory");
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->at->y(), 69);
        EXPECT_EQ(c.at(95), Cells({{170, "A. Smith"}, {145, "B. Jones"}, {95, "D. Brown"}}));
        // D. Brown is signatory 4: the left edge of the box is 167 - 3 * 25 = 92.
        EXPECT_FALSE(c.canvas.hasLine({92, 95.5}, {94, 97.5})); // never crossed
        for (const CanvasItem& i : c.canvas.items())
            EXPECT_NE(i.kind, CanvasItem::Kind::Picture); // no signature painted
        EXPECT_EQ(c.lineAt({9, 259}), "Calibrated By : E. Green");
        EXPECT_TRUE(c.lineAt({115, 259}).startsWith("Date of Calibration : "));
    }
}

TEST(CoverSheet, RunProgramsFooters) {
    GermanCaptions german({{"StdFooter1", QString("")}, {"StdFooter2", QString("Zweite Zeile")}});
    for (const bool runProgram : {false, true}) {
        SCOPED_TRACE(runProgram);
        Cover accredited;
        accredited.state.CertAccredited = true;
        if (runProgram)
            accredited.options = runProgramPageOptions();
        accredited.draw();
        // The accredited footer differs between the programs in its font family alone; size,
        // weight and colour must be the same.
        const CanvasStyle style = styleAt(accredited.canvas, {9, 261});
        EXPECT_EQ(style.family, runProgram ? QString("ARIAL") : QString("Times New Roman"));
        EXPECT_EQ(style.points, 8.5);
        EXPECT_FALSE(style.bold);
        EXPECT_EQ(style.colour, kLabelBlue);

        Cover standard;
        // The captions are asked for only on a cover that is not in English, so both members have
        // to be set for the German footer lines.
        standard.english = false;
        standard.captions = german.rule;
        if (runProgram)
            standard.options = runProgramPageOptions();
        standard.draw();
        // An empty footer caption: nothing in the certificate utility, the English line in the
        // run program.
        EXPECT_EQ(standard.at(264).empty(), !runProgram);
        if (runProgram) {
            EXPECT_EQ(standard.at(264).front().second.left(20), "This certificate pro");
        }
        // The second line has a translation and keeps its row at 267 in both programs, even when
        // the first line above it is left out.
        EXPECT_EQ(standard.at(267), Cells({{9, "Zweite Zeile"}}));
    }
}

// Adds nothing to its base; it gives the loading tests their own suite name while the base
// supplies the results database and its folder.
class CoverDataLoad : public certtest::CertificateFixture {};

TEST_F(CoverDataLoad, PreviousCertificateAndFooterFile) {
    // U1 has three certificates and U2 one. The state asks for U1 throughout, so C9 exists in the
    // database but belongs to another unit.
    unit("U1", {{"Cust_Name", "Customer Ltd"}});
    unit("U2");
    certificate("U1", 1, "C1", {{"Cal_Date", "02/01/2020"}});
    certificate("U1", 2, "C2");
    certificate("U1", 3, "C3");
    certificate("U2", 1, "C9");
    auto repository = repo();
    CertificateState state;
    state.PrintInstId = "U1";
    struct Case {
        const char* certNo;
        const char* previous; // nullptr: none
    };
    // The first certificate has none before it. C2 must give C1 and not the later C3, "c3" is
    // found despite its small letter and gives C2, the nearest before it, and C9 finds nothing
    // under U1.
    for (const Case& k : {Case{"C1", nullptr}, Case{"C2", "C1"}, Case{"c3", "C2"}, Case{"C9", nullptr}}) {
        SCOPED_TRACE(k.certNo);
        state.PrintCertNo = k.certNo;
        const CoverData data = loadCoverData(repository, state, dir.path());
        EXPECT_EQ(data.instrument.Cust_Name, "Customer Ltd");
        // Both sides are optional texts, so no previous certificate compares as Null equal to
        // Null, without reading a record that is not there.
        EXPECT_EQ(data.previous ? data.previous->Cert_No : std::nullopt,
                  k.previous ? Text(k.previous) : std::nullopt);
        EXPECT_FALSE(data.footer);
    }
    state.PrintCertNo = "C2";
    Cover c;
    // Replaces all the data the Cover constructor set, so the unit and the previous certificate on
    // this page come from the database. The procedure version 1.2 still comes from the
    // constructor's state.
    c.data = loadCoverData(repository, state, dir.path());
    c.draw();
    EXPECT_EQ(c.at(141), Cells({{40, "Serial Number :"}, {130, "Last Certificate Number : "}, {170, "C1"}}));
    EXPECT_EQ(c.at(145), Cells({{40, "Procedure Version :"},
                                {80, "1.2"},
                                {130, "Last Calibration Date : "},
                                {170, common::text::ShortDate(QDate(2020, 1, 2))}}));

    // The outer blanks and the Windows line ends are removed, and the last line end does not add
    // an empty third line.
    ASSERT_TRUE(testsupport::writeBytes(dir.file("STDFOOTER.TXT"), "  One  \r\nTwo\r\n"));
    EXPECT_EQ(loadCoverData(repository, state, dir.path()).footer, QStringList({"One", "Two"}));
    // An empty file counts as no footer at all, the same as a missing file, rather than as a
    // footer without lines that would blank out the built-in text.
    ASSERT_TRUE(testsupport::writeBytes(dir.file("STDFOOTER.TXT"), ""));
    EXPECT_FALSE(loadCoverData(repository, state, dir.path()).footer);

    // Without a results database the cover has nothing of the unit, and nothing is reported.
    testsupport::TempDir empty;
    // The folder is new and holds no database. Loading must still return, with a Null unit number
    // and no previous certificate.
    common::repositories::ResultsRepository none(connections, empty.path());
    const CoverData nothing = loadCoverData(none, state, empty.path());
    EXPECT_FALSE(nothing.instrument.Inst_ID);
    EXPECT_FALSE(nothing.previous);
}

} // namespace
