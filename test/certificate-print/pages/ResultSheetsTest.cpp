// The results pages on a recording canvas: the cells of each layout, the print types, the
// paging against the page count, the statements block and the two sections of a certificate
// with both result sets.
#include "certificate-print/pages/ResultSheets.h"
#include "PagesFixture.h"

using namespace tolmere;
using namespace common::canvas;
using namespace pagestest;

namespace {

// One certificate with the canvas it is drawn on. The constructor only loads the state, so a test
// can change the statements, options, captions or language before draw(). Printing works on this
// same state, which is why tests can read the page number and mode back from it afterwards.
struct Sheets {
    CertificateState state;
    CaptionRule captions;
    RecordingCanvas canvas;
    bool english = true;
    PageOptions options;

    explicit Sheets(const std::vector<ResultRecord>& rows, bool accredited = false,
                    const Text& resultOpt = std::nullopt)
        : state(certificateOf(rows, accredited, resultOpt)) {}
    // Page 1 is the cover, so results start at 2. The canvas counts its pages from 0: index 0 here
    // carries "Page 2 of ...". Tests that need a row range or progress call printResultSheets
    // themselves and set the number by hand.
    void draw() {
        state.CertPageNo = 2;
        printResultSheets(canvas, ResultSheetsInput{state, captions, english}, options);
    }
    Cells line(double y, int page = 0) const { return textsAt(canvas, page, y); }
    // The page lines of every page drawn.
    QStringList pageLines() const {
        QStringList out;
        for (int p = 0; p < pagesDrawn(canvas); ++p) {
            // Starts empty for each page, so a page without a page line adds an empty entry and
            // the list still has one entry a page.
            QString line;
            for (const CanvasItem& i : canvas.page(p))
                if (i.kind == CanvasItem::Kind::Text && i.at == QPointF(158, 37))
                    line = i.text;
            out << line;
        }
        return out;
    }
};

TEST(ResultSheets, CellsOfEachLayout) {
    struct Case {
        const char* resultOpt;
        bool uncertainties, accredited;
        Cells cells;
        double statusX;
    };
    // Each cell list is what the first row prints at Y 53. The accredited layouts leave out the
    // HI_Lim cell "1 234". On the others, option 1 adds the percentage, option 3 the result word
    // and option 4 neither. An uncertainty value adds a last column. The status text starts at the
    // second column, except that option 4 on an accredited certificate puts it at 100.
    const Case cases[] = {
        {"1",
         true,
         false,
         {{9, "DC 10V"},
          {51, "1 234"},
          {73, shown("10.000V")},
          {105, shown("10.001V")},
          {137, "12.5%"},
          {169, shown("1.2mV")}},
         51},
        {"3",
         false,
         false,
         {{9, "DC 10V"}, {46, "1 234"}, {83, shown("10.000V")}, {120, shown("10.001V")}, {157, "Pass"}},
         46},
        {"4",
         true,
         false,
         {{9, "DC 10V"},
          {46, "1 234"},
          {83, shown("10.000V")},
          {120, shown("10.001V")},
          {157, shown("1.2mV")}},
         46},
        {"4",
         false,
         false,
         {{9, "DC 10V"}, {56, "1 234"}, {103, shown("10.000V")}, {150, shown("10.001V")}},
         56},
        {"2",
         true,
         true,
         {{9, "DC 10V"}, {54, shown("10.000V")}, {99, shown("10.001V")}, {144, shown("1.2mV")}},
         54},
        {"3", false, true, {{9, "DC 10V"}, {69, shown("10.000V")}, {129, shown("10.001V")}}, 69},
        {"4",
         true,
         true,
         {{9, "DC 10V"}, {69, shown("10.000V")}, {129, shown("10.001V")}, {150, shown("1.2mV")}},
         100},
        {"4", false, true, {{9, "DC 10V"}, {75, shown("10.000V")}, {141, shown("10.001V")}}, 100},
    };
    int layout = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++layout);
        ResultRecord row = testRow("DC 10V");
        if (c.uncertainties)
            row.Uncert_B = row.Uncert_A = "1.2mV";
        ResultRecord notTested = testRow("DC 20V");
        notTested.Test_Status = "0";
        ResultRecord error = testRow("DC 30V");
        error.Test_Status = "4";
        // Body lines are 4 mm apart from Y 53, so the three rows land at 53, 57 and 61. Status 0
        // and 4 replace the value cells with a text; only the title stays.
        Sheets s({row, notTested, error}, c.accredited, QString(c.resultOpt));
        s.draw();
        EXPECT_EQ(s.line(53), c.cells);
        EXPECT_EQ(s.line(57), Cells({{9, "DC 20V"}, {c.statusX, "***** NOT TESTED *****"}}));
        EXPECT_EQ(s.line(61), Cells({{9, "DC 30V"}, {c.statusX, "***** TEST ERROR *****"}}));
        CanvasStyle body;
        body.lineWidth = 2; // left by the page header
        EXPECT_EQ(styleAt(s.canvas, {9, 53}), body);
        CanvasStyle status = body;
        status.bold = true;
        EXPECT_EQ(styleAt(s.canvas, {c.statusX, 57}), status);
    }
}

// Option 1 prints the percentage, trimmed and with a % sign ("  99" gives "99%"), and nothing for
// "---" or an empty field. Option 3 turns P, F and M into words and leaves out an unknown letter
// such as X; option 2 prints the result field as it stands. An empty applied value or test type 5
// leaves the cell out under option 3.
TEST(ResultSheets, ResultCellByResultOption) {
    struct Case {
        const char* resultOpt;
        const char* percent;
        const char* result;
        const char* applied;
        const char* testType;
        const char* printed; // nullptr: no result cell
    };
    const Case cases[] = {
        {"1", "12.5", "P", "1V", "1", "12.5%"},      {"1", "  99", "P", "1V", "1", "99%"},
        {"1", "---", "P", "1V", "1", nullptr},       {"1", "", "P", "1V", "1", nullptr},
        {"3", "1", "P", "1V", "1", "Pass"},          {"3", "1", "F", "1V", "1", "Fail"},
        {"3", "1", "M", "1V", "1", "Marginal Pass"}, {"3", "1", "X", "1V", "1", nullptr},
        {"2", "1", "+0.5mV", "1V", "1", "+0.5mV"},   {"3", "1", "P", "", "1", nullptr},
        {"3", "1", "P", "1V", "5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resultOpt) + " " + c.result + " " + c.percent);
        ResultRecord row = testRow("T", c.applied);
        row.Per_Spec_B = QString(c.percent);
        row.Result_B = QString(c.result);
        row.Test_Type = QString(c.testType);
        row.Result_Value_A.reset();
        row.Applied_Value_A.reset();
        Sheets s({row}, false, QString(c.resultOpt));
        s.draw();
        QString printed;
        // Neither accredited nor with an uncertainty, the row has five columns 37 apart from 9,
        // which puts the result at 157.
        for (const auto& [x, text] : s.line(53))
            if (x == 157)
                printed = text;
        EXPECT_EQ(printed, c.printed ? QString(c.printed) : QString());
    }
}

TEST(ResultSheets, PrintTypesAndOnlyIfFailed) {
    const auto failedOnly = [](const char* title, const char* percent) {
        ResultRecord r = printType(testRow(title), "2");
        r.Per_Spec_B = QString(percent);
        return r;
    };
    // The parts are joined without a separator, in the order title, applied, As Found reading,
    // After Adjustment reading, HI_Lim, LO_Lim, so the spaces between the words come from the
    // fields themselves.
    ResultRecord comment = printType(testRow("Comment "), "4");
    comment.Applied_Value_B = "two ";
    comment.Result_Value_B = "three ";
    comment.Result_Value_A = "four ";
    comment.HI_Lim = "five ";
    comment.LO_Lim = "six";
    // Type 2 prints only from a percentage of 100 up: 99.9 and an empty field are left out, while
    // 100 and ">999" print. Types 3, 8 and 9 print nothing here and take no line, type 6 takes a
    // line and leaves it blank, and an empty or unknown type prints as an ordinary test line.
    const std::vector<ResultRecord> rows{
        testRow("always"),
        printType(testRow("never"), "3"),
        failedOnly("99.9", "99.9"),
        failedOnly("100", "100"),
        failedOnly(">999", ">999"),
        failedOnly("empty", ""),
        printType(testRow("if completed"), "8"),
        printType(testRow("not if completed"), "9"),
        printType(testRow("blank"), "6"),
        comment,
        printType(ResultRecord{.Test_Title = "Title line"}, "5"),
        printType(testRow("no type"), ""),
        printType(testRow("odd type"), "x"),
    };
    Sheets s(rows);
    s.draw();
    QStringList titles;
    for (double y = 53; y <= 85; y += 4) {
        const auto texts = s.line(y);
        titles << (texts.empty() ? QString("-") : texts.front().second);
    }
    EXPECT_EQ(titles, QStringList({"always", "100", ">999", "-", "Comment two three four five six",
                                   "Title line", "no type", "odd type", "-"}));
    EXPECT_EQ(s.line(61).at(3), std::make_pair(120.0, shown("10.001V"))); // the >999 row is a test line
    const CanvasItem* c = s.canvas.find("Comment two three four five six");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->style.bold && c->style.italic);
    EXPECT_EQ(c->style.colour, kLabelBlue);
    const CanvasItem* t = s.canvas.find("Title line");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->style.bold && !t->style.italic);
    EXPECT_EQ(t->style.colour, kLabelBlue);
}

// The number of pages is worked out by countPages while loading, the pages themselves come from
// printResultSheets. The two have to agree for each kind of input, or "Page x of y" would be
// wrong.
TEST(ResultSheets, PagingFollowsThePageCount) {
    const ResultRecord row = testRow("T");
    ResultRecord foundOnly = row;
    // Clearing the reading alone is enough to drop the After Adjustment section, although its
    // applied value stays.
    foundOnly.Result_Value_A = std::nullopt;
    ResultRecord withUncertainty = foundOnly;
    withUncertainty.Uncert_B = "1mV";
    const ResultRecord pageBreak = printType(testRow("break"), "7");
    const auto join = [](std::vector<ResultRecord> a, const std::vector<ResultRecord>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<ResultRecord> rows;
        int resultPages;
        int linesOnFirst;
    };
    // A page holds 39 lines, Y 53 to 205, above the statements block, or 53 lines, down to 261,
    // when an uncertainty column does away with the block. 2,000 lines fill 51 pages and leave 11
    // for a fifty-second; 60 lines in both sets need two pages a section. A row that follows a
    // full page opens the next one even if it prints nothing, and a page break as first row leaves
    // the first page without lines.
    const std::vector<Case> cases{
        {"one line", {foundOnly}, 1, 1},
        {"39 lines fill a page", repeated(39, foundOnly), 1, 39},
        {"a fortieth line starts another", repeated(40, foundOnly), 2, 39},
        {"53 lines with uncertainties", repeated(53, withUncertainty), 1, 53},
        {"54 lines with uncertainties", repeated(54, withUncertainty), 2, 53},
        {"a page break first", join({pageBreak}, {foundOnly}), 2, 0},
        {"a page break between", join(repeated(3, foundOnly), join({pageBreak}, repeated(3, foundOnly))), 2,
         3},
        {"both result sets", repeated(60, row), 4, 39},
        {"2,000 lines", repeated(2000, foundOnly), 52, 39},
        {"no line prints", repeated(5, printType(foundOnly, "3")), 1, 0},
        {"both sets, each ending in lines that do not print",
         join(repeated(39, row), repeated(2, printType(row, "3"))), 4, 39},
        {"a full page, then lines that do not print",
         join(repeated(39, foundOnly), repeated(3, printType(foundOnly, "2"))), 2, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheets s(c.rows);
        s.draw();
        EXPECT_EQ(pagesDrawn(s.canvas), c.resultPages);
        EXPECT_EQ(s.state.CertPageCount, c.resultPages + 1);
        // Only a lower bound: printing may leave the number on the last page or beyond it.
        EXPECT_GE(s.state.CertPageNo, c.resultPages + 1);
        QStringList expected;
        for (int p = 2; p <= c.resultPages + 1; ++p)
            expected << QStringLiteral("Page %1 of %2 Pages").arg(p).arg(c.resultPages + 1);
        EXPECT_EQ(s.pageLines(), expected);
        int lines = 0;
        for (double y = 53; y <= 261; y += 4)
            lines += !s.line(y).empty() && s.line(y).front().first == 9;
        EXPECT_EQ(lines, c.linesOnFirst);
        int headers = 0;
        for (const CanvasItem& i : s.canvas.items())
            headers += i.kind == CanvasItem::Kind::Text && i.at == QPointF(9, 47);
        EXPECT_EQ(headers, c.resultPages); // one header a page
        EXPECT_TRUE(allOnThePage(s.canvas));
        // Printing both sections must leave the mode as loading chose it; a freshly loaded state
        // of the same rows gives the value to expect.
        EXPECT_EQ(s.state.mode, certificateOf(c.rows).mode);
    }
}

TEST(ResultSheets, TwoSectionsEachWithItsHeadingAndColumns) {
    ResultRecord row = testRow("T", "1V", "1.1V");
    row.Applied_Value_A = "2V";
    row.Result_Value_A = "2.1V";
    Sheets s(repeated(40, row));
    ASSERT_EQ(s.state.mode, ResultMode::Both);
    s.draw();
    ASSERT_EQ(pagesDrawn(s.canvas), 4);
    const QString headings[] = {"AS FOUND RESULTS", "AS FOUND RESULTS", "AFTER ADJUSTMENT RESULTS",
                                "AFTER ADJUSTMENT RESULTS"};
    const QString applied[] = {"1V", "1V", "2V", "2V"};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(textsAt(s.canvas, p, 35), Cells({{14, headings[p]}}));
        EXPECT_EQ(textsAt(s.canvas, p, 53).at(2), std::make_pair(83.0, applied[p]));
    }
    EXPECT_EQ(textsAt(s.canvas, 1, 57), Cells()); // the As Found section's last page holds one line
    EXPECT_EQ(s.state.mode, ResultMode::Both);
    EXPECT_EQ(s.pageLines().back(), "Page 5 of 5 Pages");
}

TEST(ResultSheets, StatementsBlockAndBottomRule) {
    Sheets s({testRow("T")});
    // Slot n is printed at Y 220 + 4n, counted from 0, and an empty slot keeps its line: "Last
    // line" in slot 9 lands at 256. Text before the colon is the label, in blue at X 9, and the
    // rest goes to X 55 in black. A label equal to the one above is not repeated; a text without a
    // colon stands whole at X 9.
    s.state.CertUncertStatements = {"Voltage : 0.1% of reading",
                                    "Voltage : 0.2% of range",
                                    "Current : 1 mA",
                                    "Measured at 23 C",
                                    "",
                                    ": no label",
                                    "",
                                    "",
                                    "",
                                    "Last line"};
    s.draw();
    EXPECT_TRUE(s.canvas.hasLine({9, 210}, {196, 210}));
    EXPECT_TRUE(s.canvas.hasLine({9, 280}, {191, 280}));
    for (const CanvasItem& i : s.canvas.items()) {
        if (i.kind != CanvasItem::Kind::Line || i.at->y() < 200)
            continue;
        EXPECT_EQ(i.style.lineWidth, i.at->y() == 210 ? 4 : 5);
        EXPECT_EQ(i.style.colour, i.at->y() == 210 ? QColor(Qt::black) : kLabelBlue);
    }
    const CanvasItem* caption = s.canvas.find("Uncertainties");
    ASSERT_TRUE(caption);
    EXPECT_EQ(*caption->at, QPointF(9, 212));
    EXPECT_TRUE(caption->style.bold);
    EXPECT_EQ(caption->style.colour, kLabelBlue);
    EXPECT_EQ(s.line(220), Cells({{9, "Voltage"}, {55, "0.1% of reading"}}));
    EXPECT_EQ(s.line(224), Cells({{55, "0.2% of range"}}));
    EXPECT_EQ(s.line(228), Cells({{9, "Current"}, {55, "1 mA"}}));
    EXPECT_EQ(s.line(232), Cells({{9, "Measured at 23 C"}}));
    EXPECT_EQ(s.line(236), Cells());
    EXPECT_EQ(s.line(240), Cells({{55, "no label"}}));
    EXPECT_EQ(s.line(256), Cells({{9, "Last line"}}));
    EXPECT_EQ(s.canvas.find("Voltage")->style.colour, kLabelBlue);
    EXPECT_EQ(s.canvas.find("0.1% of reading")->style.colour, QColor(Qt::black));

    // With an uncertainty column, no block on any page.
    ResultRecord withUncertainty = testRow("T");
    withUncertainty.Uncert_B = "1mV";
    Sheets u(repeated(60, withUncertainty));
    u.state.CertUncertStatements[0] = "Voltage : 0.1%";
    u.draw();
    EXPECT_FALSE(u.canvas.find("Voltage"));
    EXPECT_FALSE(u.canvas.hasLine({9, 210}, {196, 210}));
    EXPECT_TRUE(u.canvas.hasLine({9, 280}, {191, 280}));
}

TEST(ResultSheets, LongTextsStayOnThePage) {
    // The cells at their widths in the database, the title and comment far beyond theirs.
    const ResultRecord row = testRow(QString(300, 'T'), QString(14, '8'), QString(14, '9'));
    ResultRecord comment = printType(testRow(QString(200, 'c')), "5");
    Sheets s({row, comment});
    s.state.CertUncertStatements[0] = "Voltage : " + QString(300, 'v');
    s.state.CertUncertStatements[1] = QString(300, 'w');
    s.draw();
    // The first two lines are cut in their first text, the title. In the statement lines the long
    // text is the last one: at 220 it follows the label "Voltage", at 224 it is the only one.
    for (const auto& [y, first] : {std::pair(53, true), {57, true}, {220, false}, {224, false}}) {
        const auto texts = s.line(y);
        ASSERT_FALSE(texts.empty()) << y;
        EXPECT_TRUE((first ? texts.front() : texts.back()).second.endsWith("...")) << y;
    }
    EXPECT_TRUE(allOnThePage(s.canvas));

    ResultRecord withUncertainty = row;
    withUncertainty.Uncert_B = withUncertainty.Uncert_A = QString(10, 'U');
    Sheets u({withUncertainty});
    u.draw();
    EXPECT_TRUE(allOnThePage(u.canvas));
}

TEST(ResultSheets, ReadingsAndResultsInAnotherLanguage) {
    // "Test Error" is stored as null, so that text has to fall back to English while the others
    // are translated.
    GermanCaptions german({{"Pass", QString("Gut")},
                           {"Fail", QString("Schlecht")},
                           {"Marginal Pass", QString("Grenzwertig")},
                           {"Fault", QString("FEHLER")},
                           {"Not Tested", QString("NICHT GEPRUEFT")},
                           {"Test Error", std::nullopt}});
    std::vector<ResultRecord> rows;
    // The word readings go through the same captions as the results: "Marginal" takes "Marginal
    // Pass", "FAULT" takes "Fault". "---" stays as it is, and "1234.5mV" is a value, grouped and
    // with a space before its unit.
    for (const char* reading : {"---", "Fail", "Marginal", "FAULT", "1234.5mV", "Pass"}) {
        ResultRecord r = testRow("T", "1V", reading);
        r.Result_Value_A = std::nullopt;
        rows.push_back(r);
    }
    rows.push_back(testRow("NT"));
    rows.back().Test_Status = "0";
    rows.push_back(testRow("TE"));
    rows.back().Test_Status = "4";
    Sheets s(rows);
    s.english = false;
    s.captions = german.rule;
    s.draw();
    QStringList readings;
    QStringList results;
    // Six rows from Y 53 to 73; at(3) is the reading and at(4) the result, which comes from
    // Result_B "P" and not from the reading, hence "Gut" six times.
    for (double y = 53; y <= 73; y += 4) {
        readings << s.line(y).at(3).second;
        results << s.line(y).at(4).second;
    }
    // A translated word is no value: its last R stays a letter.
    EXPECT_EQ(readings,
              QStringList({"---", "Schlecht", "Grenzwertig", "FEHLER", shown("1 234.5 mV"), "Gut"}));
    EXPECT_EQ(results, QStringList(6, "Gut"));
    EXPECT_EQ(s.line(77).at(1).second, "***** NICHT GEPRUEFT *****");
    EXPECT_EQ(s.line(81).at(1).second, "***** TEST ERROR *****");
}

TEST(ResultSheets, ProgressAndTheRunProgramsOptions) {
    struct Progress : PageProgress {
        QStringList events;
        void setProgress(int percent) override { events << QString::number(percent); }
        void setStatus(const QString& text) override { events << text; }
    } progress;
    ResultRecord row = testRow("T", "1V", "1.1V");
    Sheets s(repeated(4, row));
    s.options.markAdjustedPages = true;
    s.options.statementsRuleColour = kLabelBlue;
    s.state.CertPageNo = 2;
    // Percentages are expected per section: with four rows 50, 75 and 100, with no 25, and the
    // second section starts over. The closing 100 and 0 come once, after both. The row range 1 and
    // 0 does not cut the run short.
    printResultSheets(s.canvas, ResultSheetsInput{s.state, s.captions, true, 1, 0, &progress}, s.options);
    EXPECT_EQ(progress.events, QStringList({"0", "Printing results [Before]", "50", "75", "100",
                                            "Printing results [After]", "50", "75", "100", "100", "0"}));
    EXPECT_TRUE(textsAt(s.canvas, 0, 276).empty());
    EXPECT_EQ(textsAt(s.canvas, 1, 276), Cells({{157, "* Indicates adjustment made"}}));
    for (const CanvasItem& i : s.canvas.items()) {
        if (i.kind == CanvasItem::Kind::Line && i.at == QPointF(9, 210)) {
            EXPECT_EQ(i.style.colour, kLabelBlue);
        }
    }
    // The run program empties the status once the progress bar is back at 0.
    progress.events.clear();
    Sheets cleared(repeated(4, row));
    cleared.options.clearStatusAtEnd = true;
    cleared.state.CertPageNo = 2;
    printResultSheets(cleared.canvas,
                      ResultSheetsInput{cleared.state, cleared.captions, true, 1, 0, &progress},
                      cleared.options);
    // The list was cleared before this run, and only its end matters: the empty text has to come
    // after the 0.
    EXPECT_EQ(progress.events.mid(progress.events.size() - 2), QStringList({"0", ""}));
}

TEST(ResultSheets, NoRowsAndRowsOfNullFields) {
    // With no rows the canvas stays untouched: no header, no rule, not even an empty page.
    Sheets none({});
    none.draw();
    EXPECT_TRUE(none.canvas.items().empty());

    ResultRecord empty;
    // Status 1 keeps the rows ordinary test lines, as in testRow, while the other fields stay
    // unset. With no After Adjustment values there is one section, hence one page.
    empty.Test_Status = "1";
    Sheets s({empty, empty});
    s.draw();
    EXPECT_EQ(pagesDrawn(s.canvas), 1);
    EXPECT_EQ(s.line(53), Cells({{9, ""}})); // the title's place; no cell and no result
    EXPECT_EQ(s.line(57), Cells({{9, ""}}));
    EXPECT_TRUE(s.canvas.hasLine({9, 280}, {191, 280}));
}

TEST(ResultSheets, ChosenRowsOnly) {
    Sheets s(repeated(10, testRow("T")));
    s.state.CertPageNo = 2;
    // The range counts from 1 and includes both ends: 3 to 5 prints three rows, moved up to Y 53,
    // 57 and 61.
    printResultSheets(s.canvas, ResultSheetsInput{s.state, s.captions, true, 3, 5});
    EXPECT_EQ(s.line(53).front().second, "Test 3");
    EXPECT_EQ(s.line(61).front().second, "Test 5");
    EXPECT_TRUE(s.line(65).empty());
}

} // namespace
