#pragma once
// TraceForm, "The Following Traceability Problems Have Been Detected": the register's
// standards with incomplete entries and those due, or nearly due, for recalibration, with
// the print of both lists as the "Traceability Report".

#include "common/lang/LanguageTable.h"
#include "common/repositories/Connections.h"
#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

#include <QDate>
#include <QDialog>

class QListWidget;

namespace runval {

class TraceForm : public QDialog {
    Q_OBJECT
public:
    // `captions`: the "[RVScreen 33]" row of the language (English when not loaded);
    // `printTarget`: where PrintBut prints.
    TraceForm(const common::traceability::StatusLists& lists, const common::lang::LanguageTable& captions,
              common::PrinterChoice printTarget, QWidget* parent = nullptr);

    // Prints both lists as the "Traceability Report"; printer errors are ignored.
    void PrintBut_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    common::traceability::StatusLists lists_;
    common::PrinterChoice printTarget_;
};

// Where the status list reads the register and prints.
struct TraceabilityStatusSources {
    common::repositories::Connections* databases = nullptr;
    QString dataPath;    // the local register
    QString resultsPath; // finds the shared register
    QString languageName, languageDatabasePath;
    common::PrinterChoice printTarget; // the default printer unless a test names a file
};

// Shows TraceForm modally when either list of the register has an entry on `today`.
// Returns the lists shown (empty: no window).
common::traceability::StatusLists ShowTraceabilityStatus(const TraceabilityStatusSources& sources,
                                                         const QDate& today, QWidget* parent);

} // namespace runval
