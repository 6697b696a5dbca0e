/*
 * Checks how state words and a few inputs decide which main-window commands are enabled, visible
 * or checked, using snapshots alone and no window. The menu tests mostly start from loadState,
 * pass words such as ENTERCAL, SAVERUN and EXITCAL through apply in order, and read the result by
 * item name. Because apply changes the snapshot in place, the outcome depends on the words before
 * it, and items a word does not name keep their state. Recall has its own rule, built from the
 * option, the user level and whether a run is on, which is also tested directly. One separate test
 * covers the toolbar positions for a given screen width.
 */
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/core/mainwindow/IdentLayout.h"

#include <gtest/gtest.h>

using runval::MenuInputs;
using runval::MenuSnapshot;
using runval::MenuStates;

namespace {

// Inputs without a parameter here keep their defaults, so tests about Zuriv, the user database or
// the connection prompt set those fields afterwards. The load test expects LoginMenu to be on with
// these defaults, so the user database counts as present unless a test says otherwise.
MenuInputs inputs(int recall, const char* level, bool uncWriteMode = false) {
    MenuInputs in;
    in.OptRecallEnabled = recall;
    in.CurrentUserLevel = QString::fromLatin1(level);
    in.UncWriteModePresent = uncWriteMode;
    return in;
}

// Uses the same inputs for loading and for each word. An empty list gives the plain load state.
// The result of apply is dropped, so a misspelt word would pass unnoticed here and show up only in
// the snapshot.
MenuSnapshot after(const QStringList& words, const MenuInputs& in) {
    MenuSnapshot s = MenuStates::loadState(in);
    for (const QString& word : words)
        MenuStates::apply(s, word, in);
    return s;
}

const QString kRecall = QStringLiteral("FileExistCertMenu");

} // namespace

TEST(MenuStates, LoadStateOpensFileCommandsOnly) {
    const MenuSnapshot s = MenuStates::loadState(inputs(1, ""));
    for (const char* on :
         {"FileMenu", "FileCal", "FileCalPriority", "FileCalProc", "FileRepair", "AftAdjMenu", "ResumeMenu",
          "RecoverMenu", "CTracemenu", "FileExitMenu", "LoginMenu", "AboutMenu", "FileExistCertMenu"})
        EXPECT_TRUE(s.enabled(QString::fromLatin1(on))) << on;
    for (const char* off : {"FilePrintTestMenu", "FilePrintJobMenu", "FileSaveCalMenu", "EditMenu",
                            "ControlMenu", "HelpMenu", "NonPrintMenu", "HelpViewPicMenu", "HelpViewFileMenu"})
        EXPECT_FALSE(s.enabled(QString::fromLatin1(off))) << off;
    for (const char* hidden : {"POPMenu", "IntelliStepMenu", "POPFail", "UUTSep", "UUTControlMenu",
                               "UUTAdjMenu", "Sep6", "ControlResetUncert", "Sep100", "VadodSep", "VadodMenu"})
        EXPECT_FALSE(s.visible(QString::fromLatin1(hidden))) << hidden;
    // The buttons of the idle commands are on; those of a run (6 to 12) are off with their
    // menus until a run starts.
    for (int i = 0; i < MenuStates::ButtonCount; ++i)
        EXPECT_EQ(s.enabled(MenuStates::button(i)), i < 6 || i == 13) << i;

    // Same inputs as above except for this flag, so the two Vadod items, hidden in the first
    // snapshot, can only have been shown by it.
    MenuInputs withZuriv = inputs(1, "");
    withZuriv.ZurivPresent = true;
    const MenuSnapshot z = MenuStates::loadState(withZuriv);
    EXPECT_TRUE(z.visible(QStringLiteral("VadodSep")));
    EXPECT_TRUE(z.visible(QStringLiteral("VadodMenu")));
}

// The word sequence from load, and what the run and idle commands show afterwards.
TEST(MenuStates, StateWordsSwitchRunAndIdleCommands) {
    // One flag per case is enough because the run commands are expected to be the exact opposite
    // of the idle ones. The repeated words show that nothing is counted: one EXITCAL is enough to
    // be idle, and a second ENTERCAL does not toggle the run off.
    const struct {
        const char* name;
        QStringList words;
        bool idle; // idle commands on, run commands off
    } cases[] = {
        {"load", {}, true},
        {"enter", {"ENTERCAL"}, false},
        {"enter, exit", {"ENTERCAL", "EXITCAL"}, true},
        {"enter, save", {"ENTERCAL", "SAVERUN"}, false},
        {"exit twice", {"EXITCAL", "EXITCAL"}, true},
        {"enter twice", {"ENTERCAL", "ENTERCAL"}, false},
    };
    // MenuBut_5 and FileExistCertMenu are left out because they also depend on the recall option
    // and the user level; the recall tests cover them.
    const char* idleCommands[] = {"FileCal",    "FileCalPriority", "FileCalProc", "FileRepair",
                                  "AftAdjMenu", "ResumeMenu",      "RecoverMenu", "FileExitMenu",
                                  "LoginMenu",  "MenuBut_0",       "MenuBut_1",   "MenuBut_2",
                                  "MenuBut_3",  "MenuBut_4",       "MenuBut_13"};
    const char* runCommands[] = {"EditMenu",  "ControlMenu", "HelpMenu",   "MenuBut_6",  "MenuBut_7",
                                 "MenuBut_8", "MenuBut_9",   "MenuBut_10", "MenuBut_11", "MenuBut_12"};
    for (const auto& c : cases) {
        const MenuSnapshot s = after(c.words, inputs(1, "ENGINEER"));
        for (const char* name : idleCommands)
            EXPECT_EQ(s.enabled(QString::fromLatin1(name)), c.idle) << c.name << ": " << name;
        for (const char* name : runCommands)
            EXPECT_EQ(s.enabled(QString::fromLatin1(name)), !c.idle) << c.name << ": " << name;
    }
}

TEST(MenuStates, SaveIsOpenedOnlyBySaveRunAndClosedByEveryOtherWord) {
    const MenuInputs in = inputs(1, "");
    EXPECT_TRUE(after({"ENTERCAL", "SAVERUN"}, in).enabled(QStringLiteral("FileSaveCalMenu")));
    EXPECT_FALSE(after({"ENTERCAL", "SAVERUN", "EXITCAL"}, in).enabled(QStringLiteral("FileSaveCalMenu")));
    EXPECT_FALSE(after({"ENTERCAL", "SAVERUN", "ENTERCAL"}, in).enabled(QStringLiteral("FileSaveCalMenu")));

    // SAVERUN changes nothing else.
    MenuSnapshot entered = after({"ENTERCAL"}, in);
    // Works on a copy so the state before SAVERUN stays available. Turning the one expected change
    // back off and comparing whole snapshots catches a change to any other item, without listing
    // them.
    MenuSnapshot saved = entered;
    MenuStates::apply(saved, QStringLiteral("SAVERUN"), in);
    saved.setEnabled(QStringLiteral("FileSaveCalMenu"), false);
    EXPECT_EQ(saved, entered);
}

TEST(MenuStates, ItemsNotNamedKeepTheirState) {
    const MenuInputs in = inputs(1, "");
    // Each item is set to the opposite of its load state: CTracemenu is on at load and is turned
    // off, the two print items are off and are turned on, and POPMenu is hidden and is shown. A
    // word that reset them to their load state would therefore be noticed.
    MenuSnapshot s = MenuStates::loadState(in);
    s.setEnabled(QStringLiteral("CTracemenu"), false);
    s.setEnabled(QStringLiteral("FilePrintJobMenu"), true);
    s.setEnabled(QStringLiteral("FilePrintTestMenu"), true); // opened by the end-of-run review
    s.setVisible(QStringLiteral("POPMenu"), true);
    MenuStates::apply(s, QStringLiteral("ENTERCAL"), in);
    EXPECT_FALSE(s.enabled(QStringLiteral("CTracemenu")));
    EXPECT_TRUE(s.enabled(QStringLiteral("FilePrintJobMenu")));
    EXPECT_TRUE(s.enabled(QStringLiteral("FilePrintTestMenu"))) << "ENTERCAL leaves the print command";
    EXPECT_TRUE(s.visible(QStringLiteral("POPMenu")));
    // EXITCAL does name the test summary item, so that one closes, while CTracemenu stays off as
    // it was set by hand.
    MenuStates::apply(s, QStringLiteral("EXITCAL"), in);
    EXPECT_FALSE(s.enabled(QStringLiteral("FilePrintTestMenu"))) << "EXITCAL closes the print command";
    EXPECT_FALSE(s.enabled(QStringLiteral("CTracemenu")));
}

TEST(MenuStates, ResetUncertaintiesFollowsTheMarkerFile) {
    for (const bool marker : {false, true}) {
        const MenuInputs in = inputs(1, "", marker);
        const MenuSnapshot entered = after({"ENTERCAL"}, in);
        EXPECT_EQ(entered.visible(QStringLiteral("ControlResetUncert")), marker);
        EXPECT_EQ(entered.visible(QStringLiteral("Sep100")), marker);
        // The inputs still report the marker here, so it is EXITCAL itself that hides both items.
        const MenuSnapshot left = after({"ENTERCAL", "EXITCAL"}, in);
        EXPECT_FALSE(left.visible(QStringLiteral("ControlResetUncert")));
        EXPECT_FALSE(left.visible(QStringLiteral("Sep100")));
    }
    // Without the marker, ENTERCAL leaves an item shown by someone else as it is.
    MenuSnapshot s = MenuStates::loadState(inputs(1, ""));
    s.setVisible(QStringLiteral("ControlResetUncert"), true);
    MenuStates::apply(s, QStringLiteral("ENTERCAL"), inputs(1, ""));
    EXPECT_TRUE(s.visible(QStringLiteral("ControlResetUncert")));
}

TEST(MenuStates, OtherWordsAndOtherLetterCaseChangeNothing) {
    const MenuInputs in = inputs(1, "");
    // The word must match exactly. "ENTERCAL " with its trailing space is refused, so words are
    // not trimmed, unlike the user level in the recall test.
    for (const char* word : {"entercal", "ExitCal", "saverun", "", "ENTERCAL ", "RUN"}) {
        // Starts from an entered run, where an accepted "ExitCal" or "saverun" would alter the
        // snapshot. An accepted "entercal" might alter nothing, which is why the return value is
        // checked as well.
        MenuSnapshot s = after({"ENTERCAL"}, in);
        const MenuSnapshot before = s;
        EXPECT_FALSE(MenuStates::apply(s, QString::fromLatin1(word), in)) << word;
        EXPECT_EQ(s, before) << word;
    }
}

// Recall is offered only when the options allow it and the user is not an operator, in
// every state, and the toolbar button always agrees with the menu item.
TEST(MenuStates, RecallFollowsOptionsAndLevelInEveryState) {
    // Option 2 is allowed like 1, while 0 refuses even an administrator. The operator level is
    // recognised in lower case and with spaces around it. An empty level, with nobody logged in,
    // does not count as an operator.
    const struct {
        int option;
        const char* level;
        bool allowed;
    } users[] = {
        {1, "", true},          {1, "ENGINEER", true},       {1, "ADMINISTRATOR", true},
        {1, "OPERATOR", false}, {1, "operator", false},      {1, " OPERATOR ", false},
        {0, "", false},         {0, "ADMINISTRATOR", false}, {2, "ENGINEER", true},
    };
    // SAVERUN without ENTERCAL still counts as idle, because that word opens only the save command
    // and does not start a run.
    const struct {
        QStringList words;
        bool idle;
    } states[] = {
        {{}, true},
        {{"ENTERCAL"}, false},
        {{"ENTERCAL", "SAVERUN"}, false},
        {{"ENTERCAL", "EXITCAL"}, true},
        {{"EXITCAL"}, true},
        {{"SAVERUN"}, true},
    };
    for (const auto& u : users) {
        for (const auto& st : states) {
            const MenuSnapshot s = after(st.words, inputs(u.option, u.level));
            const QString where = QStringLiteral("option %1, level '%2', words %3")
                                      .arg(u.option)
                                      .arg(QString::fromLatin1(u.level), st.words.join(QLatin1Char(',')));
            // Both conditions must hold: an ENGINEER with option 1 has recall after ENTERCAL,
            // EXITCAL but not after ENTERCAL alone, and an OPERATOR has it in neither.
            EXPECT_EQ(s.enabled(kRecall), u.allowed && st.idle) << where.toStdString();
            EXPECT_EQ(s.enabled(MenuStates::button(5)), s.enabled(kRecall)) << where.toStdString();
        }
    }
}

// The last argument says whether the window is idle. The snapshot is loaded with no level, then
// the rule is applied with a new one, as after a login. It must work both ways: off for the
// operator, on again for the engineer, and off for the same engineer once a run is on.
TEST(MenuStates, RecallRuleAfterALoginRespectsTheRun) {
    MenuSnapshot s = MenuStates::loadState(inputs(1, ""));
    MenuStates::applyRecallRule(s, inputs(1, "OPERATOR"), true);
    EXPECT_FALSE(s.enabled(kRecall));
    EXPECT_FALSE(s.enabled(MenuStates::button(5)));
    MenuStates::applyRecallRule(s, inputs(1, "ENGINEER"), true);
    EXPECT_TRUE(s.enabled(kRecall));
    EXPECT_TRUE(s.enabled(MenuStates::button(5)));
    MenuStates::applyRecallRule(s, inputs(1, "ENGINEER"), false);
    EXPECT_FALSE(s.enabled(kRecall));
}

TEST(MenuStates, ConnectionPromptMarkIsTheAbsenceOfTheMarker) {
    MenuInputs in;
    EXPECT_TRUE(MenuStates::loadChecks(in).at(QStringLiteral("AutoConPromptMenu")));
    // The flag is inverted: the marker being present clears the prompt's check mark. The other two
    // marks must not follow it.
    in.NoConPromptPresent = true;
    const auto checks = MenuStates::loadChecks(in);
    EXPECT_FALSE(checks.at(QStringLiteral("AutoConPromptMenu")));
    EXPECT_TRUE(checks.at(QStringLiteral("AutoPromptMenu")));
    EXPECT_TRUE(checks.at(QStringLiteral("RunCalMenu")));
}

TEST(ToolbarPlaces, ProgressBarByScreenWidth) {
    using runval::placeToolbar;
    const int window = 12000, actionWidth = 3060, picture = 360, design = 9165;
    // The width has to match a listed value exactly: 11999, one less than 12000, falls back to the
    // design place.
    const struct {
        int screen;
        int progLeft;
    } cases[] = {
        {9600, window - 3100},  {12000, window - 3600},
        {15360, window - 4500}, {28800, design}, // 1920 pixels: not a listed width, the design place stays
        {11999, design},
    };
    for (const auto& c : cases) {
        // For screen 9600 the progress bar starts at 12000 - 3100 = 8900 and is 3000 wide, the
        // action label starts at 8900 - 3060 - 200 = 5640, and comLeft is 9600 - 360 = 9240. The
        // label is placed from the bar's final position, so with the design place it starts at
        // 9165 - 3260 = 5905.
        const auto p = placeToolbar(window, c.screen, design, actionWidth, picture);
        EXPECT_EQ(p.progBarLeft, c.progLeft) << c.screen;
        EXPECT_EQ(p.progBarWidth, window / 4) << c.screen;
        EXPECT_EQ(p.actionLabLeft, c.progLeft - actionWidth - 200) << c.screen;
        EXPECT_EQ(p.comLeft, c.screen - picture) << c.screen;
    }
}

// Each toolbar button offers what its menu command offers, in every state and for every
// user: no button starts what the menus refuse.
TEST(MenuStates, EveryToolbarButtonFollowsItsMenuCommand) {
    // Several buttons share one menu: 6 and 7 follow EditMenu, 8 to 10 ControlMenu, and 11 and 12
    // HelpMenu. A new button needs a pair here to be covered.
    const struct {
        int button;
        const char* item;
    } pairs[] = {{0, "FileCal"},     {1, "FileCalPriority"},   {2, "FileCalProc"},  {3, "FileRepair"},
                 {4, "AftAdjMenu"},  {5, "FileExistCertMenu"}, {6, "EditMenu"},     {7, "EditMenu"},
                 {8, "ControlMenu"}, {9, "ControlMenu"},       {10, "ControlMenu"}, {11, "HelpMenu"},
                 {12, "HelpMenu"},   {13, "ResumeMenu"}};
    // The last sequence enters a second run after leaving the first, so a button that failed to
    // switch back would be caught.
    const QStringList sequences[] = {{},
                                     {"ENTERCAL"},
                                     {"ENTERCAL", "SAVERUN"},
                                     {"ENTERCAL", "EXITCAL"},
                                     {"EXITCAL"},
                                     {"ENTERCAL", "EXITCAL", "ENTERCAL"}};
    for (const char* level : {"", "OPERATOR", "ENGINEER", "ADMINISTRATOR"})
        for (int recall : {0, 1})
            for (const QStringList& words : sequences) {
                const MenuSnapshot s = after(words, inputs(recall, level));
                // Compares the button with its item, not with a fixed value, so this only proves
                // that they agree. Whether the shared state is the right one is checked by the
                // tests above.
                for (const auto& p : pairs)
                    EXPECT_EQ(s.enabled(MenuStates::button(p.button)), s.enabled(QString::fromLatin1(p.item)))
                        << "level '" << level << "', recall " << recall << ", words '"
                        << words.join(' ').toStdString() << "': button " << p.button << " and " << p.item;
            }
}

// The login command is offered while idle and only when there are users to log in.
TEST(MenuStates, LoginIsOfferedOnlyWithUsersAndWhileIdle) {
    // The rows without users that end in EXITCAL matter most: returning to idle switches the idle
    // commands back on, and the login command must not come back with them.
    const struct {
        bool users;
        QStringList words;
        bool offered;
    } cases[] = {
        {true, {}, true},   {true, {"ENTERCAL"}, false}, {true, {"ENTERCAL", "EXITCAL"}, true},
        {false, {}, false}, {false, {"EXITCAL"}, false}, {false, {"ENTERCAL", "EXITCAL"}, false},
    };
    for (const auto& c : cases) {
        MenuInputs in = inputs(1, "ADMINISTRATOR");
        // Set before after() is called, because both loadState and each apply read it from the
        // same inputs.
        in.UserDatabasePresent = c.users;
        EXPECT_EQ(after(c.words, in).enabled(QStringLiteral("LoginMenu")), c.offered)
            << "users " << c.users << ", words '" << c.words.join(' ').toStdString() << "'";
    }
}
