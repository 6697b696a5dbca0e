/*
 * Runs the builds that create a procedure file and the appends that extend one against a
 * laboratory folder, then reads the files and the registry back to see what was really stored. A
 * new build is expected to pass through Allocate, Create, Write and Register, an append through
 * Claim and Write alone. Failures are forced by two hooks, one in the options of a single build
 * and one set on the repository for the writer's inner steps. After each forced failure the
 * folder, the registry or the test rows are compared with their state before it.
 */
#include "procedure-editor/library/core/ProcedureBuild.h"

#include "ChildProcesses.h"
#include "common/repositories/ProcedureRepository.h"
#include "HeaderLab.h"
#include "OrdinaryUser.h"

#include <QDir>

using namespace stenrow;
using common::repositories::ProcedureRepository;
using common::repositories::ProcedureWriteStep;
using common::repositories::TestInformation;

namespace {

// Sets just the type, the print option and the prompt. The type and the prompt come back through
// testLines, so titleLine("First") stored as test 1 reads "1 6 First".
TestInformation titleLine(const QString& title) {
    TestInformation t;
    t.TEST_TYPE = QString("6");
    t.PRINT_RESULTS = QString("5");
    t.BEFORE_TEST_PROMPT = title;
    return t;
}

class ProcedureBuildTest : public stenrowtest::HeaderLab {
public:
    // The hook is set through a static function and so outlives the fixture object. Clearing it
    // here also covers a test that an ASSERT ended early, which would otherwise pass its forced
    // failure on to the next test.
    void TearDown() override { ProcedureRepository::setProcedureWriteFaultHook({}); }

    // A complete request with three tests. Only the description is given for the registry, so the
    // model, maker and version that a test later finds in the registry row must have come from the
    // header.
    static NewProcedure meter(const QString& model = "34401A") {
        NewProcedure p;
        p.header.INSTRUMENT_DESCRIPTION = QString("RCD Tester");
        p.header.MANUFACTURER = QString("Maker");
        p.header.MODEL_NUMBER = model;
        p.header.VERSION_NUMBER = QString("1.00");
        p.header.RESULT_OPT = QString("3");
        p.registry.description = "RCD Tester";
        for (const char* title : {"First", "Second", "Third"}) {
            p.tests.push_back(titleLine(title));
        }
        return p;
    }
    // The registry rows and procedure files, to show that a failed build left none.
    int registryRows() { return countIn(registryFile(), "SELECT count(*) FROM INSTINFO"); }
    // Hidden names are left out because the filter has no QDir::Hidden: a file still under its
    // hidden name shows up in allFiles, not here.
    QStringList procedureFiles() const { return QDir(procedures()).entryList({"proc*"}, QDir::Files); }
    // Every file of the procedures folder, hidden ones too, lock files aside.
    QStringList allFiles() const {
        QStringList names;
        // Lock files are skipped because a claim leaves its lock file behind, which would make a
        // before and after comparison differ with no procedure left over. entryList sorts by name,
        // so two results can be compared directly.
        for (const QString& name : QDir(procedures()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!name.endsWith(QLatin1String(".lock")))
                names << name;
        return names;
    }
    // TEST_NUMBER and BEFORE_TEST_PROMPT of every test, in order.
    QStringList testLines(int number) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        // Each line reads number, type, prompt, which is not the order of the SELECT. A test
        // without a prompt ends in a space, as in "3 5 ".
        for (const auto& row : db.query("SELECT TEST_NUMBER, BEFORE_TEST_PROMPT, TEST_TYPE FROM "
                                        "TEST_INFORMATION ORDER BY TEST_NUMBER")
                                   .all())
            out << row.text("TEST_NUMBER") + " " + row.text("TEST_TYPE") + " " +
                       row.text("BEFORE_TEST_PROMPT");
        return out;
    }
};

TEST_F(ProcedureBuildTest, ANewBuildWritesTheHeaderTheTestsAndTheRegistryRowUnderTheNextNumbers) {
    addProcedure(1, {{"MODEL_NUMBER", "OLD"}});
    std::vector<BuildStep> steps;
    std::vector<std::pair<int, int>> written;
    BuildOptions options;
    options.progress.step = [&](BuildStep s) { steps.push_back(s); };
    options.progress.testWritten = [&](int n, int total) { written.emplace_back(n, total); };

    const auto first = BuildNewProcedure(ctx, meter(), options);
    ASSERT_TRUE(first) << first.reason.toStdString();
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(first.procName, "proc2");
    EXPECT_EQ(first.firstTestNumber, 1);
    EXPECT_EQ(steps, (std::vector<BuildStep>{BuildStep::Allocate, BuildStep::Create, BuildStep::Write,
                                             BuildStep::Register}));
    // The callback counts from 1 and gets the total each time, unlike the writer's fault hook,
    // whose positions start at 0.
    EXPECT_EQ(written, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(testLines(2), (QStringList{"1 6 First", "2 6 Second", "3 6 Third"}));
    EXPECT_EQ(headerField(2, "MODEL_NUMBER").toString(), "34401A");
    EXPECT_EQ(headerField(2, "RESULT_OPT").toString(), "3");
    EXPECT_TRUE(headerField(2, "Uncert_State").isNull()); // a field not given stays Null

    auto registry = common::db::Database::open(registryFile());
    // The number is trimmed before it is compared, so padding in the text column cannot hide the
    // row.
    auto row = registry.query("SELECT * FROM INSTINFO WHERE TRIM(PROCEDURE) = '2'").first();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("MODEL"), "34401A");
    EXPECT_EQ(row->text("MANUFACTURER"), "Maker");
    EXPECT_EQ(row->text("DESCRIPTION"), "RCD Tester");
    EXPECT_EQ(row->text("VERSION"), "1.00");

    const auto second = BuildNewProcedure(ctx, meter("X2"));
    ASSERT_TRUE(second) << second.reason.toStdString();
    EXPECT_EQ(second.number, 3);
}

// A failure at any step before the registration, in the build or inside the writer's
// transaction, leaves no new file (under its name or the hidden one it is made under) and no
// registry row, and says why.
TEST_F(ProcedureBuildTest, AFailureAtAnyStepLeavesNoProcedureAndNoRegistryRow) {
    addProcedure(1, {{"MODEL_NUMBER", "OLD"}});
    const QStringList before = allFiles();
    struct Case {
        const char* name;
        // Each case sets exactly one of the two optionals: a step of the build, or a step inside
        // the writer's transaction. The position matters for the latter only and counts from 0, so
        // 1 is the second test.
        std::optional<BuildStep> buildStep;
        std::optional<ProcedureWriteStep> writeStep;
        int position;
    } cases[] = {
        {"allocate", BuildStep::Allocate, {}, 0},
        {"create", BuildStep::Create, {}, 0},
        {"write", BuildStep::Write, {}, 0},
        {"register", BuildStep::Register, {}, 0},
        {"header row", {}, ProcedureWriteStep::Header, 0},
        {"second test", {}, ProcedureWriteStep::Test, 1},
        {"commit", {}, ProcedureWriteStep::Commit, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildOptions options;
        // A hook that returns false makes the step fail; every other step gets true and goes on.
        if (c.buildStep)
            options.faultHook = [&](BuildStep s) { return s != *c.buildStep; };
        // When the case names a build step, writeStep is empty and this returns true throughout,
        // leaving the build's own hook as the only cause of failure.
        ProcedureRepository::setProcedureWriteFaultHook([&](ProcedureWriteStep s, int position) {
            return !(c.writeStep && s == *c.writeStep && position == c.position);
        });
        const auto built = BuildNewProcedure(ctx, meter(), options);
        // Cleared before the checks, so that the build after the loop runs without a forced
        // failure.
        ProcedureRepository::setProcedureWriteFaultHook({});
        EXPECT_FALSE(built.ok);
        EXPECT_FALSE(built.reason.isEmpty());
        // A failure at the header row, a test or the commit is reported as the build's Write step,
        // since the writer's inner steps are not build steps.
        if (c.buildStep)
            EXPECT_EQ(built.failedStep, *c.buildStep);
        else
            EXPECT_EQ(built.failedStep, BuildStep::Write);
        EXPECT_EQ(procedureFiles(), QStringList{"proc1.MDB"});
        EXPECT_EQ(allFiles(), before);
        EXPECT_EQ(registryRows(), 1);
    }
    // The number is free again.
    const auto built = BuildNewProcedure(ctx, meter());
    ASSERT_TRUE(built) << built.reason.toStdString();
    EXPECT_EQ(built.number, 2);
}

TEST_F(ProcedureBuildTest, AHeaderTooLongForItsFieldIsRefusedNamingItAndNothingIsKept) {
    auto p = meter();
    // These 31 characters are refused at Write, which comes after Create, so the checks below also
    // show that the file already begun was removed.
    p.header.MANUFACTURER = QString("A manufacturer name over twenty");
    const auto built = BuildNewProcedure(ctx, p);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.failedStep, BuildStep::Write);
    EXPECT_TRUE(built.reason.contains("MANUFACTURER")) << built.reason.toStdString();
    EXPECT_TRUE(procedureFiles().isEmpty());
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(ProcedureBuildTest, AnAppendNumbersOnFromTheLastTestOrFromOneWhenThereIsNone) {
    addProcedure(4, {{"MODEL_NUMBER", "M"}});
    addProcedure(5, {{"MODEL_NUMBER", "M"}});
    {
        auto db = common::schema::openDatabase(procedures(), "proc5.MDB");
        // Inserted out of order and with gaps, so that the highest number, 12, is neither the last
        // one inserted nor the count. The append must start at 13; counting rows would give 4, and
        // going on from the last insert would give 8.
        for (int n : {3, 12, 7})
            common::schema::insertRow(db, "TEST_INFORMATION", {{"TEST_NUMBER", n}, {"TEST_TYPE", "5"}});
    }
    std::vector<BuildStep> steps;
    BuildOptions options;
    options.progress.step = [&](BuildStep s) { steps.push_back(s); };
    const std::vector<TestInformation> tests{titleLine("A"), titleLine("B")};

    const auto onEmpty = AppendToProcedure(ctx, "proc4", tests, options);
    ASSERT_TRUE(onEmpty) << onEmpty.reason.toStdString();
    EXPECT_EQ(onEmpty.firstTestNumber, 1);
    EXPECT_EQ(testLines(4), (QStringList{"1 6 A", "2 6 B"}));
    // An append allocates no number, creates no file and registers nothing.
    EXPECT_EQ(steps, (std::vector<BuildStep>{BuildStep::Claim, BuildStep::Write}));

    const auto onTests = AppendToProcedure(ctx, "proc5", tests);
    ASSERT_TRUE(onTests) << onTests.reason.toStdString();
    EXPECT_EQ(onTests.firstTestNumber, 13);
    EXPECT_EQ(testLines(5), (QStringList{"3 5 ", "7 5 ", "12 5 ", "13 6 A", "14 6 B"}));
    EXPECT_EQ(registryRows(), 2); // the registry is not touched
}

TEST_F(ProcedureBuildTest, AnAppendThatFailsOrFindsTheTargetOpenLeavesItAsItWas) {
    addProcedure(5, {{"MODEL_NUMBER", "M"}});
    ASSERT_TRUE(AppendToProcedure(ctx, "proc5", {titleLine("kept")}).ok);
    const QStringList before = testLines(5);

    // Position 2 is the third test, so A and B have already been written when the failure comes.
    // Finding only "kept" afterwards shows that the whole append was rolled back.
    ProcedureRepository::setProcedureWriteFaultHook(
        [](ProcedureWriteStep s, int position) { return !(s == ProcedureWriteStep::Test && position == 2); });
    const auto failed = AppendToProcedure(ctx, "proc5", {titleLine("A"), titleLine("B"), titleLine("C")});
    ProcedureRepository::setProcedureWriteFaultHook({});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.failedStep, BuildStep::Write);
    EXPECT_EQ(testLines(5), before);

    {
        // The claim lasts to the end of this block. The append after the block succeeds because
        // the claim has been released by then.
        auto held = ProcedureClaim::tryTake(procedures(), "proc5"); // an editor has it open
        ASSERT_TRUE(held);
        const auto refused = AppendToProcedure(ctx, "proc5", {titleLine("A")});
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.claimRefused);
        EXPECT_EQ(refused.failedStep, BuildStep::Claim);
        EXPECT_TRUE(refused.reason.contains("PROC5")) << refused.reason.toStdString();
        EXPECT_EQ(testLines(5), before);
    }
    EXPECT_TRUE(AppendToProcedure(ctx, "proc5", {titleLine("A")}).ok);
}

// A procedure file this user may only read: the append is refused and says why; once the file
// may be written, the append tried again writes the tests.
TEST_F(ProcedureBuildTest, AnAppendRefusedByAReadOnlyFileSucceedsWhenTriedAgainOnceItMayBeWritten) {
    // Permission bits do not hold root back, so the refusal can only be seen as an ordinary user;
    // the test is skipped where that is not possible.
    testsupport::OrdinaryUser user({temp.path()});
    SKIP_UNLESS_ORDINARY_USER(user);
    addProcedure(5, {{"MODEL_NUMBER", "M"}});
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(procFile(5), readOnly));
    const auto refused = AppendToProcedure(ctx, "proc5", {titleLine("A")});
    EXPECT_FALSE(refused.ok);
    // The refusal comes at Write and not at Claim: a file that may only be read can still be
    // claimed, and claimRefused is not what tells the caller about it.
    EXPECT_EQ(refused.failedStep, BuildStep::Write);
    EXPECT_TRUE(refused.reason.contains("could not be changed: this program may only read it"))
        << refused.reason.toStdString();
    EXPECT_EQ(testLines(5), QStringList());

    ASSERT_TRUE(QFile::setPermissions(procFile(5), readOnly | QFileDevice::WriteOwner));
    const auto appended = AppendToProcedure(ctx, "proc5", {titleLine("A")});
    ASSERT_TRUE(appended.ok) << appended.reason.toStdString();
    EXPECT_EQ(testLines(5), QStringList{"1 6 A"});
}

TEST_F(ProcedureBuildTest, AnAppendToAMissingProcedureSaysSo) {
    const auto built = AppendToProcedure(ctx, "proc9", {titleLine("A")});
    EXPECT_FALSE(built.ok);
    EXPECT_TRUE(built.reason.contains("proc9")) << built.reason.toStdString();
    // Trying to append must not bring an empty proc9 into being.
    EXPECT_TRUE(procedureFiles().isEmpty());
}

// Two workstations building at the same moment get two numbers, and each registry row
// describes its own procedure.
TEST_F(ProcedureBuildTest, TwoBuildsAtOnceGetTwoNumbersEachWithItsOwnRegistryRow) {
    const auto paths = ctx.Paths;
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int index) {
        // Each child makes its own context and shares only the paths, so the two builds can meet
        // nowhere but in the library's files. Its result is an exit code, 0 for success, which is
        // why the parent reads the numbers back from the registry.
        StenrowContext own;
        own.Paths = paths;
        return BuildNewProcedure(own, meter(QStringLiteral("M%1").arg(index))).ok ? 0 : 1;
    }));
    auto registry = common::db::Database::open(registryFile());
    const auto rows = registry.query("SELECT PROCEDURE, MODEL FROM INSTINFO ORDER BY PROCEDURE").all();
    ASSERT_EQ(rows.size(), 2u);
    QStringList models;
    for (const auto& row : rows) {
        const int number = row.text("PROCEDURE").trimmed().toInt();
        // Which child gets which number depends on timing, so the row is checked against the file
        // it points to and not against a fixed pair. A row that described the other build's
        // procedure would fail here.
        EXPECT_EQ(headerField(number, "MODEL_NUMBER").toString(), row.text("MODEL"));
        EXPECT_EQ(testLines(number).size(), 3);
        models << row.text("MODEL");
    }
    // Sorted for the same reason: M1 may well have taken the lower number.
    models.sort();
    EXPECT_EQ(models, (QStringList{"M0", "M1"}));
}

} // namespace
