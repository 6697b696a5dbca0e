// The test editor's rules without a window: what a stored test shows, what a type, function
// or tab choice sets, the one reading of "Auto Units", the instrument range that follows its
// list, and the help line. Each rule runs on a screen over a table of controls, as the
// window's would.
#include "procedure-editor/editor/core/TestEditorRules.h"

#include "procedure-editor/editor/core/EditorControls.h"
#include "ProcedureLibrary.h"

#include <gtest/gtest.h>

using namespace stenrow;
using common::repositories::TestInformation;

namespace {

// Runs TestEditorRules on a table of controls and checks both sides of each rule: what the
// controls show and what the bound test's fields hold. A test first binds a record to the session,
// then run gives one rule a screen made from the window and puts the result back, so the next rule
// starts where the last one ended. The screen that run returns also keeps the list of changes,
// from which messages, colours, notices and status texts are read. Window, session and language
// last for a whole test, so the loops reset what one case could pass on to the next.
struct Field {
    BoundTest::Member member;
    const char* value;
};

class TestEditorRulesTest : public ::testing::Test {
protected:
    // Binds a test made of these fields (the others Null).
    void bind(std::initializer_list<Field> fields) {
        // Starts from a new record each time, so fields of an earlier bind cannot remain.
        TestInformation r;
        r.TEST_NUMBER = QStringLiteral("1");
        for (const Field& f : fields)
            r.*f.member = QString::fromLatin1(f.value);
        // Replaces the bound test without running a rule. The controls still show the old state
        // until showTest is run.
        session.bound().show(r);
    }
    // Runs a rule on the window's controls; the window then shows what it left.
    template <class Rule> EditorScreen run(Rule rule) {
        // Built from the window as it now stands, so a rule sees what earlier rules and the test
        // itself have put in the controls.
        EditorScreen screen(&window);
        screen.setOptionGroups(&optionGroups());
        rule(screen);
        // Without this step the rule's effect would be lost with the screen, and control() would
        // go on giving the old state.
        window.take(screen);
        // Returned for its list of changes, which the window's table of final states cannot give.
        return screen;
    }
    ControlState control(const char* name) const { return window.control(QString::fromLatin1(name)); }
    QString field(BoundTest::Member member) const { return session.bound().text(member); }
    int messages(const EditorScreen& screen) const {
        return static_cast<int>(
            std::count_if(screen.changes().begin(), screen.changes().end(),
                          [](const ScreenChange& c) { return c.kind == ScreenChange::Kind::Message; }));
    }
    // The colour a rule gave a control last, or nullopt.
    std::optional<int> colourOf(const EditorScreen& screen, const char* name) const {
        // There is no early exit, so the last colour wins when a rule paints a control twice.
        // nullopt tells a control that was not painted from one painted black.
        std::optional<int> colour;
        for (const ScreenChange& c : screen.changes())
            if (c.kind == ScreenChange::Kind::Colour && c.control == QLatin1String(name))
                colour = c.number;
        return colour;
    }

    // The order of these members matters: session is built from ctx and view, and rules from
    // session.
    StenrowContext ctx;
    testsupport::RecordingEditorView view;
    EditorSession session{ctx, view};
    TestEditorRules rules{session};
    TableScreen window;
};

TEST_F(TestEditorRulesTest, AStoredTestShowsItsTypeAndFunctionAndTheFooterNamesTheType) {
    struct Case {
        const char* name;
        std::vector<Field> record;
        const char* typeEntry;
        const char* footer;
        // A sample of the controls, not the whole screen: a control in neither list is not
        // checked.
        QStringList shown, hidden;
        int displayErrors;
    };
    using R = TestInformation;
    // The list entry and the footer use separate names for one type, such as "Pass / Fail" and
    // "Pass/Fail", or "Certificate Format" and "Print Format". The last two cases look alike on
    // screen, but the Null type is silent while "C" gives one message.
    const Case cases[] = {
        {"meter",
         {{&R::TEST_TYPE, "2"}, {&R::TEST_FUNCTION, "1"}, {&R::PRINT_RESULTS, "1"}},
         "Meter",
         "Meter",
         {"MULPANEL", "COUNTEXT", "TotAccText", "PreTestFrame"},
         {"DualChk", "FREQTEXT", "PASSPIC"},
         0},
        {"measurement",
         {{&R::TEST_TYPE, "3"}, {&R::TEST_FUNCTION, "5"}, {&R::PRINT_RESULTS, "1"}},
         "Measurement",
         "Measurement",
         {"DualChk", "FourWireChk", "PeakChk", "IEEEREADOPT"},
         {"KEYENTOPT", "DEVOPT"},
         0},
        {"pass / fail",
         {{&R::TEST_TYPE, "5"}, {&R::PRINT_RESULTS, "1"}, {&R::TEST_VALUE, "NO"}},
         "Pass / Fail",
         "Pass/Fail",
         {"PASSPIC", "PASSNOOPT"},
         {"UNCERTEXT", "TestFuncList"},
         0},
        {"continuity tester",
         {{&R::TEST_TYPE, "7"}, {&R::TEST_FUNCTION, "1"}, {&R::PRINT_RESULTS, "1"}},
         "Continuity / Insulation Tester",
         "Insulation",
         {"COUNTEXT"},
         {"DualChk"},
         0},
        {"RCD tester",
         {{&R::TEST_TYPE, "9"}, {&R::TEST_FUNCTION, "1"}, {&R::PRINT_RESULTS, "1"}},
         "RCD Tester",
         "RCD",
         {"DMMRNGLIST"},
         {"COUNTEXT"},
         0},
        {"comment line",
         {{&R::TEST_TYPE, "6"}, {&R::PRINT_RESULTS, "4"}, {&R::BEFORE_TEST_PROMPT, "Section"}},
         "Certificate Format",
         "Print Format",
         {"COMTITTEXT"},
         {"MULPANEL", "TestFuncList"},
         0},
        // A blank test (a new one, or a blank one given back by Undo) names no type.
        {"no type", {{&R::PRINT_RESULTS, "1"}}, "", "", {}, {"MULPANEL"}, 0},
        {"a code outside the set",
         {{&R::TEST_TYPE, "C"}, {&R::PRINT_RESULTS, "1"}},
         "",
         "",
         {},
         {"MULPANEL"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty table, or a control hidden for the previous type could
        // pass for one hidden by this one. The footer is then filled with "Meter", so the cases
        // without a type must clear it.
        window.controls.clear();
        // The footer showed another test's type before.
        window.controls.insert(QStringLiteral("TESTHEADLAB_1"),
                               ControlState{false, true, false, QStringLiteral("Meter")});
        TestInformation r;
        for (const Field& f : c.record)
            r.*f.member = QString::fromLatin1(f.value);
        session.bound().show(r);
        // Runs with the record already bound; showTest takes what it shows from the session, not
        // from an argument.
        const EditorScreen screen = run([&](EditorScreen& s) { rules.showTest(s); });
        EXPECT_EQ(control("TestTypeList").text, QString::fromLatin1(c.typeEntry));
        EXPECT_EQ(control("TESTHEADLAB_1").text, QString::fromLatin1(c.footer));
        for (const QString& name : c.shown)
            EXPECT_FALSE(window.control(name).hidden) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_TRUE(window.control(name).hidden) << name.toStdString();
        EXPECT_EQ(messages(screen), c.displayErrors);
        // Showing a test is not an edit of what the user types.
        for (const auto member : {&TestInformation::TEST_TITLE, &TestInformation::TEST_VALUE,
                                  &TestInformation::INST_RANGE, &TestInformation::TEST_TYPE})
            EXPECT_FALSE(session.bound().changed(member));
        // The state of showing a record must have ended by the time the rule returns.
        EXPECT_FALSE(rules.showingRecord());
    }
}

// "Auto Units" is ticked for "1", an empty or a Null AutoUnits, as every wizard-made test
// stores; the total accuracy reads the field the same way.
TEST_F(TestEditorRulesTest, AutoUnitsHasOneReadingForTheBoxAndTheTotal) {
    const struct {
        const char* name;
        // Optional, so that Null and an empty string are separate cases.
        std::optional<const char*> stored;
        bool ticked;
        // The total is 0.015 percent of the 10V test value: 10 x 0.015 / 100 = 0.0015 V. With auto
        // units it is written as 1.5mV, without them it stays in the unit of the test value.
        const char* total;
    } cases[] = {
        {"Null", std::nullopt, true, "1.5mV"},   {"empty", "", true, "1.5mV"}, {"1", "1", true, "1.5mV"},
        {"1 with blanks", " 1 ", true, "1.5mV"}, {"0", "0", false, "0.0015V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand because the Null case must leave AutoUnits unset, whereas bind stores a
        // string for each field it is given.
        TestInformation r;
        r.TEST_NUMBER = QStringLiteral("1");
        r.TEST_TYPE = QStringLiteral("2");
        r.TEST_FUNCTION = QStringLiteral("1");
        r.TEST_VALUE = QStringLiteral("10V");
        if (c.stored)
            r.AutoUnits = QString::fromLatin1(*c.stored);
        // The reading is checked in three places: this function, the box after showTest, and the
        // unit of the total.
        EXPECT_EQ(autoUnitsTicked(r.AutoUnits), c.ticked);
        session.bound().show(r);
        run([&](EditorScreen& s) { rules.showTest(s); });
        EXPECT_EQ(control("AutoUnit").checked, c.ticked);
        // Acts as typing does: the box holds the new text first, then the rule is told of it.
        run([&](EditorScreen& s) {
            s.setText(QStringLiteral("PERVALTEXT"), QStringLiteral("0.015"));
            rules.textChanged(s, QStringLiteral("PERVALTEXT"), QStringLiteral("0.015"));
        });
        // The stored total and the one in the box must be the same text, unit included.
        EXPECT_EQ(field(&TestInformation::TOLERANCE_PLUS_VALUE), QString::fromLatin1(c.total));
        EXPECT_EQ(control("TotAccText").text, QString::fromLatin1(c.total));
    }
}

// The instrument range list and INST_RANGE always agree: shown, the list shows the field;
// emptied by the user's choice of a function, the field is emptied with it.
TEST_F(TestEditorRulesTest, TheInstrumentRangeFollowsItsList) {
    bind({{&TestInformation::TEST_TYPE, "2"},
          {&TestInformation::TEST_FUNCTION, "1"},
          {&TestInformation::PRINT_RESULTS, "1"},
          {&TestInformation::TEST_VALUE, "10V"},
          {&TestInformation::INST_RANGE, "20V"}});
    run([&](EditorScreen& s) { rules.showTest(s); });
    EXPECT_EQ(control("INSTRNGLIST").text, "20V");
    EXPECT_FALSE(control("INSTRNGLIST").entries.isEmpty()); // the volts suggestions
    // Filling the list while showing a test must not count as an edit, or merely moving to a test
    // would mark it as changed.
    EXPECT_FALSE(session.bound().changed(&TestInformation::INST_RANGE));

    const struct {
        const char* name;
        // A position in the function list, not a function code.
        int position;
    } choices[] = {{"Temperature (the list emptied)", 9}, {"D.C. Voltage (the list refilled)", 0}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        // Types the range again, because the bind above serves both cases and the first choice
        // leaves the field empty.
        run([&](EditorScreen& s) {
            s.setText(QStringLiteral("INSTRNGLIST"), QStringLiteral("20V"));
            rules.textChanged(s, QStringLiteral("INSTRNGLIST"), QStringLiteral("20V"));
        });
        // Proves that there is a range to lose; otherwise the empty field checked below would
        // prove nothing about the choice.
        ASSERT_EQ(field(&TestInformation::INST_RANGE), "20V");
        run([&](EditorScreen& s) { rules.functionChosen(s, c.position); });
        // The range goes in both cases. Choosing D.C. Voltage fills the list with suggestions
        // again, but the old "20V" is not put back, even though it would suit that function.
        EXPECT_EQ(control("INSTRNGLIST").text, "");
        EXPECT_EQ(field(&TestInformation::INST_RANGE), "");
    }
    // The range typed with blanks is stored without them.
    run([&](EditorScreen& s) {
        // The text goes straight to the rule, so this checks what is stored and not what the box
        // shows.
        rules.textChanged(s, QStringLiteral("INSTRNGLIST"), QStringLiteral(" 2V "));
    });
    EXPECT_EQ(field(&TestInformation::INST_RANGE), "2V");
}

TEST_F(TestEditorRulesTest, ATypeChoiceWritesItsCodesAndUnmarksTheFields) {
    const struct {
        // Positions count from zero while the codes start at "1" and go on with letters after "9":
        // position 8 stores "9", position 9 stores "A" and position 10 stores "B".
        int position;
        const char* code;
        const char* footer;
        const char* status; // the main window's status text, or none
        // The record is bound with "0", a value that no case expects, so each of these must have
        // been written by the type choice.
        const char* inputMethod;
        bool otherTabs; // Prompts, Instruments and Advanced usable at once
    } cases[] = {
        {0, "1", "Oscilloscope", nullptr, "1", false},
        {1, "2", "Meter", nullptr, "2", false},
        {2, "3", "Measurement", nullptr, "3", false},
        {3, "4", "General", nullptr, "1", true},
        {4, "5", "Pass/Fail", nullptr, "2", true},
        {5, "6", "Print Format", nullptr, "2", false},
        {6, "7", "Insulation", "Insulation", "2", false},
        {8, "9", "RCD", "RCD", "2", false},
        {9, "A", "Loop", "Loop", "2", true},
        {10, "B", "Pressure", nullptr, "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Drops the controls of the case before, so a tab caption enabled for one type is not
        // taken as enabled for the next.
        window.controls.clear();
        // Each case starts as a meter test, so position 1 chooses the type the test already has.
        // Its codes and notices are expected all the same.
        bind({{&TestInformation::TEST_TYPE, "2"},
              {&TestInformation::TEST_FUNCTION, "1"},
              {&TestInformation::PRINT_RESULTS, "1"},
              {&TestInformation::INPUT_METHOD, "0"}});
        run([&](EditorScreen& s) { rules.showTest(s); });
        const EditorScreen screen = run([&](EditorScreen& s) { rules.typeChosen(s, c.position); });
        EXPECT_EQ(field(&TestInformation::TEST_TYPE), QString::fromLatin1(c.code));
        EXPECT_EQ(control("TESTHEADLAB_1").text, QString::fromLatin1(c.footer));
        EXPECT_EQ(field(&TestInformation::INPUT_METHOD), QString::fromLatin1(c.inputMethod));
        // The rule does not reach the window itself; it leaves notices on the screen, one to clear
        // the marks and one to say that the test's line has changed.
        EXPECT_TRUE(screen.notified(RuleNotice::ResetMarks));
        EXPECT_TRUE(screen.notified(RuleNotice::TestLineChanged));
        // The loop compares a status text only if there is one. The flag catches the other two
        // failures: an expected status that never came, and one given for a type that should have
        // none.
        bool statusGiven = false;
        for (const ScreenChange& change : screen.changes())
            if (change.kind == ScreenChange::Kind::Status) {
                statusGiven = true;
                EXPECT_EQ(change.text, QString::fromLatin1(c.status));
            }
        EXPECT_EQ(statusGiven, c.status != nullptr);
        // One caption stands for all three tabs here.
        EXPECT_EQ(control("PromptFlipLab").enabled, c.otherTabs);
    }
}

TEST_F(TestEditorRulesTest, ATabMarksItsCaptionRedAndWritesTheHelpLineInEnglishOnly) {
    bind({{&TestInformation::TEST_TYPE, "2"},
          {&TestInformation::TEST_FUNCTION, "1"},
          {&TestInformation::PRINT_RESULTS, "1"}});
    const struct {
        int tab;
        const char* panel;
        const char* help;
    } tabs[] = {
        {0, "MULPANEL", "Set the test data required"},
        {1, "PROMPANEL", "Enter prompts / select picture or text filenames"},
        {2, "INTPANEL", "Enter data for IEEE/RS232 controlled instruments"},
        {3, "ADVPANEL", "Select advanced options for use with test information"},
        {4, "PRNPANEL", "Select the condition of the test when a certificate is printed"},
    };
    for (const bool english : {true, false}) {
        EditorRulesLanguage language;
        language.english = english;
        language.languageInUse = !english;
        // The rules object is shared by both passes, so the language must be set before the clicks
        // of each.
        rules.setLanguage(language);
        for (const auto& t : tabs) {
            SCOPED_TRACE(testing::Message() << t.tab << (english ? " English" : " another language"));
            // "before" is none of the help texts. In English it must be replaced, and in the other
            // language it must still be there after the click.
            window.controls.insert(QStringLiteral("HelpPanel"),
                                   ControlState{false, true, false, QStringLiteral("before")});
            const EditorScreen screen = run([&](EditorScreen& s) { rules.tabClicked(s, t.tab); });
            EXPECT_EQ(rules.activeTab(), t.tab);
            EXPECT_FALSE(control(t.panel).hidden);
            EXPECT_EQ(control("HelpPanel").text,
                      english ? QString::fromLatin1(t.help) : QStringLiteral("before"));
            // Each caption needs a colour from this click: one left unpainted gives nullopt and
            // fails even if it was black already. So a click must turn the others black as well as
            // turn its own red.
            for (int i = 0; i < kTabCount; ++i)
                EXPECT_EQ(colourOf(screen, kTabNames[static_cast<size_t>(i)]),
                          i == t.tab ? kRedCaption : kBlackCaption)
                    << kTabNames[static_cast<size_t>(i)];
        }
    }
}

TEST_F(TestEditorRulesTest, AFocusedControlShowsItsHelpLine) {
    // THERMOLIST serves several kinds of test, so its help follows the type and function: phase
    // angle for 2/24, pressure input for B/2, thermocouple for 2/13 and PRT for 2/21. Outside
    // English its line and that of TITLTEXT stay as they were, while PreComText still gets its
    // text. TestTypeList has no help line even in English.
    const struct {
        const char* type;
        const char* function;
        const char* control;
        bool english;
        const char* help; // nullptr: the help line stays as it was
    } cases[] = {
        {"2", "24", "THERMOLIST", true, "Select/enter the phase angle (0.00° to 360.00°)"},
        {"B", "2", "THERMOLIST", true, "Select/enter the pressure input type"},
        {"2", "13", "THERMOLIST", true, "Select/enter the thermocouple type"},
        {"2", "21", "THERMOLIST", true, "Select/enter the PRT type"},
        {"2", "21", "THERMOLIST", false, nullptr},
        {"2", "1", "DPText_1", true, "Select the number of Reading D.P. (min. = 0, max. = 8)"},
        {"2", "1", "TITLTEXT", false, nullptr},
        {"2", "1", "PreComText", false,
         "Enter the 'Pre-Test' commands here (double click to toggle large / small  window)"},
        {"2", "1", "TestTypeList", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.type << "/" << c.function);
        EditorRulesLanguage language;
        language.english = c.english;
        rules.setLanguage(language);
        // Bound but not shown: focusIn has to take the type and function from the session, since
        // no rule has filled the controls for them.
        bind({{&TestInformation::TEST_TYPE, c.type}, {&TestInformation::TEST_FUNCTION, c.function}});
        window.controls.insert(QStringLiteral("HelpPanel"),
                               ControlState{false, true, false, QStringLiteral("before")});
        run([&](EditorScreen& s) { rules.focusIn(s, QString::fromLatin1(c.control)); });
        // Read as UTF-8 because the phase angle text contains degree signs; read as Latin-1, each
        // would become two characters and the comparison would fail.
        EXPECT_EQ(control("HelpPanel").text, QString::fromUtf8(c.help ? c.help : "before"));
    }
    // The pointer over the check button names it, in every language.
    run([&](EditorScreen& s) { rules.validateButtonHovered(s); });
    EXPECT_EQ(control("HelpPanel").text,
              "Use the 'C' button (right) to check the test settings for errors >>>");
}

} // namespace
