/*
 * Holds the decisions behind the last screens of a run: the certificate's comment lines, the
 * unit's status, the certificate number with its test summary, and the pause. The classes work on
 * an EndingRun and meet in its Ending part, where the counts judged from the results table decide
 * which status is offered and where comments and status letter are written back. StatusLogic needs
 * open() before its other calls, because that sets the counts and the preselection. CommentsLogic
 * edits a copy of the lines, which reaches the run only through store().
 */
#include "calibration-run/end-of-run/save/EndOfRunScreens.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/CertificateFields.h"
#include "calibration-run/maths/RunQuality.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/InstrumentStatus.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/settings/ListFiles.h"
#include "common/settings/NumberingFiles.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <cmath>

namespace runval {

// ---------------------------------------------------------------- comments

CommentsLogic::CommentsLogic(EndingRun run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

QString CommentsLogic::commentFile(int line) const {
    return common::files::resolveForWrite(run_.Program.Paths.ResultsPath,
                                          QStringLiteral("Comment Line %1.txt").arg(line + 1));
}

bool CommentsLogic::load() {
    for (int n = 0; n < 5; ++n) {
        lines_[static_cast<size_t>(n)] =
            rightTrimmed(run_.Ending.comments(run_.Setup)[static_cast<size_t>(n + 1)]);
        items_[static_cast<size_t>(n)] = {lines_[static_cast<size_t>(n)], QString(100, QLatin1Char('-'))};
    }
    // A second loop, so that all five lines and the first two entries of their lists are set
    // before a file is read. When a file fails, the comments are still there to show, and only the
    // lists from that one on lack their file items.
    for (int n = 0; n < 5; ++n) {
        const auto listed = common::settings::readListFile(run_.Program.Paths.ResultsPath,
                                                           QStringLiteral("Comment Line %1.txt").arg(n + 1));
        if (!listed) {
            dialogs_.show(QStringLiteral("Error Loading Comment File"),
                          QStringLiteral("Comment file information could not be loaded."),
                          common::MsgIcon::Exclamation);
            return false;
        }
        items_[static_cast<size_t>(n)] << *listed;
    }
    return true;
}

bool CommentsLogic::editCommentFile(int line) {
    const QString name = QStringLiteral("Comment Line %1.txt").arg(line + 1);
    const QString title = QStringLiteral("Error loading Comment File");
    const QString path = commentFile(line);
    // processes_ is null until setProcesses() is called. The editor is checked before the file is
    // touched, so that no empty comment file is left behind when there is nothing to open it with.
    if (!processes_ || !processes_->textEditorAvailable()) {
        dialogs_.show(title, common::launchFailureText(common::Launch::TextEditor, path),
                      common::MsgIcon::Exclamation);
        return false;
    }
    const QString notLoaded = QStringLiteral("The file '") + name + QStringLiteral("' could not be loaded.");
    // The empty file is written only when none exists; without the first test the write would wipe
    // the items already kept in it.
    if (!common::files::exists(run_.Program.Paths.ResultsPath, name) &&
        !common::files::writeAtomically(path, {})) {
        dialogs_.show(title, notLoaded, common::MsgIcon::Exclamation);
        return false;
    }
    if (!processes_->editText(path)) {
        dialogs_.show(title, common::launchFailureText(common::Launch::TextEditor, path, notLoaded),
                      common::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// The index is not checked: the caller must keep to 0..4.
void CommentsLogic::setLine(int line, const QString& text) {
    lines_[static_cast<size_t>(line)] = text.left(kLineLength);
}

bool CommentsLogic::importFile(const QString& path) {
    const auto bytes = common::files::readAll(path);
    if (!bytes) {
        dialogs_.show(QStringLiteral("Error Opening Text File"),
                      QStringLiteral("Runval could not open the text file '") + path + QStringLiteral("'."),
                      common::MsgIcon::Information);
        return false;
    }
    // Emptied only once the file has been read, so a failed import leaves the typed lines alone.
    lines_ = {};
    QString text = common::text::readText(*bytes);
    // The pair is replaced before the single return. The other way round, each "\r\n" would become
    // two breaks and every second line would come out empty.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(kCR, QLatin1Char('\n'));
    const QStringList fileLines = text.split(QLatin1Char('\n'));
    // A file of seven lines fills the five from its first five; one of two lines leaves the last
    // three empty.
    for (int i = 0; i < 5 && i < fileLines.size(); ++i)
        lines_[static_cast<size_t>(i)] = fileLines[i].trimmed().left(kLineLength);
    return true;
}

void CommentsLogic::store() {
    // Starts from the run's present comments so that entry 0, which this screen does not show,
    // survives the store.
    std::array<QString, 6> comments = run_.Ending.comments(run_.Setup);
    for (int n = 0; n < 5; ++n)
        comments[static_cast<size_t>(n + 1)] = rightTrimmed(lines_[static_cast<size_t>(n)]);
    run_.Ending.Comments = comments;
}

// ---------------------------------------------------------------- status

StatusLogic::StatusLogic(EndingRun run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

QStringList StatusLogic::statusEntries() {
    // The empty first entry makes index 0 mean "nothing picked", which next() relies on. The
    // letter must stand first in the others: open() finds an entry by its start and pickEntry()
    // cuts off the first character.
    QStringList entries{QString()};
    for (const auto& s : common::schema::instrumentStatuses())
        entries << QString(s.letter) + QStringLiteral(" : ") + s.meaning;
    return entries;
}

const std::array<QString, 5>& StatusLogic::optionCaptions() {
    static const std::array<QString, 5> captions{
        QStringLiteral("&Calibration Complete"), QStringLiteral("&Adjustment Required"),
        QStringLiteral("A&waiting Customer Response / Information"),
        QStringLiteral("Calibration &Incomplete"), QStringLiteral("O&ther")};
    return captions;
}

namespace {
// The letters of options 0 to 3, in the order of optionCaptions(). The fifth option, "Other", has
// none here, since its letter comes from the list.
const std::array<QString, 4> kOptionCodes{QStringLiteral("M"), QStringLiteral("I"), QStringLiteral("G"),
                                          QStringLiteral("J")};
}

namespace {
// Lets ComputeQualityFactor read the results table cell by cell. A row or column outside the table
// reads as empty text instead of reaching past its end. It keeps only a reference, so the table
// must outlive it.
class RunResultsCells : public ResultsCells {
public:
    explicit RunResultsCells(const RunResultsTable& table) : table_(table) {}
    int rowCount() const override { return table_.rowCount(); }
    QString cell(int row, int column) const override {
        return table_.hasRow(row) && column >= 1 && column <= ResultRow::ColumnCount ? table_.row(row)[column]
                                                                                     : QString();
    }

private:
    const RunResultsTable& table_;
};
} // namespace

// A quality code of 0 stands for "not judged yet". Section 3 is judged as the pass after
// adjustment, any other section as As Found.
void judgeUnreviewedRun(EndingRun run) {
    if (run.Ending.RunQualityCode != 0)
        return;
    judgeRun(run, run.Tests.TestSection == 3 ? 3 : 1);
}

void judgeRun(EndingRun run, int section) {
    // Without a marked end of the As Found tests, the smaller of the two counts is used, so that
    // the judging does not run past the table: 40 tests with 35 rows end at 35.
    const int end = run.Tests.AsFoundEnd > 0 ? run.Tests.AsFoundEnd
                                             : std::min(run.Tests.TestCount, run.Tests.RunResults.rowCount());
    const QualityFactor q = ComputeQualityFactor(RunResultsCells(run.Tests.RunResults), end, section);
    run.Ending.RunQualityCode = q.quality;
    run.Ending.RunFailCount = q.fails;
    run.Ending.RunMarginalCount = q.marginals;
    run.Ending.RunIncompleteCount = q.incomplete;
}

void StatusLogic::open() {
    // Kept before anything else, because chooseOption() further down may already overwrite the
    // status code, and cancel() has to give back the earlier one, even if that was none.
    openedCode_ = run_.Ending.StatusCode;
    judgeUnreviewedRun(run_);
    const QString code = run_.Ending.statusCode(run_.Setup).trimmed().toUpper();
    // "Other" is assumed until one of the four letters matches: "G" gives option 2, while "A"
    // stays at 4 and is looked up in the list.
    option_ = 4;
    for (int o = 0; o < 4; ++o) {
        if (code == kOptionCodes[static_cast<size_t>(o)])
            option_ = o;
    }
    listEntry_ = 0;
    if (option_ == 4) {
        const QStringList entries = statusEntries();
        for (int e = 1; e < entries.size(); ++e) {
            // The length test matters: every entry starts with an empty text, so without it a unit
            // with no status would end up on the last entry.
            if (code.size() == 1 && entries[e].startsWith(code))
                listEntry_ = e;
        }
        // A unit without a status letter (a new one) has none shown chosen: "Other" with an
        // empty list would look chosen while Next asks for a status.
        if (listEntry_ == 0)
            option_ = -1;
    }
    completeAvailable_ = run_.Ending.RunFailCount <= 0 && run_.Ending.RunIncompleteCount <= 0;
    overridden_ = false;
    // Incomplete tests weigh more than failed ones: with 2 failed and 1 incomplete the screen
    // opens on "Calibration Incomplete". This replaces the preselection above and writes the
    // letter into the run at once, before the user has touched anything.
    if (run_.Ending.RunIncompleteCount > 0)
        chooseOption(3);
    else if (run_.Ending.RunFailCount > 0)
        chooseOption(1);
}

// Built from the two counts, the " : " appearing only when both are above zero. With 2 failed and
// 1 incomplete the addition reads " [NOT AVAILABLE - 2 Failed : 1 Incomplete Tests]".
QString StatusLogic::completeCaption() const {
    QString caption = optionCaptions()[0];
    const int failed = run_.Ending.RunFailCount;
    const int incomplete = run_.Ending.RunIncompleteCount;
    if (failed <= 0 && incomplete <= 0)
        return caption;
    caption += QStringLiteral(" [NOT AVAILABLE - ");
    if (failed > 0)
        caption += QString::number(failed) + QStringLiteral(" Failed");
    if (failed > 0 && incomplete > 0)
        caption += QStringLiteral(" : ");
    if (incomplete > 0)
        caption += QString::number(incomplete) + QStringLiteral(" Incomplete");
    return caption + QStringLiteral(" Tests]");
}

void StatusLogic::chooseOption(int option) {
    // A choice that is out of range, or "Calibration Complete" while it is blocked, is ignored
    // without a message and leaves option and status code as they were.
    if (option < 0 || option > 4 || (option == 0 && !completeAvailable_))
        return;
    option_ = option;
    // "Other" writes no letter here; pickEntry() does that once a list entry is taken.
    if (option < 4)
        run_.Ending.StatusCode = kOptionCodes[static_cast<size_t>(option)];
}

void StatusLogic::pickEntry(int entry) {
    const QStringList entries = statusEntries();
    if (entry < 0 || entry >= entries.size())
        return;
    listEntry_ = entry;
    // "A : With customer" stores "A". Entry 0 stores an empty code, and next() then refuses to go
    // on while "Other" is the option.
    run_.Ending.StatusCode = entries[entry].left(1);
}

bool StatusLogic::overrideComplete() {
    if (completeAvailable_)
        return true;
    const QString level = run_.Program.CurrentUserLevel.trimmed().toUpper();
    // Without a user database everyone works as administrator.
    if (!level.isEmpty() && level != QLatin1String("ENGINEER") && level != QLatin1String("ADMINISTRATOR")) {
        dialogs_.show(
            QStringLiteral("Calibration Complete"),
            QStringLiteral("Only an engineer or an administrator can mark a calibration with failed or "
                           "incomplete tests as complete."),
            common::MsgIcon::Exclamation);
        return false;
    }
    // The question reuses the caption without its first words: the option's name and the blank
    // after it are cut off, so it opens with "[NOT AVAILABLE - " and the counts.
    if (!dialogs_.askYesNo(
            QStringLiteral("Calibration Complete"),
            completeCaption().mid(optionCaptions()[0].size() + 1) + kCR + kCR +
                QStringLiteral("Mark the calibration complete all the same? The override is recorded "
                               "in the certificate's comments."),
            common::MsgIcon::Exclamation, 1))
        return false;
    // This only unlocks the option. It still has to be chosen through chooseOption(0), and the
    // note is not written before next().
    completeAvailable_ = true;
    overridden_ = true;
    return true;
}

bool StatusLogic::next() {
    // Refused are no option at all (-1) and "Other" with the list still on its empty entry.
    const bool chosen = (option_ >= 0 && option_ <= 3) || (option_ == 4 && listEntry_ > 0);
    if (!chosen) {
        dialogs_.show(QString(),
                      QStringLiteral("Please select a status before proceeding") + QLatin1Char('.'),
                      common::MsgIcon::Information);
        return false;
    }
    // The note is written only if "Calibration Complete" is the final choice; an override followed
    // by another status leaves no trace in the comments.
    if (overridden_ && option_ == 0) {
        const QString who = run_.Program.CurrentUserName.trimmed().isEmpty()
                                ? QStringLiteral("the operator")
                                : run_.Program.CurrentUserName.trimmed();
        const QString note =
            (QStringLiteral("Calibration Complete set by ") + who + QStringLiteral(" with ") +
             QString::number(std::max(run_.Ending.RunFailCount, 0)) + QStringLiteral(" failed and ") +
             QString::number(std::max(run_.Ending.RunIncompleteCount, 0)) +
             QStringLiteral(" incomplete tests"))
                .left(CommentsLogic::kLineLength);
        std::array<QString, 6> comments = run_.Ending.comments(run_.Setup);
        bool placed = false;
        // Looks for the first blank line among comments 1 to 5, passing over entry 0, so that
        // texts already entered are kept where there is room.
        for (size_t n = 1; n <= 5 && !placed; ++n) {
            if (comments[n].trimmed().isEmpty()) {
                comments[n] = note;
                placed = true;
            }
        }
        if (!placed)
            comments[5] = note; // the last line gives way: the override must show
        run_.Ending.Comments = comments;
        // Cleared so that a second call of next() does not write the note again into another line.
        overridden_ = false;
    }
    return true;
}

void StatusLogic::cancel() {
    // Relies on the value open() kept; without an earlier open() the status code would be reset to
    // none.
    run_.Ending.StatusCode = openedCode_;
    overridden_ = false;
}

bool StatusLogic::reportsOffered() const {
    return runval::reportsOffered(run_);
}

QStringList StatusLogic::reports() const {
    return LoadAllReports(run_.Program.Paths.ReportsFolder);
}

std::optional<ReportRun> StatusLogic::chooseReport(const QStringList& entries, int index) {
    return chosenReport(run_, entries, index, dialogs_);
}

// ---------------------------------------------------------------- certificate number

CertificateNumberLogic::CertificateNumberLogic(EndingRun run, common::DialogService& dialogs)
    : run_(run), dialogs_(dialogs) {}

bool CertificateNumberLogic::boxEnabled() const {
    return run_.Setup.RunKind != 2;
}

QString CertificateNumberLogic::proposal() const {
    // With the box locked, the certificate keeps the number it already has, and the number series
    // is not asked.
    if (!boxEnabled())
        return run_.Setup.Unit.CurCertNo.trimmed().toUpper();
    const auto field = common::settings::certificateNumberField(run_.Setup.CertificateType);
    if (!field)
        return QString();
    common::repositories::ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    // A number saved without its numbering write (a save stopped after its commit) is never
    // proposed again.
    return common::settings::proposeNumber(
        run_.Program.Paths.ResultsPath, *field, [&results](const QString& number) -> std::optional<bool> {
            // A failed lookup is handed on as "not known" instead of "not there", so that
            // proposeNumber can tell a database error from a free number.
            const auto exists = results.certNoExists(number);
            return exists ? std::optional<bool>(exists.value()) : std::nullopt;
        });
}

QString CertificateNumberLogic::printTypeText(const QString& code) {
    static const std::array<const char*, 8> texts{"    Yes     ", " If Failed  ", "    No      ",
                                                  "--COMMENT-- ", "-- TITLE -- ", "-- BLANK -- ",
                                                  "-- BREAK -- ", "If Complete "};
    // Codes 1 to 8 pick texts 0 to 7, so "3" gives "No". Any other code, or text that is not a
    // number, gives an empty text.
    const std::optional<int> n = common::text::StoredWholeNumber(code, common::text::WholeRange<int>{1, 8});
    return n ? QString::fromLatin1(texts[static_cast<size_t>(*n - 1)]) : QString();
}

QStringList CertificateNumberLogic::summaryLines() const {
    QStringList lines{QStringLiteral("No. | Test Title           | Test Value | Print Type  | "),
                      QString(60, QChar(0x2014))};
    // Limited by both counts, so that row(i) is not asked for a line the table does not have.
    const int count = std::min(run_.Tests.TestCount, run_.Tests.RunResults.rowCount());
    for (int i = 1; i <= count; ++i) {
        const ResultRow& r = run_.Tests.RunResults.row(i);
        const QString value =
            run_.Tests.TestSection == 3 ? r[ResultRow::Applied_Value_A] : r[ResultRow::Applied_Value_B];
        // The last argument of leftJustified cuts as well as pads, which keeps the columns
        // aligned: a title of 25 characters is shown with its first 20.
        lines << QString::number(i).leftJustified(3, QLatin1Char(' '), true) + QStringLiteral(" | ") +
                     r[ResultRow::Test_Title].leftJustified(20, QLatin1Char(' '), true) +
                     QStringLiteral(" | ") + value.leftJustified(10, QLatin1Char(' '), true) +
                     QStringLiteral(" | ") + printTypeText(r[ResultRow::Prn_Type]);
    }
    return lines;
}

bool CertificateNumberLogic::modifyPrintTypes(const std::vector<int>& positions) {
    const QString title = QStringLiteral("Modify Test Print Types");
    std::vector<int> tests;
    for (int p : positions) {
        // The summary has two heading lines, so position 2 is test 1. Headings and positions
        // without a row are dropped silently; the box appears only if nothing is left.
        if (p >= 2 && run_.Tests.RunResults.hasRow(p - 1))
            tests.push_back(p - 1);
    }
    if (tests.empty()) {
        dialogs_.show(title, QStringLiteral("Please select one or more tests to modify."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    QString prompt = QStringLiteral("This function will alter the print type") + kCR +
                     QStringLiteral("of all tests highlighted in blue. ") + kCR + kCR +
                     QStringLiteral("Print Types : ") + kCR +
                     QStringLiteral("------------------------------------------") + kCR;
    const std::array<const char*, 8> types{"1 = Always Print Test", "2 = Print Only if Failed",
                                           "3 = Do Not Print Test", "4 = Comment Line",
                                           "5 = Title Line",        "6 = Blank Line",
                                           "7 = Page Break",        "8 = Print Only if Completed"};
    for (const char* t : types)
        prompt += QString::fromLatin1(t) + kCR;
    prompt += kCR + QStringLiteral("Please enter a selection and click OK to proceed or Cancel to abort.");
    const auto answer = dialogs_.input({title, prompt, QString(), false});
    // Cancel and an empty answer end quietly, unlike a wrong entry, which gets a message.
    if (!answer || answer->isEmpty())
        return false;
    // A print mode typed is a whole number 1 to 8, kept in its one form.
    const std::optional<int> mode =
        common::text::ReadTypedNumber(*answer, common::text::AfterNumber::Nothing).wholeNumber<int>({1, 8});
    if (!mode) {
        dialogs_.show(title, QStringLiteral("The entered print mode is invalid."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    // The tests are changed only after the answer has been checked, so a wrong entry leaves every
    // print type as it was.
    for (int t : tests)
        run_.Review.setPrintType(t, QString::number(*mode));
    return true;
}

// ---------------------------------------------------------------- pause

QString PauseLogic::openingSound() {
    return QStringLiteral("C:\\Windows\\Media\\Windows XP Print complete.wav");
}

PauseTick PauseLogic::tick(double nowSeconds, bool muted) {
    PauseTick t;
    // Starts from false, so the first tick shows yellow and the colour then changes with each one.
    yellow_ = !yellow_;
    t.flashYellow = yellow_;
    const double elapsed = nowSeconds - start_;
    if (!muted) {
        // The longer limit is tested first, otherwise a pause of over 60 seconds would stop at the
        // 30-second sound. Exactly 30 seconds still plays the opening sound.
        if (elapsed > 60)
            t.sound = QStringLiteral("C:\\Windows\\Media\\Windows XP Battery Critical.wav");
        else if (elapsed > 30)
            t.sound = QStringLiteral("C:\\Windows\\Media\\Windows XP Hardware Fail.wav");
        else
            t.sound = openingSound();
    }
    // Whole seconds, rounded down and not below 0: a pause begun at 100 and ticked at 145.7 reads
    // "CALIBRATION PAUSED FOR 45s".
    t.caption = prefix_ + QLatin1Char(' ') +
                QString::number(static_cast<qint64>(std::floor(std::max(elapsed, 0.0)))) +
                QStringLiteral("s");
    return t;
}

// The running test is stopped before stepping starts again, so that the old reading loop and the
// new stepping do not overlap.
void restartPausedTest(const EndingRun& run, PauseHooks& hooks) {
    run.Review.stopTest();
    if (run.Tests.CurrentTest.kind() == common::schema::TestKind::Falwick)
        hooks.restartAutoStep();
}

// The test is stopped and the script's value emptied before the review is called, so that the
// review does not open on a run still measuring.
void reviewFromPause(const EndingRun& run, PauseHooks& hooks) {
    run.Review.stopTest();
    run.Review.forgetScriptMeasurement();
    hooks.reviewResults();
}

} // namespace runval
