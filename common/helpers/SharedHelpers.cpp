/*
 * Starts programs and documents from Windows-style command lines and paths, and turns failures
 * into message boxes or result codes. A command line is split to learn its program; Notepad and
 * WordPad names are diverted to the desktop's own editor or document opener, and other programs
 * are run as given. The file-error functions share one box builder and differ only in the style
 * they hand it. Opening the technical notes joins most of these steps: it makes a file name, finds
 * or creates the file, then starts the editor through the same command-line route.
 */
#include "common/helpers/SharedHelpers.h"

#include "common/files/FileLayer.h"
#include "common/services/ErrorPolicy.h"

#include <exception>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace common::helpers {

namespace {

const QChar CR(13);

// The wording, buttons and icon of one listed error; the title and any context are added by
// showFileErrorBox.
struct FileErrorBox {
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
};

// The listed error numbers; nullopt for any other.
std::optional<FileErrorBox> listedFileError(int errorNumber) {
    switch (errorNumber) {
    case 52:
    case 64:
        return FileErrorBox{QStringLiteral("Illegal file name"), MsgButtons::Ok, MsgIcon::None};
    case 53:
    case 3024:
        return FileErrorBox{QStringLiteral("File not found"), MsgButtons::Ok, MsgIcon::None};
    case 55:
        return FileErrorBox{QStringLiteral("File already open"), MsgButtons::Ok, MsgIcon::None};
    case 57:
        return FileErrorBox{QStringLiteral("Internal disk error"), MsgButtons::RetryCancel,
                            MsgIcon::Exclamation};
    case 61:
        return FileErrorBox{QStringLiteral("Disk is full - continue?"), MsgButtons::YesNo,
                            MsgIcon::Exclamation};
    case 68:
        return FileErrorBox{QStringLiteral("Device appears unavailable"), MsgButtons::RetryCancel,
                            MsgIcon::Exclamation};
    case 71:
        return FileErrorBox{QStringLiteral("Insert a disk in the drive and close the door"),
                            MsgButtons::RetryCancel, MsgIcon::Exclamation};
    case 76:
    case 3044:
        return FileErrorBox{QStringLiteral("Path does not exist"), MsgButtons::Ok, MsgIcon::None};
    default:
        return std::nullopt;
    }
}

// A stored Windows path as this system's path; other texts unchanged.
QString localPath(const QString& path) {
    // A colon in second place counts even without a backslash, so "C:notes.txt" is converted while
    // "docs/notes.txt" is passed through.
    if (path.contains(QLatin1Char('\\')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
        return files::fromStoredPath(path);
    return path;
}

// The program's own name in lower case, without folder and ".exe".
QString programBaseName(const QString& program) {
    QString name = program;
    // Either separator may come last; with neither, both searches give -1 and the name is kept
    // whole.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    // Lower case comes before the suffix test, so "C:\WINDOWS\NOTEPAD.EXE" gives "notepad" and
    // matches the names StartCommand compares.
    name = name.toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    return name;
}

// The text of the command line after its program part (for programs that take the rest of
// the line as one file name).
QString restOfLine(const QString& commandLine) {
    const QString line = commandLine.trimmed();
    qsizetype i = 0;
    bool quoted = false;
    // Finds the first space outside quotes, which ends the program part. Unlike SplitCommandLine,
    // what follows is not split: NOTEPAD.EXE C:\My Notes\a.txt yields "C:\My Notes\a.txt" as one
    // name.
    for (; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(' ') && !quoted)
            break;
    }
    QString rest = line.mid(i).trimmed();
    // The length test keeps a single quote mark from being taken for both ends of a pair.
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('"')) && rest.endsWith(QLatin1Char('"')))
        rest = rest.mid(1, rest.size() - 2);
    return rest;
}

} // namespace

// Runs a command line, waiting up to waitMs unless it is kNoWait. NotStarted means that nothing
// was shown to the user here; Raised means that an exception was caught and its box attempted, so
// a caller should not add a second one.
StartResult StartCommand(ProcessService& processes, DialogService& dialogs, const QString& commandLine,
                         int waitMs) {
    try {
        const CommandLine parts = SplitCommandLine(commandLine);
        // An empty or blank line ends here without a box.
        if (parts.program.isEmpty())
            return StartResult::NotStarted;
        const QString base = programBaseName(parts.program);
        // Only the base name decides, so any folder before the program is ignored and no Notepad
        // has to exist there.
        if (base == QLatin1String("notepad")) {
            const QString file = localPath(restOfLine(commandLine));
            if (waitMs != kNoWait) {
                // A wait needs the editor's own process: the desktop's text editor, run directly.
                if (const EditorCommand editor = textEditorCommand(processes, file); editor.found())
                    return processes.runAndWait(editor.program, editor.arguments, waitMs)
                               ? StartResult::Started
                               : StartResult::NotStarted;
            }
            // Also reached when a wait was asked for but no editor command was found; the file is
            // then opened without waiting.
            return processes.editText(file) ? StartResult::Started : StartResult::NotStarted;
        }
        // These documents go to the desktop's opener, and waitMs plays no part.
        if (base == QLatin1String("write") || base == QLatin1String("wordpad")) {
            const QString file = localPath(restOfLine(commandLine));
            return processes.openDocument(file) ? StartResult::Started : StartResult::NotStarted;
        }
        const QString program = localPath(parts.program);
        // For a waited run, Started depends on what runAndWait returns, not merely on the launch.
        const bool started = waitMs == kNoWait ? processes.startDetached(program, parts.arguments)
                                               : processes.runAndWait(program, parts.arguments, waitMs);
        return started ? StartResult::Started : StartResult::NotStarted;
    } catch (...) {
        common::guard(u"RunAndWait: process error box", [&] {
            dialogs.show(QStringLiteral("Runval : Process Error"),
                         QStringLiteral("An error occurred during the following command") + CR + commandLine);
        });
        return StartResult::Raised;
    }
}

void PauseSeconds(Clock& clock, double seconds) {
    clock.pauseSeconds(seconds);
}

namespace {

// The numbers the shared table lists beyond the procedure editor's own list.
bool sharedOnly(int errorNumber) {
    // With the editor's list these numbers are treated as unlisted: 53 gives "Unexpected error #
    // 53 occurred : " and the description instead of "File not found".
    return errorNumber == 53 || errorNumber == 3024 || errorNumber == 3044;
}

// How the two file-error boxes differ.
struct FileErrorStyle {
    QString context;   // appended after " - "; null: nothing appended
    bool actionHalted; // unlisted numbers end with the line "Action halted"
    bool yesRetries;   // Yes to "Disk is full - continue?" tries again
    bool editorList;   // the procedure editor's list of numbers
};

// Shows one box for an error number and turns the answer into a FileError code for the caller to
// act on. Listed numbers use their fixed text and drop the description; the others show number and
// description.
int showFileErrorBox(DialogService& dialogs, int errorNumber, const QString& description,
                     const FileErrorStyle& style) {
    QString title = QStringLiteral("Disk / File error");
    FileErrorBox box;
    const auto listed =
        style.editorList && sharedOnly(errorNumber) ? std::nullopt : listedFileError(errorNumber);
    if (listed) {
        box = *listed;
    } else {
        // The number as written with a leading blank for a sign that is not shown.
        const QString number =
            errorNumber < 0 ? QString::number(errorNumber) : QLatin1Char(' ') + QString::number(errorNumber);
        // Error 70 reads "Unexpected error # 70 occurred : ", and -5 reads "Unexpected error #-5
        // occurred : ".
        box.text =
            QStringLiteral("Unexpected error #") + number + QStringLiteral(" occurred : ") + description;
        if (style.actionHalted)
            box.text += CR + QStringLiteral("Action halted");
        box.buttons = MsgButtons::Ok;
        box.icon = MsgIcon::Exclamation;
        // The sign picks the title as well; listed errors keep the "Disk / File error" title set
        // at the start.
        title = errorNumber < 0 ? QStringLiteral("Unexpected error") : QStringLiteral("Data access error");
    }
    MsgAnswer answer = MsgAnswer::Cancel;
    try {
        // Tests for null, not for empty: an empty context still adds " - ".
        const QString text =
            style.context.isNull() ? box.text : box.text + QStringLiteral(" - ") + style.context;
        answer = dialogs.show(title, text, box.icon, box.buttons);
    } catch (...) {
        // With no answer to go by, giving up is chosen so that the caller does not retry unasked.
        return FileErrorGiveUp;
    }
    switch (answer) {
    case MsgAnswer::Retry:
        return FileErrorRetry;
    case MsgAnswer::Yes:
        // Yes means "continue" for the disk-full question, and each style decides whether that is
        // a retry.
        return style.yesRetries ? FileErrorRetry : FileErrorOther;
    case MsgAnswer::Ignore:
        return FileErrorSkip;
    case MsgAnswer::Cancel:
    case MsgAnswer::Abort:
        return FileErrorGiveUp;
    // Ok and No end here, so a box with only an Ok button gives FileErrorOther.
    default:
        return FileErrorOther;
    }
}

} // namespace

// A null context is made empty but not null, so the separator is appended either way: error 53
// without a context reads "File not found - ".
int ShowFileError(DialogService& dialogs, int errorNumber, const QString& context,
                  const QString& description) {
    return showFileErrorBox(dialogs, errorNumber, description,
                            {context.isNull() ? QStringLiteral("") : context, true, false, false});
}

// The null context leaves the text without a separator, and Yes to a full disk retries, unlike in
// ShowFileError.
int ShowEditorFileError(DialogService& dialogs, int errorNumber, const QString& description) {
    return showFileErrorBox(dialogs, errorNumber, description, {QString(), false, true, true});
}

int ShowDatabaseError(DialogService& dialogs, const db::DbError& error, const QString& context) {
    // 3024 is listed and shows "File not found" without the database's message. 3051 is not
    // listed, so its box carries that message and ends with "Action halted".
    const int number = error.kind() == db::DbError::Kind::Missing ? 3024 : 3051;
    return ShowFileError(dialogs, number, context, error.message());
}

// Splits at spaces and tabs outside quotes and drops the quote marks. The line "C:\My Apps\x.exe"
// /a "b c" gives the program C:\My Apps\x.exe and the arguments /a and b c. A quote left open runs
// to the end of the line.
CommandLine SplitCommandLine(const QString& commandLine) {
    CommandLine result;
    QString current;
    bool inPart = false;
    bool quoted = false;
    auto finishPart = [&] {
        // The first part becomes the program; once that is set, later parts are arguments.
        if (result.program.isEmpty() && result.arguments.isEmpty())
            result.program = current;
        else
            result.arguments.append(current);
        current.clear();
        inPart = false;
    };
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // A quote opens a part even if nothing is in it, so "" after the program is kept as an
            // empty argument.
            inPart = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !quoted) {
            // Several blanks in a row end one part only and add no empty ones.
            if (inPart)
                finishPart();
        } else {
            current.append(c);
            inPart = true;
        }
    }
    // The last part has no blank after it to finish it.
    if (inPart)
        finishPart();
    return result;
}

// Folds NotStarted and Raised into false; a caller that must know whether a box was attempted uses
// StartCommand.
bool RunAndWait(ProcessService& processes, DialogService& dialogs, const QString& commandLine, int waitMs) {
    return StartCommand(processes, dialogs, commandLine, waitMs) == StartResult::Started;
}

// Reports by code and shows no box. A path that does not resolve gives kShellFileNotFound; a
// refused open or any exception gives kShellNoAssociation.
int ShellOpenFile(ProcessService& processes, const QString& path) {
    try {
        const auto found = files::resolvePath(localPath(path));
        if (!found)
            return kShellFileNotFound;
        return processes.openDocument(*found) ? kShellOk : kShellNoAssociation;
    } catch (...) {
        return kShellNoAssociation;
    }
}

// Returns an empty text on success, otherwise the message for the caller to show. The shortcut is
// tried before the PDF itself.
QString OpenProcedureManual(ProcessService& processes, const QString& calibrationMethodsFolder) {
    std::optional<QString> found;
    if (!calibrationMethodsFolder.isEmpty()) {
        found = files::resolve(calibrationMethodsFolder, QStringLiteral("Procedure Manual.pdf.lnk"));
        if (!found)
            found = files::resolve(calibrationMethodsFolder, QStringLiteral("Procedure Manual.pdf"));
    }
    // An empty folder setting also ends here, since neither name was looked for.
    if (!found)
        return files::join(calibrationMethodsFolder, QStringLiteral("Procedure Manual.pdf not found."));
    if (!processes.openDocument(*found))
        return launchFailureText(Launch::Document, *found,
                                 QStringLiteral("Unable to display '") + QFileInfo(*found).fileName() +
                                     QStringLiteral("'."));
    return {};
}

// Gives the path back unchanged; no short form is worked out.
QString ShortPath(const QString& path) {
    return path;
}

// Changes the caller's text in place as well as returning it, so pass a copy if the original is
// still needed. Each replaced character becomes one underscore: "A/B:1" turns into "A_B_1".
QString SafeFileName(QString& text) {
    for (QChar& c : text) {
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return text;
}

// Cuts at the first null character, as for text from a fixed-size buffer; text without one is
// returned whole.
QString StripAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Gives the folder with forward slashes and exactly one at its end, ready for a file name to be
// appended: "C:\Apps\\" becomes "C:/Apps/". An empty folder gives an empty text, so the appended
// name stands alone.
QString GetWindowsDir(const QString& programsFolder) {
    QString folder = StripAtNull(programsFolder).trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Stopping at one character keeps the root "/" from being emptied.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty())
        return QString();
    if (folder == QLatin1String("/"))
        return folder;
    return folder + QLatin1Char('/');
}

QString WindowsDirFromName(const QString& reportedName) {
    QString name = reportedName;
    // Drops characters from the end until the name ends in "ws" or "nt" in either case:
    // "C:\WINDOWSxy" is cut to "C:\WINDOWS", and "C:\WINNT" stays as it is.
    while (!name.isEmpty()) {
        const QString lower = name.toLower();
        if (lower.endsWith(QLatin1String("ws")) || lower.endsWith(QLatin1String("nt")))
            break;
        name.chop(1);
    }
    // No such ending was found and the loop used up the name, so the reported text is taken up to
    // its first null.
    if (name.isEmpty())
        name = StripAtNull(reportedName);
    return name + QLatin1Char('\\');
}

bool OpenTechnicalNotes(ProcessService& processes, DialogService& dialogs, const QString& procPath,
                        const QString& programsFolder, const QString& model) {
    // One naming rule for every program: the trimmed model made safe for a file name, so
    // that "A/B" opens "A_B.txt" before and after the header editor stores the model safe.
    QString safeModel = model.trimmed();
    // SafeFileName alters safeModel, which is a local copy, so the caller's model keeps its
    // characters.
    const QString name = SafeFileName(safeModel) + QStringLiteral(".txt");
    // The help folder stands beside the procedures folder.
    const QString procedures = files::withoutTrailingSeparator(files::fromStoredPath(procPath.trimmed()));
    // For procedures in "/data/Procs" this looks for "Help" in "/data"; the result is empty when
    // there is no such folder.
    const auto helpFolder = files::resolve(QFileInfo(procedures).path(), QStringLiteral("Help"));
    if (!processes.textEditorAvailable()) {
        // Nothing could show the notes: say so, and where they are, before a file is made for them.
        dialogs.show(
            QStringLiteral("Error Loading Calibration Notes File"),
            launchFailureText(Launch::TextEditor, helpFolder ? files::join(*helpFolder, name) : name),
            MsgIcon::Exclamation);
        return false;
    }
    StartResult result = StartResult::NotStarted;
    QString tried; // the notes file the editor was started on
    try {
        // A model is a file name: one with a folder separator would reach outside the folder.
        const bool safeName = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                              !procedures.isEmpty() && helpFolder.has_value();
        if (safeName) {
            QString file = files::join(*helpFolder, name);
            // An existing notes file is used under the name it was found by. Otherwise the
            // template is copied, and without a template an empty file is made.
            if (const auto existing = files::resolve(*helpFolder, name)) {
                file = *existing;
            } else if (const auto templ =
                           files::resolve(*helpFolder, QStringLiteral("Technical Notes Template.txt"))) {
                QFile::copy(*templ, file);
            } else {
                QFile empty(file);
                if (empty.open(QIODevice::WriteOnly))
                    empty.close();
            }
            // The results of copying and creating are not tested above; this check settles whether
            // there is a file to open.
            if (QFileInfo(file).isFile()) {
                tried = file;
                // The file needs no quotes although it may contain spaces: StartCommand takes all
                // that follows the Notepad part as one name.
                result = StartCommand(processes, dialogs,
                                      GetWindowsDir(programsFolder) + QStringLiteral("NOTEPAD.EXE ") + file,
                                      kNoWait);
            }
        }
    } catch (...) {
        result = StartResult::NotStarted;
    }
    // A start that raised an error has shown its own box already.
    if (result == StartResult::NotStarted) {
        common::guard(u"Calibration notes: error box", [&] {
            const QString text =
                QStringLiteral("The file '") + name + QStringLiteral("' could not be loaded.");
            // The file is there: the editor did not start on it.
            dialogs.show(QStringLiteral("Error Loading Calibration Notes File"),
                         tried.isEmpty() ? text : launchFailureText(Launch::TextEditor, tried, text),
                         MsgIcon::Exclamation);
        });
    }
    // False covers both a start that failed and one that raised an error.
    return result == StartResult::Started;
}

} // namespace common::helpers
