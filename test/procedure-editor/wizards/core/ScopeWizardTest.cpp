/*
 * Runs the oscilloscope page through whole builds and compares the stored records, header,
 * progress, status texts and dialogs with exact expected lists. A test fills in page.choices, then
 * calls build for a run that should succeed or refused for one that validation should stop, and
 * reads the result back by procedure number. Procedures built in one test are numbered from 1 in
 * the order they are made. The expected outlines rest on a few rules: a title opens its group,
 * blank lines separate groups, and each channel repeats its own checks and steps.
 */
#include "procedure-editor/wizards/core/ScopeWizard.h"

#include "QStringPrinter.h"
#include "TypedRefusal.h"
#include "WizardLab.h"

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

// GoogleTest makes a new fixture object for each test, so neither choices nor procedures carry
// over between tests. Within one test the page does keep its state, which is why the table-driven
// tests clear page.choices before each case.
class ScopeWizardTest : public stenrowtest::WizardLab {
public:
    void SetUp() override {
        WizardLab::SetUp();
        // A header that passes validation, with the first entry false for a new procedure. A
        // refusal in a test therefore comes from what that test changes, not from the header.
        page.entries = {false, "Tektronix", "2465B", "1.00", true};
    }
    // Two channels by letter, a check of each kind, and all three spans.
    void fullPage() {
        // These boxes give 18 tests: one general check, one channel select check, two channels
        // with a bandwidth, a balance and three steps each (2 x 5 = 10), one timebase check, three
        // main steps and two delayed steps. Changing a box here shifts the indexes and counts
        // expected by the tests that call this.
        auto& c = page.choices;
        c.GENCHK[0] = true;
        // Place 0 is written once for the whole page, while place 1 is repeated for each channel.
        c.AMPCHK[0] = c.AMPCHK[1] = true;
        c.TIMCHK[3] = true;
        c.CHANLIST = "2";
        c.BANDLIST[0] = "100MHz";
        c.AMPFROMLIST = "10V/Div";
        c.AMPTOLIST = "2V/Div";
        c.AMPACCLIST = "3";
        c.MAINTIMFROMLIST = "1ms/Div";
        c.MAINTIMTOLIST = "200us/Div";
        c.DELTIMFROMLIST = "10us/Div";
        c.DELTIMTOLIST = "20us/Div"; // walked upwards
        // Typed with a comma, yet the stored timebase rows show 2.5.
        c.TIMACCLIST = "2,5";
    }
    // Each row joins these columns with "|" in this order, so an empty column shows as two bars
    // together. Rows are indexed from 0 and tests numbered from 1: got[6] is test 7.
    QStringList tests(int number) {
        return records(number,
                       {"TEST_NUMBER", "TEST_TYPE", "TEST_FUNCTION", "TEST_TITLE", "TEST_VALUE",
                        "NUMBER_OF_DECIMAL_PLACES", "%READING", "BEFORE_TEST_PROMPT", "PRINT_RESULTS"});
    }

    ScopeWizard page;
};

TEST_F(ScopeWizardTest, ANewBuildWritesTheChecksEachChannelAndBothTimebases) {
    // The statements must exist before the build, as their numbers 2 and 6 end up in the header's
    // Uncert_State.
    setStatement(2, "Amplitude");
    setStatement(6, "Timebase");
    fullPage();
    const auto out = build(page);
    // Stops here on failure, because the checks that follow index into records that would not
    // exist.
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    EXPECT_EQ(outline(1), (QStringList{"General Tests",
                                       "Controls/indicators",
                                       "-",
                                       "Channel select mode",
                                       "-",
                                       "Amplitude : Channel A",
                                       "CH:A B/W test (main)",
                                       "CH:A Attenuator bal.",
                                       "CH:A 10V/Div",
                                       "CH:A 5V/Div",
                                       "CH:A 2V/Div",
                                       "-",
                                       "Amplitude : Channel B",
                                       "CH:B B/W test (main)",
                                       "CH:B Attenuator bal.",
                                       "CH:B 10V/Div",
                                       "CH:B 5V/Div",
                                       "CH:B 2V/Div",
                                       "-",
                                       "Timebase",
                                       "x10 function",
                                       "-",
                                       "Main T/B 1ms/Div",
                                       "Main T/B 500us/Div",
                                       "Main T/B 200us/Div",
                                       "Del. T/B 10us/Div",
                                       "Del. T/B 20us/Div"}));
    const QStringList got = tests(1);
    // A general test's empty function and percentage are stored as empty texts, not Null.
    EXPECT_EQ(got[1], "2|5||Controls/indicators|YES|1||Do all controls + indicators function correctly?|1");
    // A bandwidth is a test of type 1, function 4, with the frequency as its value. The yes/no
    // checks around it have type 5, no function and the value YES.
    EXPECT_EQ(got[6], "7|1|4|CH:A B/W test (main)|100MHz|1||Is the bandwidth (main) O.K.?|1");
    EXPECT_EQ(got[7], "8|5||CH:A Attenuator bal.|YES|1||Is the attenuator balance O.K.?|1");
    EXPECT_EQ(got[9], "10|1|1|CH:A 5V/Div|5V/Div|1|3|Select CH: A 5V/Div range|1");
    EXPECT_EQ(got[20], "21|5||x10 function|YES|1||Is the x10 functioning O.K.?|1");
    // Function 2 marks a timebase step and is stored with 2 decimal places, where the amplitude
    // step above, function 1, has 1.
    EXPECT_EQ(got[23], "24|1|2|Main T/B 500us/Div|500us/Div|2|2.5|Select main timebase 500us/Div range|1");
    EXPECT_EQ(got[26], "27|1|2|Del. T/B 20us/Div|20us/Div|2|2.5|Select delayed timebase 20us/Div range|1");

    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Oscilloscope");
    // The amplitude statement 2 becomes 0002 and the timebase statement 6 becomes 0006, and 32
    // dashes fill the field up to 40 characters.
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "00020006" + QString(32, u'-'));
    // 18 counted tests: 100 / 18 gives steps of 5.56, marks of 6 each.
    EXPECT_EQ(page.countTests(), 18);
    // The size is unsigned, so without this guard size() - 2 would wrap round on a short list and
    // read out of range.
    ASSERT_GE(view.progress.size(), 3u);
    EXPECT_EQ(view.progress.front(), 6);
    // Marks of 6 reach 96 at the sixteenth and would pass 100 at the next, so the closing 100 is
    // not a multiple of the step. One more value follows it, hence the last but one.
    EXPECT_EQ(view.progress[view.progress.size() - 2], 100);
    EXPECT_EQ(view.status,
              (QStringList{"Searching for next available procedure...", "Creating New Procedure...",
                           "Building new procedure...", "FINISHED RUN", ""}));
    EXPECT_EQ(dialogs.last().title, "End of current build run");
}

// countTests works from the choices before anything is written, and the progress steps are derived
// from it. Each case compares it with the records really stored, so a check added to the build but
// not to the count shows up here.
TEST_F(ScopeWizardTest, TheCountIsTheNumberOfTestsWritten) {
    const struct {
        const char* name;
        std::function<void(ScopeChoices&)> choose;
    } cases[] = {
        {"everything",
         [](ScopeChoices& c) {
             c.GENCHK.fill(true);
             c.AMPCHK.fill(true);
             c.TIMCHK.fill(true);
             c.CHANLIST = "8";
             c.BANDLIST = {"100MHz", "20MHz", "50MHz"};
             c.AMPFROMLIST = "100uV/Div";
             c.AMPTOLIST = "50V/Div";
             c.AMPACCLIST = "3";
             c.MAINTIMFROMLIST = "1ns/Div";
             c.MAINTIMTOLIST = "5s/Div";
             // Equal ends make a span of one step, not an empty one.
             c.DELTIMFROMLIST = c.DELTIMTOLIST = "1us/Div";
             c.TIMACCLIST = "1";
         }},
        {"a main span without its FROM writes no steps",
         [](ScopeChoices& c) {
             c.TIMCHK[0] = true;
             c.MAINTIMTOLIST = "5s/Div";
             c.TIMACCLIST = "1";
         }},
        {"one setting",
         [](ScopeChoices& c) {
             c.CHANLIST = "1";
             c.AMPFROMLIST = c.AMPTOLIST = "5mV/Div";
             c.AMPACCLIST = "2";
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the choices are cleared. The header from SetUp stays, so each case makes another
        // new procedure and number moves on by one.
        page.choices = {};
        c.choose(page.choices);
        ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
        ++number;
        // Titles and blank lines carry other PRINT_RESULTS values, so counting "1" leaves just the
        // tests.
        const QStringList printed = records(number, {"PRINT_RESULTS"});
        EXPECT_EQ(page.countTests(), printed.count("1"));
    }
    // The page still holds the last case here: one channel times one deflection is one test.
    EXPECT_EQ(page.countTests(), 1);
    EXPECT_EQ(outline(3).back(), "CH:A 5mV/Div");
}

// A span includes both ends and runs from FROM to TO, whichever way that goes through the list. An
// empty or unlisted end gives an empty list instead of a partial one.
TEST_F(ScopeWizardTest, SpansWalkTheListInEitherDirectionAndChannelsAreNamedByLetterOrNumber) {
    EXPECT_EQ(ScopeWizard::span(kScopeDeflections, "10V/Div", "1V/Div"),
              (QStringList{"10V/Div", "5V/Div", "2V/Div", "1V/Div"}));
    EXPECT_EQ(ScopeWizard::span(kScopeDeflections, "200uV/Div", "500uV/Div"),
              (QStringList{"200uV/Div", "500uV/Div"}));
    EXPECT_EQ(ScopeWizard::span(kScopeTimebases, "1ns/Div", "1ns/Div"), QStringList{"1ns/Div"});
    EXPECT_TRUE(ScopeWizard::span(kScopeTimebases, "", "1ns/Div").isEmpty());
    EXPECT_TRUE(ScopeWizard::span(kScopeTimebases, "3ms/Div", "1ms/Div").isEmpty()); // not a setting
    // The whole 1-2-5 list: six settings from 50V to 1V, nine from 500mV to 1mV and three from
    // 500uV to 100uV make 18.
    EXPECT_EQ(ScopeWizard::span(kScopeDeflections, "50V/Div", "100uV/Div").size(), 18);

    page.choices.CHANLIST = "8";
    // Place 8 is the last channel check, and place 0 is left off, so no general group comes before
    // the first channel.
    page.choices.AMPCHK[8] = true;
    page.choices.AMPFROMLIST = page.choices.AMPTOLIST = "1V/Div";
    page.choices.AMPACCLIST = "1";
    page.choices.UseNumbers = true;
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    const QStringList got = outline(1);
    EXPECT_EQ(got.mid(0, 4), (QStringList{"Amplitude : Channel 1", "CH:1 50 OHMS I/P", "CH:1 1V/Div", "-"}));
    // The blank line separates channels and does not close the last one, so the outline ends on a
    // step.
    EXPECT_EQ(got.back(), "CH:8 1V/Div");
    // Channel numbers count from 1, so 8 is "8" or the eighth letter, H, depending on UseNumbers
    // at the time of the call.
    EXPECT_EQ(page.channelName(8), "8");
    page.choices.UseNumbers = false;
    EXPECT_EQ(page.channelName(8), "H");
}

// What is written depends on the place of the check, not on its caption: place 1 writes the
// attenuator balance although its caption reads "Variable Balance". Putting the captions in line
// with the titles would break this pairing.
TEST_F(ScopeWizardTest, EachChannelCheckWritesTheTestOfItsPlace) {
    // The captions of places 1 and 2, and of 4 and 7, name each other's test.
    const char* titles[] = {"CH:A Attenuator bal.", "CH:A Variable bal.", "CH:A Invert balance",
                            "CH:A Input coupling",  "CH:A x10 function",  "CH:A Att./probe comp", // cut to 20
                            "CH:A Trigger view",    "CH:A 50 OHMS I/P"};
    page.choices.CHANLIST = "1";
    page.choices.AMPFROMLIST = page.choices.AMPTOLIST = "5V/Div";
    page.choices.AMPACCLIST = "2";
    // Starts at 1 because place 0 is the channel select check, which belongs to no channel.
    for (int i = 1; i <= 8; ++i)
        page.choices.AMPCHK[static_cast<size_t>(i)] = true;
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    // Skips the "Amplitude : Channel A" title; the eight checks come next, ahead of the deflection
    // step.
    EXPECT_EQ(outline(1).mid(1, 8), QStringList(std::begin(titles), std::end(titles)));
    EXPECT_EQ(kScopeAmplitudeCaptions[1], std::string("Variable Balance"));
}

// With no timebase check ticked, the steps follow the title directly. The blank line seen in the
// full build stands between checks and steps and is left out when there are no checks.
TEST_F(ScopeWizardTest, OnlyTimebaseStepsStartWithTheTimebaseTitle) {
    page.choices.MAINTIMFROMLIST = "5s/Div";
    page.choices.MAINTIMTOLIST = "1s/Div";
    page.choices.TIMACCLIST = "1";
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    EXPECT_EQ(outline(1), (QStringList{"Timebase", "Main T/B 5s/Div", "Main T/B 2s/Div", "Main T/B 1s/Div"}));
}

// Each case names the complete message box, so a line that is extra, lacking or out of order
// fails. Lines end in "\r", and one box gathers the faults of the whole page instead of stopping
// at the first.
TEST_F(ScopeWizardTest, ValidationListsThePagesLinesInOrderAndWritesNothing) {
    const struct {
        const char* name;
        std::function<void(ScopeChoices&)> choose;
        QString box;
    } cases[] = {
        {"nothing chosen", [](ScopeChoices&) {},
         "Please select at least ONE oscilloscope test to continue.\r"},
        {"bandwidths without MHz, accuracies that are not percentages",
         [](ScopeChoices& c) {
             // A ticked check keeps the "at least ONE" line out of the box, leaving just the lines
             // about the typed values.
             c.GENCHK[0] = true;
             // "100" is a number without its unit and gets the plain line. "fastMHz" has the unit
             // but no number, so its line also names the text typed. "20 MHz" passes, space
             // included.
             c.BANDLIST = {"100", "fastMHz", "20 MHz"};
             c.AMPACCLIST = "1%";
             c.TIMACCLIST = "-1";
         },
         "Bandwidth (normal) must be a frequency in MHz\rBandwidth (1) must be a frequency in MHz " +
             testsupport::TypedRefusal("fastMHz") +
             "\rAmplitude accuracy must be a number (percentage only).\r"
             "Timebase accuracy must be a number (percentage only).\r"
             "Missing amplitude information (CH/FROM/TO/ACCURACY).\r"}, // an accuracy without the rest
        {"channel checks without channels", [](ScopeChoices& c) { c.AMPCHK[3] = c.AMPCHK[4] = true; },
         "Number of amplitude channels must be selected.\r"},
        {"an amplitude span without accuracy",
         [](ScopeChoices& c) {
             c.CHANLIST = "2";
             c.AMPFROMLIST = "1V/Div";
             c.AMPTOLIST = "2V/Div";
         },
         "Missing amplitude information (CH/FROM/TO/ACCURACY).\r"},
        {"timebase spans without accuracy or TO",
         [](ScopeChoices& c) {
             // The two timebases differ: a delayed FROM alone is reported, while a main FROM alone
             // is passed over. The next case shows that the main line needs both ends set and the
             // accuracy empty.
             c.MAINTIMFROMLIST = "1s/Div";
             c.DELTIMFROMLIST = "1us/Div";
         },
         "Missing delayed timebase information (FROM/TO/ACCURACY).\r"},
        {"a main span without accuracy",
         [](ScopeChoices& c) {
             c.MAINTIMFROMLIST = "1s/Div";
             c.MAINTIMTOLIST = "1ms/Div";
         },
         "Missing main timebase information (FROM/TO/ACCURACY).\r"},
        {"a main FROM alone with its accuracy writes nothing",
         [](ScopeChoices& c) {
             // Neither box counts as a test by itself, so the page is treated as if nothing had
             // been chosen.
             c.MAINTIMFROMLIST = "1s/Div";
             c.TIMACCLIST = "2";
         },
         "Please select at least ONE oscilloscope test to continue.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.choices = {};
        c.choose(page.choices);
        EXPECT_EQ(refused(page, "The following information is missing/incorrect"), c.box);
    }
    // The header lines have no "> " and no blank line after them.
    page.entries = {false, "", "", "1", true};
    page.choices = {};
    page.choices.GENCHK[1] = true;
    EXPECT_EQ(refused(page, "The following information is missing/incorrect"),
              "The manufacturer name must be filled in.\rThe model number must be filled in.\r");
    // Typed accuracies and bandwidths that pass.
    page.entries = {false, "T", "M", "1", true};
    page.choices.CHANLIST = "1";
    page.choices.AMPFROMLIST = page.choices.AMPTOLIST = "1V/Div";
    page.choices.AMPACCLIST = "1,5";
    page.choices.BANDLIST[2] = "350MHz";
    // validate also rewrites the boxes it accepts: "1,5" becomes "1.5" in the page's own choices,
    // which the next check reads.
    EXPECT_TRUE(page.validate({}).isEmpty());
    EXPECT_EQ(page.choices.AMPACCLIST, "1.5");
    // Covers the refusals above as well: none of them left a procedure in the registry.
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(ScopeWizardTest, AppendedTestsFollowAPageBreak) {
    addProcedureWithTests(4, 3);
    // The first entry true means append, and then the empty manufacturer and model are accepted.
    page.entries = {true, "", "", "", true};
    page.choices.GENCHK[4] = true;
    view.target = "proc4";
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    // The three old tests are skipped. The page break takes number 4 and shows as an empty title,
    // unlike the "-" of a blank line, so the new title is 5 and the check is 6.
    EXPECT_EQ(outline(4).mid(3), (QStringList{"", "General Tests", "Geometry"}));
    EXPECT_EQ(records(4, {"TEST_NUMBER"}).back(), "6");
    EXPECT_EQ(view.status.front(), "Appending tests to PROC4.MDB...");
}

// A text with a key in the language is replaced and one without stays English, as "Channel select
// mode" does here. Step titles and prompts also lose their channel, leaving the setting alone.
TEST_F(ScopeWizardTest, AnotherLanguageNamesTestsByItsKeys) {
    useLanguage("French", "SRScreen 3",
                {{"General Tests", "Essais généraux"},
                 {"GenOpt1", "Commandes"},
                 {"Amplitude", "Amplitude"},
                 {"Channel", "Voie"},
                 {"Bandwidth", "Bande passante"},
                 {"Limit1", "Limite 1"},
                 {"AmpTest2", "Équilibre"},
                 {"Main TB", "Base de temps"},
                 {"Finished Run", "Fin"},
                 {"Auto Create", "Encore ?"}});
    fullPage();
    page.choices.BANDLIST[1] = "20MHz";
    // Must be queued before the run, which asks this question under the language's Auto Create
    // text.
    dialogs.expectMessage("Encore ?", MsgAnswer::No);
    ASSERT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::ClosePage);
    const QStringList got = tests(1);
    // "Bande passante Limite 1" is cut to 20 characters as a title, giving "Bande passante Limit",
    // while the prompt checked below keeps it whole.
    EXPECT_EQ(outline(1).mid(0, 10), (QStringList{"Essais généraux", "Commandes", "-", "Channel select mode",
                                                  "-", "Amplitude : Voie : A", "Bande passante",
                                                  "Bande passante Limit", "Équilibre", "10V/Div"}));
    EXPECT_TRUE(got[1].endsWith("|Commandes O.K.?|1")) << got[1].toStdString();
    EXPECT_TRUE(got[7].endsWith("|Bande passante Limite 1 O.K.?|1")) << got[7].toStdString();
    EXPECT_TRUE(got[9].endsWith("|10V/Div|1")) << got[9].toStdString(); // the setting alone
    // The three main steps. The group title and the delayed steps have no key here and do not
    // match.
    EXPECT_EQ(outline(1).filter("Base de temps").size(), 3);
    EXPECT_EQ(dialogs.last().title, "Fin");
    // Same place as "FINISHED RUN" in the English build; one key supplies both this status and the
    // dialog title.
    EXPECT_EQ(view.status.at(3), "Fin");
}

TEST_F(ScopeWizardTest, PageChecksTakeTheLanguagesTextsAndEnglishWhereItHasNone) {
    useLanguage("French", "SRScreen 3",
                {{"ErrMsg1", "Le fabricant manque."},
                 {"ErrMsg5", "La bande passante doit être en MHz"},
                 {"ErrMsg14", "Choisir au moins UN essai."},
                 {"ErrMsg15", "Informations manquantes"}});
    page.entries = {false, "", "M", "1", true};
    // The box title comes from ErrMsg15, and each line is looked up separately, so French and
    // English lines can stand in one box.
    EXPECT_EQ(refused(page, "Informations manquantes"), "Le fabricant manque.\rChoisir au moins UN essai.\r");
    page.choices.BANDLIST[0] = "100";
    page.choices.AMPACCLIST = "x";
    // With boxes typed in, the ErrMsg14 line is gone, and the two lines without a key appear in
    // English.
    EXPECT_EQ(refused(page, "Informations manquantes"),
              "Le fabricant manque.\rLa bande passante doit être en MHz\r"
              "Amplitude accuracy must be a number (percentage only). " +
                  testsupport::TypedRefusal("x") +
                  "\r"
                  "Missing amplitude information (CH/FROM/TO/ACCURACY).\r");
}

} // namespace
