// The test editor's session: loading a procedure with the register of standards, the load
// failures and their stage, a corrupt numbering, the bound test's commit and Back's
// SPARE(1).
#include "procedure-editor/editor/core/EditorSession.h"

#include "LabFixture.h"
#include "ProcedureBuilder.h"
#include "ProcedureLibrary.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace stenrow;
using common::repositories::TestInformation;
using testsupport::FieldValues;

namespace {

// Runs EditorSession against real database files in a temporary laboratory tree. A test writes
// procedure 41 with make, adjusts the register or the context if it needs to, builds a session and
// calls load; only after a successful load is there a bound test to edit and commit. The helpers
// and the session work on the same lab, ctx and view, so changes to the files or paths must come
// before load. Written values are mostly checked by reading the database again, not by asking the
// session.
class EditorSessionTest : public ::testing::Test {
public:
    // The load failure test also calls this by hand after replacing lab. It therefore has to set
    // every path again, because some cases there point DataPath or ResultsPath elsewhere.
    void SetUp() override {
        ASSERT_TRUE(lab->ok()) << lab->error().toStdString();
        ctx.Paths.DataPath = lab->programs();
        ctx.Paths.ResultsPath = lab->certificates();
        ctx.Paths.ProcPath = lab->procedures();
        ctx.CurrentProc = QStringLiteral("proc41");
        ctx.CurrentMode = Mode::Edit;
    }
    void make(const std::vector<FieldValues>& tests, const FieldValues& header = defaultHeader()) {
        testsupport::makeProcedure(lab->procedures(), 41, header, tests);
    }
    // Runs one statement on the laboratory's setup database.
    void setup(const QString& sql) {
        auto db = common::schema::openDatabase(lab->programs(), common::schema::kSetupDatabaseFile);
        db.exec(sql);
    }
    static FieldValues defaultHeader() {
        return {{"MANUFACTURER", " FLUKE "}, {"MODEL_NUMBER", "8846A"}, {"INSTRUMENT_DESCRIPTION", "DMM"}};
    }
    // Fields not listed here stay Null in the row. The commit test depends on that for TEST_VALUE
    // and FREQUENCY, so adding defaults here would change what it proves.
    static FieldValues test(int number, const char* type = "2", const char* function = "1") {
        return {{"TEST_NUMBER", number},
                {"TEST_TYPE", type},
                {"TEST_FUNCTION", function},
                {"TEST_TITLE", QStringLiteral("Test %1").arg(number)}};
    }

    static std::unique_ptr<testsupport::LabFixture> newLab() {
        return std::make_unique<testsupport::LabFixture>(
            testsupport::LabFixture::Options{false, false, false});
    }
    // Held by pointer so that a test can swap in a new laboratory. On assignment the new one is
    // built before the old one is destroyed.
    std::unique_ptr<testsupport::LabFixture> lab = newLab();
    StenrowContext ctx;
    testsupport::RecordingEditorView view;
};

TEST_F(EditorSessionTest, LoadsTheProcedureAndTheRegister) {
    // The blanks around the maker and the Null description are there for the caption check below,
    // which expects the maker trimmed and no text for the description. "Y" in SPARE(1) is what
    // autoUncerts reports as true.
    make({test(1), test(2, "6", "")}, {{"MANUFACTURER", " FLUKE "},
                                       {"MODEL_NUMBER", "8846A"},
                                       {"INSTRUMENT_DESCRIPTION", QVariant(QMetaType::fromType<QString>())},
                                       {"SPARE(1)", "Y"}});
    // A slot without a standard keeps its row and is listed as "[Empty]". That differs from
    // removeStandard, after which the slot has no line at all.
    lab->setStandard(5, std::nullopt);
    // Starts in Create mode so that the later check can show load itself switching the context to
    // Edit.
    ctx.CurrentMode = Mode::Create;
    EditorSession session(ctx, view);
    ASSERT_EQ(session.load(), LoadOutcome::Loaded) << session.failure().reason.toStdString();
    EXPECT_EQ(session.caption(), "Stenrow Currently Editing : FLUKE 8846A  (Procedure : 41)");
    EXPECT_EQ(session.instrumentModel(), "8846A");
    EXPECT_TRUE(session.autoUncerts());
    EXPECT_EQ(session.testCount(), 2);
    EXPECT_EQ(session.currentTestNumber(), 1);
    EXPECT_EQ(session.bound().text(&TestInformation::TEST_TITLE), "Test 1");
    EXPECT_EQ(ctx.CurrentMode, Mode::Edit);
    // Stops the test here if the list is short, since the lines below index into it.
    ASSERT_GE(session.referenceLines().size(), 5);
    EXPECT_EQ(session.referenceLines()[0], "01 : L : DEMO Multifunction Calibrator");
    EXPECT_EQ(session.referenceLines()[4], "05 : [Empty]");
    EXPECT_TRUE(session.readbackInstruments().contains("DEMO Reference Multimeter"));
    EXPECT_EQ(view.statusTexts.first(), "Initialising and loading new test data");
    EXPECT_EQ(view.statusTexts.last(), "");
    EXPECT_EQ(view.progress.back(), 0);
    // The bar must have reached 100 at some point. The last value alone can't show this, because
    // load sets the bar back to 0 when it ends.
    EXPECT_NE(std::find(view.progress.begin(), view.progress.end(), 100), view.progress.end());
    // The prompt folder of the procedure is made.
    EXPECT_TRUE(QDir(lab->procedures() + "/8846A [PROC41]/Prompt Files").exists());
}

TEST_F(EditorSessionTest, ReferenceLinesAreFoundByTheirNumber) {
    make({test(1)});
    lab->removeStandard(2);
    lab->setStandard(12, QStringLiteral("Twelve"));
    EditorSession session(ctx, view);
    ASSERT_EQ(session.load(), LoadOutcome::Loaded);
    // The register skips 02: the line of "03" is not the third line.
    const int three = session.referenceLineOf("3");
    // "3" finds the line written as "03", so a missing leading zero does not matter. The assertion
    // keeps a result of -1 from being used as an index on the next line.
    ASSERT_GE(three, 0);
    EXPECT_TRUE(session.referenceLines()[three].startsWith("03 : "));
    EXPECT_TRUE(session.referenceLines()[session.referenceLineOf("12")].startsWith("12 : L : Twelve"));
    // A removed slot and an empty number both give -1, which a caller has to test for before using
    // the result as an index.
    EXPECT_EQ(session.referenceLineOf("02"), -1);
    EXPECT_EQ(session.referenceLineOf(""), -1);
    // "12" does not feed the readback list, and slot 02 is gone from it.
    EXPECT_FALSE(session.readbackInstruments().contains("Twelve"));
    EXPECT_FALSE(session.readbackInstruments().contains("DEMO Reference Multimeter"));
}

TEST_F(EditorSessionTest, LoadFailuresNameTheirStage) {
    // One way for load to fail. prepare damages the fresh laboratory, stage is the failure context
    // expected, and reasonPart must occur somewhere in the reason, in upper or lower case.
    struct Case {
        const char* name;
        // The fixture comes in as an argument, so the lambdas capture nothing and work on
        // whichever laboratory is current when they run.
        std::function<void(EditorSessionTest&)> prepare;
        QString stage;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"no procedure file", [](EditorSessionTest&) {}, kInstrumentStage, "proc41"},
        {"no header row", [](EditorSessionTest& t) { t.make({test(1)}, {}); }, kInstrumentStage,
         "No current record"},
        {"no tests table",
         [](EditorSessionTest& t) {
             // The procedure is built whole and then loses one table, so the header still loads
             // and the failure belongs to the test stage.
             t.make({test(1)});
             auto db = common::schema::openDatabase(t.lab->procedures(), "proc41.MDB");
             db.exec("DROP TABLE TEST_INFORMATION");
         },
         kTestStage, "TEST_INFORMATION"},
        {"no tests", [](EditorSessionTest& t) { t.make({}); }, kTestStage, "no tests"},
        {"an empty register",
         [](EditorSessionTest& t) {
             // A sound procedure is needed here, otherwise load would fail at an earlier stage and
             // never reach the register.
             t.make({test(1)});
             t.setup("DELETE FROM TRACEABILITY");
         },
         kSetupStage, "TRACEABILITY"},
        {"a shared slot the shared copy lacks",
         [](EditorSessionTest& t) {
             t.make({test(1)});
             // Marks slot 03 as shared while its row stays in the local register. The failure can
             // then come only from the shared copy.
             t.setup("UPDATE TRACEABILITY SET Location = 'S' WHERE INST_NO = '03'");
             // The shared copy is another tree's setup database, without slot 03.
             const QString shared = t.lab->root() + "/Shared";
             ASSERT_TRUE(QDir().mkpath(shared + "/Certificates"));
             ASSERT_TRUE(QDir().mkpath(shared + "/Programs"));
             ASSERT_TRUE(common::schema::CreateSetupFile(shared + "/Programs").ok);
             // Moving the results path to the other tree is what makes its setup database the
             // shared copy: that database lies in the Programs folder beside Certificates.
             // DataPath still points to the local one.
             t.ctx.Paths.ResultsPath = shared + "/Certificates";
             auto db = common::schema::openDatabase(shared + "/Programs", common::schema::kSetupDatabaseFile);
             db.exec("DELETE FROM TRACEABILITY WHERE INST_NO = '03'");
         },
         kSetupStage, "03"},
        {"no setup database",
         [](EditorSessionTest& t) {
             t.make({test(1)});
             t.ctx.Paths.DataPath = t.lab->root() + "/nowhere";
         },
         kSetupStage, "ZynInit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an undamaged tree, and SetUp then points the context to it.
        // Without the second step the paths would still name the previous case's folders.
        lab = newLab();
        SetUp();
        // New connections for each case, so that nothing opened on the previous laboratory's files
        // carries over.
        ctx.Databases = std::make_shared<common::repositories::Connections>();
        // Clears the recorded progress and status texts; otherwise the checks on the last entries
        // could be met by an earlier case.
        view = {};
        c.prepare(*this);
        EditorSession session(ctx, view);
        EXPECT_EQ(session.load(), LoadOutcome::Failed);
        EXPECT_EQ(session.failure().context, c.stage);
        EXPECT_TRUE(session.failure().reason.contains(QString::fromLatin1(c.reasonPart), Qt::CaseInsensitive))
            << session.failure().reason.toStdString();
        // A failed load has to tidy up like a successful one, with the bar at 0 and the status
        // line empty.
        EXPECT_EQ(view.progress.back(), 0);
        EXPECT_EQ(view.statusTexts.last(), "");
    }
}

TEST_F(EditorSessionTest, NumberingFaultsMakeTheProcedureCorrupt) {
    // Test numbers must run from 1 upwards without a gap, a repeat or a Null. With 1, 2, 4 the
    // third test would have to be 3, so the procedure counts as corrupt.
    const std::vector<std::pair<const char*, std::vector<QVariant>>> cases{
        {"a gap", {1, 2, 4}},
        {"a duplicate", {1, 2, 2, 3}},
        {"a Null number", {QVariant(QMetaType::fromType<int>()), 1, 2}},
        {"starting at 2", {2, 3}},
    };
    for (const auto& [name, numbers] : cases) {
        SCOPED_TRACE(name);
        // The laboratory is kept between these cases, so the old procedure file has to go before
        // make writes the next one, and the connections are renewed with it.
        QFile::remove(lab->procedures() + "/proc41.MDB");
        ctx.Databases = std::make_shared<common::repositories::Connections>();
        std::vector<FieldValues> tests;
        for (const QVariant& n : numbers)
            tests.push_back({{"TEST_NUMBER", n}, {"TEST_TYPE", "2"}});
        make(tests);
        EditorSession session(ctx, view);
        // Bad numbering is an outcome of its own, apart from Failed, so a caller can tell it from
        // a file that could not be read.
        EXPECT_EQ(session.load(), LoadOutcome::Corrupt);
    }
}

TEST_F(EditorSessionTest, ACommitWritesTheChangedFieldsOfTheTestOnly) {
    make({test(1), test(2)});
    EditorSession session(ctx, view);
    ASSERT_EQ(session.load(), LoadOutcome::Loaded);
    ASSERT_TRUE(session.bind(2));
    // Another program changes a field the editor does not touch.
    {
        auto db = common::schema::openDatabase(lab->procedures(), "proc41.MDB");
        // The session read this row before the update. A commit that wrote the whole row would put
        // the old value back, and the "by run" check below would fail.
        db.exec("UPDATE TEST_INFORMATION SET UNCERTAINTIES = 'by run' WHERE TEST_NUMBER = 2");
    }
    BoundTest& bound = session.bound();
    bound.set(&TestInformation::TEST_TITLE, "Test 2"); // unchanged: not written
    EXPECT_FALSE(bound.anyChanged());
    bound.set(&TestInformation::TEST_VALUE, "10V");
    bound.set(&TestInformation::FREQUENCY, ""); // Null stays Null
    EXPECT_FALSE(bound.changed(&TestInformation::FREQUENCY));
    ASSERT_TRUE(session.commit().ok());
    // A successful commit makes the written values the new starting point, so the same edits no
    // longer count as changes.
    EXPECT_FALSE(bound.anyChanged());
    // The column comes back in test order: index 0 is test 1, which must stay Null, and index 1 is
    // the test that was bound.
    const auto values = testsupport::columnOf(lab->procedures(), 41, "TEST_INFORMATION", "TEST_VALUE");
    EXPECT_TRUE(values[0].isNull());
    EXPECT_EQ(values[1].toString(), "10V");
    EXPECT_EQ(testsupport::columnOf(lab->procedures(), 41, "TEST_INFORMATION", "UNCERTAINTIES")[1].toString(),
              "by run");
    // Moving away and back shows the committed value.
    ASSERT_TRUE(session.bind(1));
    ASSERT_TRUE(session.bind(2));
    EXPECT_EQ(session.bound().text(&TestInformation::TEST_VALUE), "10V");
}

TEST_F(EditorSessionTest, AFailedCommitKeepsTheEdits) {
    make({test(1)});
    EditorSession session(ctx, view);
    ASSERT_EQ(session.load(), LoadOutcome::Loaded);
    session.bound().set(&TestInformation::DELAY_BEFORE_MEASUREMENT, "100N");
    // A refusal is told apart from other write errors and names the field at fault. The edit stays
    // marked as changed, so it can be corrected and committed again.
    const auto refused = session.commit();
    ASSERT_TRUE(refused.refused());
    EXPECT_EQ(refused.error().field, "DELAY_BEFORE_MEASUREMENT");
    EXPECT_TRUE(session.bound().changed(&TestInformation::DELAY_BEFORE_MEASUREMENT));

    session.bound().set(&TestInformation::DELAY_BEFORE_MEASUREMENT, "10N");
    // The hook lets each step pass except the commit itself, so the write fails as late as it can.
    common::repositories::ProcedureRepository::setTestWriteFaultHook(
        [](common::repositories::TestWriteStep s) {
            return s != common::repositories::TestWriteStep::Commit;
        });
    EXPECT_FALSE(session.commit().ok());
    // The hook is set on the repository class, not on this session. Left in place, it would make
    // later commits fail too, including the retry below.
    common::repositories::ProcedureRepository::setTestWriteFaultHook({});
    EXPECT_EQ(session.bound().text(&TestInformation::DELAY_BEFORE_MEASUREMENT), "10N");
    // The retry succeeds without setting the field again, which shows that the failed attempt left
    // the edit pending.
    ASSERT_TRUE(session.commit().ok());
    EXPECT_EQ(testsupport::columnOf(lab->procedures(), 41, "TEST_INFORMATION", "DELAY_BEFORE_MEASUREMENT")[0]
                  .toString(),
              "10N");
}

TEST_F(EditorSessionTest, AnOlderFileLoadsAndItsMissingFieldsAreNotWritten) {
    make({test(1)});
    {
        auto db = common::schema::openDatabase(lab->procedures(), "proc41.MDB");
        // The column is dropped before load, so the session meets the table as an older file would
        // have it.
        db.exec("ALTER TABLE TEST_INFORMATION DROP COLUMN TraceUncertLine");
    }
    EditorSession session(ctx, view);
    ASSERT_EQ(session.load(), LoadOutcome::Loaded);
    // Setting a field the file lacks is allowed, but the commit must leave it out. The other edit
    // in the same commit still has to reach the table.
    session.bound().set(&TestInformation::TraceUncertLine, "3");
    session.bound().set(&TestInformation::TEST_VALUE, "1V");
    ASSERT_TRUE(session.commit().ok());
    EXPECT_EQ(testsupport::columnOf(lab->procedures(), 41, "TEST_INFORMATION", "TEST_VALUE")[0].toString(),
              "1V");
}

TEST_F(EditorSessionTest, AutoUncertsWritesYesOrNoAlsoOverNull) {
    make({test(1)});
    EditorSession session(ctx, view);
    ASSERT_EQ(session.load(), LoadOutcome::Loaded);
    EXPECT_FALSE(session.autoUncerts());
    // The default header gives no SPARE(1), so the column starts as Null and is read as off.
    EXPECT_TRUE(testsupport::headerField(lab->procedures(), 41, "SPARE(1)").isNull());
    // The flag already reads false, yet the Null must become "N". Skipping the write because the
    // flag has not changed would leave the Null in place.
    ASSERT_TRUE(session.writeAutoUncerts(false).ok());
    EXPECT_EQ(testsupport::headerField(lab->procedures(), 41, "SPARE(1)").toString(), "N");
    ASSERT_TRUE(session.writeAutoUncerts(true).ok());
    EXPECT_EQ(testsupport::headerField(lab->procedures(), 41, "SPARE(1)").toString(), "Y");
}

} // namespace
