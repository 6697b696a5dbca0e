// Prompt files of a test: names kept inside the prompt folder, text prompts edited through
// the process service, pictures picked and copied (asking before replacing), command help.
#include "procedure-editor/editor/core/PromptFiles.h"

#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace stenrow;
using common::MsgAnswer;
using testsupport::ProcessCall;

namespace {

// Tests the prompt file buttons on a real temporary folder, with scripted dialogs for the answers
// and a recording service in place of started programs. A test queues the dialogs it expects,
// calls edit, browse or viewFolder, and then compares the returned name, the files on disk and the
// recorded calls. The returned name is what the box should hold: no value leaves the box as it is,
// an empty string clears it. Dialogs must be queued before the call that shows them, in the order
// they appear.
class PromptFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.file("34401A [PROC4]/Prompt Files");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // Makes the parent folders too, so tests can write straight into subfolders. A failed
    // assertion only leaves this helper; the calling test carries on.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker text keeps a file that can't be opened apart from an empty one. Tests that expect
    // a newly created empty prompt rely on the difference.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Builds a new object for each call, so whatever one call passes on to the next must lie in
    // the folder and not in the object.
    PromptFiles prompts() { return PromptFiles(folder, dialogs, processes); }

    testsupport::TempDir dir;
    QString folder;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingProcessService processes;
};

// Needs no fixture: names are judged by their text alone, and the folder passed in does not have
// to exist.
TEST(PromptNames, RulesForEachKindOfPrompt) {
    struct Case {
        const char* name;
        PromptKind kind;
        bool allowed;
    };
    // A before-test prompt must be a plain file name, while a calibration prompt may have one
    // subfolder, written with either slash. Absolute paths, drive letters, parent folders and a
    // name ending in a separator are turned down. The limit is 20 characters: the 20-digit name
    // passes and the 21-digit one does not.
    const Case cases[] = {
        {"", PromptKind::BeforeTest, true},
        {"BP_Test_7.txt", PromptKind::BeforeTest, true},
        {"start.BMP", PromptKind::BeforeTest, true},
        {"12345678901234567890", PromptKind::BeforeTest, true},
        {"123456789012345678901", PromptKind::BeforeTest, false}, // over 20 characters
        {"video\\start.avi", PromptKind::Calibration, true},      // one level, as stored
        {"video/start.avi", PromptKind::Calibration, true},
        {"video\\start.avi", PromptKind::BeforeTest, false},
        {"a\\b\\c.txt", PromptKind::Calibration, false},
        {"..\\x.txt", PromptKind::Calibration, false},
        {"../../etc/passwd", PromptKind::BeforeTest, false},
        {"..", PromptKind::BeforeTest, false},
        {"/etc/passwd", PromptKind::BeforeTest, false},
        {"C:\\pics\\a.bmp", PromptKind::Calibration, false},
        {"\\a.txt", PromptKind::Calibration, false},
        {"video\\", PromptKind::Calibration, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!promptNameProblem(c.name, c.kind).has_value(), c.allowed);
        // An empty name is allowed, as a test need not have a prompt, but it has no path. That is
        // why the name must also be non-empty here.
        EXPECT_EQ(promptFilePath("/lab/p", c.name, c.kind).has_value(), c.allowed && *c.name);
    }
    EXPECT_TRUE(
        promptNameProblem("123456789012345678901", PromptKind::BeforeTest)->contains("20 characters"));
    EXPECT_TRUE(promptNameProblem("../x.txt", PromptKind::BeforeTest)->contains("'Prompt Files' folder"));
    // The name is stored with a backslash, but the path is built with forward slashes.
    EXPECT_EQ(*promptFilePath("/lab/p", "video\\start.avi", PromptKind::Calibration),
              "/lab/p/video/start.avi");
}

TEST_F(PromptFilesTest, EditCreatesTheDefaultPromptAndStartsTheEditorWithOneArgument) {
    // With an empty box the name is made from the kind and the test number: BP for a prompt before
    // the test and 7 give "BP_Test_7.txt". Calibration prompts start with CP, as below.
    const auto name = prompts().edit(PromptKind::BeforeTest, "", 7);
    ASSERT_EQ(name, QString("BP_Test_7.txt"));
    const QString path = folder + "/BP_Test_7.txt";
    EXPECT_TRUE(QFileInfo(path).isFile());
    // Empty content, not the missing marker, shows that the file was created before the editor was
    // started on it.
    EXPECT_EQ(read(path), QByteArray());
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.calls()[0].kind, ProcessCall::Kind::EditText);
    EXPECT_EQ(processes.calls()[0].program, path);

    // An existing prompt is opened as it is, never emptied.
    write(folder + "/CP_Test_3.txt", "Connect the leads");
    EXPECT_EQ(prompts().edit(PromptKind::Calibration, "", 3), QString("CP_Test_3.txt"));
    EXPECT_EQ(read(folder + "/CP_Test_3.txt"), "Connect the leads");
    // A name in a subfolder of a calibration prompt, found without regard to case.
    write(folder + "/Video/notes.txt", "n");
    EXPECT_EQ(prompts().edit(PromptKind::Calibration, "video\\notes.txt", 3), QString("video\\notes.txt"));
    // The box keeps the spelling it had, "video", while the editor gets the real path with the
    // folder as it is named on disk. On a case-sensitive file system the stored spelling would not
    // open the file.
    EXPECT_EQ(processes.calls().back().program, folder + "/Video/notes.txt");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PromptFilesTest, EditRefusesPicturesAndNamesOutsideThePromptFolder) {
    // Both names are turned down as not being text, the second because its extension is in
    // capitals.
    for (const char* box : {"logo.bmp", "NOTE.TXT"}) {
        dialogs.expectMessage("Cannot Edit File");
        EXPECT_FALSE(prompts().edit(PromptKind::BeforeTest, box, 1).has_value()) << box;
    }
    EXPECT_EQ(dialogs.last().text, "Only text files can be edited within Stenrow,\r"
                                   "Please use another program to edit your bitmap images or video files.");
    // These names all end in .txt, so they get past the file type check and are stopped by the
    // folder rule. The last one fails because a before-test prompt may not have a subfolder.
    for (const char* box : {"../../x.txt", "/tmp/x.txt", "sub\\x.txt"}) {
        dialogs.expectMessage("Prompt File Name Not Valid");
        EXPECT_FALSE(prompts().edit(PromptKind::BeforeTest, box, 1).has_value()) << box;
    }
    // A refusal comes before any program is started and before any file is created.
    EXPECT_TRUE(processes.calls().empty());
    EXPECT_FALSE(QFile::exists(dir.file("x.txt")));
}

// Nothing opens the file or folder: each button's box names it and says what to do.
TEST_F(PromptFilesTest, WhatNothingOpensIsNamedWithWhatToDo) {
    const QString programs = dir.file("Programs");
    ASSERT_TRUE(QDir().mkpath(programs));
    const QString help = programs + "/Instrument Control Commands.txt";
    // The last three fields are the arguments of launchFailureText, from which the expected
    // message is built. The folder case has no text of its own and passes an empty string. Inside
    // press, edit still returns the name when the editor fails to start, while openCommandHelp
    // reports false.
    const struct {
        const char* name;
        std::function<void()> press;
        const char* title;
        common::Launch what;
        QString target;
        QString own; // the button's own text, naming the target
    } cases[] = {
        {"Text File",
         [&] { EXPECT_EQ(prompts().edit(PromptKind::BeforeTest, "", 2), QString("BP_Test_2.txt")); },
         "Could not load file", common::Launch::TextEditor, folder + "/BP_Test_2.txt",
         "File " + folder + "/BP_Test_2.txt could not be loaded."},
        {"View Folder", [&] { prompts().viewFolder(); }, "Could not open folder", common::Launch::Folder,
         folder, QString()},
        {"command help", [&] { EXPECT_FALSE(openCommandHelp(programs, dialogs, processes)); },
         "Could not load file", common::Launch::TextEditor, help, "File " + help + " could not be loaded."},
    };
    // From here on the service reports failure for every launch, so each button has to show its
    // message.
    processes.setSucceeds(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected box is queued before the button is pressed, because the dialog is answered
        // during the call.
        dialogs.expectMessage(QString::fromUtf8(c.title));
        c.press();
        dialogs.verify();
        EXPECT_EQ(dialogs.last().text, common::launchFailureText(c.what, c.target, c.own));
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    }
}

TEST_F(PromptFilesTest, BrowseCopiesABeforeTestPromptAndAsksBeforeReplacing) {
    const QString elsewhere = dir.file("pics/start.BMP");
    write(elsewhere, "new picture");
    // Two dialogs in a fixed order: the file picker, which returns the outside picture, then the
    // notice that it was copied.
    dialogs.expectFile("Prompt Files", elsewhere).expectMessage("File Copied To Procedure Folder");
    EXPECT_EQ(prompts().browse(PromptKind::BeforeTest), QString("start.BMP"));
    EXPECT_EQ(read(folder + "/start.BMP"), "new picture");
    EXPECT_TRUE(
        dialogs.last().text.startsWith("File 'start.BMP' has been copied from its original location :"));

    // The same name again: No leaves both files and the box as they were.
    write(elsewhere, "another picture");
    dialogs.expectFile("Prompt Files", elsewhere).expectMessage("Replace Prompt File", MsgAnswer::No);
    // No value is returned, not an empty string, so the caller keeps the name already in the box.
    EXPECT_FALSE(prompts().browse(PromptKind::BeforeTest).has_value());
    EXPECT_EQ(read(folder + "/start.BMP"), "new picture");
    EXPECT_EQ(read(elsewhere), "another picture");
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.last().defaultButton, 1); // Enter answers No

    // Yes replaces it.
    dialogs.expectFile("Prompt Files", elsewhere)
        .expectMessage("Replace Prompt File", MsgAnswer::Yes)
        .expectMessage("File Copied To Procedure Folder");
    EXPECT_EQ(prompts().browse(PromptKind::BeforeTest), QString("start.BMP"));
    EXPECT_EQ(read(folder + "/start.BMP"), "another picture");

    // A file already in the prompt folder is named without copying or asking.
    dialogs.expectFile("Prompt Files", folder + "/start.BMP");
    EXPECT_EQ(prompts().browse(PromptKind::BeforeTest), QString("start.BMP"));
}

TEST_F(PromptFilesTest, BrowseOutcomes) {
    // The files are made once and used by all the cases. None of the cases is expected to add a
    // file to the prompt folder.
    write(folder + "/video/start.avi", "v");
    write(dir.file("outside.avi"), "v");
    write(dir.file("notes.doc"), "d");
    write(dir.file("a_very_long_picture_name.bmp"), "p");
    struct Case {
        PromptKind kind;
        // No value here stands for a picker that was cancelled.
        std::optional<QString> chosen;
        std::optional<QString> stored; // nullopt: the box is left as it is
        const char* box;               // the box shown, if any
    };
    // A calibration file must already lie in the prompt folder and is stored relative to it with a
    // backslash; one from outside is not copied, and the box is cleared. A wrong file type clears
    // the box as well. The long picture name has 28 characters, over the limit of 20, and leaves
    // the box alone.
    const Case cases[] = {
        {PromptKind::Calibration, folder + "/video/start.avi", QString("video\\start.avi"), nullptr},
        {PromptKind::Calibration, dir.file("outside.avi"), QString(), "File type / Path not Valid"},
        {PromptKind::BeforeTest, dir.file("notes.doc"), QString(), "File type / Path not Valid"},
        {PromptKind::BeforeTest, std::nullopt, std::nullopt, nullptr}, // cancelled
        {PromptKind::BeforeTest, dir.file("a_very_long_picture_name.bmp"), std::nullopt,
         "Prompt File Name Not Valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("<cancel>").toStdString());
        dialogs.expectFile("Prompt Files", c.chosen);
        if (c.box)
            dialogs.expectMessage(c.box);
        // Comparing the optionals keeps "leave the box" and "clear the box" apart; comparing plain
        // strings would let one pass for the other.
        EXPECT_EQ(prompts().browse(c.kind), c.stored);
        // Checked after each case, so that a dialog that never appeared is reported under the case
        // that expected it.
        dialogs.verify();
    }
    // The name has to be checked before the copy, otherwise the refused picture would be left
    // behind in the folder.
    EXPECT_FALSE(QFile::exists(folder + "/a_very_long_picture_name.bmp"));
}

TEST_F(PromptFilesTest, ViewFolderAndCommandHelp) {
    prompts().viewFolder();
    ASSERT_EQ(processes.calls().size(), 1u);
    // A folder goes out as a document to open, while prompts and the command help are sent to the
    // text editor.
    EXPECT_EQ(processes.calls()[0].kind, ProcessCall::Kind::OpenDocument);
    EXPECT_EQ(processes.calls()[0].program, folder);

    const QString programs = dir.file("Programs");
    ASSERT_TRUE(QDir().mkpath(programs));
    // The help file does not exist yet, so this first call creates it empty and then opens it.
    EXPECT_TRUE(openCommandHelp(programs, dialogs, processes));
    const QString help = programs + "/Instrument Control Commands.txt";
    EXPECT_TRUE(QFileInfo(help).isFile());
    EXPECT_EQ(read(help), QByteArray());
    EXPECT_EQ(processes.calls().back().kind, ProcessCall::Kind::EditText);
    EXPECT_EQ(processes.calls().back().program, help);
    // Kept as written once it exists.
    write(help, "@01 p1>CR");
    EXPECT_TRUE(openCommandHelp(programs, dialogs, processes));
    EXPECT_EQ(read(help), "@01 p1>CR");
}

} // namespace
