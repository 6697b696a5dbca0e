/*
 * Drives the loop tester wizard from a filled-in page to the stored procedure and compares exact
 * record texts, header fields, progress marks and message boxes. A test fills the fixture's page,
 * queues the answer to the closing question, calls RunWizardBuild with the context and view that
 * the lab shares, and then reads the result back through the lab's helpers. Pages that must be
 * turned down go through refusal instead, which hands back the text of the box. The last two tests
 * need no fixture: they check the decimals of a resolution and the fixed texts of the loop page.
 */
#include "procedure-editor/wizards/core/LoopWizard.h"

#include "QStringPrinter.h"
#include "TypedRefusal.h"
#include "WizardLab.h"

#include <QLocale>

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

// GoogleTest makes a new object of this class for every test, so page starts from its defaults
// each time. Within one test the cases share that page, and their choices have to be reset by
// hand.
class LoopWizardTest : public stenrowtest::WizardLab {
public:
    // This override hides the lab's own SetUp, so the base call has to stay. The entries set after
    // it satisfy the header checks, which leaves a test only the choices to fill in.
    void SetUp() override {
        WizardLab::SetUp();
        page.entries = {false, "Megger", "LT300", "1.00", true};
    }
    // Column 1 at 20R with three points, column 3 at 2000R with one, two checks.
    void twoRanges() {
        auto& c = page.choices;
        c.Range[0] = "20R";
        c.Res[0] = "0.01R";
        // The position in the array picks the test value: 0, 1 and 10 stand for 0R, 0.05R and
        // 1000R, and 9 in the other column for 100R. Later tests use 3, 4 and 6 for 0.22R, 0.33R
        // and 1R.
        c.RangeCheck[0] = {true, true, false, false, false, false, false, false, false, false, true};
        c.Range[2] = "2000R";
        c.Res[2] = "1R";
        c.RangeCheck[2] = {false, false, false, false, false, false, false, false, false, true, false};
        c.ReadingText = "5";
        c.RangeText = "1";
        c.CountsCombo = "3";
        // Position 0 is the display check, 1 the indicator check and 2 the controls check. The
        // records follow another order: indicator, display, controls.
        c.AddTestCheck = {true, false, true};
    }
    // The question comes up while RunWizardBuild is working, so its answer must be queued before
    // the call. The wording is the English one; a test in another language queues its own.
    WizardBuildOutcome build(MsgAnswer another = MsgAnswer::No) {
        dialogs.expectMessage("Auto create another procedure?", another);
        return RunWizardBuild(ctx, page, view);
    }

    LoopWizard page;
};

TEST_F(LoopWizardTest, ANewBuildWritesEveryRecordTheHeaderAndTheRegistryRow) {
    setStatement(4, "Loop Impedance");
    twoRanges();
    const auto out = build();
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    // Only %1 to %4 are place markers. %READING and %FULL_SCALE survive arg() because a letter
    // follows their percent sign. %1 fills both title and value, %3 both range and prompt.
    const QString loop =
        "TEST_FUNCTION=1, TEST_TYPE=A, TEST_TITLE=%1, TEST_VALUE=%1, INPUT_METHOD=2, "
        "TOLERANCE(+VALUE)=%2, INST_RANGE=%3, %READING=5, %FULL_SCALE=1, PROMPT_BEFORE_TEST=1, "
        "BEFORE_TEST_PROMPT=Select %3 Range, CAL_INSTRUMENT=0, PROCEED_ON_PASS=N, "
        "PRINT_RESULTS=1, NUMBER_OF_DECIMAL_PLACES=%4, METER_RANGE=3";
    // Tolerances are rounded for display: 1000R gives 50R + 0.2R + 0.03R = 50.23R, written 50.2R,
    // while 0.05R gives 0.0025R + 0.23R, written 232.5mR. The last argument follows the resolution
    // of the range: 2 decimals for 0.01R, 0 for 1R.
    const QStringList expected{
        "1: TEST_TYPE=6, BEFORE_TEST_PROMPT=General Operation Tests, PRINT_RESULTS=5",
        // The page's own short check: no input method, instrument or proceed flag.
        "2: TEST_FUNCTION=, TEST_TYPE=5, TEST_TITLE=Display check, TEST_VALUE=YES, PROMPT_BEFORE_TEST=2, "
        "BEFORE_TEST_PROMPT=Does the display function correctly?, PRINT_RESULTS=1",
        "3: TEST_FUNCTION=, TEST_TYPE=5, TEST_TITLE=Controls check, TEST_VALUE=YES, PROMPT_BEFORE_TEST=2, "
        "BEFORE_TEST_PROMPT=Do the controls function correctly?, PRINT_RESULTS=1",
        "4: TEST_TYPE=6, PRINT_RESULTS=6",
        "5: TEST_TYPE=6, BEFORE_TEST_PROMPT=20R Range, PRINT_RESULTS=5",
        // 5 % of reading, 1 % of 20R (0.2R) and 3 counts of 0.01R (0.03R).
        "6: " + loop.arg("0R", "230mR", "20R", "2"),
        "7: " + loop.arg("0.05R", "232.5mR", "20R", "2"),
        "8: " + loop.arg("1000R", "50.2R", "20R", "2"),
        "9: TEST_TYPE=6, PRINT_RESULTS=6",
        "10: TEST_TYPE=6, BEFORE_TEST_PROMPT=2000R Range, PRINT_RESULTS=5",
        // 5R + 20R + 3 counts of 1R.
        "11: " + loop.arg("100R", "28R", "2000R", "0"),
    };
    EXPECT_EQ(records(1), expected);
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Loop Tester");
    EXPECT_EQ(headerField(1, "MANUFACTURER").toString(), "Megger");
    EXPECT_EQ(headerField(1, "RESULT_OPT").toString(), "3");
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "0004" + QString(36, u'-'));
    // The registry is a database file of its own, so it is opened separately; its row has to carry
    // the same description as the procedure header.
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.query("SELECT * FROM INSTINFO").first()->text("DESCRIPTION"), "Loop Tester");
    // Four loop tests: a mark of 25 per step on every record, each of them counted.
    EXPECT_EQ(view.progress, (std::vector<int>{25, 50, 75, 100, 0}));
    // The finished text is shown and then cleared, so it is found in the list of status texts but
    // is not the last one.
    EXPECT_EQ(view.status.back(), "");
    EXPECT_TRUE(view.status.contains("FINISHED RUN"));
}

TEST_F(LoopWizardTest, AppendedTestsAreTheNewProceduresAfterAPageBreak) {
    twoRanges();
    // The choices are those of the new build above, so the same eleven records are expected.
    EXPECT_EQ(expectAppendedAsNew(page).size(), 11);
}

TEST_F(LoopWizardTest, SectionsFollowTheRangesChosenWithABlankLineBetweenThem) {
    struct Case {
        const char* name;
        std::function<void(LoopChoices&)> choose;
        bool append;
        // One text per record: a section title, a check title or a test value. A dash is the blank
        // line between two sections, and an empty text is a record with nothing to show, such as
        // the page break.
        QStringList outline;
    } cases[] = {
        {"column 2 alone",
         [](LoopChoices& c) {
             c.Range[1] = "200R";
             c.Res[1] = "0.1R";
             c.RangeCheck[1] = {};
             c.RangeCheck[1][6] = true;
         },
         false,
         {"200R Range", "1R"}},
        {"every check before the ranges",
         [](LoopChoices& c) {
             c.AddTestCheck = {true, true, true};
             c.Range[0] = "20R";
             c.Res[0] = "0.01R";
             c.RangeCheck[0] = {};
             c.RangeCheck[0][3] = true;
         },
         false,
         {"General Operation Tests", "Indicator check", "Display check", "Controls check", "-", "20R Range",
          "0.22R"}},
        {"appended: the page break, then the first section without a blank line",
         [](LoopChoices& c) {
             c.Range[2] = "2000R";
             c.Res[2] = "10R";
             c.RangeCheck[2] = {};
             c.RangeCheck[2][10] = true;
         },
         true,
         {"", "", "", "", "2000R Range", "1000R"}},
    };
    // The append case needs a procedure to add to. Its three tests are the first three empty texts
    // of that outline; the fourth is the page break.
    addProcedureWithTests(7, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the columns and checks of one case would turn up in the outline of
        // the next. The % reading is set again because validation demands it.
        page.choices = {};
        page.choices.ReadingText = "1";
        c.choose(page.choices);
        page.entries.append = c.append;
        view.target = "proc7";
        const auto out = build();
        ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
        // A new build is looked up under the number it was given, an appended one under the
        // procedure that was the target.
        EXPECT_EQ(outline(c.append ? 7 : out.build.number), c.outline);
    }
    EXPECT_TRUE(records(7)[3].startsWith("4: TEST_TYPE=6, PRINT_RESULTS=7")) << records(7)[3].toStdString();
    // The page holds the model LT300, yet the old model number stays: appending adds records and
    // leaves this header field alone.
    EXPECT_EQ(headerField(7, "MODEL_NUMBER").toString(), "OLD");
}

TEST_F(LoopWizardTest, ValidationListsItsLinesInOrderAndWritesNothing) {
    struct Case {
        const char* name;
        WizardEntries entries;
        std::function<void(LoopChoices&)> choose;
        // The whole box is one string in which each line, the last included, ends in \r, so a
        // changed order fails as surely as a changed text.
        QString box;
    } cases[] = {
        {"nothing chosen: no blank line after the header lines, and a range is required",
         {false, "", "", "", true},
         [](LoopChoices&) {},
         "The manufacturer name must be filled in.\rThe model number must be filled in.\r"
         "The version number must be filled in.\rAt least one range should be selected.\r"
         "The instrument specification (% reading) should be entered.\r"
         "The instrument specification (% range) should be entered.\r"},
        {"a range without points or resolution, a range without resolution",
         {true, "", "", "", true},
         [](LoopChoices& c) {
             // Default choices already have points ticked: 2000R below is not told to select a
             // value, while 20R is, because its ticks are cleared. The first entry flag is true
             // here, and the empty manufacturer, model and version are then accepted.
             c.Range[0] = "20R";
             c.RangeCheck[0] = {};
             c.Range[2] = "2000R";
             c.RangeText = "1";
         },
         "20R Range : At least one resistance value should be selected.\r"
         "20R Range : A resolution should be selected.\r2000R Range : A resolution should be selected.\r"
         "The instrument specification (% reading) should be entered.\r"},
        {"typed text that is not a number",
         {true, "", "", "", true},
         [](LoopChoices& c) {
             // Text that cannot be read as a range still serves as the prefix of the resolution
             // line, giving "twenty Range :".
             c.Range[0] = "twenty";
             c.Res[0] = "fine";
             c.ReadingText = "1,2,3";
             // A negative percentage gets the bare sentence, whereas "1,2,3" also gets the
             // explanation that TypedRefusal supplies.
             c.RangeText = "-1";
         },
         "The range 'twenty' must be a resistance (\"20R\").\r"
         "twenty Range : The resolution 'fine' must be a resistance (\"0.01R\").\r"
         "The instrument specification (% reading) must be a number. " +
             testsupport::TypedRefusal("1,2,3") +
             "\rThe instrument specification (% range) must be a number.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.entries = c.entries;
        page.choices = {};
        c.choose(page.choices);
        EXPECT_EQ(refusal(page, "The following information is missing/incorrect"), c.box);
    }
    // Checked once after all the refused pages: none of them got as far as a search or a registry
    // row.
    EXPECT_EQ(view.searches, 0);
    EXPECT_EQ(registryRows(), 0);

    // % of reading alone is enough.
    page.entries = {false, "M", "X", "1", true};
    // The two percentages are not equal partners: a blank % range passes when % reading is given,
    // but the case with only % range filled in was refused.
    page.choices = {};
    page.choices.Range[0] = "20R";
    page.choices.Res[0] = "0.01R";
    page.choices.ReadingText = "2";
    EXPECT_TRUE(page.validate({}).isEmpty());
}

TEST_F(LoopWizardTest, AnotherLanguageTakesItsLinesAndChecksButKeepsTheUntranslatedTexts) {
    // Keys absent from this table keep their English text, as the title and the Select prompt show
    // below. ResMsg brings its own word for the range, so only "20R " is put in front of it.
    languageDatabase("SRScreen 1", {{"ManuMsg", "Le fabricant manque."},
                                    {"ResMsg", "Plage : choisir une résolution."},
                                    {"SpecReadMsg", "La spécification (% lecture) manque."},
                                    {"MsgHead", "Informations manquantes"},
                                    {"DispPrompt", "L'affichage fonctionne-t-il ?"},
                                    {"Auto Create", "Encore une procédure ?"}});
    page.entries = {false, "", "X", "1", true};
    page.choices.Range[0] = "20R";
    page.choices.RangeText = "1";
    EXPECT_EQ(refusal(page, "Informations manquantes"),
              "Le fabricant manque.\r20R Plage : choisir une résolution.\r"
              "La spécification (% lecture) manque.\r");

    // The refused page is completed and run again, which shows that a refusal leaves it usable.
    page.entries.manufacturer = "M";
    page.choices.Res[0] = "1R";
    page.choices.ReadingText = "1";
    page.choices.RangeCheck[0] = {};
    page.choices.RangeCheck[0][6] = true;
    page.choices.AddTestCheck[0] = true;
    // build() would queue the English question, so the translated one is queued here by hand.
    dialogs.expectMessage("Encore une procédure ?", MsgAnswer::No);
    ASSERT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::ClosePage);
    const QStringList got = records(1);
    // The five are the checks heading, the display check, a blank line, the range heading and one
    // loop test. Stopping on another count protects the indexes below.
    ASSERT_EQ(got.size(), 5);
    EXPECT_TRUE(got[0].contains("BEFORE_TEST_PROMPT=General Operation Tests")); // never translated
    EXPECT_TRUE(got[1].contains("TEST_TITLE=Display check,")) << got[1].toStdString();
    EXPECT_TRUE(got[1].contains("BEFORE_TEST_PROMPT=L'affichage fonctionne-t-il ?"));
    EXPECT_TRUE(got[3].contains("BEFORE_TEST_PROMPT=20R Range"));
    EXPECT_TRUE(got[4].contains("BEFORE_TEST_PROMPT=Select 20R Range"));
}

TEST_F(LoopWizardTest, NumbersAreStoredWithAPointInACommaLocale) {
    // The default locale belongs to the whole process, so the present one is kept for putting
    // back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto& c = page.choices;
    c.Range[0] = "2,5kR";
    c.Res[0] = "0,1R";
    c.RangeCheck[0] = {};
    c.RangeCheck[0][1] = c.RangeCheck[0][4] = true;
    c.ReadingText = "2,5";
    c.RangeText = " 0,5 ";
    const auto out = build();
    // Restored before the first ASSERT: a failing ASSERT leaves the function at once, and later
    // tests would then run with German number rules.
    QLocale::setDefault(before);
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    // c refers to the page itself, so this shows that the run rewrites the typed texts in place,
    // with a point for the comma.
    EXPECT_EQ(c.Range[0], "2.5kR");
    EXPECT_EQ(c.Res[0], "0.1R");
    const QStringList got = records(1);
    ASSERT_EQ(got.size(), 3);
    // 0.05R: 2.5 % of it, 0.5 % of 2.5kR (12.5R), no counts.
    EXPECT_TRUE(
        got[1].contains("TEST_VALUE=0.05R, INPUT_METHOD=2, TOLERANCE(+VALUE)=12.5R, INST_RANGE=2.5kR, "
                        "%READING=2.5, %FULL_SCALE=0.5,"))
        << got[1].toStdString();
    EXPECT_TRUE(got[2].contains("TEST_VALUE=0.33R,")) << got[2].toStdString();
}

TEST(LoopResolution, DecimalsOfAResolution) {
    // Prefixes count towards the decimals: 10mR is 0.01R and needs 2, 0.5uR is 0.0000005R and
    // needs 7. For 1nR the expected figure is 8. Resolutions of 1R and above, and texts without a
    // number, give 0.
    const struct {
        const char* resolution;
        int decimals;
    } cases[] = {{"0.01R", 2}, {"0.1R", 1}, {"1R", 0},    {"10R", 0}, {"10mR", 2}, {"0,001R", 3},
                 {"1uR", 6},   {"1nR", 8},  {"0.5uR", 7}, {"", 0},    {"R", 0},    {"5kR", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ResolutionDecimals(c.resolution), c.decimals) << c.resolution;
}

TEST(LoopSlots, TheLoopPageKeepsItsOwnTexts) {
    const WizardSlots* s = wizardSlots(Wizard::Loop);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->form, "AutoLoop");
    EXPECT_EQ(s->caption, "Procedure Builder Wizard : Loop Tester");
    EXPECT_EQ(s->languageTable, "SRScreen 1");
    EXPECT_EQ(s->headerLines[1].key, "ModMsg");
    // This is why the refusal for an empty page runs straight from the version line to the range
    // line.
    EXPECT_FALSE(s->blankLineAfterHeaderLines);
    EXPECT_TRUE(s->counted);
    EXPECT_EQ(s->finishedText->key, ""); // "FINISHED RUN" in every language
}

} // namespace
