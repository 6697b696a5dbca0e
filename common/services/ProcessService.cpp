#include "common/services/ProcessService.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace common {

namespace {

// Starts the program as a child whose output goes where the caller's does; false when it
// did not start within 10 s.
bool startAttached(QProcess& process, const QString& program, const QStringList& arguments,
                   const QString& workingFolder) {
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForStarted(10000);
}

} // namespace

bool SystemProcessService::startDetached(const QString& program, const QStringList& arguments,
                                         const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool SystemProcessService::runAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                                      const QString& workingFolder) {
    if (timeoutMs < 0) {
        QProcess process;
        if (!startAttached(process, program, arguments, workingFolder))
            return false;
        process.waitForFinished(-1);
        return true;
    }
    // A limited wait: the program runs on its own and may outlive the wait.
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, workingFolder, &pid))
        return false;
    QElapsedTimer timer;
    timer.start();
    const QString procEntry = QStringLiteral("/proc/%1").arg(pid);
    while (timer.elapsed() < timeoutMs && QFileInfo::exists(procEntry))
        QThread::msleep(20);
    return true;
}

ProgramWait ProcessService::runUntilEnded(const QString& program, const QStringList& arguments,
                                          const std::function<bool()>& /*endWait*/,
                                          const QString& workingFolder) {
    return runAndWait(program, arguments, -1, workingFolder) ? ProgramWait::Finished
                                                             : ProgramWait::NotStarted;
}

ProgramWait SystemProcessService::runUntilEnded(const QString& program, const QStringList& arguments,
                                                const std::function<bool()>& endWait,
                                                const QString& workingFolder) {
    QProcess process;
    if (!startAttached(process, program, arguments, workingFolder))
        return ProgramWait::NotStarted;
    // Short slices, so that the caller's window keeps painting and its stop is seen.
    constexpr int kSliceMs = 20;
    while (!process.waitForFinished(kSliceMs) && process.state() != QProcess::NotRunning) {
        if (endWait && endWait()) {
            process.terminate();
            if (!process.waitForFinished(2000)) {
                process.kill();
                process.waitForFinished(2000);
            }
            return ProgramWait::Ended;
        }
    }
    return ProgramWait::Finished;
}

ProgramOutput ProcessService::runForOutput(const QString& program, const QStringList& /*arguments*/,
                                           int /*timeoutMs*/) {
    ProgramOutput output;
    output.errorText = QStringLiteral("%1 cannot be started here.").arg(program);
    return output;
}

ProgramOutput SystemProcessService::runForOutput(const QString& program, const QStringList& arguments,
                                                 int timeoutMs) {
    ProgramOutput output;
    QProcess process;
    process.start(program, arguments);
    // The process ends with the object: one still running after the wait is killed there.
    output.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    output.exitCode = process.exitCode();
    output.standardOutput = process.readAllStandardOutput();
    output.standardError = process.readAllStandardError();
    output.errorText = process.errorString();
    return output;
}

bool SystemProcessService::openDocument(const QString& path) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, {path});
}

const QStringList& desktopTextEditors() {
    static const QStringList editors{QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                                     QStringLiteral("kate"), QStringLiteral("mousepad"),
                                     QStringLiteral("xed")};
    return editors;
}

QString noTextEditorText(const QString& fileName) {
    const QChar cr(13);
    return QStringLiteral("No text editor was found to open the file '%1'.").arg(fileName) + cr + cr +
           QStringLiteral("Tried: %1 and xdg-open.").arg(desktopTextEditors().join(QStringLiteral(", "))) +
           cr + QStringLiteral("Install one of them and try again.");
}

namespace {

// The first desktop text editor on the path; empty when there is none.
QString desktopTextEditor() {
    for (const QString& editor : desktopTextEditors()) {
        const QString found = QStandardPaths::findExecutable(editor);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

bool SystemProcessService::editText(const QString& path) {
    if (const QString editor = desktopTextEditor(); !editor.isEmpty())
        return QProcess::startDetached(editor, {path});
    return openDocument(path);
}

bool SystemProcessService::textEditorAvailable() const {
    return !desktopTextEditor().isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

} // namespace common
