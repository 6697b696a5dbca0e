/*
 * Checks the fixed-width text lines that list the tests of a run, and the rules for picking one of
 * them to repeat. A stored result row is laid out as number, title, value, reading and per cent of
 * spec, with the running section choosing the columns and the rows listed. A line for a reading in
 * progress is built from live fields instead, but has to keep the same layout so that it can stand
 * among the stored lines. The pick check works on the same table and section bounds, and its
 * outcome is turned into the text shown to the user.
 */
#include "calibration-run/testing/screens/TestListLines.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using runval::ListPick;
using runval::ListSections;
using runval::ResultRow;
using runval::RunResultsTable;

// The A columns get the B texts with an "A" added, and a fixed per cent of 7, so a line that takes
// a column from the wrong side shows it at once.
ResultRow storedRow(const QString& title, const QString& applied, const QString& reading,
                    const QString& perSpec) {
    ResultRow r;
    r[ResultRow::Test_Title] = title;
    r[ResultRow::Applied_Value_B] = applied;
    r[ResultRow::Result_Value_B] = reading;
    r[ResultRow::Per_Spec_B] = perSpec;
    r[ResultRow::Applied_Value_A] = applied + "A";
    r[ResultRow::Result_Value_A] = reading + "A";
    r[ResultRow::Per_Spec_A] = " 7";
    r[ResultRow::Result_A] = "Pass";
    r[ResultRow::Test_Status] = "1";
    r[ResultRow::APV_Swap] = "0";
    return r;
}

TEST(TestListLine, NumberTitleValueAndPerCentFieldsHaveFixedWidths) {
    const ResultRow row = storedRow("DC 10V", "10.000V", "10.0012V", " 12");
    ListSections s;
    s.asFoundEnd = 9;
    const QString line = runval::TestListLine(row, 7, s);
    // The fields are 4, 22, 13, 13 and 5 characters wide. The per cent is stored with a leading
    // blank, " 12", which is dropped before the field is padded to "12   ".
    EXPECT_EQ(line, "7   " + QString("DC 10V").leftJustified(22) +
                        testsupport::Shown("10.000V").leftJustified(13) +
                        testsupport::Shown("10.0012V").leftJustified(13) + "12   ")
        << "stored with \".\", shown in the locale's sign";
    // The number is padded to four characters but not cut, so a five-digit number pushes the rest
    // of its line one place to the right.
    EXPECT_EQ(runval::ListNumberField(123), "123 ");
    EXPECT_EQ(runval::ListNumberField(12345), "12345");
    // A value longer than its field is cut; the title is only padded.
    const ResultRow longRow = storedRow(QString(25, 'T'), "12345678901234567", "1", "1");
    // The 25-character title overruns its 22, so the value starts at 4 + 25 = 29. Of its 17
    // characters the first 13 remain.
    EXPECT_EQ(runval::TestListLine(longRow, 1, s).mid(4 + 25, 13), "1234567890123");
}

// Sections 2 and 3 both show the A value and reading followed by two per cents, but in opposite
// order: section 2 puts A's 7 first, section 3 puts B's 3 first. In section 4 the calibration
// section decides: 11 shows the B columns, 12 the A columns with the result word in place of a
// second per cent.
TEST(TestListLine, SectionsPickTheirColumns) {
    ResultRow row = storedRow("T", "1V", "2V", " 3");
    struct Case {
        int section, calSection;
        QString tail; // after number (4), title (22)
    };
    const QString b = QString("1V").leftJustified(13) + QString("2V").leftJustified(13);
    const QString a = QString("1VA").leftJustified(13) + QString("2VA").leftJustified(13);
    const Case cases[] = {
        {1, 0, b + "3    "},
        {2, 0, a + "7    " + "      " + "3    "},
        {3, 0, a + "3    " + "      " + "7    "},
        {4, 11, b + "3    "},
        {4, 12, a + "7    " + "Pass"},
    };
    for (const auto& c : cases) {
        ListSections s;
        s.testSection = c.section;
        s.calSection = c.calSection;
        EXPECT_EQ(runval::TestListLine(row, 1, s).mid(26), c.tail) << c.section << "/" << c.calSection;
    }
    row[ResultRow::APV_Swap] = "1";
    // With the swap flag set the reading comes before the applied value. The 26 characters
    // compared are these two fields of 13.
    EXPECT_EQ(runval::TestListLine(row, 1, ListSections{}).mid(26, 26),
              QString("2V").leftJustified(13) + QString("1V").leftJustified(13));
}

// Status "3" marks a row that only formats the printout, so no value fields follow its title.
// Print types 6 and 7 put 27 rule characters on each side of the title, and type 2 shows the title
// alone.
TEST(TestListLine, FormatLinesShowTheirRules) {
    ResultRow row;
    row[ResultRow::Test_Status] = "3";
    row[ResultRow::Test_Title] = "Blank Line";
    row[ResultRow::Prn_Type] = "6";
    EXPECT_EQ(runval::TestListLine(row, 3, {}),
              "3   " + QString(27, '-') + " Blank Line " + QString(27, '-'));
    row[ResultRow::Prn_Type] = "7";
    EXPECT_EQ(runval::TestListLine(row, 3, {}),
              "3   " + QString(27, QChar(0xAF)) + " Blank Line " + QString(27, QChar(0xAF)));
    row[ResultRow::Prn_Type] = "2";
    EXPECT_EQ(runval::TestListLine(row, 3, {}), "3   Blank Line");
}

TEST(TestListLines, FillsTheRunningSectionOnly) {
    RunResultsTable results;
    results.reset(6);
    for (int r = 1; r <= 6; ++r)
        results.row(r) = storedRow(QString("T%1").arg(r), "1V", "1V", " 0");
    ListSections s;
    s.asFoundEnd = 3;
    s.adjustmentStart = 4;
    s.adjustmentEnd = 6;
    EXPECT_EQ(runval::TestListLines(results, s).size(), 3);
    s.testSection = 2;
    const QStringList lines = runval::TestListLines(results, s);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.front().startsWith("4   T4"));
    // Positions in the list count from 0 and records from 1. With the section starting at record
    // 4, record 5 is at position 5 - 4 = 1, and recordAt has to undo exactly that.
    EXPECT_EQ(s.indexOf(5), 1);
    EXPECT_EQ(s.recordAt(1), 5);
}

TEST(LiveTestListLine, ReadingFieldsAndRangeTexts) {
    using testsupport::Shown;
    runval::LiveLine in;
    in.testNumber = 2;
    in.title = "DC 1V";
    in.nominalText = "1.000V";
    in.readingText = "1.0004";
    in.readingUnit = "V";
    in.perSpec = 40.2;
    in.valuePattern = "0.000";
    in.readingPattern = "0.0000";
    const QString head = "2   " + QString("DC 1V").leftJustified(22);
    EXPECT_EQ(runval::LiveTestListLine(in, {}),
              head + Shown("1.000V").leftJustified(13) + Shown("1.0004V").leftJustified(13) + "40   ");
    // A reading text of "-" stands for no number; the sign of the per cent then chooses the
    // under-range or over-range text, and the per cent itself is shown without its sign.
    in.readingText = "-";
    in.perSpec = -300;
    EXPECT_EQ(runval::LiveTestListLine(in, {}),
              head + Shown("1.000V").leftJustified(13) + "<UNDERRANGE>  " + "300  ")
        << "the under-range text is one character wider than a field";
    in.perSpec = 999;
    EXPECT_TRUE(runval::LiveTestListLine(in, {}).contains("<OVERRANGE>  999  "));
    in.perSpec = 999.5;
    // Above 999 the field shows ">999 ", which still fills its five characters.
    EXPECT_TRUE(runval::LiveTestListLine(in, {}).endsWith(">999 "));
    in.readingText = "1.0004";
    in.swapped = true;
    in.perSpec = 0;
    // The blanks after a swapped reading follow the width of the reading in the value pattern.
    EXPECT_EQ(runval::LiveTestListLine(in, {}),
              head + Shown("1.0004V") + QString(13 - 6, ' ') + Shown("1.000V").leftJustified(13) + "0    ")
        << "a swapped reading is shown in the locale's sign too";
    ListSections after;
    after.testSection = 3;
    in.previousPerSpec = " 12";
    // The section after adjustment needs both per cents: the stored one from before comes first,
    // then six blanks and the live one.
    EXPECT_TRUE(runval::LiveTestListLine(in, after).endsWith("12   " + QString(6, ' ') + "0    "));
}

// The kind of row is checked before the section bounds. Row 4 is refused for its title alone,
// since its status is that of an ordinary test, and row 3 is told apart from row 2 by the "<q>" in
// its title. A comment line has an empty refusal text, as has an accepted pick.
TEST(CheckListPick, RefusalsInOrder) {
    RunResultsTable results;
    results.reset(6);
    for (int r = 1; r <= 6; ++r)
        results.row(r) = storedRow("T", "1V", "1V", " 0");
    results.row(2)[ResultRow::Test_Status] = "3";
    results.row(3)[ResultRow::Test_Status] = "3";
    results.row(3)[ResultRow::Test_Title] = "Checked by <q>";
    results.row(4)[ResultRow::Test_Title] = "Adjustment Tests";
    ListSections s;
    s.asFoundEnd = 4;
    s.adjustmentStart = 5;
    s.adjustmentEnd = 6;
    struct Case {
        int section, test;
        ListPick pick;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, ListPick::NoTest, "Select a test from the list."},
        {1, 7, ListPick::NoTest, "Select a test from the list."},
        {1, 2, ListPick::FormatLine, "Unable to repeat a title or print format test."},
        {1, 3, ListPick::CommentLine, ""},
        {1, 4, ListPick::FormatLine, "Unable to repeat a title or print format test."},
        {1, 5, ListPick::OutsideBeforeAfter, "A test from the before or after test list must be selected"},
        {3, 6, ListPick::OutsideBeforeAfter, "A test from the before or after test list must be selected"},
        {2, 1, ListPick::OutsideCalibration, "A test from the calibration test list must be selected"},
        {2, 5, ListPick::Accepted, ""},
        {1, 1, ListPick::Accepted, ""},
    };
    for (const auto& c : cases) {
        s.testSection = c.section;
        const ListPick pick = runval::CheckListPick(results, c.test, s);
        EXPECT_EQ(pick, c.pick) << c.section << "/" << c.test;
        EXPECT_EQ(runval::ListPickRefusal(pick), QString::fromLatin1(c.text)) << c.section << "/" << c.test;
    }
}

} // namespace
