// The Insert and Delete buttons below the window: questions, refusals, progress, a failure
// reported with the procedure unchanged, and Retry.
#include "procedure-editor/editor/core/TestRowEdits.h"

#include "ProcedureBuilder.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace stenrow;
using common::MsgAnswer;
using common::repositories::ProcedureRepository;
using common::repositories::TestEditStep;

namespace {

// Each test starts from its own temporary procedure number 3 with tests t1 to t4. The buttons'
// logic runs against real storage, scripted dialogs supply the answers, and the two callbacks
// record status texts and percentages, so a test can compare what the user was shown with what was
// stored.
class RowEdits : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<testsupport::FieldValues> tests;
        for (int i = 1; i <= 4; ++i)
            tests.push_back({{"TEST_NUMBER", i}, {"TEST_TITLE", QString("t%1").arg(i)}});
        // Index 3 is test number 4. Its formula names T2, so an insert before test 2 has a formula
        // to adjust and a delete of test 2 leaves a reference to report.
        tests[3].emplace_back("FORMULATION", "N=T2");
        testsupport::makeProcedure(dir.path(), 3, {{"MANUFACTURER", "M"}}, tests);
    }
    // The hook is static and outlives the fixture. The failure test's hook also captures a local
    // by reference, so it must be gone before another test edits a procedure.
    void TearDown() override { ProcedureRepository::setTestEditFaultHook({}); }
    TestRowEdits edits() {
        // Each call builds a new object, but the dialogs and recorders are the fixture's, so their
        // contents add up over the calls of one test.
        return TestRowEdits(
            procedures, "proc3", dialogs, texts,
            {[this](const QString& s) { status << s; }, [this](int p) { percents.push_back(p); }});
    }
    QStringList titles() {
        QStringList out;
        for (const QVariant& v : testsupport::columnOf(dir.path(), 3, "TEST_INFORMATION", "TEST_TITLE"))
            out << v.toString();
        return out;
    }

    testsupport::TempDir dir;
    common::repositories::Connections connections;
    // Built from connections and dir, so it must stay declared after both: members are initialised
    // in declaration order.
    ProcedureRepository procedures{connections, dir.path(), common::db::Database::Mode::ReadWrite};
    testsupport::ScriptedDialogs dialogs;
    common::lang::LanguageTable texts;
    QStringList status;
    std::vector<int> percents;
};

TEST_F(RowEdits, InsertAsksThenShowsItsProgress) {
    dialogs.expectMessage("Insert Test", MsgAnswer::No);
    EXPECT_FALSE(edits().insertBefore(2, "t2").has_value());
    EXPECT_EQ(dialogs.last().text, "Insert Test Before :- 't2'\rProceed With Insert Process ?");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    EXPECT_TRUE(percents.empty());

    dialogs.expectMessage("Insert Test", MsgAnswer::Yes);
    // The result is the number of the test to show next, here the new test that took number 2.
    EXPECT_EQ(edits().insertBefore(2, "t2"), std::optional<int>(2));
    EXPECT_EQ(status, (QStringList{"Inserting Test...", ""}));
    // Renumbering, test 4's formula, the row: 33 and 66 once each, then 100 and 0.
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100, 0}));
    EXPECT_EQ(testsupport::columnOf(dir.path(), 3, "TEST_INFORMATION", "TEST_NUMBER").size(), 5u);
}

TEST_F(RowEdits, DeleteRefusesTheOnlyTestAndReportsFormulasThatNamedTheDeletedTest) {
    dialogs.expectMessage("Deletion Error");
    // The second argument is the number of tests. The refusal follows that 1, although the stored
    // procedure holds four.
    EXPECT_FALSE(edits().remove(1, 1, "t1").has_value());
    EXPECT_EQ(dialogs.last().text, "Only One Record In Procedure\rCannot Delete");

    dialogs.expectMessage("Delete Test", MsgAnswer::Yes).expectMessage("referred to the deleted test T2");
    EXPECT_EQ(edits().remove(2, 4, "t2"), std::optional<int>(2));
    // Index 0 is the refusal above, 1 the question, and the last box is the formula report.
    EXPECT_EQ(dialogs.shown()[1].text, "Delete Test :- 't2'\rProceed With Delete ?");
    // The formula belonged to test 4, which became test 3 once test 2 was gone.
    EXPECT_TRUE(dialogs.last().text.startsWith("The formula of test 3 referred"));
    EXPECT_EQ(titles(), (QStringList{"t1", "t3", "t4"}));

    // The last test: the new last one is shown.
    dialogs.expectMessage("Delete Test", MsgAnswer::Yes);
    EXPECT_EQ(edits().remove(3, 3, "t4"), std::optional<int>(2));
}

TEST_F(RowEdits, AFailureIsReportedWithTheTestsAsTheyWereAndRetryGoesOn) {
    int failures = 1;
    ProcedureRepository::setTestEditFaultHook([&](TestEditStep s, int) {
        // Only the row step fails, and only while the count lasts, so a second attempt gets
        // through.
        if (s == TestEditStep::Row && failures > 0) {
            --failures;
            return false;
        }
        return true;
    });
    dialogs.expectMessage("Insert Test", MsgAnswer::Yes).expectMessage("Insert Test", MsgAnswer::Cancel);
    EXPECT_FALSE(edits().insertBefore(1, "t1").has_value());
    EXPECT_TRUE(dialogs.last().text.contains("its tests are as they were"));
    EXPECT_EQ(titles(), (QStringList{"t1", "t2", "t3", "t4"}));
    EXPECT_EQ(percents.back(), 0);

    failures = 1;
    dialogs.expectMessage("Delete Test", MsgAnswer::Yes)
        .expectMessage("could not be changed", MsgAnswer::Retry);
    // Retry repeats the delete with the count used up. The old test 2 is now number 1, hence the
    // result.
    EXPECT_EQ(edits().remove(1, 4, "t1"), std::optional<int>(1));
    EXPECT_EQ(titles(), (QStringList{"t2", "t3", "t4"}));
}

TEST(TestLabel, WhatTheQuestionsNameTheTestBy) {
    // Type 6 lines are named by the second argument: 6, 7 or the comment text for 4. Type 2 uses
    // its title. Texts are trimmed, and an empty one becomes 20 dashes.
    EXPECT_EQ(TestRowEdits::testLabel("2", "1", "", "  DCV 10V"), "DCV 10V");
    EXPECT_EQ(TestRowEdits::testLabel("2", "1", "", ""), QString(20, '-'));
    EXPECT_EQ(TestRowEdits::testLabel("6", "6", "x", "t"), "BLANK LINE");
    EXPECT_EQ(TestRowEdits::testLabel(" 6", "7", "x", "t"), "PAGE BREAK");
    EXPECT_EQ(TestRowEdits::testLabel("6", "4", "  Comment", "t"), "Comment");
    EXPECT_EQ(TestRowEdits::testLabel("6", "4", "   ", "t"), QString(20, '-'));
}

} // namespace
