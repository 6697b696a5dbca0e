// The oscilloscope, power supply and pressure pages as the user meets them: opened from the
// chooser in the main window, filled through their controls, built, and the preview of the
// pressure points.
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/wizards/forms/AutoPI.h"
#include "procedure-editor/wizards/forms/AutoPSU.h"
#include "procedure-editor/wizards/forms/AutoScope.h"
#include "procedure-editor/wizards/forms/GraphForm.h"

#include "common/gui/KeyboardRules.h"

#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "StenrowWindows.h"
#include "Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace wizard_pages_test {

using common::MsgAnswer;
using stenrow::Wizard;

// Fixture for the wizard pages in the main window. Its helpers work through object names, as the
// tests have no other handle on most controls. A page belongs to the main window, so pointers to
// it and its controls hold only until it is closed and its deferred deletion is delivered.
class WizardPagesTest : public stenrowtest::StenrowWindowsFixture {
protected:
    // The newest window comes last. The cast accepts a base class too, so tests that loop over
    // different pages ask for WizardForm and those that need a page's own methods ask for its
    // class. Null means no window, or a page of another class.
    template <class Page> Page* openPage() {
        const auto pages = menu()->MdiArea()->subWindowList();
        return pages.isEmpty() ? nullptr : qobject_cast<Page*>(pages.back()->widget());
    }
    // Opens the page of chooser button `button` and returns it.
    template <class Page> Page* fromChooser(int button) {
        testsupport::whenModalUp(QStringLiteral("the wizard chooser"), [button](QWidget* modal) {
            auto* b = modal->findChild<QPushButton*>(QStringLiteral("AutoBut_%1").arg(button));
            ASSERT_TRUE(b);
            b->click();
        });
        // Returns only after the handler registered above has clicked its button and so ended the
        // modal chooser. By then the page is open.
        windows.ShowWizardChooser();
        return openPage<Page>();
    }
    // Looks a control up by type and name. The function returns a value, so GoogleTest's ASSERT
    // cannot be used in it: a missing control is recorded as a failure and null is returned.
    template <class W> static W* child(QWidget* page, const char* name) {
        auto* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Selects the entry when the list has exactly this text, and otherwise types it into the edit
    // field. Tests can therefore pass values the list does not offer, such as 60MHz.
    static void choose(QWidget* page, const char* combo, const QString& text) {
        auto* box = child<QComboBox>(page, combo);
        const int at = box->findText(text);
        if (at >= 0)
            box->setCurrentIndex(at);
        else
            box->setEditText(text);
    }
    // setText replaces the whole content at once and, unlike real key strokes, does not emit
    // textEdited. Tests about typing itself use QTest::keyClicks instead.
    static void type(QWidget* page, const char* box, const QString& text) {
        child<QLineEdit>(page, box)->setText(text);
    }
    static void header(QWidget* page) {
        child<QComboBox>(page, "MANUTEXT")->setEditText("Maker");
        type(page, "MODTEXT", "M1");
        type(page, "VERTEXT", "1.00");
    }
    // Activates the page's window again, as a user coming back to it does.
    void activateAgain(QWidget* page) {
        auto* sub = menu()->MdiArea()->subWindowList().back();
        // Clearing the active window first makes the next call a real change; setting the window
        // that is already active would signal nothing. Hiding and showing the page then gives it a
        // new show event as well, so code tied to either event runs a second time.
        menu()->MdiArea()->setActiveSubWindow(nullptr);
        menu()->MdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        page->hide();
        page->show();
        QApplication::processEvents();
    }
};

// Opens four pages by their chooser buttons and checks title, locked commands and room for the
// controls. Buttons 6 and 7 get further checks, because the two pressure pages share controls and
// differ in which of them they show.
TEST_F(WizardPagesTest, EveryPageOpensFromTheChooserWithItsLayout) {
    const struct {
        int button;
        const char* title;
        const char* shot;
    } cases[] = {{1, "Procedure Builder Wizard : Oscilloscope", "AutoScope.png"},
                 {9, "Procedure Builder Wizard : Power Supply Unit", "AutoPSU.png"},
                 {6, "Procedure Builder Wizard : Pressure Indicator", "AutoPI.png"},
                 {7, "Procedure Builder: Pressure Transmitter", "AutoPT.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The base class is asked for because the four buttons open pages of different classes.
        auto* page = fromChooser<stenrow::WizardForm>(c.button);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->windowTitle(), c.title);
        EXPECT_FALSE(commandsOn());
        screenshot(menu(), QString(c.shot));
        // Nothing a page shows is cut: each control gets at least the room it asks for.
        for (auto* w : page->findChildren<QWidget*>()) {
            // A combo's own editor is sized by the combo.
            if (!w->isVisibleTo(page) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            // A plain widget without a layout reports a minimum size hint of -1 and passes by
            // itself, so in effect the check covers controls that have a text or content to fit.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
        // The transmitter shows the OPPanel frame and hides GenChk_1, and the indicator does the
        // reverse. Each also enters its own instrument type as the manufacturer text.
        if (c.button == 7) {
            EXPECT_TRUE(child<QGroupBox>(page, "OPPanel")->isVisibleTo(page));
            EXPECT_FALSE(child<QCheckBox>(page, "GenChk_1")->isVisibleTo(page));
            EXPECT_EQ(child<QLabel>(page, "Step1Lab")->text(), "Transmitter Input Range");
            EXPECT_EQ(page->Manufacturers()->currentText(), "Pressure Transmitter");
        } else if (c.button == 6) {
            EXPECT_FALSE(child<QGroupBox>(page, "OPPanel")->isVisibleTo(page));
            EXPECT_TRUE(child<QCheckBox>(page, "GenChk_1")->isVisibleTo(page));
            EXPECT_EQ(page->Manufacturers()->currentText(), "Pressure Indicator");
        }
        page->Exit();
        // Delivers the posted deletion, so the closed page is gone before the next round opens its
        // own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(commandsOn());
    }
}

// Tab walks each page as it is laid out, from the header row: the options, the page's own
// frames (the range grid first) top to bottom and a row left to right, then Build and Exit.
// Build and Exit each have an access key; no page gives one twice, or one of a menu of the
// main window open beside it (Help, User Login).
TEST_F(WizardPagesTest, TabWalksEachPageAsItIsLaidOutAndReachesBuildAndExitLast) {
    for (const Wizard w : {Wizard::Meter, Wizard::Scope, Wizard::PowerSupply, Wizard::ContinuityInsulation,
                           Wizard::Rcd, Wizard::Loop, Wizard::Pat, Wizard::ProcessControl,
                           Wizard::PressureIndicator, Wizard::PressureTransmitter}) {
        SCOPED_TRACE(static_cast<int>(w));
        windows.ShowWizard(w);
        auto* page = openPage<stenrow::WizardForm>();
        ASSERT_TRUE(page);
        // Keyboard focus needs an active window, so without this the setFocus below would have no
        // effect.
        ASSERT_TRUE(testsupport::showActive(*menu()));
        // The walk starts from the focused control, so the focus is put on the first box of the
        // header row.
        page->Manufacturers()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), page->Manufacturers());
        QList<QWidget*> walk = testsupport::tabWalk();
        // The page's own controls, up to where Tab leaves the page for the main window.
        const auto out =
            std::find_if(walk.begin(), walk.end(), [&](QWidget* c) { return !page->isAncestorOf(c); });
        // Cuts the walk at the first control outside the page. If Tab never leaves the page, the
        // search ends at the end of the list and nothing is removed.
        walk.erase(out, walk.end());
        QStringList stops;
        for (const QWidget* c : walk)
            stops << c->objectName();
        // The header takes three stops and Build and Exit two, so six is the least that includes a
        // control of the page's own. It also keeps the two slices below from overlapping.
        ASSERT_GE(stops.size(), 6) << stops.join(u' ').toStdString();
        EXPECT_EQ(stops.mid(0, 3), QStringList({"MANUTEXT", "MODTEXT", "VERTEXT"}));
        EXPECT_EQ(stops.mid(stops.size() - 2), QStringList({"BUILDBUT", "EXITBUT"}));
        EXPECT_EQ(testsupport::tabOrderFaults(page, walk), QStringList());
        EXPECT_EQ(testsupport::repeatedAccessKeys(page), QStringList());
        EXPECT_EQ(testsupport::keysSharedWithMenuBar(page), QStringList());
        // isNull() is true for a caption without an access key, so both buttons are required to
        // have one.
        for (const char* button : {"BUILDBUT", "EXITBUT"})
            EXPECT_FALSE(common::gui::accessKey(child<QPushButton>(page, button)->text()).isNull()) << button;
        // Every list of the page, as the page fills it, opens on its first Alt+Down on the value
        // it shows.
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(page), QStringList());
        page->Exit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Escape leaves every page as its Exit does, from a box of the header row and from a tick
// box of the page alike: the page closed and the main window's commands back.
TEST_F(WizardPagesTest, EscapeLeavesEveryPageAsExitDoes) {
    for (const Wizard w : {Wizard::Meter, Wizard::Scope, Wizard::PowerSupply, Wizard::ContinuityInsulation,
                           Wizard::Rcd, Wizard::Loop, Wizard::Pat, Wizard::ProcessControl,
                           Wizard::PressureIndicator, Wizard::PressureTransmitter}) {
        // A header box and a tick box are tried because a key press first goes to the control with
        // the focus, and either kind could treat Escape in its own way. Each start gets a newly
        // opened page, since Escape closes the one before.
        for (const char* start : {"MODTEXT", "UNCERTCHK"}) {
            SCOPED_TRACE(QStringLiteral("%1 from %2")
                             .arg(static_cast<int>(w))
                             .arg(QLatin1String(start))
                             .toStdString());
            windows.ShowWizard(w);
            auto* page = openPage<stenrow::WizardForm>();
            ASSERT_TRUE(page);
            ASSERT_TRUE(testsupport::showActive(*menu()));
            child<QWidget>(page, start)->setFocus();
            // Without this check a page that failed to take the focus would have Escape sent to
            // some other control, and the test would prove nothing about this one.
            ASSERT_EQ(QApplication::focusWidget(), child<QWidget>(page, start));
            EXPECT_FALSE(commandsOn());
            // Nothing has been changed on the page, so no message box is expected and the page
            // closes straight away.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(menu()->MdiArea()->subWindowList().isEmpty());
            EXPECT_TRUE(commandsOn());
        }
    }
}

// A page holding what the engineer typed is not thrown away by one Escape: it asks first, No
// keeps the page with its entries, Yes leaves it as Exit does. The header row's entries and a
// page's own tick count alike; after a build the page's entries are in the procedure.
TEST_F(WizardPagesTest, EscapeOnAPageHoldingWhatWasTypedAsksFirst) {
    for (const Wizard w : {Wizard::Meter, Wizard::Scope, Wizard::PowerSupply, Wizard::ContinuityInsulation,
                           Wizard::Rcd, Wizard::Loop, Wizard::Pat, Wizard::ProcessControl,
                           Wizard::PressureIndicator, Wizard::PressureTransmitter}) {
        // One entry from the header row and one tick box, so that a page which compared only one
        // kind of control would fail.
        for (const char* changed : {"MODTEXT", "UNCERTCHK"}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 changed")
                             .arg(static_cast<int>(w))
                             .arg(QLatin1String(changed))
                             .toStdString());
            windows.ShowWizard(w);
            auto* page = openPage<stenrow::WizardForm>();
            ASSERT_TRUE(page);
            ASSERT_TRUE(testsupport::showActive(*menu()));
            QWidget* box = child<QWidget>(page, changed);
            box->setFocus();
            // Real key strokes are used, as the engineer would make them: text for the line, and
            // Space, which flips a tick box whatever state it was in.
            if (auto* line = qobject_cast<QLineEdit*>(box))
                QTest::keyClicks(line, QStringLiteral("M-100"));
            else
                QTest::keyClick(box, Qt::Key_Space);
            // Brings both kinds of control down to one comparable text: the line's content, or 1
            // or 0 for the tick.
            const auto shown = [box] {
                if (auto* line = qobject_cast<QLineEdit*>(box))
                    return line->text();
                return QString::number(static_cast<QAbstractButton*>(box)->isChecked());
            };
            // Read back from the control instead of written as a constant, because the tick box's
            // new state depends on how the page opened.
            const QString typed = shown();

            dialogs.expectMessage("Discard Changes", common::MsgAnswer::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // A page closed by mistake would still be waiting for its deletion. Delivering it here
            // makes the count below show that.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(menu()->MdiArea()->subWindowList().size(), 1) << "No keeps the page";
            EXPECT_EQ(shown(), typed);
            EXPECT_FALSE(commandsOn());

            // The first answer changed nothing, so the same Escape asks again. Yes then closes the
            // page and gives the commands back.
            dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(menu()->MdiArea()->subWindowList().isEmpty());
            EXPECT_TRUE(commandsOn());
        }
    }
}

// The main window closed by the window manager over a page holding what was typed asks the
// page's own question first: No keeps the program and the page with its entries; Yes goes on to
// the quit question. A page as it opened leaves the quit question alone.
TEST_F(WizardPagesTest, TheMainWindowsCloseAsksAFilledPagesQuestionFirst) {
    // Tries to close the main window four times: with an untouched page, then with a filled one
    // answered No, Yes and No, and Yes twice. Only the last attempt may end the program, and the
    // signal spy counts that.
    windows.ShowWizard(Wizard::Meter);
    auto* page = openPage<stenrow::WizardForm>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(testsupport::showActive(*menu()));
    QSignalSpy ended(menu(), &stenrow::MenuForm::programEnded);
    dialogs.expectMessage("Stenrow", MsgAnswer::No);
    EXPECT_FALSE(testsupport::closeAsTheWindowManager(menu()));
    // Checked after each attempt, so that a question which was not asked is reported for the step
    // where it was due.
    dialogs.verify();

    type(page, "MODTEXT", "M-100");
    // No quit question is queued here: No to the page's question must stop the close before the
    // program gets that far.
    dialogs.expectMessage("Discard Changes", MsgAnswer::No);
    EXPECT_FALSE(testsupport::closeAsTheWindowManager(menu()));
    dialogs.verify();
    ASSERT_EQ(menu()->MdiArea()->subWindowList().size(), 1) << "No keeps the page";
    EXPECT_EQ(child<QLineEdit>(page, "MODTEXT")->text(), "M-100");

    dialogs.expectMessage("Discard Changes", MsgAnswer::Yes);
    // Yes to discarding does not end the program by itself; the quit question still decides, and
    // No to it refuses the close.
    dialogs.expectMessage("Stenrow", MsgAnswer::No);
    EXPECT_FALSE(testsupport::closeAsTheWindowManager(menu()));
    dialogs.verify();
    EXPECT_EQ(ended.size(), 0);

    // The page's question comes up again, so the earlier Yes did not throw the entries away when
    // quitting was then refused.
    dialogs.expectMessage("Discard Changes", MsgAnswer::Yes);
    dialogs.expectMessage("Stenrow", MsgAnswer::Yes);
    EXPECT_TRUE(testsupport::closeAsTheWindowManager(menu()));
    EXPECT_EQ(ended.size(), 1);
}

// Checks the list sizes when the page opens, after it is activated again and after a build that
// keeps it. A list filled a second time would grow or lose its selection.
TEST_F(WizardPagesTest, TheScopeListsAreFilledOnceAndTheSpanChosenIsBuilt) {
    windows.ShowWizard(Wizard::Scope);
    auto* page = openPage<stenrow::AutoScope>();
    ASSERT_TRUE(page);
    auto* from = child<QComboBox>(page, "AMPFROMLIST");
    EXPECT_EQ(from->count(), 19);
    // The first entry is blank and is the one selected, so the page opens without a span chosen.
    // The count of 19 includes it.
    EXPECT_EQ(from->itemText(0), "");
    EXPECT_EQ(from->currentText(), "");
    EXPECT_EQ(child<QComboBox>(page, "MAINTIMTOLIST")->count(), 31);
    EXPECT_EQ(child<QComboBox>(page, "CHANLIST")->count(), 9);
    EXPECT_EQ(child<QComboBox>(page, "BANDLIST_2")->count(), 14);

    header(page);
    choose(page, "CHANLIST", "2");
    choose(page, "AMPFROMLIST", "1V/Div");
    choose(page, "AMPTOLIST", "200mV/Div");
    // Given with a decimal comma; after the build the box shows 2.5, the form that was stored.
    choose(page, "AMPACCLIST", "2,5");
    choose(page, "BANDLIST_0", "60MHz"); // typed, not in the list
    child<QRadioButton>(page, "AmpChanOpt_1")->setChecked(true);
    // Done between choosing and building, so that refilling the lists on activation would lose the
    // choices made above.
    activateAgain(page);
    EXPECT_EQ(from->count(), 19);
    EXPECT_EQ(from->currentText(), "1V/Div");

    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::Yes);
    const auto out = page->Build();
    ASSERT_EQ(out.end, stenrow::wizards::BuildEnd::KeepPage) << out.build.reason.toStdString();
    auto db = common::db::Database::open(procedures() + "/proc1.MDB");
    QStringList titles;
    for (const auto& row : db.query("SELECT TEST_TITLE FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all())
        titles << row.text("TEST_TITLE");
    // Skips the first title and takes the next five. The span from 1V/Div to 200mV/Div gives three
    // tests, with the 500mV/Div step between the two ends filled in, and an untitled entry follows
    // them.
    EXPECT_EQ(titles.mid(1, 5),
              (QStringList{"CH:1 B/W test (main)", "CH:1 1V/Div", "CH:1 500mV/Div", "CH:1 200mV/Div", ""}));
    EXPECT_EQ(child<QComboBox>(page, "AMPACCLIST")->currentText(), "2.5"); // as stored
    EXPECT_EQ(from->count(), 19);
    EXPECT_EQ(from->currentText(), "1V/Div");
}

// Runs a refused build and then a good one on the same page. The accuracy boxes are rewritten in
// their stored form even by the refused one, so the user corrects the rest with those values
// already in view.
TEST_F(WizardPagesTest, ThePowerSupplyPageShowsItsAccuracyBoxesAsStoredEvenWhenRefused) {
    windows.ShowWizard(Wizard::PowerSupply);
    auto* page = openPage<stenrow::AutoPSU>();
    ASSERT_TRUE(page);
    EXPECT_EQ(child<QLineEdit>(page, "ORAText")->text(), "100mR");
    EXPECT_TRUE(child<QCheckBox>(page, "GenChk_0")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(page, "ReadOpt_0")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(page, "PSUOpt_0")->isChecked());
    EXPECT_EQ(child<QComboBox>(page, "VTPCombo")->count(), 5);

    header(page);
    type(page, "VAText", "5");
    // A comma and a larger unit together: 0,5A is shown as 500mA. The voltage above has no unit
    // and is taken as millivolts, so 5 becomes 5mV.
    type(page, "CAText", "0,5A");
    dialogs.expectMessage("The following information is missing / incorrect");
    // The header and the accuracies are filled, but the full-scale values are still missing, so
    // Build refuses and the page stays open.
    EXPECT_EQ(page->Build().end, stenrow::wizards::BuildEnd::Invalid);
    EXPECT_EQ(child<QLineEdit>(page, "VAText")->text(), "5mV");
    EXPECT_EQ(child<QLineEdit>(page, "CAText")->text(), "500mA");

    type(page, "VFSText", "12");
    choose(page, "VTPCombo", "4");
    type(page, "CFSText", "1");
    choose(page, "CTPCombo", "0.5");
    choose(page, "CDPCombo", "1");
    child<QRadioButton>(page, "PSUOpt_1")->setChecked(true);
    child<QRadioButton>(page, "ReadOpt_2")->setChecked(true);
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::No);
    ASSERT_EQ(page->Build().end, stenrow::wizards::BuildEnd::ClosePage);
    // The procedure is number 1, so the refused build did not use up a number.
    auto db = common::db::Database::open(procedures() + "/proc1.MDB");
    EXPECT_EQ(db.scalar("SELECT INSTRUMENT_DESCRIPTION FROM INSTRUMENT_INFORMATION").toString(),
              "Dual Power Supply");
    // With the current's full scale at 1 and its test points set to 0.5, the 0.5A title appears
    // twice in this dual supply's procedure.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TEST_INFORMATION WHERE TEST_TITLE = '0.5A'").toInt(), 2);
    EXPECT_TRUE(commandsOn());
}

// Fills the page until the preview can be opened, copies what the modal preview shows, and then
// checks the chart's placing of points separately with plain numbers.
TEST_F(WizardPagesTest, ThePressurePreviewListsAndPlotsThePoints) {
    windows.ShowWizard(Wizard::PressureIndicator);
    auto* page = openPage<stenrow::AutoPI>();
    ASSERT_TRUE(page);
    auto* show = child<QPushButton>(page, "Command1");
    EXPECT_FALSE(show->isEnabled());
    type(page, "LowText", "0");
    type(page, "HighText", "100");
    choose(page, "UnitsCombo", "psi");
    choose(page, "TPCombo", "5");
    // The two range ends, the unit and the number of points are enough to enable the button. The
    // decimal places are chosen only afterwards.
    EXPECT_TRUE(show->isEnabled());
    choose(page, "DPCombo", "2");
    child<QRadioButton>(page, "TPOpt_1")->setChecked(true);

    stenrow::GraphForm* seen = nullptr;
    QStringList lines;
    std::vector<double> plotted;
    // Capturing by reference works here because the locals outlive the handler: it runs while the
    // click further down is still waiting for the preview to close.
    testsupport::whenModalUp(QStringLiteral("the preview"), [&](QWidget*) {
        seen = page->OpenPreview();
        ASSERT_TRUE(seen);
        // The lines and values are copied while the preview is open, because the window must not
        // be read after its Close button has been clicked.
        for (int i = 0; i < seen->TPList()->count(); ++i)
            lines << seen->TPList()->item(i)->text();
        plotted = seen->Graph1()->values();
        EXPECT_EQ(seen->Graph1()->title(), "Input : 0 to 100psi");
        EXPECT_EQ(seen->Graph1()->axisTitle(), "psi");
        EXPECT_TRUE(seen->TPList()->font().bold());
        // font() holds what was asked for and QFontInfo the font the system really found, so
        // either one being of fixed pitch is enough.
        EXPECT_TRUE(seen->TPList()->font().fixedPitch() || QFontInfo(seen->TPList()->font()).fixedPitch());
        screenshot(seen, QStringLiteral("GraphForm.png"));
        child<QPushButton>(seen, "CloseBut")->click();
    });
    show->click();
    ASSERT_TRUE(seen);
    // Once the preview is closed the page no longer hands it out.
    EXPECT_EQ(page->OpenPreview(), nullptr);
    // Five points from 0 to 100 are 25 apart. The falling half goes back from 75 to 0 without
    // repeating the top, so it adds four: 5 + 4 = 9.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.front(), " 1     0.00 psi");
    EXPECT_EQ(lines[4], " 5     100.00 psi");
    EXPECT_EQ(plotted, (std::vector<double>{0, 25, 50, 75, 100, 75, 50, 25, 0}));

    // The chart puts the first point bottom left and the highest at the top.
    const QRectF plot(10, 10, 200, 100);
    // Nine points leave eight gaps in a width of 200, 25 each, so the fifth point lies at 10 + 4 *
    // 25 = 110. Screen y grows downwards: the value 100 is at the top edge, 10, and the value 0 at
    // the bottom edge, 110.
    const QPolygonF at = stenrow::TestPointChart::placePoints(plot, plotted, 0, 100);
    EXPECT_EQ(at.front(), QPointF(10, 110));
    EXPECT_EQ(at[4], QPointF(110, 10));
    EXPECT_EQ(at.back(), QPointF(210, 110));
    // One point with equal low and high gives no gap and no span to divide by. It is placed in the
    // middle of the plot: 10 + 100 across and 10 + 50 down.
    EXPECT_EQ(stenrow::TestPointChart::placePoints(plot, {5}, 5, 5).front(), QPointF(110, 60));
}

// Shows that each window reads its own table of one language file: the pressure page, the preview
// and the power supply page each have one here, and a text without a column stays English.
TEST_F(WizardPagesTest, ATransmitterInAnotherLanguageTakesItsTextsAndThePreviewItsOwn) {
    const QString file = programs() + "/Deutsch.mdb";
    {
        // The block closes the database before a page opens the same file.
        auto db = common::db::Database::create(file);
        db.exec("CREATE TABLE [SRScreen 21] ([Language Type] TEXT(50), [PT Title] TEXT(80), [PT] TEXT(80), "
                "[Rising Falling] TEXT(80))");
        db.exec(
            "INSERT INTO [SRScreen 21] VALUES ('Deutsch', 'Assistent: Drucktransmitter', 'Drucktransmitter', "
            "'Steigend && fallend')");
        db.exec("CREATE TABLE [SRScreen 18] ([Language Type] TEXT(50), [Show Testpoints] TEXT(80), "
                "[Point] TEXT(80), [Close] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 18] VALUES ('Deutsch', 'Prüfpunkte', ' Punkt', '&Schließen')");
        db.exec(
            "CREATE TABLE [SRScreen 22] ([Language Type] TEXT(50), [PSU Title] TEXT(80), [Dual] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 22] VALUES ('Deutsch', 'Assistent: Netzgerät', 'Doppelt')");
    }
    ctx.LangName = "Deutsch";
    ctx.LangDbFile = file;
    windows.ShowWizard(Wizard::PressureTransmitter);
    auto* page = openPage<stenrow::AutoPI>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), "Assistent: Drucktransmitter");
    EXPECT_EQ(page->Manufacturers()->currentText(), "Drucktransmitter");
    // Qt shows a doubled ampersand in a caption as a single one, while text() returns it as
    // stored. With just one, the character would mark an access key instead.
    EXPECT_EQ(child<QRadioButton>(page, "TPOpt_1")->text(), "Steigend && fallend");
    EXPECT_EQ(child<QLabel>(page, "Step1Lab")->text(), "Transmitter Input Range"); // no key: English

    // The preview is constructed directly from the context, without a page, so its captions come
    // from its own table and not from the page that usually opens it.
    stenrow::GraphForm preview(ctx);
    EXPECT_EQ(preview.windowTitle(), "Prüfpunkte");
    EXPECT_EQ(child<QLabel>(&preview, "PointPanel")->text(), " Punkt");
    // The preview's table has no column for this heading, so it keeps its English text beside the
    // translated one.
    EXPECT_EQ(child<QLabel>(&preview, "ValuePanel")->text(), " Value");
    EXPECT_EQ(child<QPushButton>(&preview, "CloseBut")->text(), "&Schließen");
    // The transmitter page is closed and deleted first, so that the power supply page opens into
    // an empty main window.
    page->Exit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    windows.ShowWizard(Wizard::PowerSupply);
    auto* psu = openPage<stenrow::AutoPSU>();
    ASSERT_TRUE(psu);
    EXPECT_EQ(psu->windowTitle(), "Assistent: Netzgerät");
    EXPECT_EQ(child<QRadioButton>(psu, "PSUOpt_1")->text(), "Doppelt");
    screenshot(menu(), QStringLiteral("AutoPSU-Deutsch.png"));
}

} // namespace wizard_pages_test
