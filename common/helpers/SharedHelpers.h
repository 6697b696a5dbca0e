#pragma once
// Small routines that every program of the suite uses: waiting, the file-error box,
// starting other programs, opening documents, path helpers and the technical notes file.
// Every wait goes through common::Clock, every box through common::DialogService and every
// program start through common::ProcessService, so that tests run them with doubles.

#include "common/db/Database.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"

#include <QString>

namespace common::helpers {

// ---- waiting ----

// Waits more than `seconds` (fractions allowed) without letting window events run. The
// clock sleeps instead of spinning and counts elapsed time, so a wait across midnight ends.
void PauseSeconds(Clock& clock, double seconds);

// ---- file errors ----

// Results of ShowFileError: what the caller does next.
enum FileErrorChoice : int {
    FileErrorRetry = 0,  // try the failed statement again
    FileErrorSkip = 1,   // go on with the next statement
    FileErrorGiveUp = 2, // give up the operation
    FileErrorOther = 3,  // any other answer: give up as well
};

// Shows the box for a file error number (with the context text) and maps the answer.
// `description` is the description of the error, used in the text of unlisted numbers.
int ShowFileError(DialogService& dialogs, int errorNumber, const QString& context,
                  const QString& description = QString());
// The procedure editor's file-error box: no context text; its own list of numbers (52, 64,
// 55, 57, 61, 68, 71, 76); an unlisted number ends after the error's description, without
// "Action halted". Yes to "Disk is full - continue?" retries (FileErrorRetry), No gives
// FileErrorOther.
int ShowEditorFileError(DialogService& dialogs, int errorNumber, const QString& description = QString());
// The same for an error of the database layer: a missing file is error 3024 (file not
// found), any other 3051 (the file cannot be opened or read).
int ShowDatabaseError(DialogService& dialogs, const db::DbError& error, const QString& context = QString());

// ---- other programs and documents ----

// The wait of RunAndWait: without limit, or none.
constexpr int kWaitWithoutLimit = -1;
constexpr int kNoWait = 0;

// A Windows-style command line split into its program and arguments. Parts are separated
// by blanks; a part in double quotes may hold blanks.
struct CommandLine {
    QString program;
    QStringList arguments;
};
CommandLine SplitCommandLine(const QString& commandLine);

// Starts the command line and waits up to `waitMs` milliseconds (kWaitWithoutLimit: until
// it ends; kNoWait: not at all). A command that cannot be started is not reported; false
// tells the caller. When starting raises an error, the box "An error occurred during the
// following command" is shown.
//
// The Windows text editor maps to the desktop's: a command whose program is NOTEPAD.EXE
// (in any folder, any letter case, with or without ".EXE") opens the rest of the command
// line as one file name (Notepad takes it so, blanks included) through
// ProcessService::editText. WRITE.EXE and WORDPAD.EXE open their file with the desktop's
// default program. Backslashes in these file names and in the program's path become
// slashes.
bool RunAndWait(ProcessService& processes, DialogService& dialogs, const QString& commandLine, int waitMs);

// What RunAndWait came to, with a start that raised an error (its box shown already) told
// apart from one that did not start, which the caller reports.
enum class StartResult { Started, NotStarted, Raised };
StartResult StartCommand(ProcessService& processes, DialogService& dialogs, const QString& commandLine,
                         int waitMs);

// Shell result codes of ShellOpenFile (greater than 32 is success).
constexpr int kShellOk = 42;
constexpr int kShellFileNotFound = 2;
constexpr int kShellNoAssociation = 31;
// Opens the document with the desktop's default program; returns a shell result code.
int ShellOpenFile(ProcessService& processes, const QString& path);
// Opens the laboratory's procedure manual: "Procedure Manual.pdf.lnk", else "Procedure
// Manual.pdf", in the calibration methods folder. The problem to show ("... not found.", or
// "Unable to display '...'." with launchFailureText), or empty when it opened.
QString OpenProcedureManual(ProcessService& processes, const QString& calibrationMethodsFolder);

// ---- paths and texts ----

// Linux has no short (8.3) names: the path unchanged.
QString ShortPath(const QString& path);
// Replaces \ / : * ? " < > | by "_" in the caller's text and returns it.
QString SafeFileName(QString& text);
// The text up to its first NUL character.
QString StripAtNull(const QString& text);
// The Windows folder of a program maps to the programs folder of the lab tree: the given
// folder (backslashes converted, cut at a NUL, trailing separators dropped) with one
// trailing "/"; an empty folder gives "".
QString GetWindowsDir(const QString& programsFolder);
// The rule for a Windows folder name as the system reports it: while the name, in lower
// case, ends neither in "ws" nor in "nt", its last character is dropped; then a backslash
// is appended. A name that the rule would empty is kept whole ("C:\Odd" gives "C:\Odd\").
QString WindowsDirFromName(const QString& reportedName);

// ---- technical notes ----

// Opens the model's technical notes ("<help folder>/<model>.txt", the model trimmed and
// made safe by SafeFileName) in the text editor,
// creating the file from "Technical Notes Template.txt" (or empty) when it does not exist.
// The help folder is the folder "Help" beside the procedures folder `procPath`. With no text
// editor the box says so before any file is made; any other failure shows the box "The file
// '<model>.txt' could not be loaded." (followed by launchFailureText when the editor did not
// start on the file). True when the editor was started.
bool OpenTechnicalNotes(ProcessService& processes, DialogService& dialogs, const QString& procPath,
                        const QString& programsFolder, const QString& model);

} // namespace common::helpers
