/*
 * Turns the results table into the fixed-width lines of the review list, judges the pass and
 * decides what picking a line leads to. ReviewLogic::open() judges the run, builds the caption and
 * fills the list through setView(); DispEOTResults() then filters rows with ReviewShows() and
 * formats them with ReviewLine(). Each line starts with its test number, and choose() reads it
 * back from the text, because a filtered view leaves tests out and the list index says nothing
 * about the test. next() warns from the counts open() left in the run, so open() must come first.
 */
#include "calibration-run/end-of-run/save/ReviewLogic.h"

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/EndOfRunScreens.h"
#include "calibration-run/maths/RunQuality.h"
#include "common/services/DialogService.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

namespace {

QString leftTrimmed(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// A test value or reading as the locale shows it: cut to 13 characters and padded to 13.
QString reviewValueField(const QString& text) {
    return common::text::ShownNumberText(text).left(13).leftJustified(13, QLatin1Char(' '));
}

// A per-cent or uncertainty as the locale shows it: without its leading blanks, padded to `width`.
QString reviewShortField(const QString& text, int width = 5) {
    // Pads but does not cut: "  1.2" becomes "1.2  ", while a text longer than the width keeps its
    // length and pushes the columns after it to the right.
    return leftTrimmed(common::text::ShownNumberText(text)).leftJustified(width, QLatin1Char(' '));
}

// A result counts whether the row holds the whole word or just its letter.
bool isResult(const QString& result, QLatin1String word, QLatin1String letter) {
    return result == word || result == letter;
}

bool printTypeIn(const QString& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes) {
        if (code == QLatin1String(c))
            return true;
    }
    return false;
}

// The calibration sections whose mains results are read from the _B columns. ReviewLine() asks
// this for the values and again for the per cent, so that both come from the same side of the row.
bool mainsKeepsAsFound(int calSection) {
    return calSection == 10 || calSection == 11 || calSection == 16;
}

} // namespace

QStringList reviewViewNames() {
    return {QStringLiteral("All Tests"), QStringLiteral("Problem Tests"), QStringLiteral("Incomplete Tests"),
            QStringLiteral("Failed Tests"), QStringLiteral("Marginal Tests")};
}

QString ReviewLine(const ResultRow& row, int test, const ListSections& s) {
    QString line = ListNumberField(test);
    const QString& title = row[ResultRow::Test_Title];
    // A format line has no readings and ends here. Codes 6 and 7 draw the title between two rules,
    // 27 characters before it and 37 after; the other codes show the title alone.
    if (row[ResultRow::Test_Status] == TestStatus::FormatLine) {
        const QString& code = row[ResultRow::Prn_Type];
        if (code == QLatin1String("6") || code == QLatin1String("7")) {
            const QChar rule = code == QLatin1String("6") ? QLatin1Char('-') : QChar(0x00AF);
            return line + QString(27, rule) + QLatin1Char(' ') + title + QLatin1Char(' ') + QString(37, rule);
        }
        return line + title;
    }
    // Titles longer than the column are cut so that the columns after it stay aligned.
    line += title.left(22).leftJustified(22, QLatin1Char(' '));
    const bool asFoundValues = s.testSection == 1 || (s.testSection == 4 && mainsKeepsAsFound(s.calSection));
    QString applied =
        reviewValueField(row[asFoundValues ? ResultRow::Applied_Value_B : ResultRow::Applied_Value_A]);
    QString reading =
        reviewValueField(row[asFoundValues ? ResultRow::Result_Value_B : ResultRow::Result_Value_A]);
    // Only "0" keeps the applied value in front; any other content, an empty field included, swaps
    // the two columns.
    if (row[ResultRow::APV_Swap] != QLatin1String("0"))
        std::swap(applied, reading);
    line += applied + reading;
    const QChar blank(u' ');
    switch (s.testSection) {
    case 1:
        return line + blank + reviewShortField(row[ResultRow::Per_Spec_B]) + blank +
               reviewShortField(row[ResultRow::Uncert_B]);
    case 3:
        // Both passes side by side: first the As Found per cent and uncertainty, then the same
        // pair after adjustment. The values before them are those after adjustment.
        return line + blank + reviewShortField(row[ResultRow::Per_Spec_B]) + blank +
               reviewShortField(row[ResultRow::Uncert_B]) + QStringLiteral("    ") +
               reviewShortField(row[ResultRow::Per_Spec_A]) + blank +
               reviewShortField(row[ResultRow::Uncert_A]);
    case 2:
        return line + reviewShortField(row[ResultRow::Per_Spec_A], 6);
    default:
        if (mainsKeepsAsFound(s.calSection))
            return line + reviewShortField(row[ResultRow::Per_Spec_B]);
        // The result is cut to four letters to fit the line: "Marginal" shows as "Marg".
        return line + reviewShortField(row[ResultRow::Per_Spec_A]) + row[ResultRow::Result_A].left(4);
    }
}

bool ReviewShows(const ResultRow& row, int section, ReviewView view) {
    // The views apply to the two calibration passes only. In any other section every row is shown,
    // which DispEOTResults() relies on when it finds the current test by position.
    if (view == ReviewView::All || (section != 1 && section != 3))
        return true;
    const QString& status = row[ResultRow::Test_Status];
    const QString& printType = row[ResultRow::Prn_Type];
    const QString& result = row[section == 1 ? ResultRow::Result_B : ResultRow::Result_A];
    if (status == TestStatus::FormatLine)
        return false;
    // Tests with these print types are left out of the incomplete, failed and marginal views.
    const bool printing = !printTypeIn(printType, {"3", "8", "9"});
    switch (view) {
    case ReviewView::Problem:
        // Checks the print type itself instead of using `printing`, because tests of type "9" do
        // belong in this view. Tests not run or at fault are taken whatever their result field
        // holds.
        return !printTypeIn(printType, {"3", "8"}) &&
               (status == TestStatus::NotRun || status == TestStatus::Fault ||
                (status == TestStatus::Done && result == QLatin1String("Fail")));
    case ReviewView::Incomplete:
        return printing && status == TestStatus::NotRun;
    case ReviewView::Failed:
        return printing && status == TestStatus::Done &&
               isResult(result, QLatin1String("Fail"), QLatin1String("F"));
    case ReviewView::Marginal:
        return printing && status == TestStatus::Done &&
               isResult(result, QLatin1String("Marginal"), QLatin1String("M"));
    default:
        return true;
    }
}

int reviewLineTest(const QString& line) {
    // The number is expected within the first four characters, so this has to change together with
    // the number field ReviewLine() puts there. Text that is not a number gives 0.
    return common::text::StoredWholeNumber(line.left(4)).value_or(0);
}

ReviewList DispEOTResults(const RunResultsTable& results, const ListSections& s, ReviewView view,
                          int currentTest) {
    ReviewList list;
    const int first = s.first();
    const int last = std::min(s.last(), results.rowCount());
    // Kept within the table at both ends, so a section whose marks are unset or lie beyond the
    // rows gives a shorter or empty list instead of a bad row access.
    for (int test = std::max(first, 1); test <= last; ++test) {
        const ResultRow& row = results.row(test);
        if (ReviewShows(row, s.testSection, view))
            list.lines << ReviewLine(row, test, s);
    }
    if (s.testSection == 1 || s.testSection == 3) {
        // Rows may have been filtered out, so the current test is looked up by its number; if the
        // view hides it, nothing is selected.
        for (int i = 0; i < list.lines.size() && list.selected < 0; ++i) {
            if (reviewLineTest(list.lines[i]) == currentTest)
                list.selected = i;
        }
    } else {
        // Nothing is filtered in these sections, so the distance from the first test is the
        // position: with a section from 12, test 15 is entry 3.
        const int position = currentTest - first;
        if (position >= 0 && position < list.lines.size())
            list.selected = position;
    }
    return list;
}

// ---- ReviewLogic ----

ReviewLogic::ReviewLogic(EndingRun run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

int ReviewLogic::section() const {
    return run_.Tests.TestSection;
}

ListSections ReviewLogic::sections() const {
    ListSections s;
    s.testSection = run_.Tests.TestSection;
    s.calSection = run_.Setup.CalSection;
    // The same fallback as in judgeRun(), so that the list and the counts cover the same tests;
    // change both together.
    s.asFoundEnd = run_.Tests.AsFoundEnd > 0
                       ? run_.Tests.AsFoundEnd
                       : std::min(run_.Tests.TestCount, run_.Tests.RunResults.rowCount());
    s.adjustmentStart = run_.Tests.AdjustmentStart;
    s.adjustmentEnd = run_.Tests.AdjustmentEnd;
    s.mainsStart = run_.Tests.MainsStart;
    s.mainsEnd = run_.Tests.MainsEnd;
    return s;
}

void ReviewLogic::open(double nowSeconds) {
    const auto kind = run_.Tests.CurrentTest.kind();
    if (kind == common::schema::TestKind::Dorvanex || kind == common::schema::TestKind::Value)
        run_.Review.stopReadings();
    // Both are seconds since midnight: a run that went past midnight gains a day.
    double seconds = nowSeconds - run_.Setup.RunStartTime;
    // A run started at 86000 and reviewed at 400 gives -85600, and with the day added 800 seconds,
    // stored as "00:13:20".
    if (seconds < 0)
        seconds += 24 * 3600;
    const auto elapsed = static_cast<long long>(std::floor(seconds));
    run_.Ending.RunTestTime = QStringLiteral("%1:%2:%3")
                                  .arg(elapsed / 3600, 2, 10, QLatin1Char('0'))
                                  .arg((elapsed / 60) % 60, 2, 10, QLatin1Char('0'))
                                  .arg(elapsed % 60, 2, 10, QLatin1Char('0'));
    caption_ = QStringLiteral("Review Calibration Results");
    // Reset first, because only sections 1 and 3 are judged below. After an adjustment or mains
    // section the code stays 0, so judgeUnreviewedRun() will still judge the run at its end.
    run_.Ending.RunQualityCode = 0;
    if (section() == 1 || section() == 3) {
        judgeRun(run_, section());
        const QString verdict = QualityCodeText(run_.Ending.RunQualityCode);
        if (!verdict.isEmpty())
            caption_ += QStringLiteral(" - ") + verdict;
    }
    caption_ += QStringLiteral(" - Procedure ") + run_.Setup.ProcName;
    setView(ReviewView::All);
}

QString ReviewLogic::sectionTitle() const {
    switch (section()) {
    case 2:
        return QStringLiteral("Adjustment Results");
    case 3:
        return QStringLiteral("Calibration Results (After Adjustment)");
    case 4:
        return QStringLiteral("Mains Safety Results");
    default:
        return QStringLiteral("Calibration Results (As Found)");
    }
}

QString ReviewLogic::legend() const {
    if (section() == 2)
        return QStringLiteral(
            "No.   Test Title                        Test Value       Reading         %A   Uncert A");
    if (section() == 4)
        return QStringLiteral(
            "No.   Test Title                        Test Value       Reading         %Spec");
    return {};
}

QString ReviewLogic::failedText() const {
    return QStringLiteral(" Tests Failed : ") + QString::number(run_.Ending.RunFailCount);
}

QString ReviewLogic::marginalText() const {
    return QStringLiteral(" Tests Marginal Pass : ") + QString::number(run_.Ending.RunMarginalCount);
}

QString ReviewLogic::incompleteText() const {
    return QStringLiteral(" Tests Incomplete : ") + QString::number(run_.Ending.RunIncompleteCount);
}

bool ReviewLogic::failuresShown() const {
    return run_.Ending.RunFailCount > 0;
}

// Replaces the whole list, so an index taken from the former view no longer fits and must not be
// passed to choose().
void ReviewLogic::setView(ReviewView view) {
    view_ = view;
    list_ = DispEOTResults(run_.Tests.RunResults, sections(), view, run_.Tests.TestNumber);
}

ReviewChoice ReviewLogic::choose(int index) {
    ReviewChoice choice;
    if (index < 0 || index >= list_.lines.size())
        return choice;
    const int test = reviewLineTest(list_.lines[index]);
    // Set before the pick is checked, so a refused pick carries a test number too. The caller has
    // to go by `kind`, which is changed only for an accepted test or a comment line.
    choice.test = test;
    const ListPick pick = CheckListPick(run_.Tests.RunResults, test, sections());
    // A comment line cannot be repeated as a test, but picking it is no mistake: it leads to
    // editing and shows no refusal.
    if (pick == ListPick::CommentLine) {
        choice.kind = ReviewChoice::EditComment;
        return choice;
    }
    if (pick != ListPick::Accepted) {
        const QString text = pick == ListPick::NoTest ? QStringLiteral("Please select a test from the list.")
                                                      : ListPickRefusal(pick);
        dialogs_.show(ListPickCaption(), text, common::MsgIcon::Information);
        return choice;
    }
    choice.kind = ReviewChoice::Repeat;
    return choice;
}

QString ReviewLogic::nextWarning() const {
    // An empty text means there is nothing to warn of, and next() then goes on without asking.
    // Marginal passes alone are enough for a warning.
    if (run_.Ending.RunMarginalCount <= 0 && run_.Ending.RunFailCount <= 0 &&
        run_.Ending.RunIncompleteCount <= 0)
        return {};
    const QChar br = common::CR;
    QString text = QStringLiteral("Warning : ") + br + br;
    if (run_.Ending.RunMarginalCount > 0)
        text += QString::number(run_.Ending.RunMarginalCount) +
                QStringLiteral(" test(s) are marginal pass.") + br;
    if (run_.Ending.RunFailCount > 0)
        text += QString::number(run_.Ending.RunFailCount) + QStringLiteral(" test(s) have failed.") + br;
    if (run_.Ending.RunIncompleteCount > 0)
        text += QString::number(run_.Ending.RunIncompleteCount) +
                QStringLiteral(" test(s) have not been completed.");
    return text + br + br + QStringLiteral("Do you want to proceed?");
}

bool ReviewLogic::next() {
    const QString warning = nextWarning();
    if (warning.isEmpty())
        return true;
    // Only a clear Yes leaves the review; any other answer stays in it.
    return dialogs_.show(QStringLiteral("Calibration Results"), warning, common::MsgIcon::Exclamation,
                         common::MsgButtons::YesNo) == common::MsgAnswer::Yes;
}

std::optional<QString> ReviewLogic::askRecoveryFile() {
    const auto answer = dialogs_.input(
        {QStringLiteral("Load a Recovery File"),
         QStringLiteral("Please enter a filename") + common::CR + QStringLiteral("(without extension) :"),
         QString(), false});
    // Takes what stands before the first dot, so a typed extension does no harm: "run12.dat" gives
    // "run12". ".dat" gives nothing and is treated like Cancel.
    const QString name = answer ? answer->section(QLatin1Char('.'), 0, 0) : QString();
    if (name.isEmpty()) {
        dialogs_.show(QStringLiteral("Load Recovery File"),
                      QStringLiteral("Recovery file loading cancelled."), common::MsgIcon::Information);
        return std::nullopt;
    }
    // A filled As Found applied value in the first row is taken as the sign that the run already
    // holds data. The question comes only then, and declining it returns nothing without a further
    // message.
    if (run_.Tests.RunResults.hasRow(1) &&
        !run_.Tests.RunResults.row(1)[ResultRow::Applied_Value_B].isEmpty() &&
        !dialogs_.askYesNo(
            QStringLiteral("Existing Data Detected"),
            QStringLiteral("Exisiting data already exists - do you want to overwrite this data?")))
        return std::nullopt;
    return name;
}

} // namespace runval
