#include "procedure-editor/library/core/EditorStartup.h"

#include "common/files/FileLayer.h"
#include "common/files/KeptListings.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Creators.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"
#include "procedure-editor/library/core/EditorSettings.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/PendingFiles.h"

#include <QDir>

#include <optional>

namespace stenrow {

using common::MsgIcon;

namespace {

// Run-time error numbers of the boxes of passed-over steps.
constexpr int kInvalidArgument = 5;
constexpr int kPathNotFound = 76;

// The existing spelling of a folder, else the folder as given.
QString onDisk(const QString& folder) {
    return common::files::resolvePath(folder).value_or(folder);
}

// The folder's spelling on disk, the folder created with its parents when missing; nothing
// when it cannot be made. An existing folder is looked up once.
std::optional<QString> ensureFolder(const QString& folder) {
    if (folder.isEmpty())
        return std::nullopt;
    if (auto found = common::files::resolvePath(folder))
        return found;
    if (!common::files::makeFolders(common::files::resolvePathForWrite(folder)))
        return std::nullopt;
    return onDisk(folder);
}

} // namespace

QString StartupErrorText(int errorNumber, const QString& description) {
    return QStringLiteral("The following error has been encountered :\n\nError ") +
           QString::number(errorNumber) + QStringLiteral(" : ") + description +
           QStringLiteral("\n\nClick OK to Continue");
}

EditorStartup::EditorStartup(StenrowContext& context) : ctx_(context) {}

StartupResult EditorStartup::Prepare() {
    if (!readRoots())
        return StartupResult::EndProgram;
    ctx_.StockDbFile = common::settings::ReadStockDbPath(ctx_.Paths);
    ctx_.WebExportMode = common::files::markerPresent(ctx_.DataPath(), WebExportMarker);
    prepareSystemUncerts();
    if (!prepareRegistry())
        return StartupResult::EndProgram;
    // What a delete or an import killed part way left is finished before a window reads the
    // registry: each row with its file, and no work folder without its operation.
    FinishPendingFiles(ctx_.ProcPath());
    SweepPackageWork(ctx_.ProcPath());
    prepareLanguage();
    ctx_.OptCrystalReports = LoadOptionFlags(ctx_.CurrentFolder());
    prepareFolders();
    // A user database that cannot be made leaves the login without users to offer; the
    // login then reads the folder again.
    const common::users::UserDatabaseSetup users = common::users::ensureUserDatabase(ctx_.ResultsPath());
    if (users.created)
        common::files::KeptListings::forget();
    if (!users.ok)
        common::reportError(u"Stenrow start-up: user database", users.error);
    ctx_.DistributorName = common::settings::LoadDistributorName(ctx_.CurrentFolder());
    return StartupResult::Continue;
}

bool EditorStartup::readRoots() {
    const QString setupFile = common::files::join(ctx_.StartFolder, common::schema::kSetupDatabaseFile);
    if (!common::files::exists(ctx_.StartFolder, common::schema::kSetupDatabaseFile)) {
        ctx_.dialogs->show(kSetupMissingTitle, kSetupMissingText, MsgIcon::Critical);
        return false;
    }
    const auto unusable = [&](const QString& why) {
        ctx_.dialogs->show(kSetupUnreadableTitle,
                           QStringLiteral("The setup file\n") + QDir::toNativeSeparators(setupFile) +
                               QStringLiteral("\n") + why + QStringLiteral("\n\nPlease run Bramik."),
                           MsgIcon::Critical);
        return false;
    };
    common::repositories::SetupRepository setup(*ctx_.Databases, ctx_.StartFolder);
    const auto row = setup.initialize();
    if (!row) {
        if (row.notFound() && !row.error().fileMissing())
            return unusable(QStringLiteral("holds no row in its table INITIALIZE."));
        return unusable(QStringLiteral("cannot be read (table INITIALIZE) :\n") + row.error().message);
    }
    const std::pair<const char*, const common::repositories::Text*> fields[] = {
        {"DATA_PATH", &row->DATA_PATH}, {"RESULTS_PATH", &row->RESULTS_PATH}, {"PROC_PATH", &row->PROC_PATH}};
    for (const auto& [name, value] : fields) {
        if (!*value || value->value().trimmed().isEmpty())
            return unusable(QStringLiteral("names no folder in the field ") + QLatin1String(name) +
                            QStringLiteral(" of its table INITIALIZE."));
    }
    ctx_.Paths = common::settings::LabPaths::fromStored(*row->DATA_PATH, *row->RESULTS_PATH, *row->PROC_PATH);
    return true;
}

void EditorStartup::prepareSystemUncerts() {
    if (!common::files::exists(ctx_.StartFolder, common::schema::kSystemUncertsFile)) {
        // A table that cannot be made leaves the uncertainties empty; nothing is shown.
        const auto made = common::schema::CreateSystemUncerts(ctx_.StartFolder);
        // Made outside the file layer: a folder listed before is listed again.
        common::files::KeptListings::forget();
        if (!made.ok && !made.alreadyExists)
            common::reportError(u"Stenrow start-up: Labunc.MDB", made.message);
    }
    common::repositories::SystemUncertRepository table(*ctx_.Databases, ctx_.StartFolder);
    if (auto read = table.table())
        ctx_.SysUncertTable = std::move(read).value();
    else
        common::reportError(u"Stenrow start-up: Labunc.MDB", read.error().message);
}

bool EditorStartup::prepareRegistry() {
    if (common::files::exists(ctx_.ProcPath(), common::schema::kRegistryFile))
        return true;
    if (!ctx_.dialogs->askYesNo(
            kRegistryQuestionTitle,
            QStringLiteral("No Procedure Registry File Found !\nCreate new file and continue?\n"
                           "(Answering no will quit the program)."),
            MsgIcon::Exclamation))
        return false;
    const common::schema::Outcome made = common::schema::CreateProcRegistry(ctx_.ProcPath());
    common::files::KeptListings::forget();
    // Another workstation made it meanwhile: that one is used.
    if (made.ok || made.alreadyExists)
        return true;
    ctx_.dialogs->show(kRegistryQuestionTitle,
                       QStringLiteral("The procedure registry could not be created :\n\n") + made.message +
                           QStringLiteral("\n\nStenrow cannot run without it."),
                       MsgIcon::Critical);
    return false;
}

void EditorStartup::prepareLanguage() {
    ctx_.LangName = common::settings::LoadLanguageSetting(ctx_.DataPath(), *ctx_.dialogs);
    // The language folder is the one beside the programs folder: a programs folder without
    // "programs" in its name gives none, and the editor keeps its English texts.
    if (!ctx_.DataPath().contains(QLatin1String("programs"), Qt::CaseInsensitive)) {
        showStepError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        ctx_.LangName = QLatin1String(common::settings::DefaultLanguage);
        ctx_.LangDbFile.clear();
        return;
    }
    common::guard(u"Stenrow start-up: languages folder", [&] { ensureFolder(ctx_.Paths.LanguagesFolder()); });
    ctx_.LangDbFile = ctx_.Paths.LanguageDatabasePath(ctx_.LangName);
}

void EditorStartup::prepareFolders() {
    const QString reports = common::settings::MakeReportFolders(ctx_.Paths, ctx_.CurrentFolder());
    // The procedures' report folder as found on disk, looked up once.
    const QString procedureReports =
        reports.isEmpty() ? QString() : ctx_.Paths.ProcedureReportsFolderFor(ctx_.CurrentFolder());
    const std::optional<QString> reportFolder =
        procedureReports.isEmpty() ? std::nullopt : common::files::resolvePath(procedureReports);
    ctx_.ReportPath = reportFolder.value_or(procedureReports);
    if (!reportFolder)
        showStepError(kPathNotFound, QStringLiteral("Path not found"));

    const auto workFolder = [&](const QString& folder, QString& target) {
        const std::optional<QString> made = ensureFolder(folder);
        if (!made) {
            showStepError(kPathNotFound, QStringLiteral("Path not found"));
            target = folder;
            return;
        }
        target = *made;
    };
    workFolder(ctx_.Paths.UncertaintyTemplatesFolder(), ctx_.TemplatePath);
    workFolder(ctx_.Paths.UncertaintiesFolder(), ctx_.UncertPath);
    // The archive folder: a failure is passed over without a box.
    const QString archive = ctx_.Paths.ArchiveFolder();
    ctx_.ArchivePath = ensureFolder(archive).value_or(archive);
}

void EditorStartup::showStepError(int errorNumber, const QString& description) {
    ctx_.dialogs->show(kStartupErrorTitle, StartupErrorText(errorNumber, description), MsgIcon::Exclamation);
}

} // namespace stenrow
