#pragma once
// What Tolmere's start-up reads and its windows share: the laboratory's folders, the
// language, customer mode, the services and the kept database connections.

#include "common/repositories/Connections.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/settings/LabPaths.h"
#include "common/settings/SettingsFiles.h"

#include <QString>

namespace tolmere {

struct TolmereContext {
    QString StartFolder;
    common::settings::LabPaths paths; // DataPath, ResultsPath
    QString LanguageName = QStringLiteral("English");
    bool CustomerMode = false; // CCD.dat in the start folder
    QString CustomerName;      // customer mode: the customer whose certificates are kept here
    QString DistributorName = QString(common::settings::DefaultDistributor); // DSet.dat of the start folder
    int OptCrystalReports = 0; // RV98Opt.dat: certificates may be printed from report files
    QString StartupLog;        // what start-up found, shown on the splash
    common::DialogService* dialogs = nullptr;
    common::ProcessService* processes = nullptr; // the text editor, the label spooler
    common::repositories::Connections connections;

    QString LanguageDatabasePath() const { return paths.LanguageDatabasePath(LanguageName); }
};

// Start-up: customer mode, the distributor's name, the setup database of the start folder (its absence ends
// the program after its box), the folders, the language and the customer's name; the programs folder becomes
// the current folder and its options are read. Each step found is logged in StartupLog. False when the
// program must end.
bool startTolmere(TolmereContext& context);

} // namespace tolmere
