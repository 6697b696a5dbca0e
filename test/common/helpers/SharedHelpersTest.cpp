/*
 * Checks the shared helpers for pauses, file errors, paths, command lines and opening documents
 * without starting a program or showing a box. The helpers receive a clock, a process service and
 * a dialog service as arguments; the tests pass in recording or scripted ones, set the outcome
 * first, call the helper, then read back what was recorded. Most cases sit in tables, one row to a
 * call. The tests that need files work in a temporary folder, and those for technical notes share
 * a fixture that lays out a small lab tree.
 */
#include "common/helpers/SharedHelpers.h"

#include "QStringPrinter.h"
#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace common;
using namespace common::helpers;
using testsupport::ProcessCall;

namespace {

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file. The
// tests that expect an empty new file depend on this.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// True only when all the bytes were accepted. The file is closed as f goes out of scope, so the
// helper under test can open it straight after.
bool writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Both readings come from the virtual clock, so the result does not depend on the machine's speed.
// Even a pause of 0 seconds has to move the clock on.
TEST(PauseSeconds, WaitsMoreThanAskedOnTheClock) {
    for (double seconds : {0.0, 0.2, 1.5, 3.0}) {
        VirtualClock clock;
        const QDateTime before = clock.now();
        PauseSeconds(clock, seconds);
        const qint64 waitedMs = before.msecsTo(clock.now());
        EXPECT_GT(waitedMs, 0) << seconds;
        EXPECT_GE(waitedMs, static_cast<qint64>(seconds * 1000)) << seconds;
        // The whole wait is one pause of the clock, not a loop of short ones.
        EXPECT_EQ(clock.pauseCount(), 1);
    }
}

TEST(PauseSeconds, EndsAcrossMidnight) {
    // Two seconds from 23:59:59.500 end at 00:00:01.500 the next day. A wait that compared only
    // the time of day would go wrong here, as that falls back to zero at midnight.
    VirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59, 500)));
    PauseSeconds(clock, 2);
    EXPECT_EQ(clock.now().date(), QDate(2026, 1, 6));
    EXPECT_GE(clock.now().time(), QTime(0, 0, 1, 500));
}

// The result is 0 for Retry, 2 for Cancel and 3 for Ok. A full disk (61) gives 3 for both Yes and
// No, unlike the procedure editor's box, where Yes gives 0.
TEST(ShowFileError, EveryListedNumberShowsItsBox) {
    struct Case {
        int number;
        const char* text;
        MsgButtons buttons;
        MsgIcon icon;
        MsgAnswer answer;
        int result;
    } cases[] = {
        {52, "Illegal file name", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {64, "Illegal file name", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {53, "File not found", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {3024, "File not found", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {55, "File already open", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {57, "Internal disk error", MsgButtons::RetryCancel, MsgIcon::Exclamation, MsgAnswer::Retry, 0},
        {57, "Internal disk error", MsgButtons::RetryCancel, MsgIcon::Exclamation, MsgAnswer::Cancel, 2},
        {61, "Disk is full - continue?", MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::Yes, 3},
        {61, "Disk is full - continue?", MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No, 3},
        {68, "Device appears unavailable", MsgButtons::RetryCancel, MsgIcon::Exclamation, MsgAnswer::Retry,
         0},
        {71, "Insert a disk in the drive and close the door", MsgButtons::RetryCancel, MsgIcon::Exclamation,
         MsgAnswer::Cancel, 2},
        {76, "Path does not exist", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
        {3044, "Path does not exist", MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, 3},
    };
    for (const auto& c : cases) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Disk / File error"), c.answer);
        EXPECT_EQ(ShowFileError(dialogs, c.number, QStringLiteral("X")), c.result) << c.number;
        const auto& shown = dialogs.last();
        EXPECT_EQ(shown.title, QStringLiteral("Disk / File error"));
        // The context follows the fixed text after a dash, so number 52 with context X reads
        // "Illegal file name - X".
        EXPECT_EQ(shown.text, QString::fromUtf8(c.text) + QStringLiteral(" - X")) << c.number;
        EXPECT_EQ(shown.buttons, c.buttons) << c.number;
        EXPECT_EQ(shown.icon, c.icon) << c.number;
    }
}

// An unlisted number puts the description on the first line and the context after a carriage
// return. The title depends on the sign, and 0 goes with the positive numbers. A number that is
// not negative keeps a blank in the minus sign's place: "# 5" but "#-3".
TEST(ShowFileError, OtherNumbersAreUnexpectedErrors) {
    struct Case {
        int number;
        const char* title;
        const char* text;
    } cases[] = {
        {5, "Data access error", "Unexpected error # 5 occurred : Bad thing\rAction halted - ctx"},
        {0, "Data access error", "Unexpected error # 0 occurred : Bad thing\rAction halted - ctx"},
        {-3, "Unexpected error", "Unexpected error #-3 occurred : Bad thing\rAction halted - ctx"},
        {32767, "Data access error", "Unexpected error # 32767 occurred : Bad thing\rAction halted - ctx"},
    };
    for (const auto& c : cases) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectMessage(QString::fromUtf8(c.title), MsgAnswer::Ok);
        EXPECT_EQ(ShowFileError(dialogs, c.number, QStringLiteral("ctx"), QStringLiteral("Bad thing")), 3);
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(dialogs.last().buttons, MsgButtons::Ok);
    }
}

// One listed number is used throughout, so only the answer can change the result. Answers without
// a code of their own, Ok, Yes and No, give 3.
TEST(ShowFileError, AnswersMapToTheCallersChoice) {
    struct Case {
        MsgAnswer answer;
        int result;
    } cases[] = {{MsgAnswer::Retry, 0}, {MsgAnswer::Ignore, 1}, {MsgAnswer::Cancel, 2}, {MsgAnswer::Abort, 2},
                 {MsgAnswer::Ok, 3},    {MsgAnswer::Yes, 3},    {MsgAnswer::No, 3}};
    for (const auto& c : cases) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Disk / File error"), c.answer);
        EXPECT_EQ(ShowFileError(dialogs, 68, QStringLiteral("c")), c.result)
            << toString(c.answer).toStdString();
    }
}

TEST(PathHelpers, SafeNamesNullsAndShortPaths) {
    QString text = QStringLiteral("a/b:c*d");
    EXPECT_EQ(SafeFileName(text), QStringLiteral("a_b_c_d"));
    // The name is changed in the caller's variable as well as returned, so a caller that needs the
    // original must keep a copy.
    EXPECT_EQ(text, QStringLiteral("a_b_c_d"));
    QString all = QStringLiteral("\\/:*?\"<>|ok. -");
    SafeFileName(all);
    // The nine characters at the front each become one underscore, so the length stays the same.
    // Dots, blanks and hyphens are kept.
    EXPECT_EQ(all, QStringLiteral("_________ok. -"));

    // A QString can carry a zero character in its middle, and comparing or joining it would
    // include what follows. The cut is made at the first one, so a text that starts with it comes
    // back empty.
    EXPECT_EQ(StripAtNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), QStringLiteral("abc"));
    EXPECT_EQ(StripAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(StripAtNull(QString(QChar(0))), QString());

    // A path that does not exist comes back as it was given, long folder name included.
    EXPECT_EQ(ShortPath(QStringLiteral("/no/such/Long Folder Name/file.txt")),
              QStringLiteral("/no/such/Long Folder Name/file.txt"));
}

// The first table takes a folder name as the system reports it: it is cut at the first zero
// character and ends in exactly one backslash, which is not doubled if already there. An empty
// name becomes a lone backslash.
TEST(PathHelpers, WindowsFolderNamesAndTheProgramsFolder) {
    struct Case {
        QString reported;
        const char* expected;
    } names[] = {
        {QStringLiteral("C:\\WINDOWS"), "C:\\WINDOWS\\"},
        {QStringLiteral("C:\\WINNT"), "C:\\WINNT\\"},
        {QStringLiteral("C:\\WINDOWS") + QChar(0) + QChar(0), "C:\\WINDOWS\\"},
        {QStringLiteral("C:\\Windows\\"), "C:\\Windows\\"},
        {QStringLiteral("C:\\Odd"), "C:\\Odd\\"}, // the rule would empty it
        {QString(), "\\"},
    };
    for (const auto& c : names)
        EXPECT_EQ(WindowsDirFromName(c.reported), QString::fromUtf8(c.expected)) << c.reported.toStdString();

    // Here backslashes become forward slashes and any run of them at the end shrinks to one. The
    // root stays "/", and an empty folder stays empty instead of turning into the root.
    struct Folder {
        const char* programs;
        const char* expected;
    } folders[] = {
        {"/home/ant/lab/Programs", "/home/ant/lab/Programs/"}, // no jump to a folder ending in "nt"
        {"/lab/Programs/", "/lab/Programs/"},
        {"\\lab\\Programs\\\\", "/lab/Programs/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& f : folders)
        EXPECT_EQ(GetWindowsDir(QString::fromUtf8(f.programs)), QString::fromUtf8(f.expected)) << f.programs;
}

// The program's name and the wait decide the kind of call. Notepad becomes an edit of its file and
// wordpad an opened document; any other program is started detached with kNoWait and is otherwise
// run and waited for. The timeout passed on is 0 for no wait, -1 for no limit, or the milliseconds
// given.
TEST(RunAndWait, CommandLinesReachTheProcessService) {
    // For notepad the rest of the line is one path, blanks included, even without quotes:
    // "C:\Lab\Help\Model X.txt" arrives as "/Lab/Help/Model X.txt", with the drive dropped and the
    // slashes turned. For other programs the line is split at blanks, and quotes hold "two words"
    // together as one argument.
    struct Case {
        const char* command;
        int wait;
        ProcessCall::Kind kind;
        const char* program;
        QStringList arguments;
        int timeout;
    } cases[] = {
        {"C:\\WINDOWS\\NOTEPAD.EXE C:\\Lab\\Help\\Model X.txt",
         kNoWait,
         ProcessCall::Kind::EditText,
         "/Lab/Help/Model X.txt",
         {},
         0},
        {"/lab/Programs/notepad /lab/Help/a.txt",
         kNoWait,
         ProcessCall::Kind::EditText,
         "/lab/Help/a.txt",
         {},
         0},
        {"notepad.exe \"/lab/Help/b c.txt\"",
         kNoWait,
         ProcessCall::Kind::EditText,
         "/lab/Help/b c.txt",
         {},
         0},
        {"wordpad.exe /lab/r.rtf", kNoWait, ProcessCall::Kind::OpenDocument, "/lab/r.rtf", {}, 0},
        {"reader -q \"two words\"",
         kNoWait,
         ProcessCall::Kind::StartDetached,
         "reader",
         {"-q", "two words"},
         0},
        {"reader -q", kWaitWithoutLimit, ProcessCall::Kind::RunAndWait, "reader", {"-q"}, -1},
        {"\"/opt/my tools/run\" x", 5000, ProcessCall::Kind::RunAndWait, "/opt/my tools/run", {"x"}, 5000},
        {"C:\\Tools\\conv.exe in", 1000, ProcessCall::Kind::RunAndWait, "/Tools/conv.exe", {"in"}, 1000},
    };
    for (const auto& c : cases) {
        testsupport::RecordingProcessService processes;
        testsupport::ScriptedDialogs dialogs;
        EXPECT_TRUE(RunAndWait(processes, dialogs, QString::fromUtf8(c.command), c.wait)) << c.command;
        // This has to stop the test when it fails, because the next line reads the last recorded
        // call.
        ASSERT_EQ(processes.calls().size(), 1u) << c.command;
        const auto& call = processes.last();
        EXPECT_EQ(call.kind, c.kind) << c.command;
        EXPECT_EQ(call.program, QString::fromUtf8(c.program)) << c.command;
        EXPECT_EQ(call.arguments, c.arguments) << c.command;
        EXPECT_EQ(call.timeoutMs, c.timeout) << c.command;
    }
}

// The services are shared by all the steps, so their order matters: the checks that nothing was
// started or shown come before the steps that do so.
TEST(RunAndWait, FailuresAndRaisedErrors) {
    testsupport::RecordingProcessService processes;
    testsupport::ScriptedDialogs dialogs;
    // Empty command: nothing started, nothing shown.
    EXPECT_FALSE(RunAndWait(processes, dialogs, QStringLiteral("   "), kNoWait));
    EXPECT_TRUE(processes.calls().empty());
    // A program that cannot be started is not reported.
    processes.setSucceeds(false);
    EXPECT_FALSE(RunAndWait(processes, dialogs, QStringLiteral("missing-program"), kWaitWithoutLimit));
    EXPECT_TRUE(dialogs.shown().empty());
    // A start that raises an error shows the process error box.
    processes.setThrows(true);
    // A box is scripted for this step alone. A start that merely fails returns false in silence,
    // while one that throws is caught and reported with the command after a carriage return.
    dialogs.expectMessage(QStringLiteral("Runval : Process Error"));
    EXPECT_FALSE(RunAndWait(processes, dialogs, QStringLiteral("bad cmd"), kNoWait));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("An error occurred during the following command\rbad cmd"));
}

// The results follow the Windows shell's rule: a value above 32 means the document was opened, and
// 32 or less is an error.
TEST(ShellOpenFile, ResultCodes) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("Report.pdf"));
    ASSERT_TRUE(writeText(file, "x"));
    testsupport::RecordingProcessService processes;

    EXPECT_EQ(ShellOpenFile(processes, file), kShellOk);
    EXPECT_EQ(processes.last().kind, ProcessCall::Kind::OpenDocument);
    EXPECT_EQ(processes.last().program, file);
    // Found without regard to case.
    EXPECT_GT(ShellOpenFile(processes, dir.file(QStringLiteral("REPORT.PDF"))), 32);
    // The service gets the name as it is spelled on disk, not as the caller typed it, which
    // matters where file names are case sensitive.
    EXPECT_EQ(processes.last().program, file);

    // The earlier openings are wiped so that the empty list below shows that the missing file
    // never reached the service.
    processes.clear();
    EXPECT_EQ(ShellOpenFile(processes, dir.file(QStringLiteral("none.pdf"))), kShellFileNotFound);
    EXPECT_TRUE(processes.calls().empty());

    processes.setSucceeds(false);
    EXPECT_LE(ShellOpenFile(processes, file), 32);
    // Success is switched back on so that the thrown error is the only reason left for the next
    // call to fail.
    processes.setSucceeds(true);
    processes.setThrows(true);
    EXPECT_LE(ShellOpenFile(processes, file), 32);
}

// A lab tree with a procedures folder and a help folder beside it.
class TechnicalNotes : public ::testing::Test {
protected:
    // If a folder cannot be made, the fatal failure here keeps the test body from running on half
    // a tree.
    void SetUp() override {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Procedures")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Help")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Programs")));
    }
    QString procPath() const { return dir.file(QStringLiteral("Procedures")); }
    QString programs() const { return dir.file(QStringLiteral("Programs")); }
    // An empty name gives the help folder itself, which the failure test uses to remove it.
    QString help(const QString& name) const { return dir.file(QStringLiteral("Help/") + name); }

    bool open(const QString& model) {
        return OpenTechnicalNotes(processes, dialogs, procPath(), programs(), model);
    }

    testsupport::TempDir dir;
    testsupport::RecordingProcessService processes;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(TechnicalNotes, OpensAnExistingFileUnchanged) {
    ASSERT_TRUE(writeText(help(QStringLiteral("34401A.txt")), "notes"));
    // The blanks round the model are trimmed before the file name is made, so this opens
    // "34401A.txt".
    EXPECT_TRUE(open(QStringLiteral("  34401A  ")));
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, ProcessCall::Kind::EditText);
    EXPECT_EQ(processes.last().program, help(QStringLiteral("34401A.txt")));
    // Notes that already exist must not be replaced by the template or by an empty file.
    EXPECT_EQ(readText(help(QStringLiteral("34401A.txt"))), QStringLiteral("notes"));
}

TEST_F(TechnicalNotes, NewFilesStartFromTheTemplateOrEmpty) {
    ASSERT_TRUE(writeText(help(QStringLiteral("technical notes template.txt")), "template"));
    EXPECT_TRUE(open(QStringLiteral("DMM 1")));
    EXPECT_EQ(readText(help(QStringLiteral("DMM 1.txt"))), QStringLiteral("template"));
    EXPECT_EQ(processes.last().program, help(QStringLiteral("DMM 1.txt")));

    QFile::remove(help(QStringLiteral("technical notes template.txt")));
    EXPECT_TRUE(open(QStringLiteral("Other")));
    // An empty text proves that the file was made, since a file that is not there would read as
    // "<missing>".
    EXPECT_EQ(readText(help(QStringLiteral("Other.txt"))), QString());
    EXPECT_EQ(processes.calls().size(), 2u);
}

TEST_F(TechnicalNotes, WithoutATextEditorItSaysSoAndMakesNoFile) {
    processes.setEditorAvailable(false);
    dialogs.expectMessage(QStringLiteral("Error Loading Calibration Notes File"));
    EXPECT_FALSE(open(QStringLiteral("DM-100")));
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::TextEditor, help(QStringLiteral("DM-100.txt"))));
    EXPECT_TRUE(processes.calls().empty());
    // The editor has to be looked for before the file is created; otherwise a failed opening would
    // leave an empty notes file behind.
    EXPECT_FALSE(QFileInfo::exists(help(QStringLiteral("DM-100.txt"))));
}

TEST_F(TechnicalNotes, StoredProcedurePathsAreConverted) {
    // procPath() returns a new string each time, so turning its slashes in place does not touch
    // the fixture's own path.
    const QString stored = procPath().replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral("\\");
    EXPECT_TRUE(OpenTechnicalNotes(processes, dialogs, stored, programs(), QStringLiteral("M")));
    EXPECT_EQ(processes.last().program, help(QStringLiteral("M.txt")));
}

// The model is trimmed and then made safe: " A\B:C " becomes "A_B_C". In "../../escape" the dots
// stay but the slashes turn into underscores, so it is one plain file name and cannot lead out of
// the help folder.
TEST_F(TechnicalNotes, AModelHoldingAPathOpensItsSafeNameInTheHelpFolder) {
    // The header editor stores such a model made safe: both name the same file.
    const struct {
        const char* model;
        const char* file;
    } cases[] = {{"A/B", "A_B.txt"}, {" A\\B:C ", "A_B_C.txt"}, {"../../escape", ".._.._escape.txt"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(open(QString::fromUtf8(c.model))) << c.model;
        EXPECT_EQ(processes.last().program, help(QString::fromUtf8(c.file))) << c.model;
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("escape.txt"))));
}

// The order of the rows matters: the second removes the help folder and nothing puts it back, so a
// row that needs the folder has to come before it.
TEST_F(TechnicalNotes, FailuresShowTheLoadingBox) {
    struct Case {
        const char* model;
        bool removeHelp;
        bool editorStarts;
    } cases[] = {
        {"Y", false, false}, // the editor does not start: which file, and what to do
        {"X", true, true},   // no help folder
    };
    for (const auto& c : cases) {
        if (c.removeHelp)
            QDir(help(QString())).removeRecursively();
        processes.setSucceeds(c.editorStarts);
        dialogs.expectMessage(QStringLiteral("Error Loading Calibration Notes File"));
        const QString model = QString::fromUtf8(c.model);
        EXPECT_FALSE(open(model)) << c.model;
        const QString notLoaded =
            QStringLiteral("The file '") + model + QStringLiteral(".txt' could not be loaded.");
        // When the file itself cannot be made, the box holds the short sentence alone. When the
        // editor does not start, the text is built from the editor, the full path and that same
        // sentence.
        EXPECT_EQ(dialogs.last().text, c.editorStarts ? notLoaded
                                                      : common::launchFailureText(
                                                            common::Launch::TextEditor,
                                                            help(model + QStringLiteral(".txt")), notLoaded));
        EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
        // The script is shared by both rows, so it is checked after each one and a box that never
        // came is pinned to its own row.
        dialogs.verify();
    }
}

// The procedure manual: a missing manual is named; one that nothing opens says which file and
// what to do.
TEST(ProcedureManual, AManualNothingOpensSaysWhichFileAndWhatToDo) {
    testsupport::TempDir dir;
    testsupport::RecordingProcessService processes;
    // The returned text is the message to show, and empty means the manual was opened. dir.file()
    // only joins the folder to the sentence here; no file of that name is meant.
    EXPECT_EQ(OpenProcedureManual(processes, dir.path()),
              dir.file(QStringLiteral("Procedure Manual.pdf not found.")));
    EXPECT_TRUE(processes.calls().empty());

    const QString manual = dir.file(QStringLiteral("Procedure Manual.pdf"));
    ASSERT_TRUE(writeText(manual, "%PDF"));
    EXPECT_EQ(OpenProcedureManual(processes, dir.path()), QString());
    EXPECT_EQ(processes.last().program, manual);
    // The manual is still in place, so the failure now comes from the opening and the message
    // differs from the one for a missing file.
    processes.setSucceeds(false);
    EXPECT_EQ(OpenProcedureManual(processes, dir.path()),
              common::launchFailureText(common::Launch::Document, manual,
                                        QStringLiteral("Unable to display 'Procedure Manual.pdf'.")));
}
