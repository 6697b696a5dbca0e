/*
 * Runs the program's start-up against temporary folders and scripted dialog answers, then compares
 * the folder contents, the log text and the paths left in the context with what is expected. Most
 * tests prepare folders, queue the answers in the order the questions will come, call runStartup
 * and inspect the results; some call single SetBas steps after CheckRootFolders instead. The
 * context, the dialogs, the clock and the view are shared by the runs within one test, so a test
 * that starts more than once resets the context or the view in between. The StartupRules tests
 * need none of this and check the path rules directly, as tables of input and expected result.
 */
#include "BramikFixture.h"

#include "common/reports/ReportFiles.h"
#include "common/schema/DemoLab.h"
#include "common/settings/LabPaths.h"
#include "setup/core/SetBas.h"

#include <functional>
#include <QDir>
#include <QTemporaryDir>

using bramik::PathCheck;
using bramik::SetBas;
using bramik::StartupResult;
using common::MsgAnswer;
using namespace bramiktest;

namespace {

// Google Test builds a new fixture object for each test, so nothing recorded here passes from one
// test to another. Within a test the same objects serve every run, and clearing them is up to the
// test.
class Startup : public BramikFixture {
protected:
    // Each call builds a new SetBas, so only what ctx and view hold carries over from an earlier
    // run. Expected dialogs must be queued before the call, because start-up asks its questions
    // while Main is running.
    StartupResult runStartup() {
        SetBas setBas(ctx, view);
        return setBas.Main();
    }
    // Loops assign an empty view before each run; otherwise the exact log comparisons would also
    // see the lines of the previous case.
    RecordingView view;
};

// Names relative to the laboratory's root; a test turns them into full paths with at().
const QStringList kWorkFolders{QStringLiteral("Uncertainties"), QStringLiteral("Uncertainty Templates"),
                               QStringLiteral("Calibration Methods"),
                               QStringLiteral("Uncertainty Evaluations")};

} // namespace

TEST_F(Startup, NewLaboratoryGetsItsDatabasesAndFoldersFromAnEmptyProgramsFolder) {
    makeRoots();
    dialogs.expectMessage(QStringLiteral("No setup file found"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("No Certificates database file found"), MsgAnswer::Yes);

    ASSERT_EQ(runStartup(), StartupResult::Continue);

    // The whole log is compared, so a missing, added or reordered step fails here, even one that
    // leaves the right files behind.
    EXPECT_EQ(view.log, QStringLiteral("Checking for setup file...not found.\n"
                                       "Creating new initialise file\n"
                                       "Checking for Certificates database...not found.\n"
                                       "Creating new Certificates database file\n"
                                       "Found.\n"
                                       "English Language Set O.K.\n"
                                       "User Access Database Created O.K.\n"
                                       "Uncertainty Statements File Created O.K.\n"
                                       "Procedure Summary Report Created O.K.\n"
                                       "Procedure Registry Created O.K.\n"));
    // The recorded text stops at the language line although the full log goes on with four more,
    // which places the splash screen after the language is set and before the user database is
    // reported.
    EXPECT_TRUE(view.splashShownAt.endsWith(QStringLiteral("English Language Set O.K.\n")));
    EXPECT_TRUE(view.progressShown);
    // This has to stop the test: max_element on an empty range returns the end iterator, which
    // must not be dereferenced.
    ASSERT_FALSE(view.progress.empty());
    // The highest value is tested, not the last one, so the bar may fall back after reaching 100.
    EXPECT_EQ(*std::max_element(view.progress.begin(), view.progress.end()), 100);

    // The databases, under the names their creators give them, and nothing half-made: the
    // statements file where the editor and the run program look for it, its lines empty.
    EXPECT_EQ(entries(programs()),
              (QStringList{QStringLiteral("StandardUncerts.MDB"), QStringLiteral("ZynInit.MDB")}));
    // Only rows whose text is NULL are counted. A line created with an empty string instead would
    // lower the count and fail the test.
    EXPECT_EQ(common::db::Database::open(programs() + QStringLiteral("/StandardUncerts.MDB"))
                  .scalar(QStringLiteral(
                      "SELECT count(*) FROM PREDEFINED_UNCERTAINTIES WHERE LINE_DESCRIPTION IS NULL"))
                  .toInt(),
              common::schema::kStandardUncertsInitialLines);
    EXPECT_EQ(entries(certificates()),
              (QStringList{QStringLiteral("UserDB.MDB"), QStringLiteral("ZynResDB.MDB")}));
    EXPECT_TRUE(common::db::Database::open(certificates() + QStringLiteral("/ZynResDB.MDB"))
                    .hasTable("Calibrations"));
    EXPECT_EQ(common::users::readUserList(certificates()).state, common::users::UserList::State::Empty);
    // The procedure registry, empty, as Stenrow makes it.
    EXPECT_EQ(entries(procedures()), QStringList{QStringLiteral("Qref.MDB")});
    EXPECT_EQ(common::db::Database::open(procedures() + QStringLiteral("/Qref.MDB"))
                  .scalar(QStringLiteral("SELECT count(*) FROM INSTINFO"))
                  .toInt(),
              0);

    // The roots stored whole, however long.
    ASSERT_GT(programs().size(), 40);
    // The length condition above gives this read-back its worth: a short path would come back
    // unchanged even from a narrow field.
    const Stored stored = storedRoots(programs());
    EXPECT_EQ(stored.data.toString(), programs());
    EXPECT_EQ(stored.results.toString(), certificates());
    EXPECT_EQ(stored.proc.toString(), procedures());

    // The sibling folders beside the roots.
    EXPECT_EQ(entries(root), (QStringList{"Calibration Methods", "Certificates", "Labels", "Languages",
                                          "Procedures", "Programs", "Reports", "Uncertainties",
                                          "Uncertainty Evaluations", "Uncertainty Templates"}));
    // Reports is not a flat folder: start-up also makes its three subfolders, and the procedure
    // report checked below goes into one of them.
    EXPECT_EQ(entries(at(QStringLiteral("Reports"))), (QStringList{"Certificates", "General", "Procedures"}));
    // The label templates' folder, where the certificate program looks for them.
    const common::settings::LabPaths paths{programs(), {}, {}};
    // Only the first of the three roots is filled in, so the labels folder has to follow from the
    // programs folder alone.
    EXPECT_EQ(paths.LabelsFolder(), at(QStringLiteral("Labels")));
    // A demo laboratory has each of these folders too.
    QTemporaryDir demo;
    common::schema::DemoLabOptions small;
    // Only the folder tree of the demo laboratory matters here, so these parts of its content are
    // switched off.
    small.withUnits = small.withProcedures = small.withStock = false;
    ASSERT_TRUE(common::schema::makeDemoLab(demo.path(), small).outcome.ok);
    const QStringList demoFolders = QDir(demo.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The comparison runs one way: each folder made by start-up must be in the demo laboratory,
    // while the demo may have others besides.
    for (const QString& folder : entries(root))
        EXPECT_TRUE(demoFolders.contains(folder)) << folder.toStdString() << " is not in the demo laboratory";
    // The procedure summary report, for Stenrow's Print Procedure.
    EXPECT_EQ(entries(at(QStringLiteral("Reports/Procedures"))),
              QStringList{QStringLiteral("Procedure Summary.rpt")});
    EXPECT_EQ(*common::files::readAll(at(QStringLiteral("Reports/Procedures/Procedure Summary.rpt"))),
              common::schema::procedureSummaryReportText());

    EXPECT_EQ(ctx.DataPath, programs());
    EXPECT_EQ(ctx.ResultsPath, certificates());
    EXPECT_EQ(ctx.ProcPath, procedures());
    EXPECT_EQ(ctx.LanguagesFolder, at(QStringLiteral("Languages")));
    EXPECT_EQ(ctx.UncertaintiesFolder, at(QStringLiteral("Uncertainties")));
    EXPECT_EQ(ctx.UncertaintyTemplatesFolder, at(QStringLiteral("Uncertainty Templates")));
    EXPECT_EQ(ctx.CalibrationMethodsFolder, at(QStringLiteral("Calibration Methods")));
    EXPECT_EQ(ctx.UncertaintyEvaluationsFolder, at(QStringLiteral("Uncertainty Evaluations")));
    // Paths are compared as strings, so the closing slash is part of the expected value here,
    // unlike the folders above.
    EXPECT_EQ(ctx.ReportsFolder, at(QStringLiteral("Reports/")));
    EXPECT_EQ(ctx.LanguageName, QStringLiteral("English"));
    // A start that runs through waits one second in all on the clock handed over in ctx. The test
    // for declined starts expects 0.0, so the wait must not come before the questions.
    EXPECT_DOUBLE_EQ(clock.waitedSeconds(), 1.0);
}

// Three rounds are needed for the procedures path: a cancelled input, a blank one and a valid one.
// A refused input leads back to the yes/no question and not straight to the input box, which gives
// the user a way out each time.
TEST_F(Startup, WrongRootsAreCorrectedAndStoredAsTyped) {
    // Roots kept elsewhere: the derived ones do not exist and are asked for.
    const QString procs = temp.file(QStringLiteral("Shared Drive/Proc Library"));
    const QString certs = temp.file(QStringLiteral("Shared Drive/Results Store"));
    // Both folders must exist before start-up runs, since a typed path is only accepted if the
    // folder is there.
    ASSERT_TRUE(QDir().mkpath(procs));
    ASSERT_TRUE(QDir().mkpath(certs));

    dialogs.expectMessage(QStringLiteral("No setup file found"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Procedures Path NOT found"), MsgAnswer::Yes);
    dialogs.expectInput(QStringLiteral("Please enter a new PROCEDURES path"),
                        std::nullopt); // Cancel: asked again
    dialogs.expectMessage(QStringLiteral("Procedures Path NOT found"), MsgAnswer::Yes);
    dialogs.expectInput(QStringLiteral("Please enter a new PROCEDURES path"),
                        QStringLiteral("   ")); // nothing
    dialogs.expectMessage(QStringLiteral("Procedures Path NOT found"), MsgAnswer::Yes);
    // Blanks around the path and the slash at its end are typed on purpose. The value expected in
    // the setup file and in ctx is the bare path in procs.
    dialogs.expectInput(QStringLiteral("Please enter a new PROCEDURES path"),
                        QStringLiteral("  ") + procs + "/  ");
    dialogs.expectMessage(QStringLiteral("Certificates Path NOT found"), MsgAnswer::Yes);
    // A backslash at the end is dropped just as a slash is, so certs is stored without it.
    dialogs.expectInput(QStringLiteral("Please enter a new CERTIFCATES path"), certs + QStringLiteral("\\"));
    // Answering No here does not end the program, unlike No to the setup file or a path question:
    // the run still returns Continue.
    dialogs.expectMessage(QStringLiteral("No Certificates database file found"), MsgAnswer::No);

    ASSERT_EQ(runStartup(), StartupResult::Continue);

    // The first question names the derived path, with the check's own lines.
    const auto& first = dialogs.shown()[1];
    // Messages and input boxes are recorded in one list. Index 0 is the setup file question, so 1
    // is the first procedures question and 2, checked below, is the input box that followed it.
    EXPECT_EQ(first.text,
              QStringLiteral("The following path cannot be found (or does not contain any procedures)"
                             "\n\n") +
                  procedures() +
                  QStringLiteral("\n\nDo you want to enter a new path?\n\n"
                                 "Click YES to enter a new path or NO to Exit Bramik"));
    EXPECT_EQ(first.icon, common::MsgIcon::Question);
    EXPECT_EQ(dialogs.shown()[2].text,
              QStringLiteral("Please enter a new PROCEDURES path\n(e.g. /srv/lab/Procedures)"));

    const Stored stored = storedRoots(programs());
    EXPECT_EQ(stored.data.toString(), programs()) << "the other fields keep their values";
    EXPECT_EQ(stored.proc.toString(), procs);
    EXPECT_EQ(stored.results.toString(), certs);
    EXPECT_EQ(ctx.ProcPath, procs);
    EXPECT_EQ(ctx.ResultsPath, certs);

    // Declined: no results database, and the log does not claim one.
    EXPECT_FALSE(view.log.contains(QStringLiteral("Found.\n")));
    EXPECT_TRUE(view.log.contains(QStringLiteral("Checking for Certificates database...not found.\n")));
    // The user database is made even though the results database was declined; the two do not
    // depend on each other.
    EXPECT_EQ(entries(certs), QStringList{QStringLiteral("UserDB.MDB")});

    // A certificates folder without the word "certificates" gives no derived folders: none
    // is made in a place the laboratory did not choose.
    EXPECT_TRUE(ctx.UncertaintiesFolder.isEmpty());
    EXPECT_TRUE(ctx.ReportsFolder.isEmpty());
    EXPECT_EQ(entries(temp.file(QStringLiteral("Shared Drive"))),
              (QStringList{"Proc Library", "Results Store"}));
}

// Covers two places where No ends the program: before a setup file exists, and after one was found
// whose folders are missing. In both, the disk must look the same afterwards as before.
TEST_F(Startup, DecliningEndsTheProgramAndLeavesTheFolderAsItWas) {
    struct Case {
        const char* name;
        bool withSetupFile;
        const char* question;
    };
    // The second case reaches the path question because only the Programs folder is made on disk,
    // so the procedures folder named in the new setup file does not exist.
    const Case cases[] = {
        {"no setup file", false, "No setup file found"},
        {"procedures path", true, "Procedures Path NOT found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps files made in one from being found in the next.
        testsupport::TempDir dir;
        const QString folder = dir.file(QStringLiteral("Lab/Programs"));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.withSetupFile) {
            ASSERT_TRUE(common::schema::CreateSetupFile(folder).ok);
        }
        // Resetting ctx also drops the start folder and the pointers to the dialogs and the clock,
        // so these must be set again before the next run.
        ctx = {};
        ctx.StartFolder = folder;
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
        view = {};
        // Taken after the setup file is created, so in the second case that file belongs to the
        // expected contents.
        const QStringList before = entries(folder);
        dialogs.expectMessage(QString::fromLatin1(c.question), MsgAnswer::No);

        EXPECT_EQ(runStartup(), StartupResult::EndProgram);

        dialogs.verify();
        EXPECT_EQ(dialogs.shown().back().title, QString::fromLatin1(c.question)) << "no further message";
        EXPECT_EQ(entries(folder), before);
        // The parent folder is checked too, because the sibling folders would appear there and not
        // inside Programs.
        EXPECT_EQ(entries(dir.file(QStringLiteral("Lab"))), QStringList{QStringLiteral("Programs")});
        if (!c.withSetupFile) {
            EXPECT_TRUE(view.log.endsWith(QStringLiteral("not found.\nEnding program.")));
        }
        // The clock is not reset between the cases, so zero after the second one covers both runs.
        EXPECT_DOUBLE_EQ(clock.waitedSeconds(), 0.0);
    }
}

// Both rounds return EndProgram but stop at different points. Refusing ends the run before the
// setup file is made; agreeing makes it, and the run then ends at the procedures question.
TEST_F(Startup, AFolderNotNamedProgramsIsOnlySetUpWhenTheUserAgrees) {
    // A single empty folder taken for the laboratory's own: its other folders would be
    // made beside it, outside it. Said before anything is made.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        testsupport::TempDir dir;
        const QString folder = dir.file(QStringLiteral("Site/My Lab"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ctx = {};
        ctx.StartFolder = folder;
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
        view = {};
        // The list of shown dialogs keeps growing over both rounds, so the position is remembered
        // here. The entry at before is the setup file question and before + 1 the one about
        // folders made beside this one.
        const std::size_t before = dialogs.shown().size();
        dialogs.expectMessage(QStringLiteral("No setup file found"), MsgAnswer::Yes);
        dialogs.expectMessage(bramik::kFoldersBesideTitle, agree ? MsgAnswer::Yes : MsgAnswer::No);
        if (agree) {
            // The derived path Site/Procedures does not exist, so agreeing leads on to this
            // question, and No ends the run there.
            dialogs.expectMessage(QStringLiteral("Procedures Path NOT found"), MsgAnswer::No);
        }

        EXPECT_EQ(runStartup(), StartupResult::EndProgram);

        dialogs.verify();
        const auto& question = dialogs.shown()[before + 1];
        EXPECT_EQ(question.text, bramik::FoldersBesideQuestion(folder));
        EXPECT_TRUE(question.text.contains(folder + QStringLiteral("\n\n")));
        // The question must name the parent as the place for the other folders: for a start folder
        // ending in Site/My Lab, that is the path ending in Site.
        EXPECT_TRUE(question.text.contains(QStringLiteral("in:\n\n") + dir.file(QStringLiteral("Site")) +
                                           QStringLiteral("\n\n")));
        if (agree) {
            // The setup file as the tree rules make it; the missing roots are then asked for.
            EXPECT_EQ(entries(folder), QStringList{QStringLiteral("ZynInit.MDB")});
            // The stored path is a sibling of the start folder, and it is stored even though no
            // such folder exists yet.
            EXPECT_EQ(storedRoots(folder).proc.toString(), dir.file(QStringLiteral("Site/Procedures")));
        } else {
            EXPECT_TRUE(entries(folder).isEmpty());
            EXPECT_TRUE(view.log.endsWith(QStringLiteral("not found.\nEnding program.")));
        }
        // Holds in both rounds: even after agreeing, no sibling folder is made while the path
        // question is still unanswered.
        EXPECT_EQ(entries(dir.file(QStringLiteral("Site"))), QStringList{QStringLiteral("My Lab")});
    }
}

// Only the last part of the path counts, and it must match as a whole. Letter case and a closing
// slash do not matter, so /srv/lab/PROGRAMS/ qualifies, but MyPrograms does not, nor does a
// Programs folder higher up as in /srv/Programs/lab.
TEST(StartupRules, OnlyAFolderNamedProgramsIsTakenForTheProgramsFolder) {
    const struct {
        const char* folder;
        bool programs;
    } cases[] = {{"/srv/lab/Programs", true}, {"/srv/lab/PROGRAMS/", true},   {"/srv/lab/programs", true},
                 {"/srv/lab", false},         {"/srv/lab/MyPrograms", false}, {"/srv/Programs/lab", false}};
    for (const auto& c : cases)
        EXPECT_EQ(bramik::StartsInProgramsFolder(QString::fromLatin1(c.folder)), c.programs) << c.folder;
}

// Each half removes a folder while a question is open, that is, after start-up has looked at the
// disk and before it writes. This shows that success is judged by the result of the creation and
// not by the earlier look.
TEST_F(Startup, FailedCreationsAreReportedAndNeverLoggedAsDone) {
    // The programs folder vanishes while the question is open: no setup file can be made,
    // and start-up ends instead of running without one.
    ActingDialogs acting(dialogs);
    // Start-up talks to the wrapper, which carries out the registered action when the titled
    // prompt comes up. The answers are still queued on dialogs and verified there.
    ctx.dialogs = &acting;
    acting.onPrompt(QStringLiteral("No setup file found"), [&] { QDir(programs()).removeRecursively(); });
    dialogs.expectMessage(QStringLiteral("No setup file found"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Setup file not created"));

    EXPECT_EQ(runStartup(), StartupResult::EndProgram);
    EXPECT_TRUE(view.log.endsWith(QStringLiteral("Creating new initialise file\nEnding program.")));
    // The failed creation must not bring the vanished folder back.
    EXPECT_FALSE(QFileInfo::exists(programs()));
    dialogs.verify();

    // The certificates folder vanishes before its database is made: reported, no file left,
    // and neither "Found." nor the user database claimed.
    ASSERT_TRUE(QDir().mkpath(programs()));
    makeRoots();
    // The second half is a fresh start, so the context and the log of the first run are cleared;
    // the folders it removed have just been made again.
    ctx = {};
    ctx.StartFolder = programs();
    ctx.dialogs = &acting;
    ctx.clock = &clock;
    view = {};
    // The folder goes only at this question, after the path checks have passed. Removed earlier,
    // it would bring up the certificates path question instead of a failed creation.
    acting.onPrompt(QStringLiteral("No Certificates database file found"),
                    [&] { QDir(certificates()).removeRecursively(); });
    dialogs.expectMessage(QStringLiteral("No setup file found"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("No Certificates database file found"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Certificates database not created"));
    dialogs.expectMessage(QStringLiteral("User Access Database"));

    // A missing setup file ends the program, but a missing results or user database does not: both
    // failures are reported and start-up goes on.
    EXPECT_EQ(runStartup(), StartupResult::Continue);
    // The user database message came last, so the one before it is the failed results database,
    // which must name the file.
    EXPECT_TRUE(dialogs.shown()[dialogs.shown().size() - 2].text.contains(QStringLiteral("ZynResDB.MDB")));
    EXPECT_FALSE(view.log.contains(QStringLiteral("Found.")));
    EXPECT_FALSE(view.log.contains(QStringLiteral("User Access Database Created O.K.")));
    EXPECT_TRUE(view.log.contains(QStringLiteral("User Access Database NOT created")));
    EXPECT_FALSE(QFileInfo::exists(certificates()));
}

TEST_F(Startup, UnreadableSetupFileEndsTheProgramInsteadOfRunningWithoutFolders) {
    makeRoots();
    // A file of the right name is present, so start-up does not offer to make a new one; it fails
    // only on reading the content. The laboratory's file must not be replaced by an empty one.
    writeFile(programs() + QStringLiteral("/ZynInit.MDB"), QByteArray("not a database at all, just text"));
    dialogs.expectMessage(QStringLiteral("Setup file cannot be read"));

    EXPECT_EQ(runStartup(), StartupResult::EndProgram);
    EXPECT_TRUE(view.log.endsWith(QStringLiteral("Ending program.")));
    EXPECT_EQ(entries(certificates()), QStringList{}) << "no user database means no users: none is made";
}

// The typed folder exists and would pass the path check, so storing it is the only step that can
// fail. After the failure the question returns, and the old value must still be in the setup file.
TEST_F(Startup, PathThatCannotBeStoredIsNotTakenAndAskedForAgain) {
    makeRoots();
    makeSetupFile(programs(), certificates(), at(QStringLiteral("Missing Procedures")));
    // File systems commonly allow names of up to 255 characters, so a folder with a 160-character
    // name can be made, while its full path is too long for the setup file.
    const QString tooLong = temp.file(QString(160, QLatin1Char('p')));
    ASSERT_TRUE(QDir().mkpath(tooLong));
    dialogs.expectMessage(QStringLiteral("Procedures Path NOT found"), MsgAnswer::Yes);
    dialogs.expectInput(QStringLiteral("PROCEDURES"), tooLong);
    dialogs.expectMessage(QStringLiteral("could not be saved"));
    dialogs.expectMessage(QStringLiteral("Procedures Path NOT found"), MsgAnswer::No);

    EXPECT_EQ(runStartup(), StartupResult::EndProgram);
    EXPECT_EQ(storedRoots(programs()).proc.toString(), at(QStringLiteral("Missing Procedures")));
}

TEST_F(Startup, LanguageSettingAndItsDatabase) {
    makeLab();
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Languages"))));
    {
        // Deutsch is set, its database is missing; French is there.
        auto french = common::db::Database::create(at(QStringLiteral("Languages/French.mdb")));
    }
    struct Case {
        QByteArray setting;
        QString name;
        QString logLine;
        bool databaseFound;
    };
    // The setting is padded with blanks, which are trimmed off; blanks alone mean English. Deutsch
    // stays the chosen language although its database is missing and only the log says so, while
    // English is reported as set without a database file.
    const Case cases[] = {
        {"Deutsch        ", "Deutsch", "Deutsch Language not found\n", false},
        {"French         ", "French", "French Language Set O.K.\n", true},
        {"               ", "English", "English Language Set O.K.\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        writeFile(programs() + QStringLiteral("/LangSet.dat"), c.setting);
        // Without this, the path found for French would still be there in the English case that
        // follows, and its database would wrongly count as found.
        ctx.LanguageDatabasePath.clear();
        view = {};
        SetBas setBas(ctx, view);
        // The root check adds nothing to the log when the folders are in order, which is why the
        // log can be compared with the language line alone.
        ASSERT_EQ(setBas.CheckRootFolders(), StartupResult::Continue);
        setBas.LoadLanguage();
        EXPECT_EQ(view.log, c.logLine);
        EXPECT_EQ(ctx.LanguageName, c.name);
        EXPECT_EQ(QFileInfo::exists(ctx.LanguageDatabasePath), c.databaseFound);
    }

    // A setting that cannot be read: the shared box, ending as this program words it.
    QFile::remove(programs() + QStringLiteral("/LangSet.dat"));
    // A directory in place of the file exists but cannot be read as one. The file has to be
    // removed first, since mkpath fails where a file already has that name.
    ASSERT_TRUE(QDir().mkpath(programs() + QStringLiteral("/LangSet.dat")));
    dialogs.expectMessage(QStringLiteral("Language Loading Problem"));
    SetBas setBas(ctx, view);
    setBas.LoadLanguage();
    EXPECT_EQ(ctx.LanguageName, QStringLiteral("English"));
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("\n\nClick OK to continue")));
}

TEST_F(Startup, ExistingDatabasesAndFoldersAreLeftAlone) {
    makeLab();
    makeUsers();
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Uncertainties"))));
    writeFile(at(QStringLiteral("Uncertainties/3458A.mdb")), "kept");
    // The bytes are kept from before the run, so a user database that was rewritten, even with the
    // same users, would show up as a difference.
    const QByteArray users = *common::files::readAll(certificates() + QStringLiteral("/UserDB.MDB"));
    // The laboratory's statements and a procedure report of its own (another name, another
    // letter case): no summary is added beside it.
    writeFile(programs() + QStringLiteral("/standarduncerts.mdb"), "kept");
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Reports/Procedures"))));
    writeFile(at(QStringLiteral("Reports/Procedures/Our Summary.RPT")), "kept");
    writeFile(procedures() + QStringLiteral("/qref.mdb"), "kept"); // the registry, in another case

    ASSERT_EQ(runStartup(), StartupResult::Continue); // no question at all

    EXPECT_EQ(view.log, QStringLiteral("Checking for setup file...Found.\n"
                                       "Checking for Certificates database...Found.\n"
                                       "English Language Set O.K.\n"));
    EXPECT_EQ(*common::files::readAll(certificates() + QStringLiteral("/UserDB.MDB")), users);
    EXPECT_EQ(entries(at(QStringLiteral("Uncertainties"))), QStringList{QStringLiteral("3458A.mdb")});
    EXPECT_EQ(*common::files::readAll(programs() + QStringLiteral("/standarduncerts.mdb")), "kept");
    // On a file system that tells letter cases apart, a second file in the usual spelling could be
    // created beside the existing one, so its absence is checked separately.
    EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("/StandardUncerts.MDB")));
    EXPECT_EQ(entries(at(QStringLiteral("Reports/Procedures"))),
              QStringList{QStringLiteral("Our Summary.RPT")});
    EXPECT_EQ(entries(procedures()), QStringList{QStringLiteral("qref.mdb")});
    EXPECT_EQ(*common::files::readAll(procedures() + QStringLiteral("/qref.mdb")), "kept");
    // Leaving existing content alone must not keep start-up from providing the folders: all four
    // have to be there afterwards.
    for (const QString& folder : kWorkFolders)
        EXPECT_TRUE(QFileInfo(at(folder)).isDir()) << folder.toStdString();
}

// Each case checks one expected value against two pieces of code: what loadReports finds in the
// folder, and whether MakeProcedureReport writes a summary. If either changes its idea of what
// counts as a report, the test fails.
TEST_F(Startup, TheSummaryIsMadeExactlyWhereStenrowOffersNoProcedureReport) {
    makeLab();
    const QString folder = at(QStringLiteral("Reports/Procedures"));
    // The target of the link lies outside the folder that is emptied before each case, so clearing
    // that folder leaves it in place.
    const QString elsewhere = at(QStringLiteral("Elsewhere.rpt"));
    writeFile(elsewhere, "kept");
    struct Case {
        const char* contents;
        // An ASSERT that fails inside one of these functions leaves only that function, and the
        // loop body goes on with the folder as it is then.
        std::function<void()> fill;
        bool made;
    };
    // What counts is a visible file whose name ends in .rpt. "Old Summary.rpt.bak" ends
    // differently, a folder is no report even with the right ending, and a hidden file is passed
    // over; an unreadable file and a link to a report do count.
    const Case cases[] = {
        {"other files only",
         [&] {
             writeFile(folder + QStringLiteral("/notes.txt"), "kept");
             writeFile(folder + QStringLiteral("/Old Summary.rpt.bak"), "kept");
         },
         true},
        {"a folder named as a report",
         [&] { ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Archive.rpt"))); }, true},
        {"a hidden report", [&] { writeFile(folder + QStringLiteral("/.Ours.rpt"), "kept"); }, true},
        // Offered, and the viewer says why it cannot be opened: no summary beside it.
        {"a report that cannot be read",
         [&] {
             writeFile(folder + QStringLiteral("/Ours.rpt"), "kept");
             ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/Ours.rpt"), {}));
         },
         false},
        {"a link to a report",
         [&] { ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/Linked.rpt"))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        ASSERT_TRUE(QDir(folder).removeRecursively() || !QFileInfo::exists(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        c.fill();
        const QStringList before = entries(folder);
        // Must be asked before the summary is made, because the new file would itself be offered
        // as a report.
        EXPECT_EQ(common::reports::loadReports(folder).isEmpty(), c.made) << "what Stenrow's pop-up offers";

        view = {};
        SetBas setBas(ctx, view);
        ASSERT_EQ(setBas.CheckRootFolders(), StartupResult::Continue);
        setBas.MakeProcedureReport();

        EXPECT_EQ(view.log, c.made ? QStringLiteral("Procedure Summary Report Created O.K.\n") : QString());
        // The expected list starts from what the folder showed before, so the hidden file is
        // treated alike on both sides. Both lists are sorted because the new name is simply added
        // at the end.
        QStringList after = before;
        if (c.made)
            after << QStringLiteral("Procedure Summary.rpt");
        after.sort();
        QStringList now = entries(folder);
        now.sort();
        EXPECT_EQ(now, after);
    }
}

// The empty registry is made in a procedures folder that holds neither a registry nor a
// procedure; procedures without their registry are left for Stenrow to ask about.
TEST_F(Startup, TheRegistryIsMadeOnlyWhereThereAreNoProceduresYet) {
    makeLab();
    // A procedure is recognised by its name in any letter case, so PROC3.mdb blocks the registry.
    // proc3.mdb.bak has another ending and procx.mdb has no number after "proc", so neither does.
    const struct {
        const char* contents;
        QStringList files;
        bool made;
    } cases[] = {
        {"nothing", {}, true},
        {"other files only", {"notes.txt", "proc3.mdb.bak", "procx.mdb"}, true},
        {"a procedure", {"PROC3.mdb"}, false},
        {"the registry in another case", {"qref.mdb"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        ASSERT_TRUE(QDir(procedures()).removeRecursively());
        // The folder must be there again, empty or not, or CheckRootFolders would ask for a new
        // path instead of returning Continue.
        ASSERT_TRUE(QDir().mkpath(procedures()));
        for (const QString& file : c.files)
            writeFile(procedures() + QLatin1Char('/') + file, "kept");
        view = {};
        SetBas setBas(ctx, view);
        ASSERT_EQ(setBas.CheckRootFolders(), StartupResult::Continue);
        setBas.MakeProcedureRegistry();
        EXPECT_EQ(view.log, c.made ? QStringLiteral("Procedure Registry Created O.K.\n") : QString());
        QStringList expected = c.files;
        if (c.made)
            expected << QStringLiteral("Qref.MDB");
        expected.sort();
        QStringList now = entries(procedures());
        now.sort();
        EXPECT_EQ(now, expected);
        // Comparing names alone would miss an existing file that was overwritten, so the content
        // is read back as well.
        for (const QString& file : c.files)
            EXPECT_EQ(*common::files::readAll(procedures() + QLatin1Char('/') + file), "kept");
    }
}

TEST(StartupRules, TypedPathsAreStoredTrimmedWithoutOneTrailingSeparator) {
    // Blanks go first, then at most one separator: "/srv/lab/Procedures//" keeps one slash. A lone
    // "/" stays, since removing it would turn the root directory into an empty path, which is the
    // result for input of blanks only.
    const std::pair<QString, QString> cases[] = {
        {"D:\\Lab\\Procedures\\", "D:\\Lab\\Procedures"},
        {"  /srv/lab/Procedures/  ", "/srv/lab/Procedures"},
        {"/srv/lab/Procedures//", "/srv/lab/Procedures/"},
        {"/srv/lab/Procedures", "/srv/lab/Procedures"},
        {"   ", ""},
        {"/", "/"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(bramik::TypedPathToStore(typed), stored) << typed.toStdString();
}

// The programs folder must hold the setup file or the run program, whatever the letter case of the
// name. For the procedures and certificates folders it is enough to exist, even empty, but a file
// in their place does not pass.
TEST(StartupRules, WhatEachRootFolderMustHold) {
    testsupport::TempDir dir;
    const QString base = dir.path();
    for (const char* f : {"Empty", "WithSetup", "WithProgram", "Other"})
        ASSERT_TRUE(QDir(base).mkdir(QString::fromLatin1(f)));
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement. Empty files are enough because the check goes by name.
    QFile(base + QStringLiteral("/WithSetup/zyninit.mdb")).open(QIODevice::WriteOnly);
    QFile(base + QStringLiteral("/WithProgram/RUNVAL.EXE")).open(QIODevice::WriteOnly);
    QFile(base + QStringLiteral("/Other/notes.txt")).open(QIODevice::WriteOnly);

    struct Case {
        PathCheck::Root root;
        const char* folder;
        bool passes;
    };
    const Case cases[] = {
        {PathCheck::Root::Programs, "WithSetup", true},
        {PathCheck::Root::Programs, "WITHPROGRAM", true},
        {PathCheck::Root::Programs, "Empty", false},
        {PathCheck::Root::Programs, "Other", false},
        {PathCheck::Root::Procedures, "Empty", true},
        {PathCheck::Root::Procedures, "Missing", false},
        {PathCheck::Root::Certificates, "empty", true},
        {PathCheck::Root::Certificates, "Missing", false},
        {PathCheck::Root::Certificates, "Other/notes.txt", false},
    };
    for (const Case& c : cases) {
        // The folder is first resolved against base and only the result is checked, so a name
        // typed as WITHPROGRAM can still lead to WithProgram on disk.
        const QString folder = bramik::RootFolder(QString::fromLatin1(c.folder), base);
        EXPECT_EQ(bramik::PathCheckPasses(c.root, folder), c.passes) << c.folder;
    }
    // The result carries the spelling found on disk and drops the closing backslash.
    EXPECT_EQ(bramik::RootFolder(QStringLiteral("withsetup\\"), base), base + QStringLiteral("/WithSetup"));
    // Blanks must give an empty path and not base itself; otherwise an unset root would pass as
    // the base folder.
    EXPECT_TRUE(bramik::RootFolder(QStringLiteral("  "), base).isEmpty());
}
