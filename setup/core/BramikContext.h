#pragma once
// What the setup utility hands down to its windows: the program-wide values that start-up
// sets, the logged-in user, and the services every box, wait and program start goes
// through. One object per run, owned by main() (or by a test).

#include "common/repositories/Connections.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/settings/LabPaths.h"
#include "common/users/UserDatabase.h"
#include "setup/core/RegisterCopy.h"

#include <memory>
#include <QString>

namespace bramik {

struct BramikContext {
    // The folder the program was started in: the programs folder, where the setup
    // database, the distributor file and the distributor logo are looked up.
    QString StartFolder;
    // The program's connections to its databases: one per file for the program's life
    // (common/repositories/Connections.h).
    std::shared_ptr<common::repositories::Connections> Databases =
        std::make_shared<common::repositories::Connections>();
    // The executable's name without folder and extension (the quit question names it).
    QString ExeName = QStringLiteral("Bramik");

    QString DistributorName;
    QString DataPath;    // programs folder
    QString ProcPath;    // procedures folder
    QString ResultsPath; // certificates folder
    QString LanguagesFolder;
    QString LanguageName = QStringLiteral("English");
    QString LanguageDatabasePath;
    QString UncertaintiesFolder;
    QString UncertaintyTemplatesFolder;
    QString CalibrationMethodsFolder;
    QString UncertaintyEvaluationsFolder;
    QString ReportsFolder; // with a trailing separator, or empty

    // CurrentUserLevel and CurrentUserName.
    common::users::UserSession session;
    // What the register's Copy took, for its Paste (the main window shows its description).
    InstrumentCopyBuffer RegisterCopy;

    common::DialogService* dialogs = nullptr;
    common::Clock* clock = nullptr;
    common::ProcessService* processes = nullptr;

    // The program's current folder: the start folder until the programs folder is known.
    QString CurrentFolder() const { return DataPath.isEmpty() ? StartFolder : DataPath; }
    // The three roots as the shared folder rules take them.
    common::settings::LabPaths labPaths() const {
        return common::settings::LabPaths{DataPath, ResultsPath, ProcPath};
    }
};

} // namespace bramik
