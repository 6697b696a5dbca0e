#pragma once
// TraceForm, "The Following Traceability Problems Have Been Detected": the register's
// standards with incomplete entries and those due, or nearly due, for recalibration, with
// the print of both lists as the "Traceability Report". Runval shows it after the login and
// Bramik from its traceability check.

#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

#include <QDialog>

namespace common::gui {

class TraceForm : public QDialog {
    Q_OBJECT
public:
    // `captions`: the language's row of the window's captions (English when not loaded);
    // `printTarget`: where PrintBut prints; `okCaption`: the English caption of OKBut.
    TraceForm(const traceability::StatusLists& lists, const lang::LanguageTable& captions,
              PrinterChoice printTarget, QWidget* parent = nullptr,
              const QString& okCaption = QStringLiteral("&Close"));

    // Prints both lists as the "Traceability Report"; without a printer, or when the printer
    // takes no document, the box says so (with the dialog service given) and the lists stay.
    void PrintBut_Click();
    void setDialogs(DialogService* dialogs) { dialogs_ = dialogs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    traceability::StatusLists lists_;
    PrinterChoice printTarget_;
    DialogService* dialogs_ = nullptr;
};

} // namespace common::gui
