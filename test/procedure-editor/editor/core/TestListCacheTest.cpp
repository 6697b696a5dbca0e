// The list rows, the five list lines and the moves between tests, over a recording editor.
#include "procedure-editor/editor/core/TestListCache.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace testlistcachetest {

using common::repositories::TestInformation;
using stenrow::ListLine;
using stenrow::NavigationHost;
using stenrow::TestListCache;
using stenrow::TestNavigator;

// Builds a test record with just the fields the list rows need. The print code defaults to "1", an
// ordinary test and none of the special lines.
TestInformation test(const char* type, const char* title, const char* value, const char* plus,
                     const char* print = "1") {
    TestInformation t;
    // An empty type leaves the field unset instead of storing an empty string, so the "no type"
    // cases exercise a record that has no type at all.
    if (*type)
        t.TEST_TYPE = QString::fromLatin1(type);
    t.TEST_TITLE = QString::fromLatin1(title);
    t.TEST_VALUE = QString::fromLatin1(value);
    t.TOLERANCE_PLUS_VALUE = QString::fromLatin1(plus);
    t.PRINT_RESULTS = QString::fromLatin1(print);
    return t;
}

// The accuracy column depends on the kind of test and on the range text passed beside it. A bare
// number such as 0.5 borrows the unit of "20V" and becomes "0.5V"; without a range it stays bare,
// and a value with its own unit is kept.
TEST(TestListCache, AccuracyColumnOfEachKindOfTest) {
    struct Case {
        const char* name;
        TestInformation test;
        const char* range;
        const char* accuracy;
    };
    // The plus tolerance of 9 is there to be ignored: the row must show the 3 from the percent of
    // reading set below.
    TestInformation scope = test("1", "Scope", "10mV/DIV", "9");
    scope.PCT_READING = QStringLiteral("3");
    const Case cases[] = {
        {"oscilloscope: its % of reading", scope, "", "3"},
        {"no type", test("", "x", "1V", "0.5"), "20V", ""},
        {"pass / fail", test("5", "x", "YES", "0.5"), "20V", ""},
        {"a number takes the unit of the first range", test("2", "x", "1V", "0.5"), "20V", "0.5V"},
        {"a number while loading", test("2", "x", "1V", "0.5"), "", "0.5"},
        {"a value with its unit", test("2", "x", "1V", "1.5mV"), "20V", "1.5mV"},
        {"no accuracy", test("2", "x", "1V", ""), "20V", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestListCache cache;
        // Rows are numbered from one and have to exist before they are filled, so the cache is
        // sized first.
        cache.reset(1);
        cache.CacheTestLine(1, c.test, QString::fromLatin1(c.range));
        EXPECT_EQ(cache.row(1).accuracy, QString::fromLatin1(c.accuracy));
        EXPECT_EQ(cache.row(1).number, QStringLiteral("1"));
    }
}

// A procedure of tests in the list cache.
TestListCache procedure(const std::vector<TestInformation>& tests) {
    TestListCache cache;
    cache.reset(static_cast<int>(tests.size()));
    // The range is left empty, so bare accuracies stay without a unit in the rows. The drawing
    // tests depend on that: DrawTestList is what adds "%" to them.
    for (int n = 1; n <= static_cast<int>(tests.size()); ++n)
        cache.CacheTestLine(n, tests[static_cast<std::size_t>(n - 1)], QString());
    return cache;
}

// The test list window keeps a copy of the rows as they stood when it opened; the copy shares
// them until either side changes, and a change on one side never shows on the other.
TEST(TestListCache, ACopyKeepsItsRowsWhileTheEditorChangesItsOwn) {
    TestListCache editor;
    editor.reset(3);
    editor.CacheTestLine(2, test("2", "DC Volts", "1V", "0.5"), QStringLiteral("20V"));
    // Taken before the edits below, so it must go on showing three rows and the first title.
    const TestListCache window = editor;

    editor.CacheTestLine(2, test("2", "Edited", "2V", "0.5"), QStringLiteral("20V"));
    editor.grow(5);
    EXPECT_EQ(window.count(), 3);
    EXPECT_EQ(window.row(2).title, QStringLiteral("DC Volts"));
    EXPECT_EQ(editor.row(2).title, QStringLiteral("Edited"));

    // A copy of a copy is independent too. Shrinking it to one row must not take row 2 away from
    // the window.
    TestListCache again = window;
    again.reset(1);
    EXPECT_EQ(window.count(), 3);
    EXPECT_EQ(window.row(2).value, QStringLiteral("1V"));

    // Valid numbers run from 1 to count. Both neighbours of that range throw instead of returning
    // an empty row.
    EXPECT_THROW((void)window.row(0), std::out_of_range);
    EXPECT_THROW((void)window.row(4), std::out_of_range);
}

// The editor fills its rows in one pass when a procedure loads: each row as the test's own
// CacheTestLine makes it, the rows of a longer procedure shown before gone, a copy kept whole.
TEST(TestListCache, FillMakesEachRowAsCacheTestLineDoes) {
    // The sample covers the branches that build a row: an ordinary meter test, an oscilloscope
    // test, a title with its prompt and uncertainty, a test without a type and a wholly empty
    // record.
    TestInformation scope = test("1", "Scope", "10mV/DIV", "9");
    scope.PCT_READING = QStringLiteral("3");
    TestInformation title = test("6", "", "", "", "5");
    title.BEFORE_TEST_PROMPT = QStringLiteral("AC Section");
    title.UNCERTAINTIES = QStringLiteral("0.01%");
    const std::vector<TestInformation> tests = {test("2", "DC Volts", "1V", "0.5"), scope, title,
                                                test("", "x", "1V", "0.5"), TestInformation{}};
    const TestListCache expected = procedure(tests);

    // Starts with eight rows so that filling with five has to drop three. The copy taken next
    // holds the old rows and must not notice.
    TestListCache filled = procedure(std::vector<TestInformation>(8, test("2", "Old", "9V", "1")));
    const TestListCache before = filled;
    filled.fill(tests);
    ASSERT_EQ(filled.count(), 5);
    // Puts the columns into one list so that a single comparison covers the row. A column added to
    // TestListRow goes unchecked until it is added here.
    const auto columns = [](const stenrow::TestListRow& r) {
        return QStringList{r.number, r.title, r.value, r.accuracy, r.uncertainties, r.printType, r.comment};
    };
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(columns(filled.row(n)), columns(expected.row(n)));
    }
    // Literal values beside the comparison: had fill and CacheTestLine made the same mistake, the
    // loop above would still pass.
    EXPECT_EQ(filled.row(2).accuracy, QStringLiteral("3"));
    EXPECT_EQ(filled.row(3).comment, QStringLiteral("AC Section"));
    EXPECT_THROW((void)filled.row(6), std::out_of_range);
    EXPECT_EQ(before.count(), 8);
    EXPECT_EQ(before.row(1).title, QStringLiteral("Old"));

    // An empty procedure is allowed and leaves no rows, not one blank row.
    filled.fill({});
    EXPECT_EQ(filled.count(), 0);
}

TEST(DrawTestList, LinesAroundTheChosenTest) {
    TestInformation comment = test("6", "", "", "", "4");
    comment.BEFORE_TEST_PROMPT = QStringLiteral("Connect the leads");
    TestInformation title = test("6", "", "", "", "5");
    title.BEFORE_TEST_PROMPT = QStringLiteral("AC Section");
    const TestListCache cache = procedure({
        test("2", "  A title longer than twenty  ", "100.000000000000mV", "0.5"), // 1
        comment,                                                                  // 2
        title,                                                                    // 3
        test("3", "Optional", "1V", "1.5mV", "8"),                                // 4
        test("6", "", "", "", "6"),                                               // 5
        test("6", "", "", "", "7"),                                               // 6
        title,                                                                    // 7: the last test
    });
    // These markers have a fixed 60 dashes on each side, whatever listMarkerDashes would give for
    // the same text.
    const QString dashes(60, u'-');

    // The last two arguments are the type and function codes of the test on screen. They decide
    // only whether the middle line may get a "%".
    const auto top = stenrow::DrawTestList(cache, 1, QStringLiteral("3"), QStringLiteral("1"));
    EXPECT_EQ(top[0].kind, ListLine::Kind::None);
    EXPECT_EQ(top[1].cells, (std::array<QString, 4>{QString(20, u'-'), QString(15, u'-'), QString(15, u'-'),
                                                    QString(20, u'-')}));
    EXPECT_EQ(top[2].kind, ListLine::Kind::Test);
    // The title is trimmed and then cut to 20 characters, which leaves its last space in place.
    // The value is cut to 15 characters, losing a zero and the unit, and the bare 0.5 gets its
    // "%".
    EXPECT_EQ(top[2].cells,
              (std::array<QString, 4>{QStringLiteral("A title longer than "),
                                      QStringLiteral("100.00000000000"), QStringLiteral("0.5%"), QString()}));
    EXPECT_EQ(top[3].PLINE, QStringLiteral("Connect the leads"));
    // The suffix comes from the test after the title, number 4 with print code 8. Drawing a title
    // therefore means looking one row ahead, which number 7 can't do.
    EXPECT_EQ(top[4].PLINE, QStringLiteral("AC Section [OPTIONAL SECTION]"));

    const auto middle = stenrow::DrawTestList(cache, 5, QStringLiteral("6"), QString());
    EXPECT_EQ(middle[1].cells[2], QStringLiteral("1.5mV"));
    EXPECT_EQ(middle[2].PLINE, dashes + "BLANK LINE" + dashes);
    EXPECT_EQ(middle[3].PLINE, dashes + "PAGE BREAK" + dashes);
    EXPECT_EQ(middle[4].PLINE, QStringLiteral("AC Section")) << "the last test opens no section";

    // On the middle line a meter test or a power factor never gets "%".
    const TestListCache meters = procedure({test("2", "a", "1V", "0.5"), test("2", "b", "1V", "0.5")});
    EXPECT_EQ(stenrow::DrawTestList(meters, 1, QStringLiteral("2"), QStringLiteral("1"))[2].cells[2],
              QStringLiteral("0.5"));
    // Row 2 is a meter test as well and still gets "%", because the exception looks at the codes
    // of the test on screen and not at the rows around it.
    EXPECT_EQ(stenrow::DrawTestList(meters, 1, QStringLiteral("2"), QStringLiteral("1"))[3].cells[2],
              QStringLiteral("0.5%"));
    // "27" is the power factor. The type is not a meter here, so the function code alone
    // suppresses the "%".
    EXPECT_EQ(stenrow::DrawTestList(meters, 1, QStringLiteral("3"), QStringLiteral("27"))[2].cells[2],
              QStringLiteral("0.5"));
    EXPECT_EQ(stenrow::DrawTestList(meters, 1, QStringLiteral("3"), QStringLiteral("1"))[2].cells[2],
              QStringLiteral("0.5%"));
}

// Whether the button blinks is read from its caption, spaces and ampersand included. Changing the
// text in one place only would stop the blinking without any error.
TEST(NextCaption, AddNewOnTheLastTestAndItsBlink) {
    EXPECT_EQ(stenrow::NextCaption(true), QStringLiteral("      &Add New"));
    EXPECT_EQ(stenrow::NextCaption(false), QStringLiteral("       &Next"));
    EXPECT_TRUE(stenrow::NextCaptionBlinks(QStringLiteral("      &Add New")));
    EXPECT_FALSE(stenrow::NextCaptionBlinks(QStringLiteral("       &Next")));
    EXPECT_FALSE(stenrow::NextCaptionBlinks(QStringLiteral("Neuer Test"))); // a translated caption
}

// The editor window as the moves see it: every call recorded.
class Editor : public NavigationHost {
public:
    // The hook runs in the middle of validation, which lets a test fire the timer while a move is
    // still being handled.
    bool validateTest() override {
        log.push_back(QStringLiteral("validate %1").arg(onScreen));
        if (duringValidation)
            duringValidation();
        return valid;
    }
    void cacheTestLine(int n) override {
        // Throws before anything is logged, so a failed call leaves no "cache" entry. The counter
        // drops first, so a retry of the same step can succeed.
        if (failCache > 0) {
            --failCache;
            throw std::runtime_error("injected");
        }
        log.push_back(QStringLiteral("cache %1").arg(n));
    }
    // Kept in a field and not logged, so the expected logs say nothing about when the number is
    // shown.
    void showTestNumber(int n) override { shownNumber = n; }
    void hidePanels() override { log.push_back(QStringLiteral("hide")); }
    void drawTestList(int value) override { log.push_back(QStringLiteral("draw %1").arg(value)); }
    void autoCharCheck() override {}
    void commitTest() override {}
    void appendTest(int number) override { log.push_back(QStringLiteral("append %1").arg(number)); }
    // Updates the test on screen, so later "validate" and "undo copy" entries name the test that
    // was really loaded.
    void loadTest(int number) override {
        onScreen = number;
        log.push_back(QStringLiteral("load %1").arg(number));
    }
    void showTest() override { log.push_back(QStringLiteral("show")); }
    void selectTestTab() override { log.push_back(QStringLiteral("TEST tab")); }
    void saveUndoCopy() override { log.push_back(QStringLiteral("undo copy %1").arg(onScreen)); }
    void setNextCaption(const QString& caption) override { next = caption; }
    // Plays the user's reply to the error message: the test sets the answer beforehand and the
    // navigator acts on it.
    StepAnswer stepFailed(const std::exception&) override {
        log.push_back(QStringLiteral("file error"));
        return answer;
    }

    QStringList log;
    int onScreen = 1;
    int shownNumber = 0;
    bool valid = true;
    int failCache = 0;
    StepAnswer answer = StepAnswer::End;
    QString next;
    std::function<void()> duringValidation;
};

class Navigation : public ::testing::Test {
protected:
    // A procedure of `count` tests with `on` on screen.
    void open(int count, int on) {
        // Loaded puts test 1 on screen, so another start needs SetTests, and the recorder has to
        // be told separately. The log is cleared last to keep this setup out of the expectations.
        // Fields such as valid and failCache are not reset.
        nav.Loaded(count);
        if (on != 1) {
            nav.SetTests(count, on);
            editor.onScreen = on;
        }
        editor.log.clear();
    }
    // Declared before the navigator, which takes a reference to it on construction. Members are
    // built in this order and destroyed in reverse, so the editor outlives its user.
    Editor editor;
    TestNavigator nav{editor};
};

TEST_F(Navigation, ListClicksMoveByTheirDistanceAndNeverAppend) {
    struct Case {
        int count;
        int on;
        int line;
        int chosen; // TESTSCROLL.Value afterwards
    };
    const Case cases[] = {
        {5, 2, 0, 2}, {5, 2, 1, 1}, {5, 3, 0, 1}, {5, 3, 2, 3}, {5, 3, 4, 5}, {5, 5, 3, 5},
        {5, 5, 4, 5}, {5, 4, 3, 5}, {5, 4, 4, 4}, {1, 1, 3, 1}, {1, 1, 0, 1}, {5, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 tests, on %2, line %3").arg(c.count).arg(c.on).arg(c.line).toStdString());
        open(c.count, c.on);
        nav.ListClick(c.line);
        EXPECT_EQ(nav.value(), c.chosen);
        // A click only chooses. The test on screen changes at the next Tick, so a pending move
        // exists exactly when the choice differs from it.
        EXPECT_EQ(nav.MovePending(), c.chosen != c.on);
        EXPECT_EQ(nav.TestCount(), c.count);
        EXPECT_FALSE(editor.log.contains(QStringLiteral("append %1").arg(c.count + 1)));
        nav.Tick();
        EXPECT_EQ(nav.CurrentTestNumber(), c.chosen);
    }
}

// Appending does not wait for the timer: the new test is created, loaded and shown within the
// press. The log holds two validations of test 1, one for the step and one for the move itself.
TEST_F(Navigation, NextOnTheLastTestAppendsABlankTest) {
    open(1, 1);
    EXPECT_EQ(editor.next, QStringLiteral("      &Add New"));
    nav.Next();
    EXPECT_EQ(editor.log, (QStringList{"validate 1", "cache 1", "hide", "validate 1", "hide", "append 2",
                                       "load 2", "undo copy 2", "TEST tab", "draw 2", "show"}));
    EXPECT_EQ(nav.TestCount(), 2);
    EXPECT_EQ(nav.CurrentTestNumber(), 2);
    // The scroll range runs one past the last test, which gives Next a position to step to when it
    // has to append.
    EXPECT_EQ(nav.max(), 3);
    EXPECT_FALSE(nav.MovePending());
    EXPECT_EQ(editor.next, QStringLiteral("      &Add New")) << "still the last test";
    // The caption changes with the choice, before any Tick has loaded test 1.
    nav.Previous();
    EXPECT_EQ(editor.next, QStringLiteral("       &Next"));
}

TEST_F(Navigation, TwoNextPressesWithinOneTickLoadOnlyTheLastTestChosen) {
    open(10, 1);
    nav.Next();
    nav.Next();
    // Both presses validate and cache test 1, since it is still the one on screen. Only the list
    // is redrawn around the chosen test.
    EXPECT_EQ(editor.log, (QStringList{"validate 1", "cache 1", "hide", "draw 2", "validate 1", "cache 1",
                                       "hide", "draw 3"}));
    EXPECT_EQ(nav.CurrentTestNumber(), 1);
    editor.log.clear();
    nav.Tick();
    // Test 2 is skipped entirely. On this route the undo copy is taken after the test is shown,
    // while appending takes it right after loading; the exact order is part of the expectation.
    EXPECT_EQ(editor.log, (QStringList{"validate 1", "hide", "load 3", "draw 3", "show", "undo copy 3"}));
    EXPECT_EQ(nav.CurrentTestNumber(), 3);
    editor.log.clear();
    nav.Tick();
    EXPECT_TRUE(editor.log.isEmpty()) << "nothing pending";
}

// Each route must end where it began, with the choice, the shown number and the test count
// restored and no move left for the timer.
TEST_F(Navigation, ATestThatDoesNotValidateIsLeftByNoRoute) {
    const std::vector<std::pair<const char*, std::function<void(TestNavigator&)>>> routes = {
        {"Next", [](TestNavigator& n) { n.Next(); }},
        {"Previous", [](TestNavigator& n) { n.Previous(); }},
        {"a list click", [](TestNavigator& n) { n.ListClick(4); }},
        {"a jump from the test list", [](TestNavigator& n) { n.JumpTo(9); }},
        {"Next on the last test",
         [](TestNavigator& n) {
             // The jump is refused as well, so Next starts from test 5 and not from the last one.
             // Nothing may be appended.
             n.JumpTo(10);
             n.Next();
         }},
    };
    for (const auto& [name, route] : routes) {
        SCOPED_TRACE(name);
        open(10, 5);
        // Set again in each round although open does not reset it: from the second round on, the
        // procedure is opened with the flag already false.
        editor.valid = false;
        route(nav);
        nav.Tick();
        EXPECT_EQ(nav.value(), 5);
        EXPECT_EQ(nav.CurrentTestNumber(), 5);
        EXPECT_EQ(editor.shownNumber, 5);
        EXPECT_FALSE(nav.MovePending());
        EXPECT_EQ(nav.TestCount(), 10);
        // Other entries would mean that the refused move had already hidden panels, redrawn the
        // list or loaded something.
        for (const QString& entry : editor.log)
            EXPECT_TRUE(entry.startsWith(QLatin1String("validate")) ||
                        entry.startsWith(QLatin1String("cache")))
                << entry.toStdString();
    }
}

// The press was accepted and the test became invalid before the tick. The press had already hidden
// the panels and drawn the list around 6, so both are put back, and with no load the undo copy of
// test 5 must stay as it is.
TEST_F(Navigation, ATestThatFailsAtTheTickStaysWithItsListAndUndoCopy) {
    open(10, 5);
    nav.Next();
    editor.valid = false;
    editor.log.clear();
    nav.Tick();
    EXPECT_EQ(editor.log, (QStringList{"validate 5", "draw 5", "show"}));
    EXPECT_EQ(nav.value(), 5);
    EXPECT_EQ(editor.shownNumber, 5);
    EXPECT_FALSE(nav.MovePending());
}

// The first press leaves a move to test 2 pending. A Tick during the second press must not serve
// it, or test 2 would be loaded in the middle of the handler that is choosing test 3.
TEST_F(Navigation, TheTimerServesNoMoveWhileTheHandlerRuns) {
    open(10, 1);
    nav.Next();
    editor.duringValidation = [&] { nav.Tick(); };
    editor.log.clear();
    nav.Next();
    EXPECT_FALSE(editor.log.contains(QStringLiteral("load 2")));
    // Tick validates too, so with the hook still in place it would call itself again from inside
    // its own validation.
    editor.duringValidation = nullptr;
    nav.Tick();
    EXPECT_EQ(nav.CurrentTestNumber(), 3);
}

// After End the choice goes back to test 1. Retry repeats the failed step and Ignore passes over
// it, so both reach test 2.
TEST_F(Navigation, AHandlerEndedByAnErrorLeavesTheEditorAbleToMove) {
    using A = NavigationHost::StepAnswer;
    struct Case {
        A answer;
        int chosen; // after the failing Next
    };
    for (const Case& c : {Case{A::End, 1}, Case{A::Retry, 2}, Case{A::Ignore, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        open(10, 1);
        // Only the first call throws, which is what lets Retry succeed on its second attempt.
        editor.failCache = 1;
        editor.answer = c.answer;
        nav.Next();
        EXPECT_TRUE(editor.log.contains(QStringLiteral("file error")));
        // Both flags have to be cleared on the error path as well. One left set would make the
        // editor look busy for good and block later moves.
        EXPECT_FALSE(nav.ScrollBusy());
        EXPECT_FALSE(nav.ShowingRecord());
        EXPECT_EQ(nav.value(), c.chosen);
        EXPECT_EQ(editor.shownNumber, c.chosen);
        nav.Tick();
        EXPECT_EQ(nav.CurrentTestNumber(), c.chosen);
        // A second, undisturbed step proves that moving still works: it ends on test 2 after End
        // and on test 3 after the other answers.
        nav.Next();
        nav.Tick();
        EXPECT_EQ(nav.CurrentTestNumber(), c.chosen + 1);
    }
}

} // namespace testlistcachetest
