// The desktop's text editor as the system's process service finds it: the desktop's default
// program for text through its desktop entry, else a known editor, else none; never the
// desktop's opener, which counts as started whether or not anything opens the file.
#include "common/services/ProcessService.h"

#include "FakeDesktop.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <optional>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <vector>

using common::EditorCommand;
using common::SystemProcessService;
using testsupport::FakeDesktop;

namespace {

const QString kFile = QStringLiteral("/lab/Certificates/Comment Line 2.txt");

TEST(DesktopExecLine, FieldCodesQuotesAndEscapes) {
    const struct {
        const char* exec;
        QStringList expected;
    } cases[] = {
        {"gedit %U", {"gedit", kFile}},
        {"fancy-edit --new-window %f", {"fancy-edit", "--new-window", kFile}},
        {"plain-edit", {"plain-edit", kFile}}, // no field code: the file goes last
        {"\"/opt/My Editor/edit\" %F", {"/opt/My Editor/edit", kFile}},
        {"edit --title=%c %i %k %F", {"edit", "--title=Notes", kFile}},
        {"edit --ratio=100%% %u", {"edit", "--ratio=100%", kFile}},
        {"edit \"a \\\"b\\\" c\" %f", {"edit", "a \"b\" c", kFile}},
        {"edit \"C:\\\\\\\\dir\" %f", {"edit", "C:\\dir", kFile}},
        {"edit\\s--wait %f", {"edit", "--wait", kFile}},
        {"edit \"not closed %f", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(common::desktopExecArguments(QString::fromUtf8(c.exec), kFile, QStringLiteral("Notes")),
                  c.expected);
    }
}

// The one text of a program, document, folder or text editor that could not be started: what
// failed, the file, folder or program, and what to do; a caller's own text first, without
// naming the target twice.
TEST(LaunchFailureText, NamesWhatFailedTheTargetAndWhatToDo) {
    using common::Launch;
    const QChar cr(13);
    const struct {
        Launch what;
        const char* lead;
        const char* advice; // a fragment of what to do
    } cases[] = {
        {Launch::TextEditor,
         "No text editor could open the file :", "install a text editor (gnome-text-editor"},
        {Launch::Document, "No program could open the file :", "xdg-open"},
        {Launch::Folder, "No file manager could open the folder :", "install a file manager"},
        {Launch::Program, "The program could not be started :", "may be run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lead);
        const QStringList lines = common::launchFailureText(c.what, kFile).split(cr);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.lead));
        EXPECT_EQ(lines[1], kFile);
        EXPECT_TRUE(lines[2].isEmpty());
        EXPECT_TRUE(lines[3].contains(QString::fromUtf8(c.advice))) << lines[3].toStdString();
        EXPECT_TRUE(lines[3].endsWith("then try again."));

        // The caller's own text comes first; one that names the target is followed by the
        // advice alone.
        const QString own = QStringLiteral("The list could not be loaded.");
        EXPECT_EQ(common::launchFailureText(c.what, kFile, own),
                  own + cr + cr + common::launchFailureText(c.what, kFile));
        const QString naming = QStringLiteral("File ") + kFile + QStringLiteral(" could not be loaded.");
        EXPECT_EQ(common::launchFailureText(c.what, kFile, naming), naming + cr + cr + lines[3]);
    }
}

// A program run for its output says whether it could be started at all.
TEST(RunForOutput, SaysWhetherTheProgramStarted) {
    SystemProcessService processes;
    const common::ProgramOutput missing =
        processes.runForOutput(QStringLiteral("/no/such/folder/program"), {}, 5000);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
    const common::ProgramOutput ran =
        processes.runForOutput(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, 10000);
    EXPECT_TRUE(ran.started);
    EXPECT_TRUE(ran.finished);
    EXPECT_EQ(ran.exitCode, 3);
}

class DesktopEditor : public ::testing::Test {
protected:
    FakeDesktop desktop;
    SystemProcessService processes;

    EditorCommand lookup() { return common::textEditorCommand(processes, kFile); }
    QString installed(const QString& name) const { return desktop.bin() + QLatin1Char('/') + name; }
};

TEST_F(DesktopEditor, TheDesktopsDefaultForTextComesFirstThenAKnownEditor) {
    const QByteArray entry =
        "[Desktop Entry]\nType=Application\nName=Fancy\nExec=fancy-edit --new-window %U\n";
    const struct {
        const char* situation;
        QByteArray answer;                                   // xdg-mime's; empty: it fails
        std::vector<std::pair<QString, QByteArray>> entries; // id, text (system folder)
        QStringList programs;                                // installed in the PATH folder
        QString program;                                     // the command found; empty: none
        QStringList arguments;
    } cases[] = {
        {"the default entry's program is installed",
         "fancy.desktop",
         {{"fancy.desktop", entry}},
         {"fancy-edit", "gedit"},
         "fancy-edit",
         {"--new-window", kFile}},
        {"a default that runs in a terminal gives way to a known editor",
         "vim.desktop",
         {{"vim.desktop", "[Desktop Entry]\nType=Application\nExec=vim %F\nTerminal=true\n"}},
         {"vim", "mousepad"},
         "mousepad",
         {kFile}},
        {"a default whose program is not installed gives way",
         "fancy.desktop",
         {{"fancy.desktop", entry}},
         {"kate"},
         "kate",
         {kFile}},
        {"a default whose TryExec is missing gives way",
         "fancy.desktop",
         {{"fancy.desktop", entry + "TryExec=fancy-check\n"}},
         {"fancy-edit", "xed"},
         "xed",
         {kFile}},
        {"the first of several defaults that can open the file",
         "gone.desktop;fancy.desktop",
         {{"fancy.desktop", entry}},
         {"fancy-edit"},
         "fancy-edit",
         {"--new-window", kFile}},
        {"no default: the known editors in their order", "", {}, {"xed", "gedit"}, "gedit", {kFile}},
        {"no default and no editor: none, though the opener is there", "", {}, {"xdg-open"}, "", {}},
        {"a default entry that is not there and no editor", "fancy.desktop", {}, {"fancy-edit"}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        FakeDesktop fresh;
        fresh.defaultTextProgram(c.answer);
        for (const auto& [id, text] : c.entries)
            fresh.entry(id, text);
        for (const QString& program : c.programs)
            fresh.program(program);
        const EditorCommand found = common::textEditorCommand(processes, kFile);
        EXPECT_EQ(found.program,
                  c.program.isEmpty() ? QString() : fresh.bin() + QLatin1Char('/') + c.program);
        EXPECT_EQ(found.arguments, c.arguments);
        EXPECT_EQ(processes.textEditorAvailable(), !c.program.isEmpty());
    }
}

// The desktop's answer may take seconds: the pointer shows the program busy while the desktop
// is asked, and is the program's own again once the answer is in, whatever it was.
TEST_F(DesktopEditor, ThePointerShowsTheProgramBusyWhileTheDesktopIsAsked) {
    class Asking : public SystemProcessService {
    public:
        common::ProgramOutput runForOutput(const QString& program, const QStringList& arguments,
                                           int timeoutMs) override {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            shapes.push_back(pointer ? std::optional<Qt::CursorShape>(pointer->shape()) : std::nullopt);
            return SystemProcessService::runForOutput(program, arguments, timeoutMs);
        }
        std::vector<std::optional<Qt::CursorShape>> shapes; // while asked; nullopt: the program's own
    };
    desktop.program(QStringLiteral("gedit"));
    for (const QByteArray& answer : {QByteArray("fancy.desktop"), QByteArray()}) {
        SCOPED_TRACE(answer.isEmpty() ? "no default" : "a default");
        desktop.defaultTextProgram(answer);
        Asking asking;
        ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(common::textEditorCommand(asking, kFile).program, installed(QStringLiteral("gedit")));
        EXPECT_EQ(asking.shapes, (std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor}));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// The user's applications folder comes before the system's: an entry there that hides the
// program leaves the known editors.
TEST_F(DesktopEditor, TheUsersEntryComesBeforeTheSystems) {
    desktop.defaultTextProgram("fancy.desktop");
    desktop.program("fancy-edit");
    desktop.program("gedit");
    desktop.entry("fancy.desktop", "[Desktop Entry]\nType=Application\nExec=fancy-edit %f\n");
    EXPECT_EQ(lookup().program, installed("fancy-edit"));
    desktop.entry("fancy.desktop", "[Desktop Entry]\nType=Application\nExec=fancy-edit %f\nHidden=true\n",
                  true);
    EXPECT_EQ(lookup().program, installed("gedit"));
}

// A bench without a text editor: editText says it started nothing, where the desktop's
// opener would have been started and failed unseen. With one, the editor gets the file.
TEST_F(DesktopEditor, EditTextStartsTheEditorFoundOrNothing) {
    desktop.failingOpener();
    desktop.defaultTextProgram("");
    EXPECT_FALSE(processes.textEditorAvailable());
    EXPECT_FALSE(processes.editText(kFile));

    desktop.defaultTextProgram("fancy.desktop");
    desktop.entry("fancy.desktop", "[Desktop Entry]\nType=Application\nExec=fancy-edit --new-window %U\n");
    desktop.recordingProgram("fancy-edit");
    ASSERT_TRUE(processes.textEditorAvailable());
    ASSERT_TRUE(processes.editText(kFile));
    // The editor writes its arguments as it starts: they are read once whole.
    const auto recorded = [&] {
        QFile args(desktop.record("fancy-edit"));
        return args.open(QIODevice::ReadOnly) ? QString::fromUtf8(args.readAll()) : QString();
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return recorded() == "--new-window\n" + kFile + "\n"; },
                                       QStringLiteral("the editor started with the file")))
        << recorded().toStdString();
}

} // namespace
