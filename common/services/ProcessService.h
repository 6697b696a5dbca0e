#pragma once
// Starting other programs and opening documents (the desktop's default program).

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace common {

// How a wait for a program ended: it ended itself, it could not be started, or the caller
// ended the wait (the program is then stopped).
enum class ProgramWait { Finished, NotStarted, Ended };

// What a program run for its output said: `started` when it could be started, `finished` when
// it ended by itself (not crashed) within the time allowed; its exit code and both output
// channels; `errorText` says why it did not start or finish.
struct ProgramOutput {
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;
    bool started = false;

    // Finished with exit code 0.
    bool succeeded() const { return finished && exitCode == 0; }
};

class ProcessService {
public:
    virtual ~ProcessService() = default;

    // Starts the program without waiting. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder = {}) = 0;
    // Starts the program and waits: timeoutMs < 0 without limit, 0 not at all.
    // Returns false when it could not be started.
    virtual bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                            const QString& workingFolder = {}) = 0;
    // Starts the program and waits until it ends, asking `endWait` between short waits
    // (the caller lets window events run there); once it answers true the program is
    // stopped and the wait ends. By default: runAndWait without limit, never asking.
    virtual ProgramWait runUntilEnded(const QString& program, const QStringList& arguments,
                                      const std::function<bool()>& endWait,
                                      const QString& workingFolder = {});
    // Runs the program, keeping what it writes, and waits at most timeoutMs; a program still
    // running then is stopped. By default: not started.
    virtual ProgramOutput runForOutput(const QString& program, const QStringList& arguments, int timeoutMs);
    // Opens a document with the desktop's default program.
    virtual bool openDocument(const QString& path) = 0;
    // Opens a text file in the desktop's text editor (textEditorCommand); false when there
    // is none or it could not be started.
    virtual bool editText(const QString& path) = 0;
    // True when editText has a text editor to start.
    virtual bool textEditorAvailable() const { return true; }
};

// A program and its arguments, the file to edit among them; empty when there is no editor.
struct EditorCommand {
    QString program;
    QStringList arguments;
    bool found() const { return !program.isEmpty(); }
};

// The known desktop text editors, looked for on the path in this order when the desktop
// names no usable default program for text.
const QStringList& desktopTextEditors();
// The command that opens `file` in a text editor: the desktop's default program for plain
// text (the desktop entry `xdg-mime query default text/plain` names, found in the
// applications folders of the XDG data folders, run by its Exec line), else the first known
// editor on the path. An entry that runs in a terminal, is hidden, or whose program is not
// installed does not count. Empty when there is no editor: nothing would open the file
// (the desktop's opener, xdg-open, fails without a program for text). The desktop's answer may
// take seconds: meanwhile the pointer over the program's windows shows it busy.
EditorCommand textEditorCommand(ProcessService& processes, const QString& file);
// The arguments a desktop entry's Exec line runs `file` with, its program first: the line's
// escapes and quotes undone, %f %F %u %U replaced by the file (the file is added at the end
// when the line names none), %c by `name`, %% by "%", the other field codes dropped. Empty
// when the line is empty or its quotes are not closed.
QStringList desktopExecArguments(const QString& exec, const QString& file, const QString& name = {});
// What could not be started or opened, for the text that says so.
enum class Launch {
    TextEditor, // a text file, in the desktop's text editor (editText)
    Document,   // a document, in the desktop's default program for its kind (openDocument)
    Folder,     // a folder, in the desktop's file manager (openDocument)
    Program,    // a program, by its name or path
};
// The text of every box that says `target` (the file, folder or program) could not be
// started or opened: the caller's own text for the failure when it has one, a line naming
// what failed and the target (left out when the caller's text names the target), and what
// the user can do.
QString launchFailureText(Launch what, const QString& target, const QString& ownText = {});

class SystemProcessService : public ProcessService {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) override;
    bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                    const QString& workingFolder = {}) override;
    ProgramWait runUntilEnded(const QString& program, const QStringList& arguments,
                              const std::function<bool()>& endWait,
                              const QString& workingFolder = {}) override;
    ProgramOutput runForOutput(const QString& program, const QStringList& arguments, int timeoutMs) override;
    bool openDocument(const QString& path) override;
    bool editText(const QString& path) override;
    bool textEditorAvailable() const override;
};

} // namespace common
