// The unit-sourced, manual value, oscilloscope, yes/no and prompt screens in another language,
// the budget's noise box and Uncerts button of the measuring screens, and their scale picture.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens-forms/DeviationScale.h"
#include "calibration-run/testing/screens-forms/GenForm.h"
#include "calibration-run/testing/screens-forms/PromptScreens.h"
#include "calibration-run/testing/screens-forms/ScopeForm.h"
#include "calibration-run/testing/screens-forms/ScreenSeen.h"
#include "calibration-run/testing/screens-forms/ValueForm.h"
#include "calibration-run/testing/screens-forms/YNform.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/files/FileLayer.h"
#include "common/services/Clock.h"

#include "KeyChecks.h"
#include "LabFixture.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {

namespace tables = runval::screen_tables;

// The run's side of the screens: nothing asked, nothing left.
class QuietHost : public runval::MulFormHost {
public:
    // Keeps the codes in call order in `actions`, so that a test can look at what a screen asked
    // of the run.
    void TestAction(const QString& code) override { actions << code; }
    // False with the list untouched stands for a choice that was not made, so a screen that asks
    // gets no index out of it.
    bool SelectListIndex(int, QStringList&) override { return false; }
    int OutOfSpecPrompt(const QString&) override { return 5; }
    int failMessageMode() const override { return 0; }
    void ShowAbortDialog() override {}
    QStringList actions;
};

// The budget: each computation answered with the next text, the noise choices fixed.
class BudgetHooks : public runval::ScreenHooks {
public:
    // The call is recorded before it is answered, so `calls` also holds the requests that got
    // nothing. Answers are used up from the front. Once they run out the result is an empty
    // QString, which the budget test relies on for its "gives nothing" step.
    QString CalcTestUncertainty(const QString& noise, bool showBreakdown, double /*nominal*/) override {
        calls.push_back({noise, showBreakdown});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    // `selected` is written without a null check, so the caller must pass a real string. The
    // preselected noise is the second entry on purpose: a test can then move to index 0 and tell
    // the new choice from the one the box started with.
    QStringList NoiseChoices(QString* selected) override {
        *selected = QStringLiteral("20uV");
        return {QStringLiteral("10uV"), QStringLiteral("20uV")};
    }
    // The noise asked for and whether the breakdown was wanted, oldest first. Nothing here empties
    // it, so a test that counts calls over several screens clears it itself.
    std::vector<std::pair<QString, bool>> calls;
    // Texts for the coming computations, first one next. A test assigns the whole list before the
    // screen's logic is loaded, because loading may already take one.
    QStringList answers;
};

class ScreenLanguageForms : public ::testing::Test {
protected:
    // The body already uses `lab` and `run`. This works because members with initialisers are
    // complete before a constructor body starts.
    ScreenLanguageForms() : lab(testsupport::LabFixture::Options{false, false}) {
        using C = testsupport::LabFixture::Caption;
        std::vector<C> french;
        // Crosses the four form tables with the seven shared keys, which makes 28 rows. The same
        // key is stored once per table because a screen looks its words up in its own table.
        for (const QString& table :
             {tables::kGenForm, tables::kValueForm, tables::kScopeForm, tables::kYNform})
            for (const auto& [key, text] : {std::pair{"Fault", "&Defaut"},
                                            {"Restart this test", "&Recommencer"},
                                            {"Next", "&Suivant >>"},
                                            {"FAILHIGH", "ECHEC (HAUT)"},
                                            {"FAILLOW", "ECHEC (BAS)"},
                                            {"Number", "Numero"},
                                            {"% Spec", "% Spec."}})
                french.push_back({table, key, text});
        // Rows that belong to one screen. Some keys are left out on purpose, such as "Coarse
        // Adjust", "Test Title" and the text prompt's "Next": the tests expect the English design
        // text to stay there. Adding such a row would break those checks.
        const std::vector<C> own{
            {tables::kGenForm, "Uncerts", "Incert."},
            {tables::kGenForm, "Uncertainty", "Incertitude"},
            {tables::kGenForm, "NoiseFlicker", "Bruit"},
            {tables::kValueForm, "Uncertainties", "Incertitudes"},
            {tables::kValueForm, "Manual Input", "Saisie manuelle"},
            {tables::kValueForm, "Enter reading displayed on instrument",
             "Entrez la lecture de l'instrument"},
            {tables::kScopeForm, "Enter rise time in nano seconds", "Entrez le temps de montee en ns"},
            {tables::kScopeForm, "Bandwidth", "Bande passante"},
            {tables::kScopeForm, "Fine", "Fin"},
            {tables::kYNform, "YES", "OUI"},
            {tables::kYNform, "NO", "NON"},
            {tables::kYNform, "Pass", "BON"},
            {tables::kYNform, "Fail", "MAUVAIS"},
            {tables::kPicturePrompt, "Next", "&Continuer >>"},
            {tables::kPicturePrompt, "Test Number", "Essai no : "},
            {tables::kPicturePrompt, "Before Test Picture Screen", "Image avant l'essai"},
            {tables::kTextPrompt, "Test Number", "Essai numero"},
            {tables::kTextPrompt, "Nominal Value", "Valeur nominale"},
            {tables::kTextPrompt, "Cold Junction", "Soudure froide"},
            {tables::kTextPrompt, "Auto", "&Automatique"},
            {tables::kTextPrompt, "Manual", "&Manuelle"},
        };
        french.insert(french.end(), own.begin(), own.end());
        // The database has to exist before a screen asks for words, so it is written here, ahead
        // of the paths that lead to it.
        lab.makeLanguage("French", french);
        // Name and database path belong together. `useGerman` changes both, while
        // `englishValueTest` and the screenshot loop change the name alone and leave the path on
        // the French file, so that setting the name back to "French" is enough.
        program.Paths.LanguageName = "French";
        program.Paths.LanguageDatabasePath =
            common::files::join(lab.languages(), QStringLiteral("French.mdb"));
        run.RunResults.reset(2);
        // Number and title show up in the text prompt's window title, which is expected as "Essai
        // numero 1 : Check [...]". Changing either one here changes that text.
        run.TestNumber = 1;
        run.TestSection = 1;
        run.ValuePattern = "0.000";
        run.ReadingPattern = "0.000";
        run.CurrentTest.Title = "Check";
    }
    // Reads the caption of the child with this object name. A missing child, or one of another
    // type than `W`, counts as a failure but does not stop the test: the helper returns an empty
    // string and the comparison that follows fails too.
    template <typename W> QString text(QWidget* w, const char* name) {
        auto* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        // QGroupBox has a title() and no text(). The choice has to be made at compile time, since
        // a plain `if` would still compile both branches for every `W`.
        if constexpr (std::is_same_v<W, QGroupBox>)
            return c ? c->title() : QString();
        else
            return c ? c->text() : QString();
    }
    // A manual value test of 10 V +/- 0.1 V in English.
    void englishValueTest() {
        // Changes the name and not the database path, so a test can go back to French later by
        // setting the name again.
        program.Paths.LanguageName = "English";
        run.CurrentTest.TestKind = "Value";
        run.CurrentTest.NominalText = "10V";
        run.CurrentTest.PlusLimitText = "0.1V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.MinusLimitText = "0.1V";
        // `Limits` is derived from the two limit texts and does not follow them by itself. This
        // call has to come after both texts are in place. The same holds for the tests below,
        // which compute it again whenever they change a limit text.
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    }
    // A unit-sourced test of `kind`, 10 V +/- 0.1 V, read by the demo meter.
    void demoSourceTest(const QString& kind, const QString& uncertainty) {
        // Leaves `MinusLimitText` as it was. Tests that go on from here to the manual value screen
        // therefore fill it in themselves and compute `Limits` again.
        run.CurrentTest.TestKind = kind;
        run.CurrentTest.NominalText = "10V";
        run.CurrentTest.PlusLimitText = "0.1V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.UncertaintyText = uncertainty;
        run.CurrentTest.ModelCode = "DEMO";
    }
    // German rows of the texts the measuring screens write while they run, as the run's language.
    void useGerman() {
        // Holds the running texts and none of the button captions, so in German the buttons have
        // no row to take their words from. The oscilloscope table also lacks the out-of-spec
        // texts, which the last step of the German test depends on.
        lab.makeLanguage(
            "German",
            {
                {tables::kGenForm, "Stabilising", "Stabilisierung"},
                {tables::kGenForm, "Averaging", "Mittelwertbildung..."},
                {tables::kGenForm, "ReleaseButtonMsgTitle", "Sicherheitswarnung"},
                {tables::kGenForm, "ReleaseButtonMsg1", "Bitte die TEST-Taste des Pruefgeraets loslassen."},
                {tables::kGenForm, "ReleaseButtonMsg2", "Mit OK weiter."},
                {tables::kGenForm, "CurrentReadingMsg1", "Der aktuelle Messwert betraegt"},
                {tables::kGenForm, "CurrentReadingMsg2", "% der Geraetespezifikation :"},
                {tables::kGenForm, "CheckConnections", "ANSCHLUESSE / AUSGANG PRUEFEN"},
                {tables::kGenForm, "AUTO STEP OFF", "AUTOMATIK AUS"},
                {tables::kValueForm, "WithinSpecMsg1", "Der Messwert betraegt"},
                {tables::kValueForm, "WithinSpecMsg2", "% der Spezifikation :"},
                {tables::kScopeForm, "CalibratorNotSetupMsgTitle",
                 "Oszilloskop-Kalibrator nicht eingerichtet"},
                {tables::kScopeForm, "CalibratorNotSetupMsg", "Kein Oszilloskop-Kalibrator eingerichtet."},
            });
        // Name and path move together here, because the German rows are in a file of their own.
        // Captions have to be read after this call to come out in German.
        program.Paths.LanguageName = "German";
        program.Paths.LanguageDatabasePath =
            common::files::join(lab.languages(), QStringLiteral("German.mdb"));
    }
    // The buttons and labels every measuring screen shares.
    void expectSharedCaptions(QWidget* form) {
        // Holds for the three measuring forms, because the constructor wrote these keys into each
        // of their tables. The ampersand is part of the row's text and marks the access key.
        EXPECT_EQ(text<QPushButton>(form, "FaultBut"), "&Defaut");
        EXPECT_EQ(text<QPushButton>(form, "RepBut"), "&Recommencer");
        EXPECT_EQ(text<QPushButton>(form, "EntBut"), "&Suivant >>");
    }

    // Declared ahead of the other members so that it is destroyed last, after the run and the
    // dialogs that were used with its files.
    testsupport::LabFixture lab;
    runval::RunContext program;
    runval::RunSetup setup;
    // Built from `program` and `setup`, so it must stay below both: members are initialised in the
    // order of their declaration, whatever the constructor lists.
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    BudgetHooks hooks;
    QuietHost host;
    // The engineer has seen `screen` (shown first when it is not): its keys act.
    void seen(runval::RunScreen& screen) {
        // Showing comes first, because a screen that was never on display cannot have been seen.
        // Tests call this before they send keys to a form.
        if (!screen.isVisible())
            screen.show();
        testsupport::seen(screen, keyClock);
    }
    // Apart from the local `clock` that tests hand to the unit-sourced logic, so marking a screen
    // as seen does not touch the time that logic works with.
    common::VirtualClock keyClock;
};

// Takes the three measuring screens one after the other over the same run. Each has its own block,
// so form and logic are gone before `CurrentTest` is changed for the next kind.
TEST_F(ScreenLanguageForms, MeasuringScreensTakeTheRowsWords) {
    common::VirtualClock clock;
    demoSourceTest("Falwick", "2mV");
    {
        // The logic is declared before the form that is built on it. Locals are destroyed in
        // reverse order, so the form goes first. Keep this order in every block of this kind.
        runval::GenFormLogic logic(run, dialogs, hooks, clock, nullptr, nullptr);
        ASSERT_TRUE(logic.load({}));
        runval::GenForm form(logic, host, dialogs);
        form.showValues("", "0.1V", "2mV");
        // Here the captions come after the values, and on the manual value screen below they come
        // before. Between them the two blocks show that the words hold in both orders.
        form.InitLang(runval::ScreenCaptions(run, tables::kGenForm));
        expectSharedCaptions(&form);
        EXPECT_EQ(text<QLabel>(&form, "Label1"), "ECHEC (HAUT)");
        EXPECT_EQ(text<QLabel>(&form, "Label2"), "ECHEC (BAS)");
        EXPECT_EQ(text<QLabel>(&form, "Panel3D4"), "Incertitude");
        EXPECT_EQ(text<QLabel>(&form, "NoiseLab"), "Bruit");
        EXPECT_EQ(text<QPushButton>(&form, "UncertBut"), "Incert.");
    }
    // `demoSourceTest` set no lower limit, so the step to a manual value test completes the pair
    // before the limits are computed again.
    run.CurrentTest.TestKind = "Value";
    run.CurrentTest.MinusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    {
        runval::ValueFormLogic logic(run, dialogs, hooks);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.InitLang(runval::ScreenCaptions(run, tables::kValueForm));
        // An empty prompt means the test brings none of its own. The box must then show the row's
        // standard question, even though this call comes after `InitLang`.
        form.showValues("", 0);
        expectSharedCaptions(&form);
        EXPECT_EQ(text<QLabel>(&form, "PromptBox"), "Entrez la lecture de l'instrument");
        // The row says "Saisie manuelle"; the screen adds the " >" itself. A translation must not
        // contain it.
        EXPECT_EQ(text<QLabel>(&form, "ManInputLab"), "Saisie manuelle >");
        // Same object name as on the unit-sourced screen but another key: "Uncertainties" here,
        // "Uncertainty" there. The two French words differ by the final "s", so a mixed-up key is
        // noticed.
        EXPECT_EQ(text<QLabel>(&form, "Panel3D4"), "Incertitudes");
        // The second call on the same form checks that a test's own prompt replaces the standard
        // question and is not translated or overwritten by it.
        form.showValues("Read the display", 0);
        EXPECT_EQ(text<QLabel>(&form, "PromptBox"), "Read the display") << "the test's own prompt stays";
    }
    run.CurrentTest.TestKind = "Harnlode";
    // With this function and keyboard input the screen asks for a rise time and labels the reading
    // as a bandwidth, which is what the two French rows below are for.
    run.CurrentTest.Function = "3";
    run.CurrentTest.InputMethod = "KB";
    run.CurrentTest.NominalText = "100MHz";
    run.CurrentTest.ModelCode = "9803";
    {
        runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
        logic.load();
        runval::ScopeForm form(logic, host, dialogs);
        form.InitLang(runval::ScreenCaptions(run, tables::kScopeForm));
        form.showValues(0);
        expectSharedCaptions(&form);
        EXPECT_EQ(text<QLabel>(&form, "PromptBox"), "Entrez le temps de montee en ns");
        // The leading space comes from the screen and not from the row, as with the headings of
        // the test list.
        EXPECT_EQ(text<QLabel>(&form, "ActReadPanel"), " Bande passante");
        EXPECT_EQ(text<QRadioButton>(&form, "X10_Opt"), "Fin");
        EXPECT_EQ(text<QRadioButton>(&form, "X50_Opt"), "Coarse Adjust") << "a key the row leaves out";
    }
}

// The test list's headings of the screens over the shared frame: the row's words, and both
// per-cent columns in the after-adjustment section, whichever comes first.
TEST_F(ScreenLanguageForms, TheTestListHeadingsTakeTheRowsWordsAndTheSection) {
    englishValueTest();
    // The database path still points to the French file, so the name alone brings the French rows
    // back.
    program.Paths.LanguageName = "French";
    runval::ValueFormLogic logic(run, dialogs, hooks);
    ASSERT_TRUE(logic.load());
    // `InitLang` and `showTest` both write the per-cent headings. Whichever runs second must not
    // undo the other: captions must keep the section's suffix, and the section must keep the row's
    // word.
    for (const bool captionsFirst : {true, false}) {
        SCOPED_TRACE(captionsFirst ? "captions first" : "section first");
        runval::ValueForm form(logic, host, dialogs);
        // Checked before either call, so these are the form's design texts. They make sure that
        // the changes seen further down come from the two calls.
        EXPECT_EQ(text<QLabel>(&form, "HeadPanel_1"), " Test Title");
        EXPECT_TRUE(form.findChild<QLabel*>("HeadPanel_5")->isHidden()) << "the As Found section";
        const runval::ScreenCaptions words(run, tables::kValueForm);
        if (captionsFirst)
            form.InitLang(words);
        // The last argument puts the list in the after-adjustment section. It is what brings the
        // second per-cent column into view.
        form.showTest("", "", {"1"}, 0, true);
        if (!captionsFirst)
            form.InitLang(words);
        EXPECT_EQ(text<QLabel>(&form, "HeadPanel_0"), " Numero");
        EXPECT_EQ(text<QLabel>(&form, "HeadPanel_1"), " Test Title") << "a key the row leaves out";
        // The row gives "% Spec."; the screen puts a space in front and the section mark behind.
        // That makes " % Spec. (B)" for one column and " % Spec. (F)" for the other.
        EXPECT_EQ(text<QLabel>(&form, "HeadPanel_4"), " % Spec. (B)");
        EXPECT_EQ(text<QLabel>(&form, "HeadPanel_5"), " % Spec. (F)");
        EXPECT_FALSE(form.findChild<QLabel*>("HeadPanel_5")->isHidden());
    }
}

TEST_F(ScreenLanguageForms, YesNoButtonsTakeTheRowsAnswerWords) {
    // Nominal and kind together choose the pair of words. For a "YesNo" test the nominal decides:
    // YES gives OUI/NON, PASS gives BON/MAUVAIS. For "PATLoad" the pass/fail words appear although
    // the nominal is NO.
    struct Case {
        const char* nominal;
        const char* kind;
        const char* left;
        const char* right;
    };
    // Each answer has an access key of its own on the screen: the first of its letters that
    // the screen's other buttons do not use.
    const Case cases[] = {{"YES", "YesNo", "&OUI", "&NON"},
                          {"PASS", "YesNo", "&BON", "&MAUVAIS"},
                          {"NO", "PATLoad", "&BON", "&MAUVAIS"}};
    // A new logic and form per case, since the answer words are settled from the run's test when
    // the logic is loaded and the form is filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nominal);
        run.CurrentTest.NominalText = c.nominal;
        run.CurrentTest.TestKind = c.kind;
        runval::YNformLogic logic(run, hooks);
        logic.load();
        runval::YNform form(logic, host, hooks);
        form.showAnswers("Is the display legible?");
        // The rows hold plain "OUI" and "NON" without an ampersand. The screen has to find the
        // access keys itself after translation, because the letters taken by the other buttons
        // change with the language as well.
        form.InitLang(runval::ScreenCaptions(run, tables::kYNform));
        EXPECT_EQ(text<QPushButton>(&form, "LeftButton"), c.left);
        EXPECT_EQ(text<QPushButton>(&form, "RightButton"), c.right);
        EXPECT_EQ(text<QPushButton>(&form, "FaultBut"), "&Defaut");
        // An empty list means that no two buttons answer to the same key. The French captions
        // already use D, R and S, so O, N, B and M are free for the answers.
        EXPECT_EQ(testsupport::repeatedAccessKeys(&form), QStringList());
    }
}

// The prompt screens get no `InitLang` call: they take the language from the run while they are
// constructed. Everything they show must therefore be set in the run beforehand.
TEST_F(ScreenLanguageForms, PromptScreensTakeTheRowsWords) {
    runval::PromptContent content;
    content.kind = runval::PromptFileKind::Text;
    // The callback does nothing, because this test never goes on from the screen.
    runval::BefTestScrn picture(run, content, [] {});
    EXPECT_EQ(picture.windowTitle(), "Image avant l'essai");
    EXPECT_EQ(text<QPushButton>(&picture, "OKBox"), "&Continuer >>");
    EXPECT_EQ(text<QLabel>(&picture, "label4"), "Essai no : ");

    // This kind and function give the text prompt its cold junction group, whose captions are
    // checked below.
    run.CurrentTest.TestKind = "Dorvanex";
    run.CurrentTest.Function = "13";
    run.CurrentTest.NominalText = "100C";
    runval::PmtScrn prompt(run, [] {});
    // Put together from two rows and the run: "Essai numero", then number 1 and title "Check",
    // then "Valeur nominale" with the nominal 100C in brackets. The trailing space is part of the
    // title.
    EXPECT_EQ(prompt.windowTitle(), "Essai numero 1 : Check [Valeur nominale 100C] ");
    EXPECT_EQ(text<QGroupBox>(&prompt, "CJFrame"), "Soudure froide");
    EXPECT_EQ(text<QRadioButton>(&prompt, "CJCOpt_0"), "&Automatique");
    EXPECT_EQ(text<QRadioButton>(&prompt, "CJCOpt_1"), "&Manuelle");
    // The French "Next" row of the prompts is in the picture prompt's table. The text prompt reads
    // its own table, finds none and keeps the design text.
    EXPECT_EQ(text<QPushButton>(&prompt, "ContBox"), "&Next >>") << "keeps its design caption";
}

// A test without a fixed uncertainty takes it from its budget at loading; the noise box then
// offers the budget's noise choices, a chosen noise computes it again silently and Uncerts
// with the breakdown. A fixed uncertainty shows neither.
TEST_F(ScreenLanguageForms, TheBudgetsNoiseBoxAndUncertsButton) {
    englishValueTest();
    run.CurrentTest.ModelCode = "3458";
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "budget");
        // Without this the second round would still see the calls of the first, and its check that
        // a fixed uncertainty asks for nothing would fail.
        hooks.calls.clear();
        // Three answers for three computations: 5mV at loading, 6mV for the chosen noise, 7mV for
        // Uncerts. A fourth request finds the list empty and gets an empty text.
        hooks.answers = {"5mV", "6mV", "7mV"};
        // An empty text is what makes the test one without a fixed uncertainty. It must be set
        // before `load`, where the budget is asked.
        run.CurrentTest.UncertaintyText = fixed ? "2mV" : "";
        runval::ValueFormLogic logic(run, dialogs, hooks);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showValues("", 0);
        auto* box = form.findChild<QLineEdit*>("UncertBox");
        auto* noise = form.findChild<QComboBox*>("NoiseCombo");
        auto* uncerts = form.findChild<QPushButton*>("UncertBut");
        ASSERT_TRUE(box && noise && uncerts);
        EXPECT_EQ(noise->isHidden(), fixed);
        EXPECT_EQ(uncerts->isHidden(), fixed);
        if (fixed) {
            EXPECT_TRUE(hooks.calls.empty());
            EXPECT_EQ(box->text(), "2mV");
            // The remaining steps work the noise box and Uncerts, which are hidden when the
            // uncertainty is fixed.
            continue;
        }
        ASSERT_EQ(hooks.calls.size(), 1u);
        // The first computation names no noise and wants no breakdown; the choice of 20uV shown in
        // the box comes from `NoiseChoices`.
        EXPECT_EQ(hooks.calls[0], std::make_pair(QString(), false));
        EXPECT_EQ(box->text(), "5mV");
        EXPECT_EQ(noise->count(), 2);
        EXPECT_EQ(noise->currentText(), "20uV");

        // Setting the index from code does not emit `activated`, which Qt keeps for a choice made
        // by the user. The test therefore emits it itself, and does so after the index is set so
        // that the screen reads 10uV.
        noise->setCurrentIndex(0);
        emit noise->activated(0);
        uncerts->click();
        ASSERT_EQ(hooks.calls.size(), 3u);
        EXPECT_EQ(hooks.calls[1], std::make_pair(QStringLiteral("10uV"), false));
        EXPECT_EQ(hooks.calls[2], std::make_pair(QStringLiteral("10uV"), true));
        // The click's answer, 7mV, has replaced the 6mV that the noise choice brought a moment
        // before.
        EXPECT_EQ(box->text(), "7mV");
        EXPECT_EQ(run.CurrentTest.UncertaintyText, "7mV") << "the result stores it";
        // A budget that gives nothing keeps the uncertainty as it is.
        uncerts->click();
        EXPECT_EQ(run.CurrentTest.UncertaintyText, "7mV");
        // The operator's own uncertainty is taken at once.
        box->clear();
        // Needed before typing, because the form's keys do not act until the screen has been seen.
        seen(form);
        // Typed key by key without Return: the run must hold the finished "1mV" as soon as the
        // last letter is in.
        QTest::keyClicks(box, "1mV");
        EXPECT_EQ(run.CurrentTest.UncertaintyText, "1mV");
    }
}

// The scale picture follows each reading: hidden pointer before the first, then the pointer
// at the reading's place, the end arrow for a reading off the scale.
TEST_F(ScreenLanguageForms, TheScalePictureFollowsTheReading) {
    englishValueTest();
    // Given in volts like the 0.1 V tolerance, which is the condition for the uncertainty bars
    // checked below.
    run.CurrentTest.UncertaintyText = "0.01V";
    run.CurrentTest.ModelCode = "DEMO";
    struct Case {
        const char* typed;
        bool pointer;
        double pointerLeft;
        bool rightArrow;
    };
    // 10.05 V is 50 % of spec: 3500 + 50 x 16.9, the pointer 280 twips on; 10.5 V is off the scale.
    for (const Case& c : {Case{"10.05", true, 4625, false}, Case{"10.5", false, 0, true}}) {
        SCOPED_TRACE(c.typed);
        runval::ValueFormLogic logic(run, dialogs, hooks);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showValues("", 0);
        auto* scale = form.findChild<runval::DeviationScale*>("ScalePic");
        ASSERT_NE(scale, nullptr);
        EXPECT_FALSE(scale->view().pointerShown) << "no reading yet";
        auto* entry = form.findChild<QLineEdit*>("ManEnt");
        seen(form);
        // Setting the text alone does not take the reading; the Return key that follows does. The
        // form must be seen first, or the key has no effect.
        entry->setText(c.typed);
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(scale->view().pointerShown, c.pointer);
        // For 10.5 V the deviation is 0.5 V against a tolerance of 0.1 V, so 500 % of spec. No
        // pointer is shown then and its position has no expected value.
        if (c.pointer) {
            // Compared with a margin because 16.9 has no exact binary form, so the computed place
            // may miss 4625 by a rounding error.
            EXPECT_NEAR(scale->view().pointerLeft, c.pointerLeft, 1e-9);
            EXPECT_TRUE(scale->view().barsShown) << "an uncertainty in the tolerance's unit";
        }
        EXPECT_EQ(scale->view().rightArrow, c.rightArrow);
    }
}

// The texts the screens write while they run come from the same rows: in German the
// unit-sourced screen's stabilising, averaging and safety texts and its question, the manual
// value screen's question, the oscilloscope screen's box; a key the row leaves out stays English.
TEST_F(ScreenLanguageForms, RunningTextsInGerman) {
    useGerman();
    common::VirtualClock clock;
    demoSourceTest("TestVolt", "1mV");
    // The label for auto step being off needs both: the run does not step by itself, while the
    // test would go on after a pass.
    run.AutoStep = false;
    run.CurrentTest.ProceedOnPass = "Y"; // a test that steps on by itself shows the auto-step state
    {
        runval::GenFormLogic logic(run, dialogs, hooks, clock, nullptr, nullptr);
        // Running texts are written by the logic, so it gets the caption table itself, before
        // loading. `InitLang` on the form covers the fixed captions and is not needed here.
        logic.setCaptions(runval::ScreenCaptions(run, tables::kGenForm).table());
        runval::GenFormRecord record;
        // With this delay field the stabilising count goes to 1 on the first pass and stands at 2
        // after the third. The sample number of 2 would bring the averaging text on the "Falwick"
        // screen further down, but not for this kind.
        record.delayField = "2N";
        record.minNoSamp = "2";
        ASSERT_TRUE(logic.load(record));
        runval::GenForm form(logic, host, dialogs);
        form.showValues("", "0.1V", "1mV");
        form.show();
        auto* stab = form.findChild<QLabel*>("StabInfoLab");
        ASSERT_NE(stab, nullptr);
        // `pass` does the work and `showPass` brings the result onto the form, so the label is
        // read after the second of them.
        logic.pass();
        form.showPass();
        EXPECT_EQ(stab->text(), "Stabilisierung[1]");
        EXPECT_EQ(form.findChild<QLabel*>("ShowASLab")->text(), "AUTOMATIK AUS");
        logic.pass();
        form.showPass();
        logic.pass();
        form.showPass();
        EXPECT_EQ(stab->text(), "Stabilisierung[2]") << "a tester output is never averaged";
        EXPECT_EQ(logic.look().checkConnectionsText(), "ANSCHLUESSE / AUSGANG PRUEFEN");

        // 150.4 appears as 150 without decimals. This question sets no space before the per-cent
        // sign, while the manual value screen's question has one ("200 %"). The difference is part
        // of the expected texts.
        EXPECT_EQ(logic.outOfSpecQuestion(150.4, "CurrentReadingMsg1", "CurrentReadingMsg2"),
                  "Der aktuelle Messwert betraegt 150% der Geraetespezifikation :");
        // Announced before the key that opens the message, since the dialog comes up during the
        // key press.
        dialogs.expectMessage("Sicherheitswarnung");
        run.StopRequest = false;
        seen(form);
        QTest::keyClick(&form, Qt::Key_Return);
        // Stops the test if no message came, because back() on an empty container is undefined.
        ASSERT_FALSE(dialogs.shown().empty());
        // The two rows are joined by two carriage returns, which leaves an empty line between
        // them.
        EXPECT_EQ(dialogs.shown().back().text,
                  "Bitte die TEST-Taste des Pruefgeraets loslassen.\r\rMit OK weiter.");
    }
    run.CurrentTest.TestKind = "Falwick";
    {
        runval::GenFormLogic logic(run, dialogs, hooks, clock, nullptr, nullptr);
        logic.setCaptions(runval::ScreenCaptions(run, tables::kGenForm).table());
        runval::GenFormRecord record;
        // No delay field this time, so the second pass already shows averaging instead of a
        // stabilising count.
        record.minNoSamp = "2";
        ASSERT_TRUE(logic.load(record));
        runval::GenForm form(logic, host, dialogs);
        form.showValues("", "0.1V", "1mV");
        logic.pass();
        logic.pass();
        form.showPass();
        EXPECT_EQ(form.findChild<QLabel*>("StabInfoLab")->text(), "Mittelwertbildung...");
    }
    run.CurrentTest.TestKind = "Value";
    run.CurrentTest.MinusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    {
        runval::ValueFormLogic logic(run, dialogs, hooks);
        logic.setCaptions(runval::ScreenCaptions(run, tables::kValueForm).table());
        ASSERT_TRUE(logic.load());
        // 10.2 V is 0.2 V above the nominal with 0.1 V allowed, hence the 200 % in the question.
        // The text is asked for after the reading has been taken, because it speaks of that
        // reading.
        ASSERT_EQ(logic.processReading("10.2"), runval::ValueFormLogic::Entry::Taken);
        EXPECT_EQ(logic.outOfSpecText(), "Der Messwert betraegt 200 % der Spezifikation :");
    }
    run.CurrentTest.TestKind = "Harnlode";
    run.CurrentTest.Function = "2";
    run.CurrentTest.ModelCode = "NONE";
    {
        // The message comes up inside `load`, which finds no calibrator for this model code, so it
        // must be expected before that call.
        dialogs.expectMessage("Oszilloskop-Kalibrator nicht eingerichtet");
        runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
        logic.setCaptions(runval::ScreenCaptions(run, tables::kScopeForm).table());
        logic.load();
        EXPECT_EQ(dialogs.shown().back().text, "Kein Oszilloskop-Kalibrator eingerichtet.");
        // The German oscilloscope table has no row for these two keys, so the English text stays.
        // The sign is dropped: -120 reads as 120%.
        EXPECT_EQ(logic.outOfSpecQuestion(-120, "WithinSpecMsg", "WithinSpecMsgTitle"),
                  "The current reading is 120% of instrument specification :")
            << "keys the row leaves out";
    }
}

// Saves pictures of the measuring screens in German while they run, each with a probable
// result (the bars flash): RUNVAL_SCREENS_SHOTS=<folder>, best under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ScreenLanguageForms, RunningScreenshotsInGerman) {
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RUNVAL_SCREENS_SHOTS to save the pictures";
    useGerman();
    const QStringList list{"  1 Output 10V         10.000V       ", "  2 Output 12V         12.000V       "};
    common::VirtualClock clock;
    // The wait runs the event loop, so the window is laid out and painted before it is grabbed.
    // `save` returns false when the file cannot be written, for example when the folder does not
    // exist, and that fails the test.
    const auto save = [&](QWidget& w, const QString& name) {
        w.show();
        w.activateWindow();
        QTest::qWait(300);
        EXPECT_TRUE(w.grab().save(folder + "/" + name + "-running-German.png")) << name.toStdString();
        QTest::qWait(600); // the other look of the flashing bars
        EXPECT_TRUE(w.grab().save(folder + "/" + name + "-running-German-flash.png")) << name.toStdString();
        w.hide();
    };
    demoSourceTest("Falwick", "90mV");
    run.CurrentTest.Title = "Output 10V";
    {
        runval::GenFormLogic logic(run, dialogs, hooks, clock, nullptr, nullptr);
        const runval::ScreenCaptions words(run, tables::kGenForm);
        logic.setCaptions(words.table());
        runval::GenFormRecord record;
        // Larger than the field in the German text test, where the count stood at 2 after three
        // passes; three passes are made here too.
        record.delayField = "9N";
        ASSERT_TRUE(logic.load(record));
        runval::GenForm form(logic, host, dialogs);
        form.showTest(words.caption("Signal Source Calibration", "Signal Source Calibration"), words.title(),
                      list, 0);
        form.showValues("Set the supply to 10 V", "0.1V", "90mV");
        form.InitLang(words);
        // The passes are made without painting in between; the one `showPass` afterwards draws the
        // state after the third.
        for (int i = 0; i < 3; ++i)
            logic.pass();
        form.showPass();
        save(form, "GenForm");
    }
    run.CurrentTest.TestKind = "Value";
    run.CurrentTest.MinusLimitText = "0.2V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.UncertaintyText = "5mV";
    {
        runval::ValueFormLogic logic(run, dialogs, hooks);
        const runval::ScreenCaptions words(run, tables::kValueForm);
        logic.setCaptions(words.table());
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showTest(words.caption("Manual Input", "Manual Input"), words.title(), list, 0);
        form.InitLang(words);
        form.showValues("", 0);
        // The lower limit is 10 V - 0.2 V = 9.8 V. The reading is 3 mV inside it, less than the 5
        // mV uncertainty, so the result is only probable.
        logic.processReading("9.803");
        form.showReadback();
        save(form, "ValueForm");
    }
    run.CurrentTest.TestKind = "Harnlode";
    run.CurrentTest.Title = "Amplitude 10mV/div";
    run.CurrentTest.Function = "1";
    run.CurrentTest.InputMethod = "Dev";
    run.CurrentTest.NominalText = "10mV";
    // The same 10 mV as a number. Text and number are set separately and have to be kept in step
    // by hand.
    run.CurrentTest.NominalNumber = 0.01;
    run.CurrentTest.PlusLimitText = "2mV";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.UncertaintyText = "0.5mV";
    // Eight divisions at 10 mV make an output of 80 mV. The 2 % adjustment below is 1.6 mV of
    // that, which is 80 % of the 2 mV limit. The 0.4 mV left is less than the 0.5 mV uncertainty,
    // so this result is probable as well.
    run.CurrentTest.GraticuleHeight = "8";
    run.CurrentTest.ModelCode = "9803";
    {
        runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
        const runval::ScreenCaptions words(run, tables::kScopeForm);
        logic.setCaptions(words.table());
        logic.load();
        runval::ScopeForm form(logic, host, dialogs);
        form.showTest(words.caption("Oscilloscope Calibration", "Oscilloscope Calibration"), words.title(),
                      list, 0);
        form.InitLang(words);
        form.showValues(0);
        // Coarse has to be chosen before the bar moves, since the two moves are meant as coarse
        // steps.
        form.findChild<QRadioButton*>("X50_Opt")->setChecked(true);
        auto* bar = form.findChild<QScrollBar*>("AdjustScroll");
        bar->setValue(bar->value() + 10); // two coarse steps up: 2 % of the output, 80 % of spec
        bar->setValue(bar->value() + 10);
        save(form, "ScopeForm");
    }
}

// Saves a picture of each screen in English and in French with a test on it (to look at them
// as their user would): RUNVAL_SCREENS_SHOTS=<folder>, best under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ScreenLanguageForms, Screenshots) {
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RUNVAL_SCREENS_SHOTS to save the pictures";
    const QStringList list{"  1 Output 5V           5.000V        5.0210V   42",
                           "  2 Output 12V         12.000V       ", "  3 Current limit 1A    1.000A       "};
    common::VirtualClock clock;
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("French")}) {
        program.Paths.LanguageName = language;
        // Defined inside the loop because the file name carries the language of the round.
        const auto save = [&](QWidget& w, const QString& name) {
            w.show();
            w.activateWindow();
            QTest::qWait(300);
            EXPECT_TRUE(w.grab().save(folder + "/" + name + "-" + language + ".png")) << name.toStdString();
            w.hide();
        };
        // Starts the round from an empty test. Otherwise the French round would begin with the
        // function, prompt and limits left by the last screens of the English one.
        run.CurrentTest = {};
        run.CurrentTest.Title = "Output 5V";
        run.CurrentTest.TestKind = "Falwick";
        run.CurrentTest.NominalText = "5V";
        run.CurrentTest.PlusLimitText = "50mV";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.ModelCode = "DEMO";
        run.CurrentTest.UncertaintyText = "";
        run.ReadingPattern = "0.0000";
        {
            // A budget on the multimeter gives the noise box and Uncerts.
            run.CurrentTest.ModelCode = "3458";
            hooks.answers = {"1.2mV"};
            runval::GenFormLogic logic(run, dialogs, hooks, clock, nullptr, nullptr);
            ASSERT_TRUE(logic.load({}));
            // The multimeter code is needed while loading, to get the budget and its noise box.
            // The readings then come from the demo meter, so the code is put back before the loop
            // runs.
            run.CurrentTest.ModelCode = "DEMO";
            runval::GenForm form(logic, host, dialogs);
            const runval::ScreenCaptions words(run, tables::kGenForm);
            form.showTest(words.caption("Signal Source Calibration", "Signal Source Calibration"),
                          words.title(), list, 0);
            // The uncertainty is read from the run after `load`, which has replaced the empty text
            // by the budget's answer.
            form.showValues("Set the supply to 5 V and press Next when the reading has settled", "50mV",
                            run.CurrentTest.UncertaintyText);
            form.InitLang(words);
            int passes = 0;
            // The loop calls back after a pass. The flag is written each time and becomes true on
            // the fifth, which ends the loop with a settled picture on the form.
            logic.runLoop([&] {
                form.showPass();
                run.StopRequest = ++passes == 5;
            });
            save(form, "GenForm");
        }
        run.CurrentTest.TestKind = "Value";
        run.CurrentTest.Title = "Output ripple";
        run.CurrentTest.NominalText = "10mV";
        run.CurrentTest.PlusLimitText = "5mV";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        // The test allows 10 mV to 15 mV and nothing below the nominal, so the limits are computed
        // once more with the lower text in place.
        run.CurrentTest.MinusLimitText = "0mV";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.UncertaintyText = "0.5mV";
        {
            runval::ValueFormLogic logic(run, dialogs, hooks);
            ASSERT_TRUE(logic.load());
            runval::ValueForm form(logic, host, dialogs);
            const runval::ScreenCaptions words(run, tables::kValueForm);
            form.showTest(words.caption("Manual Input", "Manual Input"), words.title(), list, 2);
            form.InitLang(words);
            form.showValues("", 0);
            auto* entry = form.findChild<QLineEdit*>("ManEnt");
            // No Return follows, so the picture shows an entry still being typed: 11.5.
            entry->setText("11.5");
            save(form, "ValueForm");
        }
        run.CurrentTest.TestKind = "Harnlode";
        run.CurrentTest.Title = "Rise time";
        run.CurrentTest.Function = "3";
        run.CurrentTest.InputMethod = "KB";
        run.CurrentTest.NominalText = "100MHz";
        // 100 MHz in Hz, the number that goes with the nominal text.
        run.CurrentTest.NominalNumber = 100e6;
        run.CurrentTest.PlusLimitText = "0";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.ModelCode = "9803";
        {
            runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
            logic.load();
            runval::ScopeForm form(logic, host, dialogs);
            const runval::ScreenCaptions words(run, tables::kScopeForm);
            form.showTest(words.caption("Oscilloscope Calibration", "Oscilloscope Calibration"),
                          words.title(), list, 0);
            form.InitLang(words);
            form.showValues(0);
            save(form, "ScopeForm");
        }
        run.CurrentTest.TestKind = "YesNo";
        run.CurrentTest.NominalText = "YES";
        run.CurrentTest.Title = "Display legible";
        {
            runval::YNformLogic logic(run, hooks);
            logic.load();
            runval::YNform form(logic, host, hooks);
            const runval::ScreenCaptions words(run, tables::kYNform);
            form.showTest(words.caption("Manual Input", "Manual Input"), words.title(), list, 2);
            form.showAnswers("Is the front panel display legible?");
            form.InitLang(words);
            save(form, "YNform");
        }
        {
            runval::PromptContent content;
            content.kind = runval::PromptFileKind::Text;
            // The empty string stands for a blank line between the two instructions.
            content.lines = {"Connect the red lead to HI", "", "Connect the black lead to LO"};
            content.promptText = "Connect the leads as shown, then press Next";
            run.CurrentTest.Title = "DCV 10V";
            runval::BefTestScrn form(run, content, [] {});
            save(form, "BefTestScrn");
        }
        // The same kind and function as in the prompt test, so that the picture includes the cold
        // junction group.
        run.CurrentTest.TestKind = "Dorvanex";
        run.CurrentTest.Function = "13";
        run.CurrentTest.Title = "Type K 100C";
        run.CurrentTest.NominalText = "100C";
        run.CurrentTest.BeforeTestPrompt = "Connect the type K thermocouple lead";
        // Set before the prompt is built, because that screen takes what it shows during
        // construction.
        setup.ColdJunctionTemp = "20.0";
        {
            runval::PmtScrn form(run, [] {});
            save(form, "PmtScrn");
        }
    }
}

} // namespace
