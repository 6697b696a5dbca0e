/*
 * Carries one insertion or deletion of a test row from the user's answer through to the number of
 * the test to show next. Both operations keep the same order: ask, commit what is pending on
 * screen, set the status caption, then call the repository in a loop that repeats as long as the
 * user picks Retry. While the repository works it reports its steps through the callback from
 * percentages(), and finish() clears the display after success and after giving up alike. An empty
 * result means that no test was inserted or deleted.
 */
#include "procedure-editor/editor/core/TestRowEdits.h"

#include "common/text/ControlChars.h"

#include <QRegularExpression>
#include <QStringList>

namespace stenrow {

namespace {

const QChar kQuestionBreak = common::CR;

} // namespace

TestRowEdits::TestRowEdits(common::repositories::ProcedureRepository& procedures, QString procName,
                           common::DialogService& dialogs, const common::lang::LanguageTable& texts,
                           TestEditProgressView progress)
    : procedures_(procedures), procName_(std::move(procName)), dialogs_(dialogs), texts_(texts),
      progress_(std::move(progress)) {}

QString TestRowEdits::testLabel(const QString& testType, const QString& printResults, const QString& comment,
                                const QString& title, const QString& blankLineCaption,
                                const QString& pageBreakCaption) {
    const QString dashes(20, QLatin1Char('-'));
    // Codes are compared trimmed, so a padded "6 " is still the certificate-format type. Print
    // codes other than 6 and 7 fall through to the comment.
    if (testType.trimmed() == u"6") {
        const QString print = printResults.trimmed();
        if (print == u"6")
            return blankLineCaption;
        if (print == u"7")
            return pageBreakCaption;
        const QString text = QString(comment).remove(QRegularExpression(QStringLiteral("^\\s+")));
        return text.trimmed().isEmpty() ? dashes : text;
    }
    // A title of blanks only is already empty once its leading white space is gone, so isEmpty()
    // is enough here.
    const QString text = QString(title).remove(QRegularExpression(QStringLiteral("^\\s+")));
    return text.isEmpty() ? dashes : text;
}

common::repositories::TestEditProgress TestRowEdits::percentages() {
    // The retry loops call percentages() anew for each attempt, so a second attempt counts up from
    // 0 again instead of being compared with the last figure of the failed one.
    shown_ = 0;
    // The callback captures this and writes shown_, so the object has to outlive the repository
    // call that uses it.
    return [this](int done, int total) {
        // Whole-number division rounds down: step 2 of 300 gives 0 and is not shown, step 3 gives
        // 1 and is. A total of 0 counts as 0 percent instead of dividing by zero.
        const int percent = total > 0 ? done * 100 / total : 0;
        if (percent != shown_ && percent < 100) {
            shown_ = percent;
            if (progress_.setProgress)
                progress_.setProgress(percent);
        }
    };
}

// Runs the bar to its end, which percentages() withholds, then empties it and clears the caption.
void TestRowEdits::finish() {
    if (progress_.setProgress) {
        progress_.setProgress(100);
        progress_.setProgress(0);
    }
    if (progress_.setStatus)
        progress_.setStatus(QString());
}

bool TestRowEdits::retry(const common::repositories::Error& error, const QString& title) {
    return dialogs_.show(title,
                         QStringLiteral("The procedure ") + procName_ +
                             QStringLiteral(" could not be changed; its tests are as they were :") +
                             kQuestionBreak + kQuestionBreak + error.message,
                         common::MsgIcon::Exclamation,
                         common::MsgButtons::RetryCancel) == common::MsgAnswer::Retry;
}

std::optional<int> TestRowEdits::insertBefore(int current, const QString& label) {
    const bool english = !texts_.loaded();
    const QString title = english ? QStringLiteral("Insert Test")
                                  : texts_.text(QStringLiteral("InsertMsg"), QStringLiteral("Insert Test"));
    const QString question =
        english ? QStringLiteral("Insert Test Before :- '") + label + QLatin1Char('\'') + kQuestionBreak +
                      QStringLiteral("Proceed With Insert Process ?")
                : texts_.text(QStringLiteral("Proceed"), QStringLiteral("Proceed")) + QLatin1Char(' ') +
                      texts_.text(QStringLiteral("InsertMsg"), QStringLiteral("Insert Test")) +
                      kQuestionBreak + kQuestionBreak +
                      texts_.text(QStringLiteral("Are You Sure"), QStringLiteral("Are You Sure ?"));
    // The question comes before the commit, so a No leaves the edits on screen uncommitted.
    if (!dialogs_.askYesNo(title, question, common::MsgIcon::Exclamation))
        return std::nullopt;
    if (progress_.commitPending && !progress_.commitPending())
        return std::nullopt;
    // Set only after the commit went through, so a refused commit leaves no caption behind to
    // clear.
    if (progress_.setStatus)
        progress_.setStatus(QStringLiteral("Inserting Test..."));
    for (;;) {
        const auto inserted = procedures_.insertTest(procName_, current, {}, percentages());
        if (inserted)
            break;
        if (!retry(inserted.error(), QStringLiteral("Insert Test"))) {
            finish();
            return std::nullopt;
        }
    }
    finish();
    return current;
}

std::optional<int> TestRowEdits::remove(int current, int testCount, const QString& label) {
    // Checked before the question, so the user is not asked about a deletion that would be refused
    // anyway.
    if (testCount <= 1) {
        dialogs_.show(QStringLiteral("Deletion Error"),
                      QStringLiteral("Only One Record In Procedure") + kQuestionBreak +
                          QStringLiteral("Cannot Delete"),
                      common::MsgIcon::Exclamation);
        return std::nullopt;
    }
    const bool english = !texts_.loaded();
    const QString title = english ? QStringLiteral("Delete Test")
                                  : texts_.text(QStringLiteral("DeleteMsg"), QStringLiteral("Delete Test"));
    const QString question =
        (english ? QStringLiteral("Delete Test") : title) + QStringLiteral(" :- '") + label +
        QLatin1Char('\'') + kQuestionBreak +
        (english ? QStringLiteral("Proceed With Delete ?")
                 : texts_.text(QStringLiteral("Are You Sure"), QStringLiteral("Proceed With Delete ?")));
    if (!dialogs_.askYesNo(title, question, common::MsgIcon::Exclamation))
        return std::nullopt;
    if (progress_.commitPending && !progress_.commitPending())
        return std::nullopt;
    if (progress_.setStatus)
        progress_.setStatus(QStringLiteral("Deleting Test..."));
    // The loop is left by break only after outcome was filled; giving up returns directly. That is
    // why outcome can be dereferenced below without a test.
    std::optional<common::repositories::TestDeleteOutcome> outcome;
    for (;;) {
        auto deleted = procedures_.deleteTest(procName_, current, percentages());
        if (deleted) {
            outcome = std::move(deleted).value();
            break;
        }
        if (!retry(deleted.error(), QStringLiteral("Delete Test"))) {
            finish();
            return std::nullopt;
        }
    }
    // The progress display is cleared before the report on formulas opens, so it does not stay up
    // behind the message.
    finish();
    if (!outcome->referencesToDeleted.empty()) {
        QStringList tests;
        for (int n : outcome->referencesToDeleted)
            tests << QString::number(n);
        dialogs_.show(
            QStringLiteral("Delete Test"),
            QStringLiteral("The formula of test ") + tests.join(QStringLiteral(", ")) +
                QStringLiteral(" referred to the deleted test T%1, and now refers to the test that took "
                               "its number.")
                    .arg(current) +
                kQuestionBreak + QStringLiteral("Check the formula before the procedure is used."),
            common::MsgIcon::Exclamation);
    }
    // Deleting test 3 of 5 shows 3, the former test 4; deleting 5 of 5 shows 4, the new last test.
    return current < testCount ? current : testCount - 1;
}

} // namespace stenrow
