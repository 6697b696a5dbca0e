// Accept and Accept All on the chosen procedures: the question, the progress, the work by mode
// through the operations' interface, and copy and delete on fixture libraries.
#include "procedure-editor/library/core/ChosenProcedures.h"

#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/core/ProcedureSearch.h"

#include "common/repositories/ProcedureRepository.h"

#include "ChildProcesses.h"
#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include "common/db/Database.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <type_traits>
#include <unistd.h>

namespace chosen_procedures_test {

using namespace stenrow;
using common::MsgAnswer;
using common::repositories::RegistryRecord;
using stenrowtest::addProcedure;
using stenrowtest::addRegistryRow;
using stenrowtest::LibraryProcedure;

// Every row built here has the same description and version, so a test can write out in full what
// the code makes of it: number 1 with maker "Maker 1" gives the export name "Maker 1 Digital
// Multimeter 8846A [1.0/N]". The number is stored as text, the form in which the registry row
// holds it.
RegistryRecord rowOf(int number, const QString& maker = QStringLiteral("Fluke"),
                     const QString& model = QStringLiteral("8846A")) {
    RegistryRecord r;
    r.PROCEDURE = QString::number(number);
    r.DESCRIPTION = QStringLiteral("Digital Multimeter");
    r.MANUFACTURER = maker;
    r.MODEL = model;
    r.VERSION = QStringLiteral("1.0/N");
    return r;
}

// Builds lines as the search would hand them over, with the row and the text made from it. `first`
// shifts the procedure numbers but not the index: linesOf(2, 12) gives procedures 12 and 13 at
// indexes 0 and 1.
std::vector<ChosenLine> linesOf(int count, int first = 1) {
    std::vector<ChosenLine> lines;
    for (int i = 0; i < count; ++i) {
        ChosenLine line;
        // The maker carries the number, so each line holds "Maker " exactly once and a test can
        // count the lines listed by counting that word.
        line.row = rowOf(first + i, QStringLiteral("Maker %1").arg(first + i));
        line.text = resultLine(*line.row);
        line.index = i;
        lines.push_back(line);
    }
    return lines;
}

// The two buttons differ by one line at the limit. Accept lists at most 17, Accept All at most 18,
// but the total appears in both as soon as more than 17 are chosen. Accept All with 18 therefore
// lists all 18 and still states the total, while Accept with 18 lists 17.
TEST(Confirmation, SeventeenLinesListedThenTheTotal) {
    const struct {
        bool all;
        int count;
        int listed;
        bool total;
    } cases[] = {
        {false, 1, 1, false},  {false, 17, 17, false}, {false, 18, 17, true}, {false, 40, 17, true},
        {true, 17, 17, false}, {true, 18, 18, true},   {true, 19, 18, true},
    };
    for (const auto& c : cases) {
        const QString text = confirmationText(Mode::Delete, c.all, linesOf(c.count));
        // The question itself does not contain "Maker ", so the count is that of the listed lines
        // alone.
        EXPECT_EQ(text.count(QStringLiteral("Maker ")), c.listed) << c.all << " " << c.count;
        EXPECT_EQ(text.contains(QStringLiteral(">>   ... %1 procedures in total.").arg(c.count)), c.total)
            << c.all << " " << c.count;
    }
    // One entry: 11 blanks, the number (Accept: the line's first 5 characters, Accept All: 4)
    // without leading blanks, the manufacturer in 20 and the model in 10.
    const auto one = linesOf(1, 12);
    // The number keeps the blanks that follow it in the line's text, so the one character of
    // difference between the two buttons is visible: four blanks stand between 12 and the maker
    // here, three in the Accept All text below.
    EXPECT_EQ(
        confirmationText(Mode::Delete, false, one),
        QStringLiteral("Are you sure - DELETE selected procedures?\n\n           12    Maker 12             "
                       "8846A     \n"));
    EXPECT_EQ(confirmationText(Mode::Print, true, one),
              QStringLiteral("Are you sure - PRINT all procedures?\n\n           12   Maker 12             "
                             "8846A     \n"));
}

// Modes differ in whether Accept and Accept All change the wording. Copy, Print and the exports
// say "selected" or "all"; the two accreditation conversions and the file conversions have
// sentences of their own. Save and GenWeb share the word EXPORT, so question and caption do not
// tell them apart.
TEST(Confirmation, QuestionAndCaptionByMode) {
    const struct {
        Mode mode;
        bool all;
        const char* text;
        const char* caption;
    } cases[] = {
        {Mode::Copy, false, "Are you sure - COPY selected procedures?", "Confirm COPY Selected Procedures"},
        {Mode::Print, true, "Are you sure - PRINT all procedures?", "Confirm PRINT all Procedures"},
        {Mode::Save, false, "Are you sure - EXPORT selected procedures?",
         "Confirm EXPORT Selected Procedures"},
        {Mode::GenWeb, true, "Are you sure - EXPORT all procedures?", "Confirm EXPORT all Procedures"},
        {Mode::UConv, false, "Are you sure - Convert Standard to UKAS procedure?",
         "Confirm Convert Standard to UKAS procedure"},
        {Mode::SConv, false, "Are you sure - Convert UKAS to Standard procedure?",
         "Confirm Convert UKAS to Standard procedure"},
        {Mode::FalConv, false, "Are you sure - CONVERT all highlighted files?",
         "Confirm CONVERT all highlighted files"},
        {Mode::DorConv, true, "Are you sure - CONVERT all listed DORVANEX files?",
         "Confirm CONVERT all listed DORVANEX files"},
        {Mode::HarnConv, false, "Are you sure - CONVERT all highlighted OSCILLOSCOPE CAL files?",
         "Confirm CONVERT all highlighted OSCILLOSCOPE CAL files"},
    };
    for (const auto& c : cases) {
        // Compared as a prefix because the listing of the chosen lines follows. The two line
        // breaks belong to the prefix, so a question with extra words at its end would fail.
        EXPECT_TRUE(
            confirmationText(c.mode, c.all, linesOf(1)).startsWith(QString::fromUtf8(c.text) + "\n\n"))
            << c.text;
        EXPECT_EQ(confirmationCaption(c.mode, c.all), QString::fromUtf8(c.caption));
    }
}

// An empty optional means that there is no new value to show after that procedure. The last
// procedure is the case to watch: of 3, the third shows nothing after 33 and 66, whereas of 8 the
// rounded step of 12 adds up to 96, which is still shown.
TEST(Progress, ValuesShownAfterEachProcedure) {
    const struct {
        int count;
        std::vector<std::optional<int>> shown;
    } cases[] = {
        {1, {std::nullopt}},
        {2, {50, std::nullopt}},
        {3, {33, 66, std::nullopt}},
        {8, {12, 24, 36, 48, 60, 72, 84, 96}}, // 12.5 rounds to the even 12
        {200, {}},                             // checked below: never more than 100 shown values
    };
    for (const auto& c : cases) {
        // One ProgressSteps serves one run: next() is called once for each procedure and carries
        // the position forward between calls, so the object is made anew for each case.
        ProgressSteps steps(c.count);
        std::vector<std::optional<int>> shown;
        for (int i = 0; i < c.count; ++i)
            shown.push_back(steps.next());
        // With 200 procedures a step is half a percent, so many calls have nothing new to show.
        // The rule is checked instead of a list: values shown rise strictly from above 0 and stay
        // below 100, which allows 99 of them at most.
        if (c.count == 200) {
            int last = 0;
            for (const auto& v : shown)
                if (v) {
                    EXPECT_GT(*v, last);
                    EXPECT_LT(*v, 100);
                    last = *v;
                }
            // The table holds an empty list for this case, which would not equal the 200 entries
            // collected.
            continue;
        }
        EXPECT_EQ(shown, c.shown) << c.count;
    }
}

// The main window and the search's list as the operations see them.
class RecordingView : public CreateView, public ResultListView {
public:
    // Menu and list switches go into the same list, so their order relative to each other is kept.
    // Status, progress and conversion texts have lists of their own, and how they interleave with
    // the switches is not recorded.
    void DisableMainMenu() override { calls << QStringLiteral("menu off"); }
    void EnableMainMenu() override { calls << QStringLiteral("menu on"); }
    void SetStatusText(const QString& text) override { status << text; }
    void SetProgress(int value) override { progress.push_back(value); }
    void EnableResultList() override { calls << QStringLiteral("list on"); }
    void DisableResultList() override { calls << QStringLiteral("list off"); }
    void ShowConversionText(const QString& text) override { conversion << text; }
    QStringList calls, status, conversion;
    std::vector<int> progress;
};

// Records each operation with CurrentProc; answers from a queue (then Done).
class RecordingOperations : public ChosenProcedureOperations {
public:
    // Answers are used up from the front, one for each operation called, and a repeated call after
    // Retry takes the next one. Queue one failure and the first procedure fails, its retry
    // succeeds, and so does everything after it, because an empty queue answers done. AcceptStarts
    // and ChooseExportFolder take nothing from the queue.
    OperationOutcome next() {
        if (outcomes.empty())
            return OperationOutcome::done();
        OperationOutcome o = outcomes.front();
        outcomes.erase(outcomes.begin());
        return o;
    }
    // Leaves no trace in `calls`, so the expected lists in the tests hold the work on procedures
    // and the folder question and nothing for the start.
    void AcceptStarts(StenrowContext&, Mode, bool) override {}
    // The name recorded is taken from the context, not from the row passed in. The tests thereby
    // check that the run has set CurrentProc before it calls the operation; the same holds for the
    // other operations that record it.
    OperationOutcome EditHeader(StenrowContext& ctx, const Row&) override {
        calls << QStringLiteral("header ") + ctx.CurrentProc;
        return next();
    }
    OperationOutcome ChooseReport(StenrowContext& ctx, const Row&) override {
        calls << QStringLiteral("report ") + ctx.CurrentProc;
        return next();
    }
    OperationOutcome PrintSummary(StenrowContext& ctx, const Row&) override {
        calls << QStringLiteral("summary ") + ctx.CurrentProc;
        return next();
    }
    // Recorded as a call of its own so that a test can see that it came once and before the first
    // package. The answer is the `folder` field, which a test replaces to play a cancelled dialog.
    ExportFolderChoice ChooseExportFolder(StenrowContext&, Mode) override {
        calls << QStringLiteral("folder");
        return folder;
    }
    // The name stands in quotes in the record, so a blank too many at either end would show up as
    // a difference.
    OperationOutcome SavePackage(StenrowContext& ctx, const Row&, const QString& name, const QString& model,
                                 const QString& target) override {
        calls << QStringLiteral("save %1 '%2' %3 %4").arg(ctx.CurrentProc, name, model, target);
        return next();
    }
    // Records the index where SavePackage records the model and the folder: the index is the
    // line's place in the choice, 0 for the first, and not the procedure number.
    OperationOutcome SaveWebPackage(StenrowContext& ctx, const Row&, const QString& name, const QString&,
                                    int index, const QString&) override {
        calls << QStringLiteral("web %1 '%2' %3").arg(ctx.CurrentProc, name).arg(index);
        return next();
    }
    OperationOutcome ConvertAccreditation(StenrowContext& ctx, const Row&, bool toAccredited) override {
        calls << QStringLiteral("convert %1 %2").arg(ctx.CurrentProc, toAccredited ? "UKAS" : "standard");
        return next();
    }
    // Legacy data sets are not procedures of the library, so the record names the line's number
    // and its place in the files instead of CurrentProc.
    OperationOutcome ConvertLegacy(StenrowContext&, Mode, const LegacyDataSet& set) override {
        calls << QStringLiteral("legacy %1: file %2 set %3 record %4")
                     .arg(set.line.number)
                     .arg(set.position.file)
                     .arg(set.position.set)
                     .arg(set.position.firstRecord);
        return next();
    }
    QStringList calls;
    std::vector<OperationOutcome> outcomes;
    ExportFolderChoice folder{OperationOutcome::done(), QStringLiteral("/export")};
};

// Base for the tests that go through the whole click. The dialogs come from the fixture as a
// script of expected boxes with their answers, the view and the operations are the recorders
// above, and each of them keeps its contents from one run to the next within a test unless the
// test clears it.
class AcceptTest : public stenrowtest::StenrowFixture {
public:
    // The base set-up has to come first, since the two calls after it build on what it prepares; a
    // class derived from this one adds its procedures after all three.
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        usePaths();
    }
    // The mode reaches AcceptRun through the context, so it must be set before the run starts. The
    // same view is passed for both interfaces, and a new AcceptRun is made each time, so nothing
    // but the context, the view and the operations links one run to the next.
    AcceptEnd run(Mode mode, const std::vector<ChosenLine>& lines, bool all) {
        ctx.CurrentMode = mode;
        AcceptRun accept(ctx, view, view, operations);
        return accept.run(lines, all);
    }
    RecordingView view;
    RecordingOperations operations;
};

// Print is the mode whose operation depends on the button: Accept asks for a report on each
// procedure, Accept All prints a summary of each. The two exports ask for the folder once, ahead
// of all packages, and name their packages differently: Save adds the version in brackets, GenWeb
// leaves it out and passes the line's index.
TEST_F(AcceptTest, EachModeCallsItsOperationOnEveryChosenLineInOrder) {
    const struct {
        Mode mode;
        bool all;
        QStringList calls;
    } cases[] = {
        {Mode::Print, false, {"report proc1", "report proc2"}},
        {Mode::Print, true, {"summary proc1", "summary proc2"}},
        {Mode::UConv, false, {"convert proc1 UKAS", "convert proc2 UKAS"}},
        {Mode::SConv, true, {"convert proc1 standard", "convert proc2 standard"}},
        {Mode::Save,
         false,
         {"folder", "save proc1 'Maker 1 Digital Multimeter 8846A [1.0/N]' 8846A /export",
          "save proc2 'Maker 2 Digital Multimeter 8846A [1.0/N]' 8846A /export"}},
        {Mode::GenWeb,
         true,
         {"folder", "web proc1 'Maker 1 Digital Multimeter 8846A' 0",
          "web proc2 'Maker 2 Digital Multimeter 8846A' 1"}},
    };
    for (const auto& c : cases) {
        operations.calls.clear();
        // Both recorders start empty for each mode; otherwise the progress values and calls of the
        // previous mode would stand in front of the ones compared.
        view = RecordingView();
        // Boxes are expected in the order they are announced: the question first, then, for the
        // two accreditation conversions, the box that closes the work. The exports announce no
        // closing box here because their outcomes carry no message; the next test gives them one.
        dialogs.expectMessage(confirmationCaption(c.mode, c.all), MsgAnswer::Yes);
        if (c.mode == Mode::UConv || c.mode == Mode::SConv)
            dialogs.expectMessage(QStringLiteral("Procedure Conversion"));
        EXPECT_EQ(run(c.mode, linesOf(2), c.all), AcceptEnd::CloseSearch) << modeWord(c.mode).toStdString();
        EXPECT_EQ(operations.calls, c.calls) << modeWord(c.mode).toStdString();
        // For two procedures ProgressSteps yields 50 and then no value, so the 100 at the end of
        // the work and the 0 that empties the bar do not come from it. The order matters: the bar
        // is full before it is emptied.
        EXPECT_EQ(view.progress, (std::vector<int>{50, 100, 0})) << modeWord(c.mode).toStdString();
        EXPECT_EQ(view.status.last(), QString());
        dialogs.verify();
    }
}

// The box that ends an export or a conversion comes once the work is done: the status line
// no longer names the work (the package last written) while it is up.
TEST_F(AcceptTest, TheStatusLineIsClearedBeforeTheBoxThatEndsTheWork) {
    const struct {
        Mode mode;
        const char* box;
    } cases[] = {
        {Mode::Save, "The export has written"},
        {Mode::GenWeb, "The export has written"},
        {Mode::UConv, "Procedure Conversion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(modeWord(c.mode).toStdString());
        view = RecordingView();
        OperationOutcome written = OperationOutcome::done();
        written.message = QStringLiteral("/export/Maker 1 Digital Multimeter 8846A.MD_");
        // One outcome for each of the two lines. The message names the file written, which is what
        // makes an export end with its box.
        operations.outcomes = {written, written};
        QStringList statusAtBox;
        // Called while a box is up, so it sees the status line as the user would at that moment;
        // looking after the run could not tell whether the line was cleared before or after the
        // box. The question is left out because it comes ahead of the work.
        dialogs.onMessage = [&](const testsupport::ShownPrompt& shown) {
            if (shown.title != confirmationCaption(c.mode, true))
                statusAtBox << view.status.value(view.status.size() - 1, QStringLiteral("<none>"));
        };
        dialogs.expectMessage(confirmationCaption(c.mode, true), MsgAnswer::Yes)
            .expectMessage(QString::fromLatin1(c.box));
        EXPECT_EQ(run(c.mode, linesOf(2), true), AcceptEnd::CloseSearch);
        dialogs.verify();
        // A list with one empty text checks two things together: exactly one box came after the
        // question, and the status line was empty while it was up.
        EXPECT_EQ(statusAtBox, QStringList{QString()});
        EXPECT_EQ(view.status.last(), QString());
        EXPECT_EQ(view.progress.back(), 0);
    }
    // The callback refers to variables of the loop's body, which are gone here, while `dialogs`
    // belongs to the fixture and lives on. It has to be removed before another box could call it.
    dialogs.onMessage = nullptr;
}

// An empty choice is refused with a box and no question, and the wording depends on the mode:
// Delete speaks of procedures, Edit and FalConv of items. Answering No to the print question ends
// the same way, with the window kept open.
TEST_F(AcceptTest, NothingChosenOrNoAnswerLeavesTheListUsable) {
    dialogs.expectMessage(QStringLiteral("Error - No Procedures Selected"));
    EXPECT_EQ(run(Mode::Delete, {}, false), AcceptEnd::KeepOpen);
    dialogs.expectMessage(QStringLiteral("Error - No Items Selected"));
    EXPECT_EQ(run(Mode::Edit, {}, false), AcceptEnd::KeepOpen);
    dialogs.expectMessage(QStringLiteral("Error - No Items Selected"));
    EXPECT_EQ(run(Mode::FalConv, {}, false), AcceptEnd::KeepOpen);
    dialogs.expectMessage(confirmationCaption(Mode::Print, false), MsgAnswer::No);
    EXPECT_EQ(run(Mode::Print, linesOf(1), false), AcceptEnd::KeepOpen);
    EXPECT_TRUE(operations.calls.isEmpty());
    // The view is not reset between the four runs, so the count of 4 means that the list was
    // enabled again once in each.
    EXPECT_EQ(view.calls.count(QStringLiteral("list on")), 4);
}

// Edit asks no question, so no box is announced for the first run. Its end differs from the other
// modes too: the search stays behind the header editor instead of closing or becoming usable at
// once.
TEST_F(AcceptTest, EditOpensTheHeaderEditorOnTheChosenProcedure) {
    auto lines = linesOf(1, 12);
    EXPECT_EQ(run(Mode::Edit, lines, false), AcceptEnd::BehindHeaderEditor);
    EXPECT_EQ(operations.calls, QStringList{"header proc12"});
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc12"));
    EXPECT_FALSE(view.calls.contains(QStringLiteral("list on"))); // the header editor's Back gives it back

    // A row without a usable number is refused, never opened as "proc0".
    for (const std::optional<QString>& bad : {std::optional<QString>(QString()), std::optional<QString>(),
                                              std::optional<QString>(QStringLiteral("A1"))}) {
        // Only the row is changed; the line's text still shows 12. The refusal therefore rests on
        // the number in the row, and a run that fell back on the text would open proc12 and fail
        // here. The three cases are an empty text, no value at all, and a text that is not a
        // number.
        lines[0].row->PROCEDURE = bad;
        dialogs.expectMessage(QStringLiteral("Reference file error"));
        EXPECT_EQ(run(Mode::Edit, lines, false), AcceptEnd::KeepOpen);
    }
    // Still the single call of the first run: the three refused rows did not reach the operation.
    EXPECT_EQ(operations.calls.size(), 1);
}

// Every operation of the search's Accept is pure: a program that leaves one out does not build,
// instead of answering the user that it is missing.
static_assert(std::is_abstract_v<ChosenProcedureOperations>);

// Follows the queue through both answers. In the first part the failure is used up by proc1, its
// retry finds the queue empty and succeeds, and proc2 follows. In the second part proc1 succeeds,
// proc2 fails, and Cancel keeps proc3 from being called.
TEST_F(AcceptTest, AFailedOperationIsRetriedOrEndsTheClick) {
    // Retry repeats the failed procedure, then the others follow.
    operations.outcomes = {OperationOutcome::failed(QStringLiteral("disk"), 57)};
    dialogs.expectMessage(confirmationCaption(Mode::Print, false), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Disk / File error"), MsgAnswer::Retry);
    EXPECT_EQ(run(Mode::Print, linesOf(2), false), AcceptEnd::CloseSearch);
    EXPECT_EQ(operations.calls, (QStringList{"report proc1", "report proc1", "report proc2"}));

    // Cancel ends the click: the rest are not processed, the window stays with its list.
    operations.calls.clear();
    view = RecordingView();
    operations.outcomes = {OperationOutcome::done(), OperationOutcome::failed(QStringLiteral("disk"), 57)};
    dialogs.expectMessage(confirmationCaption(Mode::UConv, false), MsgAnswer::Yes);
    // The box that closes a conversion is not announced after this one: a cancelled run ends
    // without it, although proc1 was already converted.
    dialogs.expectMessage(QStringLiteral("Disk / File error"), MsgAnswer::Cancel);
    EXPECT_EQ(run(Mode::UConv, linesOf(3), false), AcceptEnd::KeepOpen);
    EXPECT_EQ(operations.calls, (QStringList{"convert proc1 UKAS", "convert proc2 UKAS"}));
    // A cancelled run has to tidy up as a finished one does: status line empty, progress at 0, and
    // the list enabled as the last of the recorded switches.
    EXPECT_EQ(view.status.last(), QString());
    EXPECT_EQ(view.progress.back(), 0);
    EXPECT_EQ(view.calls.last(), QStringLiteral("list on"));
}

// The folder is asked for before the question, so a cancelled folder dialog means that no question
// is announced in the first part. The second part shows a difference from printing: No to an
// export whose folder is chosen closes the search, whereas No to a print keeps it open.
TEST_F(AcceptTest, ExportAsksTheFolderFirst) {
    // Cancel in the package dialog: nothing exported, the list usable again.
    operations.folder = {OperationOutcome::cancelled(), {}};
    EXPECT_EQ(run(Mode::Save, linesOf(2), false), AcceptEnd::KeepOpen);
    EXPECT_EQ(operations.calls, QStringList{"folder"});
    EXPECT_EQ(view.calls.last(), QStringLiteral("list on"));

    // A folder, then No at the question: nothing exported, the window closes.
    operations.calls.clear();
    operations.folder = {OperationOutcome::done(), QStringLiteral("/export")};
    dialogs.expectMessage(confirmationCaption(Mode::Save, true), MsgAnswer::No);
    EXPECT_EQ(run(Mode::Save, linesOf(2), true), AcceptEnd::CloseSearch);
    EXPECT_EQ(operations.calls, QStringList{"folder"});
}

// A data set's place follows from its number, with 40 sets to a file and 120 records to a set.
// Number 40 is the last of file 1 and starts at record 39 * 120 = 4680; 41 is the first of file 2
// and starts at record 0; 361 would be the first of a tenth file and is refused.
TEST_F(AcceptTest, LegacyDataSetsConvertedByTheirPlaceInTheFiles) {
    const QString bar = QStringLiteral("\u00A6 ");
    std::vector<ChosenLine> lines;
    for (int n : {40, 41, 361}) {
        ChosenLine line;
        // The row stays unset for these lines, so number, description, maker and model can be read
        // from the text alone. The fields have fixed widths, and a change to one of the paddings
        // would move everything after it.
        line.text = QStringLiteral(" %1").arg(n).leftJustified(5) + bar +
                    QStringLiteral("SCOPE").leftJustified(20) + QStringLiteral(" : ") +
                    QStringLiteral("HAMEG").leftJustified(20) + QStringLiteral(" : ") +
                    QStringLiteral("HM203").leftJustified(8) + QStringLiteral(" : 120");
        // Taken before the line is added, so the list's size is the line's own position, counted
        // from 0.
        line.index = static_cast<int>(lines.size());
        lines.push_back(line);
    }
    dialogs.expectMessage(confirmationCaption(Mode::HarnConv, true), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Procedure Conversion")); // 361: beyond the ninth file
    EXPECT_EQ(run(Mode::HarnConv, lines, true), AcceptEnd::CloseSearch);
    // The refused 361 does not undo or stop the rest: the two other sets were converted, and the
    // run still ended by closing the search.
    EXPECT_EQ(operations.calls,
              (QStringList{"legacy 40: file 1 set 40 record 4680", "legacy 41: file 2 set 1 record 0"}));
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("361")));
    // The text shown during the work turns the fields round: model first, then the description,
    // although the line has the description ahead of the model.
    EXPECT_EQ(view.conversion.first(), QStringLiteral(" Now converting procedure 40 :\nHM203 SCOPE"));
    // Accept All takes the first four characters of the line, " 40 ", and drops the leading blank.
    // That leaves one blank after 40, and the separator adds the second before the maker.
    EXPECT_TRUE(
        confirmationText(Mode::HarnConv, true, lines).contains(QStringLiteral("\n           40  HAMEG")));
}

// ---- copy and delete on a library ----

class LibraryTest : public AcceptTest {
public:
    // Numbers 1, 2 and 4 leave a gap at 3, so the tests can tell the lowest free number (3) from
    // the one after the highest (5). Procedure 2 is the one with a stock code, a model containing
    // a slash and pictures in its prompt folder.
    void SetUp() override {
        AcceptTest::SetUp();
        addProcedure(procedures(), {1, "Digital Multimeter", "Fluke", "8846A", "1.0", std::nullopt, false});
        addProcedure(procedures(),
                     {2, "Oscilloscope", "Tektronix", "TDS/210", "2.0/N", QStringLiteral("CAL-OSC"), true});
        addProcedure(procedures(), {4, "Power Supply", "Thurlby", "PL330", "1.0", std::nullopt, false});
    }
    // The hook is set through a free function and not on the fixture, so it would stay in force
    // after the test, and one of the hooks refers to a local variable of its test. It is removed
    // before the base tears the library down.
    void TearDown() override {
        setLibraryFaultHook({});
        AcceptTest::TearDown();
    }
    // The library's registry and files (the locks' own files left out).
    std::pair<std::vector<QString>, QStringList> library() const {
        QStringList files;
        for (const QString& name : stenrowtest::folderEntries(procedures()))
            if (!name.endsWith(QLatin1String(".lock")))
                files << name;
        return {stenrowtest::registeredNumbers(procedures()), files};
    }
    // Reads through connections of its own, so the row comes from the registry as written and the
    // count of connections opened by the context is left alone. A missing row is reported as a
    // failure, and an empty record is returned so that the caller can go on without touching an
    // absent value.
    RegistryRecord registered(int number) {
        common::repositories::Connections connections;
        common::repositories::RegistryRepository registry(connections, procedures());
        auto row = registry.procedureRow(QString::number(number));
        EXPECT_TRUE(row.ok()) << number;
        return row.ok() ? *row : RegistryRecord{};
    }
    // The row has to be in the registry when this is called. Tests that remove the registry or the
    // row first fetch the line beforehand.
    ChosenLine lineOf(int number) {
        ChosenLine line;
        line.row = registered(number);
        line.text = resultLine(*line.row);
        return line;
    }
};

// The limit of 40 counts the prefix of 8 characters. 8 + 32 = 40 still fits whole; 8 + 33 = 41
// does not, so the text is cut to 38 characters and " >" brings it back to 40, which leaves 30
// characters of the description.
TEST(CopyDescription, CutAfterFortyCharacters) {
    EXPECT_EQ(copyDescription(QString(32, QLatin1Char('d'))),
              QStringLiteral("Copy of ") + QString(32, QLatin1Char('d')));
    EXPECT_EQ(copyDescription(QString(33, QLatin1Char('d'))),
              QStringLiteral("Copy of ") + QString(30, QLatin1Char('d')) + QStringLiteral(" >"));
    EXPECT_EQ(copyDescription(QString()), QStringLiteral("Copy of "));
}

TEST_F(LibraryTest, CopyTakesTheLowestFreeNumberWithRowFileAndPromptFolder) {
    dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
    EXPECT_EQ(run(Mode::Copy, {lineOf(2)}, false), AcceptEnd::CloseSearch);
    // After a copy the current procedure is the new one, not the one chosen, while the mode stays
    // as it was.
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc3"));
    EXPECT_EQ(ctx.CurrentMode, Mode::Copy);

    // The copy takes over maker, model, version and stock code from the chosen row. The
    // description gets its prefix, and IDNUMBER is left without a value.
    const RegistryRecord copy = registered(3);
    EXPECT_EQ(copy.DESCRIPTION, QStringLiteral("Copy of Oscilloscope"));
    EXPECT_EQ(copy.MANUFACTURER, QStringLiteral("Tektronix"));
    EXPECT_EQ(copy.MODEL, QStringLiteral("TDS/210"));
    EXPECT_EQ(copy.VERSION, QStringLiteral("2.0/N"));
    EXPECT_EQ(copy.Stock_Code, QStringLiteral("CAL-OSC"));
    EXPECT_FALSE(copy.IDNUMBER);

    // The description is kept in two places, the registry row and the procedure's own database.
    // Both must carry the prefix in the copy, and the source's database must keep its text.
    common::repositories::Connections connections;
    common::repositories::ProcedureRepository copied(connections, procedures());
    EXPECT_EQ(copied.instrumentDescription(QStringLiteral("proc3")).value(),
              QStringLiteral("Copy of Oscilloscope"));
    EXPECT_EQ(copied.instrumentDescription(QStringLiteral("proc2")).value(), QStringLiteral("Oscilloscope"));
    // The model made safe for the folder's name, as the original's folder was made.
    const QString prompts = promptFolderFor(procedures(), QStringLiteral("TDS/210"), QStringLiteral("proc3"));
    // The slash in the model would otherwise split the folder's name into two levels.
    EXPECT_FALSE(prompts.contains(QStringLiteral("TDS/210")));
    EXPECT_TRUE(QFile::exists(prompts + QStringLiteral("/pic1.bmp"))) << prompts.toStdString();
    EXPECT_TRUE(
        QFile::exists(promptFolderFor(procedures(), QStringLiteral("TDS/210"), QStringLiteral("proc2")) +
                      QStringLiteral("/pic1.bmp")));
}

// Folders written by hand or left by a deleted procedure keep their own spelling: the copy
// reads the original's pictures from it and fills the folder already there for its number.
TEST_F(LibraryTest, CopyFindsBothPromptFoldersWithoutRegardToCase) {
    // The path ends in the "prompt files" folder, so going up one level gives the procedure's own
    // folder, whose name is what gets changed to lower case.
    const QString original =
        promptFolderFor(procedures(), QStringLiteral("TDS/210"), QStringLiteral("proc2"));
    const QString ownFolder = QFileInfo(QFileInfo(original).absolutePath()).fileName();
    ASSERT_TRUE(QDir(procedures()).rename(ownFolder, ownFolder.toLower()));
    // Stands for a folder left behind under the number the copy is about to get: 3 is the lowest
    // free one. Its name is spelled in lower case, unlike the one procedureFolderName gives.
    const QString leftover =
        procedures() + QLatin1Char('/') +
        procedureFolderName(QStringLiteral("TDS/210"), QStringLiteral("proc3")).toLower();
    ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/prompt files")));

    dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
    EXPECT_EQ(run(Mode::Copy, {lineOf(2)}, false), AcceptEnd::CloseSearch);
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc3"));
    EXPECT_TRUE(QFile::exists(leftover + QStringLiteral("/prompt files/pic1.bmp")));
    // The full list of folders is compared, because finding the picture is not enough: on a file
    // system that tells case apart, a second folder in the usual spelling could have been made
    // beside the one already there.
    QStringList folders = QDir(procedures()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort(Qt::CaseInsensitive);
    EXPECT_EQ(folders, (QStringList{ownFolder.toLower(), QFileInfo(leftover).fileName()}));
}

// Copies in a row write their rows on the program's own registry connection, opened once
// and kept, as every other registry write of the program.
TEST_F(LibraryTest, CopiesInARowKeepOneRegistryConnection) {
    // The count before the run is subtracted because the set-up may already have opened
    // connections. At most one more is allowed, since the registry may or may not be open by then;
    // one connection for each of the three copies would give 3.
    const int openedBefore = ctx.Databases->opened();
    dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
    // The numbers are given out in the order of the choice: the copy of 1 gets 3, the copy of 2
    // gets 5 because 4 is taken, and the second copy of 1 gets 6. Each copy must see the rows
    // written before it, or two would take the same number.
    EXPECT_EQ(run(Mode::Copy, {lineOf(1), lineOf(2), lineOf(1)}, false), AcceptEnd::CloseSearch);
    EXPECT_LE(ctx.Databases->opened() - openedBefore, 1);
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()),
              (std::vector<QString>{"1", "2", "3", "4", "5", "6"}));
    common::repositories::Connections connections;
    common::repositories::ProcedureRepository copies(connections, procedures());
    const std::pair<const char*, const char*> described[] = {{"proc3", "Copy of Digital Multimeter"},
                                                             {"proc5", "Copy of Oscilloscope"},
                                                             {"proc6", "Copy of Digital Multimeter"}};
    for (const auto& [proc, description] : described)
        EXPECT_EQ(copies.instrumentDescription(QString::fromLatin1(proc)).value(),
                  QString::fromLatin1(description))
            << proc;
}

TEST_F(LibraryTest, AFailedCopyStepLeavesTheLibraryAsItWas) {
    const auto before = library();
    // The three steps at which a copy can fail and be undone. Failing at a later one leaves more
    // to clear away: at "register copy" the database has already been copied and its description
    // changed.
    for (const char* step : {"copy database", "copy description", "register copy"}) {
        // The hook is asked at each named step; false makes that step fail and true lets it go on.
        setLibraryFaultHook([step](QStringView at) { return at != QLatin1String(step); });
        dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
        dialogs.expectMessage(QStringLiteral("Error Copying Procedure proc1"), MsgAnswer::Cancel);
        dialogs.expectMessage(QStringLiteral("Copy Procedure")); // stopped, and said so
        EXPECT_EQ(run(Mode::Copy, {lineOf(1), lineOf(4)}, false), AcceptEnd::KeepOpen) << step;
        EXPECT_EQ(library(), before) << step;
        EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("1 procedure(s) after this one")))
            << step;
        dialogs.verify();
    }
    // Retry after the fault has passed makes the copy.
    int faults = 1;
    // Fails the first time "register copy" is reached and passes afterwards. The counter starts at
    // 1, so the first test of it is false and leaves 0, and the second is true. Other steps pass
    // on the left side of the condition and do not use the counter up.
    setLibraryFaultHook(
        [&](QStringView at) { return at != QLatin1String("register copy") || faults-- <= 0; });
    dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Error Copying Procedure proc1"), MsgAnswer::Retry);
    EXPECT_EQ(run(Mode::Copy, {lineOf(1)}, false), AcceptEnd::CloseSearch);
    // The copy has number 3, so the failed attempt did not keep the number for itself.
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), (std::vector<QString>{"1", "2", "3", "4"}));
    EXPECT_TRUE(QFile::exists(procedures() + QStringLiteral("/proc3.MDB")));
}

// The copy's row is written but its file cannot take its name: the box says who names it,
// the procedure copied stays the current one (the copy's file is not there yet), and the next
// writer of the library, not only the next start, gives the file its name.
TEST_F(LibraryTest, ACopyWhoseFileCannotTakeItsNameStaysHiddenUntilTheNextWriter) {
    // This step comes after the row is written, which is why it cannot be undone like the steps of
    // the previous test: the copy counts as made, the run closes the search, and the box informs
    // without offering a retry.
    setLibraryFaultHook([](QStringView at) { return at != QLatin1String("name copy"); });
    dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Error Copying Procedure proc2"));
    EXPECT_EQ(run(Mode::Copy, {lineOf(2)}, false), AcceptEnd::CloseSearch);
    dialogs.verify();
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("Procedure 2 was copied as procedure 3, but its file could not be given its "
                             "name:\nthe rename failed\nStenrow gives it its name the next time it starts, "
                             "or before it next makes, changes, copies, exports or deletes a procedure."));
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc2"));
    // Row and file are apart at this point: number 3 is registered, so another copy will not take
    // it, but proc3.MDB does not exist yet.
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), (std::vector<QString>{"1", "2", "3", "4"}));
    EXPECT_FALSE(QFile::exists(procedures() + QStringLiteral("/proc3.MDB")));

    // The delete of procedure 4 has nothing to do with the copy; it serves as the next writer.
    // With the hook gone, the waiting file gets its name in the course of it.
    setLibraryFaultHook({});
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    EXPECT_EQ(run(Mode::Delete, {lineOf(4)}, false), AcceptEnd::CloseSearch);
    EXPECT_TRUE(QFile::exists(procedures() + QStringLiteral("/proc3.MDB")));
    common::repositories::Connections connections;
    common::repositories::ProcedureRepository copies(connections, procedures());
    EXPECT_EQ(copies.instrumentDescription(QStringLiteral("proc3")).value(),
              QStringLiteral("Copy of Oscilloscope"));
    // The hidden name starts with a dot, so no such name may be left once the file has been
    // placed.
    for (const QString& name : library().second)
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

TEST_F(LibraryTest, CopyWithoutARegistryStopsWithNothingCopied) {
    const auto before = stenrowtest::folderEntries(procedures());
    // The row is read while the registry still exists; lineOf could not build the line after the
    // removal.
    const RegistryRecord one = registered(1);
    ASSERT_TRUE(QFile::remove(procedures() + QStringLiteral("/Qref.MDB")));
    ChosenLine line;
    line.row = one;
    line.text = resultLine(one);
    dialogs.expectMessage(confirmationCaption(Mode::Copy, false), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Error Copying Procedure proc1"), MsgAnswer::Cancel);
    dialogs.expectMessage(QStringLiteral("Copy Procedure"));
    EXPECT_EQ(run(Mode::Copy, {line}, false), AcceptEnd::KeepOpen);
    // proc2.MDB belongs to the set-up, so the check turns on proc3.MDB, the file a copy would have
    // made.
    EXPECT_FALSE(QFile::exists(procedures() + QStringLiteral("/proc2.MDB")) &&
                 QFile::exists(procedures() + QStringLiteral("/proc3.MDB")));
    EXPECT_TRUE(dialogs.shown()[1].text.contains(QStringLiteral("Error = 53")));
}

TEST_F(LibraryTest, DeleteRemovesFileJournalLockAndRowButNotThePromptFolder) {
    // The journal and the lock file are made by hand, since no other program has the database open
    // here. Both go by the procedure's name and must disappear with it.
    writeFile(procedures() + QStringLiteral("/proc2.MDB-journal"), "");
    writeFile(procedures() + QStringLiteral("/proc2.LDB"), "");
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    EXPECT_EQ(run(Mode::Delete, {lineOf(2)}, false), AcceptEnd::CloseSearch);
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), (std::vector<QString>{"1", "4"}));
    const auto [numbers, files] = library();
    // The prompt folder's name ends in "[PROC2]" and may stay. Any other name containing proc2, in
    // whatever case, would be something the delete left behind.
    for (const QString& name : files)
        EXPECT_TRUE(name.endsWith(QLatin1String("[PROC2]")) ||
                    !name.contains(QLatin1String("proc2"), Qt::CaseInsensitive))
            << name.toStdString();
    EXPECT_TRUE(
        QFile::exists(promptFolderFor(procedures(), QStringLiteral("TDS/210"), QStringLiteral("proc2")) +
                      QStringLiteral("/pic1.bmp")));
    EXPECT_EQ(view.status.first(), QStringLiteral("Deleting Procedure(s)"));
    EXPECT_TRUE(view.status.contains(QStringLiteral("Deleting : proc2.MDB")));
}

TEST_F(LibraryTest, DeleteOfTwoRowsOnOneNumberTakesTheFirst) {
    // Nothing keeps two rows from having the same number. The delete may take one of them only,
    // and the row added last is the one that has to remain.
    addRegistryRow(procedures(), "4", "Second row", "X", "Y", "1.0");
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    EXPECT_EQ(run(Mode::Delete, {lineOf(4)}, false), AcceptEnd::CloseSearch);
    EXPECT_EQ(registered(4).DESCRIPTION, QStringLiteral("Second row"));
}

// A missing file is reported and does not stop the delete. Otherwise the row of a procedure whose
// file is gone could not be removed from the list.
TEST_F(LibraryTest, DeleteWithoutItsDatabaseStillRemovesTheRow) {
    ASSERT_TRUE(QFile::remove(procedures() + QStringLiteral("/proc4.MDB")));
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Error locating file"));
    EXPECT_EQ(run(Mode::Delete, {lineOf(4)}, false), AcceptEnd::CloseSearch);
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), (std::vector<QString>{"1", "2"}));
}

// The opposite case: the file is there but the row is gone by the time of the delete. The line
// must be fetched before the row is removed, and the snapshot is taken after it, so equality means
// that proc4.MDB is back under its name.
TEST_F(LibraryTest, DeleteWithoutItsRowPutsTheFilesBack) {
    const ChosenLine line = lineOf(4);
    ASSERT_TRUE(common::schema::UnregisterProcedure(procedures(), QStringLiteral("4")).outcome.ok);
    const auto before = library();
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Reference file error"));
    EXPECT_EQ(run(Mode::Delete, {line}, false), AcceptEnd::CloseSearch);
    EXPECT_EQ(library(), before);
}

TEST_F(LibraryTest, AFailedDeleteStepLeavesTheLibraryAsItWas) {
    // A second file the delete sets aside with the database. (An empty journal would not do:
    // a journal no writer holds is swept as a killed writer's.)
    writeFile(procedures() + QStringLiteral("/proc1.LDB"), "");
    const auto before = library();
    // "set aside" fails before the row is touched. "unregister" fails when the files have already
    // been moved out of the way, so they have to be put back under their names.
    for (const char* step : {"set aside", "unregister"}) {
        setLibraryFaultHook([step](QStringView at) { return at != QLatin1String(step); });
        dialogs.expectMessage(confirmationCaption(Mode::Delete, true), MsgAnswer::Yes);
        // Cancel gives up this procedure alone. The box for proc2 shows that the run went on, and
        // it closes the search at the end although neither delete succeeded.
        dialogs.expectMessage(QStringLiteral("Error Deleting Procedure proc1"), MsgAnswer::Cancel);
        dialogs.expectMessage(QStringLiteral("Error Deleting Procedure proc2"), MsgAnswer::Cancel);
        EXPECT_EQ(run(Mode::Delete, {lineOf(1), lineOf(2)}, true), AcceptEnd::CloseSearch) << step;
        EXPECT_EQ(library(), before) << step;
        dialogs.verify();
    }
}

TEST_F(LibraryTest, AProcedureClaimedByAnotherProcessIsRefusedAndLeftWhole) {
    const QString held = temp.file(QStringLiteral("held"));
    const QString release = temp.file(QStringLiteral("release"));
    const QString procPath = procedures();
    // The claim lives in the child's function, so it is held until that function returns. Two
    // marker files pass the signals: the child creates `held` once it has the claim and waits for
    // `release`. Both sides poll 3000 times at 10 ms, about 30 seconds, so neither waits for ever
    // if the other fails.
    const pid_t child = testsupport::startChild([&] {
        const auto claim = ProcedureClaim::tryTake(procPath, QStringLiteral("proc2"));
        if (!claim)
            return 1;
        QFile(held).open(QIODevice::WriteOnly);
        for (int i = 0; i < 3000 && !QFile::exists(release); ++i)
            QThread::msleep(10);
        return 0;
    });
    ASSERT_GT(child, 0);
    for (int i = 0; i < 3000 && !QFile::exists(held); ++i)
        QThread::msleep(10);
    // Without this the delete below could run before the claim exists and would go through instead
    // of being refused.
    ASSERT_TRUE(QFile::exists(held));

    const auto before = library();
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    // The claim is still held at the retry, so the same box comes again. Cancel then skips
    // procedure 2, and procedure 4, which no one has claimed, is deleted.
    dialogs.expectMessage(QStringLiteral("Error Deleting Procedure proc2"), MsgAnswer::Retry);
    dialogs.expectMessage(QStringLiteral("Error Deleting Procedure proc2"), MsgAnswer::Cancel);
    EXPECT_EQ(run(Mode::Delete, {lineOf(2), lineOf(4)}, false), AcceptEnd::CloseSearch);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(
        QStringLiteral("TIP : This may be caused by another program using the procedure.")));
    const auto after = library();
    EXPECT_EQ(after.first, (std::vector<QString>{"1", "2"}));
    EXPECT_TRUE(after.second.contains(QStringLiteral("proc2.MDB")));

    // Opening for writing creates the file, and its existence is the signal. Waiting for the child
    // to end then makes sure that the claim has been given up before the second delete starts.
    QFile(release).open(QIODevice::WriteOnly);
    EXPECT_EQ(testsupport::waitForChild(child), 0);
    // Once the other program has let go, the delete goes through.
    dialogs.expectMessage(confirmationCaption(Mode::Delete, false), MsgAnswer::Yes);
    EXPECT_EQ(run(Mode::Delete, {lineOf(2)}, false), AcceptEnd::CloseSearch);
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), (std::vector<QString>{"1"}));
    (void)before;
}

// A box in a child process: counted, answered Cancel.
class CountingDialogs : public common::DialogService {
public:
    // Cancel lets a failing copy end at once. A child has no user to answer, and Retry could keep
    // it going round.
    MsgAnswer message(const common::MessageRequest&) override {
        ++boxes;
        return MsgAnswer::Cancel;
    }
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
    int boxes = 0;
};

// One copy made as another program would make it, in a child process of its own: the copy's
// end, with the boxes it showed counted in `boxes`.
OperationEnd copyAsAnotherProgram(const QString& procPath, const RegistryRecord& source, int* copiedTo,
                                  int* boxes) {
    // The context holds pointers to the dialogs and the clock, so they are declared ahead of it
    // and outlive it. None of the parent's context is used, apart from the library's path and the
    // source row.
    CountingDialogs dialogs;
    common::VirtualClock childClock;
    StenrowContext child;
    child.Paths.ProcPath = procPath;
    child.dialogs = &dialogs;
    child.clock = &childClock;
    CreateView quiet;
    // Calls the copy directly and not through AcceptRun, so no question is asked and each box
    // counted stands for something that went wrong.
    const OperationEnd end = CopyProcedure(child, quiet, source, copiedTo);
    *boxes = dialogs.boxes;
    return end;
}

// The free numbers are 3 and 5, and which child gets which is open, so each accepts either. The
// registry afterwards shows that they did not take the same one: all numbers from 1 to 5 are there
// once.
TEST_F(LibraryTest, TwoCopiesAtOnceGetTwoNumbersEachRowDescribingItsFile) {
    const RegistryRecord source = registered(2);
    const QString procPath = procedures();
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int) {
        int copiedTo = 0;
        int boxes = 0;
        const OperationEnd end = copyAsAnotherProgram(procPath, source, &copiedTo, &boxes);
        return end == OperationEnd::Done && boxes == 0 && (copiedTo == 3 || copiedTo == 5) ? 0 : 1;
    }));
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), (std::vector<QString>{"1", "2", "3", "4", "5"}));
    common::repositories::Connections connections;
    common::repositories::ProcedureRepository files(connections, procedures());
    // The source's description differs from the copy's, so a file placed without its changed
    // description would be noticed here.
    for (const char* copy : {"proc3", "proc5"})
        EXPECT_EQ(files.instrumentDescription(QString::fromLatin1(copy)).value(),
                  QStringLiteral("Copy of Oscilloscope"))
            << copy;
}

// A copy killed at any instant leaves no registry row without its whole file: each row added
// names a file that opens whole with the copy's description, or a copy killed between its row
// and its name waits whole under its hidden name until the next start names it; any file left
// without a row is whole too (the next allocation sets it aside), and the next copy finds no
// half-made copy.
TEST_F(LibraryTest, CopiesKilledAtRandomInstantsLeaveOnlyWholeCopies) {
    const RegistryRecord source = registered(2);
    const QString procPath = procedures();
    // Copies without a pause until it is killed, so a kill can fall on any stage of a copy, and
    // several whole copies may already have been made in the same round.
    const auto copyInChild = [&]() {
        int copiedTo = 0;
        int boxes = 0;
        for (;;)
            if (copyAsAnotherProgram(procPath, source, &copiedTo, &boxes) != OperationEnd::Done)
                return 1;
    };
    // Opened read-only so that the check itself changes nothing in the file. SQLite's integrity
    // check answers the single text "ok" when it finds no damage.
    const auto whole = [](const QString& path) {
        auto db = common::db::Database::open(path, common::db::Database::Mode::ReadOnly);
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
            << path.toStdString();
    };
    const int kills = testsupport::stressKills(5);
    // The library is not reset between rounds. Each child starts on what the killed ones before it
    // left behind, so clearing up after a kill is exercised as well.
    for (int round = 0; round < kills; ++round) {
        // The child runs for 2 to 150 ms before it is killed. SIGKILL cannot be caught, so none of
        // its destructors or clean-up code runs, as with a crash.
        const pid_t child = testsupport::startChild(copyInChild);
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(2000, 150000)));
        ::kill(child, SIGKILL);
        // The child must be gone before the folder is read, or the list of files and the registry
        // could belong to different moments.
        testsupport::waitForChild(child);

        const QStringList left = stenrowtest::folderEntries(procPath);
        for (const QString& number : stenrowtest::registeredNumbers(procPath)) {
            const QString name = QStringLiteral("proc%1.MDB").arg(number);
            // A row without its file is allowed in one case: the copy waits under a name made of a
            // dot, the final name and ".placing-" with something after it, for example
            // ".proc3.MDB.placing-" for number 3. This is looked at before the pending files are
            // finished, which would hide the difference.
            if (!left.contains(name)) {
                EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                        [&](const QString& entry) {
                                            return entry.startsWith(QLatin1Char('.') + name +
                                                                    QStringLiteral(".placing-"));
                                        }))
                    << "round " << round << ": a row without its copy, " << name.toStdString();
            }
        }
        // What the next start does first.
        FinishPendingFiles(procPath);

        common::repositories::Connections connections;
        common::repositories::ProcedureRepository files(connections, procPath);
        for (const QString& number : stenrowtest::registeredNumbers(procPath)) {
            // The three procedures of the set-up are not copies and have other descriptions.
            if (number == QLatin1String("1") || number == QLatin1String("2") || number == QLatin1String("4"))
                continue;
            const auto description = files.instrumentDescription(QStringLiteral("proc") + number);
            // Ends the test here if the file cannot be read, since the next statement takes the
            // value out of the result.
            ASSERT_TRUE(description.ok()) << "round " << round << ", proc" << number.toStdString();
            EXPECT_EQ(*description, QStringLiteral("Copy of Oscilloscope")) << number.toStdString();
        }
        // Lets go of the databases read above before they are opened again for the check, and
        // before the next round's child writes to the library.
        connections.closeAll();
        // Anchored at both ends, so hidden names and files still being copied are left out. The
        // names come from the folder and not from the registry, so a finished file that has no row
        // is checked too.
        static const QRegularExpression procedureFile(QStringLiteral("^proc\\d+\\.MDB$"));
        for (const QString& name : stenrowtest::folderEntries(procPath))
            if (procedureFile.match(name).hasMatch())
                whole(procPath + QLatin1Char('/') + name);
    }
    // The next copy goes through and leaves no half-made copy behind.
    CountingDialogs boxes;
    // The parent's own context now counts boxes in the same way: after all the kills, the copy has
    // to go through without showing one.
    ctx.dialogs = &boxes;
    CreateView quiet;
    int copiedTo = 0;
    ASSERT_EQ(CopyProcedure(ctx, quiet, source, &copiedTo), OperationEnd::Done);
    EXPECT_EQ(boxes.boxes, 0);
    // The ".copying" suffix marks a copy still being made. None may remain, neither from this copy
    // nor from the children killed before it.
    for (const QString& name : stenrowtest::folderEntries(procPath))
        EXPECT_FALSE(name.endsWith(QLatin1String(".copying"))) << name.toStdString();
}

} // namespace chosen_procedures_test
