// The loop tester, continuity and insulation tester and portable appliance tester pages as
// the user meets them in the main window.
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/wizards/forms/AutoCIT.h"
#include "procedure-editor/wizards/forms/AutoLoop.h"
#include "procedure-editor/wizards/forms/AutoPAT.h"

#include "QStringPrinter.h"
#include "StenrowWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tester_wizard_forms_test {

using common::MsgAnswer;
using stenrow::Wizard;
using stenrow::wizards::BuildEnd;

// Opens each page directly by its wizard, without the chooser, and works it through its accessors
// and object names. The base fixture supplies the windows, the dialogs with their prepared
// answers, and the folders the builds write to.
class TesterWizardFormsTest : public stenrowtest::StenrowWindowsFixture {
protected:
    // Takes the newest sub-window, so a test can open several pages in a row without closing the
    // earlier ones. Null means that no page opened or that it is of another class.
    template <class Page> Page* open(Wizard wizard) {
        windows.ShowWizard(wizard);
        const auto pages = menu()->MdiArea()->subWindowList();
        return pages.isEmpty() ? nullptr : qobject_cast<Page*>(pages.back()->widget());
    }
    // Fills the manufacturer, model and version boxes, so that a build isn't refused on their
    // account and the tests can look at the rest of the page.
    static void header(QWidget* page) {
        qobject_cast<QComboBox*>(page->findChild<QComboBox*>("MANUTEXT"))->setEditText("Megger");
        page->findChild<QLineEdit*>("MODTEXT")->setText("X1");
        page->findChild<QLineEdit*>("VERTEXT")->setText("1.00");
    }
    // A widget fully inside the page's client area: nothing cut off at the page's edges.
    static void expectInside(QWidget* page) {
        // The minimum size is the tightest the page allows, so what fits here fits at any larger
        // size. Activating the layout applies the new geometry at once instead of on a later
        // event.
        page->resize(page->minimumSize());
        page->layout()->activate();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // isVisibleTo asks whether a widget would show if the page did, so the check doesn't
            // depend on the main window being on screen. Widgets without an object name are left
            // out.
            if (!w->isVisibleTo(page) || w->objectName().isEmpty())
                continue;
            const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(page->rect().contains(r)) << w->objectName().toStdString();
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        }
    }
};

TEST_F(TesterWizardFormsTest, TheLoopPageCoversEmptyColumnsAndBuildsWhatIsChosen) {
    auto* page = open<stenrow::AutoLoop>(Wizard::Loop);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), "Procedure Builder Wizard : Loop Tester");
    EXPECT_FALSE(commandsOn());
    // Object names count columns from 1 and the accessors from 0, so Range2Panel covers the column
    // reached through RangeCombo(1).
    auto* cover = page->findChild<QLabel*>("Range2Panel");
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->isVisibleTo(page));
    EXPECT_FALSE(page->RangeCheck(1, 0)->isVisibleTo(page));
    // Choosing a range takes the cover away and shows the check boxes under it; emptying the text
    // further down puts it back.
    page->RangeCombo(1)->setCurrentIndex(1);
    EXPECT_FALSE(cover->isVisibleTo(page));
    EXPECT_TRUE(page->RangeCheck(1, 0)->isVisibleTo(page));
    page->RangeCombo(1)->setEditText("");
    EXPECT_TRUE(cover->isVisibleTo(page));
    EXPECT_FALSE(page->findChild<QLabel*>("Range1Panel")); // column 1 has no cover

    // Clears the column's ticks so that the one set next is the only one, which makes the number
    // of rows built predictable.
    page->findChild<QPushButton*>("R1SelNoneBut")->click();
    EXPECT_FALSE(page->RangeCheck(0, 10)->isChecked());
    page->RangeCheck(0, 1)->setChecked(true);
    page->RangeCombo(0)->setEditText("20R");
    // The comma is typed on purpose, here and in the reading box. After the build both boxes show
    // a point instead.
    page->ResCombo(0)->setEditText("0,01R");
    page->findChild<QLineEdit*>("ReadingText")->setText("2,5");
    page->AddTestCheck(0)->setChecked(true);
    header(page);
    expectInside(page);
    screenshot(page, "AutoLoop.png");

    // Yes keeps the page open, so its boxes can still be read after Build returns.
    dialogs.expectMessage("Auto create another procedure?", MsgAnswer::Yes);
    const auto out = page->Build();
    ASSERT_EQ(out.end, BuildEnd::KeepPage) << out.build.reason.toStdString();
    EXPECT_EQ(page->ResCombo(0)->currentText(), "0.01R");
    EXPECT_EQ(page->findChild<QLineEdit*>("ReadingText")->text(), "2.5");
    auto db = common::db::Database::open(procedures() + "/proc1.MDB");
    // Five rows in all, one of them the type A row read on the next line.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TEST_INFORMATION").toInt(), 2 + 2 + 1);
    EXPECT_EQ(db.scalar("SELECT TEST_VALUE FROM TEST_INFORMATION WHERE TEST_TYPE = 'A'").toString(), "0.05R");
}

TEST_F(TesterWizardFormsTest, TheCitPageSwitchesCalibrationAndCustomPointsAndTakesTheDecadeKey) {
    auto* page = open<stenrow::AutoCIT>(Wizard::ContinuityInsulation);
    ASSERT_TRUE(page);
    header(page);
    expectInside(page);
    screenshot(page, "AutoCIT.png");

    // This tick is removed to see whether it survives a change of calibration type; it is checked
    // again after the switch back.
    page->ConResChk(2)->setChecked(false);
    // The second type gives the same boxes other captions, 19R at index 2, and hides those it has
    // no use for, such as index 6.
    page->CTypeOpt(1)->click();
    EXPECT_EQ(page->ConResChk(2)->text(), "19R");
    EXPECT_FALSE(page->ConResChk(6)->isVisibleTo(page));
    page->InsResChk(4)->setChecked(false);
    // Box 9 turns on custom points. The fixed insulation points are then disabled, and the tick
    // taken from box 4 stays off.
    page->InsResChk(9)->click();
    EXPECT_FALSE(page->InsResChk(0)->isEnabled());
    EXPECT_FALSE(page->InsResChk(4)->isChecked());
    auto* text = page->findChild<QLineEdit*>("CustResText");
    ASSERT_TRUE(text->isVisibleTo(page));
    text->setText(" 15MR ");
    page->findChild<QPushButton*>("CustResBut")->click();
    ASSERT_EQ(page->CustResList()->count(), 1);
    // The text goes into the list exactly as typed, with its surrounding spaces.
    EXPECT_EQ(page->CustResList()->item(0)->text(), " 15MR ");
    expectInside(page);
    screenshot(page, "AutoCIT-workstation.png");

    // "&" asks first; No adds nothing, Yes adds the 46 points each time; the box still gets the key.
    text->setFocus();
    text->clear();
    // Each answer is prepared before its key is sent, because the question comes up while the key
    // is being handled.
    dialogs.expectMessage("Set Workstation Decade Points?", MsgAnswer::No);
    QTest::keyClick(text, '&');
    EXPECT_EQ(dialogs.last().title, "Set ?");
    EXPECT_EQ(page->CustResList()->count(), 1);
    dialogs.expectMessage("Set Workstation Decade Points?", MsgAnswer::Yes);
    QTest::keyClick(text, '&');
    dialogs.expectMessage("Set Workstation Decade Points?", MsgAnswer::Yes);
    // The key is sent to a check box this time: the page takes it there as well, not just in the
    // text box.
    QTest::keyClick(page->InsResChk(9), '&');
    // One typed point plus two batches of 46; duplicates from the second batch are not dropped.
    EXPECT_EQ(page->CustResList()->count(), 1 + 92);
    // The typed point is at index 0 and the first batch fills 1 to 46, so this is the last point
    // of that batch.
    EXPECT_EQ(page->CustResList()->item(46)->text(), "1GR");
    // Two of the three keys went to this box, the one answered No included; the third went to the
    // check box.
    EXPECT_EQ(text->text(), "&&");

    page->CTypeOpt(0)->click();
    // The calibration pair is apart from New / Append.
    EXPECT_TRUE(page->findChild<QRadioButton*>("BuildOpt_0")->isChecked());
    EXPECT_TRUE(page->findChild<QLineEdit*>("MODTEXT")->isVisibleTo(page));
    EXPECT_EQ(page->ConResChk(6)->text(), "1kR");
    EXPECT_TRUE(page->ConResChk(6)->isChecked());
    // Index 2 kept its cleared tick through both switches, while index 6 came back ticked after
    // being hidden.
    EXPECT_FALSE(page->ConResChk(2)->isChecked());
    // Turning custom points off ticks all nine fixed points, so the earlier clearing of box 4 is
    // lost. This differs from the continuity points above, which keep their state.
    page->InsResChk(9)->click();
    EXPECT_TRUE(page->InsResChk(4)->isChecked()); // all nine again
    EXPECT_FALSE(text->isVisibleTo(page));
}

TEST_F(TesterWizardFormsTest, ThePatPageChoosesTheLinearityCurrentAndShowsItsResistances) {
    auto* page = open<stenrow::AutoPAT>(Wizard::Pat);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), "Procedure Builder Wizard : Portable Appliance Tester (PAT)");
    auto* frame = page->findChild<QGroupBox*>("EBResFrame");
    EXPECT_FALSE(frame->isVisibleTo(page));
    // The linearity options share their index with the current boxes and stay hidden until the
    // advanced view is on.
    EXPECT_FALSE(page->LinOpt(0)->isVisibleTo(page));

    page->EBCChk(1)->click(); // 12A
    page->EBCChk(4)->click(); // 6A
    // With both currents ticked the linearity goes to 6A. The 12A option can still be chosen,
    // while index 0, whose current isn't ticked, can't.
    EXPECT_TRUE(page->LinOpt(4)->isChecked());
    EXPECT_TRUE(page->LinOpt(1)->isEnabled());
    EXPECT_FALSE(page->LinOpt(0)->isEnabled());
    // Advanced is a toggle: this call shows the resistances and the linearity column, and the one
    // near the end brings the plain frame title back.
    page->Advanced();
    EXPECT_TRUE(frame->isVisibleTo(page));
    EXPECT_EQ(page->findChild<QGroupBox*>("EBCFrame")->title(), "Current      Lin.");
    // Index 6 is the last resistance that can be used with these choices, and 7 is disabled. The
    // labels follow the boxes: grey by style sheet when disabled, no style at all otherwise.
    EXPECT_TRUE(page->EBRChk(6)->isEnabled());
    EXPECT_FALSE(page->EBRChk(7)->isEnabled());
    EXPECT_TRUE(page->RLab(7)->styleSheet().contains("#808080"));
    EXPECT_TRUE(page->RLab(6)->styleSheet().isEmpty());
    header(page);
    expectInside(page);
    screenshot(page, "AutoPAT.png");

    // A click on the insulation frame's "% Of Reading" toggles "Class 2".
    auto* label21 = page->findChild<QLabel*>("InsReadLab");
    // The state is read first, so the check holds whichever way the box starts.
    const bool before = page->FC2Chk()->isChecked();
    QTest::mouseClick(label21, Qt::LeftButton);
    EXPECT_NE(page->FC2Chk()->isChecked(), before);
    page->Advanced();
    EXPECT_EQ(page->findChild<QGroupBox*>("EBCFrame")->title(), "Current");

    // Nothing ticked: refused before anything is written.
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        if (box->objectName() != "UNCERTCHK")
            box->setChecked(false);
    // UNCERTCHK was left as it stood, because it doesn't count as a test: the page must be refused
    // whether it is ticked or not.
    dialogs.expectMessage("The following information is missing / incorrect");
    EXPECT_EQ(page->Build().end, BuildEnd::Invalid);
    // This is the whole message. The header boxes are filled, so no other line may appear in it.
    EXPECT_EQ(dialogs.last().text, "> At least one test should be selected.\r");
    // No procedure file may exist after a refusal, not even an empty one.
    EXPECT_TRUE(QDir(procedures()).entryList({"proc*"}, QDir::Files).isEmpty());
}

TEST_F(TesterWizardFormsTest, CaptionsComeFromEachPagesLanguageTable) {
    const QString languages = programs() + "/French.mdb";
    {
        // One table for each page, with just a few of its columns. The block closes the database
        // before the first page reads it.
        auto db = common::db::Database::create(languages);
        db.exec(
            "CREATE TABLE [SRScreen 1] ([Language Type] TEXT(50), [Loop Tester] TEXT(80), [Manu] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 1] VALUES ('French', 'Assistant : boucle', 'Fabricant')");
        db.exec("CREATE TABLE [SRScreen 15] ([Language Type] TEXT(50), [Add] TEXT(80), [Custom] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 15] VALUES ('French', 'Ajouter >>', 'AUTRE >')");
        db.exec("CREATE TABLE [SRScreen 20] ([Language Type] TEXT(50), [Class2] TEXT(80), [% Of Reading] "
                "TEXT(80))");
        db.exec("INSERT INTO [SRScreen 20] VALUES ('French', 'Classe 2', '% lecture')");
    }
    // Set before any page opens, as the captions are taken from the table at that point.
    ctx.LangName = "French";
    ctx.LangDbFile = languages;
    auto* loop = open<stenrow::AutoLoop>(Wizard::Loop);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->windowTitle(), "Assistant : boucle");
    EXPECT_EQ(loop->findChild<QLabel*>("ManuLab")->text(), "Fabricant");
    // The table has no column for this button, so the English stays. The title of the appliance
    // tester page at the end falls back in the same way.
    EXPECT_EQ(loop->findChild<QPushButton*>("R2SelAllBut")->text(), "Select All");
    auto* cit = open<stenrow::AutoCIT>(Wizard::ContinuityInsulation);
    ASSERT_TRUE(cit);
    EXPECT_EQ(cit->findChild<QPushButton*>("CustResBut")->text(), "Ajouter >>");
    EXPECT_EQ(cit->InsResChk(9)->text(), "AUTRE >");
    auto* pat = open<stenrow::AutoPAT>(Wizard::Pat);
    ASSERT_TRUE(pat);
    EXPECT_EQ(pat->FC2Chk()->text(), "Classe 2");
    // A caption is found by its English key, here the column named "% Of Reading", and not by the
    // name of the label.
    EXPECT_EQ(pat->findChild<QLabel*>("FlashReadLab")->text(), "% lecture");
    EXPECT_EQ(pat->windowTitle(), "Procedure Builder Wizard : Portable Appliance Tester (PAT)");
}

} // namespace tester_wizard_forms_test
