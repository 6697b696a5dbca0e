#pragma once
// The review of a finished section (EndForm): the fixed-width result lines of the section
// on show, filtered by view, the pass's counts and verdict, the warning before going on,
// and the checks of a test chosen to run again.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/context/RunResults.h"
#include "calibration-run/testing/screens/TestListLines.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
} // namespace common

namespace runval {

enum class ReviewView { All = 0, Problem, Incomplete, Failed, Marginal };
inline constexpr int kReviewViewCount = 5;

// The view list's entries, in index order.
QStringList reviewViewNames();

// The characters of each column of a review line: number, title, test value, reading, then
// the per cent and uncertainty of the As Found pass and of the After Adjustment pass, each
// with the blanks before it.
inline constexpr std::array<int, 8> kReviewColumns{4, 22, 13, 13, 6, 6, 9, 6};

// The review line of record `test` in the section `sections.testSection`.
QString ReviewLine(const ResultRow& row, int test, const ListSections& sections);
// Whether the view lists the row (the Adjustment and Mains Safety sections list every row).
bool ReviewShows(const ResultRow& row, int section, ReviewView view);

struct ReviewList {
    QStringList lines;
    int selected = -1; // the current test's line, -1 when it is not listed
};
// The lines of the section on show in `view`, with the current test's line selected.
ReviewList DispEOTResults(const RunResultsTable& results, const ListSections& sections, ReviewView view,
                          int currentTest);

// The test number a review line starts with (0 when it holds none).
int reviewLineTest(const QString& line);

// What a chosen line asks of the run.
struct ReviewChoice {
    enum Kind { Refused, Repeat, EditComment };
    Kind kind = Refused;
    int test = 0;
};

class ReviewLogic {
public:
    ReviewLogic(EndingRun run, common::DialogService& dialogs);

    // Opening: the run's time so far (`nowSeconds`: seconds since midnight, as RunStartTime),
    // the pass's counts and verdict, and the list in the first view.
    void open(double nowSeconds);

    int section() const;
    bool afterAdjustment() const { return section() == 3; }
    QString caption() const { return caption_; }
    QString sectionTitle() const;
    // The column legend of the Adjustment and Mains Safety lists ("" in the other sections).
    QString legend() const;
    QString failedText() const;
    QString marginalText() const;
    QString incompleteText() const;
    bool failuresShown() const;

    ReviewView view() const { return view_; }
    void setView(ReviewView view);
    void refill() { setView(view_); }
    const ReviewList& list() const { return list_; }

    // A line chosen to run its test again: refused with its box, a comment to edit, or the
    // test to repeat (the testing phase takes its walk there).
    ReviewChoice choose(int index);
    // Next: true when the run goes on to the comments (asked first when tests failed, passed
    // marginally or were not done).
    bool next();
    // The warning Next asks with ("" when nothing needs asking).
    QString nextWarning() const;
    // The hidden "!" key: the name of a recovery file to load into the run (the part before
    // its first "."), asked for and confirmed over results the run already holds; nothing
    // when cancelled or declined.
    std::optional<QString> askRecoveryFile();

private:
    ListSections sections() const;
    EndingRun run_;
    common::DialogService& dialogs_;
    ReviewView view_ = ReviewView::All;
    ReviewList list_;
    QString caption_;
};

} // namespace runval
