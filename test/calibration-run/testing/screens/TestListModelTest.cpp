/*
 * Checks the list model that puts the test lines on screen. The model is given the results table
 * and the section bounds once per show, then reads the table again whenever a line is asked for,
 * so stored results appear without a refill. A single line can be replaced by a live text, which
 * lasts until the next show, and a fixed list of lines can be shown instead of a run. Because the
 * model follows the table, the table has to outlive it and may shrink under it.
 */
#include "calibration-run/testing/screens/TestListModel.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace {

using runval::ListSections;
using runval::ResultRow;
using runval::RunResultsTable;

RunResultsTable titledTable(int rows) {
    RunResultsTable t;
    t.reset(rows);
    for (int r = 1; r <= rows; ++r) {
        t.row(r)[ResultRow::Test_Title] = QString("T%1").arg(r);
        t.row(r)[ResultRow::Test_Status] = "0";
    }
    return t;
}

// A table of `rows` untested rows, shown whole as the first section of `model`.
struct ShownRun {
    explicit ShownRun(int rows, int sectionEnd) : results(titledTable(rows)) {
        sections.asFoundEnd = sectionEnd;
        model.showRun(results, sections);
    }
    // The table is declared before the model, so it is destroyed after it and the model doesn't
    // outlive what it reads.
    RunResultsTable results;
    ListSections sections;
    runval::TestListModel model;
};

QStringList modelLines(const runval::TestListModel& model) {
    QStringList lines;
    for (int i = 0; i < model.rowCount(); ++i)
        lines << model.data(model.index(i)).toString();
    return lines;
}

// The model must show exactly the lines the list was filled with before, in every section,
// and follow the table as results are stored.
TEST(TestListModel, ShowsTheLinesOfTheRunningSectionAsTheTableStands) {
    RunResultsTable results = titledTable(9);
    ListSections s;
    s.asFoundEnd = 3;
    s.adjustmentStart = 4;
    s.adjustmentEnd = 6;
    s.mainsStart = 7;
    s.mainsEnd = 9;
    runval::TestListModel model;
    for (const int section : {1, 2, 3, 4}) {
        s.testSection = section;
        model.showRun(results, s);
        EXPECT_EQ(modelLines(model), runval::TestListLines(results, s)) << "section " << section;
    }
    s.testSection = 1;
    model.showRun(results, s);
    results.row(2)[ResultRow::Result_Value_B] = "1.0005V";
    results.row(2)[ResultRow::Test_Status] = "1";
    EXPECT_TRUE(model.line(1).contains(testsupport::Shown("1.0005V")))
        << "a stored result shows without a refill";
    EXPECT_EQ(modelLines(model), runval::TestListLines(results, s));
}

TEST(TestListModel, AReplacedLineLastsUntilTheNextShow) {
    ShownRun shown(3, 3);
    // The binding takes the members in the order they are declared, so reordering the fields of
    // ShownRun would change what these names mean.
    auto& [results, s, model] = shown;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setLine(1, "2   live reading");
    EXPECT_EQ(model.line(1), "2   live reading");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.front().front().value<QModelIndex>().row(), 1);
    // Only three lines are shown, so positions 7 and -1 are outside the list and must neither add
    // a line nor fail.
    model.setLine(7, "out of the list"); // ignored
    model.setLine(-1, "out of the list");
    EXPECT_EQ(model.rowCount(), 3);
    model.showRun(results, s);
    EXPECT_EQ(model.line(1), runval::TestListLines(results, s).at(1));

    model.showLines({"a", "b"});
    EXPECT_EQ(modelLines(model), (QStringList{"a", "b"}));
    model.setLine(0, "live");
    EXPECT_EQ(modelLines(model), (QStringList{"live", "b"}));
}

TEST(TestListModel, ATableShorterThanItsSectionsGivesOnlyItsRows) {
    ShownRun shown(4, 10);
    auto& [results, s, model] = shown;
    EXPECT_EQ(model.rowCount(), 4);
    results.reset(2); // the run was prepared again, shorter, before the next show
    EXPECT_EQ(model.line(3), QString()) << "a row the table lost reads as empty";
    EXPECT_FALSE(model.data(model.index(9)).isValid());
}

} // namespace
