// The multimeter and process-calibrator pages as the user meets them, opened from the
// chooser in the main window.
#include "procedure-editor/wizards/forms/AutoMeter.h"
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/wizards/forms/AutoSelForm.h"

#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "StenrowWindows.h"
#include "Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace auto_meter_test {

using common::MsgAnswer;
using stenrow::Wizard;
using Row = stenrow::wizards::MeterRowId;

// Drives the pages by the object names of their widgets, as a user would by their captions. The
// base fixture supplies the windows, the language context and the message dialogs that the tests
// prepare answers for.
class AutoMeterTest : public stenrowtest::StenrowWindowsFixture {
protected:
    // The sub-window list comes in order of creation, so its last entry is the page opened most
    // recently. The cast gives null when that page is of another class, which the callers catch
    // with ASSERT_TRUE.
    template <class Page> Page* openPage() {
        const auto pages = menu()->MdiArea()->subWindowList();
        return pages.isEmpty() ? nullptr : qobject_cast<Page*>(pages.back()->widget());
    }
    // Opens the page through the chooser's button `index`.
    template <class Page> Page* fromChooser(int index) {
        // The click has to be arranged before the chooser is shown, because a modal window holds
        // the call that opens it until it closes. The lambda copies index, so it doesn't depend on
        // this function's variables.
        testsupport::whenModalUp(QStringLiteral("the wizard chooser"), [index](QWidget* modal) {
            modal->findChild<QPushButton*>(QStringLiteral("AutoBut_%1").arg(index))->click();
        });
        windows.ShowWizardChooser();
        return openPage<Page>();
    }
    // EXPECT is used because ASSERT can't be used in a function that returns a value. A missing
    // widget is therefore reported by name, and null is still returned.
    template <class W> static W* child(QWidget* page, const QString& name) {
        W* w = page->findChild<W*>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    // Returns the list in display order, with the blank first line that the range lists carry once
    // filled.
    static QStringList entries(QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // An entry that isn't in the list gives index -1, which clears the choice and trips the
    // assertion. That assertion leaves this helper only; the calling test runs on.
    static void pick(QWidget* page, const QString& name, const QString& entry) {
        auto* combo = child<QComboBox>(page, name);
        combo->setCurrentIndex(combo->findText(entry));
        ASSERT_GE(combo->currentIndex(), 0) << entry.toStdString();
    }
    static void type(QWidget* page, const QString& name, const QString& text) {
        child<QLineEdit>(page, name)->setText(text);
    }
    // Setting the index from code doesn't emit activated, which Qt keeps for choices made by the
    // user. The signal is emitted by hand so that the page reacts as it does to a real choice.
    static void chooseCounts(QWidget* page, const QString& counts) {
        auto* list = child<QComboBox>(page, "RESLIST");
        const int index = list->findText(counts);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Every caption shown whole: no label, box or button narrower than its text asks.
    static void expectNothingClipped(QWidget* page) {
        // Sizes are final only once the page has been shown and its layout has run, so the pending
        // events are processed before anything is measured.
        page->show();
        QApplication::processEvents();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // QAbstractButton takes in push buttons, check boxes, radio buttons and tool buttons.
            // Hidden widgets are passed over, as their geometry may never have been laid out.
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
                continue;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            // A widget's position is relative to its parent, which may be a frame inside the page,
            // so it is mapped to the page before the two rectangles are compared.
            const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(page->rect().contains(inPage)) << w->objectName().toStdString();
        }
    }
};

TEST_F(AutoMeterTest, TheChooserOpensBothPagesInTheMainWindow) {
    auto* meter = fromChooser<stenrow::AutoMeter>(0);
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->objectName(), "AutoMeter");
    EXPECT_EQ(meter->windowTitle(), "Procedure Builder Wizard : Multimeter");
    // The main window's commands are off while a wizard page is open and come back when it exits,
    // as checked after the EXITBUT click.
    EXPECT_FALSE(commandsOn());
    EXPECT_EQ(child<QLabel>(meter, "CntLab")->text(), "No. Of Counts");
    // The DCVSLOW list belongs to the process calibrator page alone. The reverse holds for
    // DCVSCNT, which that page must lack.
    EXPECT_FALSE(meter->findChild<QComboBox*>("DCVSLOW"));
    chooseCounts(meter, "1999");
    meter->Manufacturers()->setEditText("Fluke");
    expectNothingClipped(meter);
    screenshot(meter, QStringLiteral("AutoMeter.png"));
    meter->findChild<QPushButton*>("EXITBUT")->click();
    EXPECT_TRUE(commandsOn());
    // Runs any pending deferred deletion now, rather than when an event loop next gets to it, so
    // the closed page isn't still around when the second one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* pc = fromChooser<stenrow::AutoPC>(10);
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->objectName(), "AutoPC");
    EXPECT_EQ(pc->windowTitle(), "Procedure Builder Wizard : Process Control Calibrator");
    EXPECT_EQ(child<QLabel>(pc, "CntLab")->text(), "Digits");
    EXPECT_TRUE(child<QRadioButton>(pc, "CTypeOpt_1")->isChecked());
    EXPECT_FALSE(pc->findChild<QLineEdit*>("DCVSCNT"));
    chooseCounts(pc, "2999");
    // The counts shape the list: 2999 gives ranges starting with 3, followed by a 20V entry, after
    // the blank line that stands for no range.
    EXPECT_EQ(entries(child<QComboBox>(pc, "DCVSLOW")), (QStringList{"", "30mV", "300mV", "3V", "20V"}));
    expectNothingClipped(pc);
    screenshot(pc, QStringLiteral("AutoPC.png"));
}

TEST_F(AutoMeterTest, TheListsFollowTheCountsTheSpinAndTheLinearityOption) {
    windows.ShowWizard(Wizard::Meter);
    auto* page = openPage<stenrow::AutoMeter>();
    ASSERT_TRUE(page);
    auto* counts = child<QComboBox>(page, "RESLIST");
    EXPECT_EQ(counts->count(), 20);
    // No counts are chosen at first, and the spin panel stays hidden until they are.
    EXPECT_EQ(counts->currentIndex(), -1);
    EXPECT_TRUE(child<QWidget>(page, "SPINPANEL")->isHidden());

    chooseCounts(page, "1999");
    EXPECT_EQ(entries(child<QComboBox>(page, "ACVLOW")),
              (QStringList{"", "20mV", "200mV", "2V", "20V", "200V", "750V", "1000V"}));
    // The starting value keeps the two leading digits of the counts and zeroes the rest: 1999
    // gives 1900, and further down 49999 gives 49900, where three digits are kept.
    EXPECT_EQ(child<QLabel>(page, "VALLAB")->text(), "1900");
    EXPECT_FALSE(child<QWidget>(page, "SPINPANEL")->isHidden());

    auto* mult = child<QComboBox>(page, "MultCombo");
    // The multiplier sets the size of a spin step. With x1000 one step down takes 1900 to 900,
    // shown as 0900 so that it keeps the four digits of the counts.
    mult->setEditText("x1000");
    child<QToolButton>(page, "SPINVAL_Down")->click();
    EXPECT_EQ(child<QLabel>(page, "VALLAB")->text(), "0900");
    child<QToolButton>(page, "SPINVAL_Up")->click();
    // The first click returns 0900 to 1900. The second would pass 1999, so the value stays where
    // it is instead of being cut to the limit.
    child<QToolButton>(page, "SPINVAL_Up")->click(); // 2900 is above the counts
    EXPECT_EQ(child<QLabel>(page, "VALLAB")->text(), "1900");
    // A multiplier typed in that the page doesn't accept falls back to x1 at once.
    mult->setEditText("x5");
    EXPECT_EQ(mult->currentText(), "x1");

    // A linearity option fills its lists and leaves the ranges chosen.
    pick(page, "DCVLOW", "2V");
    child<QRadioButton>(page, "OHMSLIN")->setChecked(true);
    // Index 1 is the first real entry after the blank one. value() returns an empty string when
    // the list is too short, so that shows up as a failed comparison and not as a crash.
    EXPECT_EQ(entries(child<QComboBox>(page, "LINSTEP")).value(1), "1R");
    EXPECT_EQ(child<QComboBox>(page, "DCVLOW")->currentText(), "2V");
    child<QRadioButton>(page, "DCVLIN")->setChecked(true);
    EXPECT_EQ(entries(child<QComboBox>(page, "LINRANGE")).mid(0, 3), (QStringList{"", "20mV", "200mV"}));

    // Other counts refill every list and reset the value; the counts list stays as it was.
    chooseCounts(page, "49999");
    // The 2V picked earlier must not survive the refill, since the new counts bring other ranges,
    // starting at 50mV.
    EXPECT_EQ(child<QComboBox>(page, "DCVLOW")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(page, "DCVLOW")->itemText(1), "50mV");
    EXPECT_EQ(child<QLabel>(page, "VALLAB")->text(), "49900");
    EXPECT_EQ(counts->count(), 20);
    EXPECT_EQ(counts->currentText(), "49999");
}

// The spin arrows take the arrow keys as one up-down control: Down and Up spin the value, and
// no arrow key, Alt+Down included, moves the keys on to the multiplier beside them; the list
// opens on its first Alt+Down once Tab has given it the keys. Before, Alt+Down on an arrow
// moved the keys to the multiplier without opening it, as if the list had refused its key.
TEST_F(AutoMeterTest, TheSpinArrowsKeepTheirKeysAndTheMultiplierOpensOnItsFirstAltDown) {
    windows.ShowWizard(Wizard::Meter);
    auto* page = openPage<stenrow::AutoMeter>();
    ASSERT_TRUE(page);
    // Keyboard focus is given only to widgets in an active window, so the main window has to be
    // shown and active before any key is sent.
    ASSERT_TRUE(testsupport::showActive(*menu()));
    chooseCounts(page, "1999");
    auto* value = child<QLabel>(page, "VALLAB");
    ASSERT_EQ(value->text(), "1900");
    auto* mult = child<QComboBox>(page, "MultCombo");
    for (const char* arrow : {"SPINVAL_Up", "SPINVAL_Down"}) {
        SCOPED_TRACE(arrow);
        auto* button = child<QToolButton>(page, arrow);
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
        // Alt+Down goes first, while the value is still 1900, and must leave it alone; plain Down
        // then has to change it.
        for (const Qt::KeyboardModifiers modifiers : {Qt::AltModifier, Qt::NoModifier}) {
            const QString before = value->text();
            QTest::keyClick(button, Qt::Key_Down, modifiers);
            EXPECT_EQ(QApplication::focusWidget(), button) << "the keys stay on the arrow";
            EXPECT_FALSE(mult->view()->isVisible());
            // Both cases in one line: the text differs from before exactly when no modifier was
            // held.
            EXPECT_EQ(value->text() != before, modifiers == Qt::NoModifier) << value->text().toStdString();
        }
        QTest::keyClick(button, Qt::Key_Up);
        // Getting back to 1900 also gives the second arrow the same starting value as the first.
        EXPECT_EQ(value->text(), "1900") << "Up spins back";
    }
    // The loop ends with the focus on SPINVAL_Down, so a single Tab from there must land on the
    // multiplier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), mult);
    QTest::keyClick(mult, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(testsupport::waitUntil([mult] { return mult->view()->isVisible(); },
                                       QStringLiteral("the multiplier's list on the first Alt+Down")));
    // Closes the popup so that it isn't left open when the test ends.
    mult->hidePopup();
}

// Until the display counts are chosen the range lists are empty, and a line over them, in
// their frame, says to choose the Meter Display first (named as its frame is, with its access
// key). The key takes the keys from anywhere on the page to the counts, which Tab reaches only
// after the grid, and the counts chosen there by the keys fill the lists. Once filled the line
// goes, its room kept: nothing on the page moves. Before and after, every list of the page
// opens with the line Enter takes highlighted: the Meter Display with nothing chosen shows its
// first line, whose Down is the second.
TEST_F(AutoMeterTest, OverTheEmptyRangeListsALineSaysToChooseTheMeterDisplayFirst) {
    for (const Wizard w : {Wizard::Meter, Wizard::ProcessControl}) {
        SCOPED_TRACE(static_cast<int>(w));
        windows.ShowWizard(w);
        // The process calibrator page is fetched as an AutoMeter too; the cast succeeds because
        // AutoPC derives from it.
        auto* page = openPage<stenrow::AutoMeter>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(testsupport::showActive(*menu()));
        auto* hint = page->findChild<QLabel*>("RangeHintLab");
        ASSERT_TRUE(hint);
        auto* low = child<QComboBox>(page, "DCVLOW");
        // Before the counts are chosen the list lacks even the blank line, so a count of zero
        // tells an unfilled list from one with no range chosen.
        ASSERT_EQ(low->count(), 0);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(hint->text().contains("Meter Display (below, Alt+D)")) << hint->text().toStdString();
        EXPECT_TRUE(child<QWidget>(page, "RangeFrame")->isAncestorOf(hint));
        // Gives positions in the page's own coordinates, so widgets with different parents can be
        // compared with each other.
        const auto inPage = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
        EXPECT_LT(inPage(hint).bottom(), inPage(child<QWidget>(page, "FuncLab")).top());
        EXPECT_GE(hint->width(), hint->minimumSizeHint().width()) << "the line shown whole";
        if (w == Wizard::Meter)
            screenshot(menu(), QStringLiteral("AutoMeter-before-counts.png"));
        // The helper returns the lists that break the rule, so an empty result means that none
        // does, and a failure prints the offenders.
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(page), QStringList());

        // Taken while the hint is still visible, to be compared once it has gone.
        const QRect lowBefore = inPage(low);
        page->Manufacturers()->setFocus();
        // The shortcut is sent to whichever widget holds the focus, here within the manufacturer
        // box, to show that it works from another part of the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        auto* counts = child<QComboBox>(page, "RESLIST");
        ASSERT_EQ(QApplication::focusWidget(), counts);
        QTest::keyClick(counts, Qt::Key_Down);
        ASSERT_FALSE(counts->currentText().isEmpty());
        // Layout changes are posted, not carried out at once. Without this the list would still
        // have its old position, and the comparison below could pass even if hiding the hint moved
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_GT(low->count(), 0);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(inPage(low), lowBefore);
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(page), QStringList());
        // The page is closed and deleted before the next wizard opens, so the second round starts
        // with no page left from the first.
        page->Exit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AutoMeterTest, ExclamationFillsTheSampleAndStillReachesTheBox) {
    windows.ShowWizard(Wizard::ProcessControl);
    auto* page = openPage<stenrow::AutoPC>();
    ASSERT_TRUE(page);
    // The counts come first because the 20mV and 20V expected below are entries of lists that stay
    // empty until then.
    chooseCounts(page, "1999");
    auto* model = child<QLineEdit>(page, "MODTEXT");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
    // Sending the event delivers it before the call returns, so the box and the sample values can
    // be checked straight away.
    QApplication::sendEvent(model, &press);
    EXPECT_EQ(model->text(), "!");
    EXPECT_EQ(child<QLineEdit>(page, "DCVREAD")->text(), "0.5");
    EXPECT_EQ(child<QLineEdit>(page, "ACIFREQ")->text(), "60");
    EXPECT_EQ(child<QLineEdit>(page, "DCISRNG")->text(), "2");
    EXPECT_EQ(child<QComboBox>(page, "DCVSLOW")->currentText(), "20mV");
    EXPECT_EQ(child<QComboBox>(page, "DCVSHIGH")->currentText(), "20V");
}

TEST_F(AutoMeterTest, ThePageBuildsWhatItShowsAndKeepsItsChoices) {
    windows.ShowWizard(Wizard::Meter);
    auto* page = openPage<stenrow::AutoMeter>();
    ASSERT_TRUE(page);
    // The name is cut to 20 characters, and the space in twentieth place is kept.
    page->Manufacturers()->setEditText("A manufacturer name of thirty");
    EXPECT_EQ(page->Manufacturers()->currentText(), "A manufacturer name ");
    page->Manufacturers()->setEditText("Fluke");
    type(page, "MODTEXT", "87V");
    type(page, "VERTEXT", "1.00");
    chooseCounts(page, "9999");
    pick(page, "DCVLOW", "1V");
    pick(page, "DCVHIGH", "100V");
    // A decimal comma is accepted as typed; after the build the box shows the same number with a
    // point.
    type(page, "DCVREAD", "0,05");
    type(page, "DCVCNT", "2");
    child<QCheckBox>(page, "METCHK_1")->setChecked(true);

    // The answer has to be prepared before Build, which asks the question while it runs. Yes ends
    // in KeepPage here, while No ends in ClosePage in the French test.
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::Yes);
    const auto out = page->Build();
    ASSERT_EQ(out.end, stenrow::wizards::BuildEnd::KeepPage) << out.build.reason.toStdString();
    EXPECT_EQ(child<QLineEdit>(page, "DCVREAD")->text(), "0.05"); // as stored
    EXPECT_EQ(child<QComboBox>(page, "DCVHIGH")->currentText(), "100V");
    EXPECT_EQ(child<QComboBox>(page, "RESLIST")->count(), 20);
    auto db = common::db::Database::open(procedures() + "/proc1.MDB");
    // The sum comes to seven rows, and the one numbered 7 holds 99.00V, a value of the 100V range
    // picked as the highest.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TEST_INFORMATION").toInt(), 2 + 1 + 1 + 3);
    EXPECT_EQ(db.scalar("SELECT TEST_VALUE FROM TEST_INFORMATION WHERE TEST_NUMBER = 7").toString(),
              "99.00V");

    // A refused page keeps everything typed.
    type(page, "ACVREAD", "1");
    // ACVREAD is the only box changed since the build that went through: a reading percentage for
    // AC volts, with no AC range picked, is enough to refuse the page.
    dialogs.expectMessage("The following information is missing / incorrect");
    EXPECT_EQ(page->Build().end, stenrow::wizards::BuildEnd::Invalid);
    EXPECT_EQ(child<QLineEdit>(page, "ACVREAD")->text(), "1");
    EXPECT_EQ(child<QComboBox>(page, "DCVLOW")->currentText(), "1V");
}

TEST_F(AutoMeterTest, ThePcPageReadsItsMeterChoiceAndTheCaptionsComeFromTheLanguage) {
    const QString languages = programs() + "/French.mdb";
    {
        // The block closes the language database before the page opens it.
        auto db = common::db::Database::create(languages);
        // Column names are the keys the page looks up, and Language Type selects the row. Only
        // some captions have a column, so that the English fallback shows as well.
        db.exec("CREATE TABLE [SRScreen 2] ([Language Type] TEXT(50), [Process Control Calibrator] TEXT(80), "
                "[Diode Test] TEXT(80), [% Of Reading] TEXT(80), [Linearity] TEXT(80), [Meter Display] "
                "TEXT(80))");
        db.exec("INSERT INTO [SRScreen 2] VALUES ('French', 'Assistant : calibrateur de process', "
                "'Test de diode', '% de la lecture', 'Linéarité', 'Afficheur')");
    }
    // The language is set before the page opens, because the captions are read from it then.
    ctx.LangName = "French";
    ctx.LangDbFile = languages;
    windows.ShowWizard(Wizard::ProcessControl);
    auto* page = openPage<stenrow::AutoPC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), "Assistant : calibrateur de process");
    EXPECT_EQ(child<QCheckBox>(page, "METCHK_1")->text(), "Test de diode");
    EXPECT_EQ(child<QLabel>(page, "ReadLab")->text(), "% de la lecture");
    // The table has no column for this caption, so it stays English among the translated ones.
    EXPECT_EQ(child<QCheckBox>(page, "METCHK_0")->text(), "Continuity Bleeper");
    // The line over the empty range lists names the display's frame as the page shows it.
    const auto* hint = page->findChild<QLabel*>("RangeHintLab");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->text().contains("Afficheur")) << hint->text().toStdString();
    expectNothingClipped(page);
    screenshot(page, QStringLiteral("AutoPC-French.png"));

    page->Manufacturers()->setEditText("Fluke");
    type(page, "MODTEXT", "725");
    type(page, "VERTEXT", "1");
    chooseCounts(page, "1999");
    // The same entry as low and high limits the build to a single range.
    pick(page, "DCISLOW", "20mA");
    pick(page, "DCISHIGH", "20mA");
    type(page, "DCISRNG", "1");
    // CTypeOpt_1 is the page's default, so choosing the other option proves that the build reads
    // the choice.
    child<QRadioButton>(page, "CTypeOpt_0")->setChecked(true);
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::No);
    ASSERT_EQ(page->Build().end, stenrow::wizards::BuildEnd::ClosePage);
    auto db = common::db::Database::open(procedures() + "/proc1.MDB");
    const auto row = db.query("SELECT * FROM TEST_INFORMATION WHERE TEST_NUMBER = 2").first();
    // The query may give no row, so this is asserted before the row is dereferenced.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("TEST_FUNCTION"), "2");
    // The column must be null, which is not the same as an empty text.
    EXPECT_TRUE(row->isNull("Pre_Com"));
    // This fits the starting value for these counts: 1900 with the decimal point of the 20mA range
    // reads 19.00mA.
    EXPECT_EQ(row->text("METER_RANGE"), "19.00mA");
}

} // namespace auto_meter_test
