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

// What a program run for its output said: `finished` when it ended by itself (not crashed)
// within the time allowed; its exit code and both output channels; `errorText` says why it
// did not start or finish.
struct ProgramOutput {
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;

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
    // Opens a text file in the desktop's text editor.
    virtual bool editText(const QString& path) = 0;
    // True when editText has an editor (or the desktop's opener) to start.
    virtual bool textEditorAvailable() const { return true; }
};

// The desktop text editors editText looks for, in this order; the desktop's opener
// (xdg-open) is tried after them.
const QStringList& desktopTextEditors();
// What a caller says when editText has nothing to start for the file: "No text editor was
// found to open the file '<name>'.", then the programs tried and what to do.
QString noTextEditorText(const QString& fileName);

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
