#pragma once
// The editor's in-memory list of its tests (one row per test, so that no query is needed to
// draw the list), the five-line list around the chosen test, and the moves between tests:
// Next, Previous, a click on a list line, a jump from the test list window, and the move
// itself, which redraws the list at once and loads the chosen test at the next tick of the
// editor's 500 ms timer.

#include "common/lang/LanguageTable.h"
#include "common/repositories/Records.h"

#include <array>
#include <exception>
#include <QList>
#include <QString>
#include <vector>

namespace stenrow {

// One row of the list: the columns the list and the test list window show.
struct TestListRow {
    QString number;        // 0: the test number
    QString title;         // 1: TEST_TITLE
    QString value;         // 2: TEST_VALUE
    QString accuracy;      // 3: the accuracy text
    QString uncertainties; // 4: UNCERTAINTIES
    QString printType;     // 5: PRINT_RESULTS
    QString comment;       // 6: BEFORE_TEST_PROMPT (the text of a comment or title line)
};

// Copies share their rows until one of them changes (implicit sharing): the test list window
// keeps the procedure as it stood when it opened without copying every row.
class TestListCache {
public:
    // Rows 1 to `count`, each with its number only.
    void reset(int count);
    // Grows to `count` rows keeping what they hold; a new row has its number only.
    void grow(int count);
    int count() const { return static_cast<int>(rows_.size()); }
    bool has(int n) const { return n >= 1 && n <= count(); }
    // Row n (1 to count()); throws std::out_of_range for any other n.
    const TestListRow& row(int n) const;
    // CacheTestLine: row n from the test's record; `instrumentRange` is the first entry of
    // the instrument range list (empty while the procedure loads).
    void CacheTestLine(int n, const common::repositories::TestInformation& test,
                       const QString& instrumentRange);
    // Rows 1 to tests.size(), row n from tests[n - 1] as CacheTestLine makes it while the
    // procedure loads (no instrument range): each row made once, in place.
    void fill(const std::vector<common::repositories::TestInformation>& tests);
    // A title of an optional section: test n is printed only if completed, or not if so.
    bool opensOptionalSection(int n) const;

    static TestListRow lineOf(int n, const common::repositories::TestInformation& test,
                              const QString& instrumentRange);

private:
    QList<TestListRow> rows_;
};

// One of the five list lines (ITEM1..ITEM5 with their cells, and the print-line panel).
struct ListLine {
    enum class Kind { None, Print, Test };
    Kind kind = Kind::None;
    int test = 0;                 // the test it shows (0 for None)
    std::array<QString, 4> cells; // title, value, accuracy, uncertainty
    QString PLINE;                // the print line's text (Print only)
};

struct ListLabels {
    QString BLLab = QStringLiteral("BLANK LINE");
    QString PBLab = QStringLiteral("PAGE BREAK");
};

// DrawTestList: the five lines around `value` (line 2 is test `value`). A line without a
// test shows dashes; a comment, title, blank line or page break is a print line; the
// accuracy of a test gets "%" when it ends in a digit, on the middle line only when the test
// on screen is neither a meter test (type "2") nor a power factor (function "27").
std::array<ListLine, 5> DrawTestList(const TestListCache& cache, int value, const QString& shownType,
                                     const QString& shownFunction, const ListLabels& labels = {});

// The Next button's caption (CheckIfLastTest), and whether it blinks on each tick (the
// English "Add New"). A blinking caption keeps its text, its access key and its width: its
// colour blinks.
QString NextCaption(bool lastTest, const common::lang::LanguageTable* screen = nullptr);
bool NextCaptionBlinks(const QString& caption);

// What the moves ask of the editor window.
class NavigationHost {
public:
    enum class StepAnswer { Retry, Ignore, End };
    virtual ~NavigationHost() = default;
    // ValidateTest of the test on screen, its box shown; true when it passed.
    virtual bool validateTest() = 0;
    // CacheTestLine of the test on screen: commits it and refreshes its list row.
    virtual void cacheTestLine(int n) = 0;
    // The visible test number (RECSHOWLAB).
    virtual void showTestNumber(int n) = 0;
    virtual void hidePanels() = 0;
    virtual void drawTestList(int value) = 0;
    virtual void autoCharCheck() = 0;
    virtual void commitTest() = 0;
    // Adds the test of this number at the end (a record with its number only); throws on
    // failure. The window grows its list cache.
    virtual void appendTest(int number) = 0;
    // Points the bound record at this test.
    virtual void loadTest(int number) = 0;
    virtual void showTest() = 0;
    virtual void selectTestTab() = 0;
    virtual void saveUndoCopy() = 0;
    // CheckIfLastTest's caption of the Next button.
    virtual void setNextCaption(const QString& caption) = 0;
    // A step failed: the editor's file-error box decides.
    virtual StepAnswer stepFailed(const std::exception& error) = 0;
};

// The navigation state (TESTSCROLL, CurrentTestNumber and the form flags) and the moves.
class TestNavigator {
public:
    explicit TestNavigator(NavigationHost& host, const common::lang::LanguageTable* screen = nullptr);

    // A procedure of `testCount` tests was loaded, test 1 on screen.
    void Loaded(int testCount);
    // Another part of the editor (insert, delete) changed the count or the test on screen.
    void SetTests(int testCount, int current);

    void Next();
    void Previous();
    // A click on list line 0 to 4 (any cell or the print-line panel).
    void ListClick(int line);
    // The test list window's jump.
    void JumpTo(int test);
    // Each 500 ms tick: the move chosen since the last tick.
    void Tick();
    // The Insert or Delete button is being carried out: GotoTest does not validate.
    void SetStructureEditDown(bool down) { structureEditDown_ = down; }

    int value() const { return value_; }       // TESTSCROLL.Value
    int max() const { return testCount_ + 1; } // TESTSCROLL.Max
    int TestCount() const { return testCount_; }
    int CurrentTestNumber() const { return current_; }
    bool MovePending() const { return movePending_; }
    bool ScrollBusy() const { return scrollBusy_; }
    bool ShowingRecord() const { return showingRecord_; }
    bool lastTest() const { return max() == value_ + 1; }

    // The line a click moves by: -2, -1, +1, +2, or 0 for nothing.
    int clickDistance(int line) const;

private:
    bool setValue(int v);
    void ScrollChanged();
    // False when the chosen test was not reached.
    bool GotoTest();
    void CheckIfLastTest();
    template <typename F> bool step(F&& action);

    NavigationHost& host_;
    const common::lang::LanguageTable* screen_;
    int value_ = 1;
    int testCount_ = 0;
    int current_ = 1;
    bool movePending_ = false;
    bool scrollBusy_ = false;
    bool showingRecord_ = false;
    bool suppressValidation_ = false;
    bool structureEditDown_ = false;
};

} // namespace stenrow
