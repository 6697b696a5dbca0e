#include "common/services/ProcessService.h"

#include <map>
#include <optional>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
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
    output.started = process.error() != QProcess::FailedToStart;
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
    static const QStringList editors{QStringLiteral("gnome-text-editor"),
                                     QStringLiteral("gedit"),
                                     QStringLiteral("kate"),
                                     QStringLiteral("kwrite"),
                                     QStringLiteral("mousepad"),
                                     QStringLiteral("xed"),
                                     QStringLiteral("pluma"),
                                     QStringLiteral("featherpad")};
    return editors;
}

namespace {

// What the user can do when `what` could not be started.
QString launchAdvice(Launch what) {
    switch (what) {
    case Launch::TextEditor:
        return QStringLiteral("Open that file in any plain-text editor to change it. To open it from here, "
                              "install a text editor (%1) or make one the desktop's default program for "
                              "text files, then try again.")
            .arg(desktopTextEditors().mid(0, 5).join(QStringLiteral(", ")));
    case Launch::Document:
        return QStringLiteral("Open that file with a program for its kind. To open it from here, install "
                              "such a program and make it the desktop's default for files of this kind "
                              "(the desktop opens files through xdg-open, of the package xdg-utils), "
                              "then try again.");
    case Launch::Folder:
        return QStringLiteral("Open that folder in any file manager. To open it from here, install a file "
                              "manager and make it the desktop's default program for folders (the "
                              "desktop opens folders through xdg-open, of the package xdg-utils), then "
                              "try again.");
    case Launch::Program:
        break;
    }
    return QStringLiteral("Check that the program is installed where it is looked for and that it may be "
                          "run (its permissions), then try again.");
}

} // namespace

QString launchFailureText(Launch what, const QString& target, const QString& ownText) {
    const QChar cr(13);
    const QString lead = what == Launch::TextEditor ? QStringLiteral("No text editor could open the file :")
                         : what == Launch::Document ? QStringLiteral("No program could open the file :")
                         : what == Launch::Folder ? QStringLiteral("No file manager could open the folder :")
                                                  : QStringLiteral("The program could not be started :");
    // A text of the caller's that names the target already is followed by the advice alone.
    if (!ownText.isEmpty() && ownText.contains(target))
        return ownText + cr + cr + launchAdvice(what);
    return (ownText.isEmpty() ? QString() : ownText + cr + cr) + lead + cr + target + cr + cr +
           launchAdvice(what);
}

namespace {

// The value of a desktop entry's key with its escapes undone (\s \n \t \r \\).
QString unescapedValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QLatin1Char('\\') + QString(next);
    }
    return out;
}

// An Exec line split into words: blanks separate them, a double-quoted word keeps its blanks
// and takes \" \` \$ and \\ as the characters themselves. nullopt when a quote is not closed.
std::optional<QStringList> execWords(const QString& line) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < line.size() &&
                       QStringLiteral("\"`$\\").contains(line.at(i + 1))) {
                word += line.at(++i);
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<QString, QString> desktopEntryKeys(const QString& path) {
    std::map<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        keys.emplace(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// A program named by a desktop entry (a name on the path or a full path), when installed.
QString installedProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// The command of the desktop entry `id` ("org.example.Editor.desktop") for the file; empty
// when no applications folder has it or it cannot open the file here.
EditorCommand desktopEntryCommand(const QString& id, const QString& file) {
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || !id.endsWith(QLatin1String(".desktop")))
        return {};
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = QDir(folder).filePath(id);
        if (!QFileInfo(path).isFile())
            continue;
        // The first folder that has the entry decides, as the desktop reads them.
        auto keys = desktopEntryKeys(path);
        const auto value = [&keys](const char* key) { return keys[QString::fromLatin1(key)]; };
        if (value("Type") != QLatin1String("Application") || value("Hidden") == QLatin1String("true") ||
            value("Terminal") == QLatin1String("true"))
            return {};
        if (const QString tryExec = unescapedValue(value("TryExec"));
            !tryExec.isEmpty() && installedProgram(tryExec).isEmpty())
            return {};
        const QStringList words = desktopExecArguments(value("Exec"), file, unescapedValue(value("Name")));
        if (words.isEmpty())
            return {};
        const QString program = installedProgram(words.front());
        if (program.isEmpty())
            return {};
        return {program, words.mid(1)};
    }
    return {};
}

// The busy pointer over the program's windows while the object lives, when the program has
// windows and this is their thread; nothing otherwise.
class BusyPointer {
public:
    BusyPointer() {
        const auto* windows = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        shown_ = windows && QThread::currentThread() == windows->thread();
        if (shown_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer() {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool shown_ = false;
};

} // namespace

QStringList desktopExecArguments(const QString& exec, const QString& file, const QString& name) {
    const auto words = execWords(unescapedValue(exec));
    if (!words || words->isEmpty())
        return {};
    QStringList out;
    bool fileGiven = false;
    for (const QString& word : *words) {
        QString arg;
        bool dropped = false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word.at(i) != QLatin1Char('%') || i + 1 == word.size()) {
                arg += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            if (QStringLiteral("fFuU").contains(code)) {
                arg += file;
                fileGiven = true;
            } else if (code == QLatin1Char('c')) {
                arg += name;
            } else if (code == QLatin1Char('%')) {
                arg += QLatin1Char('%');
            } else if (word.size() == 2) {
                dropped = true; // a field code standing alone: no argument at all
            }
        }
        if (!dropped)
            out << arg;
    }
    if (out.isEmpty())
        return {};
    if (!fileGiven)
        out << file;
    return out;
}

EditorCommand textEditorCommand(ProcessService& processes, const QString& file) {
    // The desktop's answer may take seconds (xdg-mime asks the session first): the pointer shows
    // the program busy meanwhile.
    const BusyPointer busy;
    // The desktop's own choice first: xdg-mime answers one or more entry names.
    if (const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime")); !query.isEmpty()) {
        const ProgramOutput answer = processes.runForOutput(
            query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")}, 5000);
        if (answer.succeeded()) {
            const QString ids = QString::fromUtf8(answer.standardOutput).trimmed();
            for (const QString& id :
                 ids.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
                if (EditorCommand command = desktopEntryCommand(id, file); command.found())
                    return command;
        }
    }
    for (const QString& editor : desktopTextEditors())
        if (const QString found = QStandardPaths::findExecutable(editor); !found.isEmpty())
            return {found, {file}};
    return {};
}

bool SystemProcessService::editText(const QString& path) {
    const EditorCommand editor = textEditorCommand(*this, path);
    return editor.found() && QProcess::startDetached(editor.program, editor.arguments);
}

bool SystemProcessService::textEditorAvailable() const {
    // The lookup asks xdg-mime through a service of its own: this one stays unchanged.
    SystemProcessService lookup;
    return textEditorCommand(lookup, QStringLiteral("file.txt")).found();
}

} // namespace common
