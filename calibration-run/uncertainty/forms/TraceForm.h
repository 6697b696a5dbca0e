#pragma once
// The recalibration status after the login: the register's problems in TraceForm (common/gui).

#include "common/gui/TraceForm.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/Connections.h"
#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

#include <QDate>
#include <QDialog>

namespace runval {

using common::gui::TraceForm;

// Where the status list reads the register and prints.
struct TraceabilityStatusSources {
    common::repositories::Connections* databases = nullptr;
    QString dataPath;    // the local register
    QString resultsPath; // finds the shared register
    QString languageName, languageDatabasePath;
    common::PrinterChoice printTarget;        // the default printer unless a test names a file
    common::DialogService* dialogs = nullptr; // tells a print that could not be made
};

// Shows TraceForm modally when either list of the register has an entry on `today`.
// Returns the lists shown (empty: no window).
common::traceability::StatusLists ShowTraceabilityStatus(const TraceabilityStatusSources& sources,
                                                         const QDate& today, QWidget* parent);

} // namespace runval
