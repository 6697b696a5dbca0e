/*
 * Runs the program's start-up: it finds or creates the setup database, has the three root folders
 * confirmed, then prepares the databases, folders and files that depend on them. Main fixes the
 * order, and the steps share their results through the context: CheckRootFolders fills in the
 * roots from which later steps derive their paths. Just the setup file and root checks can return
 * EndProgram; later steps report a problem in the log or a box and go on. Files are created by the
 * schema functions, whose Outcome separates made, already there and failed.
 */
#include "setup/core/SetBas.h"

#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/lang/LanguageTable.h"
#include "common/reports/ReportFiles.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/settings/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>

namespace bramik {

using common::MsgIcon;

namespace {

// The title and the shared ending are compared with the shared reader's box, so they must match
// its wording exactly; otherwise the box is passed on unchanged.
const QString kLanguageBoxTitle = QStringLiteral("Language Loading Problem");
const QString kSharedLanguageEnding = QStringLiteral("Click OK to continue in English");
const QString kLanguageEnding = QStringLiteral("Click OK to continue");

// The language setting's problem box of this program ends "Click OK to continue": the
// shared reader's box is passed on with its last line changed.
class LanguageBoxDialogs : public common::DialogService {
public:
    // Holds a reference, so the wrapped service must outlive this object; LoadLanguage keeps it as
    // a local for one call.
    explicit LanguageBoxDialogs(common::DialogService& inner) : inner_(inner) {}
    common::MsgAnswer message(const common::MessageRequest& request) override {
        common::MessageRequest changed = request;
        if (changed.title == kLanguageBoxTitle && changed.text.endsWith(kSharedLanguageEnding)) {
            // Cuts exactly the matched ending and leaves the text before it as it was.
            changed.text.chop(kSharedLanguageEnding.size());
            changed.text += kLanguageEnding;
        }
        return inner_.message(changed);
    }
    std::optional<QString> input(const common::InputRequest& request) override {
        return inner_.input(request);
    }
    std::optional<QString> file(const common::FileRequest& request) override { return inner_.file(request); }
    std::optional<common::PrinterChoice> printer(const QString& title,
                                                 const common::PrinterChoice& initial) override {
        return inner_.printer(title, initial);
    }

private:
    common::DialogService& inner_;
};

// The three roots of the setup database's INITIALIZE row, as stored ("" for Null).
struct StoredRoots {
    bool hasRow = false;
    QString data, proc, results;
};

StoredRoots rootsOf(const common::repositories::InitializeRecord& row) {
    StoredRoots roots;
    roots.hasRow = true;
    roots.data = common::repositories::text(row.DATA_PATH);
    roots.proc = common::repositories::text(row.PROC_PATH);
    roots.results = common::repositories::text(row.RESULTS_PATH);
    return roots;
}

// The root a field name of PathChecks() stores.
common::repositories::SetupRepository::Root rootOf(const QString& field) {
    using Root = common::repositories::SetupRepository::Root;
    // A field name that matches neither test falls through to DATA_PATH. A new entry in
    // PathChecks() therefore needs its own branch here, or its answer would overwrite the programs
    // path.
    if (field.compare(QLatin1String("PROC_PATH"), Qt::CaseInsensitive) == 0)
        return Root::PROC_PATH;
    if (field.compare(QLatin1String("RESULTS_PATH"), Qt::CaseInsensitive) == 0)
        return Root::RESULTS_PATH;
    return Root::DATA_PATH;
}

// The folder `path` as it is spelled on the disk (names matched without regard to case); none
// when there is no such folder.
std::optional<QString> folderOnDisk(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const auto found = common::files::resolvePath(path);
    // A file with the folder's name also resolves, so the directory test is needed.
    if (!found || !QFileInfo(*found).isDir())
        return std::nullopt;
    return found;
}

// Whether `folder` holds a procedure database ("proc12.MDB", any letter case).
bool holdsProcedures(const QString& folder) {
    // Anchored at both ends and needing at least one digit: "proc12.MDB" matches, while "proc.mdb"
    // and "myproc1.mdb" do not.
    static const QRegularExpression procedure(QStringLiteral("^proc\\d+\\.mdb$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return procedure.match(name).hasMatch(); });
}

QString describeFailure(const common::schema::Outcome& outcome) {
    return QDir::toNativeSeparators(outcome.path) + QStringLiteral("\n\n") + outcome.message;
}

// What `make` made, the busy pointer shown while it works.
common::schema::Outcome madeWhileBusy(StartupView& view,
                                      const std::function<common::schema::Outcome()>& make) {
    view.setBusy(true);
    const common::schema::Outcome made = make();
    view.setBusy(false);
    return made;
}

// The log line of a file `name` made at start-up, or the box of one that could not be made
// (its text ending with `afterwards`); nothing for one that was there already.
void reportMade(BramikContext& context, StartupView& view, const common::schema::Outcome& made,
                const QString& name, const QString& afterwards) {
    // Three outcomes: made gives one log line, already there gives nothing, and failed gives a log
    // line and a box. The caller goes on in each case.
    if (made.ok)
        view.appendLog(name + QStringLiteral(" Created O.K.\n"));
    if (made.ok || made.alreadyExists)
        return;
    view.appendLog(name + QStringLiteral(" NOT created\n"));
    context.dialogs->show(name,
                          QStringLiteral("The %1 could not be created:\n\n").arg(name.toLower()) +
                              describeFailure(made) + afterwards,
                          MsgIcon::Exclamation);
}

} // namespace

// CheckRootFolders pairs these entries by index with the stored data, procedures and results
// texts, so the order here and in its array must stay the same.
const std::array<PathCheck, 3>& PathChecks() {
    static const std::array<PathCheck, 3> checks{{
        {PathCheck::Root::Programs, QStringLiteral("DATA_PATH"),
         QStringLiteral("The following path cannot be found (or does not contain Runval.exe)"),
         QStringLiteral("Programs Path NOT found"), QStringLiteral("Please enter a new PROGRAMS path"),
         QStringLiteral("(e.g. /srv/lab/Programs)")},
        {PathCheck::Root::Procedures, QStringLiteral("PROC_PATH"),
         QStringLiteral("The following path cannot be found (or does not contain any procedures)"),
         QStringLiteral("Procedures Path NOT found"), QStringLiteral("Please enter a new PROCEDURES path"),
         QStringLiteral("(e.g. /srv/lab/Procedures)")},
        {PathCheck::Root::Certificates, QStringLiteral("RESULTS_PATH"),
         QStringLiteral("The following path cannot be found (or does not contain ZynResDB.mdb)"),
         QStringLiteral("Certificates Path NOT found"), QStringLiteral("Please enter a new CERTIFCATES path"),
         QStringLiteral("(e.g. /srv/lab/Certificates)")},
    }};
    return checks;
}

bool PathCheckPasses(PathCheck::Root root, const QString& folder) {
    const auto onDisk = folderOnDisk(folder);
    // A missing or empty path fails for each of the three roots.
    if (!onDisk)
        return false;
    // For procedures and certificates an existing folder is enough. The programs folder must also
    // hold the setup database or at least one .exe file.
    if (root != PathCheck::Root::Programs)
        return true;
    const QString& found = *onDisk;
    if (common::files::resolve(found, common::schema::kSetupDatabaseFile))
        return true;
    const QStringList programs = QDir(found).entryList({QStringLiteral("*.exe")}, QDir::Files | QDir::Hidden,
                                                       QDir::Name | QDir::IgnoreCase);
    return !programs.isEmpty();
}

QString TypedPathToStore(const QString& typed) {
    QString path = typed.trimmed();
    // One trailing separator is dropped, so "/srv/lab/Programs/" is stored as "/srv/lab/Programs".
    // The size test keeps a lone "/", which would otherwise become empty and be taken for no
    // answer.
    if (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
        path.chop(1);
    // Trimmed a second time because a blank may have stood before the separator just removed.
    return path.trimmed();
}

QString RootFolder(const QString& stored, const QString& startFolder) {
    QString folder = common::settings::LabPaths::storedFolder(stored);
    if (folder.isEmpty())
        return {};
    // A relative root counts from the start folder, not from the process's working directory. With
    // start folder "/srv/lab/Programs", the folder "../Procedures" becomes
    // "/srv/lab/Programs/../Procedures" and, once cleaned, "/srv/lab/Procedures".
    if (QDir::isRelativePath(folder))
        folder = QDir(startFolder).absoluteFilePath(folder);
    folder = QDir::cleanPath(folder);
    // Prefers the spelling found on the disk. A path that does not exist is still returned in its
    // cleaned form, so a result that is not empty does not prove that the folder is there.
    if (const auto found = common::files::resolvePath(folder))
        return *found;
    return folder;
}

QString PathCheckQuestion(const PathCheck& check, const QString& shownPath) {
    return check.firstLine + QStringLiteral("\n\n") + shownPath +
           QStringLiteral(
               "\n\nDo you want to enter a new path?\n\nClick YES to enter a new path or NO to Exit Bramik");
}

void PauseSeconds(BramikContext& context, double seconds) {
    // Without a clock there is no pause at all. With one, events are handled during the wait, so
    // the windows stay responsive.
    if (context.clock)
        context.clock->waitWithEvents(seconds);
}

void MakeReportsFolder(BramikContext& context) {
    // Needs the roots in the context, so it must run after CheckRootFolders; before that
    // CurrentFolder() would still be the start folder.
    context.ReportsFolder = common::settings::MakeReportFolders(context.labPaths(), context.CurrentFolder());
}

SetBas::SetBas(BramikContext& context, StartupView& view) : ctx_(context), view_(view) {}

void SetBas::log(const QString& text) {
    view_.appendLog(text);
}

// The first two steps must come first and in this order: the roots are read from the setup file,
// and what follows builds its paths from them. LoadLanguage also has to precede any use of the
// context's language name and database path.
StartupResult SetBas::Main() {
    log(QStringLiteral("Checking for setup file..."));
    if (CheckSetupFile() == StartupResult::EndProgram)
        return StartupResult::EndProgram;
    log(QStringLiteral("\nChecking for Certificates database..."));
    if (CheckRootFolders() == StartupResult::EndProgram)
        return StartupResult::EndProgram;
    // From here on no step can end the program; a refusal or a failure leaves that item missing
    // and start-up continues.
    OfferResultsDatabase();
    LoadLanguage();
    view_.showSplash();
    CheckUserDatabase();
    MakeWorkFolders();
    MakeReportsFolder(ctx_);
    MakeStatementsFile();
    MakeProcedureReport();
    MakeProcedureRegistry();
    PauseSeconds(ctx_, 1);
    return StartupResult::Continue;
}

// Ends the program in three cases: the user declines a new file, the user declines this folder, or
// the creation fails. A file that is already there is not opened here; CheckRootFolders finds out
// whether it can be read.
StartupResult SetBas::CheckSetupFile() {
    if (common::files::exists(ctx_.StartFolder, common::schema::kSetupDatabaseFile)) {
        log(QStringLiteral("Found."));
        return StartupResult::Continue;
    }
    log(QStringLiteral("not found."));
    const bool create = ctx_.dialogs->askYesNo(
        QStringLiteral("No setup file found"),
        QStringLiteral("No setup file found - would you like to create a new setup file?\n"
                       "(Answering no will quit the application)."));
    if (!create) {
        log(QStringLiteral("\nEnding program."));
        return StartupResult::EndProgram;
    }
    // Asked before anything is written, so that a No leaves the folder untouched, as the question
    // promises.
    if (!ProgramsFolderConfirmed()) {
        log(QStringLiteral("\nEnding program."));
        return StartupResult::EndProgram;
    }
    view_.setProgressVisible(true);
    log(QStringLiteral("\nCreating new initialise file"));
    view_.setBusy(true);
    const common::schema::Outcome made =
        common::schema::CreateSetupFile(ctx_.StartFolder, [this](int value) { view_.setProgress(value); });
    // The busy pointer and the progress bar are taken back before the result is examined, so they
    // are gone when the failure box opens.
    view_.setBusy(false);
    view_.setProgressVisible(false);
    if (!made.ok) {
        // Nothing was left behind; without a setup file there is nothing to go on with.
        log(QStringLiteral("\nEnding program."));
        ctx_.dialogs->show(QStringLiteral("Setup file not created"),
                           QStringLiteral("The setup file could not be created:\n\n") +
                               describeFailure(made) + QStringLiteral("\n\nBramik will end."),
                           MsgIcon::Critical);
        return StartupResult::EndProgram;
    }
    return StartupResult::Continue;
}

bool StartsInProgramsFolder(const QString& startFolder) {
    // cleanPath removes a trailing separator, without which fileName() would be empty:
    // "/srv/lab/programs/" becomes "/srv/lab/programs", whose last part matches in any letter
    // case.
    return QFileInfo(QDir::cleanPath(startFolder))
               .fileName()
               .compare(QLatin1String("Programs"), Qt::CaseInsensitive) == 0;
}

QString FoldersBesideQuestion(const QString& startFolder) {
    const QString folder = QDir::cleanPath(startFolder);
    // The parent is where the sibling folders would go: for "/srv/lab/Bramik" it is "/srv/lab".
    const QString parent = QFileInfo(folder).path();
    return QStringLiteral("Bramik is started in a folder that is not named Programs:\n\n") +
           QDir::toNativeSeparators(folder) +
           QStringLiteral("\n\nThe laboratory's other folders (Procedures, Certificates, Languages, Reports, "
                          "Uncertainties ...) are kept beside the programs folder, so they would be made "
                          "outside this folder, in:\n\n") +
           QDir::toNativeSeparators(parent) +
           QStringLiteral("\n\nA laboratory keeps its programs folder inside its own folder, for example "
                          "/srv/lab/Programs beside /srv/lab/Procedures and /srv/lab/Certificates.\n\n"
                          "Create the setup file in this folder all the same?\n"
                          "(Answering no will quit the application and leave the folder untouched.)");
}

bool SetBas::ProgramsFolderConfirmed() {
    // A folder named Programs is accepted without a question; for another name the user's answer
    // decides.
    if (StartsInProgramsFolder(ctx_.StartFolder))
        return true;
    return ctx_.dialogs->askYesNo(kFoldersBesideTitle, FoldersBesideQuestion(ctx_.StartFolder));
}

// Checks each stored root and lets the user replace one that fails. The database stays open for
// the whole loop because accepted answers are written straight back. Database errors, including
// those thrown here on purpose, end in the one handler below, which shows the box and ends the
// program.
StartupResult SetBas::CheckRootFolders() {
    const auto setupFile = common::files::resolve(ctx_.StartFolder, common::schema::kSetupDatabaseFile);
    StoredRoots roots;
    try {
        // Thrown rather than returned so that a file that has gone missing since CheckSetupFile
        // gets the same box as an unreadable one.
        if (!setupFile)
            throw common::db::DbError(common::db::DbError::Kind::Missing,
                                      QStringLiteral("The setup file does not exist."));
        common::repositories::SetupRepository setup(*ctx_.Databases, QFileInfo(*setupFile).path(),
                                                    common::db::Database::Mode::ReadWrite);
        // Three results: a row fills the roots; a table without a row leaves them empty, so the
        // loop below has nothing to ask; a missing file or another error is thrown.
        if (const auto row = setup.initialize())
            roots = rootsOf(row.value());
        else if (!row.notFound() || row.error().fileMissing())
            throw row.error().toDbError(); // a table without a row has no roots to check

        // The texts as stored, in the order of PathChecks().
        std::array<QString*, 3> stored{&roots.data, &roots.proc, &roots.results};
        for (size_t i = 0; i < PathChecks().size(); ++i) {
            const PathCheck& check = PathChecks()[i];
            QString& path = *stored[i];
            // A root that was never set is skipped without a question and stays empty in the
            // context, where later steps test for it.
            if (path.trimmed().isEmpty())
                continue;
            // Tests the resolved folder, while path keeps the text as stored. The test runs again
            // after each answer, so the loop ends when a folder passes or the user answers No.
            while (!PathCheckPasses(check.root, RootFolder(path, ctx_.StartFolder))) {
                if (!ctx_.dialogs->askYesNo(check.title, PathCheckQuestion(check, path)))
                    return StartupResult::EndProgram;
                const auto answer = ctx_.dialogs->input(common::InputRequest{
                    QString(), check.prompt + QLatin1Char('\n') + check.example, QString()});
                // Cancelling the input, or entering nothing, returns to the test with the old
                // path, so the question appears again; leaving the program takes a No there.
                if (!answer)
                    continue;
                const QString typed = TypedPathToStore(*answer);
                if (typed.isEmpty())
                    continue;
                // The typed text is stored as it is, so a relative path stays relative in the
                // setup file. path changes only once the save has succeeded; after a failed save
                // the old path is tested and asked about again.
                if (const auto saved = setup.setRoot(rootOf(check.field), typed)) {
                    path = typed;
                } else {
                    const auto& e = saved.error();
                    // A path that cannot be stored would be asked for again at the next start.
                    ctx_.dialogs->show(
                        check.title,
                        QStringLiteral("The new path could not be saved in the setup file:\n\n") + typed +
                            QStringLiteral("\n\n") + e.message,
                        MsgIcon::Exclamation);
                }
            }
        }
    } catch (const common::db::DbError& e) {
        // An unreadable setup file is not an empty one: going on would run without
        // folders and without the laboratory's users.
        log(QStringLiteral("\nEnding program."));
        ctx_.dialogs->show(QStringLiteral("Setup file cannot be read"),
                           QStringLiteral("The setup file cannot be read:\n\n") +
                               QDir::toNativeSeparators(setupFile.value_or(common::files::join(
                                   ctx_.StartFolder, common::schema::kSetupDatabaseFile))) +
                               QStringLiteral("\n\n") + e.message() + QStringLiteral("\n\nBramik will end."),
                           MsgIcon::Critical);
        return StartupResult::EndProgram;
    }
    // Set only after the three checks are through; a return above leaves the context's roots as
    // they were.
    ctx_.DataPath = RootFolder(roots.data, ctx_.StartFolder);
    ctx_.ProcPath = RootFolder(roots.proc, ctx_.StartFolder);
    ctx_.ResultsPath = RootFolder(roots.results, ctx_.StartFolder);
    return StartupResult::Continue;
}

void SetBas::OfferResultsDatabase() {
    // Without a certificates folder there is nowhere to look or create, so no question is asked.
    if (ctx_.ResultsPath.isEmpty())
        return;
    // Remembers that the creation line was logged, so that the closing "Found." starts on a new
    // line after it.
    bool creationLogged = false;
    if (!common::files::exists(ctx_.ResultsPath, common::schema::kResultsDatabaseFile)) {
        log(QStringLiteral("not found."));
        const bool create =
            ctx_.dialogs->askYesNo(QStringLiteral("No Certificates database file found"),
                                   QStringLiteral("No Certificates database file found - would you like to "
                                                  "create a new Certificates database file?"));
        if (create) {
            view_.setProgressVisible(true);
            log(QStringLiteral("\nCreating new Certificates database file"));
            creationLogged = true;
            view_.setBusy(true);
            const common::schema::Outcome made = common::schema::CreateResultsDatabase(
                ctx_.ResultsPath + QLatin1Char('/'), [this](int value) { view_.setProgress(value); });
            view_.setBusy(false);
            view_.setProgressVisible(false);
            // Tested before ok: a database that turns out to exist already gets an information
            // box, not the failure box.
            if (made.alreadyExists) {
                ctx_.dialogs->show(made.title.isEmpty() ? QString(common::schema::kDatabaseExistsTitle)
                                                        : made.title,
                                   made.message, MsgIcon::Information);
            } else if (!made.ok) {
                ctx_.dialogs->show(
                    QStringLiteral("Certificates database not created"),
                    QStringLiteral("The Certificates database file could not be created:\n\n") +
                        describeFailure(made),
                    MsgIcon::Critical);
            }
        }
    }
    // "Found." only for a database that is there now.
    if (common::files::exists(ctx_.ResultsPath, common::schema::kResultsDatabaseFile))
        log((creationLogged ? QStringLiteral("\n") : QString()) + QStringLiteral("Found.\n"));
    else
        log(QStringLiteral("\n"));
}

// Returns the folder under its spelling on the disk, or tries to make it. The result of making it
// is not checked and the path is returned either way, so a returned path may name a folder that is
// missing. An empty path passes through untouched.
QString SetBas::TestFolder(const QString& path) {
    if (path.isEmpty())
        return path;
    // If a file has this name, the test fails and the attempt to make the folder follows.
    if (const auto found = common::files::resolvePath(path); found && QFileInfo(*found).isDir())
        return *found;
    common::files::makeFolder(path); // one level: a missing lab root is not made here
    return path;
}

void SetBas::LoadLanguage() {
    const common::settings::LabPaths paths = ctx_.labPaths();
    ctx_.LanguagesFolder = TestFolder(paths.LanguagesFolder());
    // Wraps the dialogs for this one read of the setting; the other boxes of start-up go to the
    // service directly.
    LanguageBoxDialogs dialogs(*ctx_.dialogs);
    ctx_.LanguageName = common::settings::LoadLanguageSetting(ctx_.CurrentFolder(), dialogs);
    ctx_.LanguageDatabasePath = paths.LanguageDatabasePath(ctx_.LanguageName);
    if (!common::lang::isEnglish(ctx_.LanguageName)) {
        const auto found = common::lang::locateLanguageDatabase(ctx_.LanguageDatabasePath);
        // A missing language database does not stop start-up or switch the name back to English:
        // the chosen name and the derived path stay in the context, and the log alone reports it.
        if (!found) {
            log(ctx_.LanguageName + QStringLiteral(" Language not found\n"));
            return;
        }
        // Replaces the derived path with the one located, so later readers of the context, such as
        // RefusalQuestionFor, open the file that was found.
        ctx_.LanguageDatabasePath = *found;
    }
    log(ctx_.LanguageName + QStringLiteral(" Language Set O.K.\n"));
}

void SetBas::CheckUserDatabase() {
    // Does nothing when there is no certificates folder or when a user database can be located in
    // it, so existing users are not touched.
    if (ctx_.ResultsPath.isEmpty() || common::users::UserDatabase::locate(ctx_.ResultsPath))
        return;
    view_.setBusy(true);
    const common::schema::Outcome made = common::schema::CreateUserDatabase(ctx_.ResultsPath);
    view_.setBusy(false);
    if (made.ok) {
        log(QStringLiteral("User Access Database Created O.K.\n"));
    } else if (made.alreadyExists) {
        ctx_.dialogs->show(made.title.isEmpty() ? QString(common::schema::kDatabaseExistsTitle) : made.title,
                           made.message, MsgIcon::Information);
    } else {
        log(QStringLiteral("User Access Database NOT created\n"));
        ctx_.dialogs->show(QStringLiteral("User Access Database"),
                           QStringLiteral("The user access database could not be created:\n\n") +
                               describeFailure(made),
                           MsgIcon::Critical);
    }
}

// Derives the folders from the roots, so it must follow CheckRootFolders. The paths returned by
// TestFolder are kept in the context, except that of the labels folder, which just has to be
// there.
void SetBas::MakeWorkFolders() {
    const common::settings::LabPaths paths = ctx_.labPaths();
    ctx_.UncertaintiesFolder = TestFolder(paths.UncertaintiesFolder());
    ctx_.UncertaintyTemplatesFolder = TestFolder(paths.UncertaintyTemplatesFolder());
    ctx_.CalibrationMethodsFolder = TestFolder(paths.CalibrationMethodsFolder());
    ctx_.UncertaintyEvaluationsFolder = TestFolder(paths.UncertaintyEvaluationsFolder());
    // Where the certificate program looks for the label printer's templates.
    TestFolder(paths.LabelsFolder());
}

void SetBas::MakeStatementsFile() {
    const auto folder = folderOnDisk(ctx_.labPaths().StandardUncertsFolder());
    // The folder itself is not made here: when it is missing the step is skipped, and a statements
    // file already there is left as it is.
    if (!folder || common::files::exists(*folder, common::schema::kStandardUncertsFile))
        return;
    reportMade(ctx_, view_,
               madeWhileBusy(view_, [&] { return common::schema::CreateStandardUncerts(*folder); }),
               QStringLiteral("Uncertainty Statements File"),
               QStringLiteral("\n\nStenrow makes it when its uncertainty statements are edited."));
}

void SetBas::MakeProcedureReport() {
    const auto folder = folderOnDisk(ctx_.labPaths().ProcedureReportsFolderFor(ctx_.CurrentFolder()));
    // The rule of Stenrow's Print Procedure: a folder it offers reports from has the laboratory's own.
    if (!folder || !common::reports::loadReports(*folder).isEmpty())
        return;
    reportMade(ctx_, view_, common::schema::CreateProcedureSummaryReport(*folder),
               QStringLiteral("Procedure Summary Report"), QString());
}

void SetBas::MakeProcedureRegistry() {
    const auto folder = folderOnDisk(ctx_.ProcPath);
    // A registry is made just for an existing folder with neither a registry nor procedure
    // databases. A folder holding, say, "proc12.mdb" without a registry is left alone, because a
    // new registry there would stand beside procedures it was not built from.
    if (!folder || common::files::exists(*folder, common::schema::kRegistryFile) || holdsProcedures(*folder))
        return;
    reportMade(ctx_, view_, madeWhileBusy(view_, [&] { return common::schema::CreateProcRegistry(*folder); }),
               QStringLiteral("Procedure Registry"),
               QStringLiteral("\n\nStenrow offers to make it when it starts."));
}

} // namespace bramik
