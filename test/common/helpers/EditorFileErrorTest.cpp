// The procedure editor's file-error box: its own list, no context text, Yes to a full disk
// retries.
#include "common/helpers/SharedHelpers.h"

#include "QStringPrinter.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace common;
using namespace common::helpers;

// Each row scripts one answer, makes one call and compares the returned action and the box shown.
// Number 57 has two rows because its two buttons lead to different actions: Retry gives 0 and
// Cancel gives 2.
TEST(ShowEditorFileError, EachNumberShowsItsBoxAndAnswerGivesTheAction) {
    // The action is the number handed back to the caller: 0 after Retry, or Yes on a full disk, 2
    // after Cancel, 3 after Ok or No. In the unlisted rows the sign of the number picks the title,
    // and a number that is not negative has a blank where the minus would stand: "# 0" but "#-1".
    struct Case {
        int number;
        const char* title;
        const char* text;
        MsgButtons buttons;
        MsgIcon icon;
        MsgAnswer answer;
        int action;
    } cases[] = {
        {52, "Disk / File error", "Illegal file name", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {64, "Disk / File error", "Illegal file name", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {55, "Disk / File error", "File already open", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {57, "Disk / File error", "Internal disk error", MsgButtons::RetryCancel, MsgIcon::Exclamation,
         MsgAnswer::Retry, 0},
        {57, "Disk / File error", "Internal disk error", MsgButtons::RetryCancel, MsgIcon::Exclamation,
         MsgAnswer::Cancel, 2},
        // A full disk: Yes tries again, No gives up.
        {61, "Disk / File error", "Disk is full - continue?", MsgButtons::YesNo, MsgIcon::Exclamation,
         MsgAnswer::Yes, 0},
        {61, "Disk / File error", "Disk is full - continue?", MsgButtons::YesNo, MsgIcon::Exclamation,
         MsgAnswer::No, 3},
        {68, "Disk / File error", "Device appears unavailable", MsgButtons::RetryCancel, MsgIcon::Exclamation,
         MsgAnswer::Retry, 0},
        {71, "Disk / File error", "Insert a disk in the drive and close the door", MsgButtons::RetryCancel,
         MsgIcon::Exclamation, MsgAnswer::Cancel, 2},
        {76, "Disk / File error", "Path does not exist", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        // Unlisted numbers, also those the shared box lists: no "Action halted", no context.
        {3022, "Data access error", "Unexpected error # 3022 occurred : Bad thing", MsgButtons::Ok,
         MsgIcon::Exclamation, MsgAnswer::Ok, 3},
        {53, "Data access error", "Unexpected error # 53 occurred : Bad thing", MsgButtons::Ok,
         MsgIcon::Exclamation, MsgAnswer::Ok, 3},
        {3024, "Data access error", "Unexpected error # 3024 occurred : Bad thing", MsgButtons::Ok,
         MsgIcon::Exclamation, MsgAnswer::Ok, 3},
        {0, "Data access error", "Unexpected error # 0 occurred : Bad thing", MsgButtons::Ok,
         MsgIcon::Exclamation, MsgAnswer::Ok, 3},
        {-1, "Unexpected error", "Unexpected error #-1 occurred : Bad thing", MsgButtons::Ok,
         MsgIcon::Exclamation, MsgAnswer::Ok, 3},
    };
    for (const auto& c : cases) {
        // A fresh script for each row means that last() below can only be the box this row's call
        // put up.
        testsupport::ScriptedDialogs dialogs;
        // The title and answer have to be in place before the call, because the function asks for
        // the answer while it runs.
        dialogs.expectMessage(QString::fromUtf8(c.title), c.answer);
        // "Bad thing" shows up in the text of the unlisted numbers only. The listed ones have
        // fixed texts, which the comparison of the whole text below confirms.
        EXPECT_EQ(ShowEditorFileError(dialogs, c.number, QStringLiteral("Bad thing")), c.action) << c.number;
        const auto& shown = dialogs.last();
        EXPECT_EQ(shown.title, QString::fromUtf8(c.title)) << c.number;
        EXPECT_EQ(shown.text, QString::fromUtf8(c.text)) << c.number;
        EXPECT_EQ(shown.buttons, c.buttons) << c.number;
        EXPECT_EQ(shown.icon, c.icon) << c.number;
    }
}

// Here the number stays at 68 and the answer changes, so a different action can come only from the
// answer. Yes is not in this table; the rows for number 61 above cover it.
TEST(ShowEditorFileError, AnswersMapToTheCallersChoice) {
    struct Case {
        MsgAnswer answer;
        int action;
    } cases[] = {{MsgAnswer::Retry, 0}, {MsgAnswer::Ignore, 1}, {MsgAnswer::Cancel, 2},
                 {MsgAnswer::Abort, 2}, {MsgAnswer::Ok, 3},     {MsgAnswer::No, 3}};
    for (const auto& c : cases) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Disk / File error"), c.answer);
        // The box for 68 offers Retry and Cancel, yet the script also returns Ignore, Abort, Ok
        // and No. This checks the mapping for answers its buttons would not give.
        EXPECT_EQ(ShowEditorFileError(dialogs, 68), c.action) << toString(c.answer).toStdString();
    }
}
