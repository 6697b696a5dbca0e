/*
 * Keeps one display row per test, draws the five lines around the chosen one, and runs the state
 * machine that moves between tests. A move first changes value_, the chosen test, while current_
 * stays on the test on screen. ScrollChanged then validates and caches the test being left, and
 * either marks the move pending for Tick or, for the place after the last test, calls GotoTest at
 * once. GotoTest makes current_ follow value_. When a move fails before that, value_ goes back to
 * current_, so the two agree again.
 */
#include "procedure-editor/editor/core/TestListCache.h"

#include "common/services/ErrorPolicy.h"
#include "common/text/NumberReading.h"

#include <stdexcept>
#include <string>

namespace stenrow {

namespace repo = common::repositories;

namespace {

bool endsInDigit(const QString& text) {
    return !text.isEmpty() && text.back() >= u'0' && text.back() <= u'9';
}

// A print type that does not read as a whole number counts as 0, which DrawTestList treats as an
// ordinary test.
int printCode(const TestListRow& row) {
    return common::text::StoredWholeNumber<int>(row.printType).value_or(0);
}

// Clears its flags on every way out of a handler, an error included.
class FlagsCleared {
public:
    FlagsCleared(bool& a, bool& b) : a_(a), b_(b) {}
    ~FlagsCleared() {
        a_ = false;
        b_ = false;
    }
    FlagsCleared(const FlagsCleared&) = delete;
    FlagsCleared& operator=(const FlagsCleared&) = delete;

private:
    bool& a_;
    bool& b_;
};

} // namespace

void TestListCache::reset(int count) {
    rows_.clear();
    grow(count);
}

void TestListCache::grow(int count) {
    // Counting starts after the rows already held, so a count no larger than the present one
    // changes nothing.
    for (int n = this->count() + 1; n <= count; ++n) {
        TestListRow row;
        row.number = QString::number(n);
        rows_.push_back(row);
    }
}

TestListRow TestListCache::lineOf(int n, const repo::TestInformation& test, const QString& instrumentRange) {
    TestListRow row;
    row.number = QString::number(n);
    row.title = repo::text(test.TEST_TITLE);
    row.value = repo::text(test.TEST_VALUE);
    row.uncertainties = repo::text(test.UNCERTAINTIES);
    row.printType = repo::text(test.PRINT_RESULTS);
    row.comment = repo::text(test.BEFORE_TEST_PROMPT);
    const QString type = repo::text(test.TEST_TYPE);
    const QString plus = repo::text(test.TOLERANCE_PLUS_VALUE);
    // Type 1 takes its accuracy from PCT_READING. Other types take the plus tolerance, and a bare
    // number borrows the last character of the range: "0.5" with range "200V" gives "0.5V". That
    // letter also keeps the percent sign off later, since the text no longer ends in a digit. Type
    // 5, or a record without a type, leaves the accuracy empty.
    if (type == QLatin1String("1")) {
        row.accuracy = repo::text(test.PCT_READING);
    } else if (test.TEST_TYPE && type != QLatin1String("5") && !plus.isEmpty()) {
        row.accuracy = plus;
        if (endsInDigit(plus) && !instrumentRange.isEmpty())
            row.accuracy += instrumentRange.back();
    }
    return row;
}

void TestListCache::fill(const std::vector<repo::TestInformation>& tests) {
    rows_.clear();
    rows_.reserve(static_cast<qsizetype>(tests.size()));
    const QString noRange;
    for (std::size_t i = 0; i < tests.size(); ++i)
        rows_.push_back(lineOf(static_cast<int>(i + 1), tests[i], noRange));
}

void TestListCache::CacheTestLine(int n, const repo::TestInformation& test, const QString& instrumentRange) {
    if (n < 1)
        return;
    // Row n must exist before it is assigned; rows that this adds below n hold only their numbers.
    grow(n);
    rows_[n - 1] = lineOf(n, test, instrumentRange);
}

const TestListRow& TestListCache::row(int n) const {
    if (!has(n))
        throw std::out_of_range("no row " + std::to_string(n) + " in the test list");
    return rows_.at(n - 1);
}

// The answer lies in the following row's code, so the last row gives false. Row n itself is not
// checked for being a title; callers do that first.
bool TestListCache::opensOptionalSection(int n) const {
    if (!has(n + 1))
        return false;
    const QString next = row(n + 1).printType.trimmed();
    return next == QLatin1String("8") || next == QLatin1String("9");
}

std::array<ListLine, 5> DrawTestList(const TestListCache& cache, int value, const QString& shownType,
                                     const QString& shownFunction, const ListLabels& labels) {
    std::array<ListLine, 5> lines;
    // With 3 tests and value 3, above is 2 and below is 0: the lines are tests 1, 2 and 3, then
    // two of dashes. With value 4, the place for a new test, the middle line fails cache.has and
    // shows dashes too.
    const int above = value - 1;
    const int below = cache.count() - value;
    const bool exists[5] = {above >= 2, above >= 1, true, below >= 1, below >= 2};
    const QString dashes60(60, u'-');
    for (int r = 0; r < 5; ++r) {
        ListLine& line = lines[static_cast<std::size_t>(r)];
        const int n = value - 2 + r;
        if (!exists[r] || !cache.has(n)) {
            line.cells = {QString(20, u'-'), QString(15, u'-'), QString(15, u'-'), QString(20, u'-')};
            continue;
        }
        line.test = n;
        const TestListRow& row = cache.row(n);
        const int code = printCode(row);
        // Codes 4 to 7 are print lines: 4 and 5 show the row's text, 6 and 7 a label. Codes 8 and
        // 9 mark optional tests and are drawn as tests.
        if (code > 3 && code < 8) {
            line.kind = ListLine::Kind::Print;
            if (code == 4 || code == 5) {
                line.PLINE = row.comment;
                if (code == 5 && cache.opensOptionalSection(n))
                    line.PLINE += QStringLiteral(" [OPTIONAL SECTION]");
            } else {
                line.PLINE = dashes60 + (code == 6 ? labels.BLLab : labels.PBLab) + dashes60;
            }
            continue;
        }
        line.kind = ListLine::Kind::Test;
        line.cells[0] = row.title.trimmed().left(20);
        line.cells[1] = row.value.trimmed().left(15);
        line.cells[3] = row.uncertainties.trimmed().left(20);
        line.cells[2] = row.accuracy.trimmed().left(15);
        // The digit test reads the whole accuracy, not the cell cut to 15 characters, and the sign
        // is added after the cut, so a full cell can reach 16.
        const bool percent =
            endsInDigit(row.accuracy) && (r != 2 || (shownType.trimmed() != QLatin1String("2") &&
                                                     shownFunction.trimmed() != QLatin1String("27")));
        if (percent && !line.cells[2].isEmpty())
            line.cells[2] += u'%';
    }
    return lines;
}

QString NextCaption(bool lastTest, const common::lang::LanguageTable* screen) {
    const bool translated = screen && screen->loaded();
    if (lastTest)
        return translated ? screen->text(QStringLiteral("New Test"), QStringLiteral("      &Add New"))
                          : QStringLiteral("      &Add New");
    return translated ? screen->text(QStringLiteral("Next"), QStringLiteral("       &Next"))
                      : QStringLiteral("       &Next");
}

bool NextCaptionBlinks(const QString& caption) {
    return caption == QLatin1String("      &Add New");
}

// ---- the moves ----

TestNavigator::TestNavigator(NavigationHost& host, const common::lang::LanguageTable* screen)
    : host_(host), screen_(screen) {}

void TestNavigator::Loaded(int testCount) {
    SetTests(testCount, 1);
    movePending_ = false;
}

// Sets value_ directly instead of through setValue, so the test being left is neither validated
// nor cached here.
void TestNavigator::SetTests(int testCount, int current) {
    testCount_ = testCount;
    current_ = current;
    value_ = current;
    CheckIfLastTest();
}

// Runs one host call until it succeeds or the user gives up. Retry repeats the whole action, and
// Ignore counts as success although the action threw, so a result it was to assign keeps its
// earlier value. Only End returns false.
template <typename F> bool TestNavigator::step(F&& action) {
    for (;;) {
        try {
            action();
            return true;
        } catch (const std::exception& e) {
            // The editor's file-error box decides what follows.
            switch (host_.stepFailed(e)) {
            case NavigationHost::StepAnswer::Retry:
                continue;
            case NavigationHost::StepAnswer::Ignore:
                return true;
            case NavigationHost::StepAnswer::End:
                return false;
            }
        }
    }
}

// The upper limit is one past the last test, which is how Next asks for a new one. True means that
// a move was started; ScrollChanged may already have put value_ back.
bool TestNavigator::setValue(int v) {
    if (v < 1 || v > max() || v == value_)
        return false;
    value_ = v;
    ScrollChanged();
    return true;
}

void TestNavigator::Next() {
    setValue(value_ + 1);
    CheckIfLastTest();
}

void TestNavigator::Previous() {
    setValue(value_ - 1);
    CheckIfLastTest();
}

int TestNavigator::clickDistance(int line) const {
    switch (line) {
    case 0:
        return value_ > 2 ? -2 : 0;
    case 1:
        return value_ > 1 ? -1 : 0;
    case 3:
        return value_ < max() - 1 ? 1 : 0;
    case 4:
        return value_ < max() - 2 ? 2 : 0;
    default:
        return 0;
    }
}

void TestNavigator::ListClick(int line) {
    if (const int distance = clickDistance(line))
        setValue(value_ + distance);
}

void TestNavigator::JumpTo(int test) {
    setValue(test);
}

void TestNavigator::ScrollChanged() {
    const FlagsCleared cleared(scrollBusy_, showingRecord_);
    bool ended = true;
    // Any way out but the end of the steps puts the bar back on the test on screen.
    struct PutBack {
        TestNavigator& n;
        const bool& ended;
        ~PutBack() {
            if (!ended) {
                n.value_ = n.current_;
                n.host_.showTestNumber(n.current_);
            }
        }
    } putBack{*this, ended};
    ended = false;

    // Busy from the start: a tick that comes while the validation box is up waits.
    scrollBusy_ = true;
    showingRecord_ = true;
    host_.showTestNumber(value_);
    bool valid = suppressValidation_;
    if (!suppressValidation_ && !step([&] { valid = host_.validateTest(); }))
        return;
    // The row is cached under current_, the test being left, since value_ already names the
    // destination. This happens before the validation result is acted on.
    if (!step([&] { host_.cacheTestLine(current_); }))
        return;
    if (!valid) {
        // A test that does not validate is not left; the list, panels and record stay.
        return;
    }
    if (!step([&] { host_.hidePanels(); }))
        return;
    // Below max() the test exists, so only the list is redrawn now and loading waits for Tick.
    // Several quick moves thus load just the last one: from test 3, two steps before a tick load
    // test 5 and skip 4. At max() the test has to be appended, which is done at once.
    if (value_ < max()) {
        if (!step([&] { host_.drawTestList(value_); }))
            return;
        movePending_ = true;
    } else if (!GotoTest()) {
        return;
    }
    CheckIfLastTest();
    ended = true;
}

bool TestNavigator::GotoTest() {
    bool valid = true;
    if (!structureEditDown_ && !suppressValidation_ && !step([&] { valid = host_.validateTest(); }))
        return false;
    if (!valid) {
        // Back to the test on screen: its list and its panels again (the box was shown once).
        value_ = current_;
        host_.showTestNumber(current_);
        step([&] { host_.drawTestList(current_); });
        step([&] { host_.showTest(); });
        CheckIfLastTest();
        return false;
    }
    host_.autoCharCheck();
    showingRecord_ = true;
    try {
        host_.commitTest();
    } catch (const std::exception& e) {
        // The pending edits were committed when the test was left; a second commit that
        // fails changes nothing and is only logged.
        common::reportError(u"GotoTest: commit", QString::fromUtf8(e.what()));
    }
    host_.hidePanels();
    const int target = value_;
    bool appended = false;
    // With 5 tests and target 6, test 6 is appended, and the count and current_ both become 6.
    // max() then becomes 7, leaving room for the next new test.
    if (target > current_ && target > testCount_) {
        if (!step([&] { host_.appendTest(target); }))
            return false;
        ++testCount_;
        current_ = target;
        appended = true;
    } else if (target >= 1) {
        current_ = target;
    } else {
        return false;
    }
    if (!step([&] { host_.loadTest(current_); }))
        return false;
    if (appended) {
        // Tick saves the undo copy after the moves it carries out; an append comes straight from
        // ScrollChanged, so its copy is saved here. The test is loaded by now, and the answers to
        // these last steps no longer stop the move.
        step([&] { host_.saveUndoCopy(); });
        step([&] { host_.selectTestTab(); });
    }
    step([&] { host_.drawTestList(value_); });
    step([&] { host_.showTest(); });
    showingRecord_ = false;
    return true;
}

void TestNavigator::Tick() {
    if (scrollBusy_ || !movePending_)
        return;
    const FlagsCleared cleared(scrollBusy_, showingRecord_);
    scrollBusy_ = true;
    // Cleared before the attempt, so a move that fails is not tried again on each tick.
    movePending_ = false;
    // A move that did not happen keeps the undo copy of the test still on screen.
    if (GotoTest())
        step([&] { host_.saveUndoCopy(); });
    else if (value_ != current_) {
        value_ = current_;
        host_.showTestNumber(current_);
    }
}

void TestNavigator::CheckIfLastTest() {
    host_.setNextCaption(NextCaption(lastTest(), screen_));
}

} // namespace stenrow
