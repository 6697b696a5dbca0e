/*
 * Carries uncertainties between the run's result rows and the procedure's test records, and stamps
 * the procedure's notes as verified. Each of the three actions asks first, opens a repository for
 * that call alone, and returns false when the user declines or the procedure cannot be read or
 * written. The records the run loaded (ProcDb) serve as the identity of its tests: both export and
 * import use them to find the right test in a file that may have changed since. Result rows count
 * from 1 and test records from 0, so the loops shift by one between them.
 */
#include "calibration-run/end-of-run/save/UncertaintyPanel.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/services/DialogService.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"

#include <utility>
#include <vector>

namespace runval {

namespace {

const QChar kLineBreak = common::CR;

// Matches the word anywhere in the notes and in any letter case, so the stamp that verify() writes
// is recognised the next time.
bool saysVerified(const QString& notes) {
    return notes.contains(QLatin1String("verified"), Qt::CaseInsensitive);
}

// The uncertainty a review column holds for the procedure: its first 10 characters, trimmed.
QString storedUncertainty(const QString& cell) {
    // The cut comes before the trim, so leading blanks use up part of the ten characters: two
    // blanks and "0.00012345" give "0.000123".
    return cell.left(10).trimmed();
}

// The test of `tests` with the number of `loaded` when it is still that test (type, title and
// value, blanks at the ends not counting); nullptr when it is not.
const common::repositories::TestInformation*
findLoadedTest(const std::vector<common::repositories::TestInformation>& tests,
               const common::repositories::TestInformation& loaded) {
    using common::repositories::text;
    const QString number = text(loaded.TEST_NUMBER).trimmed();
    for (const auto& test : tests) {
        if (text(test.TEST_NUMBER).trimmed() != number)
            continue;
        const bool same = text(test.TEST_TYPE).trimmed() == text(loaded.TEST_TYPE).trimmed() &&
                          text(test.TEST_TITLE).trimmed() == text(loaded.TEST_TITLE).trimmed() &&
                          text(test.TEST_VALUE).trimmed() == text(loaded.TEST_VALUE).trimmed();
        // The first test with the number settles it. If its type, title or value differs, a later
        // test with the same number is not tried.
        return same ? &test : nullptr;
    }
    return nullptr;
}

} // namespace

// The dialog service is held by reference and must outlive the panel.
UncertaintyPanel::UncertaintyPanel(EndingRun run, common::DialogService& dialogs)
    : run_(run), dialogs_(dialogs) {}

bool UncertaintyPanel::writeModeOn(const EndingRun& run) {
    return common::settings::UncWriteModeOn(run.Program.Paths.DataPath);
}

// Section 3 is the pass after adjustment and any other value counts as the first pass.
// exportUncertainties picks its column by the same test, and the two must stay alike or the
// dialogs would name the wrong pass. The quotes are part of the text shown.
QString UncertaintyPanel::phase() const {
    return run_.Tests.TestSection == 3 ? QStringLiteral("'AFTER ADJUSTMENT'") : QStringLiteral("'AS FOUND'");
}

// Empty when no procedure records are loaded as well as when the notes are blank, so both cases
// read as not verified.
QString UncertaintyPanel::notes() const {
    if (!run_.Setup.ProcDb || !run_.Setup.ProcDb->INSTRUMENT_INFORMATION)
        return {};
    return common::repositories::text(run_.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes).trimmed();
}

QString UncertaintyPanel::exportCaption() const {
    return QStringLiteral("Export Uncertainties to ") + run_.Setup.ProcName;
}

QString UncertaintyPanel::importCaption() const {
    return QStringLiteral("Import Uncertainties from ") + run_.Setup.ProcName;
}

// The flag is tested before the notes because verify() also puts its stamp into the loaded notes;
// the other way round, the caption after a verification here would be the "Update" one.
QString UncertaintyPanel::verifyCaption() const {
    if (verifiedHere_)
        return QStringLiteral("Modify Verification [") + run_.Setup.ProcName + QLatin1Char(']');
    return (saysVerified(notes()) ? QStringLiteral("Update Verification ")
                                  : QStringLiteral("Inital Verification ")) +
           run_.Setup.ProcName;
}

// The text promises that nothing was changed, so callers must come here before they touch the
// loaded records.
void UncertaintyPanel::showWriteError(const QString& title, const QString& message) {
    dialogs_.show(title,
                  QStringLiteral("The procedure ") + run_.Setup.ProcName +
                      QStringLiteral(" could not be updated; nothing was changed :") + kLineBreak + message,
                  common::MsgIcon::Exclamation);
}

// Works in stages: gather the values that are not blank, ask once about blanks, pair each value
// with the identity of its loaded test, write them in one call, and only then update the loaded
// records. Any return before the write leaves both the file and the run as they were.
bool UncertaintyPanel::exportUncertainties() {
    const QString title = QStringLiteral("Export ") + phase() + QStringLiteral(" Uncertainties");
    if (!dialogs_.askYesNo(title + QStringLiteral(" To Procedure ") + run_.Setup.ProcName + QLatin1Char('?'),
                           QStringLiteral("Do you want to export the ") + phase() +
                               QStringLiteral(" uncertainties to procedure ") + run_.Setup.ProcName +
                               kLineBreak + QStringLiteral("which were calculated during this ") + phase() +
                               QStringLiteral(" calibration run?")))
        return false;
    const int column = run_.Tests.TestSection == 3 ? ResultRow::Uncert_A : ResultRow::Uncert_B;
    // The smaller count bounds the loop, so a test without a result row is not read.
    const int tests = std::min(run_.Tests.TestCount, run_.Tests.RunResults.rowCount());
    // Holds the record position with its value. Rows "0.5", blank and "0.7" give (0, "0.5") and
    // (2, "0.7"): a blank is left out, so it does not replace the uncertainty stored for that
    // test, and the position keeps later values from sliding up.
    std::vector<std::pair<int, QString>> values;
    bool blank = false;
    for (int i = 1; i <= tests; ++i) {
        const QString u = storedUncertainty(run_.Tests.RunResults.row(i)[column]);
        if (u.isEmpty())
            blank = true;
        else
            values.emplace_back(i - 1, u);
    }
    // Asked after the whole scan, so several blanks bring one question. Going on exports just the
    // values that were gathered.
    if (blank && !dialogs_.askYesNo(QStringLiteral("Blank Uncertainties Detected"),
                                    QStringLiteral("One or more test uncertainties are incomplete (blank).") +
                                        kLineBreak + QStringLiteral("Do you want to proceed?")))
        return false;
    if (!run_.Setup.ProcDb) {
        showWriteError(title, QStringLiteral("The run holds no copy of the procedure's tests."));
        return false;
    }
    // Each value goes to the test this run loaded, found by its number and checked against
    // what the run loaded, so that tests inserted or deleted in the editor meanwhile never
    // take another test's uncertainty.
    auto& records = run_.Setup.ProcDb->TEST_INFORMATION;
    std::vector<common::repositories::UncertaintyWriteBack> writeBack;
    writeBack.reserve(values.size());
    for (const auto& [position, value] : values) {
        // A row beyond the loaded records has no identity to check against and is left out. The
        // loop after the write applies the same bound, so both cover the same tests.
        if (static_cast<size_t>(position) >= records.size())
            continue;
        const auto& loaded = records[static_cast<size_t>(position)];
        // A test number that does not read as a whole number is passed as 0.
        writeBack.push_back(
            {common::text::StoredWholeNumber(common::repositories::text(loaded.TEST_NUMBER)).value_or(0),
             loaded.TEST_TYPE, loaded.TEST_TITLE, loaded.TEST_VALUE, value});
    }
    common::repositories::ProcedureRepository procedures(*run_.Program.Databases, run_.Program.Paths.ProcPath,
                                                         common::db::Database::Mode::ReadWrite);
    if (const auto written = procedures.writeUncertainties(run_.Setup.ProcName, writeBack); !written) {
        showWriteError(title, written.error().message);
        return false;
    }
    // Runs only after a successful write. It leaves number, type, title and value alone, which are
    // what findLoadedTest compares, so a later import still recognises these tests.
    for (const auto& [position, value] : values) {
        if (static_cast<size_t>(position) < records.size())
            records[static_cast<size_t>(position)].UNCERTAINTIES = value;
    }
    dialogs_.show(title,
                  phase() + QStringLiteral(" Uncertainties Exported to Procedure ") + run_.Setup.ProcName +
                      QStringLiteral(" OK"),
                  common::MsgIcon::Information);
    return true;
}

// Works in two passes: the first finds the test of each row and gathers its stored value, the
// second hands the values to the review. A changed procedure is thus noticed before the first row
// of the run is altered.
bool UncertaintyPanel::importUncertainties() {
    if (!dialogs_.askYesNo(
            QStringLiteral("Import Uncertainties From Procedure [") + run_.Setup.ProcName + QLatin1Char(']'),
            QStringLiteral("Do you want to import the uncertainties from procedure ") + run_.Setup.ProcName))
        return false;
    const QString title = QStringLiteral("Import Procedure Uncertainties");
    // The file as it is now: another program may have changed it since the run opened it.
    common::repositories::ProcedureRepository procedures(*run_.Program.Databases,
                                                         run_.Program.Paths.ProcPath);
    auto model = procedures.load(run_.Setup.ProcName);
    if (!model) {
        dialogs_.show(title,
                      QStringLiteral("The procedure ") + run_.Setup.ProcName +
                          QStringLiteral(" could not be read; nothing was imported :") + kLineBreak +
                          model.error().message,
                      common::MsgIcon::Exclamation);
        return false;
    }
    const auto& records = model->TEST_INFORMATION;
    // The smallest of the three counts keeps each index below within its list. Should it be
    // negative, the vector is sized from 0 instead, since a negative number cast to size_t would
    // ask for a huge one, and neither loop runs.
    const int tests =
        std::min({run_.Tests.TestCount, run_.Tests.RunResults.rowCount(), static_cast<int>(records.size())});
    // Each run row takes the uncertainty of the test it ran, found by its number; when the
    // procedure's tests were inserted or deleted since the run loaded them, nothing is taken.
    std::vector<QString> stored(static_cast<size_t>(std::max(tests, 0)));
    for (int i = 1; i <= tests; ++i) {
        // The record at the same position stands only for a row that has no loaded record.
        // Otherwise the search by number replaces it: after an insertion at the front, the test of
        // row 1 is found at position 1, provided it kept its number.
        const auto* test = &records[static_cast<size_t>(i - 1)];
        if (run_.Setup.ProcDb && static_cast<size_t>(i) <= run_.Setup.ProcDb->TEST_INFORMATION.size()) {
            const auto& loaded = run_.Setup.ProcDb->TEST_INFORMATION[static_cast<size_t>(i - 1)];
            test = findLoadedTest(records, loaded);
            if (!test) {
                dialogs_.show(
                    title,
                    QStringLiteral("Test %1 ('%2') is no longer in %3 as this run loaded it: its tests "
                                   "were changed meanwhile. Nothing was imported.")
                        .arg(common::repositories::text(loaded.TEST_NUMBER).trimmed(),
                             common::repositories::text(loaded.TEST_TITLE).trimmed(), run_.Setup.ProcName),
                    common::MsgIcon::Exclamation);
                return false;
            }
        }
        stored[static_cast<size_t>(i - 1)] = common::repositories::text(test->UNCERTAINTIES).trimmed();
    }
    for (int i = 1; i <= tests; ++i) {
        const QString& value = stored[static_cast<size_t>(i - 1)];
        // A blank in the procedure leaves the run's own uncertainty in place.
        if (value.isEmpty())
            continue;
        run_.Review.setUncertainty(i, value);
    }
    dialogs_.show(title,
                  QStringLiteral("Uncertainties Imported From Procedure ") + run_.Setup.ProcName +
                      QStringLiteral(" OK"),
                  common::MsgIcon::Information);
    return true;
}

bool UncertaintyPanel::verify() {
    const QString title = QStringLiteral("Confirm Procedure Verification");
    const QString current = notes();
    const QString user = run_.Program.CurrentUserName.trimmed();
    // The day is the one on which the panel was constructed, unless setToday gave another. Day and
    // month have two digits, so 5 March 2024 becomes 05/03/2024.
    const QString date = today_.toString(QStringLiteral("dd/MM/yyyy"));
    const QString twoBreaks = QString(2, kLineBreak);
    QString question;
    // The old notes are shown in the question because the stamp takes their place rather than
    // being added to them.
    if (saysVerified(current)) {
        question = QStringLiteral("WARNING : This procedure has already been verified!") + twoBreaks +
                   QStringLiteral("Details : ") + current + twoBreaks +
                   QStringLiteral("Do you update the verification information?");
    } else {
        if (!user.isEmpty())
            question = QStringLiteral("Username = ") + user + twoBreaks;
        question += QStringLiteral("Verification Date = ") + date + twoBreaks +
                    QStringLiteral("Confirm procedure as verified using information above?");
    }
    if (!dialogs_.askYesNo(title, question))
        return false;
    // With the user JS this gives "Verified on 05/03/2024 by JS"; without a user name the text
    // ends after the date. It must keep the word "verified", which saysVerified looks for.
    QString stamp = QStringLiteral("Verified on ") + date;
    if (!user.isEmpty())
        stamp += QStringLiteral(" by ") + user;
    common::repositories::ProcedureRepository procedures(*run_.Program.Databases, run_.Program.Paths.ProcPath,
                                                         common::db::Database::Mode::ReadWrite);
    if (const auto written = procedures.writeNotes(run_.Setup.ProcName, stamp); !written) {
        showWriteError(title, written.error().message);
        return false;
    }
    // Without this copy, notes() would go on returning the old text, and a second verification
    // would show outdated details.
    if (run_.Setup.ProcDb && run_.Setup.ProcDb->INSTRUMENT_INFORMATION)
        run_.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes = stamp;
    verifiedHere_ = true;
    dialogs_.show(title,
                  QStringLiteral("Procedure marked as verified OK") + twoBreaks +
                      QStringLiteral("Verification Info : ") + stamp,
                  common::MsgIcon::Information);
    return true;
}

} // namespace runval
