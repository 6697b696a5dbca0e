// The test summary's layout on a recording canvas: page breaks after 50 and then every 61
// tests, the header and its quality line, the value columns of each kind of row, the ohm
// sign, and the texts of another language.
#include "calibration-run/core/summary/TestSummary.h"
#include "common/canvas/RecordingCanvas.h"

#include "common/db/Database.h"
#include "common/lang/LanguageTable.h"
#include "NumberLocales.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <QTemporaryDir>

namespace testsummarytest {

using common::canvas::CanvasItem;
using common::canvas::RecordingCanvas;
using runval::ResultRow;

// Draws the test summary on a recording canvas and reads back what was put at which page and
// position. fill() makes the rows and points the input at them, a test then changes single rows or
// header fields, draw() renders the current state, and at() and text() look up the result. The
// rows are held by the fixture and only referred to by the input, so a change made after fill()
// shows in the next draw(). Expected positions are exact canvas coordinates, so moving a column or
// a row in the layout means changing the numbers here.
class TestSummaryLayout : public ::testing::Test {
protected:
    // `count` stored tests titled "T<n>".
    void fill(int count) {
        // Rows are numbered from 1 to count, which is also the number printed beside each title.
        results.reset(count);
        for (int i = 1; i <= count; ++i) {
            ResultRow& r = results.row(i);
            r[ResultRow::Test_Title] = QStringLiteral("T%1").arg(i);
            r[ResultRow::Test_Status] = "1";
            r[ResultRow::APV_Swap] = "0";
        }
        input.results = &results;
        input.testCount = count;
    }
    void draw(const runval::TestSummaryTexts& texts = {}) {
        // Only the canvas starts afresh for each draw; the progress values of earlier draws stay
        // in the list, so a test looks at the last one.
        canvas.clear();
        runval::drawTestSummary(canvas, input, texts, [this](int p) { progress.push_back(p); });
    }
    // The line that starts at (x, y) on page `page`: its text and those continuing it.
    QString at(int page, double x, double y) {
        const std::vector<CanvasItem> items = canvas.page(page);
        for (size_t i = 0; i < items.size(); ++i) {
            const CanvasItem& item = items[i];
            // The coordinates are compared exactly. An item without a position of its own is never
            // a line's start.
            if (item.kind != CanvasItem::Kind::Text || !item.at || item.at->x() != x || item.at->y() != y)
                continue;
            QString line = item.text;
            // A line may be recorded in several pieces, where those after the first carry no
            // position. The first item that is not text, or that has its own position, ends the
            // line.
            for (size_t j = i + 1;
                 j < items.size() && items[j].kind == CanvasItem::Kind::Text && !items[j].at; ++j)
                line += items[j].text;
            return line;
        }
        // Nothing at the position gives an empty string, so a comparison with "" holds both for a
        // column left out and for one printed empty.
        return {};
    }
    const CanvasItem* text(const QString& t) { return canvas.find(t); }

    runval::RunResultsTable results;
    runval::TestSummaryInput input;
    RecordingCanvas canvas;
    std::vector<int> progress;
};

// The counts lie on both sides of each page break: 50 and 51, then 111 (50 + 61) and 112, then 172
// (50 + 2 * 61) and 173. Rows are 4 apart, so the first page ends at 70 + 49 * 4 = 266 and a full
// later page at 26 + 60 * 4 = 266 as well.
TEST_F(TestSummaryLayout, PagesHoldFiftyThenSixtyOneTests) {
    const struct {
        int tests;
        int pagesEnded;
        int lastPage;
        double lastY;
    } cases[] = {{1, 0, 0, 70},   {50, 0, 0, 266},  {51, 1, 1, 26}, {111, 1, 1, 266},
                 {112, 2, 2, 26}, {172, 2, 2, 266}, {173, 3, 3, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tests);
        fill(c.tests);
        draw();
        EXPECT_EQ(canvas.pagesEnded(), c.pagesEnded);
        // The last test is found by its number, which is drawn apart from its title "T51"; the
        // check of x = 1 below makes sure the number column was hit.
        const CanvasItem* last = text(QString::number(c.tests));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->page, c.lastPage);
        EXPECT_DOUBLE_EQ(last->at->y(), c.lastY);
        EXPECT_DOUBLE_EQ(last->at->x(), 1);
        // The closing rule follows the last row and not the page's end: one test puts it at 78, a
        // full page at 274.
        EXPECT_TRUE(canvas.hasLine(QPointF(0, c.lastY + 8), QPointF(198, c.lastY + 8))) << "closing rule";
        if (c.pagesEnded > 0) {
            EXPECT_EQ(at(c.lastPage, 60, 3), "Runval Test Results Summary (Continued)");
            // Pages count from 0 on the canvas and from 1 in print, so 51 tests end on page index
            // 1, labelled "Page 2".
            EXPECT_EQ(at(c.lastPage, 185, 4), QStringLiteral("Page %1").arg(c.lastPage + 1));
            EXPECT_EQ(at(c.lastPage, 64, 18), "Applied Val");
            EXPECT_EQ(at(c.lastPage, 125, 14), "----------------- After Adjust ---------------");
            EXPECT_TRUE(canvas.hasLine(QPointF(0, 22), QPointF(198, 22)));
        }
        // The last progress value is 97 whatever the number of pages.
        EXPECT_EQ(progress.back(), 97);
    }
}

TEST_F(TestSummaryLayout, HeaderCarriesTheUnitAndTheQualityLineOnlyWhenComputed) {
    fill(1);
    input.instrumentId = "P0000001";
    input.modelNumber = "DM-100";
    input.created = QDate(2026, 3, 14);
    // Code 0 stands for a quality not yet computed: label and value are both left out.
    input.qualityCode = 0;
    draw();
    EXPECT_EQ(at(0, 60, 3), "Runval Test Results Summary");
    EXPECT_EQ(at(0, 185, 4), "Page 1");
    EXPECT_EQ(at(0, 30, 15), "Ident. No.");
    EXPECT_EQ(at(0, 70, 15), "P0000001");
    EXPECT_EQ(at(0, 70, 30), "DM-100");
    EXPECT_EQ(at(0, 30, 45), "Date Created");
    // The date is printed in the short format of the default locale, so the expected text is built
    // the same way instead of being written out.
    EXPECT_EQ(at(0, 70, 45), QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat));
    EXPECT_EQ(at(0, 30, 50), "") << "no quality line before the review computes it";
    EXPECT_TRUE(text("P0000001")->style.bold == false);
    EXPECT_TRUE(text("Ident. No.")->style.bold);

    // Code 7 has no text of its own: the label is still printed, with an empty value beside it.
    const struct {
        int code;
        const char* value;
    } cases[] = {{1, "All tests passed"}, {3, "One test failed"}, {6, "Tests incomplete"}, {7, ""}};
    for (const auto& c : cases) {
        input.qualityCode = c.code;
        draw();
        EXPECT_EQ(at(0, 30, 50), "Quality Factor") << c.code;
        EXPECT_EQ(at(0, 70, 50), c.value) << c.code;
    }
}

TEST_F(TestSummaryLayout, EachKindOfRowPrintsItsColumns) {
    // Row n is printed at y = 70 + 4 * (n - 1), so the seven rows lie at 70, 74, 78, 82, 86, 90
    // and 94.
    fill(7);
    ResultRow& done = results.row(1);
    done[ResultRow::HI_Lim] = "10kR";
    done[ResultRow::Applied_Value_B] = "10.000kR";
    done[ResultRow::Result_Value_B] = "10.001kR";
    done[ResultRow::Per_Spec_B] = " 25";
    done[ResultRow::Applied_Value_A] = "1.0000V";
    done[ResultRow::Result_Value_A] = "1.0001V";
    done[ResultRow::Per_Spec_A] = " 10";
    done[ResultRow::Uncert_A] = "0.1%";
    ResultRow& swapped = results.row(2);
    swapped[ResultRow::Test_Status] = "2";
    swapped[ResultRow::APV_Swap] = "1";
    swapped[ResultRow::HI_Lim] = "10kr";
    // Words instead of numbers show which stored field lands in which column once the swap flag is
    // set.
    swapped[ResultRow::Applied_Value_B] = "stored applied";
    swapped[ResultRow::Result_Value_B] = "stored reading";
    // With both uncertainties filled the B value is printed; row 1 has only the A value, which
    // then takes the same column.
    swapped[ResultRow::Uncert_B] = "0.2%";
    swapped[ResultRow::Uncert_A] = "0.3%";
    results.row(3)[ResultRow::Test_Status] = "0";
    results.row(4)[ResultRow::Test_Status] = "4";
    results.row(5)[ResultRow::Test_Status] = "3";
    results.row(5)[ResultRow::Test_Title] = "A note";
    // The limit is filled on purpose: the empty column checked later shows that a format line
    // suppresses it, not that there was nothing to print.
    results.row(5)[ResultRow::HI_Lim] = "1V";
    // Rows 6 and 7 have the same status "0" as row 3, which prints NOT TESTED. Here the title
    // makes them section rows, and that text must not appear.
    results.row(6)[ResultRow::Test_Title] = "Adjustment Tests";
    results.row(6)[ResultRow::Test_Status] = "0";
    results.row(7)[ResultRow::Test_Title] = "Mains Tests";
    results.row(7)[ResultRow::Test_Status] = "0";
    draw();

    // The ohm sign in place of an upper-case R; a lower-case r stays.
    EXPECT_EQ(at(0, 47, 70), "10k\u03A9 ");
    EXPECT_EQ(at(0, 64, 70), testsupport::TypedIn(QLocale(), "10.000k\u03A9 "))
        << "in the locale's decimal sign";
    EXPECT_EQ(at(0, 86, 70), testsupport::TypedIn(QLocale(), "10.001k\u03A9 "));
    EXPECT_EQ(at(0, 110, 70), " 25");
    EXPECT_EQ(at(0, 125, 70), testsupport::TypedIn(QLocale(), "1.0000V"));
    EXPECT_EQ(at(0, 152, 70), testsupport::TypedIn(QLocale(), "1.0001V"));
    EXPECT_EQ(at(0, 176, 70), " 10");
    EXPECT_EQ(at(0, 187, 70), testsupport::TypedIn(QLocale(), "0.1%"))
        << "the After Adjustment uncertainty when none before";
    // Swapped: the stored reading under "Applied Val".
    EXPECT_EQ(at(0, 47, 74), "10kr");
    EXPECT_EQ(at(0, 64, 74), "stored reading");
    EXPECT_EQ(at(0, 86, 74), "stored applied");
    EXPECT_EQ(at(0, 187, 74), testsupport::TypedIn(QLocale(), "0.2%"));
    // Counting the words allows other characters around them on the line.
    EXPECT_EQ(at(0, 65, 78).count("NOT TESTED"), 1);
    EXPECT_EQ(at(0, 65, 82).count("ERROR IN PROCEDURE"), 1);
    // A format line: its title only, in italics.
    ASSERT_NE(text("A note"), nullptr);
    EXPECT_TRUE(text("A note")->style.italic);
    EXPECT_FALSE(text("T1")->style.italic);
    EXPECT_EQ(at(0, 47, 86), "");
    // Section rows: number and title only.
    for (double y : {90.0, 94.0}) {
        EXPECT_EQ(at(0, 65, y), "") << y;
        EXPECT_EQ(at(0, 47, y), "") << y;
    }
    EXPECT_EQ(at(0, 12, 94), "Mains Tests");
}

TEST_F(TestSummaryLayout, AnotherLanguagePrintsItsTextsAndEmptyForMissingKeys) {
    // A language row: "Print2" translated, "Print4" missing.
    QTemporaryDir dir;
    // The folder is declared before the database and so is destroyed after it.
    common::db::Database db = common::db::Database::create(dir.filePath("German.mdb"));
    common::db::TableDef t;
    t.name = "RVScreen 10";
    // Fields and values pair up by index, so both lists must keep the same length and order: index
    // 3 pairs "PrintQF3" with "Ein Test fehlgeschlagen".
    const QStringList fields{"Language Type",  "Print2",         "Print21",           "PrintQF3",
                             "PrintErrorMsg1", "PrintErrorMsg2", "PrintErrorMsgTitle"};
    const QStringList values{"Deutsch",
                             "Zusammenfassung",
                             "Fortsetzung",
                             "Ein Test fehlgeschlagen",
                             "Fehler beim Drucken",
                             "OK zum Abbrechen",
                             "Druckfehler"};
    QStringList quoted;
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        t.fields.push_back(common::db::FieldDef{fields[i], common::db::FieldType::Text, 100});
        // The names are quoted because "Language Type" contains a space.
        quoted << "\"" + fields[i] + "\"";
        marks << QStringLiteral(":v%1").arg(i);
    }
    db.createTable(t);
    auto q =
        db.query("INSERT INTO \"RVScreen 10\" (" + quoted.join(',') + ") VALUES (" + marks.join(',') + ")");
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral("v%1").arg(i), values[i]);
    q.exec();
    const auto row = common::lang::LanguageTable::load(db, "Deutsch", "RVScreen 10");
    ASSERT_TRUE(row.loaded());
    const runval::TestSummaryTexts texts(row);
    // The 51st test forces a second page, without which the "Print21" text would not be printed;
    // quality code 3 below selects "PrintQF3" in the same way.
    fill(51);
    input.qualityCode = 3;
    draw(texts);
    EXPECT_EQ(at(0, 60, 3), "Zusammenfassung");
    EXPECT_EQ(at(0, 30, 15), "") << "a missing key prints empty";
    EXPECT_EQ(at(0, 70, 50), "Ein Test fehlgeschlagen");
    EXPECT_EQ(at(1, 60, 3), "Fortsetzung");
    EXPECT_EQ(at(1, 185, 4), "Page 2") << "later pages keep the English page label";
    EXPECT_EQ(runval::testSummaryErrorTitle(texts), "Druckfehler");
    EXPECT_EQ(runval::testSummaryErrorText(texts, 482, "No printer"),
              "Fehler beim Drucken\r\rError 482 : No printer\r\rOK zum Abbrechen");
    // Texts made without a language row are the English ones. A missing key prints empty only when
    // a row was loaded.
    EXPECT_EQ(runval::testSummaryErrorText({}, 482, "No printer"),
              "The following error occurred while Printing the test results summary : \r\rError 482 : No "
              "printer\r\rClick OK to Cancel Print");
}

} // namespace testsummarytest
