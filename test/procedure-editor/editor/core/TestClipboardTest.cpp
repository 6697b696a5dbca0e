// Copy, Paste and Undo of whole tests, run as sequences of the user's presses over a small
// editor double that holds the procedure's rows.
#include "procedure-editor/editor/core/TestClipboard.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace testclipboardtest {

using common::MsgAnswer;
using common::repositories::TestInformation;
using stenrow::TestClipboard;

// Plays copy, paste and undo on a TestClipboard against an in-memory Editor, then checks the rows,
// the copy label and the questions asked. Small builders make the rows, and the Clipboard fixture
// loads six of them and arrives at test 1. Arriving is what takes the undo copy, so an edit made
// before arrive belongs to the arrival state and one made after it can be undone. An expected
// question is given to dialogs before the press that raises it. The clipboard reaches rows through
// the ClipboardHost calls, while the tests edit the same map directly.
TestInformation meterTest(int number, const char* title) {
    TestInformation t;
    t.TEST_NUMBER = QString::number(number);
    t.TEST_TYPE = QStringLiteral("2");
    t.TEST_FUNCTION = QStringLiteral("1");
    t.TEST_TITLE = QString::fromLatin1(title);
    t.TEST_VALUE = QStringLiteral("10mV");
    t.FORMULATION = QStringLiteral("X-T1");
    t.UNCERTAINTIES = QStringLiteral("0.01");
    t.LabProcUncert = QStringLiteral("Template A");
    t.TraceUncertLine = QStringLiteral("3");
    return t;
}

// Every field but the number stays Null. Without a TEST_TYPE the row counts as blank, so a paste
// onto it asks no question.
TestInformation blankTest(int number) {
    TestInformation t;
    t.TEST_NUMBER = QString::number(number);
    return t;
}

// A format line has no title, so its label comes from the print code and the prompt: "6" gives
// BLANK LINE, "4" gives the prompt's text. Passing nullopt keeps the prompt Null, the case that
// shows dashes.
TestInformation formatLine(int number, const char* print, std::optional<QString> text) {
    TestInformation t;
    t.TEST_NUMBER = QString::number(number);
    t.TEST_TYPE = QStringLiteral("6");
    t.PRINT_RESULTS = QString::fromLatin1(print);
    t.BEFORE_TEST_PROMPT = std::move(text);
    return t;
}

// The editor: its rows by number, the test on screen, and what the clipboard asked of it.
class Editor : public stenrow::ClipboardHost {
public:
    bool validateTest() override { return valid; }
    void commitTest() override { ++commits; }
    // Returns a copy, so the clipboard can change a stored row through writeRow alone. at() throws
    // for a number that has no row, so a test may only arrive at a row it has loaded.
    TestInformation currentRow() override { return rows.at(current); }
    QString valueBoxText() override { return common::repositories::text(rows.at(current).TEST_VALUE); }
    void writeRow(const TestInformation& row) override {
        // The failure comes before the map is touched, so the old row stays whole. The counter
        // drops with each attempt: set to 1, the first write throws and a second one succeeds.
        if (failingWrites > 0) {
            --failingWrites;
            throw std::runtime_error("TEST_TITLE: the text is longer than the field");
        }
        // The row goes under its own TEST_NUMBER, not under current. A paste that carried the
        // source's number along would therefore land on the source row and leave the target
        // unchanged, which the title checks would show.
        rows[common::repositories::text(row.TEST_NUMBER).toInt()] = row;
    }
    // The count drops even when the answer is no: from 0 it returns false and leaves -1. A later
    // scenario must assign retries afresh rather than add to it.
    bool retryAfter(const std::exception&) override { return retries-- > 0; }
    void showRow() override { ++shows; }
    void selectTestTab() override { ++testTabs; }

    std::map<int, TestInformation> rows;
    int current = 1;
    bool valid = true;
    int failingWrites = 0;
    int retries = 0;
    int commits = 0;
    int shows = 0;
    int testTabs = 0;
};

class Clipboard : public ::testing::Test {
protected:
    // Besides the call made by the test framework, the sequence test calls this once for each
    // sequence, so it must rebuild all that a sequence can change in the rows and the clipboard.
    void SetUp() override {
        editor.rows[1] = meterTest(1, "DC Volts 10mV");
        editor.rows[2] = meterTest(2, "AC Volts 1V");
        editor.rows[3] = blankTest(3);
        editor.rows[4] = formatLine(4, "6", std::nullopt);
        // 80 characters are twice the 40 that the label shows, so the cut can be seen.
        editor.rows[5] = formatLine(5, "4", QString(80, u'c'));
        editor.rows[6] = formatLine(6, "4", std::nullopt);
        // The same clipboard lives through all the sequences. Without this call the copy made by
        // one would still be there in the next, and paste would be enabled from the start.
        clipboard.ProcedureLoaded();
        arrive(1);
    }
    void arrive(int n) {
        // The number must change before the undo copy is taken, or the copy would be of the test
        // being left.
        editor.current = n;
        clipboard.SaveUndoCopy();
    }
    // Gives the stored row itself, so an edit through it is at once what currentRow returns, with
    // no writeRow counted or failed.
    TestInformation& row(int n) { return editor.rows.at(n); }

    testsupport::ScriptedDialogs dialogs;
    Editor editor;
    // Members are built in the order they are declared, so editor and dialogs must stay above the
    // clipboard that is constructed from them.
    TestClipboard clipboard{editor, dialogs};
};

// A press of the user, the answer to the question it asks, and what should come of it.
struct Step {
    enum Op { Arrive, EditTitle, Copy, Paste, Undo, Reload, MakeInvalid } op;
    int test = 0;          // Arrive
    const char* text = ""; // EditTitle: the new title; Paste / Undo: the question's fragment
    MsgAnswer answer = MsgAnswer::Yes;
    // Stands last with a default of true, so a successful press can be written as {Step::Copy},
    // while a refused one has to spell out the fields before it.
    bool done = true; // what Copy, Paste or Undo returns
};

TEST_F(Clipboard, SequencesOfCopyPasteAndUndo) {
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
        // The row checked need not be the one on screen, though each sequence here ends on it.
        int checkTest;                // the row checked at the end
        // nullopt demands a Null title; an empty string would not match it.
        std::optional<QString> title; // its title at the end
        const char* copyLabel;
        bool pasteEnabled;
    };
    // Take the edit and paste case: arriving at 2 saves 'AC Volts 1V', the edit makes the title
    // 'Edited', so the paste question names 'Edited', and the paste writes 'DC Volts 10mV'. Undo
    // goes back to 'AC Volts 1V', past both changes, because neither of them renewed the undo
    // copy.
    const std::vector<Sequence> sequences = {
        {"paste is disabled right after loading",
         {{Step::Paste, 0, "", MsgAnswer::Yes, false}},
         1,
         QStringLiteral("DC Volts 10mV"),
         "",
         false},
        {"copy shows the title and the value box",
         {{Step::Copy}},
         1,
         QStringLiteral("DC Volts 10mV"),
         "DC Volts 10mV [10mV]",
         true},
        {"paste onto a blank test asks nothing and keeps its number",
         {{Step::Copy}, {Step::Arrive, 3}, {Step::Paste}},
         3,
         QStringLiteral("DC Volts 10mV"),
         "DC Volts 10mV [10mV]",
         true},
        {"No to the paste question leaves the test",
         {{Step::Copy},
          {Step::Arrive, 2},
          {Step::Paste, 0, "This Will Overwrite :- 'AC Volts 1V'", MsgAnswer::No, false}},
         2,
         QStringLiteral("AC Volts 1V"),
         "DC Volts 10mV [10mV]",
         true},
        {"Yes overwrites it",
         {{Step::Copy}, {Step::Arrive, 2}, {Step::Paste, 0, "This Will Overwrite :- 'AC Volts 1V'"}},
         2,
         QStringLiteral("DC Volts 10mV"),
         "DC Volts 10mV [10mV]",
         true},
        {"undo after an edit and a paste gives the test as it was on arrival",
         {{Step::Copy},
          {Step::Arrive, 2},
          {Step::EditTitle, 0, "Edited"},
          {Step::Paste, 0, "'Edited'"},
          {Step::Undo, 0, "Undo Test Changes - Are You Sure?"}},
         2,
         QStringLiteral("AC Volts 1V"),
         "DC Volts 10mV [10mV]",
         true},
        {"a second undo gives the same",
         {{Step::Arrive, 2},
          {Step::EditTitle, 0, "Edited"},
          {Step::Undo, 0, "THIS WILL DISCARD"},
          {Step::EditTitle, 0, "Again"},
          {Step::Undo, 0, "THIS WILL DISCARD"}},
         2,
         QStringLiteral("AC Volts 1V"),
         "",
         false},
        {"No to undo keeps the edit",
         {{Step::Arrive, 2},
          {Step::EditTitle, 0, "Edited"},
          {Step::Undo, 0, "THIS WILL DISCARD", MsgAnswer::No, false}},
         2,
         QStringLiteral("Edited"),
         "",
         false},
        {"an invalid test is not copied",
         {{Step::MakeInvalid}, {Step::Copy, 0, "", MsgAnswer::Yes, false}},
         1,
         QStringLiteral("DC Volts 10mV"),
         "",
         false},
        {"loading the procedure again empties the buffer",
         {{Step::Copy}, {Step::Reload}, {Step::Arrive, 3}, {Step::Paste, 0, "", MsgAnswer::Yes, false}},
         3,
         std::nullopt,
         "",
         false},
        {"a blank line is copied under its label",
         {{Step::Arrive, 4}, {Step::Copy}},
         4,
         std::nullopt,
         "BLANK LINE",
         true},
        {"a comment line shows its first 40 characters",
         {{Step::Arrive, 5}, {Step::Copy}},
         5,
         std::nullopt,
         "cccccccccccccccccccccccccccccccccccccccc",
         true},
        {"a comment without text shows dashes",
         {{Step::Arrive, 6}, {Step::Copy}},
         6,
         std::nullopt,
         "----------------------------------------",
         true},
        {"pasting over a blank line asks with its label",
         {{Step::Copy}, {Step::Arrive, 4}, {Step::Paste, 0, "This Will Overwrite :- 'BLANK LINE'"}},
         4,
         QStringLiteral("DC Volts 10mV"),
         "DC Volts 10mV [10mV]",
         true},
        {"pasting over a comment without text names it with dashes",
         {{Step::Copy}, {Step::Arrive, 6}, {Step::Paste, 0, "'--------------------'", MsgAnswer::No, false}},
         6,
         std::nullopt,
         "DC Volts 10mV [10mV]",
         true},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // The framework ran this just once for the whole test. Each sequence needs its rows back,
        // since the editor is replaced at the end of the loop.
        SetUp();
        for (const Step& step : sequence.steps) {
            switch (step.op) {
            case Step::Arrive:
                arrive(step.test);
                break;
            case Step::EditTitle:
                // Changes the stored row without arriving again, so the undo copy keeps the
                // earlier title.
                row(editor.current).TEST_TITLE = QString::fromLatin1(step.text);
                break;
            case Step::MakeInvalid:
                editor.valid = false;
                break;
            case Step::Reload:
                clipboard.ProcedureLoaded();
                break;
            case Step::Copy:
                EXPECT_EQ(clipboard.Copy(), step.done);
                break;
            case Step::Paste:
            case Step::Undo:
                // An empty fragment means that no question is expected, as for a blank target or a
                // refused paste. Otherwise the answer has to be set up before the press, which
                // asks during the call.
                if (*step.text)
                    dialogs.expectMessage(QString::fromLatin1(step.text), step.answer);
                // The conditional evaluates one side only, so a step presses either Paste or Undo
                // and never both.
                EXPECT_EQ(step.op == Step::Paste ? clipboard.Paste() : clipboard.Undo(), step.done);
                // Verified after each press, so a mismatch is reported for the step that caused it
                // rather than at the end of the sequence.
                dialogs.verify();
                break;
            }
        }
        EXPECT_EQ(row(sequence.checkTest).TEST_TITLE, sequence.title);
        // A paste copies the source's fields but not its number; without this check a row could
        // hold the right title and still pass for another test.
        EXPECT_EQ(row(sequence.checkTest).TEST_NUMBER, QString::number(sequence.checkTest));
        EXPECT_EQ(clipboard.COPYLAB(), QString::fromLatin1(sequence.copyLabel));
        EXPECT_EQ(clipboard.pasteEnabled(), sequence.pasteEnabled);
        // Clears the rows and counters and makes the editor valid again after MakeInvalid. The
        // assignment changes the object in place, so the clipboard goes on working with the same
        // editor.
        editor = Editor();
    }
}

TEST_F(Clipboard, PasteTakesEveryFieldTrimmedAndUndoOfABlankTestMakesItBlankAgain) {
    // A reference into the map: the assignments below edit row 1 directly. The undo copy taken in
    // SetUp is now out of date, hence the second arrive(1).
    TestInformation& source = row(1);
    source.TEST_TITLE = QStringLiteral("  DC Volts  ");
    source.Noise = QStringLiteral("  1 ");
    source.Pre_Com = QStringLiteral("  @01 S1>CR  ");
    source.LabProcUncert = QStringLiteral(" Template A ");
    arrive(1);
    ASSERT_TRUE(clipboard.Copy());
    // The label trims the title at both ends, although the copied title keeps its trailing blanks.
    EXPECT_EQ(clipboard.COPYLAB(), QStringLiteral("DC Volts [10mV]"));
    // The undo copy keeps the fields of the second and third groups as stored.
    EXPECT_EQ(clipboard.UndoCopy()->TEST_TITLE, QStringLiteral("DC Volts  "));
    EXPECT_EQ(clipboard.UndoCopy()->Noise, QStringLiteral("  1 "));
    EXPECT_EQ(clipboard.UndoCopy()->Pre_Com, QStringLiteral("  @01 S1>CR  "));

    arrive(3);
    ASSERT_TRUE(clipboard.Paste()); // a blank test: no question
    const TestInformation& pasted = row(3);
    EXPECT_EQ(pasted.TEST_NUMBER, QStringLiteral("3"));
    // Trimming differs by field. The title and Noise lose leading blanks only, so "  1 " becomes
    // "1 ", while Pre_Com and LabProcUncert lose the blanks at both ends.
    EXPECT_EQ(pasted.TEST_TITLE, QStringLiteral("DC Volts  "));
    EXPECT_EQ(pasted.Noise, QStringLiteral("1 "));
    EXPECT_EQ(pasted.Pre_Com, QStringLiteral("@01 S1>CR"));
    EXPECT_EQ(pasted.LabProcUncert, QStringLiteral("Template A"));
    EXPECT_EQ(pasted.FORMULATION, QStringLiteral("X-T1")) << "test references are not renumbered";
    EXPECT_EQ(pasted.TEST_FUNCTION, QStringLiteral("1"));
    EXPECT_FALSE(pasted.WAVEFORM) << "Null stays Null";
    // Counts from the start of the test: the arrivals and the copy did not redraw, the paste did
    // so once.
    EXPECT_EQ(editor.shows, 1);

    dialogs.expectMessage(QStringLiteral("Undo Test Changes"), MsgAnswer::Yes);
    ASSERT_TRUE(clipboard.Undo());
    // Walks the record's layout instead of a list of names, so a field added to the layout is
    // checked too. The test is for Null: a field left as an empty string would fail.
    for (auto member : common::repositories::RecordLayout<TestInformation>::members()) {
        if (member != &TestInformation::TEST_NUMBER) {
            EXPECT_FALSE(row(3).*member);
        }
    }
    EXPECT_EQ(row(3).TEST_NUMBER, QStringLiteral("3"));
    EXPECT_EQ(editor.testTabs, 1);
}

TEST_F(Clipboard, AFailedWriteLeavesTheRowUnlessRetried) {
    ASSERT_TRUE(clipboard.Copy());
    arrive(2);
    // With retries still at 0, the write throws, retryAfter answers no and Paste returns false.
    editor.failingWrites = 1;
    dialogs.expectMessage(QStringLiteral("Paste Test"), MsgAnswer::Yes);
    EXPECT_FALSE(clipboard.Paste());
    EXPECT_EQ(row(2).TEST_TITLE, QStringLiteral("AC Volts 1V"));
    EXPECT_EQ(editor.shows, 1) << "the test on screen is shown as its row holds it";

    editor.failingWrites = 1;
    // Now the write throws, failingWrites falls to 0, retryAfter answers yes and the second
    // attempt stores the row.
    editor.retries = 1;
    dialogs.expectMessage(QStringLiteral("Paste Test"), MsgAnswer::Yes);
    EXPECT_TRUE(clipboard.Paste());
    EXPECT_EQ(row(2).TEST_TITLE, QStringLiteral("DC Volts 10mV"));
}

TEST_F(Clipboard, QuestionsAndTheirTexts) {
    // The question depends on the row passed in, so nothing has to be copied or arrived at first.
    const auto paste = clipboard.pasteQuestion(row(2));
    ASSERT_TRUE(paste);
    EXPECT_EQ(paste->text, QStringLiteral("This Will Overwrite :- 'AC Volts 1V'\rProceed With Paste ?"));
    EXPECT_EQ(paste->title, QStringLiteral("Paste Test"));
    EXPECT_EQ(paste->icon, common::MsgIcon::Exclamation);
    EXPECT_EQ(paste->buttons, common::MsgButtons::YesNo);
    EXPECT_FALSE(clipboard.pasteQuestion(row(3)));
    // Number 7 has no row in the editor, and needs none, because the record is passed directly.
    TestInformation titleOnly = blankTest(7);
    titleOnly.TEST_TITLE = QStringLiteral("  Title");
    EXPECT_FALSE(clipboard.pasteQuestion(titleOnly)) << "a title without a type is still a blank test";
    // The type alone turns the same record from blank to occupied. The question then quotes its
    // title without the leading blanks.
    titleOnly.TEST_TYPE = QStringLiteral("2");
    EXPECT_EQ(clipboard.pasteQuestion(titleOnly)->text,
              QStringLiteral("This Will Overwrite :- 'Title'\rProceed With Paste ?"));

    const auto undo = clipboard.undoQuestion();
    EXPECT_EQ(undo.text, QStringLiteral("THIS WILL DISCARD ALL CHANGES MADE\rSINCE MOVING TO THIS TEST !!\r\r"
                                        "Undo Test Changes - Are You Sure?"));
    EXPECT_EQ(undo.title, QStringLiteral("Undo Test Changes"));
}

} // namespace testclipboardtest
