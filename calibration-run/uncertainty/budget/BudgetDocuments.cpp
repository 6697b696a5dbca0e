/*
 * Turns template names and source texts into .doc paths and opens those documents on request. The
 * evaluation and calibration method requests show a box when no path can be formed; otherwise they
 * pass it to openOrCreate, which asks before making a missing file and then calls open. The texts
 * that differ between the two travel along in a Kind. The procedure manual goes through a shared
 * helper instead, with no offer to create it.
 */
#include "calibration-run/uncertainty/budget/BudgetDocuments.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace runval::uncertainty {

using common::MsgIcon;

namespace {

const QChar kCR = QLatin1Char('\r');

// Both path functions end here, so the same cleaning and folder rule apply to them. The extension
// is added before the check, so the name is judged in the form it has on disk. The document need
// not exist yet; openOrCreate tests for that later.
std::optional<QString> documentIn(const QString& folder, QString name) {
    name = common::helpers::SafeFileName(name).trimmed();
    if (folder.isEmpty() || !common::files::usableAsFileName(name + QStringLiteral(".doc")))
        return std::nullopt;
    return common::files::resolveForWrite(folder, name + QStringLiteral(".doc"));
}

} // namespace

std::optional<QString> evaluationDocumentPath(const QString& folder, const QString& templateName) {
    if (templateName.trimmed().isEmpty())
        return std::nullopt;
    return documentIn(folder, templateName.trimmed());
}

// The source is cleaned by itself, then the joined name again in documentIn. Template "DMM" with
// source "Drift" gives "DMM - Drift.doc"; with another separator, documents already made would no
// longer be found.
std::optional<QString> methodDocumentPath(const QString& folder, const QString& templateName,
                                          const QString& source) {
    QString line = source;
    if (templateName.trimmed().isEmpty() || source.trimmed().isEmpty())
        return std::nullopt;
    return documentIn(folder,
                      templateName.trimmed() + QStringLiteral(" - ") + common::helpers::SafeFileName(line));
}

// The services and the captions are held by reference, so they must outlive this object.
BudgetDocuments::BudgetDocuments(DocumentFolders folders, common::DialogService& dialogs,
                                 common::ProcessService& processes,
                                 const common::lang::LanguageTable& captions)
    : folders_(std::move(folders)), dialogs_(dialogs), processes_(processes), captions_(captions) {}

void BudgetDocuments::ViewProcedureManual() {
    const QString problem = common::helpers::OpenProcedureManual(processes_, folders_.calibrationMethods);
    if (!problem.isEmpty())
        dialogs_.show(QStringLiteral("Display Procedure Manual"),
                      problem + kCR + kCR + QStringLiteral("Click OK to continue."), MsgIcon::Information);
}

void BudgetDocuments::ViewEvaluation(const QString& templateName) {
    const Kind kind{
        captions_.text(QStringLiteral("FileNotExistMsgTitle"), QStringLiteral("Create New Document")),
        QStringLiteral("Evaluation Template.doc"), QStringLiteral("Display Uncertainty Evaluation"),
        QStringLiteral("Unable to display document :")};
    const auto path = evaluationDocumentPath(folders_.uncertaintyEvaluations, templateName);
    // Without a path there is no document name to show, so the box gives the folder.
    if (!path) {
        dialogs_.show(kind.failTitle,
                      QStringLiteral("Document :") + kCR + kCR + folders_.uncertaintyEvaluations + kCR + kCR +
                          QStringLiteral("Not found."),
                      MsgIcon::Information);
        return;
    }
    openOrCreate(*path, folders_.uncertaintyEvaluations, kind);
}

void BudgetDocuments::OpenCalibrationMethod(const QString& templateName, const QString& source) {
    // An empty source ends silently; one of blanks only passes this test, gets no path and brings
    // up the box.
    if (source.isEmpty())
        return;
    const Kind kind{QStringLiteral("Create New Calibration Method"),
                    QStringLiteral("Calibration Method Template.doc"),
                    QStringLiteral("Display Calibration Method"),
                    QStringLiteral("Unable to display Calibration Method :")};
    const auto path = methodDocumentPath(folders_.calibrationMethods, templateName, source);
    if (!path) {
        dialogs_.show(kind.failTitle,
                      QStringLiteral("Calibration Method :") + kCR + kCR + folders_.calibrationMethods + kCR +
                          kCR + QStringLiteral("Not found."),
                      MsgIcon::Information);
        return;
    }
    openOrCreate(*path, folders_.calibrationMethods, kind);
}

void BudgetDocuments::openOrCreate(const QString& path, const QString& folder, const Kind& kind) {
    if (QFileInfo::exists(path)) {
        open(path, kind);
        return;
    }
    const QString question =
        captions_.text(QStringLiteral("FileNotExistMsg1"), QStringLiteral("File :")) + kCR + kCR + path +
        kCR + kCR +
        captions_.text(QStringLiteral("FileNotExistMsg2"),
                       QStringLiteral("Does not exist - do you want to create a new file?"));
    if (!dialogs_.askYesNo(kind.createTitle, question))
        return;
    // An empty file is written only when the folder has no template document; a failed copy does
    // not fall back to it. QFile::copy never overwrites, so a file that appeared while the
    // question was open makes the copy fail and shows the failure box.
    bool made = false;
    if (const auto model = common::files::resolve(folder, kind.templateFile))
        made = QFile::copy(*model, path);
    else
        made = common::files::writeAtomically(path, QByteArray());
    if (!made) {
        dialogs_.show(kind.failTitle, kind.failText + kCR + kCR + path, MsgIcon::Exclamation);
        return;
    }
    open(path, kind);
}

void BudgetDocuments::open(const QString& path, const Kind& kind) {
    if (!processes_.openDocument(path))
        dialogs_.show(
            kind.failTitle,
            common::launchFailureText(common::Launch::Document, path, kind.failText + kCR + kCR + path),
            MsgIcon::Information);
}

} // namespace runval::uncertainty
