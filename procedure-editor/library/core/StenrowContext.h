#pragma once
// What the procedure editor hands down to its windows and operations: the program-wide
// values that start-up sets, the logged-in user, the mode word and current procedure, the
// program's database connections, and the services every box, wait, program start and
// beep goes through. One object per run, owned by main() (or by a test).

#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/SystemUncertRepository.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"
#include "common/settings/LabPaths.h"
#include "common/users/UserDatabase.h"
#include "common/users/UserLevels.h"
#include "procedure-editor/library/core/ModeWords.h"

#include <memory>
#include <QString>

namespace stenrow {

struct StenrowContext {
    // The folder the program was started in (the programs folder of a laboratory): the
    // setup database, Labunc.MDB, RV98Opt.dat, StockPath.dat, WS.dat and AP.dat are here.
    QString StartFolder;

    // DataPath (programs), ResultsPath (certificates: user database, pick lists) and
    // ProcPath (procedures: registry and procedure databases), from the setup database.
    common::settings::LabPaths Paths;

    QString StockDbFile;        // the stock catalogue database, or empty
    bool WebExportMode = false; // WebDev.opt in the programs folder
    common::repositories::SysUncertTable SysUncertTable{};
    QString LangName = QStringLiteral("English");
    QString LangDbFile;
    int OptCrystalReports = 0; // RV98Opt.dat character 13: a report file per procedure
    QString DistributorName = QStringLiteral("Velmontrix");

    // Folders derived from the roots.
    QString ReportPath;   // the procedure report files (*.rpt): Reports/Procedures
    QString TemplatePath; // Uncertainty Templates
    QString UncertPath;   // Uncertainties
    QString ArchivePath;  // Procedures Archive

    // Show the welcome screen again when the procedure search or the wizard chooser closes.
    bool WelcomeShown = false;

    // UserLevel and CurrentUserName of the logged-in user.
    common::users::UserSession session;

    Mode CurrentMode = Mode::None;
    QString CurrentProc; // "proc" + number of the procedure worked on; empty before any
    // The folder of older procedures the legacy import scanned last (as typed), which its
    // conversions read.
    QString LegacyFolder;

    // The program's connections: one per database file for the program's life.
    std::shared_ptr<common::repositories::Connections> Databases =
        std::make_shared<common::repositories::Connections>();
    // The procedure search's rows, kept for the program's life: a search (in a window opened
    // anew too) fills the room of the lists that nothing shows any more.
    std::shared_ptr<common::repositories::ReusedRows<common::repositories::RegistryListings>> SearchRows =
        std::make_shared<common::repositories::ReusedRows<common::repositories::RegistryListings>>();

    // The manufacturers' list of the search, read again only after the registry has changed.
    std::shared_ptr<common::repositories::KeptManufacturers> Manufacturers =
        std::make_shared<common::repositories::KeptManufacturers>();

    common::DialogService* dialogs = nullptr;
    common::Clock* clock = nullptr;
    common::ProcessService* processes = nullptr;
    common::SoundService* sounds = nullptr;

    const QString& DataPath() const { return Paths.DataPath; }
    const QString& ResultsPath() const { return Paths.ResultsPath; }
    const QString& ProcPath() const { return Paths.ProcPath; }
    // The programs folder once it is known; the start folder before.
    QString CurrentFolder() const { return Paths.DataPath.isEmpty() ? StartFolder : Paths.DataPath; }
    bool OperatorLevel() const {
        return common::users::LevelRule::stenrow().rightsOf(session.CurrentUserLevel) ==
               common::users::LevelRights::Limited;
    }
};

} // namespace stenrow
