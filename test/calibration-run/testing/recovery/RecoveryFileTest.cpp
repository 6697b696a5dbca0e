/*
 * Checks how a run's results table survives the trip to its recovery file and back. The tests
 * write a table under a unit's ID, then compare the bytes on disk, the encoded text or a second
 * table read from the file with what went in. The writing calls give back a value only when they
 * fail, so ASSERT_FALSE on them means the file was written; reading reports through ok and error
 * instead. Every table is reset to its row count before it is filled or read into.
 */
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "common/files/FileLayer.h"
#include "QStringPrinter.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

using runval::ResultRow;
using runval::RunResultsTable;

// A lab tree of a temporary folder: Programs and, once written, Recover beside it.
class RecoveryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(dir.path()).mkpath("Programs");
        programs = dir.path() + "/Programs";
    }
    // Each cell gets a text of its own, such as r2c16 for the last cell of row 2, so a cell that
    // lands in the wrong row or column shows up in a comparison. Rows and columns count from 1.
    static RunResultsTable table(int rows) {
        RunResultsTable t;
        t.reset(rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= ResultRow::ColumnCount; ++c)
                t.row(r)[c] = QString("r%1c%2").arg(r).arg(c);
        return t;
    }
    // The result is dereferenced unchecked, so call this only after the file has been written.
    QByteArray fileBytes(const QString& id) const {
        return *common::files::readAll(dir.path() + "/Recover/" + id);
    }

    testsupport::TempDir dir;
    QString programs;
};

TEST_F(RecoveryFixture, ThousandRowsWithQuotesCommasAndNonAsciiComeBackWhole) {
    RunResultsTable out = table(1000);
    out.row(1)[ResultRow::Test_Title] = "Ruler 12\" scale";
    out.row(2)[ResultRow::Test_Title] = "\"quoted\"";
    out.row(3)[ResultRow::Test_Title] = "a,b,,c";
    out.row(4)[ResultRow::Result_Value_B] = QString::fromUtf8("10.0 kΩ µA ° é");
    // This cell's text is the very sequence that parts two fields, so a reader that merely split
    // on it would count too many.
    out.row(5)[ResultRow::Test_Title] = "\",\"";
    out.row(6)[ResultRow::Test_Title] = "";
    out.row(1000)[ResultRow::Test_Title] = "Note <Q>";
    ASSERT_FALSE(runval::WriteRecoveryFile(programs, "P0000012", out, 1000));
    RunResultsTable in;
    in.reset(1000);
    const auto load = runval::ReadRecoveryFile(programs, "P0000012", in, 1000);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    for (int r = 1; r <= 1000; ++r)
        EXPECT_EQ(in.row(r).cells, out.row(r).cells) << "row " << r;
}

TEST_F(RecoveryFixture, OneLinePerRowNumberedFromOne) {
    RunResultsTable t = table(3);
    t.row(2)[ResultRow::Result_Value_B] = "10.01V";
    ASSERT_FALSE(runval::WriteRecoveryFile(programs, "P0000012", t, 3));
    // Splitting at the line feed leaves the carriage return on each piece, which is why the last
    // check expects one. A line holds 18 fields: the ID, the row number and 16 cells.
    const QList<QByteArray> lines = fileBytes("P0000012.prs").split('\n');
    ASSERT_EQ(lines.size(), 4); // the last line end leaves an empty piece
    EXPECT_TRUE(lines[0].startsWith("\"P0000012\",\"1\",\"r1c1\""));
    EXPECT_TRUE(lines[1].startsWith("\"P0000012\",\"2\","));
    EXPECT_TRUE(lines[1].contains("\"10.01V\""));
    EXPECT_TRUE(lines[2].endsWith("\"r3c16\"\r"));
}

// A run's writer re-encodes only the rows that changed: after every kind of change the file
// must still be byte for byte the whole table, and read back whole.
TEST_F(RecoveryFixture, AWriterKeepsTheFileExactlyTheWholeTableAfterEveryChange) {
    RunResultsTable run;
    run.reset(40);
    for (int r = 1; r <= 40; ++r)
        run.row(r)[ResultRow::Test_Title] = QString("Test %1").arg(r);
    struct Step {
        const char* what;
        const char* id;
        int row;
        int column;
        QString text;
    };
    // The steps build on each other, so their order matters. Row 4 changes while the other unit is
    // written; the first unit's file must still show that change on the return to it, although
    // only row 5 changed since the last write.
    const Step steps[] = {
        {"the first result", "P0000012", 1, ResultRow::Result_Value_B, "10.001V"},
        {"the next result", "P0000012", 2, ResultRow::Result_Value_B, "9.9987V"},
        {"a result further on", "P0000012", 7, ResultRow::Result_Value_B, "1.0000V"},
        {"the last row", "P0000012", 40, ResultRow::Result_Value_B, "0.5V"},
        {"an earlier result changed", "P0000012", 2, ResultRow::Result_Value_B, "9.99871V"},
        {"an earlier result shortened", "P0000012", 1, ResultRow::Result_Value_B, ""},
        {"a cell with quotes and commas", "P0000012", 3, ResultRow::Test_Title,
         QString::fromUtf8("\"a\",b kΩ")},
        {"nothing changed", "P0000012", 3, ResultRow::Test_Title, QString::fromUtf8("\"a\",b kΩ")},
        {"another unit", "P0000099", 4, ResultRow::Test_Status, "2"},
        {"back to the first unit", "P0000012", 5, ResultRow::Test_Status, "1"},
    };
    // One writer serves all the steps: a new one for each would have no earlier rows to reuse, and
    // the test would prove nothing about reuse.
    runval::RecoveryWriter writer;
    for (const Step& step : steps) {
        run.row(step.row)[step.column] = step.text;
        ASSERT_FALSE(writer.write(programs, step.id, run, 40)) << step.what;
        EXPECT_EQ(fileBytes(QString(step.id) + ".prs"), runval::RecoveryText(step.id, run, 40)) << step.what;
        RunResultsTable back;
        back.reset(40);
        ASSERT_TRUE(runval::ReadRecoveryFile(programs, step.id, back, 40).ok) << step.what;
        for (int r = 1; r <= 40; ++r)
            ASSERT_EQ(back.row(r).cells, run.row(r).cells) << step.what << ", row " << r;
    }
    // A shorter run of the same unit writes only its own rows.
    ASSERT_FALSE(writer.write(programs, "P0000012", run, 3));
    // The file held 40 rows before, so the 37 lines after the third must be gone, not left behind
    // the new text.
    EXPECT_EQ(fileBytes("P0000012.prs"), runval::RecoveryText("P0000012", run, 3));
    EXPECT_TRUE(writer.write(programs, "", run, 3).has_value()) << "an empty ID names no file";
}

TEST_F(RecoveryFixture, IdsNeverLeaveTheRecoverFolder) {
    const QString path = runval::RecoveryFilePath(programs, "../../etc/x");
    EXPECT_TRUE(path.startsWith(dir.path() + "/Recover/")) << path.toStdString();
    // The folder's prefix alone would also fit a path that climbs out again through "..", so what
    // follows it may hold no separator.
    EXPECT_FALSE(path.mid(QString(dir.path() + "/Recover/").size()).contains('/'));
    EXPECT_TRUE(runval::RecoveryFilePath(programs, "  ").isEmpty());
    EXPECT_TRUE(runval::WriteRecoveryFile(programs, "", table(1), 1).has_value());
}

TEST_F(RecoveryFixture, MismatchedFilesAreRefusedAndKept) {
    ASSERT_FALSE(runval::WriteRecoveryFile(programs, "P1", table(3), 3));
    const QByteArray bytes = fileBytes("P1.prs");
    struct Case {
        const char* what;
        QByteArray text;
        int rows;
    };
    // Each altered copy spoils row 2 only and leaves row 1 good.
    QByteArray otherId = bytes;
    otherId.replace("\"P1\",\"2\"", "\"P9\",\"2\"");
    QByteArray renumbered = bytes;
    renumbered.replace("\"P1\",\"2\"", "\"P1\",\"5\"");
    QByteArray shortLine = bytes;
    shortLine.replace(",\"r2c16\"", "");
    const Case cases[] = {
        {"more rows than the run", bytes, 2},        {"fewer rows than the run", bytes, 4},
        {"a line of another system ID", otherId, 3}, {"a line out of order", renumbered, 3},
        {"a line short of a field", shortLine, 3},
    };
    for (const auto& c : cases) {
        RunResultsTable in;
        in.reset(c.rows);
        // Row 1 is valid in every case and would bring r1c1 here. That "kept" survives shows that
        // the table is filled only after the whole text has been accepted.
        in.row(1)[ResultRow::Test_Title] = "kept";
        const auto load = runval::ParseRecoveryText(c.text, "P1", in, c.rows);
        EXPECT_FALSE(load.ok) << c.what;
        EXPECT_FALSE(load.error.isEmpty()) << c.what;
        EXPECT_EQ(in.row(1)[ResultRow::Test_Title], "kept") << c.what << ": nothing is taken";
    }
    RunResultsTable in;
    in.reset(3);
    const auto missing = runval::ReadRecoveryFile(programs, "P2", in, 3);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "Error 53 : File not found");
    EXPECT_EQ(fileBytes("P1.prs"), bytes);
}

TEST_F(RecoveryFixture, ReadsCellsWithAnUndoubledQuote) {
    // The quote after 12 is followed by a blank, not a comma, so it belongs to the text. The loop
    // adds cells 2 to 16, as a line short of a field is refused.
    QByteArray line = "\"P1\",\"1\",\"Ruler 12\" scale\"";
    for (int c = 2; c <= 16; ++c)
        line += ",\"x\"";
    RunResultsTable in;
    in.reset(1);
    const auto load = runval::ParseRecoveryText(line + "\r\n", "P1", in, 1);
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(in.row(1)[ResultRow::Test_Title], "Ruler 12\" scale");
    // A file in the older single-byte code page.
    QByteArray legacy = "\"P1\",\"1\",\"10 \xB5"
                        "A\"";
    // The literal above is in two parts because a hex escape would take the A as another digit. A
    // lone B5 byte is not valid UTF-8, so the text has to be read as single bytes. It also has no
    // line end, which the last line may lack.
    for (int c = 2; c <= 16; ++c)
        legacy += ",\"\"";
    ASSERT_TRUE(runval::ParseRecoveryText(legacy, "P1", in, 1).ok);
    EXPECT_EQ(in.row(1)[ResultRow::Test_Title], QString::fromUtf8("10 µA"));
}

TEST(RecoveryMessages, TextsOfTheBoxes) {
    // The texts are compared exactly, including the blank before the closing quote.
    EXPECT_EQ(runval::RecoverySuccessText("P7"),
              "Results from file 'P7.prs ' have been successfully recovered.");
    EXPECT_EQ(runval::RecoverySuccessCaption(), "Recover Certificate Data : Success");
    EXPECT_EQ(
        runval::RecoveryFailureText("P7", "Error 53 : File not found"),
        "A problem occurred while loading recovery file 'P7'\rThese results have not been recovered.\r\r"
        "Error 53 : File not found");
}

} // namespace
