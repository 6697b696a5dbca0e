/*
 * Edits, picks and opens the prompt files of a test, and opens the command help text. A name from
 * the prompt box or the file dialog is checked against the shared naming rule before a file is
 * created, copied or handed back. Problems are reported here in a message box, so the caller only
 * has to act on the returned value. There, an empty text and nullopt differ: the first clears the
 * prompt box, the second leaves it alone.
 */
#include "procedure-editor/editor/core/PromptFiles.h"

#include "common/files/FileLayer.h"
#include "common/text/ControlChars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stenrow {

namespace {

const QChar kPromptBreak = common::CR;

bool hasPromptType(const QString& path) {
    for (const char* ext : {".bmp", ".txt", ".avi", ".mpg"})
        if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

// Brings paths to one form, with "/" as separator and without "." or ".." steps, so that they can
// be compared as text.
QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool createEmpty(const QString& path) {
    common::files::makeFolders(QFileInfo(path).path());
    QFile f(path);
    // Append keeps WriteOnly from truncating, so a file that has appeared in the meantime keeps
    // its content. The file is closed when f goes out of scope.
    return f.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace

QString defaultPromptName(PromptKind kind, int testNumber) {
    return (kind == PromptKind::BeforeTest ? QStringLiteral("BP_Test_") : QStringLiteral("CP_Test_")) +
           QString::number(testNumber) + QStringLiteral(".txt");
}

PromptFiles::PromptFiles(QString promptFolder, common::DialogService& dialogs,
                         common::ProcessService& processes)
    : folder_(std::move(promptFolder)), dialogs_(dialogs), processes_(processes) {}

std::optional<QString> PromptFiles::edit(PromptKind kind, const QString& boxText, int testNumber) {
    const QString box = boxText.trimmed();
    // An empty box passes this test because it stands for the default prompt, chosen below.
    if (!box.isEmpty() && !box.endsWith(QLatin1String(".txt"))) {
        dialogs_.show(
            QStringLiteral("Cannot Edit File"),
            QStringLiteral("Only text files can be edited within Stenrow,") + kPromptBreak +
                QStringLiteral("Please use another program to edit your bitmap images or video files."),
            common::MsgIcon::Information);
        return std::nullopt;
    }
    // For an empty box and test 7, the before-test prompt is "BP_Test_7.txt".
    const QString name = box.isEmpty() ? defaultPromptName(kind, testNumber) : box;
    if (const auto problem = promptNameProblem(name, kind)) {
        dialogs_.show(promptNameProblemTitle(), *problem, common::MsgIcon::Exclamation);
        return std::nullopt;
    }
    // The result is dereferenced without a test of its own, which relies on the name having passed
    // the check just above; keep the two in this order.
    const QString path = *promptFilePath(folder_, name, kind);
    const QString notLoaded = QStringLiteral("File ") + path + QStringLiteral(" could not be loaded.");
    // Creation is tried only for a missing file, and the editor is not started when that fails.
    if (!QFileInfo::exists(path) && !createEmpty(path)) {
        dialogs_.show(QStringLiteral("Could not load file"), notLoaded, common::MsgIcon::Information);
        return std::nullopt;
    }
    if (!processes_.editText(path))
        dialogs_.show(QStringLiteral("Could not load file"),
                      common::launchFailureText(common::Launch::TextEditor, path, notLoaded),
                      common::MsgIcon::Information);
    // The name is returned even when the text editor did not start, since the file exists by now
    // and the test can refer to it.
    return name;
}

std::optional<QString> PromptFiles::browse(PromptKind kind) {
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Open;
    request.folder = folder_;
    request.filter = QStringLiteral("Prompt File (Text, Bitmap or Video) (*.txt *.bmp *.avi *.mpg)");
    request.title = kind == PromptKind::BeforeTest
                        ? QStringLiteral("Select Bitmap Image, Text or Video file (Before Test Prompt)")
                        : QStringLiteral("Select Bitmap Image, Text or Video file (Calibration Prompt)");
    const auto chosen = dialogs_.file(request);
    // A cancelled dialog and a blank choice are treated alike: the box keeps its text.
    if (!chosen || chosen->trimmed().isEmpty())
        return std::nullopt;
    const QString path = cleaned(*chosen);
    const QString folder = cleaned(folder_);
    const QString title = QStringLiteral("File type / Path not Valid");
    const QString wrongType = QStringLiteral("File type not '.bmp', '.txt', '.avi' or '.mpg'");

    if (kind == PromptKind::Calibration) {
        // The closing "/" keeps a neighbour such as "Prompt Files Old" from passing as the prompt
        // folder. It also makes the remainder start at the name: "<folder>/video/start.avi" gives
        // "video/start.avi".
        const QString prefix = folder + QLatin1Char('/');
        if (!hasPromptType(path) || !path.startsWith(prefix, Qt::CaseInsensitive)) {
            dialogs_.show(title,
                          wrongType + kPromptBreak + QStringLiteral("or path not '") + folder_ +
                              QLatin1Char('\''),
                          common::MsgIcon::Exclamation);
            return QString();
        }
        // Stored with "\" between the subfolder and the name, as the field has always held it.
        const QString name = path.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
        // Lying below the folder is not enough: the relative name must still pass the rule by
        // which the run finds the file. A failure here leaves the box as it was, unlike a wrong
        // type or place.
        if (const auto problem = promptNameProblem(name, kind)) {
            dialogs_.show(promptNameProblemTitle(), *problem, common::MsgIcon::Exclamation);
            return std::nullopt;
        }
        return name;
    }

    if (!hasPromptType(path)) {
        dialogs_.show(title, wrongType, common::MsgIcon::Exclamation);
        return QString();
    }
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Checked before the copy, so a name the field could not hold never leaves a file behind in
    // the prompt folder.
    if (const auto problem = promptNameProblem(name, kind)) {
        dialogs_.show(promptNameProblemTitle(), *problem, common::MsgIcon::Exclamation);
        return std::nullopt;
    }
    // A file picked from the prompt folder itself needs no copy, and going on would ask to replace
    // it with itself.
    if (cleaned(info.path()).compare(folder, Qt::CaseInsensitive) == 0)
        return name;
    const QString target = common::files::resolveForWrite(folder_, name);
    // The question comes up only when the target exists; any answer but yes ends here with the box
    // and the files unchanged.
    if (QFileInfo::exists(target) &&
        !dialogs_.askYesNo(QStringLiteral("Replace Prompt File"),
                           QStringLiteral("The procedure's 'Prompt Files' folder already holds a file '") +
                               QFileInfo(target).fileName() +
                               QStringLiteral("', which other tests may show.") + kPromptBreak +
                               kPromptBreak + QStringLiteral("Replace it with '") + path +
                               QStringLiteral("'?"),
                           common::MsgIcon::Exclamation, 1))
        return std::nullopt;
    QFile source(path);
    QString error;
    // The source is opened before the folder is made or the target touched, so an unreadable
    // source leaves the prompt folder as it was.
    if (!source.open(QIODevice::ReadOnly)) {
        error = source.errorString();
    } else {
        common::files::makeFolders(folder_);
        // The error text is the only sign of failure the code below looks at. A failed write that
        // gives no reason therefore needs this general one, or it would be announced as a finished
        // copy.
        if (!common::files::writeAtomically(target, source.readAll(), &error) && error.isEmpty())
            error = QStringLiteral("The file could not be written.");
    }
    if (!error.isEmpty()) {
        dialogs_.show(QStringLiteral("File Not Copied"),
                      QStringLiteral("File '") + name +
                          QStringLiteral("' could not be copied to the procedure 'Prompt Files' folder :") +
                          kPromptBreak + kPromptBreak + error,
                      common::MsgIcon::Exclamation);
        return std::nullopt;
    }
    dialogs_.show(QStringLiteral("File Copied To Procedure Folder"),
                  QStringLiteral("File '") + name +
                      QStringLiteral("' has been copied from its original location :") + kPromptBreak +
                      kPromptBreak + *chosen + kPromptBreak + kPromptBreak +
                      QStringLiteral("to the procedure 'Prompt Files' folder :") + kPromptBreak +
                      kPromptBreak + folder_ + QLatin1Char('/') + name,
                  common::MsgIcon::Information);
    // Only the bare name is stored, not the place the file came from, so the test now refers to
    // the copy.
    return name;
}

void PromptFiles::viewFolder() {
    if (!processes_.openDocument(folder_))
        dialogs_.show(QStringLiteral("Could not open folder"),
                      common::launchFailureText(common::Launch::Folder, folder_),
                      common::MsgIcon::Information);
}

bool openCommandHelp(const QString& dataPath, common::DialogService& dialogs,
                     common::ProcessService& processes) {
    const QString path = common::files::resolveForWrite(common::files::fromStoredPath(dataPath),
                                                        QStringLiteral("Instrument Control Commands.txt"));
    // The text is created on first use, so the editor has a file to open. Creation and launch fail
    // with different messages, and either one ends the call with false.
    if (!QFileInfo::exists(path) && !createEmpty(path)) {
        dialogs.show(QStringLiteral("Could not load file"),
                     QStringLiteral("File ") + path + QStringLiteral(" could not be created."),
                     common::MsgIcon::Information);
        return false;
    }
    if (!processes.editText(path)) {
        dialogs.show(QStringLiteral("Could not load file"),
                     common::launchFailureText(common::Launch::TextEditor, path,
                                               QStringLiteral("File ") + path +
                                                   QStringLiteral(" could not be loaded.")),
                     common::MsgIcon::Information);
        return false;
    }
    return true;
}

} // namespace stenrow
