/*
 * Drives the procedure header editor offscreen and checks what it shows, refuses and stores. A row
 * is added to a test library, a session is opened on that procedure and moved into the form, and
 * the form then edits the session's current header. NextToPanel checks the main face before the
 * statements panel takes its place; ExitEditor writes the header, which is read back from the
 * database. Mode, procedure, paths and language are taken from the fixture's shared context, so
 * they are set before opening. Message boxes are queued before the call that raises them,
 * including those raised while the form loads.
 */
#include "procedure-editor/library/forms/HeaderForm.h"
#include "common/schema/DemoLab.h"
#include "common/text/EngValue.h"
#include "HeaderLab.h"
#include "KeyChecks.h"
#include "LabFixture.h"
#include "procedure-editor/library/forms/HeaderFace.h"
#include "procedure-editor/library/forms/LibraryWindows.h"
#include "QStringPrinter.h"
#include "Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace stenrow;
using common::MsgAnswer;

namespace {

// Adds to the lab fixture a way to open the editor on a numbered procedure. The services start
// without callbacks; a test that needs one sets it before the form is made.
class HeaderFormTest : public stenrowtest::HeaderLab {
public:
    // Returns null when the session is refused, after recording the reason. The function returns a
    // value, so it cannot use ASSERT, and its callers check the pointer themselves.
    std::unique_ptr<HeaderForm> edit(int number) {
        ctx.CurrentMode = Mode::Edit;
        ctx.CurrentProc = QStringLiteral("proc%1").arg(number);
        QString refusal;
        auto session = HeaderSession::open(ctx, std::nullopt, &refusal);
        EXPECT_TRUE(session.has_value()) << refusal.toStdString();
        if (!session)
            return nullptr;
        // The session is moved, not copied, so from here on the form alone holds it and gives it
        // up when it is destroyed.
        auto form = std::make_unique<HeaderForm>(ctx, services, nullptr, std::move(*session));
        form->Activate();
        return form;
    }
    // The name is printed on failure because callers use the result at once, often in the middle
    // of a longer expression.
    template <class W> W* child(HeaderForm& form, const QString& name) {
        auto* w = form.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    LibraryServices services;
};

TEST_F(HeaderFormTest, TheMainFaceShowsTheRowAndChecksIdentityAndDate) {
    addProcedure(1, {{"INSTRUMENT_DESCRIPTION", "DMM"},
                     {"MANUFACTURER", "Maker"},
                     {"MODEL_NUMBER", "A/B"},
                     {"VERSION_NUMBER", "1.00/N"},
                     {"IDENT/STORES_NUMBER", "1/1/01"},
                     {"RESULT_OPT", "1"},
                     {"COMM(1)", "first"}});
    auto form = edit(1);
    ASSERT_TRUE(form);
    EXPECT_EQ(child<QComboBox>(*form, "TypeCombo")->currentText(), "UKAS Certificate");
    EXPECT_TRUE(child<QRadioButton>(*form, "PERSPECOPT")->isChecked());
    EXPECT_EQ(child<QComboBox>(*form, "ComCombo_0")->currentText(), "first");
    // Without the report option the report list stays hidden.
    EXPECT_TRUE(child<QComboBox>(*form, "RepCombo")->isHidden());
    screenshot(form.get(), "PROCINST.png");

    // The stored 1/1/01 does not pass as a date, while 01/01/01 typed below does. The date is
    // checked first: the emptied model box is complained of only once the date is right.
    dialogs.expectMessage("Please type in Date Created");
    EXPECT_FALSE(form->NextToPanel());
    child<QComboBox>(*form, "DateCombo")->setEditText("01/01/01");
    child<QLineEdit>(*form, "infotext_2")->setText("");
    dialogs.expectMessage("Please fill in all instrument information");
    EXPECT_FALSE(form->NextToPanel());
    child<QLineEdit>(*form, "infotext_2")->setText("A/B");
    EXPECT_TRUE(form->NextToPanel());
    // Leaving the main face turns the slash of the model into an underscore, in the box as well as
    // in the session, so A/B becomes A_B.
    EXPECT_EQ(child<QLineEdit>(*form, "infotext_2")->text(), "A_B");
    EXPECT_EQ(form->session().current.MODEL_NUMBER, QString("A_B"));

    // Test Report, then a comment typed past 80 characters.
    form->TypeChosen(4);
    // The type only replaces the letter after the slash: 1.00/N becomes 1.00/T.
    EXPECT_EQ(child<QLineEdit>(*form, "infotext_3")->text(), "1.00/T");
    // The length is checked as the text changes, not on Exit, so the box must be expected before
    // the text is set. Of 81 characters the first 80 stay.
    dialogs.expectMessage("Line may not be greater than 80 characters");
    child<QComboBox>(*form, "ComCombo_1")->setEditText(QString(81, 'x'));
    EXPECT_EQ(child<QComboBox>(*form, "ComCombo_1")->currentText(), QString(80, 'x'));

    EXPECT_TRUE(form->ExitEditor());
    EXPECT_EQ(headerField(1, "VERSION_NUMBER").toString(), "1.00/T");
    // Boxes are numbered from 0 and fields from 1, so ComCombo_1 is stored in COMM(2).
    EXPECT_EQ(headerField(1, "COMM(2)").toString(), QString(80, 'x'));
}

// The procedure's "Last Used" stamp, written by the run in the one stored form (or by an older
// bench in its own locale's short form), shows in the reader's short form; one whose order
// cannot be told shows as it was written.
class HeaderLastUsed : public HeaderFormTest {};

TEST_F(HeaderLastUsed, TheStampShowsInTheReadersShortForm) {
    // In 12/14/26 the 14 can only be the day, so the order is plain and the date is shown in the
    // reader's form. In 3/5/26 either number could be the month, so the text stays as written.
    const struct {
        const char* stamp;
        QString shown;
    } cases[] = {
        {"14/12/2026", common::text::ShortDate(QDate(2026, 12, 14))},
        {"12/14/26", common::text::ShortDate(QDate(2026, 12, 14))},
        {"14.12.26", common::text::ShortDate(QDate(2026, 12, 14))},
        {"14 Dec 2026", common::text::ShortDate(QDate(2026, 12, 14))},
        {"3/5/26", "3/5/26"},
    };
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        addProcedure(number, {{"INSTRUMENT_DESCRIPTION", "DMM"}, {"SPARE(5)", c.stamp}});
        // The number moves on after its use, so the next round adds a procedure of its own.
        auto form = edit(number++);
        ASSERT_TRUE(form);
        EXPECT_EQ(child<QLabel>(*form, "Label10")->text(), c.shown);
    }
}

// "Date Created / Edited" is shown in the reader's short form, an older row's in the form its
// writer's locale gave it where that form tells the date, and stored in the one stored form when a
// date is typed; a row left as shown keeps what it holds.
class HeaderDateCreated : public HeaderFormTest {};

TEST_F(HeaderDateCreated, StoredInOneFormAndShownInTheReaders) {
    const QDate dec18(2026, 12, 18);
    // The first four are one date in four notations. In 13/13/2026 neither number can be a month,
    // so it is shown as stored, and it still does not keep the user from going on.
    const struct {
        const char* stored;
        QString shown;
    } cases[] = {
        {"18/12/2026", common::text::ShortDate(dec18)},
        {"12/18/2026", common::text::ShortDate(dec18)},
        {"18.12.2026", common::text::ShortDate(dec18)},
        {"2026/12/18", common::text::ShortDate(dec18)},
        {"13/13/2026", "13/13/2026"},
    };
    int number = 1;
    // Fills in what the main face insists on, so that only the date differs between the rounds and
    // nothing else can stop NextToPanel.
    const auto header = [](const char* date) {
        return Values{{"INSTRUMENT_DESCRIPTION", "DMM"},
                      {"MANUFACTURER", "Maker"},
                      {"MODEL_NUMBER", "M1"},
                      {"VERSION_NUMBER", "1.00"},
                      {"IDENT/STORES_NUMBER", date}};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        addProcedure(number, header(c.stored));
        auto form = edit(number);
        ASSERT_TRUE(form);
        EXPECT_EQ(child<QComboBox>(*form, "DateCombo")->currentText(), c.shown);
        EXPECT_TRUE(form->NextToPanel());
        EXPECT_TRUE(form->ExitEditor());
        // The header was saved on Exit, yet the old notation is still there: showing a date in
        // another form does not count as typing one.
        EXPECT_EQ(headerField(number, "IDENT/STORES_NUMBER").toString(), c.stored);
        ++number;
    }
    addProcedure(number, header("01/01/2001"));
    auto form = edit(number);
    ASSERT_TRUE(form);
    // Typed in the reader's short form and stored below as day, month and year, whatever that
    // short form is.
    child<QComboBox>(*form, "DateCombo")->setEditText(common::text::ShortDate(dec18));
    EXPECT_TRUE(form->NextToPanel());
    EXPECT_TRUE(form->ExitEditor());
    EXPECT_EQ(headerField(number, "IDENT/STORES_NUMBER").toString(), "18/12/2026");
}

// In the laboratory's language the editor takes its captions, its box texts and the words of
// its lists from its row; a key the row lacks keeps the English text.
TEST_F(HeaderFormTest, InTheLaboratorysLanguageTheEditorUsesItsRow) {
    const QString db = at("Languages/Deutsch.mdb");
    const QString t = "SRScreen 12";
    testsupport::writeLanguageDatabase(db, "Deutsch",
                                       {{t, "ProcInstInfo", "Geräteinformation"},
                                        {t, "Comment Line 2", "Kommentar 2"},
                                        {t, "Next", "&Weiter"},
                                        {t, "UNCERTLINE 10", "Zeile 10"},
                                        {t, "Tolerance", "Toleranz"},
                                        {t, "Fill All Instrument", "Bitte alles ausfüllen"},
                                        {t, "Line Too Long", "Zeile zu lang"},
                                        {t, "Not Selected", "(keine)"}});
    ctx.LangName = "Deutsch";
    ctx.LangDbFile = db;
    // The model is left empty to bring up the translated box for missing information; the date is
    // valid, as its check would otherwise come first.
    addProcedure(3, {{"MANUFACTURER", "Maker"}, {"MODEL_NUMBER", ""}, {"IDENT/STORES_NUMBER", "01/01/01"}});
    auto form = edit(3);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Geräteinformation (Proc 3)");
    EXPECT_EQ(child<QLabel>(*form, "ComLab_1")->text(), "Kommentar 2");
    EXPECT_EQ(child<QLabel>(*form, "ComLab_0")->text(), "Comment Line 1");
    EXPECT_EQ(child<QPushButton>(*form, "OKBUT")->text(), "&Weiter");
    EXPECT_EQ(child<QPushButton>(*form, "UNCERTOKBUT")->text(), "&Weiter");
    EXPECT_EQ(child<QLabel>(*form, "ULLab_9")->text(), "Zeile 10");
    EXPECT_EQ(child<QComboBox>(*form, "UNCERTLIST_0")->itemText(0), "(keine)");

    dialogs.expectMessage("Bitte alles ausfüllen");
    EXPECT_FALSE(form->NextToPanel());
    dialogs.expectMessage("Zeile zu lang");
    child<QComboBox>(*form, "ComCombo_0")->setEditText(QString(81, 'x'));
    // Reset To Default gives each title its label's caption.
    dialogs.expectMessage("Reset all certificate titles ?", MsgAnswer::Yes);
    // The question has no key in the row and so stays English. The tolerance title takes the
    // translated caption, and the reading title, also without a key, the English one.
    form->ResetTitles();
    EXPECT_EQ(child<QLineEdit>(*form, "TOLTEXT")->text(), "Toleranz");
    EXPECT_EQ(child<QLineEdit>(*form, "READTEXT")->text(), "Reading Title");
}

// Each comment line's "..." button opens its list in the text editor; when nothing could open
// it, a box says that no text editor could open the file (the list itself was loaded), names
// the file and what to do, instead of nothing happening.
TEST_F(HeaderFormTest, TheCommentButtonsSayWhenNoEditorOpensTheirList) {
    addProcedure(6, {{"MODEL_NUMBER", "M"}, {"IDENT/STORES_NUMBER", "01/01/01"}});
    auto form = edit(6);
    ASSERT_TRUE(form);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const QString name = QStringLiteral("Comment Line %1.txt").arg(k + 1);
        const QString file = certificates() + QLatin1Char('/') + name;
        // Set anew in each round, because the round before ended with the editor failing to start
        // and with its calls still recorded.
        processes.setSucceeds(true);
        processes.clear();
        child<QPushButton>(*form, QStringLiteral("ComBut_%1").arg(k))->click();
        // Checked with ASSERT because last() below needs a call to look at.
        ASSERT_EQ(processes.calls().size(), 1u);
        EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
        EXPECT_EQ(processes.last().program, file);

        processes.setSucceeds(false);
        dialogs.expectMessage(QStringLiteral("Error Loading Comment Line %1 File").arg(k + 1));
        child<QPushButton>(*form, QStringLiteral("ComBut_%1").arg(k))->click();
        // Verified after each click, so that last() is known to be the box of this click and not
        // an earlier one.
        dialogs.verify();
        EXPECT_EQ(dialogs.last().text, common::launchFailureText(common::Launch::TextEditor, file));
        EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("No text editor could open the file :\r")))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);

        // A start that raises an error says so in its own box, and only there.
        processes.setThrows(true);
        dialogs.expectMessage(QStringLiteral("Runval : Process Error"));
        child<QPushButton>(*form, QStringLiteral("ComBut_%1").arg(k))->click();
        dialogs.verify();
        // Switched off again so that the next line's button starts from a launcher that works.
        processes.setThrows(false);
    }
}

// A comment list that cannot be loaded is named in its box and ends the loading there: the
// lists after it stay empty and the stock button hidden, but every box keeps its stored
// comment, so Exit loses none. The laboratory's background picture is behind both faces.
TEST_F(HeaderFormTest, ACommentListThatCannotBeLoadedEndsTheLoadingAndLosesNoComment) {
    QImage background(30, 30, QImage::Format_RGB32);
    background.fill(Qt::blue);
    ASSERT_TRUE(background.save(programs() + "/Background.jpg", "JPG"));
    // A stock file is named so that the hidden stock button below can be put down to the loading
    // that ended early.
    ctx.StockDbFile = at("Stock/StockDB.mdb");
    writeFile(certificates() + "/Comment Line 1.txt", "calibrated at 23 C\r\n");
    ASSERT_TRUE(QDir().mkpath(certificates() + "/Comment Line 3.txt")); // a folder: unreadable
    addProcedure(5, {{"MODEL_NUMBER", "M"},
                     {"IDENT/STORES_NUMBER", "01/01/01"},
                     {"COMM(1)", "one"},
                     {"COMM(3)", "three"},
                     {"COMM(5)", "five"}});
    // The list is loaded inside edit, so its box has to be expected before that call.
    dialogs.expectMessage("Error Loading Procedure Comment Line 3 File");
    auto form = edit(5);
    ASSERT_TRUE(form);
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("'Procedure Comment Line 3.txt' could not be loaded."));
    const auto box = [&](int k) { return child<QComboBox>(*form, QStringLiteral("ComCombo_%1").arg(k)); };
    EXPECT_EQ(box(0)->count(), 3); // the comment, the separator, the file's item
    EXPECT_EQ(box(2)->count(), 0);
    EXPECT_EQ(box(4)->count(), 0);
    EXPECT_EQ(box(2)->currentText(), "three");
    EXPECT_EQ(box(4)->currentText(), "five");
    EXPECT_TRUE(child<QPushButton>(*form, "StockBut")->isHidden());
    // The form carries the main face's background and the panel its own, so both are looked at.
    // The cast gives the two pointers one type, which a braced list needs.
    for (QWidget* face : {static_cast<QWidget*>(form.get()), form->Panel()})
        EXPECT_FALSE(face->palette().brush(QPalette::Window).texture().isNull());

    EXPECT_TRUE(form->ExitEditor());
    EXPECT_EQ(headerField(5, "COMM(3)").toString(), "three");
    EXPECT_EQ(headerField(5, "COMM(5)").toString(), "five");
}

// A loading step that fails shows the editor's file-error box; its answer gives the editor up
// with the procedure's claim, so the editor opens once the file is put right.
TEST_F(HeaderFormTest, ALoadingStepThatFailsGivesTheEditorUpAndItsClaim) {
    addProcedure(4, {{"MODEL_NUMBER", "M"}});
    const QString broken = certificates() + "/Manufacturers.txt";
    ASSERT_TRUE(QDir().mkpath(broken)); // a folder: unreadable
    ctx.CurrentMode = Mode::Edit;
    ctx.CurrentProc = "proc4";
    // Goes through the windows object and not through edit, because it is the one that must drop a
    // form whose loading failed.
    LibraryWindows windows(ctx);
    dialogs.expectMessage("Data access error");
    EXPECT_FALSE(windows.ShowProcedureHeader());
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("'Manufacturers.txt' could not be read"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(windows.HeaderWindow(), nullptr);

    ASSERT_TRUE(QDir().rmdir(broken));
    // Opens only if the failed attempt gave its claim back; a claim still held would refuse the
    // procedure here.
    ASSERT_TRUE(windows.ShowProcedureHeader());
    ASSERT_NE(windows.HeaderWindow(), nullptr);
    EXPECT_TRUE(windows.HeaderWindow()->ExitEditor());
}

TEST_F(HeaderFormTest, ImportedCommentsFillTheFiveLinesOrChangeNothing) {
    addProcedure(7, {{"MODEL_NUMBER", "M"}, {"COMM(1)", "kept"}, {"COMM(5)", "five"}});
    auto form = edit(7);
    ASSERT_TRUE(form);
    // Lines are trimmed, so the second becomes "two", and the line end after "three" does not
    // count as a fourth line.
    writeFile(at("three.txt"), "one\r\n  two  \r\nthree\r\n");
    writeFile(at("empty.txt"), "");
    // The length is given because the text would otherwise end at the zero byte, which is what the
    // import has to refuse.
    writeFile(at("binary.txt"), QByteArray("a\0b", 3));
    const auto comments = [&] {
        QStringList out;
        for (int k = 0; k < 5; ++k)
            out << child<QComboBox>(*form, QStringLiteral("ComCombo_%1").arg(k))->currentText();
        return out;
    };
    dialogs.expectFile("Select comment text file", std::nullopt); // cancelled
    form->ImportComments();
    EXPECT_EQ(comments(), QStringList({"kept", "", "", "", "five"}));
    // One file does not exist and the other holds a zero byte. Both bring the same box and leave
    // all five lines as they were.
    for (const char* refused : {"missing.txt", "binary.txt"}) {
        dialogs.expectFile("Select comment text file", at(refused)).expectMessage("Error Opening Text File");
        form->ImportComments();
        EXPECT_EQ(comments(), QStringList({"kept", "", "", "", "five"})) << refused;
    }
    dialogs.expectFile("Select comment text file", at("three.txt"));
    form->ImportComments();
    EXPECT_EQ(comments(), QStringList({"one", "two", "three", "", ""}));
    dialogs.expectFile("Select comment text file", at("empty.txt"));
    form->ImportComments();
    // An empty file can be read, so unlike a missing one it is accepted, and having no lines it
    // clears all five.
    EXPECT_EQ(comments(), QStringList({"", "", "", "", ""}));
}

TEST_F(HeaderFormTest, TheReportListHoldsTheCertificateReportFiles) {
    addProcedure(8, {{"MODEL_NUMBER", "M"}, {"ReportName", "calib.rpt"}});
    QDir().mkpath(at("Reports/Certificates"));
    for (const char* name : {"b.rpt", "a.RPT", "notes.txt"})
        writeFile(at("Reports/Certificates/") + name, "r");
    ctx.OptCrystalReports = 1;
    auto form = edit(8);
    ASSERT_TRUE(form);
    QComboBox* reports = child<QComboBox>(*form, "RepCombo");
    EXPECT_FALSE(reports->isHidden());
    QStringList items;
    for (int i = 0; i < reports->count(); ++i)
        items << reports->itemText(i);
    // A blank entry comes first, then the reports in order of name. The extension matches in
    // either case, and notes.txt is left out.
    EXPECT_EQ(items, QStringList({"", "a.RPT", "b.rpt"}));
    // No file of that name is in the folder, yet the stored name is still shown, so opening the
    // editor does not lose it.
    EXPECT_EQ(reports->currentText(), "calib.rpt");
}

TEST_F(HeaderFormTest, AVersionMadeTooLongIsRefusedAndKept) {
    // The version already has ten characters and ends in the slash that the type's letter follows,
    // so there is no room for a letter.
    addProcedure(2, {{"MANUFACTURER", "Maker"}, {"MODEL_NUMBER", "M"}, {"VERSION_NUMBER", "1.0000000/"}});
    auto form = edit(2);
    ASSERT_TRUE(form);
    dialogs.expectMessage("Version Number");
    form->TypeChosen(1);
    EXPECT_EQ(child<QLineEdit>(*form, "infotext_3")->text(), "1.0000000/");
    // The list goes back to its earlier entry, so the type shown keeps matching the version that
    // was kept.
    EXPECT_EQ(child<QComboBox>(*form, "TypeCombo")->currentIndex(), 0);
}

TEST_F(HeaderFormTest, ArchiveBeforeEditingGoesThroughThePackageWriter) {
    addProcedure(3, {{"MANUFACTURER", "Maker"},
                     {"INSTRUMENT_DESCRIPTION", "DMM"},
                     {"MODEL_NUMBER", "M"},
                     {"VERSION_NUMBER", "1.09/N"}});
    writeFile(programs() + "/AP.dat", "1");
    ctx.ArchivePath = at("Procedures Archive");
    QDir().mkpath(ctx.ArchivePath);
    QStringList packages;
    // Takes the package writer's place and checks how it is called: in Archive mode, which the
    // editor changes back to Edit before edit returns.
    services.SaveProcedure = [&](const QString& name, const QString&, const stenrow::ProcedureClaim* held) {
        packages << name;
        EXPECT_EQ(ctx.CurrentMode, Mode::Archive);
        // The editor's own claim goes with the request, so the writer does not refuse the
        // procedure as open elsewhere.
        EXPECT_NE(held, nullptr);
        writeFile(ctx.ArchivePath + "/" + name + ".MD_", "package");
        return true;
    };
    dialogs.expectMessage("Edit Procedure : Archive", MsgAnswer::Yes);
    auto form = edit(3);
    ASSERT_TRUE(form);
    // Made from manufacturer, description, model and version; the slash of 1.09/N becomes an
    // underscore, as a file name cannot hold it.
    EXPECT_EQ(packages, QStringList({"Maker DMM M [1.09_N]"}));
    EXPECT_EQ(ctx.CurrentMode, Mode::Edit);
    // Archiving raises the version by one hundredth, 1.09 to 1.10, and keeps the letter.
    EXPECT_EQ(child<QLineEdit>(*form, "infotext_3")->text(), "1.10/N");

    // Answered No: nothing archived, the version as it was.
    form.reset();
    // The first form was destroyed just before, since its claim would keep the procedure from
    // being opened a second time.
    dialogs.expectMessage("Edit Procedure : Archive", MsgAnswer::No);
    auto again = edit(3);
    ASSERT_TRUE(again);
    EXPECT_EQ(packages.size(), 1);
}

TEST_F(HeaderFormTest, ThePanelWritesItsSlotsAndNextRegistersANewProcedureOnce) {
    // A new procedure needs its number and its database before the editor opens. The allocation is
    // then moved into the session, which is why the number is copied out first.
    auto allocation = common::schema::AllocateProcNumber(procedures(), "CREATE");
    ASSERT_TRUE(allocation.outcome.ok);
    const int n = allocation.number;
    ASSERT_TRUE(common::schema::CreateProcedureDB(procedures(), n).outcome.ok);
    setStatement(2, "AC Volts");
    ctx.CurrentMode = Mode::Create;
    ctx.CurrentProc = QStringLiteral("proc%1").arg(n);
    QString refusal;
    auto session = HeaderSession::open(ctx, std::move(allocation), &refusal);
    ASSERT_TRUE(session) << refusal.toStdString();
    int handedOver = 0;
    services.OpenTestEditor = [&](const TestEditorHandOver&) { ++handedOver; };
    HeaderForm form(ctx, services, nullptr, std::move(*session));
    form.Activate();
    // A procedure still being created cannot be left by Exit from the main face.
    EXPECT_FALSE(child<QPushButton>(form, "EXITBUT")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(form, "PASSOPT")->isChecked());
    child<QComboBox>(form, "MANULIST")->setEditText("Maker");
    child<QLineEdit>(form, "infotext_2")->setText("M");
    child<QComboBox>(form, "DateCombo")->setEditText("15/12/2026");
    ASSERT_TRUE(form.NextToPanel());
    screenshot(&form, "UNCERTPANEL.png");

    form.StatementChosen(5, 3); // entry 3: line 3 (LINE_NO 2)
    form.StandardChosen(1, 4);  // entry 4: INST_NO 04
    form.UutToggled(true);
    form.TerminalChosen(0, true);
    const auto& r = form.session().current;
    EXPECT_EQ(r.Uncert_State->mid(20, 4), "0002");
    EXPECT_EQ(*r.CUSTOM_UNCERT, QString(10, '-'));
    // Three characters for each slot: slot 0 is 000, slot 1 is 004, eighteen zeros fill slots 2 to
    // 7, and UUT stands in slot 8 before the last 000, 30 characters in all.
    EXPECT_EQ(*r.IEEE_TRACE, "000004" + QString(18, '0') + "UUT000");
    EXPECT_EQ(*r._5051TERM, "AMMMMMMM");
    form.ToggleTerminals();
    screenshot(&form, "TERMPANEL.png");
    form.ToggleTerminals();

    // Passes to the test editor twice: the first pass registers the procedure, and the second must
    // add neither another register row nor another test.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(form.NextToTestEditor());
        EXPECT_EQ(countIn(procFile(n), "SELECT count(*) FROM TEST_INFORMATION"), 1);
        EXPECT_EQ(countIn(registryFile(),
                          QStringLiteral("SELECT count(*) FROM INSTINFO WHERE PROCEDURE = '%1'").arg(n)),
                  1);
        form.ReturnFromTestEditor();
    }
    EXPECT_EQ(handedOver, 2);
    EXPECT_EQ(form.handOver().gpibSlotLabels[1], "04 : [Empty]");
    EXPECT_EQ(form.handOver().uutSlotLabel, "Unit Under Test");
    EXPECT_EQ(headerField(n, "IEEE_TRACE").toString(), "000004" + QString(18, '0') + "UUT000");
    EXPECT_EQ(headerField(n, "Uncert_State").toString().mid(20, 4), "0002");
}

TEST_F(HeaderFormTest, TheDemoRegisterOffersItsStandardsAfterTheGap) {
    testsupport::TempDir demoDir;
    const auto demo =
        common::schema::makeDemoLab(demoDir.file("lab"), {QDate(2026, 12, 15), false, true, false, {}});
    ASSERT_TRUE(demo.outcome.ok);
    // Turns the context to the demo laboratory, so edit reads procedure 1 and the register from
    // there and not from the fixture's own folders.
    ctx.Paths = common::settings::LabPaths{demo.tree.programs, demo.tree.certificates, demo.tree.procedures};
    auto db = common::schema::openDatabase(demo.tree.procedures, "proc1.MDB");
    // Puts instrument 11 in slot 0 and leaves the other nine empty: 3 + 27 = 30 characters.
    db.exec("UPDATE INSTRUMENT_INFORMATION SET IEEE_TRACE = '011" + QString(27, '0') + "'");
    auto form = edit(1);
    ASSERT_TRUE(form);
    QComboBox* first = child<QComboBox>(*form, "IEEELIST_0");
    EXPECT_TRUE(first->currentText().startsWith("11 : ")) << first->currentText().toStdString();
    // Looked up by its text, because with a gap in the register an entry's place in the list need
    // not follow from its number.
    const int at10 = first->findText("10 : ", Qt::MatchStartsWith);
    ASSERT_GT(at10, 0);
    form->StandardChosen(1, at10);
    // Slot 1 is characters 3 to 5, and the chosen number 10 is stored there with three digits.
    EXPECT_EQ(form->session().current.IEEE_TRACE->mid(3, 3), "010");
}

} // namespace

namespace {

// The editor is a plain window, not a dialog: Enter in a box presses Next, drawn as the
// default button, and Escape is Exit.
TEST_F(HeaderFormTest, EnterIsNextAndEscapeIsExit) {
    // The row has no date, so the date box that follows Enter proves that the key pressed Next.
    addProcedure(1, {{"INSTRUMENT_DESCRIPTION", "DMM"}, {"MANUFACTURER", "Maker"}, {"MODEL_NUMBER", "AB"}});
    auto form = edit(1);
    ASSERT_TRUE(form);
    // The keys below go to the widget with the focus, and there is none unless the window is
    // active.
    ASSERT_TRUE(testsupport::showActive(*form));
    auto* box = child<QComboBox>(*form, "ComCombo_0");
    box->setFocus();
    QTest::keyClicks(box, "first");
    dialogs.expectMessage("Please type in Date Created");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    dialogs.verify();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(headerField(1, "COMM(1)").toString(), "first") << "Exit saved the header";
}

// The statements panel covers the main face and its Exit: there Escape is Back, which saves
// the header and gives the main face back with the keyboard in it, where Escape is Exit.
// Neither face gives an access key twice.
TEST_F(HeaderFormTest, EscapeOnTheStatementsPanelIsBack) {
    // A complete row with a valid date, so that Enter gets past the checks and opens the panel.
    addProcedure(1, {{"INSTRUMENT_DESCRIPTION", "DMM"},
                     {"MANUFACTURER", "Maker"},
                     {"MODEL_NUMBER", "AB"},
                     {"VERSION_NUMBER", "1.00"},
                     {"IDENT/STORES_NUMBER", "01/01/01"}});
    auto form = edit(1);
    ASSERT_TRUE(form);
    ASSERT_TRUE(testsupport::showActive(*form));
    QWidget* face = form->findChild<HeaderFace*>();
    ASSERT_TRUE(face);
    EXPECT_EQ(testsupport::repeatedAccessKeys(face), QStringList());
    auto* box = child<QComboBox>(*form, "ComCombo_0");
    box->setFocus();
    QTest::keyClicks(box, "first");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(form->Panel()->isVisible());
    // The keyboard must have moved into the panel: left in the main face underneath, Escape would
    // not be tried where it means Back.
    ASSERT_TRUE(form->Panel()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(testsupport::repeatedAccessKeys(form->Panel()), QStringList());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form->Panel()->isVisible());
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(face->isVisible());
    ASSERT_TRUE(face->isAncestorOf(QApplication::focusWidget()));
    // Read while the editor is still open, so it is Back that saved the comment and not the Exit
    // that follows.
    EXPECT_EQ(headerField(1, "COMM(1)").toString(), "first") << "Back saved the header";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible()) << "Escape on the main face is Exit";
}

} // namespace
