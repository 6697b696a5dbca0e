#pragma once
// Folders, language and settings found at start-up, and the program options.

#include "common/settings/ProgramOptions.h"

#include <QString>

namespace runval {

// Folders, language and settings found at start-up.
struct ProgramPaths {
    QString VersionText;
    QString DataPath;    // programs folder: setup database, settings and marker files
    QString ResultsPath; // certificates folder
    QString ProcPath;    // procedures folder
    QString PhotoFolder;
    QString StockDbPath;
    QString ScanFolder;
    QString ReportsFolder; // with a trailing separator
    QString UncertaintiesFolder;
    QString UncertaintyTemplatesFolder;
    QString UncertaintyEvaluationsFolder;
    QString CalibrationMethodsFolder;
    QString ConnectionPromptsFolder;
    QString DefaultReportName;
    QString LanguageName = QStringLiteral("English");
    QString LanguageDatabasePath;
    QString DistributorName;
};

// The program options of RV98Opt.dat, one number each (0 when unset), as the settings
// layer reads them.
using ProgramOptions = common::settings::ProgramOptions;

} // namespace runval
