#pragma once
// The documents reached from an uncertainty budget: the laboratory's procedure manual,
// the evaluation document of a template and the calibration method of a template line.
// Document names are made safe for a file name and stay inside their folders; a missing
// document may be created from the folder's template document; every document opens with
// the desktop's default program through the process service, every box through the
// dialog service.

#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"

#include <optional>
#include <QString>

namespace runval::uncertainty {

struct DocumentFolders {
    QString calibrationMethods;     // CalibrationMethodsFolder
    QString uncertaintyEvaluations; // UncertaintyEvaluationsFolder
};

// <folder>/<name>.doc for the trimmed template name, nullopt when the name or the folder
// is empty or the name cannot be a file name.
std::optional<QString> evaluationDocumentPath(const QString& folder, const QString& templateName);
// <folder>/<template> - <source>.doc, each part made safe; nullopt as above or when the
// source is empty.
std::optional<QString> methodDocumentPath(const QString& folder, const QString& templateName,
                                          const QString& source);

class BudgetDocuments {
public:
    // `captions`: the window's language row (English texts when not loaded).
    BudgetDocuments(DocumentFolders folders, common::DialogService& dialogs,
                    common::ProcessService& processes, const common::lang::LanguageTable& captions);

    // "Procedure Manual.pdf.lnk", else "Procedure Manual.pdf" in the calibration methods
    // folder; a box when it is missing or cannot be opened.
    void ViewProcedureManual();
    // The evaluation document of the template, offered for creation when missing.
    void ViewEvaluation(const QString& templateName);
    // The calibration method of the template line `source`; nothing for an empty source.
    void OpenCalibrationMethod(const QString& templateName, const QString& source);

private:
    struct Kind {
        QString createTitle;  // the question when the document is missing
        QString templateFile; // copied into a new document when present
        QString failTitle, failText;
    };
    void openOrCreate(const QString& path, const QString& folder, const Kind& kind);
    void open(const QString& path, const Kind& kind);

    DocumentFolders folders_;
    common::DialogService& dialogs_;
    common::ProcessService& processes_;
    const common::lang::LanguageTable& captions_;
};

} // namespace runval::uncertainty
