/*
 * Runs the RCD tester wizard and checks the records, header and registry row it writes, and that a
 * refused, cancelled or failed build leaves nothing behind. A test ticks boxes in page.choices,
 * queues the dialogs it expects, runs the build and reads the procedure back by number as lines of
 * text. The steps run in order: validation, choice of a number or a target, writing, registering,
 * and the question about another procedure, whose answer decides whether the page closes. Later
 * tests make single steps fail, hold the target open or change the language.
 */
#include "procedure-editor/wizards/core/RcdWizard.h"

#include "common/repositories/ProcedureRepository.h"
#include "common/text/EngValue.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "QStringPrinter.h"
#include "TypedRefusal.h"
#include "WizardLab.h"

#include <QDir>

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

// The page, dialogs and view live as long as one TEST_F. Loops within a test therefore clear what
// an earlier round left, such as choices, progress and status.
class RcdWizardTest : public stenrowtest::WizardLab {
public:
    void SetUp() override {
        WizardLab::SetUp();
        // The leading false means a new procedure, not an append; the next three are manufacturer,
        // model and version, which end up in the header and the registry.
        page.entries = {false, "Megger", "RCDT320", "1.00", true};
    }
    // The boxes of the small page most tests build: one of each kind of record.
    void smallPage() {
        // The boxes are known by position: AddCheck 0 is the mains voltage and 2 the display
        // check; CurrCheck 0 and 5 are 3 mA and 30 mA, 12 is the half multiplier; TimeCheck 0 and
        // 1 are 30 ms and 200 ms.
        auto& c = page.choices;
        c.AddCheck[0] = c.AddCheck[2] = true;
        c.CurrCheck[0] = c.CurrCheck[5] = c.CurrCheck[12] = true;
        c.TimeCheck[0] = c.TimeCheck[1] = true;
        c.CurrRead = "10";
        c.TimeZero = "5";
    }
    // Queues the answer before the run, because the question comes up inside it. No ends in
    // ClosePage and Yes in KeepPage. Tests whose build stops before that question call
    // RunWizardBuild themselves and expect another dialog.
    WizardBuildOutcome build(MsgAnswer another = MsgAnswer::No, const BuildOptions& options = {}) {
        dialogs.expectMessage("Auto create another procedure?", another);
        return RunWizardBuild(ctx, page, view, options);
    }
    // Each record as one line of a fixed set of fields ("~" for Null).
    QStringList columns(int number) {
        // The order of these names fixes the order in every expected line below. PRINT_RESULTS
        // comes last: 5 marks a title, 6 a blank line and 7 a page break.
        return records(number,
                       {"TEST_NUMBER", "TEST_TYPE", "TEST_FUNCTION", "TEST_TITLE", "TEST_VALUE", "INST_RANGE",
                        "METER_RANGE", "NUMBER_OF_DECIMAL_PLACES", "%READING", "%FULL_SCALE", "INST_ZERO",
                        "TOLERANCE(+VALUE)", "INPUT_METHOD", "PROMPT_BEFORE_TEST", "BEFORE_TEST_PROMPT",
                        "PROCEED_ON_PASS", "PRINT_RESULTS"});
    }

    RcdWizard page;
};

TEST_F(RcdWizardTest, ANewBuildWritesEveryRecordTheHeaderAndTheRegistryRow) {
    setStatement(3, "RCD Current");
    setStatement(7, "RCD Time");
    smallPage();
    const auto out = build();
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    EXPECT_EQ(out.build.number, 1);
    // The current tolerances are 10 % of the test value: 300uA at 3 mA, 3mA at 30 mA, and 1.5mA
    // for the half multiplier, which is taken from its 15 mA and not from the 30 mA range. The
    // times carry the absolute 5ms alone, whatever their length. The 2V of the mains test is there
    // although smallPage() sets no voltage accuracy.
    const QStringList expected{
        "1|6|~|~|~|~|~|~|~|~|~|~|~|~|Mains Voltage Measurement|~|5",
        "2|9|3|230V|230V|~|~|0|~|~|2V|2V|3|1|Connect tester to RCD & LOOP socket|N|1",
        "3|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "4|6|~|~|~|~|~|~|~|~|~|~|~|~|General Operation Tests|~|5",
        "5|5||Display & Controls|YES|~|~|1||~|~|~|1|2|Do the Display & Controls function correctly?|Y|1",
        "6|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "7|6|~|~|~|~|~|~|~|~|~|~|~|~|Trip Current @ 200ms|~|5",
        "8|9|1|3mA|3mA|3mA|200ms|2|10|||300uA|3|1|Select 3mA range on RCD tester|N|1",
        "9|9|1|30mA|30mA|30mA|200ms|2|10|||3mA|3|1|Select 30mA range on RCD tester|N|1",
        "10|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "11|6|~|~|~|~|~|~|~|~|~|~|~|~|I Multiplier @ 200ms|~|5",
        "12|9|1|30mA @ ½ I|15mA|30mA|200ms|2|10|||1.5mA|3|1|Select 15mA range on RCD tester|N|1",
        "13|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "14|6|~|~|~|~|~|~|~|~|~|~|~|~|Trip Time|~|5",
        "15|9|2|30ms @ 150mA|30ms|30ms|150mA|2|||5ms|5ms|3|1|Select 150mA range on RCD Tester|N|1",
        "16|9|2|200ms @ 30mA|200ms|200ms|30mA|2|||5ms|5ms|3|1|Select 30mA range on RCD Tester|N|1",
    };
    EXPECT_EQ(columns(1), expected); // an empty box is stored as an empty text, not Null

    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "RCD Tester");
    EXPECT_EQ(headerField(1, "MANUFACTURER").toString(), "Megger");
    EXPECT_EQ(headerField(1, "MODEL_NUMBER").toString(), "RCDT320");
    EXPECT_EQ(headerField(1, "VERSION_NUMBER").toString(), "1.00");
    // The date created in the stored form of dates, whatever the writer's locale.
    EXPECT_EQ(headerField(1, "IDENT/STORES_NUMBER").toString(), common::text::StoredDate(clock.now().date()));
    EXPECT_EQ(headerField(1, "RESULT_OPT").toString(), "3");
    // "RCD Current" only: the time accuracy has no % of reading.
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "0003" + QString(36, u'-'));
    auto registry = common::db::Database::open(registryFile());
    const auto row = registry.query("SELECT * FROM INSTINFO").first();
    // Must hold before the row is dereferenced below.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("PROCEDURE").trimmed(), "1");
    EXPECT_EQ(row->text("DESCRIPTION"), "RCD Tester");
    EXPECT_EQ(row->text("MODEL"), "RCDT320");
    EXPECT_EQ(row->text("MANUFACTURER"), "Megger");

    // Five counted tests: a mark of 20 per step on the titles, blank lines and checks, then
    // 100 at the end and 0.
    EXPECT_EQ(view.progress, (std::vector<int>{20, 40, 60, 80, 100, 0}));
    EXPECT_EQ(view.status,
              (QStringList{"Searching for next available procedure...", "Creating New Procedure...",
                           "Building new procedure...", "FINISHED RUN", ""}));
    EXPECT_EQ(ctx.CurrentMode, Mode::Build);
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(sounds.calls().size(), 1u);
}

TEST_F(RcdWizardTest, TheSectionsFollowTheBoxesTicked) {
    // Only the start of the outline is compared, since the extra checks decide nothing beyond the
    // first trip current title. The full list is checked once, in the case with every box ticked.
    struct Case {
        const char* name;
        std::array<bool, 4> checks;
        QStringList start;
    } cases[] = {
        {"every check",
         {true, true, true, true},
         {"Mains Voltage Measurement", "230V", "-", "General Operation Tests", "P-E P-N Indicators",
          "Display & Controls", "± 180° Check", "-", "Trip Current @ 200ms"}},
        {"no mains",
         {false, true, false, false},
         {"-", "General Operation Tests", "P-E P-N Indicators", "-"}},
        {"mains alone",
         {true, false, false, false},
         {"Mains Voltage Measurement", "230V", "-", "General Operation Tests", "-", "Trip Current @ 200ms"}},
        {"none", {false, false, false, false}, {"-", "Trip Current @ 200ms", "3mA"}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.choices = {};
        // Fills the ranges from 3 mA to 500 mA, positions 0 to 11. It has to follow the reset of
        // the choices, and the three multipliers at 12 to 14 are ticked separately.
        page.SelectAllCurrents();
        page.choices.CurrCheck[12] = page.choices.CurrCheck[13] = page.choices.CurrCheck[14] = true;
        page.choices.TimeCheck = {true, true, true, true};
        page.choices.AddCheck = c.checks;
        // Both current and time need some accuracy, or validation would refuse the page before any
        // section is written.
        page.choices.CurrRng = "1";
        page.choices.TimeRng = "1";
        const auto out = build();
        ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
        // Each round builds a new procedure that takes the next free number, so the rounds are
        // read back as 1 to 4.
        ++number;
        const QStringList got = outline(number);
        // One ticked check is enough for the General Operation Tests title: with mains alone it
        // stands there with no check under it. With none ticked the outline goes from a blank line
        // straight to the trip currents.
        EXPECT_EQ(got.mid(0, c.start.size()), c.start);
        if (c.checks == std::array<bool, 4>{true, true, true, true}) {
            // Eight entries for the checks and the titles and blank line around them, then 14 for
            // the currents, 5 for the multipliers and 5 for the times.
            ASSERT_EQ(got.size(), 32);
            EXPECT_EQ(got.mid(8), (QStringList{"Trip Current @ 200ms",
                                               "3mA",
                                               "5mA",
                                               "6mA",
                                               "10mA",
                                               "15mA",
                                               "30mA",
                                               "50mA",
                                               "100mA",
                                               "150mA",
                                               "250mA",
                                               "300mA",
                                               "500mA",
                                               "-",
                                               "I Multiplier @ 200ms",
                                               "30mA @ ½ I",
                                               "30mA @ 2 I",
                                               "30mA @ 5 I",
                                               "-",
                                               "Trip Time",
                                               "30ms @ 150mA",
                                               "200ms @ 30mA",
                                               "500ms @ 30mA",
                                               "1000ms @ 30mA"}));
        }
    }
}

TEST_F(RcdWizardTest, AppendedTestsFollowAPageBreakAfterTheLastTestAndLeaveTheHeaderAlone) {
    // One target gets tests and the other stays without, to cover both places where the page break
    // can land.
    addProcedure(5, {{"MODEL_NUMBER", "OLD"}, {"MANUFACTURER", "Other"}});
    addProcedure(6, {{"MODEL_NUMBER", "EMPTY"}});
    {
        // The block ends the life of this handle, so the file is no longer held open here when the
        // build writes to it.
        auto db = common::schema::openDatabase(procedures(), "proc5.MDB");
        for (int n = 1; n <= 12; ++n)
            common::schema::insertRow(db, "TEST_INFORMATION", {{"TEST_NUMBER", n}, {"TEST_TYPE", "5"}});
    }
    page.entries = {true, "", "", "", true}; // Append: the header entries are not checked
    page.choices.CurrCheck[5] = true;
    page.choices.TimeCheck[1] = true;
    page.choices.CurrRead = "10";
    page.choices.TimeRead = "10";

    view.target = "proc5";
    const auto out = build(MsgAnswer::Yes);
    ASSERT_EQ(out.end, BuildEnd::KeepPage) << out.build.reason.toStdString();
    const QStringList got = columns(5);
    // Twelve old tests, the page break, and six new records: a blank line, title and 30 mA test,
    // then a blank line, title and 200 ms test.
    ASSERT_EQ(got.size(), 12 + 1 + 6);
    EXPECT_EQ(got[12], "13|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|7"); // the page break
    EXPECT_TRUE(got[13].startsWith("14|6|")) << got[13].toStdString();
    EXPECT_EQ(headerField(5, "MODEL_NUMBER").toString(), "OLD");
    EXPECT_TRUE(headerField(5, "Uncert_State").isNull());
    // Both rows come from addProcedure() above; an append registers nothing new.
    EXPECT_EQ(registryRows(), 2);
    EXPECT_EQ(view.status.front(), "Appending tests to PROC5.MDB...");
    // The answer was Yes, so the page stays open although the build succeeded.
    EXPECT_EQ(view.closed, 0);

    // A procedure without tests: the page break is test 1.
    view.target = "proc6";
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    // The empty text is the page break and the dash the blank line that opens the section when no
    // extra check is ticked.
    EXPECT_EQ(outline(6).mid(0, 3), (QStringList{"", "-", "Trip Current @ 200ms"}));
    EXPECT_EQ(columns(6).front(), "1|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|7");
}

TEST_F(RcdWizardTest, AnAppendLeftWithoutATargetWritesNothing) {
    addProcedure(5, {{"MODEL_NUMBER", "OLD"}});
    page.entries.append = true;
    smallPage();
    // No target is set on the view, so the run ends with this notice and never reaches the
    // question about another procedure.
    dialogs.expectMessage("Auto Procedure Builder : Append Tests");
    const auto out = RunWizardBuild(ctx, page, view);
    EXPECT_EQ(out.end, BuildEnd::Cancelled);
    EXPECT_EQ(dialogs.last().text, "No procedure selected, auto builder test append cancelled.");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    EXPECT_TRUE(columns(5).isEmpty());
}

TEST_F(RcdWizardTest, ValidationListsTheHeaderThenThePageLinesAndWritesNothing) {
    // The expected text is compared whole. Header lines start with "> " and are followed by one
    // blank line, even when the page has no lines of its own; an append has neither.
    struct Case {
        const char* name;
        WizardEntries entries;
        std::function<void(RcdChoices&)> choose;
        QString box;
    } cases[] = {
        {"nothing filled in",
         {false, "", "", "", true},
         [](RcdChoices&) {},
         "> The manufacturer name must be filled in.\r> The model number must be filled in.\r"
         "> The version number must be filled in.\r\rAt least one Trip Current should be selected.\r"
         "At least one Trip Time should be selected.\r"},
        {"append checks the page alone",
         {true, "", "", "", true},
         [](RcdChoices&) {},
         "At least one Trip Current should be selected.\rAt least one Trip Time should be selected.\r"},
        {"no accuracy",
         {false, "M", "X", "1", true},
         [](RcdChoices& c) {
             c.CurrCheck[13] = true; // a multiplier alone is a trip current
             c.TimeCheck[0] = true;
         },
         "Trip Current (% of reading) and/or (% of range) and/or (number of counts) must be entered.\r"
         "Trip Time (% of reading) and/or (% of range) and/or (number of counts) must be entered.\r"},
        {"too long for the registry",
         {false, "A manufacturer of 21c", "ModelNumber", "1.00", true},
         [](RcdChoices& c) {
             // The manufacturer has 21 characters and the model 11, each one above its limit. The
             // rest of the page is valid, so nothing follows the blank line.
             c.CurrCheck[0] = c.TimeCheck[0] = true;
             c.CurrRead = c.TimeRead = "1";
         },
         "> The manufacturer name must be 20 characters or fewer.\r"
         "> The model number must be 10 characters or fewer.\r\r"},
        {"names no name may hold, by the rule the export and the import follow",
         {false, "Meg\tger", QString::fromUtf8("P\u200E1"), "1.00", true},
         [](RcdChoices& c) {
             // The names above hold a tab and U+200E, a direction mark with no visible shape, so
             // they look normal on screen but are refused.
             c.CurrCheck[0] = c.TimeCheck[0] = true;
             c.CurrRead = c.TimeRead = "1";
         },
         "> The manufacturer name holds a line break, a tab or a character that cannot be seen (such as a "
         "direction mark), which a name cannot hold. Type it again on one line, without them.\r"
         "> The model number holds a line break, a tab or a character that cannot be seen (such as a "
         "direction mark), which a name cannot hold. Type it again on one line, without them.\r\r"},
        {"not numbers",
         {false, "M", "X", "1", true},
         [](RcdChoices& c) {
             // "ten" and "1,2,3" cannot be read as numbers, and their lines end with the reader's
             // reason. "5V" in a box of mA and "2 volts" in one of V do start with a number, and
             // get the sentence about the unit alone.
             c.CurrCheck[0] = c.TimeCheck[0] = true;
             c.CurrRead = "ten";
             c.CurrZero = "5V";
             c.TimeRng = "1,2,3";
             c.VoltAccText = "2 volts";
         },
         "Trip Current % Of Reading must be a number. " + testsupport::TypedRefusal("ten") +
             "\rTrip Current ± Absolute must be a number of mA.\r"
             "Trip Time % Of Range must be a number. " +
             testsupport::TypedRefusal("1,2,3") + "\rMains Voltage accuracy must be a number of V.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.entries = c.entries;
        page.choices = {};
        c.choose(page.choices);
        dialogs.expectMessage("The following information is missing / incorrect");
        const auto out = RunWizardBuild(ctx, page, view);
        EXPECT_EQ(out.end, BuildEnd::Invalid);
        EXPECT_EQ(dialogs.last().text, c.box);
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
        // The refusal comes before a target or number is looked for, and so before any file is
        // made.
        EXPECT_EQ(view.searches, 0);
        EXPECT_TRUE(procedureFiles().isEmpty());
    }
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(RcdWizardTest, AccuracyBoxesAreStoredWithAPointAndTheirUnit) {
    struct Case {
        // A bare number gets the unit of its box, a typed unit is not doubled, a comma becomes a
        // point and blanks go, so " 2,5 " is kept as 2.5mA. An empty box stays empty and gets no
        // unit.
        const char *typed, *stored;
    } zeros[] = {{"5", "5mA"}, {"5mA", "5mA"}, {" 2,5 ", "2.5mA"}, {"0.5 mA", "0.5mA"}, {"", ""}};
    for (const auto& c : zeros) {
        page.choices.CurrZero = c.typed;
        page.choices.CurrRead = "2,5";
        page.choices.TimeZero = "5";
        page.choices.VoltAccText = "1,5";
        page.validate({});
        EXPECT_EQ(page.choices.CurrZero, QString(c.stored)) << c.typed;
        EXPECT_EQ(page.choices.CurrRead, "2.5");
        EXPECT_EQ(page.choices.TimeZero, "5ms");
        EXPECT_EQ(page.choices.VoltAccText, "1.5V");
    }
    // The rewriting stays on the page when other lines stop the build.
    page.choices = {};
    page.choices.CurrZero = "7";
    // Nothing is ticked, so the page must be refused; the point is that the box is rewritten even
    // then.
    EXPECT_FALSE(page.validate({}).isEmpty());
    EXPECT_EQ(page.choices.CurrZero, "7mA");
}

TEST_F(RcdWizardTest, AFailedBuildLeavesNoProcedureNoRegistryRowAndShowsWhy) {
    smallPage();
    // One round for each step of the build, from taking a number to registering, so that a failure
    // at any of them has to undo what the earlier ones did.
    for (const BuildStep failing :
         {BuildStep::Allocate, BuildStep::Create, BuildStep::Write, BuildStep::Register}) {
        SCOPED_TRACE(int(failing));
        // Cleared so that the last entries checked below are from this round and not left by the
        // one before.
        view.progress.clear();
        view.status.clear();
        BuildOptions options;
        // The hook answers true to go on and false to make the step fail, so just the chosen step
        // is hit.
        options.faultHook = [failing](BuildStep s) { return s != failing; };
        dialogs.expectMessage("Data access error");
        const auto out = RunWizardBuild(ctx, page, view, options);
        EXPECT_EQ(out.end, BuildEnd::Failed);
        EXPECT_TRUE(dialogs.last().text.contains("A database error stopped the build."))
            << dialogs.last().text.toStdString();
        // Both are checked in every round: a file without its registry row, or a row without its
        // file, would be a half-made procedure.
        EXPECT_TRUE(procedureFiles().isEmpty());
        EXPECT_EQ(registryRows(), 0);
        EXPECT_EQ(view.status.back(), "");
        EXPECT_EQ(view.progress.back(), 0);
        EXPECT_EQ(view.closed, 0);
    }
    // A database error inside the transaction: the same.
    common::repositories::ProcedureRepository::setProcedureWriteFaultHook(
        [](common::repositories::ProcedureWriteStep s, int position) {
            return !(s == common::repositories::ProcedureWriteStep::Test && position == 10);
        });
    dialogs.expectMessage("Data access error");
    EXPECT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::Failed);
    // The hook is set on the class and not on this fixture, so it would outlive the test and break
    // later writes if it were not emptied.
    common::repositories::ProcedureRepository::setProcedureWriteFaultHook({});
    EXPECT_TRUE(procedureFiles().isEmpty());
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(RcdWizardTest, AnAppendToAProcedureOpenElsewhereIsRefusedNamingIt) {
    addProcedure(5, {{"MODEL_NUMBER", "OLD"}});
    page.entries.append = true;
    smallPage();
    view.target = "proc5";
    // Takes the claim as another window would. It stays in scope until the build has been refused,
    // since the target must still be held at that moment.
    auto held = ProcedureClaim::tryTake(procedures(), "proc5");
    ASSERT_TRUE(held);
    dialogs.expectMessage("PROC5");
    EXPECT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::Failed);
    // addProcedure() made the procedure without tests, so an empty list shows that not even the
    // page break was written.
    EXPECT_TRUE(columns(5).isEmpty());
}

TEST_F(RcdWizardTest, YesToAnotherKeepsThePageAndTheNextBuildTakesTheNextNumber) {
    smallPage();
    // The page is kept as the first build left it, with the time accuracy already rewritten from 5
    // to 5ms. The second build has to read that form as the same value.
    ASSERT_EQ(build(MsgAnswer::Yes).end, BuildEnd::KeepPage);
    const auto second = build(MsgAnswer::No);
    ASSERT_EQ(second.end, BuildEnd::ClosePage);
    EXPECT_EQ(second.build.number, 2);
    // The numbers of the tests are compared as well, so the second procedure must start again at
    // test 1.
    EXPECT_EQ(columns(2), columns(1));
    EXPECT_EQ(registryRows(), 2);
}

TEST_F(RcdWizardTest, AnotherLanguageTakesItsTextsAndEnglishForEveryKeyItLacks) {
    const QString languages = programs() + "/French.mdb";
    {
        auto db = common::db::Database::create(languages);
        // The table holds one row per language and one column per text. Leaving out most columns
        // is what makes the build fall back to English for them.
        db.exec("CREATE TABLE [SRScreen 23] ([Language Type] TEXT(50), [TripCurrentTest] TEXT(80), "
                "[Select] TEXT(80), [Range On RCD] TEXT(80), [Auto Create] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 23] VALUES ('French', 'Courant de déclenchement', 'Choisir', "
                "'sur le testeur', 'Encore une procédure ?')");
    }
    ctx.LangName = "French";
    ctx.LangDbFile = languages;
    page.choices.CurrCheck[5] = page.choices.TimeCheck[1] = true;
    page.choices.CurrRead = page.choices.TimeRead = "1";
    // The question comes from the Auto Create column, so build() with its English text cannot be
    // used here.
    dialogs.expectMessage("Encore une procédure ?", MsgAnswer::No);
    const auto out = RunWizardBuild(ctx, page, view);
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    const QStringList got = outline(1);
    EXPECT_EQ(got.mid(0, 3), (QStringList{"-", "Courant de déclenchement", "30mA"}));
    EXPECT_EQ(got.mid(4, 2), (QStringList{"Trip Time", "200ms @ 30mA"})); // no key: English
    // The prompt is put together from two keys with the range between them, and the blanks are
    // added while joining, as neither stored text has one at that place.
    EXPECT_TRUE(columns(1)[2].contains("|Choisir 30mA sur le testeur|")) << columns(1)[2].toStdString();
    EXPECT_EQ(view.status.front(), "Searching for next available procedure..."); // no key
}

} // namespace
