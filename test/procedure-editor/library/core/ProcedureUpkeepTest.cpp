// Older procedure files brought up to the current layout, compaction that never loses a
// procedure, and the all-procedures command with its log.
#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include "ChildProcesses.h"
#include "OrdinaryUser.h"
#include "ProcedureLibrary.h"
#include "StenrowFixture.h"

#include "common/files/FileLayer.h"

#include <csignal>
#include <map>
#include <poll.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using common::MsgAnswer;
using testsupport::fieldNames;
using testsupport::olderLayout;
using testsupport::procedureRows;
namespace schema = common::schema;

// Runs the procedure upkeep against real database files in a temporary library: adding missing
// field groups, compacting a procedure through a .NEW copy and a .BAK second name, and the command
// that does this for each registered procedure. The fixture's helpers build files in older
// layouts, and the tests then compare field names, row texts, file bytes, boxes and the log before
// and after. A compaction needs a claim on the procedure first, so several tests hold or release
// claims to steer the outcome. Faults come from a process-wide write hook, which must be cleared
// after use, and from child processes killed at random moments.
class ProcedureUpkeep : public stenrowtest::LibraryFixture {
public:
    // procN.MDB of an older release: each table lacks the groups from the given field on.
    void makeOlderProcedure(int number, const QString& instFrom, const QString& testFrom, bool withRows) {
        // Only the procedure file is written here. A test that runs the all-procedures command
        // must also enter the number in the registry, as that command works from the registry.
        auto db = common::db::Database::create(proc(schema::procedureFileName(number)));
        db.createTable(olderLayout(schema::instrumentInformationTable(), instFrom));
        db.createTable(olderLayout(schema::testInformationTable(), testFrom));
        if (withRows) {
            schema::insertRow(db, schema::kInstrumentInformationTable, {{"MODEL_NUMBER", "OLD1"}});
            schema::insertRow(db, schema::kTestInformationTable, {{"TEST_NUMBER", 1}, {"TEST_TITLE", "ACV"}});
        }
    }

    // procN.MDB of the oldest layout with a header and `tests` tests, alone in the folder.
    void makeOldestProcedure(int number, int tests) {
        // Tests call this repeatedly for the same number, and the previous round leaves a .MDB and
        // a .BAK. All three names go first, so that a later check cannot pass on rows from an
        // earlier round.
        for (const char* ext : {".MDB", ".BAK", ".NEW"})
            QFile::remove(proc(QStringLiteral("proc%1%2").arg(number).arg(QLatin1String(ext))));
        // This already inserts the header row and test 1, which is why the loop below starts at 2.
        // With `tests` = 5 it adds tests 2 to 5, giving five in all.
        makeOlderProcedure(number, QStringLiteral("ReportName"), QStringLiteral("Read_DP"), true);
        auto db = common::db::Database::open(proc(schema::procedureFileName(number)));
        auto t = db.transaction();
        for (int i = 2; i <= tests; ++i)
            schema::insertRow(db, schema::kTestInformationTable, {{"TEST_NUMBER", i}, {"TEST_TITLE", "DCV"}});
        t.commit();
    }
};

// Every row of `after` is the row of `before` with Null in the fields added after it.
void expectRowsKept(const QStringList& before, const QStringList& after) {
    // The sizes must match before the loop indexes `before` by positions of `after`. A fatal
    // failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(after.size(), before.size());
    // An unchanged row passes as well, so this helper suits files that may or may not have been
    // updated yet. A row "a|b" may stay "a|b" or become "a|b|<null>|<null>"; the prefix covers the
    // old values and the first added field.
    for (int i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i] || after[i].startsWith(before[i] + QStringLiteral("|<null>")))
            << after[i].toStdString();
}

TEST_F(ProcedureUpkeep, MissingGroupsAreAddedByTheirProbeWithOrWithoutRowsAndNothingTheSecondTime) {
    const QStringList newInst = fieldNames(schema::instrumentInformationTable());
    const QStringList newTest = fieldNames(schema::testInformationTable());
    struct Case {
        const char* instFrom;
        const char* testFrom;
        bool withRows;
    };
    // Each table is cut at its own field, so the cases mix different starting points for the two
    // tables. Empty tables are included because the missing fields must be found from the layout
    // and not from a row.
    const Case cases[] = {
        {"ReportName", "Read_DP", true}, // the oldest layout
        {"ReportName", "Read_DP", false},
        {"Notes", "Readback Inst", true},
        {"Uncert_State", "Pre_Com", false},
        {"Uncert_State", "LabProcUncert", true},
        {"Uncert_State", "TraceUncertLine", false},
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.instFrom) + " / " + c.testFrom + (c.withRows ? " with rows" : " empty"));
        makeOlderProcedure(number, QString::fromUtf8(c.instFrom), QString::fromUtf8(c.testFrom), c.withRows);
        // Each case gets its own file, proc1 to proc6, so no case sees what another one added.
        const QString file = schema::procedureFileName(number);
        const auto before = c.withRows ? procedureRows(proc(file)) : QStringList();

        // The lower-case name differs from the name the file was created under, so the update has
        // to find the file whatever the case of its name. The second run below passes the name as
        // it was created.
        const auto inst = stenrow::UpdateInstTable(procedures(), file.toLower());
        const auto test = stenrow::UpdateTestTable(procedures(), file.toLower());
        ASSERT_TRUE(inst.ok && test.ok) << inst.failure().toStdString() << test.failure().toStdString();
        // The groups are added in the order of the current layout, so the expected list is its
        // tail. With "Notes" as the cut, that is Notes and each field after it.
        EXPECT_EQ(inst.added, newInst.mid(newInst.indexOf(QString::fromUtf8(c.instFrom))));
        EXPECT_EQ(fieldNames(proc(file), schema::kInstrumentInformationTable), newInst);
        EXPECT_EQ(fieldNames(proc(file), schema::kTestInformationTable), newTest);
        if (c.withRows) {
            // The rows that were there keep their values; the new fields are Null in them.
            const auto after = procedureRows(proc(file));
            ASSERT_EQ(after.size(), before.size());
            // This is stricter than expectRowsKept: both tables lacked at least one field in these
            // cases, so a row that did not grow is a failure here.
            for (int i = 0; i < after.size(); ++i)
                EXPECT_TRUE(after[i].startsWith(before[i] + QStringLiteral("|<null>")))
                    << after[i].toStdString();
        }
        // Running the update again must be harmless: with the groups present, their probes find
        // them and nothing is added.
        EXPECT_TRUE(stenrow::UpdateInstTable(procedures(), file).added.isEmpty());
        EXPECT_TRUE(stenrow::UpdateTestTable(procedures(), file).added.isEmpty());
        ++number;
    }
}

TEST_F(ProcedureUpkeep, AGroupWhoseProbeExistsIsNotCompletedAndAFieldAddedTakesTextsOfItsWidth) {
    // Read_DP present but Noise missing: the group counts as present.
    auto table = schema::testInformationTable();
    // Noise is taken out of the middle of the layout, while the cut at Readback Inst below leaves
    // Read_DP in place. The file thus has the probe field of a group without all of its members.
    std::erase_if(table.fields, [](const auto& f) { return f.name == QStringLiteral("Noise"); });
    {
        // The block closes the database before the update opens the same file.
        auto db = common::db::Database::create(proc("proc1.MDB"));
        db.createTable(olderLayout(schema::instrumentInformationTable(), QStringLiteral("ReportName")));
        db.createTable(olderLayout(table, QStringLiteral("Readback Inst")));
    }
    const auto test = stenrow::UpdateTestTable(procedures(), QStringLiteral("proc1.mdb"));
    // The first field added is the one at the cut, so the update went past the incomplete group
    // and began with the first group whose probe is missing.
    EXPECT_EQ(test.added.first(), QStringLiteral("Readback Inst"));
    EXPECT_FALSE(
        fieldNames(proc("proc1.MDB"), schema::kTestInformationTable).contains(QStringLiteral("Noise")));

    ASSERT_TRUE(stenrow::UpdateInstTable(procedures(), QStringLiteral("proc1.mdb")).ok);
    auto db = schema::openProcedureDatabase(procedures(), 1);
    // The width has to hold for a field added to an existing table just as for one created with
    // it: 80 characters are accepted and 81 are refused.
    schema::insertRow(db, schema::kInstrumentInformationTable,
                      {{"ReportName", QString(80, QLatin1Char('r'))}});
    EXPECT_THROW(
        schema::insertRow(db, schema::kInstrumentInformationTable, {{"ReportName", QString(81, 'r')}}),
        common::db::DbError);
}

TEST_F(ProcedureUpkeep, TheRegistryGainsStockCodeEvenWithoutRowsAndAMissingFileIsReported) {
    for (const bool withRows : {false, true}) {
        SCOPED_TRACE(withRows);
        // Each round needs a registry without Stock Code, and the file already there, from the
        // fixture or the round before, may have it.
        QFile::remove(proc("Qref.MDB"));
        {
            auto db = common::db::Database::create(proc("Qref.MDB"));
            db.createTable(olderLayout(schema::registryTable(), QStringLiteral("Stock Code")));
            if (withRows)
                schema::insertRow(db, schema::kRegistryTable, {{"PROCEDURE", "1"}, {"MODEL", "8846A"}});
        }
        const auto result = stenrow::UpdateRegistrySchema(ctx);
        // An exact list, not a contains check: the cut removes only the last field, so one name
        // must come back, with or without rows.
        EXPECT_EQ(result.added, QStringList{QStringLiteral("Stock Code")});
        const auto fields = common::db::Database::open(proc("Qref.MDB")).fields(schema::kRegistryTable);
        EXPECT_EQ(fields.back().name, QStringLiteral("Stock Code"));
        EXPECT_EQ(fields.back().width, 40);
        // The second pass goes through the function that takes the folder and not the context, and
        // it must find nothing left to add.
        EXPECT_TRUE(stenrow::UpgradeRegistry(procedures()).added.isEmpty());
    }
    // With the file gone the update must fail and say so in a box; it must not report success on
    // an absent registry.
    QFile::remove(proc("Qref.MDB"));
    dialogs.expectMessage(QStringLiteral("Problem Encountered"));
    const auto missing = stenrow::UpdateRegistrySchema(ctx);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Error Updating QRef : 3024")))
        << testsupport::describe(dialogs.last()).toStdString();
}

TEST_F(ProcedureUpkeep, CompactionKeepsTheRowsInBothFilesRemovesAStaleCopyAndRefusesAClaimedProcedure) {
    testsupport::makeRegisteredProcedure(procedures(), 4, {}, 40);
    const auto rows = procedureRows(proc("proc4.MDB"));
    // The leftover copy is spelled in another case than the name the compaction uses. Its content
    // is not a database, so it must be removed and never taken for a finished copy.
    writeFile(proc("PROC4.new"), "left by a run that was stopped");
    {
        // The claim lives in this block only. It has to be released before `editing` takes the
        // same procedure further down, because a second claim is refused while the first is held.
        auto claim = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc4"));
        ASSERT_TRUE(claim);
        const auto result = stenrow::CompactProcedure(*claim, procedures(), view);
        ASSERT_TRUE(result.ok) << result.failure().toStdString();
        EXPECT_EQ(view.statusTexts.mid(0, 2), (QStringList{QStringLiteral("Compacting proc4..."),
                                                           QStringLiteral("Compacting proc4...OK")}));
    }
    EXPECT_EQ(procedureRows(proc("proc4.MDB")), rows);
    // After a successful swap the .BAK is the file as it was before, so both names must read back
    // the same rows.
    EXPECT_EQ(procedureRows(proc("proc4.BAK")), rows);
    EXPECT_FALSE(common::files::exists(procedures(), QStringLiteral("proc4.NEW")));

    // Claimed by a window elsewhere: left as it was, with a message naming it.
    auto editing = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc4"));
    const QByteArray before = readFile(proc("proc4.MDB"));
    dialogs.expectMessage(QStringLiteral("Update Procedure"));
    // This command takes the claim itself, unlike CompactProcedure, which is handed one. With
    // `editing` still holding proc4 it must stop before it touches the file.
    EXPECT_FALSE(stenrow::UpdateOneProcedure(ctx, view, 4).ok);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("proc4 is in use")))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(readFile(proc("proc4.MDB")), before);

    dialogs.expectMessage(QStringLiteral("Please select a procedure to update."));
    // With no procedure selected there is no number to work on, so the command asks for one and
    // returns a result that is not ok.
    EXPECT_FALSE(stenrow::UpdateOneProcedure(ctx, view, std::nullopt).ok);
}

TEST_F(ProcedureUpkeep, AFailedSwapLeavesTheProcedureAsItWasAndAProcedureRenamedAwayIsPutBack) {
    testsupport::makeRegisteredProcedure(procedures(), 2);
    const auto rows = procedureRows(proc("proc2.MDB"));
    auto claim = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc2"));
    // The hook is asked before each write step, and returning false makes that step fail. Here
    // everything succeeds up to the rename, so the copy is complete but cannot take its place.
    common::files::setWriteFaultHook(
        [](common::files::WriteStep step) { return step != common::files::WriteStep::Rename; });
    const auto failed = stenrow::CompactProcedure(*claim, procedures(), view);
    // The hook is shared by the whole process. Left in place, it would also break the restore
    // further down, which depends on a rename.
    common::files::setWriteFaultHook({});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(procedureRows(proc("proc2.MDB")), rows);
    EXPECT_FALSE(common::files::exists(procedures(), QStringLiteral("proc2.NEW")));

    // An older run renamed the file to .BAK and stopped before the copy took its place.
    ASSERT_TRUE(QFile::remove(proc("proc2.BAK")));
    ASSERT_TRUE(QFile::rename(proc("proc2.MDB"), proc("proc2.BAK")));
    // The same claim is still valid, since it belongs to the procedure's name and not to one run.
    // The compaction has to put the .BAK back under the .MDB name before it can copy anything, and
    // `restored` reports that.
    const auto restored = stenrow::CompactProcedure(*claim, procedures(), view);
    EXPECT_TRUE(restored.ok && restored.restored) << restored.failure().toStdString();
    EXPECT_EQ(procedureRows(proc("proc2.MDB")), rows);
}

// A procedure file its owner made read-only, in a folder this user may write, of the current
// layout or an older one: the upkeep refuses it as every other writer does, leaves it as it was
// (its bytes and mode, no second name, no copy) and says so, naming the file, the system's
// reason and what to check, and nothing more (no update of the file where it is after the
// refusal).
TEST_F(ProcedureUpkeep, AReadOnlyProcedureFileIsLeftAsItWasAndTheBoxSaysWhy) {
    testsupport::makeRegisteredProcedure(procedures(), 3);
    const QString file = proc("proc3.MDB");
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older layout" : "current layout");
        if (older) {
            // The file is still read-only from the first round. On Unix removing it needs write
            // permission on the folder and not on the file, and the registry entry for procedure 3
            // stays.
            ASSERT_TRUE(QFile::remove(file));
            makeOlderProcedure(3, QStringLiteral("ReportName"), QStringLiteral("Read_DP"), true);
        }
        // Root may write a file whatever its mode says, so the refusal can only be seen as an
        // ordinary user. Where that is not possible the test is skipped.
        testsupport::OrdinaryUser user({temp.path()});
        SKIP_UNLESS_ORDINARY_USER(user);
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(file, readOnly));
        const QByteArray bytes = readFile(file);
        const QString why =
            QStringLiteral(" was left unchanged: the file \"%1\" cannot be written (Permission denied)")
                .arg(file);
        const QString check = QStringLiteral("Check that this user may write to that file and its folder");
        struct Case {
            const char* what;
            std::function<QString()> run; // what the box said
            const char* name;             // the procedure as the box names it
        };
        // Both commands must give the same reason, though they name the procedure differently: the
        // run over all procedures writes PROC3 as in its log, the single update proc3.
        const Case cases[] = {
            {"compact all",
             [&] {
                 // Two boxes are expected in order: the question, answered Yes, and the closing
                 // box that lists the failure.
                 dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
                     .expectMessage(QStringLiteral("Compact & Update Procedures"));
                 const auto report = stenrow::CompactAllProcedures(ctx, view);
                 EXPECT_EQ(report.failures.size(), 1);
                 EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
                 return dialogs.last().text;
             },
             "PROC3"},
            {"update one",
             [&] {
                 dialogs.expectMessage(QStringLiteral("Update Procedure"));
                 EXPECT_FALSE(stenrow::UpdateOneProcedure(ctx, view, 3).ok);
                 return dialogs.last().text;
             },
             "proc3"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString said = c.run();
            // Name and reason are checked as one piece, as in "PROC3 was left unchanged: the file
            // ... cannot be written (Permission denied)", so the reason must stand right after the
            // procedure it belongs to.
            EXPECT_TRUE(said.contains(QLatin1String(c.name) + why)) << said.toStdString();
            EXPECT_TRUE(said.contains(check)) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("Error Updating"))) << said.toStdString();
            dialogs.verify();
            EXPECT_TRUE(readFile(file) == bytes);
            // Qt also reports what the current user may do, as separate User flags that
            // setPermissions was not given. They are masked out so that only the owner, group and
            // other bits are compared.
            const auto userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
            EXPECT_EQ(QFile::permissions(file) & ~userFlags, readOnly);
            // The refusal has to come before the second name is made and leave no copy behind. A
            // .BAK here would be another name for the very file that was to be left alone.
            for (const char* left : {"proc3.BAK", "proc3.NEW"})
                EXPECT_FALSE(common::files::exists(procedures(), QLatin1String(left))) << left;
        }
    }
}

// A second name that cannot be made for the file as it was: the copy does not take its place,
// and the box says the procedure was left unchanged and why.
TEST_F(ProcedureUpkeep, ASecondNameThatCannotBeMadeLeavesTheProcedureUnchangedAndSaysSo) {
    testsupport::makeRegisteredProcedure(procedures(), 3);
    const QByteArray bytes = readFile(proc("proc3.MDB"));
    // The only file the update opens through the file layer is the second name.
    common::files::setWriteFaultHook(
        [](common::files::WriteStep step) { return step != common::files::WriteStep::Open; });
    dialogs.expectMessage(QStringLiteral("Update Procedure"));
    const auto result = stenrow::UpdateOneProcedure(ctx, view, 3);
    common::files::setWriteFaultHook({});
    EXPECT_FALSE(result.ok);
    const QString said = dialogs.last().text;
    // Both paths are passed to one arg call, which fills the places in a single pass, so a percent
    // sign in the first path cannot be taken for the second place.
    EXPECT_TRUE(
        said.contains(QStringLiteral("proc3 was left unchanged: could not make \"%1\" a second name of "
                                     "\"%2\": Input/output error")
                          .arg(proc("proc3.BAK"), proc("proc3.MDB"))))
        << said.toStdString();
    EXPECT_TRUE(readFile(proc("proc3.MDB")) == bytes);
    for (const char* left : {"proc3.BAK", "proc3.NEW"})
        EXPECT_FALSE(common::files::exists(procedures(), QLatin1String(left))) << left;
}

TEST_F(ProcedureUpkeep, AllProceduresLogsEachOutcomeListsTheFailuresAndRewritesTheLog) {
    for (int n : {1, 2, 3})
        testsupport::makeRegisteredProcedure(procedures(), n);
    // PROC3 is registered but its file is gone; PROC2 is open in a window elsewhere.
    ASSERT_TRUE(QFile::remove(proc("proc3.MDB")));
    // The claim is taken as proc2 while the run reports PROC2, so a claim must hold whatever the
    // case of the name.
    auto editing = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc2"));
    const QString log = programs() + QStringLiteral("/Converted Procedures.txt");
    writeFile(log, "an earlier run's log\r\n");

    dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Compact & Update Procedures"));
    const auto report = stenrow::CompactAllProcedures(ctx, view);
    // The count includes procedures that failed, which is why the closing box can say 2 of 3.
    EXPECT_EQ(report.procedures, 3);
    ASSERT_EQ(report.failures.size(), 2);
    EXPECT_TRUE(report.failures[0].startsWith(QStringLiteral("PROC2 : PROC2 is in use")));
    EXPECT_TRUE(report.failures[1].startsWith(QStringLiteral("PROC3 : ")));
    const testsupport::ShownPrompt closing = dialogs.last();
    EXPECT_TRUE(closing.text.startsWith(QStringLiteral("Procedure compact and update complete.")));
    EXPECT_TRUE(closing.text.contains(QStringLiteral("2 of 3 procedures")));
    EXPECT_TRUE(closing.text.contains(QStringLiteral("PROC3 : ")));
    EXPECT_EQ(closing.icon, common::MsgIcon::Exclamation);

    const QStringList lines =
        QString::fromLatin1(readFile(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("PROC1 - Converting..."));
    EXPECT_EQ(lines[1], QStringLiteral("PROC1 - OK"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("PROC2 - FAILED : PROC2 is in use")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("PROC3 - FAILED : ")));
    EXPECT_EQ(view.progress.back(), 0);
    // Whatever the run disabled in the window must be enabled again, also when procedures failed
    // on the way.
    EXPECT_EQ(view.disabled, view.enabled);

    // Run again with nothing in the way: every procedure OK, the log written anew.
    editing.reset();
    ASSERT_TRUE(QFile::copy(proc("proc1.MDB"), proc("proc3.MDB")));
    dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Procedure compact and update complete."));
    EXPECT_TRUE(stenrow::CompactAllProcedures(ctx, view).failures.isEmpty());
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    EXPECT_EQ(QString::fromLatin1(readFile(log)).count(QStringLiteral(" - OK\r\n")), 3);
    EXPECT_FALSE(readFile(log).contains("FAILED"));

    // No: nothing is done, the log stays.
    dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::No);
    EXPECT_FALSE(stenrow::CompactAllProcedures(ctx, view).ran);
    EXPECT_TRUE(QFileInfo::exists(log));
}

// The run syncs the procedures folder once after several swaps. Until then it keeps the claim
// of each procedure it swapped, so that nobody changes one whose new name is not yet on the
// disk; a folder that cannot be synced is reported, the procedures staying compacted.
TEST_F(ProcedureUpkeep, AllProceduresHoldsSwappedProceduresUntilTheFolderSyncAndReportsAFailedSync) {
    for (int n : {1, 2, 3})
        testsupport::makeRegisteredProcedure(procedures(), n);
    const auto rows = procedureRows(proc("proc1.MDB"));

    // Whether another window could claim proc1 as each compaction starts (proc1 is claimed
    // by the run while it is compacted, and after that until the folder sync).
    class ClaimingView : public testsupport::RecordingEditorView {
    public:
        explicit ClaimingView(QString procPath) : procPath_(std::move(procPath)) {}
        // Only the text that starts a compaction ends in "..."; the later one ends in "...OK" and
        // is not counted. The claim tried here is a temporary, released at the end of the
        // statement, so a successful try does not block the run.
        void SetStatusText(const QString& text) override {
            if (text.startsWith(QStringLiteral("Compacting")) && text.endsWith(QStringLiteral("...")))
                proc1Free.push_back(
                    stenrow::ProcedureClaim::tryTake(procPath_, QStringLiteral("proc1")).has_value());
        }
        std::vector<bool> proc1Free;

    private:
        QString procPath_;
    };
    ClaimingView claiming(procedures());
    // Only the folder sync fails, so the copies and renames go through and the procedures are
    // really swapped when the error comes.
    common::files::setWriteFaultHook(
        [](common::files::WriteStep step) { return step != common::files::WriteStep::SyncFolder; });
    dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Compact & Update Procedures"));
    const auto report = stenrow::CompactAllProcedures(ctx, claiming);
    common::files::setWriteFaultHook({});

    // One entry for each compaction. In the first, proc1 is being compacted itself; in the second
    // and third it is already swapped but still held for the folder sync.
    EXPECT_EQ(claiming.proc1Free, (std::vector<bool>{false, false, false}));
    // A failed sync must still release the held claims, or nobody could open these procedures
    // while the program runs.
    EXPECT_TRUE(stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc1")));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    // One error for three swaps shows that the folder was synced once for all of them. It is kept
    // apart from `failures`, as no single procedure failed.
    ASSERT_EQ(report.folderErrors.size(), 1);
    EXPECT_TRUE(report.folderErrors[0].contains(QStringLiteral("could not be synced")));
    EXPECT_TRUE(dialogs.last().text.contains(report.folderErrors[0]));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    for (const char* name : {"proc1.MDB", "proc1.BAK"})
        EXPECT_EQ(procedureRows(proc(name)), rows) << name;
    EXPECT_FALSE(common::files::exists(procedures(), QStringLiteral("proc1.NEW")));
}

// A run meets procedures of two older layouts in turn: each layout's first procedure teaches
// the run, the later ones are brought up to date from what it learnt, and every procedure ends
// in the current layout with its rows, its ".BAK" in the layout it had.
TEST_F(ProcedureUpkeep, AllProceduresBringsEveryOlderLayoutUpToDateWithItsRows) {
    const QStringList newInst = fieldNames(schema::instrumentInformationTable());
    const QStringList newTest = fieldNames(schema::testInformationTable());
    std::map<int, QStringList> rows;
    std::map<int, QStringList> oldTest;
    for (int n = 1; n <= 6; ++n) {
        // Odd numbers get the oldest layout and even ones a later one, so the run changes layout
        // at each step. Procedures 1 and 2 are the first of their kind; 3 to 6 must pick the right
        // one of the two. Number 4 has no rows.
        const bool oldest = n % 2 == 1;
        makeOlderProcedure(n, QStringLiteral("ReportName"),
                           oldest ? QStringLiteral("Read_DP") : QStringLiteral("Pre_Com"), n != 4);
        const auto registered =
            schema::RegisterProcedure(procedures(), n, QStringLiteral("OLD1"), QStringLiteral("MAKER"),
                                      QStringLiteral("DMM"), QStringLiteral("1"));
        ASSERT_TRUE(registered.ok) << registered.message.toStdString();
        rows[n] = procedureRows(proc(schema::procedureFileName(n)));
        oldTest[n] = fieldNames(proc(schema::procedureFileName(n)), schema::kTestInformationTable);
    }
    dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Procedure compact and update complete."));
    const auto report = stenrow::CompactAllProcedures(ctx, view);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const QString mdb = proc(schema::procedureFileName(n));
        EXPECT_EQ(fieldNames(mdb, schema::kInstrumentInformationTable), newInst);
        EXPECT_EQ(fieldNames(mdb, schema::kTestInformationTable), newTest);
        expectRowsKept(rows[n], procedureRows(mdb));
        EXPECT_EQ(fieldNames(proc(QStringLiteral("proc%1.BAK").arg(n)), schema::kTestInformationTable),
                  oldTest[n]);
        // Fields and rows could read correctly while the file is damaged elsewhere, so SQLite
        // checks the whole file; it answers with the single word ok when it finds nothing.
        auto db = common::db::Database::open(mdb, common::db::Database::Mode::ReadOnly);
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// The all-procedures command lists the folder once: it must follow its own renames. Here
// the procedure was renamed away by an older release (in another case), stale copies lie in
// two spellings, and the registry names it twice, so the second visit meets what the first
// one left.
TEST_F(ProcedureUpkeep, AllProceduresFollowsItsOwnRenamesWhenTheRegistryNamesAProcedureTwice) {
    testsupport::makeRegisteredProcedure(procedures(), 9);
    {
        auto registry = schema::openDatabase(procedures(), schema::kRegistryFile);
        // The registry now has two rows for procedure 9, so the run visits it twice, and the count
        // of procedures below is 2 although there is one file.
        schema::insertRow(registry, schema::kRegistryTable, {{"PROCEDURE", "9"}, {"MODEL", "8846A"}});
    }
    makeOldestProcedure(9, 5);
    const auto rows = procedureRows(proc("proc9.MDB"));
    // The only whole file is now the .BAK, in another case than the run would write it. Losing or
    // overwriting it before it is put back would lose the procedure.
    ASSERT_TRUE(QFile::rename(proc("proc9.MDB"), proc("PROC9.bak")));
    writeFile(proc("proc9.new"), "left by a run that was stopped");
    writeFile(proc("PROC9.NEW"), "and another");

    dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Procedure compact and update complete."));
    const auto report = stenrow::CompactAllProcedures(ctx, view);
    EXPECT_EQ(report.procedures, 2);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();

    // The filter ignores case, so each spelling of the leftovers would be listed. Exactly one .BAK
    // and one .MDB may remain.
    QStringList left = QDir(procedures()).entryList({"proc9.*"}, QDir::Files);
    left.sort(Qt::CaseInsensitive);
    EXPECT_EQ(left, (QStringList{"PROC9.BAK", "PROC9.MDB"}));
    EXPECT_EQ(fieldNames(proc("PROC9.MDB"), schema::kTestInformationTable),
              fieldNames(schema::testInformationTable()));
    expectRowsKept(rows, procedureRows(proc("PROC9.MDB")));
    // After two visits the .BAK may hold what the first visit wrote and not the oldest file, so
    // rows with added Null fields are accepted as well.
    expectRowsKept(rows, procedureRows(proc("PROC9.BAK")));
}

TEST_F(ProcedureUpkeep, AReaderWhileTheProcedureIsCompactedFindsItWholeEveryTime) {
    testsupport::makeRegisteredProcedure(procedures(), 8, {}, 200);
    const QString path = proc("proc8.MDB");
    const auto rows = procedureRows(path);
    // The reader reads for as long as the compactions go on: they start once it has read the
    // procedure a first time, and it reads until this end of `compacting` is closed, and once
    // more after.
    int compacting[2];
    int reading[2];
    ASSERT_EQ(::pipe(compacting), 0);
    ASSERT_EQ(::pipe(reading), 0);
    // The child closes its own copy of the write end of `compacting`. While it held one, the pipe
    // would never report its end and the reader would not stop. Its return value tells what went
    // wrong: 1 for different rows, 2 for a file it could not read, 3 for a failed signal.
    const pid_t reader = testsupport::startChild([&] {
        ::close(compacting[1]);
        ::close(reading[0]);
        for (bool ended = false; !ended;) {
            pollfd end{compacting[0], POLLIN, 0};
            // The poll waits at most one millisecond and gives 0 while the parent keeps its end
            // open; the hang-up makes it nonzero. The read below still runs in that round, which
            // is the one read after the last compaction.
            ended = ::poll(&end, 1, 0) != 0;
            try {
                if (procedureRows(path) != rows)
                    return 1;
            } catch (const common::db::DbError&) {
                return 2; // missing or unreadable for a moment
            }
            // The signal is sent once: the descriptor is replaced by -1 as it is closed, so later
            // rounds skip this.
            if (reading[1] >= 0) {
                const char first = 1;
                if (::write(reading[1], &first, 1) != 1)
                    return 3;
                ::close(std::exchange(reading[1], -1));
            }
        }
        return 0;
    });
    ::close(compacting[0]);
    ::close(reading[1]);
    // A failed assertion returns from the test early; the guard then closes the pipe, so that the
    // reader ends and does not go on reading forever.
    auto endCompactions = qScopeGuard([&] { ::close(compacting[1]); });
    ASSERT_GT(reader, 0);
    char first = 0;
    // Blocks until the reader has read the procedure once, so the compactions surely overlap with
    // its reads. The parent closed its own write end before, so a reader that dies first gives 0
    // here and not an endless wait.
    ASSERT_EQ(::read(reading[0], &first, 1), 1) << "the reader's first read";
    ::close(reading[0]);
    for (int i = 0; i < 40; ++i) {
        auto claim = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc8"));
        ASSERT_TRUE(claim);
        ASSERT_TRUE(stenrow::CompactProcedure(*claim, procedures(), view).ok);
    }
    // The guard is dismissed before the explicit close, as closing twice could hit another file
    // that was given the same descriptor.
    endCompactions.dismiss();
    ::close(compacting[1]);
    EXPECT_EQ(testsupport::waitForChild(reader), 0);
}

TEST_F(ProcedureUpkeep, ACompactionKilledAtAnyInstantLosesNoProcedure) {
    testsupport::makeRegisteredProcedure(procedures(), 7, {}, 300);
    const auto rows = procedureRows(proc("proc7.MDB"));
    const QString procPath = procedures();
    const int kills = testsupport::stressKills(10);
    auto* random = QRandomGenerator::global();
    for (int k = 0; k < kills; ++k) {
        // The child compacts without pause until it is killed, so the kill, after 1 to just under
        // 30 milliseconds, can land in any step. It returns only if a claim or a compaction fails.
        const pid_t child = testsupport::startChild([procPath] {
            testsupport::RecordingEditorView quiet;
            for (;;) {
                auto claim = stenrow::ProcedureClaim::tryTake(procPath, QStringLiteral("proc7"));
                if (!claim || !stenrow::CompactProcedure(*claim, procPath, quiet).ok)
                    return 1;
            }
        });
        ASSERT_GT(child, 0);
        ::usleep(random->bounded(1000, 30000));
        ::kill(child, SIGKILL);
        // The child must be gone before the files are looked at and the claim is tried again.
        testsupport::waitForChild(child);
        // The .MDB may be missing for the moment if the kill fell between two steps, and the next
        // run must then restore it. If it is there, it must already be whole.
        if (QFileInfo::exists(proc("proc7.MDB"))) {
            ASSERT_EQ(procedureRows(proc("proc7.MDB")), rows) << "just after kill " << k;
        }

        // The next run puts back whatever an interrupted one left.
        auto claim = stenrow::ProcedureClaim::tryTake(procPath, QStringLiteral("proc7"));
        // A claim must end with the process that held it; one that outlived the killed child would
        // lock the procedure for good.
        ASSERT_TRUE(claim);
        const auto next = stenrow::CompactProcedure(*claim, procPath, view);
        ASSERT_TRUE(next.ok) << "kill " << k << ": " << next.failure().toStdString();
        ASSERT_EQ(procedureRows(proc("proc7.MDB")), rows) << "kill " << k;
    }
}

TEST_F(ProcedureUpkeep, AnUpdatedProcedureIsCompactedWithTheNewLayoutAndItsOldFileKeepsTheOldOne) {
    makeOldestProcedure(5, 30);
    const QString mdb = proc("proc5.MDB");
    const auto rows = procedureRows(mdb);
    const QStringList oldTest = fieldNames(mdb, schema::kTestInformationTable);

    dialogs.expectMessage(QStringLiteral("Procedure proc5 updated."));
    const auto result = stenrow::UpdateOneProcedure(ctx, view, 5);
    ASSERT_TRUE(result.ok) << result.failure().toStdString();
    // The result joins the fields added to both tables: ReportName belongs to the instrument
    // table, Read_DP to the test table.
    EXPECT_TRUE(result.added.contains(QStringLiteral("ReportName")) &&
                result.added.contains(QStringLiteral("Read_DP")));
    EXPECT_EQ(fieldNames(mdb, schema::kInstrumentInformationTable),
              fieldNames(schema::instrumentInformationTable()));
    EXPECT_EQ(fieldNames(mdb, schema::kTestInformationTable), fieldNames(schema::testInformationTable()));
    expectRowsKept(rows, procedureRows(mdb));
    // The file as it was, untouched by the update, and no copy left behind.
    EXPECT_EQ(fieldNames(proc("proc5.BAK"), schema::kTestInformationTable), oldTest);
    EXPECT_EQ(procedureRows(proc("proc5.BAK")), rows);
    EXPECT_FALSE(common::files::exists(procedures(), QStringLiteral("proc5.NEW")));
    // SQLite keeps a rollback journal beside a database under its name with -journal added, so the
    // copy's journal has to disappear along with the copy.
    EXPECT_FALSE(common::files::exists(procedures(), QStringLiteral("proc5.NEW-journal")));

    dialogs.expectMessage(QStringLiteral("Procedure proc5 updated."));
    // An update with nothing to add still compacts and reports success; only the list of added
    // fields is empty.
    EXPECT_TRUE(stenrow::UpdateOneProcedure(ctx, view, 5).added.isEmpty());
}

TEST_F(ProcedureUpkeep, AnUpdateKilledAtAnyInstantLeavesTheOldOrTheNewLayoutWhole) {
    const QString procPath = procedures();
    const QString mdb = proc("proc6.MDB");
    const QStringList newTest = fieldNames(schema::testInformationTable());
    const int kills = testsupport::stressKills(5);
    auto* random = QRandomGenerator::global();
    for (int k = 0; k < kills; ++k) {
        // Built anew in each round, because the round before ended with a completed update and
        // would leave no layout to change.
        makeOldestProcedure(6, 300);
        const auto rows = procedureRows(mdb);
        const QStringList oldTest = fieldNames(mdb, schema::kTestInformationTable);
        const pid_t child = testsupport::startChild([&] {
            // The expectation is set in the child's own copy of the dialogs, so it does not count
            // among those of the parent.
            dialogs.expectMessage(QStringLiteral("Update Procedure"));
            return stenrow::UpdateOneProcedure(ctx, view, 6).ok ? 0 : 1;
        });
        ASSERT_GT(child, 0);
        ::usleep(random->bounded(500, 20000));
        ::kill(child, SIGKILL);
        testsupport::waitForChild(child);
        if (QFileInfo::exists(mdb)) {
            const QStringList fields = fieldNames(mdb, schema::kTestInformationTable);
            // The fields are added to the copy and come into view with the swap, so a layout with
            // only some of the groups must never be seen under the .MDB name.
            EXPECT_TRUE(fields == oldTest || fields == newTest) << "just after kill " << k;
            expectRowsKept(rows, procedureRows(mdb));
        }

        // The next run puts back whatever an interrupted one left and finishes the update.
        dialogs.expectMessage(QStringLiteral("Procedure proc6 updated."));
        // This holds wherever the kill fell: before the swap the update is done from the start,
        // and after it there is nothing left to add, with the same closing message.
        const auto next = stenrow::UpdateOneProcedure(ctx, view, 6);
        ASSERT_TRUE(next.ok) << "kill " << k << ": " << next.failure().toStdString();
        ASSERT_EQ(fieldNames(mdb, schema::kTestInformationTable), newTest) << "kill " << k;
        expectRowsKept(rows, procedureRows(mdb));
        EXPECT_FALSE(common::files::exists(procPath, QStringLiteral("proc6.NEW")));
    }
}

} // namespace
