#include "calibration-run/app/startup/Startup.h"

#include "calibration-run/app/startup/MainWindowHost.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/windows/ProtForm.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/files/KeptListings.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/ResultsRepository.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/SoundService.h"
#include "common/settings/LabPaths.h"
#include "common/settings/ProgramOptions.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"
#include "common/users/UserDatabase.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace runval {

namespace {

using common::CR;
const QString kLineEnd = QStringLiteral("\n");
const QString kSetupFile = QStringLiteral("ZynInit.MDB");

using common::MsgButtons;
using common::MsgIcon;
namespace files = common::files;
namespace settings = common::settings;

// Runs a step that start-up goes on past when it fails; its error is reported under the
// step's name.
template <typename F> void goOnPast(QStringView name, F&& step) {
    if (const auto error = StartupSteps::attempt(step))
        common::reportError(name, error->description);
}

} // namespace

// The INITIALIZE row read in step 4 and used until step 14.
struct Startup::SetupRow {
    common::repositories::InitializeRecord row;
};

namespace {

// A repository's failure as start-up reports it: a table the file lacks (named as the
// step names it) and a table without a row by their own numbers, every other failure as
// the database layer's error.
[[noreturn]] void raise(const common::repositories::Error& error, const QString& table) {
    if (!error.missingTable.isEmpty())
        throw StartupError{
            startuperror::TableNotFound,
            QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(table)};
    if (error.kind == common::repositories::Failure::NotFound && !error.fileMissing())
        throw StartupError{startuperror::NoCurrentRecord, QStringLiteral("No current record.")};
    throw error.toDbError();
}

} // namespace

StartupError describeDbError(const common::db::DbError& error) {
    using K = common::db::DbError::Kind;
    int number = 3000;
    switch (error.kind()) {
    case K::Missing:
        number = startuperror::DatabaseNotFound;
        break;
    case K::NotSqlite:
        number = startuperror::UnrecognisedFormat;
        break;
    case K::Busy:
        number = 3050; // could not lock file
        break;
    case K::TooLong:
        number = 3163; // field too small
        break;
    case K::Unbound:
        number = 3061; // too few parameters
        break;
    case K::Constraint:
        number = 3022;
        break;
    case K::Full: // the engine's words say the disk is full
        break;
    case K::Sql:
        number = error.message().contains(QLatin1String("no such table"), Qt::CaseInsensitive)
                     ? startuperror::TableNotFound
                     : 3000;
        break;
    }
    return StartupError{number, error.message()};
}

int DioCardValue(const QString& text) {
    const double value = common::text::ReadStoredNumber(text).value;
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        throw StartupError{startuperror::Overflow, QStringLiteral("Overflow")};
    return static_cast<int>(std::nearbyint(value));
}

int IeeeCardValue(const QString& text) {
    const common::text::NumberReading read =
        common::text::ReadStoredNumber(text, common::text::AfterNumber::Nothing);
    if (!read.whole())
        throw StartupError{startuperror::TypeMismatch, QStringLiteral("Type mismatch")};
    const double rounded = std::nearbyint(read.value); // half to even, as an integer conversion rounds
    if (rounded < -32768.0 || rounded > 32767.0)
        throw StartupError{startuperror::Overflow, QStringLiteral("Overflow")};
    return static_cast<int>(rounded);
}

Startup::Startup(RunContext& run, const StartupServices& services, MainWindowHost& mainWindow,
                 StandardDrivers& drivers, QString startFolder)
    : run_(run), services_(services), host_(mainWindow), drivers_(drivers), progress_(run, services.clock),
      steps_(services.dialogs, services.sounds, progress_, state_) {
    state_.StartFolder = std::move(startFolder);
}

Startup::~Startup() = default;

QString Startup::versionText() {
    return QStringLiteral("Runval V3.26.3 : ") + QLocale().toString(QDate(2008, 6, 30), QLocale::ShortFormat);
}

Startup::Result Startup::run() {
    // The programs and certificates folders are searched again and again for names that are
    // absent (markers, settings files): each is listed once for the whole start-up. The login
    // forgets the listings once it has waited on its user.
    const files::KeptListings listings;
    Result result = Result::EndProgram;
    const auto error = StartupSteps::attempt([&] { result = runSteps(); });
    if (error) {
        // A fault outside every step's own handling: said, and the program ends.
        common::guard(u"Startup general error box", [&] { steps_.showGeneralError(*error); });
        result = Result::EndProgram;
    }
    if (result == Result::EndProgram)
        progress_.close();
    return result;
}

Startup::Result Startup::runSteps() {
    if (!readSettingsSteps() || !openDatabaseSteps() || !instrumentSteps())
        return Result::EndProgram;
    return handOverSteps();
}

settings::LabPaths Startup::labPaths() const {
    const ProgramPaths& paths = run_.Paths;
    return settings::LabPaths{paths.DataPath, paths.ResultsPath, paths.ProcPath};
}

// Steps 1 to 14: the version, the setup database and the settings files. False when the
// setup database is missing, which ends the program.
bool Startup::readSettingsSteps() {
    ProgramPaths& paths = run_.Paths;

    // 1, 2. Version; nothing to recover yet: no run has begun. (Qt's random generator seeds itself.)
    steps_.general([&] { paths.VersionText = versionText(); });

    // 3. The setup database in the start folder.
    if (!files::resolve(state_.StartFolder, kSetupFile)) {
        steps_.beep();
        common::helpers::ShowFileError(services_.dialogs, startuperror::FileNotFound,
                                       QStringLiteral("Setup file not found") + CR +
                                           QStringLiteral("Please run Bramik."));
        state_.EndedAtStep = 3;
        return false;
    }

    // 4 to 14: each error is shown and start-up goes on.
    steps_.general([&] { readSetupDatabase(); });
    steps_.general(
        [&] { paths.LanguageName = settings::LoadLanguageSetting(paths.DataPath, services_.dialogs); });
    steps_.general([&] { enterLanguagesFolder(); });
    steps_.general([&] { paths.LanguageDatabasePath = labPaths().LanguageDatabasePath(paths.LanguageName); });
    steps_.general([&] { paths.PhotoFolder = settings::ReadPhotoFolder(labPaths()); });
    steps_.general([&] { paths.DistributorName = settings::LoadDistributorName(paths.DataPath); });
    steps_.general([&] {
        // The lines of steps already done, painted at once.
        progress_.open(QStringLiteral("Reading setup file...") + QStringLiteral("O.K.") + kLineEnd +
                       QStringLiteral("Programs found O.K.") + kLineEnd);
    });
    steps_.general([&] {
        if (!setupRow_)
            throw StartupError{startuperror::NoCurrentRecord, QStringLiteral("No current record.")};
        if (const auto& results = setupRow_->row.RESULTS_PATH)
            paths.ResultsPath = settings::LabPaths::storedFolder(*results);
        if (const auto& proc = setupRow_->row.PROC_PATH)
            paths.ProcPath = settings::LabPaths::storedFolder(*proc);
    });
    steps_.general([&] {
        paths.StockDbPath = settings::ReadStockDbPath(labPaths());
        paths.ScanFolder = settings::ReadScanFolder(labPaths());
    });
    steps_.general([&] { checkLanguage(); });
    setupRow_.reset(); // 14
    return true;
}

// Steps 15 to 19: the results database, the procedure registry, the interface cards, the
// options and the roles. False when one that must open does not.
bool Startup::openDatabaseSteps() {
    ProgramPaths& paths = run_.Paths;

    // 15, 16. The results database and the procedure registry must open.
    if (!openResultsDatabase())
        return false;
    if (!steps_.fatalFile(16, QStringLiteral("Can't find procedure files - Run Bramik"), [&] {
            if (paths.ProcPath.isEmpty())
                throw common::db::DbError(common::db::DbError::Kind::Missing,
                                          QStringLiteral("File not found"));
            if (const auto opened =
                    common::repositories::RegistryRepository(*run_.Databases, paths.ProcPath).check();
                !opened)
                throw opened.error().toDbError();
            progress_.log(QStringLiteral("Procedures found O.K.") + kLineEnd);
        }))
        return false;

    // 17. Interface cards and the standards' rows.
    if (!steps_.fatalFile(17, QStringLiteral("setup file not found."), [&] { readInterfaceCards(); }))
        return false;

    // 18. Program options and the reports folders.
    steps_.general([&] { readOptions(); });

    // 19. The seven roles.
    if (!steps_.fatalFile(19, QStringLiteral("setup file not found."),
                          [&] { ReadSystemInstruments(traceabilityRows_, run_.Roles); }))
        return false;
    traceabilityRows_.clear();
    return true;
}

// Steps 20 to 23: the ports, the external reader, the main window loaded for the standards'
// routines, the GPIB interface and the standards. False when the GPIB interface ends the
// program.
bool Startup::instrumentSteps() {
    services_.ports.configure(run_.Paths.DataPath, run_.Cards.IeeeCardType);
    openDioCard();

    // 20, 21. The external reader; the main window, loaded for the standards' routines.
    steps_.gpib([&] { startReader(); });
    steps_.gpib([&] { host_.load(); });

    // 22, 23. The GPIB interface and the standards.
    if (!startGpib())
        return false;
    initialiseStandards();
    return true;
}

// Steps 24 to 31: the user database, the work folders, the default report, then the main
// window, the start screen and the login.
Startup::Result Startup::handOverSteps() {
    ProgramPaths& paths = run_.Paths;

    // 24 to 26. User database, work folders, default report.
    steps_.gpib([&] { ensureUserDatabase(); });
    setUpWorkFolders();
    goOnPast(u"Startup default report",
             [&] { paths.DefaultReportName = settings::ReadDefaultReportName(labPaths()); });

    // 27. Hand over to the main window.
    goOnPast(u"Startup main window", [&] {
        progress_.log(QStringLiteral("Ready."));
        progress_.setBusy(false);
        progress_.raise();
        // The splash stands its seconds while the main window gets ready to show at once.
        const qint64 readying = services_.clock.monotonicMs();
        host_.prepareToShow();
        const double spent = static_cast<double>(services_.clock.monotonicMs() - readying) / 1000.0;
        common::helpers::PauseSeconds(services_.clock, std::max(0.0, SplashSeconds - spent));
        progress_.close();
        host_.showWithCaption(ProgramCaption);
    });
    progress_.close();

    // 28 to 31.
    goOnPast(u"Startup ShowStartScreen", [&] { host_.ShowStartScreen(); });
    common::gui::LoginOutcome login = common::gui::LoginOutcome::NoUsers;
    goOnPast(u"Startup login", [&] { login = host_.showLogin(); });
    if (login == common::gui::LoginOutcome::EndProgram) {
        state_.EndedAtStep = 29;
        return Result::EndProgram;
    }
    if (run_.Options.OptShowWarnings == 1)
        goOnPast(u"Startup ShowTraceabilityStatus", [&] { host_.ShowTraceabilityStatus(); });
    return Result::Ready;
}

void Startup::readSetupDatabase() {
    const auto found = files::resolve(state_.StartFolder, kSetupFile);
    if (!found)
        throw StartupError{startuperror::FileNotFound, QStringLiteral("File not found")};
    const auto row = common::repositories::SetupRepository(*run_.Databases, state_.StartFolder).initialize();
    if (!row)
        raise(row.error(), QStringLiteral("INITIALIZE"));
    setupRow_ = std::make_unique<SetupRow>(SetupRow{row.value()});
    if (const auto& data = row->DATA_PATH)
        run_.Paths.DataPath = settings::LabPaths::storedFolder(*data);
}

void Startup::enterLanguagesFolder() {
    const settings::LabPaths paths{run_.Paths.DataPath, run_.Paths.ResultsPath, run_.Paths.ProcPath};
    const QString folder = paths.LanguagesFolder();
    if (folder.isEmpty())
        return;
    if (const auto existing = files::resolvePath(folder)) {
        state_.LanguagesFolder = *existing;
        return;
    }
    // Entering the folder failed: it is created.
    const QString target = files::resolvePathForWrite(folder);
    common::files::makeFolders(target);
    state_.LanguagesFolder = target;
}

void Startup::checkLanguage() {
    const ProgramPaths& paths = run_.Paths;
    if (common::lang::isEnglish(paths.LanguageName))
        return;
    const bool found = !paths.LanguageDatabasePath.isEmpty() &&
                       common::lang::locateLanguageDatabase(paths.LanguageDatabasePath);
    progress_.log(paths.LanguageName +
                  (found ? QStringLiteral(" Language Set O.K.") : QStringLiteral(" Language not found")) +
                  kLineEnd);
}

bool Startup::openResultsDatabase() {
    const auto error = StartupSteps::attempt([&] {
        if (run_.Paths.ResultsPath.isEmpty())
            throw common::db::DbError(common::db::DbError::Kind::Missing, QStringLiteral("File not found"));
        common::repositories::ResultsRepository results(*run_.Databases, run_.Paths.ResultsPath);
        if (const auto opened = results.check(); !opened)
            throw opened.error().toDbError();
        // A file made before an index was added gets it; without one the searches read the
        // same rows, only more slowly, so a file that is busy or read-only is left as it is.
        if (const auto indexed = results.addMissingIndexes(); !indexed)
            qWarning("The search indexes of %s were not added: %s", qUtf8Printable(run_.Paths.ResultsPath),
                     qUtf8Printable(indexed.error().message));
        progress_.log(QStringLiteral("Certificates found O.K.") + kLineEnd);
    });
    if (!error)
        return true;
    steps_.beep();
    const QString title = QStringLiteral("Certificate Database Not Found");
    if (error->number == startuperror::DatabaseNotFound) {
        services_.dialogs.show(title, QStringLiteral("Certificate database not found - Please run Bramik."),
                               MsgIcon::Information);
    } else if (error->number == startuperror::UnrecognisedFormat ||
               error->description.contains(QLatin1String(" is damaged: "))) {
        // The file is there: running the setup utility would not help, the archive does.
        const QString file = QDir::toNativeSeparators(
            common::files::resolve(run_.Paths.ResultsPath, common::schema::kResultsDatabaseFile)
                .value_or(common::files::join(run_.Paths.ResultsPath, common::schema::kResultsDatabaseFile)));
        services_.dialogs.show(QStringLiteral("Certificate Database Damaged"),
                               file + QStringLiteral(" is damaged: restore it from the system archive."),
                               MsgIcon::Critical);
    } else {
        services_.dialogs.show(title,
                               QStringLiteral("Error ") + QLatin1Char(' ') + QString::number(error->number) +
                                   QLatin1Char(' ') + error->description + CR + run_.Paths.ResultsPath + CR +
                                   QStringLiteral(" Certificate database path not found - Run Bramik"),
                               MsgIcon::Critical);
    }
    state_.EndedAtStep = 15;
    return false;
}

void Startup::readInterfaceCards() {
    run_.Cards.DioCardBase = 0;
    run_.Cards.IeeeCardType = 0;
    traceabilityRows_.clear();
    common::repositories::SetupRepository setup(*run_.Databases, run_.Paths.DataPath);
    const auto trace = setup.traceability();
    if (!trace)
        raise(trace.error(), QStringLiteral("Traceability"));
    for (const common::repositories::TraceabilityRecord& row : trace.value())
        traceabilityRows_.push_back(TraceabilityRow{row.INST_DESCRIPTION, row.SERIAL_NO, row.IEEE_RS232});
    const auto row = setup.initialize();
    if (!row)
        raise(row.error(), QStringLiteral("Initialize"));
    if (const auto& dio = row->DIO_CARD)
        run_.Cards.DioCardBase = DioCardValue(*dio);
    if (const auto& ieee = row->IEEE_CARD)
        run_.Cards.IeeeCardType = IeeeCardValue(*ieee);
}

void Startup::readOptions() {
    progress_.log(QStringLiteral("Reading Options file..."));
    run_.Options = settings::ReadProgramOptions(run_.Paths.DataPath);
    const settings::LabPaths paths{run_.Paths.DataPath, run_.Paths.ResultsPath, run_.Paths.ProcPath};
    run_.Paths.ReportsFolder = settings::MakeReportFolders(paths, run_.Paths.DataPath);
    progress_.log(QStringLiteral("OK") + kLineEnd);
}

void Startup::startReader() {
    if (run_.Cards.IeeeCardType != 1)
        return;
    GpibMailbox& mailbox = services_.ports.mailbox();
    state_.ReaderStarted = mailbox.MailboxStart(services_.processes);
    if (mailbox.readStatus() != QLatin1String("N"))
        throw StartupError{75, QStringLiteral("Path/File access error")};
    if (!state_.ReaderStarted) {
        services_.dialogs.show(QStringLiteral("Runval : Process Error"),
                               common::launchFailureText(common::Launch::Program, mailbox.readerProgram()),
                               common::MsgIcon::Exclamation);
        throw StartupError{startuperror::FileNotFound, QStringLiteral("File not found")};
    }
}

bool Startup::startGpib() {
    const StandardRoles& roles = run_.Roles;
    const auto onBus = [](const QString& model) { return !ProfileOf(model).placeholder(); };
    state_.GpibStartSkipped = !(onBus(roles.MeterModel) || onBus(roles.CalibratorModel) ||
                                onBus(roles.OscCalModel) || onBus(roles.BridgeModel));
    if (state_.GpibStartSkipped)
        return true;

    progress_.setBusy(true);
    GpibTransport& transport = services_.ports.gpib();
    switch (run_.Cards.IeeeCardType) {
    case 1:
        steps_.gpib([&] {
            QString command;
            transport.GpibSend(QStringLiteral("ABORT"), command);
        });
        break;
    case 2: {
        GpibResult clear;
        const auto error = StartupSteps::attempt([&] { clear = transport.InterfaceClear(); });
        if (error)
            clear = GpibResult{false, error->number, error->description};
        if (!clear.ok) {
            const bool goOn = services_.dialogs.askYesNo(
                QStringLiteral("A Problem with GPIB Communication has been Detected"),
                QStringLiteral("The following error occurred while attempting to initialise") + CR +
                    QStringLiteral("the National Instruments\u00ae GPIB interface card :") + CR + CR +
                    QStringLiteral("Error ") + QString::number(clear.error) + QStringLiteral(" : ") +
                    clear.description + CR + CR +
                    QStringLiteral("Please ensure the National Instruments\u00ae GPIB software is correctly "
                                   "installed.") +
                    CR + CR + QStringLiteral("Do you want to continue anyway?") + CR +
                    QStringLiteral("(Note : No GPIB communication will be possible)."),
                MsgIcon::Exclamation);
            if (!goOn) {
                state_.EndedAtStep = 22;
                return false;
            }
        } else {
            state_.GpibStarted = true;
        }
        // Remote enable: its errors do not stop the start-up.
        goOnPast(u"Startup GPIB remote enable", [&] { transport.RemoteEnable(); });
        break;
    }
    default:
        break;
    }
    progress_.paintLog();
    steps_.gpib([&] { common::helpers::PauseSeconds(services_.clock, GpibSettlingSeconds); });
    progress_.setBusy(false);
    return true;
}

void Startup::openDioCard() {
    if (!services_.dio || run_.Cards.DioCardBase <= 0 || !RolesUseDioCard(run_.Roles))
        return;
    QString error;
    if (services_.dio->open(run_.Cards.DioCardBase, run_.Paths.DataPath, &error))
        return;
    // Without the card the 5051's roles refuse their work; start-up goes on.
    services_.dialogs.show(QStringLiteral("Digital I/O Card"),
                           QStringLiteral("The digital I/O card at address ") +
                               QString::number(run_.Cards.DioCardBase) + QStringLiteral(" cannot be used:") +
                               CR + error + CR + CR + QStringLiteral("The 5051 is treated as absent."),
                           MsgIcon::Exclamation);
}

void Startup::initialiseStandards() {
    std::vector<InitialisationCall> plan;
    steps_.gpib([&] {
        drivers_.choose();
        plan = InitialisationPlan(run_.Roles, drivers_.registry());
    });
    for (const InitialisationCall& call : plan) {
        state_.RoutinesCalled << call.routine;
        steps_.gpib([&] {
            try {
                ShowDriverBoxes(services_.dialogs, drivers_.driver(call.role).initialise().boxes());
            } catch (const DriverFailure& failure) {
                // What the driver met before it failed is shown first; the failure is
                // reported as any other.
                ShowDriverBoxes(services_.dialogs, failure.notices);
                throw;
            }
        });
    }
}

void Startup::ensureUserDatabase() {
    const common::users::UserDatabaseSetup setup = common::users::ensureUserDatabase(run_.Paths.ResultsPath);
    // Made outside the file layer, under a spelling the menus and the login look for in
    // another case: the certificates folder is listed again.
    if (setup.created)
        files::KeptListings::forget();
    if (!setup.ok)
        throw StartupError{75, setup.error};
}

void Startup::setUpWorkFolders() {
    const settings::LabPaths paths{run_.Paths.DataPath, run_.Paths.ResultsPath, run_.Paths.ProcPath};
    ProgramPaths& p = run_.Paths;
    QString* targets[] = {&p.UncertaintyTemplatesFolder, &p.UncertaintiesFolder, &p.CalibrationMethodsFolder,
                          &p.UncertaintyEvaluationsFolder, &p.ConnectionPromptsFolder};
    // A certificates folder whose path does not hold the word "certificates" gives no work
    // folders: nothing is created and the folders stay unset.
    if (paths.CertificatesRoot().isEmpty())
        return;
    const QStringList folders = paths.WorkFolders();
    for (int i = 0; i < folders.size() && i < 5; ++i) {
        const QString folder = folders.at(i);
        const auto setUp = [&] {
            if (folder.isEmpty())
                throw StartupError{76, QStringLiteral("Path not found")};
            if (const auto existing = files::resolvePath(folder)) {
                *targets[i] = *existing;
                return;
            }
            const QString target = files::resolvePathForWrite(folder);
            if (!common::files::makeFolders(target))
                throw StartupError{76, QStringLiteral("Path not found")};
            *targets[i] = target;
        };
        if (i == 0)
            steps_.gpib(setUp);
        else
            goOnPast(u"Startup work folder", setUp);
    }
}

} // namespace runval
