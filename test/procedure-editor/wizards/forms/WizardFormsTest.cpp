// The wizard windows as the user meets them: the chooser, the RCD page in the main window,
// and the append search.
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/wizards/forms/AutoApp.h"
#include "procedure-editor/wizards/forms/AutoRCD.h"
#include "procedure-editor/wizards/forms/AutoSelForm.h"
#include "procedure-editor/wizards/forms/WizardPages.h"

#include "KeyChecks.h"
#include "LabFixture.h"
#include "QStringPrinter.h"
#include "StenrowLibrary.h"
#include "StenrowWindows.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace wizard_forms_test {

using common::MsgAnswer;
using stenrow::Wizard;

// Fixture for the chooser, the RCD page and their captions. Its base supplies the main window, the
// paths and the expected message boxes. The two helpers added here cover the two ends of a
// wizard's start: answering the modal chooser, and finding the page it leaves open in the main
// window.
class WizardFormsTest : public stenrowtest::StenrowWindowsFixture {
protected:
    // Clicks `name` in the modal dialog once it is up.
    static void clickInModal(const QString& name) {
        // The handler has to be registered before the call that opens the dialog, because a modal
        // dialog holds up its caller until it is closed. The name is captured by value: the
        // parameter is a reference, and the caller's temporary string is gone by the time the
        // handler runs.
        testsupport::whenModalUp(QStringLiteral("the modal dialog"), [name](QWidget* modal) {
            screenshot(modal, QStringLiteral("AutoSelForm.png"));
            auto* button = modal->findChild<QPushButton*>(name);
            // A failed ASSERT returns from this handler only. It keeps the click off a null
            // pointer, but the test that registered the handler carries on.
            ASSERT_TRUE(button) << name.toStdString();
            button->click();
        });
    }
    // Takes the last window in the list, which QMdiArea keeps in creation order by default, so it
    // is the page opened most recently. The result is null when no window is open or when the last
    // one is not an RCD page, so callers assert on it before use.
    stenrow::AutoRCD* openPage() {
        const auto pages = menu()->MdiArea()->subWindowList();
        return pages.isEmpty() ? nullptr : qobject_cast<stenrow::AutoRCD*>(pages.back()->widget());
    }
};

// Ties each button index to the wizard it stands for. Index 8 has no wizard: its button is hidden,
// and choosing it still ends the dialog as Accepted but with Chosen() empty. Accepted alone
// therefore does not prove that there is a wizard to open.
TEST_F(WizardFormsTest, EachChooserButtonNamesItsWizard) {
    const struct {
        int index;
        std::optional<Wizard> wizard;
    } cases[] = {{0, Wizard::Meter},
                 {1, Wizard::Scope},
                 {2, Wizard::ContinuityInsulation},
                 {3, Wizard::Rcd},
                 {4, Wizard::Pat},
                 {5, Wizard::Loop},
                 {6, Wizard::PressureIndicator},
                 {7, Wizard::PressureTransmitter},
                 {8, std::nullopt},
                 {9, Wizard::PowerSupply},
                 {10, Wizard::ProcessControl}};
    for (const auto& c : cases) {
        // A new chooser for each index, so that a choice or result left by the previous one cannot
        // satisfy the checks.
        stenrow::AutoSelForm chooser(ctx);
        // The chooser is not on screen here, so isVisible() would be false for every button.
        // isHidden() is true only for a button that was itself hidden, which is what tells index 8
        // from the rest.
        EXPECT_EQ(chooser.Button(c.index)->isHidden(), !c.wizard.has_value()) << c.index;
        chooser.Choose(c.index);
        EXPECT_EQ(chooser.Chosen(), c.wizard) << c.index;
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
    }
}

// On a screen of 1.5 or 2 device pixels to one the chooser's instrument pictures are drawn for
// it, not 1x pictures enlarged and blurred.
TEST_F(WizardFormsTest, TheChoosersPicturesAreDrawnForTheScreensScale) {
    stenrow::AutoSelForm chooser(ctx);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print what the
    // helper returned along with the scale.
    for (const qreal scale : {1.5, 2.0})
        EXPECT_EQ(testsupport::iconsEnlargedAt(&chooser, scale), QStringList()) << scale;
}

// Closing reports back through the onShowWelcome callback, so the test counts the calls: none when
// WelcomeShown is false, exactly one when it is true. In both cases no wizard is chosen.
TEST_F(WizardFormsTest, CloseBringsTheWelcomeScreenBackOnlyWhenItWasShownAtStart) {
    for (const bool shown : {false, true}) {
        // The flag lives in the shared context and is set before the chooser is constructed, so
        // the chooser sees this round's value from the start.
        ctx.WelcomeShown = shown;
        stenrow::AutoSelForm chooser(ctx);
        int welcomes = 0;
        chooser.onShowWelcome = [&] { ++welcomes; };
        chooser.CloseChooser();
        EXPECT_FALSE(chooser.Chosen().has_value());
        EXPECT_EQ(welcomes, shown ? 1 : 0);
    }
}

// Follows one wizard through its whole life: chosen by a click, opened as a page, commands locked
// while it is open, commands released by its exit button, and its window gone from the main
// window.
TEST_F(WizardFormsTest, TheChooserOpensTheRcdPageInTheMainWindowWithTheMenusLocked) {
    // Button 3 is the RCD entry in the chooser's index table. This must come before
    // ShowWizardChooser, which waits on the modal dialog until the click ends it.
    clickInModal(QStringLiteral("AutoBut_3"));
    windows.ShowWizardChooser();
    stenrow::AutoRCD* page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), "Procedure Builder Wizard : RCD Tester");
    EXPECT_FALSE(commandsOn());
    screenshot(page, QStringLiteral("AutoRCD.png"));

    // Every entry of the chooser has its page.
    for (Wizard w : {Wizard::Meter, Wizard::Scope, Wizard::PowerSupply, Wizard::ContinuityInsulation, Wizard::Rcd,
                     Wizard::Loop, Wizard::Pat, Wizard::ProcessControl, Wizard::PressureIndicator,
                     Wizard::PressureTransmitter})
        EXPECT_TRUE(HasWizardPage(w)) << static_cast<int>(w);

    page->findChild<QPushButton*>("EXITBUT")->click();
    // The commands are back as soon as the click returns, before the page's window has been
    // deleted.
    EXPECT_TRUE(commandsOn());
    // The closed window is deleted through a posted DeferredDelete event, which a test running
    // outside an event loop has to deliver itself. Without this the list below could still hold
    // the window. The page pointer must not be used after this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu()->MdiArea()->subWindowList().isEmpty());
}

// Runs two builds from one page: a new procedure, answered Yes so that the page stays, then an
// append to that same procedure, answered No so that it closes. The second build relies on the
// ticks and entries left from the first.
TEST_F(WizardFormsTest, TheRcdPageBuildsWhatIsTickedAndShowsTheBoxesAsStored) {
    // The file is written before the page opens and fills its list from it. It holds two names on
    // one line, one of them in quotes, and a third on the next line, which makes 3 entries.
    // Kewtech comes first in the list although it is last in the file, so the list does not follow
    // the file's order.
    writeFile(certificates() + "/Manufacturers.txt", "Megger,\"Seaward\"\nKewtech\n");
    windows.ShowWizard(Wizard::Rcd);
    stenrow::AutoRCD* page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Manufacturers()->count(), 3);
    EXPECT_EQ(page->Manufacturers()->itemText(0), "Kewtech");
    page->Manufacturers()->setEditText("Megger");
    page->findChild<QLineEdit*>("MODTEXT")->setText("RCDT320");
    page->findChild<QLineEdit*>("VERTEXT")->setText("1.00");
    page->findChild<QPushButton*>("CurrAllBut")->click();
    EXPECT_TRUE(page->CurrCheck(11)->isChecked());
    EXPECT_FALSE(page->CurrCheck(12)->isChecked()); // Select All leaves the multipliers
    page->TimeCheck(1)->setChecked(true);
    // Entered with a decimal comma, and the time below without a unit, to see the build rewrite
    // both: "2,5" becomes "2.5" and "5" becomes "5ms".
    page->findChild<QLineEdit*>("CurrRead")->setText("2,5");
    page->findChild<QLineEdit*>("TimeZero")->setText("5");

    // The answer is queued before Build, which asks the question while it runs. Yes makes Build
    // return KeepPage, and the No further down makes it return ClosePage.
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::Yes);
    const auto out = page->Build();
    // Asserted because everything after it needs the page and the finished procedure. A refusal
    // prints the build's own reason.
    ASSERT_EQ(out.end, stenrow::wizards::BuildEnd::KeepPage) << out.build.reason.toStdString();
    EXPECT_EQ(out.build.number, 1);
    EXPECT_EQ(page->findChild<QLineEdit*>("CurrRead")->text(), "2.5");
    EXPECT_EQ(page->findChild<QLineEdit*>("TimeZero")->text(), "5ms");
    // Nothing in this test typed a voltage accuracy, so 2V is the value the page supplies itself.
    EXPECT_EQ(page->findChild<QLineEdit*>("VoltAccText")->text(), "2V");
    // The progress bar belongs to the main window, not the page, and has to be back at zero once
    // the build has ended.
    EXPECT_EQ(menu()->findChild<QProgressBar*>()->value(), 0);

    // Append mode hides the header entries; the target comes from the search.
    page->findChild<QRadioButton*>("BuildOpt_1")->setChecked(true);
    // isVisibleTo asks whether the box would show if the page did, so the answer does not depend
    // on the main window being on screen.
    EXPECT_FALSE(page->findChild<QLineEdit*>("MODTEXT")->isVisibleTo(page));
    // Stands in for the append search window and names the procedure the first build made, number
    // 1, without a dialog to answer.
    page->chooseTarget = [] { return std::optional<QString>("proc1"); };
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::No);
    ASSERT_EQ(page->Build().end, stenrow::wizards::BuildEnd::ClosePage);
    EXPECT_TRUE(commandsOn());
    auto db = common::db::Database::open(procedures() + "/proc1.MDB");
    // The first build stored 17 tests. The append adds one page break and the same 17 again,
    // because the ticks have not changed: 17 + 1 + 17 = 35.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TEST_INFORMATION").toInt(),
              17 + 1 + 17); // the page break in front of the appended tests
}

TEST_F(WizardFormsTest, CaptionsComeFromTheLanguageTableAndStayEnglishWhereItHasNone) {
    const QString languages = programs() + "/French.mdb";
    {
        // The enclosing block ends the database object's life before the page opens the same file
        // for its captions.
        auto db = common::db::Database::create(languages);
        // A language table has one row per language and one column per text. Each window reads its
        // own table: this one serves the RCD page, and the second one below serves the chooser.
        // Only a few columns are created, so that the other captions have nothing to take.
        db.exec("CREATE TABLE [SRScreen 23] ([Language Type] TEXT(50), [RCD Title] TEXT(80), "
                "[Select All] TEXT(80), [absolute mA] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 23] VALUES ('French', 'Assistant : testeur RCD', 'Tout choisir', "
                "'± Absolu (mA)')");
        db.exec("CREATE TABLE [SRScreen 17] ([Language Type] TEXT(50), [RCD] TEXT(80), [Close] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 17] VALUES ('French', 'TESTEUR RCD', '&Fermer')");
    }
    // Both the language name and the file must be in the context before the page is opened, since
    // it takes its captions while opening.
    ctx.LangName = "French";
    ctx.LangDbFile = languages;
    windows.ShowWizard(Wizard::Rcd);
    stenrow::AutoRCD* page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), "Assistant : testeur RCD");
    EXPECT_EQ(page->findChild<QPushButton*>("CurrAllBut")->text(), "Tout choisir");
    EXPECT_EQ(page->findChild<QLabel*>("Frame1ZeroLab")->text(), "± Absolu (mA)");
    // The table has a column for the mA label but none for the ms label, so two labels side by
    // side come out in different languages. The build button below has no column either and stays
    // English.
    EXPECT_EQ(page->findChild<QLabel*>("Frame2ZeroLab")->text(), "± Absolute (ms)");
    EXPECT_EQ(page->findChild<QPushButton*>("BUILDBUT")->text(), "&Build Procedure");

    stenrow::AutoSelForm chooser(ctx);
    // This chooser is made directly rather than through the main window, so the test calls Load
    // itself before it reads the captions.
    chooser.Load(nullptr);
    EXPECT_EQ(chooser.findChild<QLabel*>("Label1_3")->text(), "TESTEUR RCD");
    // Only the RCD and Close columns exist in the chooser's table, so the meter's label keeps its
    // English text next to the translated RCD label.
    EXPECT_EQ(chooser.findChild<QLabel*>("Label1_0")->text(), "MULTIMETER");
    EXPECT_EQ(chooser.findChild<QPushButton*>("CloseBut")->text(), "&Fermer");
}

// Fixture for the append search alone, without the main window. Its three procedures are picked
// for their edges: numbers 2, 3 and 10 sort differently as text and as numbers, the descriptions
// are 31 and exactly 30 characters long, and only one version ends in "/N".
class AutoAppTest : public stenrowtest::StenrowFixture {
protected:
    // The base is set up first, then the laboratory and its paths, because procedures() has to
    // name an existing folder before anything is added to it. The procedures go in as 10, 2, 3, so
    // a list in numeric order cannot come from the order of insertion.
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        usePaths();
        stenrowtest::addProcedure(procedures(), {10, "RCD Tester", "Megger", "RCDT320", "1.00/N"});
        stenrowtest::addProcedure(procedures(),
                                  {2, "An instrument description of 31", "Seaward", "PAT4", "2.0"});
        stenrowtest::addProcedure(procedures(),
                                  {3, "Exactly thirty characters long", "Kewtech", "KT", "1.0"});
    }
    // Keeps the order of the list, so tests can check sorting as well as content.
    QStringList lines(const stenrow::AutoApp& search) const {
        QStringList out;
        for (int i = 0; i < search.ResultList()->count(); ++i)
            out << search.ResultList()->item(i)->text();
        return out;
    }
};

TEST_F(AutoAppTest, ListsEveryProcedureInNumericOrderAndAcceptsTheFirstLine) {
    stenrow::AutoApp search(ctx);
    search.Load();
    // No criterion is selected, so nothing narrows the search and all three procedures match.
    search.StartSearch();
    ASSERT_TRUE(search.ResultsShown());
    const QStringList got = lines(search);
    ASSERT_EQ(got.size(), 3);
    // The description column is 30 characters wide. This description has 31, so it is cut to its
    // first 27 and " > " fills the last three places. The next line's description has exactly 30
    // and is shown whole.
    EXPECT_EQ(got[0], "2   ¦ An instrument description o > ¦ Seaward             ¦ PAT4      ¦ 2.0       ");
    EXPECT_EQ(got[1], "3   ¦ Exactly thirty characters long¦ Kewtech             ¦ KT        ¦ 1.0       ");
    EXPECT_TRUE(got[2].startsWith("10  ¦ RCD Tester"));
    // The columns are 4, 30, 20, 10 and 10 wide, 74 in all, and the four separators of two
    // characters each add 8, which makes 82 whatever the contents.
    for (const QString& line : got)
        EXPECT_EQ(line.size(), 82);
    EXPECT_EQ(search.findChild<QLabel*>("MATCHLAB")->text(), "3 Match(es) Found.");
    // Accept, Re-Search and Exit each have an access key.
    EXPECT_EQ(testsupport::buttonsWithoutAccessKey(search.findChild<QWidget*>("SERRESPANEL")), QStringList());
    screenshot(&search, QStringLiteral("AutoApp.png"));

    // Accept without a line: the box, and the list usable again.
    dialogs.expectMessage("Error - No Items Selected");
    search.Accept();
    EXPECT_EQ(dialogs.last().text, "Please select a procedure");
    // A refused Accept must leave the list enabled and nothing chosen, or the user could not go on
    // to pick a line.
    EXPECT_TRUE(search.ResultList()->isEnabled());
    EXPECT_FALSE(search.Chosen().has_value());

    search.ResultList()->setCurrentRow(0);
    search.Accept();
    EXPECT_EQ(search.Chosen(), QString("proc2"));
    // Accepting writes the procedure into the shared context as well as into Chosen(). Row 0 is
    // procedure 2 because of the numeric order checked above.
    EXPECT_EQ(ctx.CurrentProc, "proc2");
}

// Takes one search window through a refused search, a search by model, a return to the criteria
// and a search by accreditation. The state carries over from step to step, so their order matters.
TEST_F(AutoAppTest, ChecksItsCriteriaAndKeepsThemOnReSearch) {
    stenrow::AutoApp search(ctx);
    search.Load();
    search.ToggleCriterion(stenrow::Criterion::Model);
    search.ToggleCriterion(stenrow::Criterion::Manufacturer);
    screenshot(&search, QStringLiteral("AutoAppSearch.png"));
    // Toggled a second time, the manufacturer is deselected again. The box below must then name
    // the model number alone.
    search.ToggleCriterion(stenrow::Criterion::Manufacturer);
    dialogs.expectMessage("Unspecified Search Information");
    search.StartSearch();
    EXPECT_EQ(dialogs.last().text, "Search requires the following item(s) to continue :\n\nModel Number");
    EXPECT_FALSE(search.ResultsShown());

    search.SetEntry(stenrow::Criterion::Model, "KT");
    // Only procedure 3 has the model KT.
    search.StartSearch();
    ASSERT_EQ(lines(search).size(), 1);
    search.ReSearch();
    EXPECT_FALSE(search.ResultsShown());
    EXPECT_TRUE(search.CriterionSelected(stenrow::Criterion::Model));
    EXPECT_EQ(search.Entries().text(stenrow::Criterion::Model), "KT");

    // Accredited alone: only versions ending in "/N".
    search.ToggleCriterion(stenrow::Criterion::Model);
    // The model has to be deselected first: its entry KT is still kept, and procedure 3 has
    // version 1.0, so both conditions together would match nothing. The second argument is the
    // accredited tick, which leaves procedure 10 with its version 1.00/N.
    search.SetTicks(false, true);
    search.StartSearch();
    EXPECT_EQ(lines(search).size(), 1);
    EXPECT_TRUE(lines(search)[0].startsWith("10"));
}

// In the laboratory's language the append search takes its captions and texts from the row of
// the table it shares with the library's search; a key the row lacks, or a language the
// database has no row for, keeps the English text.
TEST_F(AutoAppTest, InTheLaboratorysLanguageTheSearchUsesItsRow) {
    const QString db = at(QStringLiteral("Languages/Deutsch.mdb"));
    const QString t = QStringLiteral("SRScreen 14");
    // Each entry gives the table, the key and the translated text. Some keys are left out on
    // purpose, among them the one for the version, so that the same window shows both translated
    // and English captions.
    testsupport::writeLanguageDatabase(db, QStringLiteral("Deutsch"),
                                       {{t, "Procedure Number", "Verfahrensnummer"},
                                        {t, "model number", "Modell"}, // keys in any case
                                        {t, "Accreditation", "DAkkS"},
                                        {t, "Start Search", "&Suchen"},
                                        {t, "Exit", "&Beenden"},
                                        {t, "Accept", "&Annehmen"},
                                        {t, "Re-Search", "Neu suchen"},
                                        {t, "TipText", "Kriterien wählen"},
                                        {t, "ProcSRes", "Suchergebnis"},
                                        {t, "Number", "Nr."},
                                        {t, "Match", "Treffer"},
                                        {t, "SearchFailMsg", "Es fehlt :"},
                                        {t, "SearchFailTitle", "Suche unvollständig"},
                                        {t, "NoProcMsg", "Keine Verfahren gefunden."},
                                        {t, "ProcSComp", "Suche beendet"}});
    ctx.LangName = QStringLiteral("Deutsch");
    ctx.LangDbFile = db;
    stenrow::AutoApp search(ctx);
    search.Load();
    // Reads a caption by object name whatever kind of control holds it: button, then group box,
    // then label. A name that matches none of them returns a text saying so, which makes a renamed
    // control show up as a readable mismatch.
    const auto text = [&](const char* name) {
        if (auto* button = search.findChild<QAbstractButton*>(name))
            return button->text();
        if (auto* frame = search.findChild<QGroupBox*>(name))
            return frame->title();
        auto* label = search.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<no control %1>").arg(name);
    };
    // One key can serve several controls: the procedure number's text appears on both its button
    // and its frame, and the Exit text on both exit buttons. VerBut, VerFrame, COMOPT, HeadPanel_1
    // and SearchByLab have no entry and show their own English texts.
    const struct {
        const char* control;
        const char* shown;
    } captions[] = {
        {"NoBut", "Verfahrensnummer"},
        {"NoFrame", "Verfahrensnummer"},
        {"ModBut", "Modell"},
        {"MODFRAME", "Modell"},
        {"VerBut", "&Version Number"},
        {"VerFrame", "Procedure Version"},
        {"NAMOPT", "DAkkS"},
        {"COMOPT", "Standard"},
        {"FINDBUT", "&Suchen"},
        {"EXITBUT", "&Beenden"},
        {"SERRESEXITBUT", "&Beenden"},
        {"SERRESACCBUT", "&Annehmen"},
        {"SERRESCANBUT", "Neu suchen"},
        {"TipText", "Kriterien wählen"},
        {"SERRESTITLE", "Suchergebnis"},
        {"HeadPanel_0", "Nr."},
        {"HeadPanel_1", "Instrument Description"},
        {"SearchByLab", "Search By"},
    };
    for (const auto& c : captions)
        EXPECT_EQ(text(c.control), QString::fromUtf8(c.shown)) << c.control;
    EXPECT_EQ(search.windowTitle(), "Select Procedure [Procedure Builder Wizard Append Mode]");

    // The missing-entry box: the row's heading, a blank line, each criterion's word; the
    // description, which the row has no word for, by this window's English name.
    search.ToggleCriterion(stenrow::Criterion::Model);
    // Selected after the model, yet listed before it in the box, so the message does not follow
    // the order in which the criteria were selected.
    search.ToggleCriterion(stenrow::Criterion::Description);
    dialogs.expectMessage(QStringLiteral("Suche unvollständig"));
    search.StartSearch();
    EXPECT_EQ(dialogs.last().text, "Es fehlt :\n\nInstrument Type\nModell");

    // No match; then a match, counted in the row's word, the search button back to its caption.
    search.ToggleCriterion(stenrow::Criterion::Description);
    search.SetEntry(stenrow::Criterion::Model, "XX");
    dialogs.expectMessage(QStringLiteral("Suche beendet"));
    search.StartSearch();
    EXPECT_EQ(dialogs.last().text, "Keine Verfahren gefunden.");
    search.SetEntry(stenrow::Criterion::Model, "KT");
    search.StartSearch();
    ASSERT_TRUE(search.ResultsShown());
    // The row's word replaces the whole English phrase after the number, not just one word of it.
    EXPECT_EQ(search.findChild<QLabel*>("MATCHLAB")->text(), "1 Treffer");
    EXPECT_EQ(text("FINDBUT"), "&Suchen");

    // A language the database has no row for: English throughout.
    ctx.LangName = QStringLiteral("Francais");
    // Only the language name changes; the database file is still the German one. A new window is
    // needed because captions are taken in Load.
    stenrow::AutoApp english(ctx);
    english.Load();
    EXPECT_EQ(english.findChild<QPushButton*>("NoBut")->text(), "&Procedure Number");
    EXPECT_EQ(english.findChild<QPushButton*>("FINDBUT")->text(), "&Start Search");
    english.StartSearch();
    EXPECT_EQ(english.findChild<QLabel*>("MATCHLAB")->text(), "3 Match(es) Found.");
}

} // namespace wizard_forms_test
