// Preparing a procedure for a run: the results table, section bounds, standards named,
// marginal-pass limit and configuration warnings; records read once from the file.

#include "LabFixture.h"
#include "SequencerFixture.h"
#include "TempDir.h"

#include "common/db/Database.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <QFile>

using namespace seqtest;
using runval::ProcedureHeader;
using runval::ProcedureRecords;
using runval::ResultRow;

namespace {

// Builds a header whose identity fields are fixed and whose trace, statement and custom texts vary
// by case. Maker, Multimeter and M100 come back word for word in the traceability warning, so
// changing them here changes the text expected there.
ProcedureHeader header(const QString& version, const QString& trace = {}, const QString& uncertState = {},
                       const QString& custom = {}) {
    ProcedureHeader h;
    h.Manufacturer = "Maker";
    h.InstrumentDescription = "Multimeter";
    h.ModelNumber = "M100";
    h.VersionNumber = version;
    h.IeeeTrace = trace;
    // Set even when the statement text is empty, so those cases present a field that exists but
    // selects nothing.
    h.hasUncertState = true;
    h.UncertState = uncertState;
    h.CustomUncert = custom;
    return h;
}

} // namespace

TEST_F(SequencerTest, ResultsTableIsSizedAndPrefilled) {
    // Five records become rows 1 to 5 in this order. The first has a blank print setting and the
    // last a padded one, so both the default and the trimming are seen.
    make({test("A title longer than twenty", {{F::PrintResults, ""}}), format("5", ""),
          format("4", "Comment text"), format("9", "x"), test("T", {{F::PrintResults, " 8 "}})});
    seq->PrepareProcedure();
    ASSERT_EQ(run.TestCount, 5);
    ASSERT_EQ(run.RunResults.rowCount(), 5);
    // Without section markers the as-found section covers every test and ends at the last one, 5.
    // A bound of -1 means that the section is absent.
    EXPECT_EQ(run.AsFoundEnd, 5);
    EXPECT_EQ(run.AdjustmentStart, -1);
    EXPECT_EQ(run.MainsStart, -1);
    EXPECT_EQ(run.AdjustmentEnd, -1);
    EXPECT_EQ(run.MainsEnd, -1);
    EXPECT_TRUE(run.AutoStep);
    const auto& r = run.RunResults;
    // Titles are cut to 20 characters. The cut falls just after "than ", so the trailing space
    // counts and stays.
    EXPECT_EQ(r.row(1)[ResultRow::Test_Title], "A title longer than ");
    // A blank print setting is stored as "*", while " 8 " in the fifth record is trimmed to "8".
    EXPECT_EQ(r.row(1)[ResultRow::Prn_Type], "*");
    EXPECT_EQ(r.row(1)[ResultRow::Test_Status], "0");
    EXPECT_EQ(r.row(1)[ResultRow::APV_Swap], "0");
    EXPECT_EQ(r.row(2)[ResultRow::Test_Title], "*"); // a title line without text
    EXPECT_EQ(r.row(3)[ResultRow::Test_Title], "Comment text");
    EXPECT_EQ(r.row(4)[ResultRow::Test_Title], "Format"); // other codes keep the title
    // A format line starts with status 3, where the measuring test in row 1 starts with 0.
    EXPECT_EQ(r.row(4)[ResultRow::Test_Status], "3");
    EXPECT_EQ(r.row(5)[ResultRow::Prn_Type], "8");
    // Apart from the three prefilled columns, 2 to 16 must start empty. A further column prefilled
    // within that range has to be added to the exclusion below.
    for (int c = 2; c <= 16; ++c)
        if (c != ResultRow::Test_Status && c != ResultRow::APV_Swap && c != ResultRow::Prn_Type) {
            EXPECT_EQ(r.row(5)[c], "") << c;
        }
}

TEST_F(SequencerTest, EmptyProcedurePreparesAnEmptyRunAndGoesStraightToTheReview) {
    make({});
    seq->PrepareProcedure();
    EXPECT_EQ(run.TestCount, 0);
    // With no tests the as-found end is 0, the test count, and not the -1 of an absent section.
    EXPECT_EQ(run.AsFoundEnd, 0);
    EXPECT_EQ(run.RunResults.rowCount(), 0);
    setup.CalSection = 1;
    start();
    EXPECT_TRUE(screens.shown.empty());
    seq->AdvanceToNextTest();
    EXPECT_EQ(screens.ends, std::vector<QString>{"review"});
}

TEST_F(SequencerTest, StandardsNamedByTheHeaderAndTheRecords) {
    make({test("a"), test("b")}); // general tests name no standard
    // The trace is read in groups of three characters: 001 and 002 give 1 and 2, UUT is no number,
    // the second 001 is a repeat and 000 names nothing. Unused places in the list of ten stay 0.
    seq->records().setHeader(header("1.0", "001002UUT001000"));
    seq->PrepareProcedure();
    EXPECT_EQ(seq->usedStandards(), (std::array<double, 10>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));

    program.Roles.OscCalModel = "5500";
    make({test("a", {{F::TestType, "B"}, {F::TestFunction, "4"}}), test("b", {{F::TestType, "1"}}),
          test("c", {{F::ToleranceMinus, "12"}}), test("d", {{F::TestType, "3"}})});
    // The header's 5 leads the list and the numbers from the records follow. The list is not
    // sorted: 12, from the ToleranceMinus of test c, stands in front of 2.
    seq->records().setHeader(header("1.0", "005"));
    seq->PrepareProcedure();
    EXPECT_EQ(seq->usedStandards(), (std::array<double, 10>{5, 7, 1, 12, 2, 0, 0, 0, 0, 0}));
}

TEST_F(SequencerTest, ConfigurationWarnings) {
    // One procedure setup with the warning it should give. The traceability cases keep a statement
    // selected, and the uncertainty cases keep a trace, so each case can raise at most one of the
    // two blocks.
    struct Case {
        const char* name;
        QString version, trace, uncertState, custom;
        bool ownUncertainty;
        QString type;     // of every record
        QString expected; // "" none; else the start of the text
    };
    const QString trace = "No Traceable Instrument(s) Set\r=========================\r"
                          "Problem : The instrument does not use a default calibrator\r";
    const QString heading = "Procedure Uncertainties Configuration\r==============================\r";
    // A version ending in /n or /N marks an accredited procedure. That ending, or a blank version,
    // keeps the traceability warning away even with no standard named. A custom text of dashes
    // alone counts as nothing selected.
    const Case cases[] = {
        {"untraced", "1.0", "", "0001------", "", false, "5", trace},
        {"untracedAccreditedLower", "1.0/n", "", "0001", "", false, "6", ""},
        {"noVersion", "", "", "0001", "", false, "4", ""},
        {"tracedByHeader", "1.0", "003000", "0001", "", false, "4", ""},
        {"tracedByDefaultSlot", "1.0", "", "0001", "", false, "2", ""},
        {"accreditedWithoutStatements", "1/N", "001", "", "----------", false, "2",
         heading + "This ACCREDITED procedure is set up to print uncertainties statements\r"
                   "but does not have any uncertainty statements selected."},
        {"standardWithOwnUncertainties", "1", "001", "0001", "", true, "2",
         heading + "This standard procedure is set up to print individual uncertainties."},
        {"noStatements", "1", "001", "", "", false, "2",
         heading + "This procedure is set up to print uncertainty statements\r"
                   "but does not have any uncertainty statements selected."},
    };
    for (const auto& c : cases) {
        // Two equal records, of which only the second gets its own uncertainty, so a check that
        // stopped at the first record would miss it.
        std::vector<ProcedureRecord> records(2, test("t", {{F::TestType, c.type}}));
        if (c.ownUncertainty)
            records[1][F::Uncertainties] = " 1% ";
        make(records);
        seq->records().setHeader(header(c.version, c.trace, c.uncertState, c.custom));
        const QString warning = seq->PrepareProcedure();
        // No warning needs its own exact comparison, because every text starts with the empty
        // string and startsWith would pass whatever came back.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(warning, "") << c.name;
        } else {
            EXPECT_TRUE(warning.startsWith(c.expected)) << c.name << ": " << warning.toStdString();
        }
    }
    // The whole traceability block, in front of the uncertainty warning.
    make({test("t", {{F::TestType, "5"}})});
    // Type 5 with no trace and no statements raises both warnings at once. The padded version must
    // appear trimmed, as 2.1, in the procedure line.
    seq->records().setHeader(header(" 2.1 ", "", "", ""));
    const QString all = seq->PrepareProcedure();
    EXPECT_EQ(all, trace +
                       "                and no external instruments / standards\r"
                       "                have been used in any of the procedure tests.\r\r"
                       "Solution : Edit the following procedure to add the required \r"
                       "                traceable instruments :\r\r"
                       "                Manufacturer :    Maker\r"
                       "                Description :        Multimeter\r"
                       "                Model No :          M100\r"
                       "                Procedure No :   2.1\r\r" +
                       heading +
                       "This procedure is set up to print uncertainty statements\r"
                       "but does not have any uncertainty statements selected.");
}

TEST_F(SequencerTest, WarningBoxOnlyWithTheOptionAndOutsideRecall) {
    // Each call prepares a procedure that does have warnings, so the option and the entry mode
    // alone decide whether a box appears.
    const auto prepare = [this](int option, const QString& mode) {
        make({test("t", {{F::TestType, "5"}})});
        seq->records().setHeader(header("1.0"));
        program.Options.OptShowWarnings = option;
        setup.EntryMode = mode;
        seq->PrepareProcedure();
    };
    // Queued before the call because the box opens inside PrepareProcedure.
    dialogs.expectMessage("Procedure Configuration Warning(s)");
    prepare(1, "New");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    dialogs.verify();
    prepare(0, "New");    // no box expected
    prepare(1, "Recall"); // no box expected
    // Still one box after three preparations, so the last two opened none.
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(Preparation, MarginalPassFromTheSetupDatabase) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    struct Case {
        QVariant stored;
        // The limit expected after preparation. Values outside 0 to 100 are not clamped to the
        // nearer end: -5 gives 100, not 0. A stored 0 is a real limit and stays, a leading space
        // is accepted, and 7.6 rounds to 8.
        int expected;
    };
    // A field that sets no limit (Null or blank, as a laboratory made anew leaves it, or no
    // number) gives no marginal band: 100, where every reading within specification passes.
    const Case cases[] = {{"150", 100}, {"-5", 100},   {QVariant(), 100}, {"", 100}, {"  ", 100},
                          {"20", 20},   {" 80", 80},   {"0", 0},          {"x", 100}, {"7.6", 8}};
    for (const auto& c : cases) {
        lab.setInitialize("MARGINAL_PASS", c.stored);
        runval::RunContext program;
        runval::RunSetup setup;
        runval::TestRun run{program, program.Roles, setup};
        program.Paths.DataPath = lab.programs();
        // The sequencer is given pointers to the dialogs and the clock, so both are declared
        // before it and are destroyed after it.
        testsupport::ScriptedDialogs dialogs;
        common::VirtualClock clock;
        runval::TestSequencer seq(run, {&dialogs, &clock});
        // No case expects 55, so a match shows that PrepareProcedure wrote the limit and that it
        // was not left from before.
        run.MarginalPass = 55;
        seq.PrepareProcedure();
        EXPECT_EQ(run.MarginalPass, c.expected) << c.stored.toString().toStdString();
    }
    // No setup database: no limit set, and nothing stops.
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    program.Paths.DataPath = "/nonexistent";
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    runval::TestSequencer seq(run, {&dialogs, &clock});
    seq.PrepareProcedure();
    EXPECT_EQ(run.MarginalPass, 100);
}

// ---------------------------------------------------------------- records from the file

namespace {

// Creates procedure database 7 with one header row and the given tests, inserted in the order
// passed, so a caller can store them out of number order. The database is returned open.
common::db::Database makeProcedure(const testsupport::TempDir& dir,
                                   const std::vector<std::vector<std::pair<QString, QVariant>>>& tests) {
    const auto created = common::schema::CreateProcedureDB(dir.path(), 7);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(created.outcome.ok) << created.outcome.message.toStdString();
    auto db = common::schema::openProcedureDatabase(dir.path(), 7);
    // The uncertainty statement column is left out, which is what makes uncertStateNull true when
    // the header is read back.
    common::schema::insertRow(db, "INSTRUMENT_INFORMATION",
                              {{"MANUFACTURER", "Maker"}, {"VERSION_NUMBER", "1.0"}, {"IEEE_TRACE", "001"}});
    for (const auto& t : tests)
        common::schema::insertRow(db, "TEST_INFORMATION", t);
    return db;
}

} // namespace

TEST_F(SequencerTest, RecordsAreReadOnceInNumberOrderWithGapsAndRepeats) {
    testsupport::TempDir dir;
    // Kept outside the block so that the file can be deleted once the database, connections and
    // model have gone out of scope.
    QString path;
    {
        auto db = makeProcedure(dir, {{{"TEST_NUMBER", 5}, {"TEST_TYPE", "4"}, {"TEST_TITLE", "fifth"}},
                                      {{"TEST_NUMBER", 1}, {"TEST_TYPE", "4"}, {"TEST_TITLE", "first"}},
                                      {{"TEST_NUMBER", 2}, {"TEST_TYPE", "4"}, {"TEST_TITLE", "second a"}},
                                      {{"TEST_NUMBER", 2}, {"TEST_TYPE", "4"}, {"TEST_TITLE", "second b"}},
                                      {{"TEST_NUMBER", QVariant()}, {"TEST_TYPE", QVariant()}}});
        path = db.path();
        common::repositories::Connections connections;
        const auto model = common::repositories::ProcedureRepository(connections, dir.path()).load("PROC7");
        ASSERT_TRUE(model.ok()) << model.error().message.toStdString();
        auto records = ProcedureRecords::fromModel(model.value());
        // The unnumbered and the repeated record both count; numbering problems are reported but
        // drop nothing.
        EXPECT_EQ(records.count(), 5);
        // In sorted order the numbers are none, 1, 2, 2, 5. The repeat does not move the count on,
        // so 3 is still expected when 5 arrives.
        EXPECT_EQ(records.numberingProblems(),
                  "a test without a number, test 2 repeated, test 5 where 3 was expected");
        ASSERT_TRUE(records.header());
        EXPECT_EQ(records.header()->IeeeTrace, "001");
        EXPECT_TRUE(records.header()->uncertStateNull);
        make({});
        // The records are moved away here, so checks on them have to come before this line.
        seq->setRecords(std::move(records));
    }
    // The file is gone: the walk never needs it again.
    ASSERT_TRUE(QFile::remove(path));
    seq->PrepareProcedure();
    setup.CalSection = 1;
    dialogs.expectMessage("Test Not Run");
    start();
    // The number shown is the position in the run, since this record has no TEST_NUMBER. The empty
    // brackets are its missing title.
    EXPECT_EQ(dialogs.last().text, "Test 1 () has a test type or function that cannot be run.\r\r"
                                   "It is left as not run and the next test follows.");
    std::vector<QString> titles;
    for (int i = 1; i <= run.TestCount; ++i)
        titles.push_back(run.RunResults.row(i)[ResultRow::Test_Title]);
    // The record without a number sorts first, and the two numbered 2 keep the order in which they
    // were inserted.
    EXPECT_EQ(titles, (std::vector<QString>{"", "first", "second a", "second b", "fifth"}));
    // The untyped record opens no screen; every other one does, in order.
    EXPECT_EQ(screens.tests(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(screens.ends, std::vector<QString>{"review"});
}

TEST(ResultsTexts, PerSpecRounding) {
    struct Case {
        double value;
        const char* text;
    };
    // The sign is dropped and halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. The
    // limit is tested before rounding: 998.6 still prints as 999, while 999.0 itself prints as
    // >999.
    for (const Case& c : {Case{-12.6, " 13"}, Case{999.0, ">999"}, Case{-1500, ">999"}, Case{998.6, " 999"},
                          Case{2.5, " 2"}, Case{3.5, " 4"}, Case{0, " 0"}})
        EXPECT_EQ(runval::PerSpecText(c.value), QString::fromLatin1(c.text)) << c.value;
}
