#pragma once
// "Enter Certificate Signatory": the laboratory's signatories (Sig1 to Sig5 of the setup
// database) to choose the one a PDF certificate is signed by. OK without a choice is told and
// the window stays. A laboratory without signatories is told, in the window and by OK, where
// they are entered and that closing the window files the certificate without one.

#include "common/services/DialogService.h"

#include <optional>
#include <QDialog>
#include <QStringList>

class QComboBox;

namespace tolmere {

// The signatories of the setup database of `programsFolder`, in order, blanks left out; empty
// (after its box) when the database cannot be read.
QStringList loadSignatories(const QString& programsFolder, common::DialogService& dialogs);

class GetSigForm : public QDialog {
    Q_OBJECT
public:
    GetSigForm(const QStringList& signatories, common::DialogService& dialogs, QWidget* parent = nullptr);
    QString chosen() const;
    void pressOk();
    // The label in the laboratory's language (the print dialog's table [RVScreen 29]).
    void initLang(const QString& languageDatabasePath, const QString& languageName);

    // Shows the window modally; the chosen signatory, or nullopt when it was closed without one.
    static std::optional<QString> ask(const QString& programsFolder, common::DialogService& dialogs,
                                      QWidget* parent, const QString& languageDatabasePath = {},
                                      const QString& languageName = QStringLiteral("English"));

private:
    common::DialogService& dialogs_;
    QComboBox* combo_ = nullptr;
};

} // namespace tolmere
