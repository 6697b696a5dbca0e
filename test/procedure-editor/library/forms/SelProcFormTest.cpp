// The procedure search window offscreen: its faces by mode, the search and its boxes, the
// keys, the pick lists, Print List, and Accept on the chosen lines' registry rows.
#include "procedure-editor/library/forms/SelProcForm.h"

#include "common/gui/QtDialogService.h"

#include "FakePrintSystem.h"
#include "KeyChecks.h"
#include "KeyedBoxes.h"
#include "LabFixture.h"
#include "QStringPrinter.h"
#include "StenrowFixture.h"
#include "StenrowLibrary.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace sel_proc_form_test {

using namespace stenrow;
using common::MsgAnswer;
using stenrowtest::addProcedure;
using stenrowtest::addRegistryRow;

class MainWindowDouble : public CreateView {
public:
    void DisableMainMenu() override { menuOn = false; }
    void EnableMainMenu() override { menuOn = true; }
    void SetProgress(int value) override { progress.push_back(value); }
    bool menuOn = true;
    std::vector<int> progress;
};

class HeaderEditorDouble : public stenrowtest::UnexpectedOperations {
public:
    OperationOutcome EditHeader(StenrowContext& ctx, const Row& row) override {
        opened << ctx.CurrentProc + QLatin1Char(' ') + row.DESCRIPTION.value_or(QString());
        return OperationOutcome::done();
    }
    QStringList opened;
};

class SelProcFormTest : public stenrowtest::StenrowFixture {
public:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        usePaths();
    }
    void addLibrary() {
        addProcedure(procedures(),
                     {10, "Digital Multimeter", "Fluke", "8846A", "1.0/N", std::nullopt, false});
        addProcedure(procedures(), {2, "Oscilloscope, two channel, 100 MHz", "Tektronix", "TDS 210", "2.0",
                                    std::nullopt, false});
        addProcedure(procedures(), {3, "Power Supply", "Thurlby", "PL330", "1.0", std::nullopt, false});
    }
    SelProcForm& open(Mode mode) {
        ctx.CurrentMode = mode;
        form = std::make_unique<SelProcForm>(ctx, main, operations);
        form->onClosed = [this] { ++closed; };
        form->Load();
        form->show();
        form->Activate();
        return *form;
    }
    template <class W> W* child(const char* name) const {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    void choose(QListView* list, std::initializer_list<int> rows) {
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    MainWindowDouble main;
    HeaderEditorDouble operations;
    std::unique_ptr<SelProcForm> form;
    int closed = 0;
};

TEST_F(SelProcFormTest, FacesAndButtonsByMode) {
    addLibrary();
    const struct {
        Mode mode;
        const char* caption;
        bool singleList, acceptAll, reSearch, convPanel;
    } cases[] = {
        {Mode::Edit, "Select Procedure [Edit Mode]", true, false, true, false},
        {Mode::Delete, "Select Procedures [Delete Mode]", false, true, true, false},
        {Mode::Copy, "Select Procedure [Copy Mode]", false, false, true, false},
        {Mode::Save, "Select Procedures [Export Mode]", false, true, true, false},
        {Mode::Print, "Select Procedure [Print Mode]", false, true, true, false},
        {Mode::UConv, "Select Procedures - Convert Standard to UKAS Mode", false, true, false, false},
        {Mode::HarnConv, "Select Procedures - Convert Oscilloscope Cal Procedure Mode", false, true, false,
         true},
    };
    for (const auto& c : cases) {
        open(c.mode);
        EXPECT_FALSE(main.menuOn);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        form->StartSearch();
        ASSERT_TRUE(form->ResultsShown()) << c.caption;
        EXPECT_EQ(child<QListView>("QLIST")->isVisible(), c.singleList) << c.caption;
        EXPECT_EQ(child<QListView>("MSQLIST")->isVisible(), !c.singleList) << c.caption;
        EXPECT_EQ(child<QPushButton>("SERRESACCALLBUT")->isVisible(), c.acceptAll) << c.caption;
        EXPECT_EQ(child<QPushButton>("SERRESCANBUT")->isVisible(), c.reSearch) << c.caption;
        EXPECT_EQ(child<QWidget>("CONVPANEL")->isVisible(), c.convPanel) << c.caption;
        EXPECT_EQ(child<QPushButton>("UpdateBut")->isVisible(), c.mode == Mode::Edit) << c.caption;
        EXPECT_EQ(form->ShownList(), child<QListView>(c.singleList ? "QLIST" : "MSQLIST"));
    }
}

TEST_F(SelProcFormTest, SearchListsTheRegistryInTheChosenOrder) {
    addLibrary();
    open(Mode::Edit);
    form->StartSearch();
    const QStringList lines = form->ShownLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("2    \u00A6 Oscilloscope, two channel, > \u00A6 Tektronix")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("10   ")));
    EXPECT_EQ(child<QLabel>("MATCHLAB")->text(), QStringLiteral("3 Match(es) Found."));
    EXPECT_EQ(child<QLabel>("OrderLab")->text(), QStringLiteral(">> Ordered By Procedure Number"));

    // Re-Search keeps the criteria and ticks; the list goes.
    form->ReSearch();
    EXPECT_FALSE(form->ResultsShown());
    form->ToggleCriterion(Criterion::Manufacturer);
    form->SetEntry(Criterion::Manufacturer, QStringLiteral("t*"));
    form->SetOrder(Criterion::Manufacturer);
    form->StartSearch();
    EXPECT_EQ(form->ShownLines().size(), 2);
    EXPECT_TRUE(form->ShownLines()[0].startsWith(QStringLiteral("2 ")));
    EXPECT_EQ(child<QLabel>("OrderLab")->text(), QStringLiteral(">> Ordered By Manufacturer"));
    form->ReSearch();
    EXPECT_TRUE(form->CriterionSelected(Criterion::Manufacturer));
    EXPECT_EQ(form->Entries().text(Criterion::Manufacturer), QStringLiteral("t*"));
}

TEST_F(SelProcFormTest, BoxesOfASearchThatCannotRunOrFindsNothing) {
    open(Mode::Edit);
    // A selected criterion left blank: the box, nothing searched.
    form->ToggleCriterion(Criterion::Model);
    EXPECT_TRUE(child<QGroupBox>("MODFRAME")->isVisible());
    dialogs.expectMessage(QStringLiteral("Unspecified Search Information"));
    form->StartSearch();
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("\nModel Number")));
    form->ToggleCriterion(Criterion::Model);
    EXPECT_FALSE(child<QGroupBox>("MODFRAME")->isVisible());

    // An empty library in mode "EDIT": a beep and the mode's text.
    dialogs.expectMessage(QStringLiteral("Procedure Library Empty"));
    form->StartSearch();
    EXPECT_EQ(sounds.calls().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Use CREATE, LOAD, or AUTO-CREATE")));
    EXPECT_FALSE(form->ResultsShown());

    // Only one tick on; unticking the last one ticks it again.
    child<QCheckBox>("NAMOpt")->setChecked(false);
    child<QCheckBox>("COMOpt")->setChecked(false);
    EXPECT_TRUE(child<QCheckBox>("COMOpt")->isChecked());
    dialogs.expectMessage(QStringLiteral("Standard Procedure Search Completed"));
    form->StartSearch();
}

TEST_F(SelProcFormTest, ARegistryThatCannotBeReadLeavesTheWindowAsItWas) {
    addLibrary();
    open(Mode::Delete);
    form->ToggleCriterion(Criterion::Number);
    form->SetEntry(Criterion::Number, QStringLiteral("1*"));
    ASSERT_TRUE(QFile::rename(procedures() + QStringLiteral("/Qref.MDB"),
                              procedures() + QStringLiteral("/Qref.old")));
    ctx.Databases->closeAll();
    dialogs.expectMessage(QStringLiteral("Data access error"), MsgAnswer::Ok);
    form->StartSearch();
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("File not found")));
    EXPECT_FALSE(form->ResultsShown());
    EXPECT_EQ(form->Entries().text(Criterion::Number), QStringLiteral("1*"));
    EXPECT_EQ(child<QPushButton>("FINDBUT")->text(), QStringLiteral("&Start Search"));
}

TEST_F(SelProcFormTest, EnterSearchesThenAcceptsAndPercentShowsUpdate) {
    addLibrary();
    addRegistryRow(procedures(), QVariant(), "No number", "X", "Y", "1.0");
    open(Mode::Edit);
    QLineEdit* typed = child<QLineEdit>("MODTEXT");
    form->ToggleCriterion(Criterion::Model);
    typed->setText(QStringLiteral(" 8846A "));
    typed->setFocus();
    QTest::keyClick(typed, Qt::Key_Return);
    ASSERT_TRUE(form->ResultsShown());
    ASSERT_EQ(form->ShownLines().size(), 1);

    QListView* list = child<QListView>("QLIST");
    list->setFocus();
    list->clearSelection();                                             // the engineer took the line back
    dialogs.expectMessage(QStringLiteral("Error - No Items Selected")); // nothing chosen
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(child<QPushButton>("SERRESACCBUT")->isEnabled());

    choose(list, {0});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(operations.opened, QStringList{"proc10 Digital Multimeter"});
    EXPECT_TRUE(child<QListView>("QLIST")->isHidden()); // behind the header editor
    EXPECT_FALSE(child<QPushButton>("SERRESACCBUT")->isEnabled());

    // "%" twice: UpdateBut as it was.
    const bool shown = child<QPushButton>("UpdateBut")->isVisible();
    QTest::keyClick(form.get(), Qt::Key_Percent, Qt::NoModifier);
    EXPECT_NE(child<QPushButton>("UpdateBut")->isVisible(), shown);
    QTest::keyClick(form.get(), Qt::Key_Percent, Qt::NoModifier);
    EXPECT_EQ(child<QPushButton>("UpdateBut")->isVisible(), shown);
}

// Enter on a chosen criterion left empty brings its box up once: the real box, answered with
// Enter on its OK, does not come back (the key that opened it reaches the window after it has
// closed, when no control has the keys yet). In Export mode too, where Escape closes the window.
TEST_F(SelProcFormTest, EnterOnAnEmptyCriterionShowsItsBoxOnceAndEscapeClosesTheWindow) {
    addLibrary();
    for (Mode mode : {Mode::Edit, Mode::Save}) {
        SCOPED_TRACE(static_cast<int>(mode));
        open(mode);
        common::QtDialogService real(form.get());
        testsupport::showThroughRealBoxes(dialogs, real);
        ASSERT_TRUE(testsupport::showActive(*form));
        form->ToggleCriterion(Criterion::Number);
        QWidget* entry = QApplication::focusWidget();
        ASSERT_EQ(entry, child<QLineEdit>("NoText"));
        dialogs.expectMessage(QStringLiteral("Unspecified Search Information"));
        QTest::keyClick(entry, Qt::Key_Return);
        dialogs.verify();
        EXPECT_FALSE(form->ResultsShown());

        const int closedBefore = closed;
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() != nullptr; },
                                           QStringLiteral("the keys back in the search window")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(closed, closedBefore + 1);
        EXPECT_FALSE(form->isVisible());
        dialogs.showAs = nullptr;
    }
}

// The results face is shown in place of the search face, which is hidden: from the keyboard
// no access key and no Tab stop of the search face is reached, and Re-Search gives the
// search face back with the keyboard in it.
TEST_F(SelProcFormTest, TheHiddenSearchFaceTakesNoKeyWhileTheResultsAreShown) {
    addLibrary();
    open(Mode::Print);
    ASSERT_TRUE(testsupport::showActive(*form));
    form->StartSearch();
    ASSERT_TRUE(form->ResultsShown());
    QWidget* results = child<QWidget>("SERRESPANEL");
    ASSERT_EQ(QApplication::focusWidget(), child<QListView>("MSQLIST"));
    // Tab goes round the results face's controls only.
    QStringList stops;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        stops << focus->objectName();
        EXPECT_TRUE(results->isAncestorOf(focus)) << focus->objectName().toStdString();
    }
    EXPECT_TRUE(stops.contains("SERRESACCBUT")) << stops.join(' ').toStdString();
    // Re-Search by its key: the search face again, the keyboard on its Start Search.
    child<QPushButton>("SERRESCANBUT")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(form->ResultsShown());
    EXPECT_TRUE(results->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>("FINDBUT"));
    // Alt+E is the results face's Exit alone once more results are shown: one press closes.
    form->StartSearch();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(testsupport::keyClicksDone()); // the pressed button is drawn before it clicks
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(main.menuOn);
}

// The line drawn current in the list that has the keyboard is the chosen line: a search that
// finds one procedure offers it chosen, and Accept (its button, or Enter) takes it, in the
// single-choice list of Edit and the multiple-choice list of the other modes alike. A line
// the engineer then leaves unselected with Ctrl and a click stays so: Accept says nothing is
// chosen and gives the keys back to the list.
TEST_F(SelProcFormTest, TheLineDrawnCurrentIsTheOneAcceptTakes) {
    addLibrary();
    for (const Mode mode : {Mode::Edit, Mode::Delete}) {
        SCOPED_TRACE(modeWord(mode).toStdString());
        open(mode);
        ASSERT_TRUE(testsupport::showActive(*form));
        form->ToggleCriterion(Criterion::Manufacturer);
        form->SetEntry(Criterion::Manufacturer, QStringLiteral("Fluke"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(form->ResultsShown());
        ASSERT_EQ(form->ShownLines().size(), 1);
        QListView* list = form->ShownList();
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(list->currentIndex().row(), 0);
        ASSERT_EQ(form->ChosenLines().size(), 1u);
        if (mode == Mode::Edit) {
            child<QPushButton>("SERRESACCBUT")->click();
            EXPECT_EQ(operations.opened, QStringList{"proc10 Digital Multimeter"});
            continue;
        }
        // Taken back with Ctrl and a click: nothing is chosen, and Enter says so.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
        EXPECT_TRUE(form->ChosenLines().empty());
        dialogs.expectMessage(QStringLiteral("Error - No Procedures Selected"));
        QTest::keyClick(list, Qt::Key_Return);
        dialogs.verify();
        ASSERT_EQ(QApplication::focusWidget(), list) << "the keys back in the list after the box";
        // Chosen again by the keys: the question names it.
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(form->ChosenLines().size(), 1u);
        dialogs.expectMessage(QStringLiteral("Confirm DELETE Selected Procedures"), MsgAnswer::No);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(dialogs.last().text.contains(QRegularExpression(QStringLiteral("\\b10 +Fluke +8846A"))))
            << dialogs.last().text.toStdString();
    }
}

// Tab walks the results face as it stands: the list, Print List below it, then the bottom row
// left to right, with the buttons each mode shows. On either face every button has an access
// key, none given twice.
TEST_F(SelProcFormTest, TabWalksTheResultsAsTheyStand) {
    addLibrary();
    const struct {
        Mode mode;
        QStringList stops;
    } cases[] = {
        {Mode::Edit, {"QLIST", "PrintBut", "SERRESEXITBUT", "SERRESCANBUT", "UpdateBut", "SERRESACCBUT"}},
        {Mode::Delete,
         {"MSQLIST", "PrintBut", "SERRESEXITBUT", "SERRESCANBUT", "SERRESACCALLBUT", "SERRESACCBUT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(modeWord(c.mode).toStdString());
        open(c.mode);
        ASSERT_TRUE(testsupport::showActive(*form));
        EXPECT_EQ(testsupport::buttonsWithoutAccessKey(form.get()), QStringList());
        EXPECT_EQ(testsupport::repeatedAccessKeys(form.get()), QStringList());
        form->StartSearch();
        ASSERT_EQ(QApplication::focusWidget(), form->ShownList());
        EXPECT_EQ(testsupport::buttonsWithoutAccessKey(form.get()), QStringList());
        const QList<QWidget*> walk = testsupport::tabWalk();
        QStringList stops;
        for (const QWidget* w : walk)
            stops << w->objectName();
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(testsupport::tabOrderFaults(form.get(), walk), QStringList());
        EXPECT_EQ(testsupport::repeatedAccessKeys(form.get()), QStringList());
    }
}

// An entry matches the whole field unless * stands for characters: "Fluk" finds nothing,
// "Fluk*" finds Fluke. While a criterion is chosen the tip says so, within its room.
TEST_F(SelProcFormTest, AnEntryMatchesTheWholeFieldAndTheTipSaysHowTheStarWorks) {
    addLibrary();
    open(Mode::Edit);
    auto* tip = child<QLabel>("AddTipText");
    const QString chooseTip = tip->text();
    EXPECT_FALSE(chooseTip.contains(QLatin1Char('*')));
    form->ToggleCriterion(Criterion::Manufacturer);
    EXPECT_TRUE(tip->text().contains(QStringLiteral("* stands for any characters")))
        << tip->text().toStdString();
    EXPECT_LE(tip->heightForWidth(tip->width()), tip->height());
    EXPECT_EQ(testsupport::repeatedAccessKeys(form.get()), QStringList());

    form->SetEntry(Criterion::Manufacturer, QStringLiteral("Fluk"));
    dialogs.expectMessage(QStringLiteral("No Procedures found matching search parameters."));
    form->StartSearch();
    EXPECT_FALSE(form->ResultsShown());
    form->SetEntry(Criterion::Manufacturer, QStringLiteral("Fluk*"));
    form->StartSearch();
    ASSERT_TRUE(form->ResultsShown());
    EXPECT_EQ(form->ShownLines().size(), 1);

    form->ReSearch();
    form->ToggleCriterion(Criterion::Manufacturer);
    EXPECT_EQ(tip->text(), chooseTip);
}

TEST_F(SelProcFormTest, ALineWithoutANumberIsListedButNotOpened) {
    addRegistryRow(procedures(), QVariant(), "No number", "Maker", "Model", "1.0");
    addRegistryRow(procedures(), QStringLiteral("x7"), "Text number", "Maker", "Model", "1.0");
    open(Mode::Edit);
    form->StartSearch();
    ASSERT_EQ(form->ShownLines().size(), 2);
    EXPECT_TRUE(form->ShownLines()[0].startsWith(QStringLiteral("     \u00A6 No number")));
    for (int row : {0, 1}) {
        child<QListView>("QLIST")->clearSelection();
        choose(child<QListView>("QLIST"), {row});
        dialogs.expectMessage(QStringLiteral("Reference file error"));
        form->Accept(false);
        EXPECT_TRUE(child<QPushButton>("SERRESACCBUT")->isEnabled());
    }
    EXPECT_TRUE(operations.opened.isEmpty());
}

// Update compacts and upgrades the procedure of the chosen line; without a chosen line, or on
// a line without a number, it only says why.
TEST_F(SelProcFormTest, UpdateWorksOnTheChosenLinesProcedure) {
    addLibrary();
    addRegistryRow(procedures(), QVariant(), "No number", "Maker", "Model", "1.0");
    open(Mode::Edit);
    form->StartSearch();
    ASSERT_EQ(form->ShownLines().size(), 4);
    QListView* list = child<QListView>("QLIST");
    QPushButton* update = child<QPushButton>("UpdateBut");
    ASSERT_TRUE(update->isVisible());

    dialogs.expectMessage(QStringLiteral("Please select a procedure to update."));
    update->click();
    dialogs.verify();

    choose(list, {0}); // the row without a number sorts first
    dialogs.expectMessage(QStringLiteral("Reference file error"));
    update->click();
    dialogs.verify();

    list->clearSelection();
    choose(list, {3});
    dialogs.expectMessage(QStringLiteral("Procedure proc10 updated."));
    update->click();
    dialogs.verify();
    EXPECT_TRUE(QFile::exists(procedures() + QStringLiteral("/proc10.BAK")));
    EXPECT_FALSE(QFile::exists(procedures() + QStringLiteral("/proc3.BAK")));
    EXPECT_TRUE(form->ResultsShown());
}

// In the laboratory's language the search takes its captions and texts from its row; a key
// the row lacks, or a language the database has no row for, keeps the English text.
TEST_F(SelProcFormTest, InTheLaboratorysLanguageTheSearchUsesItsRow) {
    const QString db = at(QStringLiteral("Languages/Deutsch.mdb"));
    const QString t = QStringLiteral("SRScreen 14");
    testsupport::writeLanguageDatabase(db, QStringLiteral("Deutsch"),
                                       {{t, "Procedure Number", "Verfahrensnummer"},
                                        {t, "Start Search", "&Suchen"},
                                        {t, "Match", "Treffer"},
                                        {t, "Ordered By Manufacturer", "Nach Hersteller"},
                                        {t, "Select Procedure", "Verfahren"},
                                        {t, "Edit", "Bearbeiten"},
                                        {t, "Mode", "Modus"},
                                        {t, "SearchFailMsg", "Es fehlt :"},
                                        {t, "SearchFailTitle", "Suche unvollständig"},
                                        {t, "NoProcMsg", "Keine Verfahren gefunden."},
                                        {t, "ProcSComp", "Suche beendet"},
                                        {t, "Accreditation", "DAkkS"},
                                        {t, "Exit", "&Beenden"},
                                        {t, "Are You Sure", "Sicher"},
                                        {t, "Confirm", "Bestätigen"},
                                        {t, "Delete", "Löschen"},
                                        {t, "Selected Procedures", "gewählte Verfahren"},
                                        {t, "NoneSelectMsg", "Bitte Verfahren wählen"}});
    ctx.LangName = QStringLiteral("Deutsch");
    ctx.LangDbFile = db;
    addLibrary();
    open(Mode::Edit);
    EXPECT_EQ(form->windowTitle(), "Verfahren [Bearbeiten Modus]");
    EXPECT_EQ(child<QPushButton>("NoBut")->text(), "Verfahrensnummer");
    EXPECT_EQ(child<QGroupBox>("NoFrame")->title(), "Verfahrensnummer");
    EXPECT_EQ(child<QPushButton>("VerBut")->text(), "&Version Number"); // not in the row
    EXPECT_EQ(child<QPushButton>("EXITBUT")->text(), "&Beenden");
    EXPECT_EQ(child<QPushButton>("SERRESEXITBUT")->text(), "&Beenden");
    EXPECT_EQ(child<QCheckBox>("NAMOpt")->text(), "DAkkS");

    // The missing-entry box: the row's heading and each criterion's key text (or English).
    form->ToggleCriterion(Criterion::Number);
    form->ToggleCriterion(Criterion::Model);
    dialogs.expectMessage(QStringLiteral("Suche unvollständig"));
    form->StartSearch();
    EXPECT_EQ(dialogs.last().text, "Es fehlt :\nVerfahrensnummer\nModel Number");

    // No match with only the accredited tick: the accreditation word before the caption.
    form->ToggleCriterion(Criterion::Model);
    form->SetEntry(Criterion::Number, QStringLiteral("99"));
    form->SetTicks(false, true);
    dialogs.expectMessage(QStringLiteral("DAkkS Suche beendet"));
    form->StartSearch();
    EXPECT_EQ(dialogs.last().text, "Keine Verfahren gefunden.");

    form->ToggleCriterion(Criterion::Number);
    form->SetTicks(true, true);
    form->SetOrder(Criterion::Manufacturer);
    form->StartSearch();
    ASSERT_TRUE(form->ResultsShown());
    EXPECT_EQ(child<QLabel>("MATCHLAB")->text(), "3 Treffer");
    EXPECT_EQ(child<QLabel>("OrderLab")->text(), "Nach Hersteller");
    EXPECT_EQ(child<QPushButton>("FINDBUT")->text(), "&Suchen");

    // Accept's boxes and question in the row's words.
    open(Mode::Delete);
    form->StartSearch();
    dialogs.expectMessage(QStringLiteral("Bitte Verfahren wählen"));
    form->Accept(false);
    choose(child<QListView>("MSQLIST"), {0});
    dialogs.expectMessage(QStringLiteral("Bestätigen Löschen gewählte Verfahren"), MsgAnswer::No);
    form->Accept(false);
    EXPECT_TRUE(dialogs.last().text.startsWith("Sicher - Löschen gewählte Verfahren\n\n"));
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()).size(), 3u);

    // A language the database has no row for: English throughout.
    ctx.LangName = QStringLiteral("Francais");
    open(Mode::Delete);
    EXPECT_EQ(form->windowTitle(), "Select Procedures [Delete Mode]");
    EXPECT_EQ(child<QPushButton>("NoBut")->text(), "&Procedure Number");
}

// Each criterion's button paints as a push button whose palette gives its caption the
// colour: navy or steel blue, red while chosen, with the keyboard in it or not.
TEST_F(SelProcFormTest, CriterionButtonsPaintAsButtonsOfTheirCaptionColour) {
    open(Mode::Edit);
    ASSERT_TRUE(testsupport::showActive(*form)); // the keyboard can be put in its buttons
    const QColor navy(0, 0, 0x80), steel(0x13, 0x65, 0x9F), red(255, 0, 0);
    const auto paintedAlike = [&](QPushButton* button, const QColor& colour, bool focused) {
        QPushButton plain(button->text(), button->parentWidget());
        plain.setGeometry(button->geometry());
        QPalette palette = plain.palette();
        palette.setColor(QPalette::ButtonText, colour);
        plain.setPalette(palette);
        plain.show();
        if (focused)
            button->setFocus();
        const QImage painted = button->grab().toImage();
        if (focused)
            plain.setFocus();
        EXPECT_EQ(button->hasFocus() || plain.hasFocus(), focused);
        return painted == plain.grab().toImage();
    };
    const std::pair<Criterion, QColor> criteria[] = {
        {Criterion::Number, navy},       {Criterion::Version, steel}, {Criterion::Manufacturer, navy},
        {Criterion::Description, steel}, {Criterion::Model, steel},   {Criterion::Date, steel}};
    const char* names[] = {"NoBut", "VerBut", "ManuBut", "TypeBut", "ModBut", "IDBut"};
    for (const auto& [criterion, colour] : criteria) {
        auto* button = child<QPushButton>(names[static_cast<int>(criterion)]);
        SCOPED_TRACE(button->objectName().toStdString());
        for (bool focused : {false, true}) {
            EXPECT_TRUE(paintedAlike(button, colour, focused));
            form->ToggleCriterion(criterion);
            EXPECT_TRUE(paintedAlike(button, red, focused));
            form->ToggleCriterion(criterion);
        }
    }
}

// Each criterion's caption keeps the room the style gives a push button's caption from its
// edges (the button is at least as wide as it asks to be), and no button reaches the order
// option beside it.
TEST_F(SelProcFormTest, CriterionButtonsHoldTheirCaptionsWithTheirMargins) {
    open(Mode::Edit);
    for (const char* name : {"NoBut", "VerBut", "ManuBut", "TypeBut", "ModBut", "IDBut"}) {
        auto* button = child<QPushButton>(name);
        SCOPED_TRACE(name);
        EXPECT_GE(button->width(), button->sizeHint().width());
        for (int i = 0; i < 6; ++i) {
            const QWidget* order =
                child<QWidget>(QStringLiteral("ORDEROPT_%1").arg(i).toLatin1().constData());
            EXPECT_LT(button->geometry().right(), order->geometry().left());
        }
    }
}

// Each pick list offers its file's items when its criterion is chosen, as the file then
// stands; Enter in a list starts the search as in any other control of the search face, and
// Tab reaches the lists shown before the ticks.
TEST_F(SelProcFormTest, PickListsFromTheCertificatesFolder) {
    writeFile(certificates() + QStringLiteral("/Manufacturers.txt"), "Tektronix\r\n");
    open(Mode::Edit);
    writeFile(certificates() + QStringLiteral("/Manufacturers.txt"),
              "Tektronix, \"Keysight, Inc\"\r\n  Fluke\r\n");
    ASSERT_TRUE(testsupport::showActive(*form));
    form->ToggleCriterion(Criterion::Manufacturer);
    form->ToggleCriterion(Criterion::Description);
    auto* makers = child<QListWidget>("MANULIST");
    ASSERT_EQ(makers->count(), 3);
    EXPECT_EQ(makers->item(0)->text(), QStringLiteral("Fluke"));
    EXPECT_EQ(makers->item(1)->text(), QStringLiteral("Keysight, Inc"));
    emit makers->itemClicked(makers->item(1));
    EXPECT_EQ(child<QLineEdit>("MANUTEXT")->text(), QStringLiteral("Keysight, Inc"));
    // The missing description list is made empty.
    EXPECT_EQ(child<QListWidget>("TYPELIST")->count(), 0);
    EXPECT_TRUE(QFile::exists(certificates() + QStringLiteral("/Descriptions.txt")));
    EXPECT_EQ(child<QLineEdit>("TYPETEXT")->maxLength(), 40);

    QStringList stops;
    for (const QWidget* w : testsupport::tabWalk())
        stops << w->objectName();
    EXPECT_TRUE(stops.contains(QStringLiteral("MANULIST")) && stops.contains(QStringLiteral("TYPELIST")))
        << stops.join(' ').toStdString();
    EXPECT_LT(stops.indexOf(QStringLiteral("MANULIST")), stops.indexOf(QStringLiteral("TYPELIST")));
    EXPECT_LT(stops.indexOf(QStringLiteral("TYPELIST")), stops.indexOf(QStringLiteral("COMOpt")));
    child<QLineEdit>("MANUTEXT")->clear();
    makers->setFocus();
    dialogs.expectMessage(QStringLiteral("Unspecified Search Information"));
    QTest::keyClick(makers, Qt::Key_Return);
    dialogs.verify();
}

// The manufacturers' list offers the laboratory's own names and every manufacturer the
// registry's procedures name besides, as stored, once whatever its letter case and never a
// blank one; a name chosen from it finds that manufacturer's procedures. The program keeps
// the registry's names between openings of the window: a window opened after a change to the
// registry (by another program, or by this one) offers the names as they now stand.
TEST_F(SelProcFormTest, TheManufacturersListAlsoOffersTheRegistrysManufacturers) {
    writeFile(certificates() + QStringLiteral("/Manufacturers.txt"), "Keysight\r\n  FLUKE\r\n");
    addLibrary(); // Fluke, Tektronix, Thurlby
    addRegistryRow(procedures(), "4", "Oscilloscope", "TEKTRONIX", "TDS 220", "1.0");
    addRegistryRow(procedures(), "5", "Decade box", "   ", "D1", "1.0");
    addRegistryRow(procedures(), "6", "Counter", QVariant(), "C1", "1.0");
    const auto offered = [this] {
        if (!form->CriterionSelected(Criterion::Manufacturer))
            form->ToggleCriterion(Criterion::Manufacturer);
        auto* makers = child<QListWidget>("MANULIST");
        QStringList names;
        for (int i = 0; i < makers->count(); ++i)
            names << makers->item(i)->text();
        return names;
    };
    open(Mode::Edit);
    EXPECT_EQ(offered(), (QStringList{"FLUKE", "Keysight", "Tektronix", "Thurlby"}));

    auto* makers = child<QListWidget>("MANULIST");
    emit makers->itemClicked(makers->findItems(QStringLiteral("Thurlby"), Qt::MatchExactly).value(0));
    form->StartSearch();
    ASSERT_EQ(form->ShownLines().size(), 1);
    EXPECT_TRUE(form->ShownLines()[0].startsWith(QStringLiteral("3    \u00A6 Power Supply")));

    open(Mode::Edit);
    EXPECT_EQ(offered(), (QStringList{"FLUKE", "Keysight", "Tektronix", "Thurlby"}));
    addRegistryRow(procedures(), "7", "Calibrator", "Wavetek", "9100", "1.0"); // another connection
    open(Mode::Edit);
    EXPECT_EQ(offered(), (QStringList{"FLUKE", "Keysight", "Tektronix", "Thurlby", "Wavetek"}));
    common::repositories::RegistryRepository registry(*ctx.Databases, procedures(),
                                                      common::db::Database::Mode::ReadWrite);
    auto row = registry.procedureRow(QStringLiteral("7"));
    ASSERT_TRUE(row.ok());
    row.value().MANUFACTURER = QStringLiteral("Datron");
    ASSERT_TRUE(registry.updateEntry(QStringLiteral("7"), row.value()).ok());
    open(Mode::Edit);
    EXPECT_EQ(offered(), (QStringList{"Datron", "FLUKE", "Keysight", "Tektronix", "Thurlby"}));
}

// The modes that choose several lines show their hint after the sign for information, a
// picture within its place: not a letter standing alone.
TEST_F(SelProcFormTest, TheMultipleChoiceHintFollowsTheInformationSign) {
    addLibrary();
    open(Mode::Delete);
    form->StartSearch();
    auto* sign = child<QLabel>("LightPic");
    ASSERT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->text(), QString());
    ASSERT_FALSE(sign->pixmap().isNull());
    const QSize drawn = sign->pixmap().deviceIndependentSize().toSize();
    EXPECT_GT(drawn.width(), 0);
    EXPECT_LE(drawn.width(), sign->width());
    EXPECT_LE(drawn.height(), sign->height());
    EXPECT_LT(sign->geometry().right(), child<QLabel>("MultiLab_0")->geometry().left());
}

TEST_F(SelProcFormTest, PrintListPrintsTheShownList) {
    testsupport::FakePrintSystem printSystem; // answering, with no queue: a PDF file is printed
    addLibrary();
    for (Mode mode : {Mode::Edit, Mode::Print}) {
        open(mode);
        form->StartSearch();
        const QString pdf = temp.file(QStringLiteral("list-%1.pdf").arg(modeWord(mode)));
        dialogs.expectMessage(QStringLiteral("Print List"), MsgAnswer::Yes);
        dialogs.expectPrinter(QStringLiteral("Print List"), common::PrinterChoice{{}, 1, pdf});
        form->PrintList();
        EXPECT_GT(QFileInfo(pdf).size(), 0) << modeWord(mode).toStdString();
        EXPECT_EQ(form->ShownList()->objectName(),
                  mode == Mode::Edit ? QStringLiteral("QLIST") : QStringLiteral("MSQLIST"));
        dialogs.expectMessage(QStringLiteral("Print List"), MsgAnswer::No);
        form->PrintList();
    }
}

TEST_F(SelProcFormTest, DeleteOfTheChosenLinesClosesTheWindow) {
    addLibrary();
    open(Mode::Delete);
    form->StartSearch();
    choose(child<QListView>("MSQLIST"), {0, 2});
    dialogs.expectMessage(QStringLiteral("Confirm DELETE Selected Procedures"), MsgAnswer::Yes);
    form->Accept(false);
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), std::vector<QString>{"3"});
    EXPECT_FALSE(QFile::exists(procedures() + QStringLiteral("/proc10.MDB")));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(main.menuOn);
    EXPECT_EQ(main.progress, (std::vector<int>{50, 100, 0}));
}

// Before a procedure goes, its question says how many units of the results database keep its
// number (stored as the number or as "PROC" and the number, in any case), each procedure's
// count on a line of its own; that none does, or that it cannot be known.
TEST_F(SelProcFormTest, TheDeleteQuestionSaysHowManyUnitsUseEachProcedure) {
    addLibrary();
    {
        auto results = common::schema::openDatabase(certificates(), common::schema::kResultsDatabaseFile);
        const char* const stored[] = {"10", "PROC10", " proc10 ", "3", "2", "PROC30", "x"};
        int n = 0;
        for (const char* procedure : stored)
            results
                .query(QStringLiteral("INSERT INTO Instruments (Inst_ID, Procedure) VALUES ('U%1', '%2')")
                           .arg(++n)
                           .arg(QLatin1String(procedure)))
                .exec();
    }
    open(Mode::Delete);
    form->StartSearch();
    const QString told = QStringLiteral("Units of the results database use these procedures:\n");
    const struct {
        std::vector<int> rows; // in the list's order: proc2, proc3, proc10
        QStringList lines;
    } cases[] = {
        {{0, 2}, {"proc2   1 unit", "proc10  3 units"}},
        {{1}, {"proc3   1 unit"}},
    };
    for (const auto& c : cases) {
        auto* list = child<QListView>("MSQLIST");
        list->clearSelection();
        for (const int row : c.rows)
            choose(list, {row});
        dialogs.expectMessage(QStringLiteral("Confirm DELETE Selected Procedures"), MsgAnswer::No);
        form->Accept(false);
        const QString text = dialogs.last().text;
        ASSERT_TRUE(text.contains(told)) << text.toStdString();
        QStringList lines = text.section(told, 1).split('\n');
        lines = lines.mid(0, static_cast<int>(c.lines.size()));
        for (QString& line : lines)
            line = line.trimmed();
        EXPECT_EQ(lines, c.lines) << text.toStdString();
        EXPECT_TRUE(text.endsWith("the run program then says that it is for another model."));
    }
    EXPECT_EQ(stenrowtest::registeredNumbers(procedures()).size(), 3u) << "nothing deleted";

    // None of them used.
    {
        auto results = common::schema::openDatabase(certificates(), common::schema::kResultsDatabaseFile);
        results.exec(QStringLiteral("DELETE FROM Instruments"));
    }
    child<QListView>("MSQLIST")->clearSelection();
    choose(child<QListView>("MSQLIST"), {0});
    dialogs.expectMessage(QStringLiteral("Confirm DELETE Selected Procedures"), MsgAnswer::No);
    form->Accept(false);
    EXPECT_TRUE(dialogs.last().text.endsWith("\n\nNo unit of the results database uses these procedures."))
        << dialogs.last().text.toStdString();

    // No results database to read.
    ctx.Databases->closeAll();
    ASSERT_TRUE(QFile::remove(certificates() + "/" + common::schema::kResultsDatabaseFile));
    dialogs.expectMessage(QStringLiteral("Confirm DELETE Selected Procedures"), MsgAnswer::No);
    form->Accept(false);
    EXPECT_TRUE(dialogs.last().text.contains(
        "\n\nWhether units of the results database use these procedures is not known: "))
        << dialogs.last().text.toStdString();
    dialogs.verify();
}

TEST_F(SelProcFormTest, Screenshots) {
    if (qEnvironmentVariable("STENROW_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "STENROW_SCREENSHOT_DIR not set";
    addLibrary();
    for (int n = 20; n < 40; ++n)
        addRegistryRow(procedures(), QString::number(n), QStringLiteral("Instrument %1").arg(n), "Maker", "M",
                       "1.0");
    for (Mode mode : {Mode::Edit, Mode::Delete}) {
        open(mode);
        form->ToggleCriterion(Criterion::Manufacturer);
        form->ToggleCriterion(Criterion::Model);
        screenshot(form.get(), QStringLiteral("selproc-search-%1.png").arg(modeWord(mode).toLower()));
        form->ToggleCriterion(Criterion::Manufacturer);
        form->ToggleCriterion(Criterion::Model);
        form->StartSearch();
        choose(form->ShownList(), {1});
        screenshot(form.get(), QStringLiteral("selproc-results-%1.png").arg(modeWord(mode).toLower()));
    }
}

} // namespace sel_proc_form_test
