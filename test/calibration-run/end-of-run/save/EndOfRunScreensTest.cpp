// The logic of the comments, status, certificate-number and pause screens.
#include "calibration-run/end-of-run/save/EndOfRunScreens.h"
#include "calibration-run/context/RunContext.h"
#include "common/files/FileLayer.h"

#include "RunPhases.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace runval;
using testsupport::ScriptedDialogs;

namespace {

// The bytes go out as given, without text mode, so "\r\n" is the same on disk on every platform.
// An existing file is replaced. A failed ASSERT_TRUE leaves only this helper, and the calling test
// runs on.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The run, the scripted answers and a folder for one screen. The logic objects work on this run
// itself, which is how the tests read their results from it, so a ScreenRun is declared before the
// logic that uses it. The folder comes first here and is therefore removed last.
struct ScreenRun {
    testsupport::TempDir dir;
    testsupport::RunPhases run;
    ScriptedDialogs dialogs;
    // Points the results path at the temporary folder, so the comment and number files are looked
    // up and created there.
    ScreenRun() { run.Program.Paths.ResultsPath = dir.path(); }
};

} // namespace

// Stored comments count from 1 and screen lines from 0: CertComments[1] is shown as lines()[0],
// and setLine(2) ends up in comment 3.
TEST(CommentsLogicTest, LinesComeFromTheRunAndItsCommentFiles) {
    ScreenRun s;
    s.run.Setup.CertComments[1] = "Calibrated as received   ";
    // Has to be on disk before load() reads it. The comma separates two choices, and the blank
    // after it is trimmed.
    writeText(s.dir.file("Comment Line 2.txt"), "Sealed, Cleaned\r\n");
    CommentsLogic comments(s.run, s.dialogs);
    ASSERT_TRUE(comments.load());
    EXPECT_EQ(comments.lines()[0], "Calibrated as received");
    // A line's choices are its present text, then a separator of 100 dashes, then the entries of
    // its file.
    EXPECT_EQ(comments.items()[0], (QStringList{"Calibrated as received", QString(100, '-')}));
    EXPECT_EQ(comments.items()[1], (QStringList{"", QString(100, '-'), "Sealed", "Cleaned"}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(QFile::exists(s.dir.file(QStringLiteral("Comment Line %1.txt").arg(n))));

    // A typed line of 90 characters and the picked separator keep their first 80.
    comments.setLine(2, QString(90, 'x'));
    // Picks entry 1 of the fourth line, which is the separator itself. It is handled like any
    // text, so 100 dashes are cut to 80.
    comments.setLine(3, comments.items()[3][1]);
    comments.store();
    EXPECT_EQ(s.run.Ending.comments(s.run.Setup)[3], QString(80, 'x'));
    EXPECT_EQ(s.run.Ending.comments(s.run.Setup)[4], QString(80, '-'));
}

TEST(CommentsLogicTest, ImportFillsTheLinesTheFileHas) {
    ScreenRun s;
    CommentsLogic comments(s.run, s.dialogs);
    ASSERT_TRUE(comments.load());
    // The file imported below has only three lines. This fifth line must come out empty, which
    // shows that an import clears the lines the file doesn't reach.
    comments.setLine(4, "old line five");
    // The three lines test trimming, a plain text, and the cut from 90 to 80 characters.
    writeText(s.dir.file("import.txt"), "  first  \r\nsecond\r\n" + QByteArray(90, 'z') + "\r\n");
    ASSERT_TRUE(comments.importFile(s.dir.file("import.txt")));
    EXPECT_EQ(comments.lines()[0], "first");
    EXPECT_EQ(comments.lines()[2], QString(80, 'z'));
    EXPECT_EQ(comments.lines()[3], "");
    EXPECT_EQ(comments.lines()[4], "");

    // The message is scripted before the call that shows it. A file that can't be opened must
    // leave the lines of the earlier import as they were.
    s.dialogs.expectMessage("Error Opening Text File");
    EXPECT_FALSE(comments.importFile(s.dir.file("missing.txt")));
    EXPECT_EQ(comments.lines()[0], "first");
}

// The counts decide before the unit's status does: with a failed test even status "*" opens on
// option 1, and failed with incomplete tests gives 3. With both counts at zero, "M" gives option
// 0, another letter of the list gives option 4 with its entry, and a letter not in the list gives
// -1. Lower-case "t" finds the same entry as "T".
TEST(StatusLogicTest, OpeningFollowsTheRunsCountsAndStatus) {
    const struct {
        const char* name;
        int failed, incomplete;
        const char* status;
        int option;
        int entry;
        const char* caption;
    } cases[] = {
        {"all passed", 0, 0, "M", 0, 0, "&Calibration Complete"},
        {"one failed", 1, 0, "M", 1, 0, "&Calibration Complete [NOT AVAILABLE - 1 Failed Tests]"},
        {"failed and incomplete", 1, 2, "M", 3, 0,
         "&Calibration Complete [NOT AVAILABLE - 1 Failed : 2 Incomplete Tests]"},
        {"received", 0, 0, "E", 4, 5, "&Calibration Complete"},
        {"awaiting parts", 0, 0, "t", 4, 20, "&Calibration Complete"},
        // A unit without a status letter: none shown chosen (Next asks for one).
        {"no status yet", 0, 0, "*", -1, 0, "&Calibration Complete"},
        {"no letter of the list", 0, 0, "Z", -1, 0, "&Calibration Complete"},
        {"no status, a test failed", 1, 0, "*", 1, 0,
         "&Calibration Complete [NOT AVAILABLE - 1 Failed Tests]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRun s;
        // With a quality code set, the counts below are used as they are. The last test of the
        // file leaves the code unset and has open() work them out.
        s.run.Ending.RunQualityCode = 4; // judged by the review
        s.run.Ending.RunFailCount = c.failed;
        s.run.Ending.RunIncompleteCount = c.incomplete;
        s.run.Setup.Unit.InstStatusCode = c.status;
        StatusLogic status(s.run, s.dialogs);
        status.open();
        EXPECT_EQ(status.option(), c.option);
        EXPECT_EQ(status.listShown(), c.option == 4);
        EXPECT_EQ(status.listEntry(), c.entry);
        EXPECT_EQ(status.completeCaption(), c.caption);
        EXPECT_EQ(status.completeAvailable(), c.failed == 0 && c.incomplete == 0);
    }
    // There are 21 entries, so 20 is the last index. The entry numbers in the table above depend
    // on this order, as "E" at place 5 shows.
    EXPECT_EQ(StatusLogic::statusEntries().size(), 21);
    EXPECT_EQ(StatusLogic::statusEntries()[5], "E : Received - awaiting cal.");
}

TEST(StatusLogicTest, OtherWithoutAnEntryBlocksNext) {
    ScreenRun s;
    StatusLogic status(s.run, s.dialogs);
    status.open();
    status.chooseOption(4);
    // Entry 0 doesn't count as a choice, so next() must ask for a status and return false. Entry
    // 20 then lets it pass and stores "T".
    status.pickEntry(0);
    s.dialogs.expectMessage("Please select a status before proceeding.");
    EXPECT_FALSE(status.next());
    status.pickEntry(20);
    EXPECT_TRUE(status.next());
    EXPECT_EQ(s.run.Ending.statusCode(s.run.Setup), "T");
}

// An allowed override makes option 0 available in spite of the failed test and leaves a trace in
// the comments. Without it the screen stays on option 1. The user level is compared without regard
// to case.
TEST(StatusLogicTest, OnlyAnEngineerOrAdministratorCanOverrideAndTheOverrideIsRecorded) {
    const struct {
        const char* level;
        bool asked;
        common::MsgAnswer answer;
        bool allowed;
    } cases[] = {
        {"OPERATOR", false, common::MsgAnswer::Yes, false},
        {"ENGINEER", true, common::MsgAnswer::No, false},
        {"ENGINEER", true, common::MsgAnswer::Yes, true},
        {"administrator", true, common::MsgAnswer::Yes, true},
        {"", true, common::MsgAnswer::Yes, true}, // no user database: everyone is administrator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.asked ? " asked" : ""));
        ScreenRun s;
        s.run.Program.CurrentUserLevel = c.level;
        s.run.Program.CurrentUserName = "Jo";
        s.run.Ending.RunQualityCode = 3;
        s.run.Ending.RunFailCount = 1;
        s.run.Setup.CertComments[1] = "Calibrated as received";
        StatusLogic status(s.run, s.dialogs);
        status.open();
        // A message is scripted for every case, the operator's included; for the operator the
        // answer Yes must not lead to an override. The `asked` column only goes into the trace
        // text.
        s.dialogs.expectMessage("Calibration Complete", c.answer);
        EXPECT_EQ(status.overrideComplete(), c.allowed);
        // Choosing option 0 must have no effect until the override has been granted, hence the
        // order of these calls.
        status.chooseOption(0);
        EXPECT_EQ(status.option(), c.allowed ? 0 : 1);
        EXPECT_TRUE(status.next());
        EXPECT_EQ(s.run.Ending.statusCode(s.run.Setup), c.allowed ? "M" : "I");
        EXPECT_EQ(s.run.Ending.comments(s.run.Setup)[2],
                  c.allowed ? "Calibration Complete set by Jo with 1 failed and 0 incomplete tests" : "");
        EXPECT_EQ(s.run.Ending.comments(s.run.Setup)[1], "Calibrated as received");
    }
}

// The digits go up by one and keep their width, and the text around them stays: "00099" gives
// "00100", "TR0041/B" gives "TR0042/B". An empty record starts the series at 1 with the type's
// prefix, as in "ES00001". Type "F" has no series, so nothing is proposed.
TEST(CertificateNumberLogicTest, TheProposalContinuesTheTypesSeries) {
    // AutoNum.Txt is one record of 60 characters shared by several types: the number for type "A"
    // starts at position 40, that for "B" at position 20. The other types here have a file of
    // their own.
    const struct {
        const char* type;
        const char* file;
        QByteArray record;
        const char* proposal;
    } cases[] = {
        {"A", "AutoNum.Txt", QByteArray(40, ' ') + QByteArray("00041").leftJustified(20), "00042"},
        {"B", "AutoNum.Txt", QByteArray(20, ' ') + QByteArray("00099").leftJustified(40), "00100"},
        {"C", "CCCert.dat", "CC00099", "CC00100"},
        {"D", "ESCert.dat", "", "ES00001"},
        {"E", "TRCert.dat", "TR0041/B", "TR0042/B"},
        {"B", "AutoNum.Txt", "", "00001"},
        {"F", "AutoNum.Txt", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ScreenRun s;
        s.run.Setup.CertificateType = c.type;
        writeText(s.dir.file(c.file), c.record);
        CertificateNumberLogic numbers(s.run, s.dialogs);
        EXPECT_TRUE(numbers.boxEnabled());
        EXPECT_EQ(numbers.proposal(), c.proposal);
    }
    // Results added to a certificate keep its number, trimmed and in capitals, and the box is
    // locked so that it can't be changed.
    ScreenRun added;
    added.run.Setup.RunKind = 2;
    added.run.Setup.Unit.CurCertNo = " cc00012 ";
    CertificateNumberLogic numbers(added.run, added.dialogs);
    EXPECT_FALSE(numbers.boxEnabled());
    EXPECT_EQ(numbers.proposal(), "CC00012");
}

// The heading and a rule come first, so test n is summary line n + 1. The title is cut to 20
// characters and the value to 10, which drops the "V". Print type "9" has no caption, and its line
// ends after the value column.
TEST(CertificateNumberLogicTest, SummaryAndPrintTypeChanges) {
    ScreenRun s;
    s.run.Tests.TestCount = 3;
    s.run.Tests.RunResults.reset(3);
    s.run.Tests.RunResults.row(1)[ResultRow::Test_Title] = "DC Voltage 10V range check";
    s.run.Tests.RunResults.row(1)[ResultRow::Applied_Value_B] = "10.000000000V";
    s.run.Tests.RunResults.row(1)[ResultRow::Prn_Type] = "1";
    s.run.Tests.RunResults.row(2)[ResultRow::Prn_Type] = "5";
    s.run.Tests.RunResults.row(3)[ResultRow::Prn_Type] = "9";
    CertificateNumberLogic numbers(s.run, s.dialogs);
    const QStringList lines = numbers.summaryLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "No. | Test Title           | Test Value | Print Type  | ");
    EXPECT_EQ(lines[1].size(), 60);
    EXPECT_EQ(lines[2], "1   | DC Voltage 10V range | 10.0000000 |     Yes     ");
    EXPECT_EQ(lines[3], "2   |                      |            | -- TITLE -- ");
    EXPECT_EQ(lines[4], "3   |                      |            | ");

    s.dialogs.expectMessage("Please select one or more tests to modify.");
    EXPECT_FALSE(numbers.modifyPrintTypes({0, 1}));
    s.dialogs.expectInput("This function will alter the print type", QString("9"));
    s.dialogs.expectMessage("The entered print mode is invalid.");
    EXPECT_FALSE(numbers.modifyPrintTypes({2}));
    // A cancelled input changes nothing and shows no message, unlike the invalid "9" before it.
    s.dialogs.expectInput("This function will alter the print type", std::nullopt);
    EXPECT_FALSE(numbers.modifyPrintTypes({2}));
    s.dialogs.expectInput("This function will alter the print type", QString("3"));
    EXPECT_TRUE(numbers.modifyPrintTypes({1, 2, 4}));
    EXPECT_EQ(s.run.Tests.RunResults.row(1)[ResultRow::Prn_Type], "3");
    EXPECT_EQ(s.run.Tests.RunResults.row(2)[ResultRow::Prn_Type], "5");
    EXPECT_EQ(s.run.Tests.RunResults.row(3)[ResultRow::Prn_Type], "3");
}

// The pause starts at 100.0, and each tick gives the present time, not the time passed. At 130 the
// pause is 30 s and still has the first sound; at 132.5 it has the second, while the caption drops
// the fraction and shows 32s. Muting silences the sound, but the caption and the flashing go on.
TEST(PauseLogicTest, SoundsGrowMoreUrgentWithThePause) {
    PauseLogic pause(100.0);
    const struct {
        double now;
        bool muted;
        const char* sound;
        const char* caption;
    } ticks[] = {
        {102, false, "Windows XP Print complete.wav", "CALIBRATION PAUSED FOR 2s"},
        {130, false, "Windows XP Print complete.wav", "CALIBRATION PAUSED FOR 30s"},
        {132.5, false, "Windows XP Hardware Fail.wav", "CALIBRATION PAUSED FOR 32s"},
        {162, false, "Windows XP Battery Critical.wav", "CALIBRATION PAUSED FOR 62s"},
        {164, true, "", "CALIBRATION PAUSED FOR 64s"},
    };
    bool yellow = false;
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.now);
        const PauseTick tick = pause.tick(t.now, t.muted);
        // endsWith is true for an empty text, so the muted tick has to be checked with isEmpty or
        // any sound would pass.
        EXPECT_TRUE(QString(t.sound).isEmpty() ? tick.sound.isEmpty() : tick.sound.endsWith(t.sound));
        EXPECT_EQ(tick.caption, t.caption);
        // The colour changes on each tick, starting with yellow on the first, so the expected
        // value is flipped before it is compared.
        yellow = !yellow;
        EXPECT_EQ(tick.flashYellow, yellow);
    }
}

// No quality code is set here, so open() counts the results itself and writes both counts to
// run.Ending, where the checks below find them.
TEST(StatusLogicTest, ARunWithoutReviewIsJudgedFromItsResults) {
    ScreenRun s;
    s.run.Tests.TestCount = 3;
    s.run.Tests.RunResults.reset(3);
    // Each pair is a test status and a result: one line passed, one failed, one not run.
    const std::array<std::pair<const char*, const char*>, 3> lines{{{"1", "P"}, {"1", "F"}, {"0", ""}}};
    for (int i = 1; i <= 3; ++i) {
        s.run.Tests.RunResults.row(i)[ResultRow::Test_Status] = lines[static_cast<size_t>(i - 1)].first;
        s.run.Tests.RunResults.row(i)[ResultRow::Result_B] = lines[static_cast<size_t>(i - 1)].second;
        // The line that was not run gets a reading too, so it must be counted as incomplete
        // because of its status "0" and not for want of a value.
        s.run.Tests.RunResults.row(i)[ResultRow::Result_Value_B] = "1.0";
        s.run.Tests.RunResults.row(i)[ResultRow::Prn_Type] = "1";
    }
    s.run.Setup.Unit.InstStatusCode = "M";
    StatusLogic status(s.run, s.dialogs);
    status.open();
    EXPECT_EQ(s.run.Ending.RunFailCount, 1);
    EXPECT_EQ(s.run.Ending.RunIncompleteCount, 1);
    EXPECT_FALSE(status.completeAvailable());
    // One failed and one incomplete test together choose option 3, which stands for status code
    // "J".
    EXPECT_EQ(status.option(), 3);
    EXPECT_EQ(s.run.Ending.statusCode(s.run.Setup), "J");
}
