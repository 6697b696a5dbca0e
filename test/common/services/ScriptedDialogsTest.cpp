/*
 * Checks the scripted message and input boxes: answers are queued first, the prompts then consume
 * them in that order, and the object keeps a list of what was shown.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace common;
using testsupport::ScriptedDialogs;

TEST(ScriptedDialogs, AnswersExpectedPromptsInOrderByTitleOrTextFragment) {
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Confirm Exit"), MsgAnswer::Yes)
        .expectInput(QStringLiteral("system ID"), QStringLiteral("ID0001"));
    EXPECT_EQ(dialogs.show(QStringLiteral("Confirm Exit"), QStringLiteral("Quit?"), MsgIcon::Question,
                           MsgButtons::YesNo),
              MsgAnswer::Yes);
    EXPECT_EQ(dialogs.input({QStringLiteral("Lookup"), QStringLiteral("Enter the system ID"), {}, false}),
              QStringLiteral("ID0001"));
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Question);
}

TEST(ScriptedDialogs, UnexpectedPromptFailsAndGetsTheSafeAnswer) {
    ScriptedDialogs dialogs;
    // Starts as Yes, so the final check for No proves that the failing call still returned an
    // answer.
    MsgAnswer answer = MsgAnswer::Yes;
    EXPECT_NONFATAL_FAILURE(answer = dialogs.show(QStringLiteral("T"), QStringLiteral("Delete?"),
                                                  MsgIcon::Question, MsgButtons::YesNo),
                            "unexpected prompt");
    EXPECT_EQ(answer, MsgAnswer::No);
}

TEST(ScriptedDialogs, LeftoverAnswerFails) {
    // The block destroys the object inside the macro, because the leftover answer is reported on
    // destruction. Declared outside, it would fail the test itself.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expectMessage(QStringLiteral("Never shown"));
        },
        "never shown");
}
