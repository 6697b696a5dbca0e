// The prompt screens without their windows: the prompt folder, the kinds of prompt files, a
// missing file's box, names from stored text kept inside the prompt folder, the video started
// in the desktop's player, the cold junction, and the 5051's flash byte and port writes.
#include "calibration-run/testing/screens/PromptLogic.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "QStringPrinter.h"
#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"
#include "SimDioCard.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace promptlogictest {

using runval::PromptFileKind;

// The kind depends on the ending alone; no file has to exist. An unknown ending gives Other and is
// not taken as text.
TEST(PromptKind, TheNamesEndingTellsTheKindInAnyCase) {
    struct Case {
        const char* name;
        PromptFileKind kind;
    } cases[] = {{"leads.txt", PromptFileKind::Text},  {"LEADS.TXT", PromptFileKind::Text},
                 {"a.bmp", PromptFileKind::Picture},   {"a.Jpg", PromptFileKind::Picture},
                 {"clip.MPEG", PromptFileKind::Video}, {"clip.mpg", PromptFileKind::Video},
                 {"clip.avi", PromptFileKind::Video},  {"clip.wmv", PromptFileKind::Video},
                 {"clip.dat", PromptFileKind::Video},  {"notes.doc", PromptFileKind::Other}};
    for (const Case& c : cases)
        EXPECT_EQ(runval::PromptKindOf(c.name), c.kind) << c.name;
}

// Builds a small folder tree on disk for each test, with Procedures and Help side by side, since
// Help is looked for next to the procedure folder. Player starts are only recorded, so no video
// opens.
class PromptLogicTest : public ::testing::Test {
protected:
    PromptLogicTest() {
        QDir(dir.path()).mkpath("Procedures");
        QDir(dir.path()).mkpath("Help");
        // The path ends with a slash, and the folder names are appended to it in that form.
        program.Paths.ProcPath = dir.file("Procedures") + "/";
        // Model and procedure together name the model's own prompt folder, "DM-100 [proc1]". It is
        // not created here, so a test uses Help unless it makes that folder itself.
        setup.Unit.CurModelNo = "DM-100";
        setup.ProcName = "proc1";
        run.TestNumber = 4;
        run.CurrentTest.BeforeTestPrompt = "Connect the leads";
    }
    // Creates the folders on the way to the file as well. A failed ASSERT leaves only this helper,
    // not the calling test, which then goes on without the file.
    void write(const QString& relative, const QByteArray& bytes) {
        QDir(dir.path()).mkpath(QFileInfo(dir.file(relative)).path());
        QFile f(dir.file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    testsupport::TempDir dir;
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingProcessService processes;
};

TEST_F(PromptLogicTest, PromptFilesComeFromTheModelsFolderOrElseFromHelp) {
    EXPECT_EQ(runval::PromptFolder(program.Paths.ProcPath, "DM-100", "proc1"), dir.file("Help"));
    QDir(dir.path()).mkpath("Procedures/dm-100 [PROC1]"); // found without regard to case
    // Only the model's folder was made, not "Prompt Files" in it, so the answer depends on the
    // former alone. The path carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(runval::PromptFolder(program.Paths.ProcPath, "DM-100", "proc1"),
              dir.file("Procedures/dm-100 [PROC1]/Prompt Files"));
}

TEST_F(PromptLogicTest, ATextPromptIsReadLineByLineAndAMissingOneIsSaidWithItsPath) {
    // The content covers three rules: blanks around a line are cut, an empty line between others
    // is kept, and the final line break adds no further line. The file's name differs in case from
    // the one asked for below.
    write("Help/Leads.TXT", "  Red to HI  \r\n\r\nBlack to LO\r\n");
    const auto content = runval::LoadPromptFile(run, "leads.txt", dialogs, &processes);
    EXPECT_FALSE(content.missing);
    EXPECT_EQ(content.lines, (QStringList{"Red to HI", "", "Black to LO"}));

    dialogs.expectMessage("Error Opening Text Help File");
    const auto missing = runval::LoadPromptFile(run, "other.txt", dialogs, &processes);
    EXPECT_TRUE(missing.missing);
    // The box shows the full path that was tried, with the name as the test stores it.
    EXPECT_EQ(dialogs.last().text,
              "Runval could not open the text file '" + dir.file("Help/other.txt") + "'.");
}

TEST_F(PromptLogicTest, AStoredNameCannotReachOutsideThePromptFolder) {
    // The file really exists one level above Help, so simply joining folder and name would find
    // it. The missing result below therefore comes from the name being refused.
    write("secret.txt", "not a prompt");
    dialogs.expectMessage("Error Opening Text Help File");
    const auto content = runval::LoadPromptFile(run, "../secret.txt", dialogs, &processes);
    EXPECT_TRUE(content.missing);
    EXPECT_TRUE(content.lines.isEmpty());
    EXPECT_TRUE(content.path.startsWith(dir.file("Help/"))) << content.path.toStdString();
}

TEST_F(PromptLogicTest, APromptInOneSubfolderAsTheEditorStoresItIsFound) {
    QDir(dir.path()).mkpath("Procedures/DM-100 [PROC1]/Prompt Files");
    write("Procedures/DM-100 [PROC1]/Prompt Files/Video/Steps.TXT", "Set the range\r\n");
    // The stored name uses a backslash and other capitals than the disk. One subfolder is allowed,
    // and the returned path has the spelling on disk.
    const auto content = runval::LoadPromptFile(run, "video\\steps.txt", dialogs, &processes);
    EXPECT_FALSE(content.missing);
    EXPECT_EQ(content.path, dir.file("Procedures/DM-100 [PROC1]/Prompt Files/Video/Steps.TXT"));
    EXPECT_EQ(content.lines, QStringList{"Set the range"});

    // A second level, or a climb out of the folder, stays one name inside the prompt folder.
    write("Procedures/DM-100 [PROC1]/Prompt Files/a/b/deep.txt", "deep");
    // The first name points at a file that exists, so it is the depth that is refused. The parent
    // of the returned path is the prompt folder itself, which shows that the whole name was kept
    // as one file name.
    for (const char* name : {"a\\b\\deep.txt", "video\\..\\..\\secret.txt"}) {
        dialogs.expectMessage("Error Opening Text Help File");
        const auto refused = runval::LoadPromptFile(run, name, dialogs, &processes);
        EXPECT_TRUE(refused.missing) << name;
        EXPECT_EQ(QFileInfo(refused.path).path(), dir.file("Procedures/DM-100 [PROC1]/Prompt Files")) << name;
    }
}

TEST_F(PromptLogicTest, AConnectionPromptPictureIsTakenFromItsFullPath) {
    write("Connection Prompts/DC Voltage.jpg", "JPEG");
    // A full path is used as it stands and is not looked for in Help; only the case of its letters
    // is adapted to the disk. The file holds four letters and no image, so loading does not decode
    // the picture.
    const auto content =
        runval::LoadPromptFile(run, dir.file("connection prompts/dc voltage.JPG"), dialogs, &processes);
    EXPECT_EQ(content.kind, PromptFileKind::Picture);
    EXPECT_FALSE(content.missing);
    EXPECT_EQ(content.path, dir.file("Connection Prompts/DC Voltage.jpg"));
}

TEST_F(PromptLogicTest, AVideoStartsInTheDesktopsPlayerWithTheFileAsOneArgument) {
    write("Help/My Clip.mpg", "MPEG");
    // Without a prompt text of its own, the test gets the standard sentence about the video.
    run.CurrentTest.BeforeTestPrompt.clear();
    const auto content = runval::LoadPromptFile(run, "my clip.MPG", dialogs, &processes);
    EXPECT_TRUE(content.videoStarted);
    EXPECT_EQ(content.promptText, "Please see video (video can be paused or restarted)...");
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().program, "xdg-open");
    // The name contains a space and must stay one argument; split at the space, the player would
    // look for two files.
    EXPECT_EQ(processes.last().arguments, QStringList{dir.file("Help/My Clip.mpg")});

    // No player starts: the box names the video and what to do.
    processes.setSucceeds(false);
    // The file is still there but starting the player fails, a different case from the missing
    // file further down, though both boxes have the same title.
    dialogs.expectMessage("Error Opening Video File");
    EXPECT_FALSE(runval::LoadPromptFile(run, "my clip.MPG", dialogs, &processes).videoStarted);
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::Document, dir.file("Help/My Clip.mpg"),
                                        "Runval could not open the video file '" +
                                            dir.file("Help/My Clip.mpg") + "'."));
    processes.setSucceeds(true);
    // The earlier starts are forgotten so that the empty list at the end speaks for the missing
    // video alone.
    processes.clear();

    // A prompt text of the test's own replaces the standard sentence, and it is kept even when the
    // video is missing.
    run.CurrentTest.BeforeTestPrompt = "Watch first";
    dialogs.expectMessage("Error Opening Video File");
    const auto missing = runval::LoadPromptFile(run, "gone.avi", dialogs, &processes);
    EXPECT_EQ(missing.promptText, "Watch first");
    EXPECT_FALSE(missing.videoStarted);
    EXPECT_TRUE(processes.calls().empty()) << "nothing started for a missing video";
}

TEST(FlashByte, TheByteFollowsTheQuantityAndTheTerminals) {
    // The letter at the quantity's position in the terminals decides: A gives 32 and M gives 64.
    // An A at position 1 does not count for AC voltage, which looks at position 3, so that row
    // gives 64. The size of the current matters too: 5A gives 16 where 2A gives 64 with the same
    // terminals. The frequency may have a decimal comma.
    struct Case {
        const char* kind;
        const char* nominal;
        const char* frequency;
        const char* terminals;
        bool textScreen;
        int byte;
    } cases[] = {
        {"Falwick", "10V", "0", "MMMMMMMM", false, 128},
        {"Dorvanex", "5A", "0", "MMMMMMMM", false, 16},
        {"Dorvanex", "2A", "0", "MMMMMMMM", false, 64},
        {"Dorvanex", "2A", "0", "MAMMMMMM", false, 32},     // position 2: DC current
        {"Dorvanex", "10V", "1000", "MMAMMMMM", false, 32}, // position 3: AC voltage
        {"Dorvanex", "10V", "0,5", "MMAMMMMM", false, 32},  // half a hertz is AC too
        {"Dorvanex", "10V", "1000", "AMMMMMMM", false, 64},
        {"Dorvanex", "100W", "0", "AAAAAAAA", false, 64}, // no terminal for watts
        {"Harnlode", "10mV", "0", "AAAAAAAA", true, 0},   // the text screen's scope pattern
        {"Harnlode", "10mV", "0", "AAAAAAAA", false, 32},
    };
    for (const Case& c : cases) {
        // A fresh record for each row, so nothing from the row before can affect the byte.
        runval::CurrentTestData t;
        t.TestKind = c.kind;
        t.NominalText = c.nominal;
        t.FrequencyText = c.frequency;
        EXPECT_EQ(runval::FlashByte(t, c.terminals, c.textScreen), c.byte) << c.kind << " " << c.nominal;
    }
}

TEST(PromptFlasher, EachTickFlipsThePhaseAndWritesTheStrobeSequence) {
    testsupport::SimDioCard card(768);
    runval::dio::DioCard dio(card, 768);
    runval::PromptFlasher flasher(dio, 32, false);
    // Two ticks cover a whole cycle: the first writes the byte to port 768, the second writes 0.
    // On port 769 the same four values follow in each tick, whatever the phase.
    flasher.tick();
    flasher.tick();
    EXPECT_EQ(card.valuesOf(768), (std::vector<int>{32, 0}));
    EXPECT_EQ(card.valuesOf(769), (std::vector<int>{26, 10, 26, 16, 26, 10, 26, 16}));

    card.clear();
    // In this mode the byte passed in is 0, yet the first tick writes 8, so the pattern does not
    // come from that byte. The sequence on port 769 is one value shorter, three a tick.
    runval::PromptFlasher scope(dio, 0, true);
    scope.tick();
    scope.tick();
    EXPECT_EQ(card.valuesOf(768), (std::vector<int>{8, 0}));
    EXPECT_EQ(card.valuesOf(769), (std::vector<int>{26, 10, 26, 26, 10, 26}));
}

TEST(ColdJunction, ThermocoupleTestsOfferTheChoiceAndThe8405UsesItsOwnReference) {
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    run.CurrentTest.TestKind = "Dorvanex";
    // Set after the run was built, and the run still reports it: until a temperature is entered
    // for the run itself, it uses the setup's.
    setup.ColdJunctionTemp = "21.5";
    // Functions 13 and 20 offer the choice, while 12 and 21 on either side do not. The box is
    // enabled according to the calibrator and not the function, so it counts as enabled even where
    // nothing is shown.
    struct Case {
        const char* function;
        const char* calibrator;
        bool shown;
        bool enabled;
        const char* temperature;
    } cases[] = {{"13", "5500", true, true, "21.5"},
                 {"20", "8405", true, false, "0.0"},
                 {"12", "5500", false, true, "21.5"},
                 {"21", "5500", false, true, "21.5"}};
    for (const Case& c : cases) {
        run.CurrentTest.Function = c.function;
        program.Roles.CalibratorModel = c.calibrator;
        const auto v = runval::ColdJunctionFor(run);
        EXPECT_EQ(v.shown, c.shown) << c.function;
        EXPECT_EQ(v.boxEnabled, c.enabled) << c.function;
        EXPECT_EQ(v.temperature, c.temperature) << c.function;
    }
    program.Roles.CalibratorModel = "5500";
    // The result is the opposite of the choice: false for the automatic reference, true when the
    // temperature is to be entered by hand.
    EXPECT_FALSE(runval::ChooseColdJunction(run, true));
    EXPECT_TRUE(run.ColdJunctionAuto);
    EXPECT_TRUE(runval::ChooseColdJunction(run, false));
    // A text that is no number is refused and the temperature before it stays in force.
    EXPECT_FALSE(runval::SetColdJunctionTemp(run, "warm")) << "not a temperature";
    EXPECT_EQ(run.coldJunctionTemp(), "21.5");
    // The new value belongs to the run alone and from now on takes the place of the setup's.
    EXPECT_TRUE(runval::SetColdJunctionTemp(run, "23.0"));
    EXPECT_EQ(run.coldJunctionTemp(), "23.0");
    EXPECT_EQ(setup.ColdJunctionTemp, "21.5") << "the entry screen's room temperature stays";
}

TEST(TextPromptCaption, NamesTheTestItsNominalAndItsMarks) {
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    // The results need room for row 4 before that row is marked below.
    run.RunResults.reset(4);
    run.TestNumber = 4;
    run.CurrentTest.Title = "DCV 10V";
    run.CurrentTest.NominalText = "10V";
    run.CurrentTest.FourWire = true;
    run.CurrentTest.CoilTurns = 10;
    // This value in the test's result row adds the [Non-Printing] mark. The other marks come from
    // the current test's own fields, and the caption puts them in a fixed order: four-wire, coil,
    // printing.
    run.RunResults.row(4)[runval::ResultRow::Prn_Type] = "3";
    EXPECT_EQ(runval::TextPromptCaption(run),
              "Test Number 4 : DCV 10V [Nominal Value 10V] 4-Wire Mode : 10 turn coil in use [Non-Printing]");
}

} // namespace promptlogictest
