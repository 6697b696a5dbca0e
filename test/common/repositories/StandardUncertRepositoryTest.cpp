/*
 * Runs StandardUncertRepository against a table file created in a temporary folder, and checks
 * reading, adding, storing and title lookup. Some rows are written with raw SQL through the
 * fixture, which puts texts in the table that the repository's own calls would not produce.
 * Results carry either a value or an error, so the tests assert success before they read the value
 * where a failure would spoil the following checks. The last test has several processes add lines
 * to one file at once and then reads the outcome from the parent.
 */
#include "common/repositories/StandardUncertRepository.h"
#include "ChildProcesses.h"
#include "RepoFixture.h"

#include <set>

using namespace repotest;
using common::repositories::StandardUncertRepository;
using common::repositories::StatementLine;

namespace {

class StandardUncertRepositoryTest : public RepoFixture {
public:
    // GoogleTest runs this after the fixture object is built, so each test starts with its own
    // newly created table. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(schema::CreateStandardUncerts(dir.path()).ok); }
    // Built before SetUp creates the file, so the tests rely on the constructor not needing the
    // file to exist yet.
    StandardUncertRepository repo{connections, dir.path()};
};

TEST_F(StandardUncertRepositoryTest, ANewFileHoldsThirtyEmptyLinesInTableOrder) {
    auto lines = repo.lines();
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 30u);
    for (int i = 0; i < 30; ++i) {
        const StatementLine& line = (*lines)[static_cast<size_t>(i)];
        // Line numbers start at 0 and are held as text, so the row at position 7 must read "7" and
        // the last one "29".
        EXPECT_EQ(line.LINE_NO, QString::number(i));
        EXPECT_FALSE(line.LINE_DESCRIPTION.has_value());
        EXPECT_FALSE(line.UNCERT.has_value());
    }
}

TEST_F(StandardUncertRepositoryTest, AddedLinesFollowTheLastRowAndKeepTheirTexts) {
    auto added = repo.addLine();
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added->LINE_NO, "30");
    // The number follows the last row in table order, not the count of rows.
    exec(schema::kStandardUncertsFile, "INSERT INTO PREDEFINED_UNCERTAINTIES (LINE_NO) VALUES (' 40 ')");
    // The table holds 32 rows here, yet the new number is 40 + 1 = 41. The blanks around the
    // stored number must not stop it from being read.
    EXPECT_EQ(repo.addLine()->LINE_NO, "41");

    ASSERT_TRUE(repo.store(30, QString("DC Volts"), QString("0.01 % of reading")).ok());
    auto line = repo.line(30);
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(line->LINE_DESCRIPTION, QString("DC Volts"));
    EXPECT_EQ(line->UNCERT, QString("0.01 % of reading"));
    // The row stored as ' 40 ' is found by its number and comes back without the blanks.
    EXPECT_EQ(repo.line(40)->LINE_NO, "40");

    // A cleared text is stored Null, as a line that was never written.
    ASSERT_TRUE(repo.store(30, QString(), std::nullopt).ok());
    EXPECT_FALSE(repo.line(30)->LINE_DESCRIPTION.has_value());

    // An unknown number is reported both for reading and for storing; store does not add the line
    // it fails to find.
    EXPECT_TRUE(repo.line(99).notFound());
    EXPECT_TRUE(repo.store(99, QString("x"), QString("y")).notFound());
    // A title past its 20 characters is refused whole, never stored cut.
    auto tooLong = repo.store(5, QString(21, 'T'), QString("s"));
    EXPECT_TRUE(tooLong.refused());
    EXPECT_FALSE(repo.line(5)->LINE_DESCRIPTION.has_value());
}

TEST_F(StandardUncertRepositoryTest, ALineNumberNoLineCodeCanHoldGivesNoLineAndAddsNone) {
    // A file another tool wrote: its last line's number huge, negative, beyond any number or
    // beyond the four digits of a line code (no text reads as not-a-number: the conversion's
    // own test covers that).
    const struct {
        const char* lineNo;
        const char* next; // nullptr: refused
        const char* code; // what the line's number names
    } cases[] = {
        {"1e30", nullptr, "----"},
        {"-1e30", nullptr, "----"},
        {"1e999", nullptr, "----"},
        {"2147483647", nullptr, "----"},
        {"99999999999999999999", nullptr, "----"},
        {"-12", nullptr, "----"},
        {"2147483646", nullptr, "----"}, // its code would name line 3646
        {"10000", nullptr, "----"},
        {"9999", nullptr, "9999"}, // the last code, with no line after it
        {"9998", "9999", "9998"},
        {"0", "1", "0000"},
    };
    // Each case leaves a single row in the table, so that row is the last one, from which addLine
    // takes its number, and the only one the title 'Odd' can match.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineNo);
        exec(schema::kStandardUncertsFile, "DELETE FROM PREDEFINED_UNCERTAINTIES");
        exec(schema::kStandardUncertsFile,
             QStringLiteral(
                 "INSERT INTO PREDEFINED_UNCERTAINTIES (LINE_NO, LINE_DESCRIPTION) VALUES ('%1', 'Odd')")
                 .arg(QLatin1String(c.lineNo)));
        // The title matches in every case, so "----" here means that the line's number does not
        // fit a four-digit code, not that the title is missing.
        EXPECT_EQ(repo.LookupUncertLine(QStringLiteral("Odd")), QLatin1String(c.code));
        const auto added = repo.addLine();
        if (c.next) {
            ASSERT_TRUE(added.ok());
            EXPECT_EQ(added->LINE_NO, QLatin1String(c.next));
            continue;
        }
        // For "9999" the line itself has a code, but its successor 10000 would need five digits.
        // That is why the message ends its range at 9998, the highest number that still has a next
        // line.
        ASSERT_TRUE(added.refused());
        EXPECT_EQ(added.error().message,
                  QStringLiteral("The field LINE_NO of the last statement line holds \"%1\", which is not a "
                                 "whole number from 0 to 9998.")
                      .arg(QLatin1String(c.lineNo)));
        EXPECT_EQ(repo.lines()->size(), 1u); // nothing added
    }
}

TEST_F(StandardUncertRepositoryTest, LookupFindsTheTrimmedTitleInAnyCase) {
    ASSERT_TRUE(repo.store(12, QString("  dc voltage "), QString("s")).ok());
    ASSERT_TRUE(repo.store(13, QString("DC Voltage"), QString("second of the same title")).ok());
    ASSERT_TRUE(repo.store(3, QString("O'Brien"), QString("s")).ok());
    const struct {
        const char* description;
        const char* code;
    } cases[] = {
        {"DC Voltage", "0012"},                          // the first line of that title in table order
        {"dc VOLTAGE", "0012"}, {"DC Voltage ", "----"}, // the description itself is not trimmed
        {"", "----"},           {"O'Brien", "0003"},     {"%", "----"},
    };
    // "%" must find nothing although three titled lines exist, so it may not act as a wildcard,
    // and the quote in O'Brien must not break the query.
    for (const auto& c : cases)
        EXPECT_EQ(repo.LookupUncertLine(QString::fromUtf8(c.description)), QString::fromUtf8(c.code))
            << c.description;

    for (const QString& key : awkwardKeys()) {
        if (key != "O'Brien") {
            EXPECT_EQ(repo.LookupUncertLine(key), "----") << key.toStdString();
        }
    }

    EXPECT_EQ(StandardUncertRepository::lineCode(0), "0000");
    EXPECT_EQ(StandardUncertRepository::lineCode(123), "0123");
}

TEST_F(StandardUncertRepositoryTest, AFileMissingOrWithoutTheTableIsReported) {
    testsupport::TempDir empty;
    StandardUncertRepository none(connections, empty.path());
    EXPECT_TRUE(none.check().error().fileMissing());
    // A missing file gives notFound, while a file without the table gives databaseError and names
    // the table. Lookup has no error to return and answers "----" in both cases.
    EXPECT_TRUE(none.lines().notFound());
    EXPECT_TRUE(none.addLine().notFound());
    EXPECT_EQ(none.LookupUncertLine("DC Voltage"), "----");

    exec(schema::kStandardUncertsFile, "DROP TABLE PREDEFINED_UNCERTAINTIES");
    StandardUncertRepository noTable(connections, dir.path());
    EXPECT_TRUE(noTable.lines().databaseError());
    EXPECT_EQ(noTable.lines().error().missingTable, "PREDEFINED_UNCERTAINTIES");
    EXPECT_EQ(noTable.LookupUncertLine(""), "----");
}

TEST_F(StandardUncertRepositoryTest, EditorsAddingAtOnceNeverNumberTwoLinesAlike) {
    const int perChild = testsupport::stressIterations(10);
    const QString folder = dir.path();
    ASSERT_TRUE(testsupport::runInChildren(3, [&](int) {
        // Every child process opens its own connections instead of using those of the parent's
        // fixture.
        common::repositories::Connections own;
        StandardUncertRepository mine(own, folder);
        for (int i = 0; i < perChild; ++i)
            if (!mine.addLine().ok())
                return 1;
        return 0;
    }));
    auto lines = repo.lines();
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), static_cast<size_t>(30 + 3 * perChild));
    std::set<int> numbers;
    for (const auto& line : *lines)
        numbers.insert(line.number());
    // The set drops duplicates, so equal sizes prove that no number was given twice. With 10 lines
    // per child there are 30 + 30 = 60 lines and the highest number is 59, so no additions were
    // lost and the numbering did not run ahead.
    EXPECT_EQ(numbers.size(), lines->size());
    EXPECT_EQ(*numbers.rbegin(), 29 + 3 * perChild);
}

} // namespace
