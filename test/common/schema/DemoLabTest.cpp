// A fresh demo laboratory, checked the way the programs' start-up reads it.
#include "common/schema/DemoLab.h"
#include "common/schema/UncertaintySelection.h"

#include "common/files/FileLayer.h"
#include "common/settings/LabPaths.h"
#include "common/settings/ProgramOptions.h"
#include "common/settings/SettingsFiles.h"
#include "common/users/UserDatabase.h"

#include "ChildProcesses.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QRandomGenerator>
#include <unistd.h>
#include <vector>

using namespace common;
using namespace common::schema;

namespace {

// One complete laboratory is built for the whole suite and shared by its tests, which reach its
// folders through tree(). The tests open its databases read-only and in no set order, so a test
// that changed a file would change what the others find. A test that needs other options or has to
// damage a lab builds one of its own in a separate TempDir.
class SchemaDemoLab : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir;
        // The date is fixed so that the calibration dates stored in the lab can be compared with
        // exact texts. The two flags ask for the demo units and procedures; SchemaSmallLab turns
        // both off.
        result_ = new DemoLabResult(makeDemoLab(dir_->file("lab"), {QDate(2026, 1, 5), true, true}));
    }
    // Runs once, after the last test of the suite, and releases in the reverse order of creation.
    static void TearDownTestSuite() {
        delete result_;
        delete dir_;
    }
    // Refers into result_, so the reference holds only between SetUpTestSuite and
    // TearDownTestSuite.
    const LabTree& tree() const { return result_->tree; }

    // Static because GoogleTest makes a new fixture object for each test, while the lab has to
    // outlive them all.
    static testsupport::TempDir* dir_;
    static DemoLabResult* result_;
};
testsupport::TempDir* SchemaDemoLab::dir_ = nullptr;
DemoLabResult* SchemaDemoLab::result_ = nullptr;

TEST_F(SchemaDemoLab, TheStartUpFindsEverythingItReads) {
    // Nothing below makes sense without a lab, so a failed build ends the test here and prints its
    // own message.
    ASSERT_TRUE(result_->outcome.ok) << result_->outcome.message.toStdString();
    EXPECT_EQ(tree().programs, dir_->file("lab/Programs"));

    // The setup database in the programs folder names the three roots, stored whole.
    auto setup = openDatabase(tree().programs, "ZynInit.MDB", db::Database::Mode::ReadOnly);
    const auto init = setup.query("SELECT * FROM Initialize").first();
    ASSERT_TRUE(init);
    // The three raw texts go through the settings reader, so the comparisons below cover both what
    // was stored and how it is read back.
    const auto paths = settings::LabPaths::fromStored(init->text("DATA_PATH"), init->text("RESULTS_PATH"),
                                                      init->text("PROC_PATH"));
    EXPECT_EQ(paths.DataPath, tree().programs);
    EXPECT_EQ(paths.ResultsPath, tree().certificates);
    EXPECT_EQ(paths.ProcPath, tree().procedures);
    EXPECT_EQ(init->text("IEEE_Card"), "3"); // no GPIB card
    // The column has to be Null, which an empty text would not satisfy.
    EXPECT_TRUE(init->isNull("DIO_Card"));
    EXPECT_EQ(init->text("Marginal_Pass"), "80");

    // The run program's seven roles: at least seven rows, the first three in demo mode.
    const auto roles = setup.query("SELECT * FROM Traceability ORDER BY INST_NO ASC").all();
    // Stops the test before the loop indexes rows 0 to 6. More rows are allowed: another test
    // looks up instrument 10 in this table.
    ASSERT_GE(roles.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // Numbers are two-digit texts, "01" for i = 0 up to "07" for i = 6. Descriptions of roles
        // 1 to 3 start with "DEM" and those of 4 to 7 with "** ", as "** NONE **" does.
        EXPECT_EQ(roles[i].text("INST_NO"), QStringLiteral("0%1").arg(i + 1));
        EXPECT_EQ(roles[i].text("INST_DESCRIPTION").left(3), i < 3 ? "DEM" : "** ");
        EXPECT_TRUE(roles[i].isNull("IEEE\\RS232"));
    }
    // Day first with a two-digit year: 5 January 2026, the date the lab was made with.
    EXPECT_EQ(roles[0].text("CAL_DATE"), "05/01/26");

    // Settings files, databases and folders, found as the readers find them.
    testsupport::ScriptedDialogs dialogs;
    EXPECT_EQ(settings::LoadLanguageSetting(paths.DataPath, dialogs), "English");
    const auto options = settings::ReadProgramOptions(paths.DataPath);
    EXPECT_EQ(options.OptStartScreen, 1);
    EXPECT_EQ(options.OptShowWarnings, 0);
    EXPECT_EQ(options.OptCopies, 1);
    EXPECT_TRUE(files::resolve(paths.ResultsPath, "ZynResDB.mdb"));
    EXPECT_TRUE(files::resolve(paths.ProcPath, "QREF.MDB"));
    // The list comes from LabPaths itself, so a folder added there must also be created by
    // makeDemoLab or this loop fails.
    for (const QString& folder : paths.WorkFolders())
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_TRUE(QDir(paths.LanguagesFolder()).exists());
    // The name is appended without a separator, so the check also relies on ReportsFolderFor
    // ending its path with one.
    EXPECT_TRUE(QDir(paths.ReportsFolderFor(paths.DataPath) + "Certificates").exists());
    EXPECT_TRUE(QDir(paths.RecoverFolder()).exists());
    EXPECT_TRUE(QDir(paths.DefaultPhotoFolder()).exists());

    // No users: everyone works as administrator, with no built-in password.
    EXPECT_EQ(users::readUserList(paths.ResultsPath).state, users::UserList::State::Empty);
    // A finished lab keeps no hidden building folder beside Programs.
    EXPECT_FALSE(QFileInfo::exists(dir_->file("lab/.Programs.building")));
}

// Walks every traceability row and follows each filled one to the uncertainty file named after its
// description. This ties the setup database to the Uncertainties folder: renaming a standard in
// one place only makes the opening or the checks fail.
TEST_F(SchemaDemoLab, EveryCalibratedStandardHasItsUncertaintyFile) {
    auto setup = openDatabase(tree().programs, "ZynInit.MDB", db::Database::Mode::ReadOnly);
    const auto rows = setup.query("SELECT * FROM Traceability ORDER BY INST_NO ASC").all();
    const QString uncertainties = tree().root + "/Uncertainties";
    int calibrated = 0;
    for (const auto& row : rows) {
        const QString description = row.text("INST_DESCRIPTION");
        SCOPED_TRACE(description.toStdString());
        // An unfilled role has no calibration date and no file to open, so it is left out of the
        // count.
        if (description == "** NONE **") {
            EXPECT_TRUE(row.isNull("CAL_DATE"));
            continue;
        }
        ++calibrated;
        EXPECT_FALSE(row.text("SERIAL_NO").isEmpty());
        EXPECT_FALSE(row.text("CERT_NO").isEmpty());
        // The period is in weeks, 52 × 7 = 364 days, the figure the resistor check at the end of
        // this test works with.
        EXPECT_EQ(row.text("CAL_PERIOD"), "52");
        // Named after the description; lines numbered 1, 2, ... without a gap.
        auto file = openDatabase(uncertainties, description + ".mdb", db::Database::Mode::ReadOnly);
        // INDEX is an SQL keyword and must be quoted. The cast sorts by number; sorted as text,
        // "10" would come before "2" and the numbering check would fail on a correct file.
        const auto lines =
            file.query("SELECT * FROM UNCERTAINTIES ORDER BY CAST(\"INDEX\" AS INTEGER)").all();
        // With no lines the loop below would pass without checking anything.
        ASSERT_FALSE(lines.empty());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text("INDEX"), QString::number(i + 1));
            EXPECT_FALSE(lines[i].text("LAB_%").isEmpty());
        }
    }
    // Guards the loop above: had every row been "** NONE **", it would have checked no file at
    // all.
    EXPECT_EQ(calibrated, 5);
    // The standard resistor falls due a fortnight after the lab was made: 52 weeks less 14 days.
    const auto resistor = setup.query("SELECT CAL_DATE FROM Traceability WHERE INST_NO = '10'").first();
    ASSERT_TRUE(resistor);
    // 14 - 364 = -350 days from 5 January 2026 is 20 January 2025, stored as "20/01/25". Adding
    // the 364 days of the period gives 19 January 2026, 14 days after the lab was made.
    EXPECT_EQ(resistor->text("CAL_DATE"), QDate(2026, 1, 5).addDays(14 - 364).toString("dd/MM/yy"));
}

TEST_F(SchemaDemoLab, UnitsAndNumbering) {
    auto results = openDatabase(tree().certificates, "ZynResDB.mdb", db::Database::Mode::ReadOnly);
    const auto units = results.query("SELECT * FROM Instruments ORDER BY Inst_ID").all();
    // The lines below index the first and third unit, so the count must hold before they run.
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].text("Inst_ID"), "P0000001");
    EXPECT_EQ(units[2].text("Procedure"), "3");
    for (const auto& u : units)
        EXPECT_EQ(u.text("Status"), "E");
    files::RecordFile autoNum(files::join(tree().certificates, "AutoNum.Txt"), 60);
    // The number sits in the first 20 characters of the record, with padding that is trimmed off.
    // With three units it reads P0000003: the last number handed out, not the next free one.
    EXPECT_EQ(autoNum.read().left(20).trimmed(), "P0000003");
}

// Checks each procedure against the registry and the standard statements, and collects on the way
// which kinds of tests occur. The collected flags are judged only after the loop, because the
// three procedures have to cover the kinds together and not each one alone.
TEST_F(SchemaDemoLab, ProceduresExerciseTheTestScreensAndFormatLines) {
    auto registry = openDatabase(tree().procedures, "QREF.MDB", db::Database::Mode::ReadOnly);
    const auto rows = registry.query("SELECT * FROM INSTINFO ORDER BY PROCEDURE").all();
    ASSERT_EQ(rows.size(), 3u);

    QSet<QString> printCodes;
    bool manual = false, demoMeter = false, optionalSection = false;
    int statements = 0;
    // Where the run program finds the statements: "Programs" beside the certificates folder.
    auto uncerts =
        openDatabase(tree().root + "/Programs", "StandardUncerts.mdb", db::Database::Mode::ReadOnly);
    // Counts all rows, filled or not. Whether a line is filled matters only for those a procedure
    // selects, and is checked for each of them below.
    EXPECT_EQ(uncerts.scalar("SELECT COUNT(*) FROM PREDEFINED_UNCERTAINTIES").toInt(), 30);
    for (const auto& r : rows) {
        const int number = r.text("PROCEDURE").toInt();
        SCOPED_TRACE(number);
        auto proc = openProcedureDatabase(tree().procedures, number, db::Database::Mode::ReadOnly);
        const auto info = proc.query("SELECT * FROM INSTRUMENT_INFORMATION").all();
        // Exactly one instrument row is expected, and its model and version must repeat what the
        // registry holds for this procedure.
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0].text("MODEL_NUMBER"), r.text("MODEL"));
        EXPECT_EQ(info[0].text("Version_Number"), r.text("VERSION"));
        EXPECT_EQ(info[0].text("IEEE_TRACE").size(), 30);
        // Every statement a procedure selects is a filled line of the standard statements.
        const auto selected =
            procedureStatementLines(info[0].value("Uncert_State"), info[0].value("CUSTOM_UNCERT"));
        // The result is dereferenced from here on, so a selection that could not be read ends the
        // test.
        ASSERT_TRUE(selected);
        // Reading with Uncert_State must give the same lines as decoding CUSTOM_UNCERT alone, so
        // the two columns may not disagree.
        EXPECT_EQ(*selected, decodeCustomUncert(info[0].text("CUSTOM_UNCERT")));
        for (const QString& line : *selected) {
            // An empty entry selects no statement.
            if (line.isEmpty())
                continue;
            // Counted so that the test fails if no procedure selects a statement and the checks
            // below never ran.
            ++statements;
            const auto row = uncerts.query("SELECT * FROM PREDEFINED_UNCERTAINTIES WHERE LINE_NO = :n")
                                 .bind("n", line)
                                 .first();
            ASSERT_TRUE(row) << line.toStdString();
            EXPECT_FALSE(row->isNull("LINE_DESCRIPTION"));
            EXPECT_FALSE(row->isNull("UNCERT"));
        }

        const auto tests = proc.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC").all();
        ASSERT_FALSE(tests.empty());
        for (std::size_t i = 0; i < tests.size(); ++i) {
            const auto& t = tests[i];
            // Tests are numbered from 1 without a gap: the row at i = 0 must carry 1, the next 2.
            EXPECT_EQ(t.value("TEST_NUMBER").toInt(), static_cast<int>(i) + 1);
            printCodes.insert(t.text("PRINT_RESULTS"));
            manual |= t.text("INPUT_METHOD") == "2";
            demoMeter |= t.text("TEST_TYPE") == "3" && t.text("INPUT_METHOD") == "3";
            // An optional section: a title line, then tests printed "if completed", up to a blank line.
            if (i > 0 && (t.text("PRINT_RESULTS") == "8" || t.text("PRINT_RESULTS") == "9") &&
                tests[i - 1].text("PRINT_RESULTS") == "5") {
                // Looks for the closing "6" from here on. With codes 5, 8, 9, 6 and i = 1, j stops
                // at 3, which is below the size of 4, so the section counts. Without a "6", j
                // reaches the size and the section does not count.
                std::size_t j = i;
                while (j < tests.size() && tests[j].text("PRINT_RESULTS") != "6")
                    ++j;
                optionalSection |= j < tests.size();
            }
        }
    }
    EXPECT_TRUE(manual);
    EXPECT_TRUE(demoMeter);
    EXPECT_TRUE(optionalSection);
    EXPECT_GT(statements, 0);
    // The codes are pooled over the three procedures, so each has to occur just once in the whole
    // lab. Codes 2 and 3 are not asked for.
    for (const char* c : {"1", "4", "5", "6", "7", "8", "9"})
        EXPECT_TRUE(printCodes.contains(c)) << c;
}

// Runs makeDemoLab a second time on the shared root and relies on its refusal, since the other
// tests go on using the same files.
TEST_F(SchemaDemoLab, AnExistingLabIsLeftAlone) {
    // Taken before the second call, as the time to compare with afterwards.
    const auto before = QFileInfo(files::join(tree().programs, "ZynInit.MDB")).lastModified();
    const DemoLabResult again = makeDemoLab(tree().root);
    EXPECT_FALSE(again.outcome.ok);
    // Separates the refusal of an existing lab from a build that failed for another reason.
    EXPECT_TRUE(again.outcome.alreadyExists);
    EXPECT_EQ(QFileInfo(files::join(tree().programs, "ZynInit.MDB")).lastModified(), before);
}

TEST(SchemaSmallLab, WithoutUnitsOrProcedures) {
    testsupport::TempDir dir;
    // The root here is the temporary folder itself and not a "lab" folder inside it, so a root
    // that is already there must be accepted as long as it holds no lab.
    const DemoLabResult lab = makeDemoLab(dir.path(), {QDate(2026, 1, 5), false, false});
    ASSERT_TRUE(lab.outcome.ok) << lab.outcome.message.toStdString();
    auto registry = openDatabase(lab.tree.procedures, kRegistryFile);
    EXPECT_EQ(registry.scalar("SELECT COUNT(*) FROM INSTINFO").toInt(), 0);
    auto results = openDatabase(lab.tree.certificates, kResultsDatabaseFile);
    EXPECT_EQ(results.scalar("SELECT COUNT(*) FROM Instruments").toInt(), 0);
    // With an empty registry the numbering of procedures starts at 1.
    EXPECT_EQ(AllocateProcNumber(lab.tree.procedures).number, 1);
}

// A lab made after a build was killed: whole, and nothing of the killed build left over.
// A kill after Programs was moved into place leaves a whole lab, which the next run keeps.
void expectWholeLabAfterKill(const QString& root, const std::string& when) {
    // Must be read before makeDemoLab runs, because that call creates Programs itself and the
    // answer would then be true every time.
    const bool moved = QFileInfo::exists(root + "/Programs");
    const DemoLabResult again = makeDemoLab(root, {QDate(2026, 1, 5), true, true});
    // A failed assertion returns from this helper only; the calling test goes on with its next
    // kill.
    ASSERT_TRUE(moved ? again.outcome.alreadyExists : again.outcome.ok)
        << when << ": " << again.outcome.message.toStdString();
    // The names start with a dot, so without QDir::Hidden the listing would leave them out and the
    // check would pass whatever was there.
    EXPECT_EQ(QDir(root).entryList({".demo-lab*"}, QDir::AllEntries | QDir::Hidden), QStringList{}) << when;
    auto registry = openDatabase(again.tree.procedures, kRegistryFile, db::Database::Mode::ReadOnly);
    EXPECT_EQ(registry.scalar("SELECT COUNT(*) FROM INSTINFO").toInt(), 3) << when;
    auto setup = openDatabase(again.tree.programs, kSetupDatabaseFile, db::Database::Mode::ReadOnly);
    // The stored path must name the final folder, not the one the lab was built in before the
    // move.
    EXPECT_EQ(setup.scalar("SELECT PROC_PATH FROM INITIALIZE").toString(), again.tree.procedures) << when;
    EXPECT_EQ(QDir(again.tree.procedures).entryList({"*.nr*"}, QDir::Files), QStringList{}) << when;
}

// Each round builds a lab in a child process that kills itself at a chosen step, then lets
// expectWholeLabAfterKill run the build again on the same root. The step hook makes the point of
// the kill exact and repeatable.
TEST(SchemaDemoLabKilled, ABuildKilledAfterAnyStepIsFinishedByTheNextRun) {
    // Steps of the build and moves into place ended by a kill: in CI after the results
    // database, after a procedure created but not registered, after the first move and after
    // the move of Programs; in a stress run after every one.
    std::vector<int> points = {1, 6, 15, 27};
    if (testsupport::stressKills(0) > 0)
        for (int step = 0; step < 100; ++step)
            points.push_back(step);
    for (const int killAt : points) {
        testsupport::TempDir dir;
        const QString root = dir.file("lab");
        // A child is needed because SIGKILL cannot be caught and would end the test program too.
        const pid_t child = testsupport::startChild([&] {
            DemoLabOptions options{QDate(2026, 1, 5), true, true};
            options.stepDone = [killAt](int step) {
                // No destructor runs and no transaction is rolled back, so the disk stays just as
                // the step left it.
                if (step == killAt)
                    ::raise(SIGKILL);
            };
            return makeDemoLab(root, options).outcome.ok ? 0 : 1;
        });
        ASSERT_GT(child, 0);
        // Exit code 0 means the build ended without reaching killAt. That is allowed only above
        // 27; otherwise one of the four fixed points would no longer test a kill. If the last step
        // were 40, the stress run would stop at 41.
        if (testsupport::waitForChild(child) == 0) {
            ASSERT_GT(killAt, 27) << "the build has fewer steps than the test kills at";
            break; // killAt is past the last step
        }
        expectWholeLabAfterKill(root, "killed after step " + std::to_string(killAt));
    }
}

// Complements the test above: a kill by the clock can land in the middle of a step, for instance
// during a write, and not only between two steps.
TEST(SchemaDemoLabKilled, ABuildKilledAtRandomInstantsIsFinishedByTheNextRun) {
    const int kills = testsupport::stressKills(1);
    for (int round = 0; round < kills; ++round) {
        testsupport::TempDir dir;
        const QString root = dir.file("lab");
        const pid_t child = testsupport::startChild([&] {
            return makeDemoLab(root, {QDate(2026, 1, 5), true, true}).outcome.ok ? 0 : 1;
        });
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(0, 400000)));
        ::kill(child, SIGKILL);
        // Waiting makes sure the child is gone and writes nothing more before its files are looked
        // at.
        testsupport::waitForChild(child);
        const bool whole = QFileInfo::exists(root + "/Programs");
        if (whole)
            continue; // it finished before the kill
        expectWholeLabAfterKill(root, "round " + std::to_string(round));
    }
}

} // namespace

TEST_F(SchemaDemoLab, TemplatesAndNamedLinesOfTheDemoTests) {
    // Every template holds the four fixed rows, then at least one source of its own.
    const QString templates = tree().root + "/Uncertainty Templates";
    for (const char* name : {"DCV Source", "ACV Source", "OHMS2 Source", "DCV Measure", "DCI Measure"}) {
        SCOPED_TRACE(name);
        auto file = openDatabase(templates, QString::fromLatin1(name) + ".mdb", db::Database::Mode::ReadOnly);
        // The fixed rows have empty descriptions and cannot be sorted by content, so rowid order
        // is what puts them first.
        const auto rows = file.query("SELECT * FROM SOURCE_OF_UNCERTAINTY ORDER BY rowid").all();
        // Four fixed rows and one source make five, and rows[4] is read below.
        ASSERT_GE(rows.size(), 5u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(rows[i].text("Description").isEmpty());
        EXPECT_FALSE(rows[4].text("Description").isEmpty());
        EXPECT_FALSE(rows[4].text("Value").isEmpty());
    }
    // A test that names a line finds it in its standard's file.
    const QString uncertainties = tree().root + "/Uncertainties";
    // Each procedure is paired with the file of the standard in which its named lines are looked
    // up.
    const std::pair<const char*, const char*> procs[] = {{"proc1.MDB", "DEMO Multifunction Calibrator.MDB"},
                                                         {"proc2.MDB", "DEMO Reference Multimeter.MDB"}};
    for (const auto& [proc, standard] : procs) {
        auto p = openDatabase(tree().procedures, proc, db::Database::Mode::ReadOnly);
        auto file = openDatabase(uncertainties, standard, db::Database::Mode::ReadOnly);
        int named = 0;
        for (const auto& test : p.query("SELECT TraceUncertLine FROM TEST_INFORMATION").all()) {
            const QString line = test.text("TraceUncertLine");
            if (line.isEmpty())
                continue;
            ++named;
            auto q = file.query("SELECT COUNT(*) FROM UNCERTAINTIES WHERE DESCRIPTION = :d");
            q.bind("d", line);
            // Exactly one match: 0 would leave the test without its line, and 2 would make the
            // name ambiguous.
            EXPECT_EQ(q.first()->value(0).toInt(), 1) << line.toStdString();
        }
        // Keeps the check from passing when few or no tests name a line.
        EXPECT_GE(named, 3) << proc;
    }
}
