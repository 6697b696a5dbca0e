// The printed procedure summary drawn on a recording canvas: page breaks, the columns of each
// kind of test, the comments and the uncertainty statements, and a procedure that cannot be read.
#include "procedure-editor/library/core/ProcedureSummary.h"

#include "ProcedureBuilder.h"
#include "StenrowFixture.h"

#include "common/canvas/RecordingCanvas.h"

#include <map>

namespace summarytest {

using common::canvas::CanvasItem;
using common::canvas::RecordingCanvas;
using common::repositories::InstrumentInformation;
using common::repositories::ProcedureModel;
using common::repositories::Result;
using common::repositories::TestInformation;

// Statements of a few lines.
class FixedStatements : public stenrow::StatementSource {
public:
    // The request is noted before the lookup, so asked also holds lines that have no statement, in
    // the order in which the summary wanted them.
    std::optional<Statement> statement(const QString& lineNo) override {
        asked << lineNo;
        const auto it = lines.find(lineNo);
        if (it == lines.end())
            return std::nullopt;
        return it->second;
    }
    std::map<QString, Statement> lines{
        {"3", {QStringLiteral("Voltage"), QStringLiteral("0.1% of reading")}},
        {"10", {QStringLiteral("Current"), QStringLiteral("0.2% of reading")}},
        {"12", {std::nullopt, QStringLiteral("untitled statement")}},
    };
    QStringList asked;
};

// The title carries the number, so a row can be found on the canvas by a text of its own, "DC 56"
// for test 56.
TestInformation meterTest(int number, const QString& value = QStringLiteral("10V")) {
    TestInformation t;
    t.TEST_NUMBER = QString::number(number);
    t.TEST_TYPE = QStringLiteral("2");
    t.TEST_FUNCTION = QStringLiteral("1");
    t.TEST_TITLE = QStringLiteral("DC %1").arg(number);
    t.TEST_VALUE = value;
    return t;
}

// Only COMM_1 and COMM_5 of the comments are set, and both uncertainty fields stay Null until a
// test fills them. With 0 tests it gives the instrument part alone, for a test that adds its own
// rows.
ProcedureModel procedureOf(int tests) {
    ProcedureModel m;
    m.ProcName = QStringLiteral("proc12");
    InstrumentInformation h;
    h.MANUFACTURER = QStringLiteral("Maker");
    h.MODEL_NUMBER = QStringLiteral("DMM-1");
    h.COMM_1 = QStringLiteral("First comment");
    h.COMM_5 = QStringLiteral("Last comment");
    m.INSTRUMENT_INFORMATION = h;
    for (int n = 1; n <= tests; ++n)
        m.TEST_INFORMATION.push_back(meterTest(n));
    return m;
}

// Keeps the canvas alive along with the outcome: the checks hold references to its items, which
// end with this object.
struct Drawn {
    RecordingCanvas canvas;
    FixedStatements statements;
    stenrow::SummaryOutcome outcome;
};

std::unique_ptr<Drawn> draw(const Result<ProcedureModel>& model) {
    auto d = std::make_unique<Drawn>();
    d->outcome = stenrow::drawProcedureSummary(d->canvas, QStringLiteral("proc12"), model, d->statements);
    return d;
}

// The item of the text `text` (the first), with its page.
const CanvasItem& itemOf(const RecordingCanvas& canvas, const QString& text) {
    const CanvasItem* item = canvas.find(text);
    EXPECT_NE(item, nullptr) << text.toStdString();
    // Stands in for a text that was not drawn, so the test goes on to report failures instead of
    // using a null pointer. It is static because a reference to it is returned.
    static const CanvasItem none;
    return item ? *item : none;
}

TEST(ProcedureSummary, FiftyFiveRowsOnTheFirstPageThenSixtySixOnEach) {
    const auto d = draw(procedureOf(130));
    ASSERT_TRUE(d->outcome.printed());
    struct Case {
        int test;
        int page;
        double y;
    };
    // Rows are 4 apart. Page 0 begins at 64, so test 55 is at 64 + 54 * 4 = 280. Later pages begin
    // at 12, so test 121, the 66th there, is at 12 + 65 * 4 = 272, and test 122 opens page 2.
    const Case cases[] = {{1, 0, 64}, {55, 0, 280}, {56, 1, 12}, {121, 1, 272}, {122, 2, 12}, {130, 2, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        const CanvasItem& row = itemOf(d->canvas, QStringLiteral("DC %1").arg(c.test));
        EXPECT_EQ(row.page, c.page);
        EXPECT_EQ(row.pos, QPointF(12, c.y));
        EXPECT_EQ(row.style.points, 7.5);
        EXPECT_FALSE(row.style.bold);
    }
    // Every continuation page has its rules and the headings 51.5 higher.
    for (int page = 1; page <= 2; ++page) {
        int headings = 0;
        for (const CanvasItem& item : d->canvas.page(page))
            if (item.text == QLatin1String("Accuracy")) {
                ++headings;
                EXPECT_EQ(item.pos, QPointF(161, 4.5));
            }
        EXPECT_EQ(headings, 1);
    }
    // Three pages are drawn but two ended: the function leaves the last one open.
    EXPECT_EQ(d->canvas.pagesEnded(), 2);
    // The comments start 8 below the last row: test 130 is at 44, so 52.
    EXPECT_EQ(itemOf(d->canvas, "Comments").pos, QPointF(2, 52));
    EXPECT_TRUE(d->canvas.hasLine(QPointF(0, 53.5), QPointF(198, 53.5)));
}

TEST(ProcedureSummary, EachKindOfTestFillsItsColumns) {
    ProcedureModel m = procedureOf(0);
    using common::repositories::Text;
    // Fields not listed stay Null, so a case shows just what the named fields do. The pointer to
    // member lets one helper fill whichever text field a case names.
    auto add = [&m](std::initializer_list<std::pair<Text TestInformation::*, const char*>> fields) {
        TestInformation t;
        for (const auto& [member, value] : fields)
            t.*member = QString::fromUtf8(value);
        m.TEST_INFORMATION.push_back(t);
    };
    using T = TestInformation;
    // Values are printed without their outer blanks and with R as the ohm sign. The PCT_FULL_SCALE
    // of one blank counts as empty and leaves its column without text.
    add({{&T::TEST_NUMBER, " 1"},
         {&T::TEST_TYPE, "2"},
         {&T::TEST_FUNCTION, "5"},
         {&T::TEST_VALUE, " 100kR "},
         {&T::PCT_READING, "0.5"},
         {&T::PCT_FULL_SCALE, " "},
         {&T::INST_ZERO, "2R"},
         {&T::TOLERANCE_PLUS_VALUE, "1kR"},
         {&T::UNCERTAINTIES, "500mR"}});
    add({{&T::TEST_NUMBER, "2"}, {&T::TEST_TYPE, "3"}, {&T::TEST_FUNCTION, "15"}, {&T::TEST_VALUE, "100'C"}});
    add({{&T::TEST_NUMBER, "3"}, {&T::TEST_TYPE, "4"}, {&T::TEST_FUNCTION, "5"}, {&T::CAL_INSTRUMENT, "Y"}});
    // For this type PCT_READING prints next to last, after three columns of dashes, while in test
    // 1 it comes right after the value.
    add({{&T::TEST_NUMBER, "4"},
         {&T::TEST_TYPE, "1"},
         {&T::TEST_FUNCTION, "2"},
         {&T::TEST_VALUE, "1ms"},
         {&T::PCT_READING, "2"},
         {&T::UNCERTAINTIES, "0.402%"}});
    add({{&T::TEST_NUMBER, "5"}, {&T::TEST_TYPE, "5"}, {&T::TEST_VALUE, "PASS"}});
    // PRINT_RESULTS tells the two kinds of type 6 apart, 5 for a title line and 4 for a comment
    // line. The text comes from BEFORE_TEST_PROMPT and not from TEST_TITLE; a Null prompt, as in
    // test 7, leaves the label alone.
    add({{&T::TEST_NUMBER, "6"},
         {&T::TEST_TYPE, "6"},
         {&T::PRINT_RESULTS, "5"},
         {&T::BEFORE_TEST_PROMPT, "Ranges"},
         {&T::TEST_TITLE, "not printed"}});
    add({{&T::TEST_NUMBER, "7"}, {&T::TEST_TYPE, "6"}, {&T::PRINT_RESULTS, "4"}});
    add({{&T::TEST_NUMBER, "8"}, {&T::TEST_TYPE, "9"}, {&T::TEST_FUNCTION, "2"}});
    add({{&T::TEST_NUMBER, "9"}, {&T::TEST_TYPE, "A"}, {&T::TEST_FUNCTION, "7"}});
    const auto d = draw(m);

    struct Row {
        double y;
        const char* line; // the texts that start at each x of the row, "|" between columns
    };
    const Row rows[] = {
        {64, "1| Meter| Res.|100k\u03A9|0.5%|2\u03A9|1k\u03A9|500m\u03A9"},
        {68, "2|Measure|T/C 'B'|100'C"},
        {72, "3| Manual|Res[A]"},
        {76, "4| Scope|T/B|1ms|--------|--------|--------|2%|0.402%"},
        {80, "5|Pass/Fail|--------|PASS|--------|--------|--------|--------|--------"},
        {84, "6|Title Line : Ranges"},
        {88, "7|Comment Line : "},
        {92, "8|  RCD|TRIPT"},
        {96, "9|  LOOP| RES"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        QStringList texts;
        for (const double x : {3.0, 12.0, 48.0, 64.0, 78.0, 96.0, 115.0, 138.0, 161.0, 181.0}) {
            const QString cell = d->canvas.lineAt(QPointF(x, r.y));
            // A column without text is skipped and leaves no empty place between the bars: row 1
            // has eight texts for ten columns, the title and one percentage being absent.
            if (!cell.isEmpty())
                texts << cell;
        }
        EXPECT_EQ(texts.join(QLatin1Char('|')), QString::fromUtf8(r.line));
    }
}

TEST(ProcedureSummary, InstrumentRowsShowNullAsAColonAlone) {
    ProcedureModel m = procedureOf(1);
    m.INSTRUMENT_INFORMATION->VERSION_NUMBER = QStringLiteral("1.00/N");
    const auto d = draw(m);
    EXPECT_EQ(d->canvas.lineAt(QPointF(40, 26)), QStringLiteral(": Maker"));
    EXPECT_EQ(d->canvas.lineAt(QPointF(40, 36)), QStringLiteral(": 1.00/N"));
    EXPECT_EQ(d->canvas.lineAt(QPointF(40, 21)), QStringLiteral(":"));
    EXPECT_EQ(d->canvas.lineAt(QPointF(40, 46)), QStringLiteral(": 12"));
    EXPECT_EQ(itemOf(d->canvas, "Stenrow Procedure Test Summary").pos, QPointF(53, 4));
}

TEST(ProcedureSummary, CommentsAndStatementsFollowTheLastRowOrTurnThePage) {
    struct Case {
        int tests;
        const char* uncertState; // "" : Null
        const char* customUncert;
        double commentsY;
        int commentsPage;
        double statementsY; // 0: no statements heading
        int statementsPage;
        QStringList asked;
    };
    // Uncert_State holds four characters for each statement, with "----" for an unused place;
    // CUSTOM_UNCERT holds one, where letters go on after 9, so A is 10. Comments start 8 below the
    // last row (three tests end at 72, so 80) and the uncertainties 34 below that, at 114. A part
    // that does not fit starts at 2 on the next page.
    const Case cases[] = {
        // Only Uncert_State, as the wizards write it: its statements print.
        {3, "0003----0012", "", 80, 0, 114, 0, {"3", "12"}},
        // Only CUSTOM_UNCERT: its letter A is line 10, not a line "A".
        {3, "", "3A--", 80, 0, 114, 0, {"3", "10"}},
        // Both: Uncert_State holds.
        {3, "0010", "3", 80, 0, 114, 0, {"10"}},
        // Neither: comments only.
        {3, "", "", 80, 0, 0, 0, {}},
        // Row position 200 (34 tests): comments on the page, uncertainties on the next.
        {34, "0003", "", 204, 0, 2, 1, {"3"}},
        // Row position 252 (47 tests): comments and uncertainties on the next page.
        {47, "", "", 2, 1, 36, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tests);
        ProcedureModel m = procedureOf(c.tests);
        if (*c.uncertState)
            m.INSTRUMENT_INFORMATION->Uncert_State = QString::fromUtf8(c.uncertState);
        if (*c.customUncert)
            m.INSTRUMENT_INFORMATION->CUSTOM_UNCERT = QString::fromUtf8(c.customUncert);
        const auto d = draw(m);
        const CanvasItem& comments = itemOf(d->canvas, "Comments");
        EXPECT_EQ(comments.pos.y(), c.commentsY);
        EXPECT_EQ(comments.page, c.commentsPage);
        const double labelTop = c.commentsY == 2 ? 3 : c.commentsY + 1;
        EXPECT_EQ(itemOf(d->canvas, "Line 1 : ").pos, QPointF(2, labelTop + 5));
        // Texts stand 0.5 lower than their labels and the lines are 5 apart, so the fifth comment
        // is 20 below the first, at 25.5 instead of 5.5.
        EXPECT_EQ(d->canvas.lineAt(QPointF(15, labelTop + 5.5)), QStringLiteral("First comment"));
        EXPECT_EQ(d->canvas.lineAt(QPointF(15, labelTop + 25.5)), QStringLiteral("Last comment"));
        const CanvasItem* heading = d->canvas.find(QStringLiteral("Uncertainties"));
        // The heading does not follow from the statements alone. With neither field set it is
        // absent after three tests, but expected after 47, where the comments have turned the
        // page, although no statement is asked for.
        if (c.statementsY == 0) {
            EXPECT_EQ(heading, nullptr);
        } else {
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->pos.y(), c.statementsY);
            EXPECT_EQ(heading->page, c.statementsPage);
        }
        EXPECT_EQ(d->statements.asked, c.asked);
    }
}

TEST(ProcedureSummary, StatementsPrintTitleThenTextOneLineEach) {
    ProcedureModel m = procedureOf(3);
    // The third place is unused and takes no line: statements 3, 12 and 10 have their lines at
    // 120, 125 and 130, with the texts 0.5 lower.
    m.INSTRUMENT_INFORMATION->Uncert_State = QStringLiteral("00030012----0010");
    const auto d = draw(m);
    const CanvasItem& first = itemOf(d->canvas, "Voltage : ");
    EXPECT_EQ(first.pos, QPointF(2, 120));
    EXPECT_TRUE(first.style.bold);
    const CanvasItem& text = itemOf(d->canvas, "0.1% of reading");
    EXPECT_DOUBLE_EQ(text.pos.y(), 120.5);
    // The text continues where the bold title ends, so its x depends on the width measured for the
    // title.
    EXPECT_DOUBLE_EQ(text.pos.x(), first.pos.x() + first.width);
    EXPECT_EQ(itemOf(d->canvas, "untitled statement").pos, QPointF(2, 125.5));
    EXPECT_EQ(itemOf(d->canvas, "Current : ").pos, QPointF(2, 130));
}

TEST(ProcedureSummary, AProcedureThatCannotBeReadEndsWithABoxSayingWhy) {
    common::repositories::Error e;
    e.message = QStringLiteral("file is not a database");
    const auto d = draw(Result<ProcedureModel>(e));
    EXPECT_EQ(d->outcome.kind, stenrow::SummaryOutcome::Kind::Unreadable);
    EXPECT_EQ(d->canvas.pagesEnded(), 0);
    EXPECT_NE(d->canvas.find(QStringLiteral("Procedure 12 could not be printed.")), nullptr);
    EXPECT_NE(d->canvas.find(QStringLiteral("Reason : file is not a database")), nullptr);
    // The absent column heading shows that the table was not begun before the reason was drawn.
    EXPECT_EQ(d->canvas.find(QStringLiteral("Accuracy")), nullptr);
}

class PrintSummaryTest : public stenrowtest::StenrowFixture {};

class RecordingView : public stenrow::CreateView {
public:
    void SetStatusText(const QString& text) override { statuses << text; }
    void SetProgress(int value) override { progress.push_back(value); }
    QStringList statuses;
    std::vector<int> progress;
};

TEST_F(PrintSummaryTest, ReadsTheProcedureAndKeepsTheMainWindowsStatus) {
    makeLab();
    ctx.Paths.ProcPath = procedures();
    ctx.CurrentMode = stenrow::Mode::Print;
    testsupport::makeProcedure(procedures(), 12, {{"MANUFACTURER", " Maker "}, {"MODEL_NUMBER", "DMM-1"}},
                               {{{"TEST_NUMBER", 1}, {"TEST_TYPE", "2"}, {"TEST_TITLE", "Only test"}}});
    RecordingCanvas canvas;
    RecordingView view;
    FixedStatements statements;
    const auto outcome =
        stenrow::printProcedureSummaryOn(canvas, ctx, QStringLiteral("proc12"), view, statements, 140);
    EXPECT_TRUE(outcome.printed());
    EXPECT_NE(canvas.find(QStringLiteral("Only test")), nullptr);
    // The maker is stored as " Maker " and shown trimmed. The empty text at the end clears the
    // status, and the progress goes back to 0 in the same way.
    EXPECT_EQ(view.statuses, (QStringList{"Printing Procedure(s)...", "Printing Maker DMM-1", ""}));
    EXPECT_EQ(view.progress, (std::vector<int>{100, 0}));
    EXPECT_EQ(sounds.calls().size(), 1u); // the beep at the end

    // The mode decides the wording of the first status: "Printing Procedure(s)..." in Print,
    // "Printing Procedure..." in Edit.
    ctx.CurrentMode = stenrow::Mode::Edit;
    RecordingCanvas missing;
    EXPECT_EQ(stenrow::printProcedureSummaryOn(missing, ctx, QStringLiteral("proc99"), view, statements).kind,
              stenrow::SummaryOutcome::Kind::Unreadable);
    // The same view is used again, so index 3 is the first text of this second run; one more
    // status in the first run would shift it.
    EXPECT_EQ(view.statuses[3], QStringLiteral("Printing Procedure..."));
}

} // namespace summarytest
