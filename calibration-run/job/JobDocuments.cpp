/*
 * Builds the path of a quote or list, makes sure a file stands there and hands it to the process
 * service. A quote passes through the folder rule, the name rule, the template copy and then the
 * launch. The lists share one routine that asks for the editor before it touches the disk. A step
 * that fails shows a box and ends the call with false, so the later steps can rely on the earlier
 * ones.
 */
#include "calibration-run/job/JobDocuments.h"

#include "calibration-run/context/ProgramPaths.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"

#include <QDir>
#include <QFileInfo>

namespace runval {

namespace {

const QChar kDocumentCR(u'\r');

// The path of `fileName` in `folder`: the existing file in any letter case, or a new name.
QString listPath(const QString& folder, const QString& fileName) {
    return common::files::resolveForWrite(folder, fileName);
}

// An existing file, even an empty one, is left as it is: the write runs only when the first test
// fails.
bool makeWhenMissing(const QString& folder, const QString& fileName) {
    return common::files::exists(folder, fileName) ||
           common::files::writeAtomically(listPath(folder, fileName), QByteArray());
}

} // namespace

// The order of the tests decides: a certificates path holding both words takes the first rule.
// With "D:/Runval/Certs" and an empty reports folder neither rule holds, and openQuote takes the
// empty result as a failure.
QString quotesFolder(const QString& resultsPath, const QString& reportsFolder) {
    if (resultsPath.contains(QLatin1String("quillane"), Qt::CaseInsensitive))
        return common::files::join(resultsPath, QStringLiteral("Quotes"));
    if (resultsPath.contains(QLatin1String("runval"), Qt::CaseInsensitive) && !reportsFolder.isEmpty())
        return common::files::join(reportsFolder, QStringLiteral("Quotes"));
    return {};
}

// A job number of blanks counts as none: unit "A7" with Cal_Ref 12 then gives "Quote A7-12.doc".
// The trimming serves this test only.
QString quoteFileName(const QString& jobNo, const QString& instId, int calRef) {
    QString name = jobNo.trimmed().isEmpty()
                       ? QStringLiteral("Quote ") + instId + QLatin1Char('-') + QString::number(calRef)
                       : QStringLiteral("Quote ") + jobNo;
    // Changes the name in place, so it has to run before the name is used in a path.
    common::helpers::SafeFileName(name);
    // A name of dots alone would leave its folder.
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return name + QStringLiteral(".doc");
}

JobDocuments::JobDocuments(const ProgramPaths& paths, common::DialogService& dialogs,
                           common::ProcessService* processes)
    : paths_(paths), dialogs_(dialogs), processes_(processes) {}

bool JobDocuments::openQuote(const QString& jobNo, const QString& instId, int calRef) {
    const QString folder = quotesFolder(paths_.ResultsPath, paths_.ReportsFolder);
    const QString name = quoteFileName(jobNo, instId, calRef);
    // Returns false itself, so every failing step below can show its box and leave in one
    // statement.
    const auto fail = [&](const QString& error) {
        dialogs_.show(QStringLiteral("Error Detected While Loading Quote"),
                      QStringLiteral("The following error occurred while loading the file '") + name +
                          QStringLiteral("' ") + kDocumentCR + kDocumentCR + QStringLiteral("Error : ") +
                          error + kDocumentCR + kDocumentCR + QStringLiteral("Click OK to continue."),
                      common::MsgIcon::Exclamation);
        return false;
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("This laboratory has no quotes folder."));
    if (!common::files::makeFolders(folder))
        return fail(
            QStringLiteral("The folder '%1' could not be created.").arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).absoluteFilePath(name);
    // The safe name holds no separator; the check keeps any later change honest.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return fail(QStringLiteral("The quote's name leaves its folder."));
    const QString templateName = QStringLiteral("Quote Template.doc");
    // A missing template is made as an empty file, which gives the copy below a source; the first
    // quote is then empty too.
    if (!makeWhenMissing(folder, templateName))
        return fail(QStringLiteral("The quote template could not be made."));
    // Only a missing quote is copied from the template. One that exists may hold the user's work
    // and is opened unchanged.
    if (!common::files::exists(folder, name)) {
        const auto bytes = common::files::readAll(listPath(folder, templateName));
        if (!bytes || !common::files::writeAtomically(path, *bytes))
            return fail(QStringLiteral("The quote template could not be copied."));
    }
    // Takes the name as it stands on disk, which may differ in letter case from the one built
    // here.
    const QString quote = common::files::resolve(folder, name).value_or(path);
    if (!processes_ || !processes_->openDocument(quote))
        return fail(common::launchFailureText(common::Launch::Document, quote));
    return true;
}

// The caller's `text` is the whole message when the file cannot be made, and is passed on to the
// failure text when the editor does not start.
bool JobDocuments::editFile(const QString& folder, const QString& fileName, const QString& title,
                            const QString& text) {
    const QString path = listPath(folder, fileName);
    // Tested before the file is made, so that no empty list is left behind where no editor could
    // open it.
    if (!processes_ || !processes_->textEditorAvailable()) {
        dialogs_.show(title, common::launchFailureText(common::Launch::TextEditor, path),
                      common::MsgIcon::Exclamation);
        return false;
    }
    if (!makeWhenMissing(folder, fileName)) {
        dialogs_.show(title, text, common::MsgIcon::Exclamation);
        return false;
    }
    if (!processes_->editText(path)) {
        dialogs_.show(title, common::launchFailureText(common::Launch::TextEditor, path, text),
                      common::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// The name serves the path and both messages: "Parts" opens "Parts.txt" under the title "Could not
// load the Parts list".
bool JobDocuments::openListFile(const QString& name) {
    return editFile(paths_.ResultsPath, name + QStringLiteral(".txt"),
                    QStringLiteral("Could not load the ") + name + QStringLiteral(" list"),
                    QStringLiteral("File ") + name + QStringLiteral(".txt could not be loaded."));
}

bool JobDocuments::openPartsCodeList() {
    return editFile(paths_.DataPath, QStringLiteral("Parts Code List.txt"),
                    QStringLiteral("Error Loading Parts Code List File"),
                    QStringLiteral("The file 'Parts Code List.txt' could not be loaded."));
}

} // namespace runval
