/*
 * Fills the shared context in a fixed order, since later steps use what earlier ones stored: the
 * marker files of the start folder, then the setup database, whose folders lead to the language,
 * the options and the results database. Two findings end the start: no setup database, or a
 * results database that exists but fails its check. Other errors reported here are shown in a box,
 * and the start goes on with what the context holds by then.
 */
#include "certificate-print/app/TolmereContext.h"

#include "common/files/FileLayer.h"
#include "common/repositories/ResultsRepository.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Schema.h"
#include "common/settings/ProgramOptions.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/ControlChars.h"

#include <QDir>

namespace tolmere {

using common::MsgIcon;

bool startTolmere(TolmereContext& ctx) {
    common::DialogService& dialogs = *ctx.dialogs;
    // The start folder's three names found in one listing of it.
    const common::files::FolderListing start(ctx.StartFolder);
    // Only a definite Found counts; any other presence value is treated as absent.
    const auto present = [&start](const QString& name) {
        return start.find(name).presence == common::files::Presence::Found;
    };
    // The file's existence alone switches the mode; its contents are not read here.
    ctx.CustomerMode = present(QStringLiteral("CCD.dat"));
    ctx.DistributorName = present(common::settings::DistributorFile)
                              ? common::settings::LoadDistributorName(ctx.StartFolder)
                              : QString(common::settings::DefaultDistributor);
    ctx.StartupLog = QStringLiteral("Looking for setup file...");
    if (!present(common::schema::kSetupDatabaseFile)) {
        dialogs.show(QString(), QStringLiteral("Initialisation file not found -") + common::CR +
                                    QStringLiteral("Cannot find 'ZynInit.MDB'.") + common::CR +
                                    QStringLiteral("Run Bramik to create initialisation datafile"));
        return false;
    }
    const auto showError = [&](const QString& text) {
        dialogs.show(QStringLiteral("Tolmere - Error encountered"),
                     QStringLiteral("Tolmere has detected the following error : ") + text,
                     MsgIcon::Exclamation);
    };
    common::repositories::SetupRepository setup(ctx.connections, ctx.StartFolder,
                                                common::db::Database::Mode::ReadOnly);
    const auto init = setup.initialize();
    if (init) {
        // Log text only: a start folder of C:/Tolmere appears as c:/tolmere/ followed by the file
        // name. The lowered path is not used to open anything.
        ctx.StartupLog += QStringLiteral("found\n") + QDir::cleanPath(ctx.StartFolder).toLower() +
                          QLatin1Char('/') + common::schema::kSetupDatabaseFile + QStringLiteral("\n");
        ctx.paths = common::settings::LabPaths::fromStored(common::repositories::text(init->DATA_PATH),
                                                           common::repositories::text(init->RESULTS_PATH),
                                                           common::repositories::text(init->PROC_PATH));
        ctx.StartupLog += QStringLiteral("Programs located OK.\nCertificates located OK.\n");
    } else {
        // Not fatal: ctx.paths is left untouched, so the steps below test for an empty folder
        // before they use it.
        showError(init.error().message);
    }
    // Must follow the assignment of ctx.paths, because the setting is read by way of DataPath.
    ctx.LanguageName = common::settings::LoadLanguageSetting(ctx.paths.DataPath, dialogs);
    ctx.StartupLog += QStringLiteral("Language Setting = ") + ctx.LanguageName;
    const QString languages = ctx.paths.LanguagesFolder();
    if (!languages.isEmpty() && !common::files::makeFolders(languages))
        showError(QStringLiteral("Path not found: ") + languages);
    // Changes the working directory of the whole process, so on success relative paths resolve
    // against the programs folder from here on.
    if (!ctx.paths.DataPath.isEmpty() && !QDir::setCurrent(ctx.paths.DataPath))
        showError(QStringLiteral("Path not found: ") + ctx.paths.DataPath);
    if (!ctx.paths.DataPath.isEmpty())
        ctx.OptCrystalReports = common::settings::ReadProgramOptions(ctx.paths.DataPath).OptCrystalReports;
    if (ctx.CustomerMode && !ctx.paths.ResultsPath.isEmpty()) {
        common::repositories::ResultsRepository results(ctx.connections, ctx.paths.ResultsPath,
                                                        common::db::Database::Mode::ReadOnly);
        // The name is a caption only: a results database that cannot be read leaves it empty.
        if (const auto first = results.firstInstrument(); first && first->Cust_Name)
            ctx.CustomerName = *first->Cust_Name;
    }
    // A damaged results database is said now, before the first search meets it.
    if (!ctx.paths.ResultsPath.isEmpty() &&
        common::files::exists(ctx.paths.ResultsPath, common::schema::kResultsDatabaseFile)) {
        // Reached only when the file is there: a missing results database is passed over and
        // start-up still succeeds.
        common::repositories::ResultsRepository results(ctx.connections, ctx.paths.ResultsPath,
                                                        common::db::Database::Mode::ReadOnly);
        if (const auto opened = results.check(); !opened) {
            const QString file = QDir::toNativeSeparators(
                common::files::resolve(ctx.paths.ResultsPath, common::schema::kResultsDatabaseFile)
                    .value_or(QString()));
            // Two signs count as damage: the error kind, or the words " is damaged: " inside the
            // message. The second depends on exact wording, so changing that text where the error
            // is raised changes which box appears here.
            const bool damaged = opened.error().dbKind == common::db::DbError::Kind::NotSqlite ||
                                 opened.error().message.contains(QLatin1String(" is damaged: "));
            showError(damaged ? file + QStringLiteral(" is damaged: restore it from the system archive.")
                              : opened.error().message);
            return false;
        }
    }
    return true;
}

} // namespace tolmere
