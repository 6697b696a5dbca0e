// Calibration options: the section code, the screen's choices after preparation, Next for
// each kind of run, the existing-results screen, and the form's named controls.

#include "../../testing/sequencer/SequencerFixture.h"

#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "KeyChecks.h"
#include "TempDir.h"
#include "Waits.h"

#include <map>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <tuple>

using namespace seqtest;
using runval::CalOptionInputs;
using runval::CalOptionsLogic;
using runval::RecallCounts;
using Outcome = runval::CalOptionsLogic::Outcome;

// Each of the eight combinations has a code of its own, and mains adds 10 to it: all three
// sections give 4, or 14 with mains.
TEST(CalOptions, SectionCodeTable) {
    struct Case {
        bool asFound, adjustment, afterAdjustment;
        int code;
    };
    // The fields run As Found, adjustment, After Adjustment, so {true, false, true, 7} is both
    // sets of readings with no adjustment between them.
    const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, false, true, 2},
                          {false, true, true, 3},   {true, true, true, 4},   {false, true, false, 5},
                          {true, true, false, 6},   {true, false, true, 7}};
    for (const auto& c : cases)
        for (bool mains : {false, true}) {
            // CalOptionInputs takes After Adjustment before adjustment, the other way round from
            // Case. Both are plain bools, so a swapped pair would compile and give another code:
            // adjustment alone is 5, After Adjustment alone is 2.
            const int code =
                runval::CalSectionCode(CalOptionInputs{c.asFound, c.afterAdjustment, c.adjustment, mains});
            EXPECT_EQ(code, c.code + (mains ? 10 : 0));
            // Two rules decide acceptance. Code 7 is refused with or without mains (7 and 17);
            // code 0, nothing chosen, is refused by itself but accepted as 10, when mains is the
            // only section.
            EXPECT_EQ(runval::CalSectionAccepted(code), c.code != 7 && (mains || c.code != 0)) << code;
        }
}

namespace {

// The options screen's logic wired to a sequencer over records in memory, with the
// routines of other screens recorded.
class OptionsTest : public SequencerTest {
protected:
    // The logic is built once, yet the tests go on changing setup and program afterwards and
    // expect the next call to see the new values.
    OptionsTest() {
        make({test("1"), test("2"), test("3")});
        logic = std::make_unique<CalOptionsLogic>(runval::SetUpRun{program, setup}, dialogs, clock, hooks);
    }

    // Prepare, position and load are logged and then passed to the real sequencer, so a test can
    // check both the order of the calls and the screens they lead to. The remaining hooks answer
    // from the fixture's fields or only log.
    struct RecordingHooks : runval::CalOptionsHooks {
        explicit RecordingHooks(OptionsTest& t) : t(t) {}
        void PrepareProcedure() override {
            t.log.push_back("prepare");
            t.seq->PrepareProcedure();
        }
        // Read from the run at the time of the call, so the answer reflects the latest
        // preparation. Neither this hook nor LastCustMemo is logged, so their calls do not appear
        // in the sequences the tests compare.
        runval::PreparedSections preparedSections() override {
            return {t.run.AsFoundEnd, t.run.AdjustmentStart, t.run.MainsStart};
        }
        void PositionRunStart() override {
            t.log.push_back("position");
            t.seq->PositionRunStart();
        }
        void LoadCurrentTest() override {
            t.log.push_back("load");
            t.seq->LoadCurrentTest();
        }
        QString LastCustMemo() override { return t.memo; }
        // Stands in for reading stored results: it returns the counts the test has set and, when
        // there are As Found ones, puts a reading in row 1. A later check of that row shows
        // whether the reading outlived the rest of the run. Without the row check, a recall before
        // the rows exist would ask for a missing row.
        RecallCounts RecallResults() override {
            t.log.push_back("recall");
            if (t.recall.asFound > 0 && t.run.RunResults.hasRow(1)) // the As Found readings come back
                t.run.RunResults.row(1)[runval::ResultRow::Result_Value_B] = "1.00V";
            return t.recall;
        }
        void ShowReLoadForm() override { t.log.push_back("reload"); }
        // The word itself is logged, with no prefix, so a menu change appears in the log as
        // "ENTERCAL".
        void SetMenuState(const QString& word) override { t.log.push_back(word); }
        runval::LookupOutcome LoadInstrumentDetails() override {
            t.log.push_back("details");
            return t.details;
        }
        void LoadRecoveryFile(const QString& id) override { t.log.push_back("recover " + id); }
        void Beep() override { t.log.push_back("beep"); }
        OptionsTest& t;
    };

    // Declared before logic, so logic is destroyed first and the hooks it was given outlive it.
    RecordingHooks hooks{*this};
    std::unique_ptr<CalOptionsLogic> logic;
    // Calls in the order they were made. Tests clear it after Load, because Load logs its own
    // preparation and would otherwise head the sequence expected of Next.
    std::vector<QString> log;
    QString memo;
    // In the brace lists below, the values are the As Found count, the After Adjustment count, and
    // the flag that makes ReloadNext refuse with its "unable to start" box.
    RecallCounts recall;
    runval::LookupOutcome details = runval::LookupOutcome::Found; // the unit's lookup
};

} // namespace

TEST_F(OptionsTest, LoadPreparesAndPreselects) {
    struct Case {
        QString status;
        int autoOption;
        bool asFoundSelected, afterSelected, asFoundEnabled;
        QString caption;
    };
    const Case cases[] = {
        {"A", 2, false, true, true, "A&s Found Readings"},
        {"A", 1, true, false, true, "A&s Found Readings"},
        {"*", 0, false, false, true, "A&s Found Readings"},
        {"I", 1, false, true, false, "As Found [Already Completed : Status = I]"},
    };
    // All cases share one logic object, so a selection must not carry over: the third case expects
    // neither option although the second selected As Found.
    for (const auto& c : cases) {
        setup.Unit.InstStatusCode = c.status;
        program.Options.OptAutoCalOption = c.autoOption;
        const auto view = logic->Load();
        EXPECT_EQ(view.asFoundSelected, c.asFoundSelected) << c.status.toStdString() << c.autoOption;
        EXPECT_EQ(view.afterAdjustmentSelected, c.afterSelected);
        EXPECT_EQ(view.asFoundEnabled, c.asFoundEnabled);
        EXPECT_EQ(view.asFoundCaption, c.caption);
        EXPECT_FALSE(view.adjustmentEnabled); // preparation finds no section starts
        EXPECT_FALSE(view.mainsEnabled);
    }
    // Four loads have each prepared the same three records; the count is that of one preparation,
    // not a running total of 12.
    EXPECT_EQ(run.TestCount, 3);

    // Comments and recovery are both driven by a value being present: a memo makes the comments
    // show, and a recovery id makes Load call the recovery hook.
    memo = "Calibrate at 23C";
    setup.Unit.RecoverInstId = "B0000001";
    const auto view = logic->Load();
    EXPECT_TRUE(view.customerCommentsShown);
    EXPECT_EQ(view.customerComments, "Calibrate at 23C");
    // Recovery has to be the last hook Load calls, after the preparation.
    EXPECT_EQ(log.back(), "recover B0000001");
    // Load empties the id once it has used it, so another Load does not find the same unit to
    // recover.
    EXPECT_TRUE(setup.Unit.RecoverInstId.isEmpty());
}

TEST_F(OptionsTest, NextWithoutAnOptionBeepsAndStays) {
    logic->Load();
    log.clear();
    // The three refused choices: nothing at all (code 0), both sets of readings without adjustment
    // (code 7), and the same with mains (code 17), which shows that mains does not rescue it.
    for (const CalOptionInputs& in : {CalOptionInputs{}, CalOptionInputs{true, true, false, false},
                                      CalOptionInputs{true, true, false, true}}) {
        // The box is expected here by its text and its title is checked afterwards; other tests
        // expect a box by its title.
        dialogs.expectMessage("Please select a calibration option before proceeding.");
        EXPECT_EQ(logic->Next(in), Outcome::Stays);
        EXPECT_EQ(dialogs.last().title, "Calibration Options");
    }
    EXPECT_EQ(log, (std::vector<QString>{"beep", "beep", "beep"})); // no menu state, no test
}

// Only an After Adjustment choice looks for earlier results: this known unit, run kind 1, starts
// As Found with no "recall" in the log.
TEST_F(OptionsTest, AsFoundStartsAtTheFirstTest) {
    setup.RunKind = 1;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{true, false, false, false}), Outcome::Closed);
    // Position comes before load, because it sets the test that load then shows. The menu changes
    // last, once the run has started.
    EXPECT_EQ(log, (std::vector<QString>{"position", "load", "ENTERCAL"}));
    EXPECT_EQ(setup.CalSection, 1);
    // Each visit is a pass and a test number: pass 1 is As Found, pass 3 After Adjustment.
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{1, 1}}));
    // Seconds since midnight: 9 * 3600 = 32400.
    EXPECT_DOUBLE_EQ(setup.RunStartTime, 9 * 3600); // the virtual clock starts at 09:00
}

// Run kind 0 goes straight to the first test: the choice is After Adjustment, as in the next two
// tests, but nothing is recalled.
TEST_F(OptionsTest, NewUnitAfterAdjustmentStartsAtOnce) {
    setup.RunKind = 0;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{false, true, false, false}), Outcome::Closed);
    EXPECT_EQ(log, (std::vector<QString>{"position", "load", "ENTERCAL"}));
    answerAll();
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
}

// With After Adjustment results but no As Found ones there is nothing to append to, so no question
// is put. The recall comes after the first positioning, and the run is then prepared and
// positioned again before the first test loads.
TEST_F(OptionsTest, KnownUnitWithOnlyAfterAdjustmentResultsStartsANewCertificate) {
    setup.RunKind = 1;
    recall.afterAdjustment = 3;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{false, true, false, false}), Outcome::Closed);
    EXPECT_EQ(log, (std::vector<QString>{"position", "recall", "prepare", "position", "load", "ENTERCAL"}));
    EXPECT_EQ(setup.RunKind, 1);
}

// As Found results open the existing-results screen instead of a test. The run starts only when
// ReloadNext is called with the operator's choice.
TEST_F(OptionsTest, KnownUnitWithAsFoundResultsAppendsThemAsRunKindTwo) {
    setup.RunKind = 1;
    recall.asFound = 3;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{false, true, false, false}), Outcome::ReLoadOpened);
    EXPECT_EQ(log, (std::vector<QString>{"position", "recall", "reload", "ENTERCAL"}));
    // The menu has already changed, but no test screen may appear before the choice is made.
    EXPECT_TRUE(screens.shown.empty());

    // ReLoadForm: append, with no After Adjustment readings stored.
    log.clear();
    details = runval::LookupOutcome::Found;
    // ReloadNext can change these three in place, as the refusals below show, so they have to be
    // variables and not literals.
    bool newCert = false, append = true, appendEnabled = true;
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Closed);
    // Appending looks up the unit, recalls its results and loads, with no second "prepare" or
    // "position"; the pass still begins at test 1.
    EXPECT_EQ(log, (std::vector<QString>{"details", "recall", "load"}));
    EXPECT_EQ(setup.RunKind, 2);
    answerAll();
    // The After Adjustment pass over every record, the As Found reading kept.
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(run.RunResults.row(1)[runval::ResultRow::Result_Value_B], "1.00V");
}

// ReloadNext gives a different box for an unknown unit, for After Adjustment results already
// stored, and for the flag in the counts. The first leaves the choices as they were; the other two
// disable append and select the new certificate.
TEST_F(OptionsTest, ReloadRefusalsSteerToANewCertificate) {
    setup.Unit.CurCertNo = "C123";
    using runval::LookupOutcome;
    struct Case {
        LookupOutcome details;
        RecallCounts counts;
        QString title;
        bool disablesAppend;
    };
    const Case cases[] = {
        {LookupOutcome::NotFound, {}, "Load Existing Calibration Results", false},
        {LookupOutcome::Found, {2, 1, false}, "Existing 'After Adjustment' Results Already Exist", true},
        {LookupOutcome::Found, {2, 0, true}, "Load Existing Calibration Results", true},
    };
    for (const auto& c : cases) {
        details = c.details;
        recall = c.counts;
        // Set afresh for each case, since a refusal may have changed them in the one before.
        bool newCert = false, append = true, appendEnabled = true;
        dialogs.expectMessage(c.title);
        EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
        EXPECT_EQ(!appendEnabled, c.disablesAppend);
        EXPECT_EQ(newCert, c.disablesAppend);
    }
    // Boxes are kept in the order shown, from 0: index 1 is the second case's and index 2 the
    // third's.
    EXPECT_TRUE(dialogs.shown()[1].text.contains("(last certificate number is C123)."));
    EXPECT_TRUE(
        dialogs.shown()[2].text.startsWith("Unable To Start Calibration Run\r=========================\r\r"));

    // New certificate: asked while append is still offered; No leaves the screen.
    bool newCert = true, append = false, appendEnabled = true;
    // The No answer must leave all three values alone, because the next call passes the same ones
    // and expects to be asked again.
    dialogs.expectMessage("Start A New Certificate", common::MsgAnswer::No);
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
    dialogs.expectMessage("Start A New Certificate", common::MsgAnswer::Yes);
    log.clear();
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Closed);
    // A new certificate needs nothing from the stored results, so neither "details" nor "recall"
    // appears; the run is prepared from the start.
    EXPECT_EQ(log, (std::vector<QString>{"prepare", "position", "load"}));
    // Neither option: nothing happens.
    newCert = false;
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
}

// Checks the form by object name, so renaming a control in the form breaks this test even if the
// screen looks the same.
TEST_F(OptionsTest, FormCarriesTheNamedControlsAndStartsTheRun) {
    program.Options.OptAutoCalOption = 1;
    memo = "Handle with care";
    runval::CalOpt1 form(*logic);
    form.start();
    auto* asFound = form.findChild<QRadioButton*>("CalOption_0");
    auto* after = form.findChild<QRadioButton*>("CalOption_1");
    ASSERT_TRUE(asFound && after);
    for (const char* name : {"AdjChkOpt", "MainsChkOpt", "BefChkOpt", "AftChkOpt"}) {
        auto* box = form.findChild<QCheckBox*>(name);
        ASSERT_TRUE(box) << name;
        // isHidden() reports a control hidden explicitly, whether or not its window is on the
        // screen; isVisible() would also be false for a control in a window not yet shown.
        EXPECT_TRUE(box->isHidden()) << name;
    }
    EXPECT_TRUE(asFound->isChecked());
    EXPECT_EQ(form.findChild<QLabel*>("CustComLab")->text(), "Handle with care");
    EXPECT_FALSE(form.findChild<QGroupBox*>("CustComFrame")->isHidden());
    EXPECT_EQ(form.findChild<QPushButton*>("EntBut")->text(), "&Next >>");
    ASSERT_TRUE(form.findChild<QLabel*>("InstructLab"));
    // click() runs the handler before it returns, so the closed form and the first test can be
    // checked at once.
    form.findChild<QPushButton*>("EntBut")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(log.back(), "ENTERCAL");
}

// The keys start on the option the laboratory's options preselect, and Enter goes on with
// it: After Adjustment preselected below an As Found that is offered too.
TEST_F(OptionsTest, TheKeysStartOnThePreselectedOptionWhichEnterGoesOnWith) {
    const struct {
        int autoOption;
        const char* keysStart;
        int section; // the section Enter starts
    } cases[] = {{1, "CalOption_0", 1}, {2, "CalOption_1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoOption);
        // The previous pass has started a run and changed this state. Run kind 0 lets After
        // Adjustment start with no recall, and status A keeps As Found enabled.
        setup.RunKind = 0;
        setup.CalSection = 0;
        setup.Unit.InstStatusCode = "A";
        program.Options.OptAutoCalOption = c.autoOption;
        runval::CalOpt1 form(*logic);
        form.start();
        // There is a focus widget only while a window of the application is active, so the form
        // must be active before the focus is read.
        ASSERT_TRUE(testsupport::showActive(form));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.keysStart);
        EXPECT_TRUE(form.findChild<QRadioButton*>(c.keysStart)->isChecked());
        // As Found is enabled in both cases, so with option 2 the focus has skipped a control that
        // could have taken it.
        EXPECT_TRUE(form.findChild<QRadioButton*>("CalOption_0")->isEnabled());
        // Enter goes to the radio button that has the focus, not to the Next button, so the form
        // itself must act on it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(setup.CalSection, c.section);
    }
}

TEST_F(OptionsTest, ReloadFormOffersOnlyANewCertificateAfterAMismatch) {
    logic->Load();
    details = runval::LookupOutcome::Found;
    // Two As Found results and no After Adjustment ones would allow an append; the flag alone
    // causes the refusal.
    recall = RecallCounts{2, 0, true};
    runval::ReLoadForm form(*logic, "B0000001");
    auto* append = form.findChild<QRadioButton*>("RecAsFoundOpt");
    auto* fresh = form.findChild<QRadioButton*>("StartNewCertOpt");
    ASSERT_TRUE(append && fresh);
    EXPECT_TRUE(append->isChecked());
    dialogs.expectMessage("Load Existing Calibration Results");
    form.findChild<QPushButton*>("NextBut")->click();
    // The values ReloadNext changed must come back to the controls, or the second click would send
    // the refused choice again.
    EXPECT_FALSE(append->isEnabled());
    EXPECT_TRUE(fresh->isChecked());
    // Append is no longer offered: the new certificate starts without a question.
    log.clear();
    form.findChild<QPushButton*>("NextBut")->click();
    EXPECT_EQ(log, (std::vector<QString>{"prepare", "position", "load"}));
    EXPECT_EQ(setup.RunKind, 0);
}

// The After Adjustment run's two choices are taken by their access keys, which no button of
// the screen shares (nor the main window's menu bar: the keyboard walk checks it there); the
// options keep their words.
TEST_F(OptionsTest, TheAppendAndNewChoicesHaveAccessKeys) {
    logic->Load();
    runval::ReLoadForm form(*logic, "B0000001");
    ASSERT_TRUE(testsupport::showActive(form));
    // An empty list means that no two controls of the form answer to the same Alt key.
    EXPECT_EQ(testsupport::repeatedAccessKeys(&form), QStringList());
    auto* append = form.findChild<QRadioButton*>("RecAsFoundOpt");
    auto* fresh = form.findChild<QRadioButton*>("StartNewCertOpt");
    ASSERT_TRUE(append && fresh);
    // The marker is removed before comparing, so the wording is checked here and the keys by the
    // presses below.
    EXPECT_EQ(append->text().remove('&'), "Append the After Adjustment results to the As Found certificate.");
    EXPECT_EQ(fresh->text().remove('&'), "Save the After Adjustment results on a NEW certificate.");
    append->setFocus();
    // The key is sent to the window, not to a control, so it takes the route of a real shortcut.
    // Each press selects the option that is not checked at that moment, and the wait allows for
    // the change arriving through the event loop.
    QTest::keyClick(form.windowHandle(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fresh->isChecked(); }, QStringLiteral("Alt+S")));
    QTest::keyClick(form.windowHandle(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(testsupport::waitUntil([&] { return append->isChecked(); }, QStringLiteral("Alt+P")));
}

// ---------------------------------------------------------------- other languages

namespace {

// A language database with one row of `language` per table: (table, key, text).
void makeLanguage(const QString& path, const QString& language,
                  const std::vector<std::tuple<QString, QString, QString>>& fields) {
    // Groups the keys by table, as a table is created with all its columns at once. The twelve
    // fields used below become two tables, RVScreen 12 and RVScreen 14.
    std::map<QString, QStringList> keys;
    for (const auto& [table, key, text] : fields)
        keys[table] << key;
    std::vector<common::schema::LanguageTable> tables;
    for (const auto& [table, names] : keys)
        tables.push_back({table, names});
    // On failure ASSERT_TRUE returns from the function it is in, which works in a void function
    // like this but not in a constructor.
    ASSERT_TRUE(common::schema::CreateLanguageDatabase(path, tables));
    auto db = common::db::Database::open(path);
    for (const auto& [table, names] : keys) {
        // One row for each table: the language first, then only the fields that belong to that
        // table.
        std::vector<std::pair<QString, QVariant>> row{{"Language Type", language}};
        for (const auto& [t, key, text] : fields)
            if (t == table)
                row.push_back({key, text});
        common::schema::insertRow(db, table, row);
    }
}

// Keys left out of the row keep their English texts.
class OptionsLanguageTest : public OptionsTest {
protected:
    // The base constructor has already built the logic by now, so these paths take effect only
    // because the texts are read later, by InitLang or when a form is opened.
    OptionsLanguageTest() {
        // The same name is written to the row's "Language Type" column below; the two have to
        // agree for the row to be found.
        program.Paths.LanguageName = "French";
        program.Paths.LanguageDatabasePath = dir.file("French.mdb");
        makeLanguage(program.Paths.LanguageDatabasePath, "French",
                     {{"RVScreen 14", "Calibration Options", "Options d'étalonnage"},
                      {"RVScreen 14", "As Found Readings", "&Avant réglage"},
                      {"RVScreen 14", "Instruction", "Choisissez une option."},
                      {"RVScreen 14", "Next", "&Suivant >>"},
                      {"RVScreen 14", "OptionMsg", "Choisissez une option avant de continuer."},
                      {"RVScreen 12", "Existing Results Found For Instrument", "Résultats existants pour"},
                      {"RVScreen 12", "Append Option", "Ajouter au certificat Avant réglage."},
                      {"RVScreen 12", "Cancel", "&Annuler"},
                      {"RVScreen 12", "StartNewCertificateMsg", "Nouveau certificat ?"},
                      {"RVScreen 12", "ResultsAlreadyExistMsg", "Résultats déjà présents "},
                      {"RVScreen 12", "ResultsAlreadyExistMsg2", " Utilisez un nouveau certificat."},
                      {"RVScreen 12", "UnableToStartMsgTitle", "Impossible de commencer"}});
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(OptionsLanguageTest, ScreensShowTheRowsTexts) {
    runval::CalOpt1 calOpt(*logic);
    calOpt.start(); // Load keeps the translated As Found caption
    runval::ReLoadForm reload(*logic, "B0000001");
    EXPECT_EQ(calOpt.windowTitle(), "Options d'étalonnage");
    // The row holds only the words before the id; the form adds a space and the unit's id.
    EXPECT_EQ(reload.windowTitle(), "Résultats existants pour B0000001");
    // Controls with a field in the row are mixed with others that have none, such as PrevBut and
    // NextBut, which must keep their English.
    const struct {
        QWidget* form;
        const char* name;
        const char* text;
    } controls[] = {
        {&calOpt, "CalOption_0", "&Avant réglage"},
        {&calOpt, "CalOption_1", "After A&djustment Readings"},
        {&calOpt, "InstructLab", "Choisissez une option."},
        {&calOpt, "CustComFrame", "Customer Comments"},
        {&calOpt, "EntBut", "&Suivant >>"},
        {&calOpt, "PrevBut", "<< &Back"},
        {&reload, "RecAsFoundOpt", "Ajouter au certificat Avant réglage."},
        {&reload, "StartNewCertOpt", "&Save the After Adjustment results on a NEW certificate."},
        {&reload, "CanBut", "&Annuler"},
        {&reload, "NextBut", "&Next >>"},
    };
    for (const auto& c : controls) {
        auto* w = c.form->findChild<QWidget*>(c.name);
        ASSERT_TRUE(w) << c.name;
        // Buttons, labels and group boxes keep their words in different properties. A control of
        // another kind leaves this empty and fails the comparison.
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
    }

    dialogs.expectMessage("Options d'étalonnage");
    EXPECT_EQ(logic->Next(CalOptionInputs{}), Outcome::Stays);
    EXPECT_EQ(dialogs.last().text, "Choisissez une option avant de continuer.");
}

TEST_F(OptionsLanguageTest, ReloadBoxesFromTheRowOrInEnglish) {
    // No form is opened in this test, so the texts have to be read by a direct call.
    logic->InitLang();
    setup.Unit.CurCertNo = "C123";
    using runval::LookupOutcome;
    // Title and text fall back to English separately. The second box has an English title over a
    // text joined from two fields around the certificate number, "(C123)."; the third has a French
    // title over an English text.
    const struct {
        LookupOutcome details;
        RecallCounts counts;
        const char* title;
        QString text; // the start of the text
    } cases[] = {
        // No fields for the box of an unknown unit: English.
        {LookupOutcome::NotFound,
         {},
         "Load Existing Calibration Results",
         "No Calibration Certificates Are Stored"},
        {LookupOutcome::Found,
         {2, 1, false},
         "Existing 'After Adjustment' Results Already Exist",
         "Résultats déjà présents (C123). Utilisez un nouveau certificat."},
        {LookupOutcome::Found,
         {2, 0, true},
         "Impossible de commencer",
         "Unable To Start Calibration Run\r====="},
    };
    for (const auto& c : cases) {
        details = c.details;
        recall = c.counts;
        bool newCert = false, append = true, appendEnabled = true;
        dialogs.expectMessage(QString::fromUtf8(c.title));
        EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
        EXPECT_TRUE(dialogs.last().text.startsWith(c.text)) << dialogs.last().text.toStdString();
    }
    bool newCert = true, append = false, appendEnabled = true;
    dialogs.expectMessage("Start A New Certificate", common::MsgAnswer::No);
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
    // Only the question has a field in the row, so the box is expected by its English title and
    // shows French text.
    EXPECT_EQ(dialogs.last().text, "Nouveau certificat ?");
}
