// The test editor's field wiring in its window: Insert and Delete through the buttons, the
// totals per keystroke, the Prompts and Instruments tabs, and the editor in a second language.
#include "procedure-editor/editor/forms/EditorFieldWiring.h"

#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "LabFixture.h"
#include "NumberLocales.h"
#include "procedure-editor/editor/core/EditorLanguage.h"
#include "procedure-editor/editor/core/TotalAccuracy.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/editor/forms/EditorNavigation.h"
#include "ProcedureBuilder.h"
#include "ProcedureLibrary.h"
#include "StenrowFixture.h"
#include "TypedNumberForms.h"

#include <algorithm>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace stenrow;
using common::MsgAnswer;
using common::repositories::ProcedureRepository;
using common::repositories::TestEditStep;
using testsupport::FieldValues;

namespace {

// Drives a real EditMainForm over a procedure written for the test, and compares what the widgets
// show with what the rows hold. The path is the same throughout: make() stores the procedure and
// points ctx at it, open() builds the form and loads it, showTest() brings one test on screen,
// type() and click() act on its controls, and column() reads the stored rows back. Typed text
// reaches the rows when something commits it, such as CommitTest(), so a test must commit before
// it calls column(). The prompt and instrument fixtures further down build on this one.
class EditorFieldWiringTest : public stenrowtest::StenrowFixture {
public:
    // The base SetUp runs first, since the lab, the paths and ctx are built on it. The two
    // uncertainty paths are merely named here; EditorInstrumentsTest makes the folders when it
    // needs them. The procedure name is a default that make() overwrites with its own number.
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLab();
        usePaths();
        ctx.CurrentProc = QStringLiteral("proc41");
        ctx.CurrentMode = Mode::Edit;
        ctx.UncertPath = at("Uncertainties");
        ctx.TemplatePath = at("Uncertainty Templates");
    }
    // The fault hook is static and the default locale belongs to the whole process, so either
    // would carry over into the next test. GoogleTest runs TearDown after a failed ASSERT as well,
    // which is why they are reset here and not at the end of the test bodies.
    void TearDown() override {
        ProcedureRepository::setTestEditFaultHook({});
        QLocale::setDefault(QLocale::c());
        StenrowFixture::TearDown();
    }
    // The one number sets both ctx.CurrentProc and the stored procedure, so the next open() loads
    // what was just made. Tests that loop over locales pass a new number on each round, and so
    // start each round from fresh rows.
    void make(const std::vector<FieldValues>& tests, int number = 41) {
        ctx.CurrentProc = QStringLiteral("proc%1").arg(number);
        testsupport::makeProcedure(procedures(), number,
                                   {{"MANUFACTURER", "FLUKE"},
                                    {"MODEL_NUMBER", "8846A"},
                                    {"INSTRUMENT_DESCRIPTION", "DIGITAL MULTIMETER"}},
                                   tests);
    }
    // A meter test (type 2, DC voltage) with a title, whole enough to pass the editor's check.
    static FieldValues meter(int number, const QString& title, FieldValues more = {}) {
        // These defaults form a 10V test read with 0.1% accuracy and a 0.01V tolerance. Several
        // tests work out their expected totals from the 10V, so a change here changes those
        // results too.
        FieldValues v{{"TEST_NUMBER", number},       {"TEST_TYPE", "2"},
                      {"TEST_FUNCTION", "1"},        {"PRINT_RESULTS", "1"},
                      {"TEST_TITLE", title},         {"TEST_VALUE", "10V"},
                      {"INPUT_METHOD", "0"},         {"AutoUnits", "1"},
                      {"%READING", "0.1"},           {"NUMBER_OF_DECIMAL_PLACES", "3"},
                      {"TOLERANCE(+VALUE)", "0.01V"}};
        // A field in more replaces the default of the same name, and any other is added at the
        // end, so no name occurs twice in the row. For a power test, TEST_FUNCTION "24" overwrites
        // "1", while Noise "240V" is appended.
        for (const auto& [name, value] : more) {
            // Before C++20 a lambda cannot capture a structured binding, so the name is given an
            // ordinary reference that can be captured.
            const auto& wanted = name;
            auto same =
                std::find_if(v.begin(), v.end(), [&wanted](const auto& f) { return f.first == wanted; });
            if (same != v.end())
                same->second = value;
            else
                v.emplace_back(name, value);
        }
        return v;
    }
    // Assigning to form builds the new window before the old one is destroyed. Tests that open a
    // second window therefore call form.reset() first, so that two forms never exist side by side.
    EditMainForm& open() {
        form = std::make_unique<EditMainForm>(ctx, view, handOver);
        EXPECT_EQ(form->LoadProcedure(), LoadOutcome::Loaded);
        // The hooks are set after the load, so testsChanged and undoCopies record what the test's
        // own actions cause and nothing from opening the procedure.
        form->Fields().hooks.TestsChanged = [this](int count, int current) {
            testsChanged.emplace_back(count, current);
        };
        form->Fields().hooks.SaveUndoCopy = [this] { ++undoCopies; };
        return *form;
    }
    // ShowTest takes no number: it shows whatever the session is bound to, so the bind has to come
    // first. The ASSERT leaves this helper alone; the calling test goes on after a failed bind.
    void showTest(int number) {
        ASSERT_TRUE(form->Session().bind(number));
        form->ShowTest();
    }
    // GoogleTest allows the ASSERT macros only in functions that return void, so a missing control
    // is recorded here with EXPECT, by name, and null is returned. Both the object name and the
    // type W must match for a control to be found.
    template <class W> W* child(const QString& name) {
        auto* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Looking for QAbstractButton lets one helper serve push buttons, tool buttons, check boxes
    // and radio buttons. Qt's click() toggles a checkable button as a user's click would, and does
    // nothing on a disabled one.
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    // Types into a box as the user does: each character an edit.
    void type(QLineEdit* box, const QString& text) {
        // Emptying a filled box is a change of its own, before the first character arrives. "AB"
        // typed over an existing title therefore makes three changes: the empty text, "A" and
        // "AB". Handlers see each half-typed state, such as "0" and "0." on the way to "0.01".
        box->setFocus();
        box->selectAll();
        box->del();
        for (QChar c : text)
            box->insert(QString(c));
    }
    // One field of every test, in test number order.
    QStringList column(const QString& field, int procedure = 41) {
        // The test numbers and the field are read as two columns of the same table and paired by
        // position, so the values can be put in test order whatever order the rows are stored in.
        const auto numbers =
            testsupport::columnOf(procedures(), procedure, "TEST_INFORMATION", "TEST_NUMBER");
        const auto values = testsupport::columnOf(procedures(), procedure, "TEST_INFORMATION", field);
        // The map sorts by test number and holds one value for each. Two rows with the same number
        // would fold into one entry and make the result shorter. Null comes out as "<null>", so
        // that it can be told from an empty text.
        std::map<int, QString> byNumber;
        for (size_t i = 0; i < numbers.size(); ++i)
            byNumber[numbers[i].toInt()] =
                values[i].isNull() ? QStringLiteral("<null>") : values[i].toString();
        QStringList out;
        for (const auto& [number, value] : byNumber)
            out << value;
        return out;
    }

    testsupport::RecordingEditorView view;
    TestEditorHandOver handOver;
    // Declared after view and handOver, which are passed to its constructor: members are destroyed
    // in reverse order, so the form goes before they do.
    std::unique_ptr<EditMainForm> form;
    // One entry for each TestsChanged call, holding the number of tests and then the number of the
    // current one. {4, 2} means four tests with test 2 on screen.
    std::vector<std::pair<int, int>> testsChanged;
    int undoCopies = 0;
};

// ---------------------------------------------------------------- dual units

TEST_F(EditorFieldWiringTest, EnableDualUnitsSetsTheSecondFlagAndKeepsTheFirst) {
    // A Null or one-character field takes "N" as its first flag; a longer one keeps its own.
    make({meter(1, "Null"), meter(2, "Short", {{"CAL_INSTRUMENT", "X"}}),
          meter(3, "Long", {{"CAL_INSTRUMENT", "YN"}})});
    open();
    for (int n = 1; n <= 3; ++n) {
        showTest(n);
        // The box starts unchecked for these three tests, so one click turns dual units on. The
        // commit comes before the next showTest(), which binds another row.
        child<QCheckBox>("DualChk")->click();
        ASSERT_TRUE(form->CommitTest());
    }
    // Null and "X" are both shorter than two characters and become "N" plus "Y". "YN" keeps its
    // own "Y" and has its second character set, which gives "YY".
    EXPECT_EQ(column("CAL_INSTRUMENT"), (QStringList{"NY", "NY", "YY"}));
    // Test 3 is still on screen after the loop. Unchecking the box sets the second flag back to
    // "N" and leaves the first alone, so "YY" becomes "YN".
    child<QCheckBox>("DualChk")->click();
    ASSERT_TRUE(form->CommitTest());
    EXPECT_EQ(column("CAL_INSTRUMENT").back(), "YN");
}

// ---------------------------------------------------------------- insert and delete

TEST_F(EditorFieldWiringTest, InsertPutsABlankTestInFrontAndDeleteTakesItOutAgain) {
    // The third test's formula refers to test 2 by number. It is there to show that references
    // inside formulas are renumbered along with the tests themselves.
    make({meter(1, "First"), meter(2, "Second"), meter(3, "Third", {{"FORMULATION", "N=T2"}})});
    open();
    showTest(2);
    // Left uncommitted on purpose: the insert has to store this title itself before it moves the
    // rows.
    type(child<QLineEdit>("TITLTEXT"), "Second edited");

    // The answer is queued before the click, because the question is asked and answered while the
    // click is still being handled.
    dialogs.expectMessage("Insert Test", MsgAnswer::Yes);
    click("INSERTBUT");
    EXPECT_TRUE(dialogs.last().text.contains("'Second edited'")) << dialogs.last().text.toStdString();
    // The edit on screen was committed before the tests moved; the formula still names the same test.
    EXPECT_EQ(column("TEST_NUMBER"), (QStringList{"1", "2", "3", "4"}));
    // The blank test takes number 2 and the later ones move up by one. The formula's own row goes
    // from 3 to 4, and the test it names from 2 to 3, so N=T2 has to become N=T3.
    EXPECT_EQ(column("TEST_TITLE"), (QStringList{"First", "<null>", "Second edited", "Third"}));
    EXPECT_EQ(column("FORMULATION"), (QStringList{"<null>", "<null>", "<null>", "N=T3"}));
    // The editor shows the blank test 2 on its first tab.
    EXPECT_EQ(form->Session().testCount(), 4);
    EXPECT_EQ(form->Session().currentTestNumber(), 2);
    EXPECT_EQ(child<QLineEdit>("TITLTEXT")->text(), "");
    EXPECT_EQ(child<QLabel>("TESTHEADLAB_0")->text(), "2");
    EXPECT_EQ(form->ActiveTab(), 0);
    // Comparing the whole list, not just its last entry, shows that the insert reported the change
    // exactly once.
    EXPECT_EQ(testsChanged, (std::vector<std::pair<int, int>>{{4, 2}}));
    EXPECT_EQ(undoCopies, 1);
    EXPECT_TRUE(view.statusTexts.contains("Inserting Test..."));

    // The blank test 2 is still on screen, so that is the one deleted. The later tests move back
    // down and N=T3 becomes N=T2 again, as it was before the insert.
    dialogs.expectMessage("Delete Test", MsgAnswer::Yes);
    click("DELBUT");
    EXPECT_EQ(column("TEST_TITLE"), (QStringList{"First", "Second edited", "Third"}));
    EXPECT_EQ(column("FORMULATION"), (QStringList{"<null>", "<null>", "N=T2"}));
    EXPECT_EQ(child<QLineEdit>("TITLTEXT")->text(), "Second edited");
    // After the deletion the following test has moved into number 2, so the current number stays
    // the same while the count drops from 4 to 3.
    EXPECT_EQ(testsChanged.back(), (std::pair{3, 2}));

    // Deleting the last test shows the new last test.
    showTest(3);
    // With test 3 gone there is no test under the old number, so the editor has to step back to 2.
    // The formula was in the deleted row and goes with it.
    dialogs.expectMessage("Delete Test", MsgAnswer::Yes);
    click("DELBUT");
    EXPECT_EQ(column("TEST_TITLE"), (QStringList{"First", "Second edited"}));
    EXPECT_EQ(form->Session().currentTestNumber(), 2);
}

// Covers three ways an edit ends before it starts: a deletion the rules forbid, a question
// answered No, and a test that fails validation. No TestsChanged call may come from any of them,
// which the empty list at the end confirms.
TEST_F(EditorFieldWiringTest, RefusalsAndNoLeaveTheProcedureAsItWas) {
    make({meter(1, "Only")});
    open();
    // The only test is not deleted.
    dialogs.expectMessage("Deletion Error");
    click("DELBUT");
    EXPECT_TRUE(dialogs.last().text.contains("Only One Record In Procedure"));

    // No to the question: nothing is committed or moved.
    type(child<QLineEdit>("TITLTEXT"), "Typed");
    dialogs.expectMessage("Insert Test", MsgAnswer::No);
    click("INSERTBUT");
    // "Typed" is on screen but not in the row: the commit belongs to the insert and follows a Yes,
    // so answering No leaves the stored title alone.
    EXPECT_EQ(column("TEST_TITLE"), QStringList{"Only"});

    // A test that does not validate is not moved, and no question is asked.
    int validations = 0;
    // Replacing the command with a stub that refuses makes the outcome independent of the real
    // rules. The counter shows that the insert did ask for validation, and did so once.
    form->Commands().ValidateTest = [&] {
        ++validations;
        return false;
    };
    // No message is queued for this click, since a refused validation has to stop the insert
    // before its question is reached.
    click("INSERTBUT");
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(column("TEST_TITLE"), QStringList{"Only"});
    EXPECT_TRUE(testsChanged.empty());
}

// Makes the repository fail at one chosen step of an insert or delete and checks that the rows
// come out unchanged. A partly applied edit would show as shifted test numbers, a moved title or a
// formula pointing at another test.
TEST_F(EditorFieldWiringTest, AFailedInsertOrDeleteLeavesEveryRowAndShowsTheTestsAsStored) {
    make({meter(1, "First"), meter(2, "Second", {{"FORMULATION", "N=T1"}}), meter(3, "Third")});
    open();
    const QStringList titles{"First", "Second", "Third"};
    // The three steps fail at different depths. A fault at Commit comes after the renumbering and
    // the row change, so the work already done has to be undone as a whole.
    for (TestEditStep failing : {TestEditStep::Renumber, TestEditStep::Row, TestEditStep::Commit}) {
        // The hook is asked at each step and fails that step by returning false. Here it lets the
        // other steps through and stops the one under test.
        ProcedureRepository::setTestEditFaultHook(
            [failing](TestEditStep step, int) { return step != failing; });
        // Each action needs two answers: Yes to its own question, then Cancel to the failure
        // message. The rows are compared once after both, so the failed insert must also leave a
        // state in which the delete can run.
        dialogs.expectMessage("Insert Test", MsgAnswer::Yes);
        dialogs.expectMessage("could not be changed", MsgAnswer::Cancel);
        click("INSERTBUT");
        dialogs.expectMessage("Delete Test", MsgAnswer::Yes);
        dialogs.expectMessage("could not be changed", MsgAnswer::Cancel);
        click("DELBUT");
        EXPECT_EQ(column("TEST_NUMBER"), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(column("TEST_TITLE"), titles);
        EXPECT_EQ(column("FORMULATION"), (QStringList{"<null>", "N=T1", "<null>"}));
        EXPECT_EQ(form->Session().testCount(), 3);
        // Test 1 was on screen when both actions failed, and it must still be shown with its
        // stored title, not as a blank or missing test.
        EXPECT_EQ(child<QLineEdit>("TITLTEXT")->text(), "First");
    }
    // Retry after the fault is gone goes through.
    bool failOnce = true;
    // std::exchange returns the old value and stores false. The first call yields !true and fails;
    // each later call yields !false and passes. One step thus fails once, and the retry meets no
    // fault.
    ProcedureRepository::setTestEditFaultHook(
        [&](TestEditStep, int) { return !std::exchange(failOnce, false); });
    dialogs.expectMessage("Insert Test", MsgAnswer::Yes);
    dialogs.expectMessage("could not be changed", MsgAnswer::Retry);
    click("INSERTBUT");
    // The question is queued once, so Retry repeats the edit without asking again. The blank goes
    // in front of test 1, the rest move up by one, and N=T1 becomes N=T2.
    EXPECT_EQ(column("TEST_TITLE"), (QStringList{"<null>", "First", "Second", "Third"}));
    EXPECT_EQ(column("FORMULATION"), (QStringList{"<null>", "<null>", "N=T2", "<null>"}));
}

// ---------------------------------------------------------------- totals per keystroke

// The total is stored with a point and shown in the locale's sign, as every number box shows its
// field.
TEST_F(EditorFieldWiringTest, TheTotalAccuracyFollowsEachKeystrokeWithADecimalPointInEveryLocale) {
    int procedure = 41;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Set before open(), so that the form is built and filled under this locale. TearDown puts
        // the C locale back.
        QLocale::setDefault(locale);
        make({meter(1, "Volts", {{"INST_RANGE", "10V"}})}, procedure);
        open();
        // Holds whatever decimal sign the locale uses: a point in the C locale, a comma in the
        // German one.
        const QString comma = locale.decimalPoint();
        type(child<QLineEdit>("PERVALTEXT"), "0" + comma + "01");
        // 0.01% of the 10V value is 1mV. The range adds nothing yet, as its percentage is still
        // empty.
        EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "1mV");
        type(child<QLineEdit>("PERFSTEXT"), "0" + comma + "005");
        // 0.005% of the 10V range adds 0.5mV to the 1mV from the value, which makes 1.5mV. The box
        // shows it with the locale's sign, while the bound field keeps the point.
        EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "1" + comma + "5mV");
        EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::TOLERANCE_PLUS_VALUE),
                  "1.5mV");
        // Auto Units off: the zero term's prefix, or none.
        click("AutoUnit");
        // The total itself is unchanged: 1.5mV is written as 0.0015V once the automatic prefix is
        // off.
        EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "0" + comma + "0015V");
        // Blanks typed at either end of a value are not kept.
        type(child<QComboBox>("TVALTEXT")->lineEdit(), " 20V ");
        EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "20V");
        // 0.01% of the new 20V value is 2mV, and 0.005% of the unchanged 10V range is 0.5mV.
        // Together they make 2.5mV, shown without a prefix as 0.0025V.
        EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "0" + comma + "0025V");
        ASSERT_TRUE(form->CommitTest());
        EXPECT_EQ(column("TOLERANCE(+VALUE)", procedure), QStringList{"0.0025V"});
        form.reset();
        ++procedure;
    }
}

// ---------------------------------------------------------------- numbers typed in the locale's form

// A number typed into any number box by a person of each locale, in each form a number comes
// in (TypedNumberForms.h): one the locale reads is stored whole in the one stored form (no
// grouping, "." its decimal sign, no exponent, ASCII digits and "-" for full-width digits and
// U+2212), and the check passes what the field stored; any other is kept as typed and the check
// refuses it with a word that names it; never a part of it. The committed row is the same in every
// locale, and shown back in the reader's.
TEST_F(EditorFieldWiringTest, EveryNumberBoxStoresATypedNumberWholeOrTheCheckRefusesIt) {
    using T = common::repositories::TestInformation;
    // Pairs each box with the field it writes and the unit typed after the number. DMMRNGLIST and
    // COUNTEXT share METER_RANGE, so the later one in this order decides what is committed. The
    // field is therefore compared straight after each box is filled, not once at the end.
    const struct {
        const char* name;
        BoundTest::Member field;
        const char* unit;
    } boxes[] = {
        {"TVALTEXT", &T::TEST_VALUE, "V"},
        {"INSTRNGLIST", &T::INST_RANGE, "V"},
        {"DMMRNGLIST", &T::METER_RANGE, "V"},
        {"COUNTEXT", &T::METER_RANGE, ""},
        {"PERVALTEXT", &T::PCT_READING, ""},
        {"PERFSTEXT", &T::PCT_FULL_SCALE, ""},
        {"INSTZEROTEXT", &T::INST_ZERO, "mV"},
        {"NegAccText", &T::OUTPUT_TO_5051, "mV"},
        {"AMPFREQLIST", &T::FREQUENCY, ""},
        {"VoltageList", &T::Noise, "V"},
        {"TotAccText", &T::TOLERANCE_PLUS_VALUE, "mV"}, // last: the totals write it
    };
    const auto put = [&](const char* name, const QString& text) {
        // Emptied first, as a user selects the box's text and types over it.
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        // Qt sends no textChanged signal when a box is set to the text it already holds. Clearing
        // it first makes the new text a change in that case too.
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->clear();
            line->setText(text);
        } else if (auto* list = qobject_cast<QComboBox*>(w); list && list->isEditable()) {
            list->clearEditText();
            list->setEditText(text);
        } else {
            // A renamed control or a list that cannot be typed into is reported as a failure;
            // without this the box would be skipped and the comparison after it would mislead.
            ADD_FAILURE() << name << " is no box to type into";
        }
    };
    // Builds the start of a box's line in the refusal message: an asterisk, the caption from the
    // number box table and a colon. The typed text in quotes follows it.
    const auto caption = [](const char* name) {
        return QStringLiteral("* ") + QString::fromLatin1(numberBox(QString::fromLatin1(name))->caption) +
               QLatin1Char(':');
    };
    int procedure = 50;
    for (const QString& name : testsupport::TypingLocaleNames()) {
        SCOPED_TRACE(name.toStdString());
        const QLocale locale = testsupport::TypingLocale(name);
        testsupport::InLocale desktop(locale);
        const QString point = locale.decimalPoint();
        // A locale can be set to leave out its group separators, as Qt's C locale is by default.
        // This copy turns them back on, so that grouped reads "1,000.5" in US English and
        // "1.000,5" in German.
        QLocale grouping = locale;
        grouping.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString grouped = grouping.toString(1000.5, 'f', 1);
        make({meter(1, "Volts")}, procedure);
        open();
        for (const testsupport::TypedForm& f : testsupport::EveryTypedForm()) {
            SCOPED_TRACE(std::string(f.form) + ": " + f.text.toStdString());
            // The form lists the locales that can read it. The same text can thus be a full number
            // in one locale and a refused one in another, and the expectation is chosen for each
            // pair.
            const bool whole = f.readIn.contains(name);
            // The one stored form, written without an exponent.
            const QString stored = f.value < 0 ? QStringLiteral("-1000.5") : QStringLiteral("1000.5");
            for (const auto& b : boxes) {
                // The unit is joined to the number before typing, so a box must split the two
                // itself. "1,000.5V" typed in US English has to be stored as "1000.5V"; a text the
                // locale cannot read must stay in the field exactly as typed, unit and all.
                const QString typed = f.text + QString::fromLatin1(b.unit);
                put(b.name, typed);
                EXPECT_EQ(form->Session().bound().text(b.field),
                          whole ? stored + QString::fromLatin1(b.unit) : typed)
                    << b.name;
            }
            if (f.noNumber)
                continue; // a text without a number: each box's own rule speaks, as it always did
            if (whole) {
                // The check passes what the fields stored: none of its rules finds a fault.
                const ValidationOutcome check = form->Navigation().CheckOutcome();
                EXPECT_EQ(check.ErrorContext, QString());
                continue;
            }
            // The refused text is in each of the boxes at this point, so a single message has to
            // answer for all of them. It is trimmed here because the message quotes it without
            // outer blanks.
            dialogs.expectMessage(f.text.trimmed());
            EXPECT_FALSE(form->Commands().ValidateTest());
            dialogs.verify();
            // Each box must have its own entry with its caption and the full typed text including
            // the unit. A message that quoted just the readable part of the number would fail
            // here.
            for (const auto& b : boxes)
                EXPECT_TRUE(dialogs.last().text.contains(caption(b.name) + QStringLiteral(" \"") +
                                                         f.text.trimmed() + QString::fromLatin1(b.unit) +
                                                         QLatin1Char('"')))
                    << b.name << ": " << dialogs.last().text.toStdString();
        }
        // The locale's own grouping in every box, committed: one stored row whatever the locale.
        for (const auto& b : boxes)
            put(b.name, grouped + QString::fromLatin1(b.unit));
        ASSERT_TRUE(form->CommitTest());
        // The expected rows are the same for each locale. METER_RANGE has no unit, because
        // COUNTEXT was filled after DMMRNGLIST and wrote the plain number over "1000.5V".
        const std::pair<const char*, const char*> rows[] = {
            {"TEST_VALUE", "1000.5V"},        {"INST_RANGE", "1000.5V"},      {"METER_RANGE", "1000.5"},
            {"%READING", "1000.5"},           {"%FULL_SCALE", "1000.5"},      {"INST_ZERO", "1000.5mV"},
            {"FREQUENCY", "1000.5"},          {"OUTPUT_TO_5051", "1000.5mV"}, {"Noise", "1000.5V"},
            {"TOLERANCE(+VALUE)", "1000.5mV"}};
        // The trailing underscore keeps the binding from hiding the fixture's column(), which is
        // called inside the loop.
        for (const auto& [column_, value] : rows)
            EXPECT_EQ(column(QString::fromLatin1(column_), procedure),
                      QStringList{QString::fromLatin1(value)})
                << column_;
        // Shown again in the reader's decimal sign, without grouping: read back as it was read.
        showTest(1);
        // The row holds "1000.5V" with a point. Loading it again swaps in the locale's sign but
        // adds no grouping, so German shows "1000,5V".
        EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "1000" + point + "5V");
        EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "1000" + point + "5mV");
        form.reset();
        ++procedure;
    }
}

// An older procedure's value with a decimal comma is 1.5 V to the reader of every locale: shown in
// the reader's sign, and its total worked out from 1.5; a grouped one is read whole.
TEST_F(EditorFieldWiringTest, AnOlderProceduresValuesAreReadAsTheyWereStored) {
    int procedure = 60;
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE"))}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const QString point = locale.decimalPoint();
        // In US English the comma is the grouping sign, yet the stored "1,5V" still has to mean
        // 1.5V there. "1,000.5V" has both signs, which makes the comma a group separator and the
        // value 1000.5V.
        make({meter(1, "Comma", {{"TEST_VALUE", "1,5V"}, {"%READING", "0,1"}}),
              meter(2, "Grouped", {{"TEST_VALUE", "1,000.5V"}, {"%READING", "0.1"}})},
             procedure);
        open();
        EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "1" + point + "5V");
        EXPECT_EQ(child<QLineEdit>("PERVALTEXT")->text(), "0" + point + "1");
        // The percentage is typed again, though unchanged, because the total is worked out on a
        // keystroke. 0.1% of 1.5V gives 1.5mV.
        type(child<QLineEdit>("PERVALTEXT"), "0" + point + "1");
        EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::TOLERANCE_PLUS_VALUE),
                  "1.5mV");
        showTest(2);
        type(child<QLineEdit>("PERVALTEXT"), "0" + point + "1");
        // 0.1% of 1000.5 V, in the total's decimals; of its first part, 1 V, it would be 1 mV.
        EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::TOLERANCE_PLUS_VALUE),
                  "1V");
        form.reset();
        ++procedure;
    }
}

TEST_F(EditorFieldWiringTest, APercentInTheValueGetsItsBoxAndTextsThatDoNotScanLeaveTheTotalEmpty) {
    make({meter(1, "Volts", {{"%READING", "1"}})});
    open();
    auto* value = child<QComboBox>("TVALTEXT")->lineEdit();
    // Only one message is queued for the two characters of "5%": the "5" on its own is a good
    // number, and the box comes when the percent sign arrives.
    dialogs.expectMessage("Accuracy calculation error");
    type(value, "5%");
    // Nothing left pending means that the queued message really was shown.
    EXPECT_EQ(dialogs.pending(), 0u);
    type(value, "abc");
    // A value that gives no number leaves nothing to take a percentage of, so the total must be
    // emptied and not keep the figure from an earlier value.
    EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "");
}

TEST_F(EditorFieldWiringTest, APowerTestShowsItsCurrentAndTheFourWireBoxKeepsTheR4Ending) {
    make({meter(1, "Power",
                {{"TEST_FUNCTION", "24"},
                 {"TEST_VALUE", "1000W"},
                 {"Noise", "240V"},
                 {"DELAY_BEFORE_MEASUREMENT", "0"}}),
          meter(2, "Ohms", {{"TEST_FUNCTION", "5"}, {"TEST_VALUE", "100R"}})});
    open();
    auto* current = child<QLabel>("PCLab");
    child<QComboBox>("THERMOLIST")->setEditText("0");
    child<QComboBox>("VoltageList")->setEditText("240V");
    // 1000W divided by 240V is 4.1667A, shown with three decimals.
    EXPECT_EQ(current->text(), "4.167A");
    type(child<QComboBox>("TVALTEXT")->lineEdit(), "10kW");
    // 10kW at 240V is 41.667A, enough to add the coil note. The carriage return separates the two
    // lines of the panel.
    EXPECT_EQ(current->text(), "41.667A\r[Coil Required]");
    EXPECT_TRUE(form->Fields().PowerErrorLines().contains("Use clamp coil"));
    // The validation's power calculation gives the same lines.
    TestScreen screen;
    // The check is given a fresh TestScreen and must still arrive at the lines the panel's
    // calculation left, so that the check and the screen cannot disagree.
    EXPECT_EQ(form->Fields().Power().CalcPowerI(screen), form->Fields().PowerErrorLines());
    child<QLineEdit>("SPEECHPROMTEXT")->setText("2");
    // The power is still 10kW at 240V. With "2" in SPEECHPROMTEXT the same calculation returns no
    // lines.
    EXPECT_EQ(form->Fields().Power().CalcPowerI(screen), "");

    showTest(2);
    auto* fourWire = child<QCheckBox>("FourWireChk");
    // isHidden() reports whether the control itself was hidden and does not depend on its window
    // being on screen, as isVisible() would. The other visibility checks here use it for the same
    // reason.
    ASSERT_FALSE(fourWire->isHidden());
    fourWire->click();
    EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "100R4");
    // Checked, its caption blinks grey on the timer; unchecked, it is black at once.
    form->Navigation().TimerTick();
    EXPECT_TRUE(fourWire->styleSheet().contains("rgb(128, 128, 128)"));
    fourWire->click();
    EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "100R");
    // An empty style sheet means that the grey from the last blink was removed at once, without
    // waiting for another timer tick.
    EXPECT_EQ(fourWire->styleSheet(), "");
}

TEST_F(EditorFieldWiringTest,
       FocusedFieldsShowTheirHelpLineAndTakeSymbolsAndTheSmallHandlersKeepFieldsInStep) {
    make({meter(1, "Volts", {{"Read_DP", "1"}}),
          {{"TEST_NUMBER", 2}, {"TEST_TYPE", "6"}, {"PRINT_RESULTS", "4"}, {"BEFORE_TEST_PROMPT", "Note"}},
          meter(3, "Ask", {{"TEST_TYPE", "5"}, {"TEST_FUNCTION", QVariant()}})});
    open();
    // The event is sent straight to the widget, so its focus handler runs even when the window is
    // not the active one. Qt delivers no focus event from setFocus() until the window is active.
    const auto focus = [](QWidget* w) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w, &in);
    };
    const struct {
        const char* control;
        const char* help;
    } lines[] = {{"TITLTEXT", "Enter a test title/description (maximum 20 characters)"},
                 {"DPText_0", "Select the number of Test Value D.P. (min. = 0, max. = 8)"},
                 {"PreComText", "Enter the 'Pre-Test' commands here"}};
    for (const auto& l : lines) {
        focus(child<QWidget>(l.control));
        EXPECT_TRUE(child<QLabel>("HelpPanel")->text().startsWith(l.help)) << l.control;
    }
    // Each keystroke in the title refreshes the test's line of the list.
    int lineChanges = 0;
    form->Commands().TestLineChanged = [&] { ++lineChanges; };
    type(child<QLineEdit>("TITLTEXT"), "AB");
    EXPECT_EQ(lineChanges, 3); // emptied, then two characters
    // The command refers to the local counter. Emptying it here keeps the later edits in this test
    // from being counted.
    form->Commands().TestLineChanged = {};

    // A symbol goes to the box last focused of value, range and zero.
    focus(child<QLineEdit>("INSTZEROTEXT"));
    // INSTZEROTEXT was the last of the three boxes to take the focus and was empty, so its field
    // ends up holding the symbol alone.
    form->Fields().SymbolChosen(QString(QChar(0x03A9)));
    EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::INST_ZERO),
              QString(QChar(0x03A9)));
    // A double click on a decimals box gives the reading the value's decimals.
    child<QComboBox>("DPText_0")->setEditText("3");
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // In an editable list the inner line edit receives the mouse events, so the double click is
    // sent there and not to the combo box. Read_DP then goes from the stored "1" to the "3" of the
    // value's box.
    QApplication::sendEvent(child<QComboBox>("DPText_1")->lineEdit(), &twice);
    EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::Read_DP), "3");

    // A comment line: the edit marker on and off, and the marker line follows the text.
    showTest(2);
    auto* comment = child<QLineEdit>("COMTITTEXT");
    child<QCheckBox>("EditComCheck")->click();
    // The marker is added to the text itself, after a blank. Unchecking must take out both the
    // blank and the marker, or the comment would grow with each round.
    EXPECT_EQ(comment->text(), "Note <Q>");
    child<QCheckBox>("EditComCheck")->click();
    EXPECT_EQ(comment->text(), "Note");
    type(comment, "  Headline");
    // The leading blanks stay out of the marker line, which shows the trimmed text.
    EXPECT_EQ(child<QLabel>("PLINE_2")->text(), "Headline");

    // A pass / fail test's question and before-test prompt show one text.
    showTest(3);
    type(child<QLineEdit>("QUESTEXT"), "Is the lamp on?");
    EXPECT_EQ(child<QLineEdit>("BEFPROMTEXT")->text(), "Is the lamp on?");
}

// ---------------------------------------------------------------- prompts

class EditorPromptsTest : public EditorFieldWiringTest {
public:
    // The folder name joins the model number and the procedure number that make() stores. It fits
    // the default number 41, so tests that use this helper call make() without another one.
    QString promptFolder() const { return procedures() + "/8846A [PROC41]/Prompt Files"; }
    // The parent folder is created first, because QFile does not make folders. An existing file is
    // replaced as a whole, since WriteOnly truncates it.
    void writeAt(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker text lets a comparison tell a missing file from an empty one.
    QByteArray readAt(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(EditorPromptsTest, TextFileCreatesTheDefaultPromptAndStartsTheEditorWithOneArgument) {
    make({meter(1, "One"), meter(2, "Two")});
    open();
    showTest(2);
    click("BefEdit");
    const QString file = promptFolder() + "/BP_Test_2.txt";
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(child<QLineEdit>("BEFSCANTEXT")->text(), "BP_Test_2.txt");
    // ASSERT is used because last() is read next and needs a recorded call. The path is passed
    // whole as the program entry, blanks and brackets in the folder name included.
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
    EXPECT_EQ(processes.last().program, file);
    ASSERT_TRUE(form->CommitTest());
    // The file is created by the click, but its name is only in the box until the commit stores
    // it. Test 1 has no prompt and stays Null.
    EXPECT_EQ(column("BEFORE_TEST_SCAN/TEXT"), (QStringList{"<null>", "BP_Test_2.txt"}));

    // A picture is not edited here.
    child<QLineEdit>("CALSCANTEXT")->setText("logo.bmp");
    dialogs.expectMessage("Cannot Edit File");
    click("CalEdit");
    // The count is still 1, so the refused picture started no process.
    EXPECT_EQ(processes.calls().size(), 1u);

    click("CalVFBut");
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::OpenDocument);
}

TEST_F(EditorPromptsTest, BrowseAsksBeforeReplacingAndKeepsACalibrationPromptsSubfolder) {
    make({meter(1, "One", {{"BEFORE_TEST_SCAN/TEXT", "old.txt"}})});
    open();
    // Two files share the name leads.txt but differ in content, so reading the one in the prompt
    // folder tells whether it was replaced.
    writeAt(promptFolder() + "/leads.txt", "used by other tests");
    writeAt(at("elsewhere/leads.txt"), "new text");
    dialogs.expectFile("Select Bitmap Image, Text or Video file (Before Test Prompt)",
                       at("elsewhere/leads.txt"));
    dialogs.expectMessage("Replace Prompt File", MsgAnswer::No);
    click("BefBrowse");
    // After No, neither the box nor either file may change. Other tests can refer to the same
    // prompt file, so replacing it without consent would change their prompts as well.
    EXPECT_EQ(child<QLineEdit>("BEFSCANTEXT")->text(), "old.txt");
    EXPECT_EQ(readAt(promptFolder() + "/leads.txt"), "used by other tests");
    EXPECT_EQ(readAt(at("elsewhere/leads.txt")), "new text");

    dialogs.expectFile("Select Bitmap Image, Text or Video file (Before Test Prompt)",
                       at("elsewhere/leads.txt"));
    dialogs.expectMessage("Replace Prompt File", MsgAnswer::Yes);
    dialogs.expectMessage("File Copied To Procedure Folder");
    click("BefBrowse");
    EXPECT_EQ(child<QLineEdit>("BEFSCANTEXT")->text(), "leads.txt");
    EXPECT_EQ(readAt(promptFolder() + "/leads.txt"), "new text");

    // This file already lies inside the prompt folder, in a subfolder, so no copy and no question
    // are expected. The name is kept relative to the folder and with a backslash: video\start.avi.
    writeAt(promptFolder() + "/video/start.avi", "AVI");
    dialogs.expectFile("Select Bitmap Image, Text or Video file (Calibration Prompt)",
                       promptFolder() + "/video/start.avi");
    click("CalBrowse");
    EXPECT_EQ(child<QLineEdit>("CALSCANTEXT")->text(), "video\\start.avi");
    ASSERT_TRUE(form->CommitTest());
    EXPECT_EQ(column("CALIBRATION_SCAN/TEXT"), QStringList{"video\\start.avi"});
}

TEST_F(EditorPromptsTest, ATypedNameOutsideThePromptFolderIsRefusedAndNotStored) {
    make({meter(1, "One", {{"CALIBRATION_SCAN/TEXT", "ok.txt"}})});
    open();
    auto* box = child<QLineEdit>("CALSCANTEXT");
    // One case for each way out: two subfolders deep, one step above the prompt folder, and an
    // absolute path. The rule is the part of the message that tells the user which limit was
    // broken.
    const struct {
        const char* typed;
        const char* rule;
    } cases[] = {
        {"a\\b\\c.txt", "one subfolder"}, {"..\\x.txt", "must lie in"}, {"/etc/x.txt", "must lie in"}};
    for (const auto& c : cases) {
        type(box, c.typed);
        dialogs.expectMessage("Prompt File Name Not Valid");
        // Qt raises editingFinished on Return or when the focus leaves. Filling the box from code
        // does neither, so the signal is sent by hand to run the name check.
        emit box->editingFinished();
        EXPECT_TRUE(dialogs.last().text.contains(c.rule)) << c.typed;
        // The box goes back to the last accepted name, so a commit after the refusal cannot store
        // the bad one.
        EXPECT_EQ(box->text(), "ok.txt") << c.typed;
    }
    type(box, "video\\b.txt");
    emit box->editingFinished();
    ASSERT_TRUE(form->CommitTest());
    EXPECT_EQ(column("CALIBRATION_SCAN/TEXT"), QStringList{"video\\b.txt"});
}

TEST_F(EditorPromptsTest, TheHelpPicturesShowTheFormulaKeyAndOpenTheCommandHelp) {
    make({meter(1, "One")});
    open();
    dialogs.expectMessage("Formula Help");
    click("Image1");
    // The lines of the message are separated by carriage returns, so this counts the entries of
    // the formula key. Adding or removing a line there changes the number.
    EXPECT_EQ(dialogs.last().text.split('\r').size(), 22);

    click("Image2");
    const QString help = programs() + "/Instrument Control Commands.txt";
    EXPECT_TRUE(QFileInfo::exists(help));
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
    EXPECT_EQ(processes.last().program, help);
}

// ---------------------------------------------------------------- instruments

class EditorInstrumentsTest : public EditorFieldWiringTest {
public:
    // The base SetUp must run first: it sets the two uncertainty paths that are filled here. The
    // register is emptied so that its lines, and their order, are exactly the rows below.
    void SetUp() override {
        EditorFieldWiringTest::SetUp();
        auto db = common::schema::openDatabase(programs(), common::schema::kSetupDatabaseFile);
        db.exec("DELETE FROM TRACEABILITY");
        // The numbers leave gaps on purpose. Instrument 10 is the fourth row, so code that
        // confused the list position with INST_NO would find the wrong standard. Row 07 has a Null
        // description, and just row 01 names a template.
        const std::vector<testsupport::FieldValues> rows{
            {{"INST_NO", "01"},
             {"INST_DESCRIPTION", "Calibrator 5520A"},
             {"Location", "L"},
             {"LabProc", "DCV Template"}},
            {{"INST_NO", "02"}, {"INST_DESCRIPTION", "DMM/34401A"}, {"Location", "L"}},
            {{"INST_NO", "07"}, {"INST_DESCRIPTION", QVariant()}, {"Location", "L"}},
            {{"INST_NO", "10"}, {"INST_DESCRIPTION", "Bridge"}, {"Location", "L"}},
        };
        for (const auto& row : rows)
            common::schema::insertRow(db, "TRACEABILITY", row);
        uncertaintyFile("Calibrator 5520A", {"Only line"});
        uncertaintyFile("Bridge", {"Bridge 1k", "Bridge 10k"});
        QDir().mkpath(ctx.TemplatePath);
        // The endings differ in case and one file is no database. The list is expected to show "A"
        // and "b": the ending matched in either case and left off, the names sorted without regard
        // to case, and notes.txt left out.
        for (const char* name : {"b.mdb", "A.MDB", "notes.txt"})
            QFile(ctx.TemplatePath + "/" + name).open(QIODevice::WriteOnly);
    }
    // The database is named after the instrument's description, which ties it to the row in the
    // register. Lines are numbered from 1 in the order given.
    void uncertaintyFile(const QString& name, const QStringList& lines) {
        QDir().mkpath(ctx.UncertPath);
        ASSERT_TRUE(common::schema::CreateUncertaintyFile(ctx.UncertPath, name).ok);
        auto db = common::schema::openDatabase(ctx.UncertPath, name + ".MDB");
        int index = 0;
        for (const QString& line : lines)
            common::schema::insertRow(db, "UNCERTAINTIES", {{"INDEX", ++index}, {"DESCRIPTION", line}});
    }
    // Returns the entries in list order, including the blank first one that stands for no choice.
    QStringList entries(const QString& list) {
        QStringList out;
        auto* c = child<QComboBox>(list);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

TEST_F(EditorInstrumentsTest, TheStandardIsStoredByItsInstNoAndItsLinesAndTemplatesAreListed) {
    make({meter(1, "Volts"), meter(2, "Ohms", {{"TOLERANCE(-VALUE)", "10"}})});
    open();
    form->TabClicked(2);
    // The default standard of a meter test is slot 1: its single line shows as AUTO.
    EXPECT_TRUE(child<QRadioButton>("IEEEDEF")->isChecked());
    EXPECT_TRUE(child<QComboBox>("IEEECustList")->isHidden());
    EXPECT_EQ(entries("TraceUncertLineCombo"), (QStringList{"", "Only line"}));
    EXPECT_FALSE(child<QLabel>("TraceUncertPanel")->isHidden());
    EXPECT_FALSE(child<QLabel>("LabProcPanel")->isHidden());
    EXPECT_EQ(child<QLabel>("LabProcPanel")->toolTip(), "DCV Template");
    EXPECT_EQ(entries("LabProcCombo"), (QStringList{"", "A", "b"}));

    // Custom on a test without a standard takes the register's first line.
    click("IEEECUST");
    EXPECT_FALSE(child<QComboBox>("IEEECustList")->isHidden());
    // Despite its name, TOLERANCE_MINUS_VALUE holds the INST_NO of the chosen standard in a meter
    // test. The "10" given to test 2 above is therefore an instrument and not a limit.
    EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::TOLERANCE_MINUS_VALUE),
              "01");

    // The bridge after the register's gap is stored as 10, and found again by it.
    showTest(2);
    EXPECT_TRUE(child<QRadioButton>("IEEECUST")->isChecked());
    EXPECT_EQ(child<QComboBox>("IEEECustList")->currentText(), "10 : L : Bridge");
    EXPECT_EQ(entries("TraceUncertLineCombo"), (QStringList{"", "Bridge 1k", "Bridge 10k"}));
    // Two uncertainty lines leave a choice to make, so the AUTO panel that stands for a single
    // line must be gone.
    EXPECT_TRUE(child<QLabel>("TraceUncertPanel")->isHidden());
    // Entry 0 is the blank one, so 2 is "Bridge 10k" here and 1 is template "A" in the next list.
    child<QComboBox>("TraceUncertLineCombo")->setCurrentIndex(2);
    child<QComboBox>("LabProcCombo")->setCurrentIndex(1);
    ASSERT_TRUE(form->CommitTest());
    EXPECT_EQ(column("TraceUncertLine"), (QStringList{"<null>", "Bridge 10k"}));
    EXPECT_EQ(column("LabProcUncert"), (QStringList{"<null>", "A"}));

    // Going to another test and back refills the lists, so the texts compared next come from the
    // stored row and not from what was last selected.
    showTest(1);
    showTest(2);
    EXPECT_EQ(child<QComboBox>("TraceUncertLineCombo")->currentText(), "Bridge 10k");
    EXPECT_EQ(child<QComboBox>("LabProcCombo")->currentText(), "A");
}

TEST_F(EditorInstrumentsTest, TheCommandBoxesHideAndShowByTheirStateNotTheirCaption) {
    make({meter(1, "Volts")});
    open();
    form->TabClicked(2);
    auto* button = child<QPushButton>("CWinBut");
    EXPECT_EQ(button->text(), "Hide Command Windows");
    button->click();
    // One box is checked when hiding and the other when showing. The caption always names the next
    // action, so it changes with each click.
    EXPECT_TRUE(child<QPlainTextEdit>("PreComText")->isHidden());
    EXPECT_EQ(button->text(), "Show Command Windows");
    button->click();
    EXPECT_FALSE(child<QPlainTextEdit>("PostComText")->isHidden());

    // The two pictures are for looking at; nothing in this test compares them.
    screenshot(form.get(), "editor-instruments.png");
    form->TabClicked(1);
    screenshot(form.get(), "editor-prompts.png");
}

// ---------------------------------------------------------------- language

TEST_F(EditorFieldWiringTest, ASecondLanguageNamesTheListsAndCaptionsAndEnglishStandsWithoutIt) {
    make({meter(1, "Volts")});
    // Each row written below holds a section, the key and the translated text. The name and the
    // file are put into ctx before open(), since the form takes its captions while it is being set
    // up.
    const QString database = at("Languages/Deutsch.mdb");
    testsupport::writeLanguageDatabase(database, "Deutsch",
                                       {{"SR Types", "Meter", QString::fromUtf8("Messgerät")},
                                        {"SR Types", "DC Voltage", "Gleichspannung"},
                                        {"SRScreen 4", "Test Title", "Titel"},
                                        {"SRScreen 4", "Insert", QString::fromUtf8("Einfügen")},
                                        {"SRScreen 4", "TEST", QString::fromUtf8("PRÜFUNG")},
                                        {"SRScreen 4", "Custom", "Eigener"},
                                        {"SRScreen 4", "HideCommandWin", "Befehle ausblenden"},
                                        {"SRScreen 4", "InsertMsg", "Test einfügen"},
                                        {"SRScreen 4", "Prompts", "Aufforderungen"},
                                        {"SRScreen 4", "Instruments", "Instrumente"},
                                        {"SRScreen 4", "Back", "Zurück"},
                                        {"SRScreen 4", "Show All", "Alle anzeigen"},
                                        {"SRScreen 4", "Previous", "Vorheriger"},
                                        {"SRScreen 4", "Next", "Nächster"},
                                        {"SRScreen 4", "ImageVideo", "Bild / Video"},
                                        {"SRScreen 4", "TextFile", "Textdatei"},
                                        {"SRScreen 4", "ViewFolder", "Ordner anzeigen"},
                                        {"SRScreen 4", "BTestPicText", "Datei vor der Prüfung"},
                                        {"SRScreen 4", "CTestPicText", "Kalibrierdatei"},
                                        {"SRScreen 4", "Auto Units", "Automatische Einheiten"}});
    ctx.LangName = "Deutsch";
    ctx.LangDbFile = database;
    open();
    EXPECT_EQ(child<QComboBox>("TestTypeList")->itemText(1), QString::fromUtf8("Messgerät"));
    EXPECT_EQ(child<QComboBox>("TestFuncList")->itemText(0), "Gleichspannung");
    EXPECT_EQ(child<QLabel>("TitleLab")->text(), "Titel");
    // One key, "Test Title", feeds both the label beside the box and the header of the list.
    EXPECT_EQ(child<QLabel>("ListHeader_0")->text(), "Titel");
    EXPECT_EQ(child<QPushButton>("INSERTBUT")->text(), QString::fromUtf8("Einfügen"));
    EXPECT_EQ(child<QPushButton>("TypeFlipLab")->text(), QString::fromUtf8("PRÜFUNG"));
    EXPECT_EQ(child<QPushButton>("CWinBut")->text(), "Befehle ausblenden");
    EXPECT_EQ(child<QRadioButton>("IEEEREADOPT")->text(), "GPIB / RS232");
    EXPECT_EQ(child<QPushButton>("NextBut")->font().pointSize(), 7);
    // A missing key keeps its English caption; the question names no test in the language.
    EXPECT_EQ(child<QPushButton>("DELBUT")->text(), "&Delete");
    dialogs.expectMessage("Test einfügen", MsgAnswer::No);
    click("INSERTBUT");
    EXPECT_FALSE(dialogs.last().text.contains("Volts"));
    click("IEEECUST");
    // The translation is the bare word; the arrow for the chosen state is added by the editor and
    // must survive the language change.
    EXPECT_EQ(child<QRadioButton>("IEEECUST")->text(), "Eigener >");
    EXPECT_EQ(child<QLabel>("BEFSCANTEXT_Lab")->text(), QString::fromUtf8("Datei vor der Prüfung"));
    EXPECT_EQ(child<QPushButton>("CalVFBut")->text(), "Ordner anzeigen");
    screenshot(form.get(), "editor-deutsch.png");
    form->TabClicked(1);
    screenshot(form.get(), "editor-deutsch-prompts.png");

    // The database missing: English throughout.
    form.reset();
    // The language name stays set to Deutsch, so it is the missing file alone that brings the
    // English captions back.
    ctx.LangDbFile = at("Languages/Missing.mdb");
    open();
    EXPECT_EQ(child<QComboBox>("TestTypeList")->itemText(1), "Meter");
    EXPECT_EQ(child<QPushButton>("INSERTBUT")->text(), "&Insert");
}

// Every control the caption table names is on the window, so that no translated caption is
// dropped for want of its control.
TEST_F(EditorFieldWiringTest, EveryControlTheCaptionTableNamesIsOnTheWindow) {
    // The name in the caption table is first turned into a control name by ControlNameOf.
    // findChild is used directly, so that a failure prints the table's own name and the loop goes
    // on to report the others.
    make({meter(1, "Volts")});
    open();
    for (const EditorCaptionKey& k : editorCaptionKeys())
        EXPECT_NE(
            form->findChild<QWidget*>(EditorFieldWiring::ControlNameOf(QString::fromLatin1(k.objectName))),
            nullptr)
            << k.objectName;
}

// The blank-line and page-break captions of the language reach the print list, the print
// line over the test on screen and the five-line list; the result, link and multimeter
// labels take theirs.
TEST_F(EditorFieldWiringTest, TheTranslatedPrintLineCaptionsReachTheListsAndTheLabelsTakeTheirs) {
    // For a type 6 line, PRINT_RESULTS tells the kinds apart: 6 prints a blank line and 7 a page
    // break. The two lines follow test 1 so that they appear below it in the five-line list.
    make({meter(1, "Volts"),
          {{"TEST_NUMBER", 2}, {"TEST_TYPE", "6"}, {"PRINT_RESULTS", "6"}},
          {{"TEST_NUMBER", 3}, {"TEST_TYPE", "6"}, {"PRINT_RESULTS", "7"}}});
    const QString database = at("Languages/Deutsch.mdb");
    testsupport::writeLanguageDatabase(database, "Deutsch",
                                       {{"SRScreen 4", "BLANK LINE", "LEERZEILE"},
                                        {"SRScreen 4", "PAGE BREAK", "SEITENWECHSEL"},
                                        {"SRScreen 4", "Result", "Ergebnis"},
                                        {"SRScreen 4", "Link To", "Verweis >"},
                                        {"SRScreen 4", "Default System Multimeter", "System-Multimeter"}});
    ctx.LangName = "Deutsch";
    ctx.LangDbFile = database;
    open();
    EXPECT_EQ(child<QLabel>("ResultLab")->text(), "Ergebnis");
    EXPECT_EQ(child<QLabel>("Label27")->text(), "Verweis >");
    EXPECT_EQ(child<QLabel>("Label28")->text(), "Verweis >");
    EXPECT_EQ(child<QLabel>("GPIBLab_9")->text(), "System-Multimeter");
    // Test 1 on screen: tests 2 and 3 are the print lines below it.
    EXPECT_TRUE(child<QLabel>("PLINE_3")->text().contains("LEERZEILE"));
    EXPECT_TRUE(child<QLabel>("PLINE_4")->text().contains("SEITENWECHSEL"));

    showTest(2);
    auto* print = child<QComboBox>("PrintTypeList");
    EXPECT_EQ(print->itemText(2), "LEERZEILE");
    EXPECT_EQ(print->itemText(3), "SEITENWECHSEL");
    // PLINE_2 belongs to the test on screen. Test 2 was seen in PLINE_3 while test 1 was current,
    // and has moved there now.
    auto* marker = child<QLabel>("PLINE_2");
    EXPECT_TRUE(marker->text().contains("LEERZEILE"));
    // The page-break option marks the line with the translated caption too.
    child<QRadioButton>("PBREAKOPT")->click();
    // The caption stands between two runs of 57 dashes. The option also writes "7" to the bound
    // field at once, without a commit.
    EXPECT_EQ(marker->text(), QString(57, '-') + "SEITENWECHSEL" + QString(57, '-'));
    EXPECT_EQ(form->Session().bound().text(&common::repositories::TestInformation::PRINT_RESULTS), "7");
}

// In a language whose database has no power texts, the current's panel keeps its caption,
// but the check still lists the current that is out of bounds, in English: its verdict does
// not hang on a translation.
TEST_F(EditorFieldWiringTest, APowerTestInALanguageWithoutItsPowerTextsStillListsTheError) {
    make({meter(1, "Power", {{"TEST_FUNCTION", "24"}, {"TEST_VALUE", "1000W"}, {"Noise", "240V"}})});
    const QString database = at("Languages/Deutsch.mdb");
    testsupport::writeLanguageDatabase(database, "Deutsch", {{"SRScreen 4", "Test Title", "Titel"}});
    ctx.LangName = "Deutsch";
    ctx.LangDbFile = database;
    open();
    auto* current = child<QLabel>("PCLab");
    child<QComboBox>("THERMOLIST")->setEditText("0");
    type(child<QComboBox>("TVALTEXT")->lineEdit(), "1000kW");
    // A text no calculation would produce is put in the panel first, so finding it unchanged
    // afterwards proves that the panel was not written to.
    current->setText("before");
    child<QComboBox>("VoltageList")->setEditText("240V");
    EXPECT_EQ(current->text(), "before");
    // 1000kW at 240V is about 4167A, well above the 1000A limit. The verdict is built even though
    // the panel was left alone, and its line ends with a carriage return.
    EXPECT_EQ(form->Fields().PowerErrorLines(), "    * Power current required is above the 1000A maximum\r");
}

} // namespace
