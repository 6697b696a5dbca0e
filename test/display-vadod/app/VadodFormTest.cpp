/*
 * Drives the settings window and the start-up of the program through their real widgets. A test
 * places setting files in a temporary folder, opens the window on them, finds controls by object
 * name, operates them and then compares the widgets or the bytes on disk. Message boxes and file
 * dialogs are answered from a script that has to be filled before the click that raises them. The
 * window reads its files when it opens and writes the settings on Save, whereas a changed
 * background picture is written at once.
 */
#include "display-vadod/app/PassForm.h"
#include "display-vadod/app/Startup.h"
#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "Waits.h"
#include "ZurivTestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zuriv;
using namespace zurivtest;
using testsupport::ScriptedDialogs;

namespace {

// A fixed list, with the default printer named second, so that the results do not depend on the
// printers of the machine running the tests.
const PrinterList FormPrinters{
    {QStringLiteral("Office Laser"), QStringLiteral("Lab Colour"), QStringLiteral("PDF")},
    QStringLiteral("Office Laser")};

// Members are built in the order they are declared, so dir has to come before mod, which takes its
// path. A form opened in a test is a local of that test and is gone before mod and dialogs are.
class VadodFormTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.file(name); }
    void put(const QString& name, const QByteArray& bytes) const { zurivtest::put(file(name), bytes); }
    std::optional<QByteArray> bytes(const QString& name) const { return bytesOf(file(name)); }

    std::unique_ptr<VadodForm> open() {
        auto form = std::make_unique<VadodForm>(mod, dialogs, FormPrinters);
        form->show();
        return form;
    }
    // Finds a control by its object name. The check is non-fatal because a fatal one cannot be
    // used in a function that returns a value, so a wrong name gives null as well as a failure.
    template <typename T> static T* child(const VadodForm& form, const char* name) {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Takes the common base class of buttons, so push buttons and tool buttons both work. When the
    // name is not found, the failure is already recorded and nothing is clicked.
    static void click(const VadodForm& form, const char* name) {
        if (auto* button = child<QAbstractButton>(form, name))
            button->click();
    }

    testsupport::TempDir dir;
    VadodMod mod{dir.path()};
    ScriptedDialogs dialogs;
};

TEST_F(VadodFormTest, OpeningShowsTheStateOfTheFilesThatExist) {
    // The files must be in place before open(), because the window takes its state from them as it
    // is built.
    put("AutoUnc.dat", "2.5\r\n");
    put("Debug Mode.dat", "\r\n");
    put("PlaySounds.dat", "\r\n");
    put("DSet.dat", "Acme Calibration, Leeds\r\n");
    put("WS.dat", "1\r\n");
    put("PDefault.dat", "Lab Colour\r\n");
    put("Background.jpg", jpeg(Qt::red));

    const auto form = open();
    EXPECT_EQ(form->windowTitle(), "Runval Zuriv V3.10 : 31/01/2008");
    EXPECT_EQ(child<QLineEdit>(*form, "UncNoiseText")->text(), "2.5");
    // Goes through the whole option table, so that a box ticked without its file is noticed as
    // well as a missing tick.
    for (const MarkerOption& m : MarkerOptions()) {
        const bool present =
            QString(m.fileName) == "Debug Mode.dat" || QString(m.fileName) == "PlaySounds.dat";
        EXPECT_EQ(child<QCheckBox>(*form, m.controlName)->isChecked(), present) << m.controlName;
    }
    auto* dist = child<QLineEdit>(*form, "DistText");
    EXPECT_EQ(dist->text(), "Acme Calibration, Leeds");
    // The distributor's name is loaded into the field although the field is not shown. isHidden()
    // tells that the field itself was hidden, whatever tab is in front.
    EXPECT_TRUE(dist->isHidden());
    EXPECT_TRUE(child<QCheckBox>(*form, "WelcomeCheck")->isChecked());
    auto* printers = child<QComboBox>(*form, "PrinterCombo");
    EXPECT_EQ(printers->count(), 3);
    // The saved printer wins over Office Laser, the system default.
    EXPECT_EQ(printers->currentText(), "Lab Colour");
    EXPECT_FALSE(child<QLabel>(*form, "BGImage")->pixmap().isNull());
}

TEST_F(VadodFormTest, TabsShowOnePanelAtATime) {
    const auto form = open();
    const char* panels[] = {"SetPanel", "UncertPanel", "AppPanel", "AdvPanel"};
    auto* tabs = child<QTabBar>(*form, "ZynTab");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), "Advanced");
    // The tabs are visited out of order, and on each stop all four panels are checked, so a panel
    // left visible by the step before is caught. isVisible() can be true here only because open()
    // has shown the window.
    for (int shown : {0, 3, 2, 1}) {
        tabs->setCurrentIndex(shown);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(child<QFrame>(*form, panels[i])->isVisible(), i == shown) << panels[i];
    }
    // The check boxes sit on their tab's panel.
    EXPECT_EQ(child<QCheckBox>(*form, "SoundCheck")->parent()->objectName(), "SetPanel");
    EXPECT_EQ(child<QCheckBox>(*form, "BypassUncertCheck")->parent()->objectName(), "UncertPanel");
    EXPECT_EQ(child<QCheckBox>(*form, "ArchiveCheck")->parent()->objectName(), "AdvPanel");
}

// Each tab's drop-down lists open with the line Enter takes highlighted: the printer list on
// the printer saved, or on its first line when the printer saved is gone and none is chosen.
TEST_F(VadodFormTest, EveryListOpensOnTheLineEnterTakes) {
    // "Lab Colour" is in the printer list and "Old Plotter" is not, which covers a saved choice
    // that exists and one that is gone.
    for (const char* saved : {"Lab Colour", "Old Plotter"}) {
        SCOPED_TRACE(saved);
        put(QStringLiteral("PDefault.dat"), QByteArray(saved) + "\r\n");
        const auto form = open();
        ASSERT_TRUE(testsupport::showActive(*form));
        auto* tabs = child<QTabBar>(*form, "ZynTab");
        // Counts the visible lists over all tabs, so that the test cannot pass by having found no
        // list to open.
        int lists = 0;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            SCOPED_TRACE(tab);
            tabs->setCurrentIndex(tab);
            for (const QComboBox* box : form->findChildren<QComboBox*>())
                lists += box->isVisible() ? 1 : 0;
            EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(form.get()), QStringList());
        }
        EXPECT_GE(lists, 1) << "the printer list walked";
    }
}

TEST_F(VadodFormTest, EveryTabKeepsTheWindowsSizeAndShowsItsTextsWhole) {
    // The font is set for the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QFont before = QApplication::font();
    for (const qreal points : {before.pointSizeF(), 14.0}) {
        SCOPED_TRACE(points);
        QFont font = before;
        font.setPointSizeF(points);
        // Set before the window is built, so that its layout is worked out for this font from the
        // start.
        QApplication::setFont(font);
        const auto form = open();
        // Pending layout work has to finish before the size is taken, or the comparison below
        // would start from a passing value.
        QApplication::processEvents();
        auto* tabs = child<QTabBar>(*form, "ZynTab");
        const QSize size = form->size();
        // Starts and ends on the Advanced tab, so each of the others is entered from a neighbour
        // and the return to the first is covered too.
        for (int shown : {3, 0, 1, 2, 3}) {
            tabs->setCurrentIndex(shown);
            QApplication::processEvents();
            EXPECT_EQ(form->size(), size) << "tab " << shown;
        }
        // The Advanced notes, two lines each, not cut: each label as tall as its wrapped text
        // and inside its panel.
        auto* panel = child<QFrame>(*form, "AdvPanel");
        int notes = 0;
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (!label->wordWrap())
                continue;
            ++notes;
            // heightForWidth gives the height that the wrapped text needs at the label's present
            // width. A smaller label would cut off its last line.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            EXPECT_LE(label->geometry().bottom(), panel->contentsRect().bottom())
                << label->text().toStdString();
        }
        // The exact count makes sure that the loop has measured the notes and did not skip them as
        // labels without word wrap.
        EXPECT_EQ(notes, 6);
        for (const QCheckBox* check : form->findChildren<QCheckBox*>())
            EXPECT_GE(check->width(), check->sizeHint().width()) << check->objectName().toStdString();
    }
    QApplication::setFont(before);
}

TEST_F(VadodFormTest, EscapeClosesLikeCloseAndWritesNothing) {
    const auto form = open();
    // Leaves an unsaved change behind, so that closing has something it could wrongly write.
    child<QCheckBox>(*form, "DebugCheck")->setChecked(true);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->saved());
    // Hidden files are listed too, so that a temporary file left by a write would also be noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each tab shows no access key twice, so Alt+C is Close on every tab, the Appearance tab's
// Change button beside it included.
TEST_F(VadodFormTest, OnEveryTabEachAccessKeyIsOneControlsAndAltCCloses) {
    const auto form = open();
    // The window has to be active, because QApplication::focusWidget() below gives null when no
    // window of the program has the focus.
    ASSERT_TRUE(testsupport::showActive(*form));
    auto* tabs = child<QTabBar>(*form, "ZynTab");
    for (int shown = 0; shown < tabs->count(); ++shown) {
        tabs->setCurrentIndex(shown);
        EXPECT_EQ(testsupport::repeatedAccessKeys(form.get()), QStringList()) << "tab " << shown;
    }
    tabs->setCurrentIndex(2);
    ASSERT_EQ(tabs->tabText(2), "Appearance");
    // The focus is put on the very button whose access key could clash with Close, and the key is
    // then sent to it as a key press from the user would be.
    child<QPushButton>(*form, "BGChangeBut")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(testsupport::keyClicksDone());
    EXPECT_FALSE(form->isVisible()) << "Alt+C closed the window";
    EXPECT_FALSE(form->saved());
}

TEST_F(VadodFormTest, EachSwitchCreatesAndDeletesItsMarker) {
    for (const MarkerOption& m : MarkerOptions()) {
        {
            // The window is destroyed at the end of each block. The second one is built anew, so
            // its tick must come from the marker file and not from memory.
            const auto form = open();
            child<QCheckBox>(*form, m.controlName)->setChecked(true);
            click(*form, "SaveBut");
            EXPECT_TRUE(form->saved());
            EXPECT_FALSE(form->isVisible());
        }
        // A marker holds one empty line. Its presence carries the setting, and its content says
        // nothing.
        EXPECT_EQ(bytes(m.fileName), QByteArray("\r\n")) << m.fileName;
        {
            const auto form = open();
            auto* check = child<QCheckBox>(*form, m.controlName);
            EXPECT_TRUE(check->isChecked()) << m.controlName;
            check->setChecked(false);
            click(*form, "SaveBut");
        }
        EXPECT_FALSE(bytes(m.fileName)) << m.fileName;
    }
}

TEST_F(VadodFormTest, ValueFilesAreWrittenAndReadBack) {
    put("DSet.dat", "Smith, Jones & Co\r\n");
    {
        const auto form = open();
        child<QLineEdit>(*form, "UncNoiseText")->setText("2.5");
        child<QCheckBox>(*form, "WelcomeCheck")->setChecked(true);
        // Index 2 is the third printer of FormPrinters, "PDF".
        child<QComboBox>(*form, "PrinterCombo")->setCurrentIndex(2);
        click(*form, "SaveBut");
    }
    EXPECT_EQ(bytes("AutoUnc.dat"), QByteArray("2.5\r\n"));
    EXPECT_EQ(bytes("WS.dat"), QByteArray("1\r\n"));
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("PDF\r\n"));
    // The name was not edited, and its comma must come through a save without quotes being added.
    EXPECT_EQ(bytes("DSet.dat"), QByteArray("Smith, Jones & Co\r\n"));
    {
        const auto form = open();
        EXPECT_EQ(child<QLineEdit>(*form, "UncNoiseText")->text(), "2.5");
        EXPECT_TRUE(child<QCheckBox>(*form, "WelcomeCheck")->isChecked());
        EXPECT_EQ(child<QComboBox>(*form, "PrinterCombo")->currentText(), "PDF");
        EXPECT_EQ(child<QLineEdit>(*form, "DistText")->text(), "Smith, Jones & Co");
        // A noise default of 0 deletes the file.
        child<QLineEdit>(*form, "UncNoiseText")->setText("0");
        click(*form, "SaveBut");
    }
    EXPECT_FALSE(bytes("AutoUnc.dat"));
}

TEST_F(VadodFormTest, CloseWritesNothing) {
    const auto form = open();
    child<QCheckBox>(*form, "DebugCheck")->setChecked(true);
    child<QLineEdit>(*form, "UncNoiseText")->setText("3");
    click(*form, "CanBut");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->saved());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(VadodFormTest, AFailedSaveIsReportedAndTheWindowStaysOpen) {
    const auto form = open();
    child<QCheckBox>(*form, "EnvCheck")->setChecked(true);
    // Queued before the click, because the box is raised and answered while the click is still
    // being handled.
    dialogs.expectMessage("could not be saved");
    {
        // Writes fail only inside this block, so the checks after it run under normal conditions.
        FailWrites all;
        click(*form, "SaveBut");
    }
    EXPECT_TRUE(dialogs.last().text.contains("LockEnv.dat")) << dialogs.last().text.toStdString();
    // The window must stay open after a failed save, since closing it would lose the settings that
    // never reached the disk.
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->saved());
    EXPECT_FALSE(bytes("LockEnv.dat"));
}

TEST_F(VadodFormTest, ChangeButtonReplacesThePictureOrRefusesAnUnreadableOne) {
    // The two pictures differ in width, 40 and 60, so the width of the shown pixmap tells which of
    // them is on display.
    const QByteArray red = jpeg(Qt::red, 40), blue = jpeg(Qt::blue, 60);
    put("Background.jpg", red);
    testsupport::TempDir elsewhere;
    zurivtest::put(elsewhere.file("broken.jpg"), "not a picture");
    zurivtest::put(elsewhere.file("blue.jpg"), blue);

    const auto form = open();
    auto* image = child<QLabel>(*form, "BGImage");
    ASSERT_EQ(image->pixmap().width(), 40);

    // The script is used up in this order: first the file dialog returns the broken file, then the
    // refusal is shown.
    dialogs.expectFile("Select a JPEG background", elsewhere.file("broken.jpg"))
        .expectMessage("Background Not Changed");
    click(*form, "BGChangeBut");
    EXPECT_EQ(bytes("Background.jpg"), red);
    // The refusal comes before the old picture is moved, so no backup appears.
    EXPECT_FALSE(bytes("Background2.jpg"));
    EXPECT_EQ(image->pixmap().width(), 40);

    dialogs.expectFile("Select a JPEG background", elsewhere.file("blue.jpg"))
        .expectMessage("Background Backed Up");
    click(*form, "BGChangeBut");
    EXPECT_EQ(bytes("Background.jpg"), blue);
    // The earlier picture is kept byte for byte under the backup name, and the label changes
    // without the window being reopened.
    EXPECT_EQ(bytes("Background2.jpg"), red);
    EXPECT_EQ(image->pixmap().width(), 60);

    // Close does not undo the change.
    click(*form, "CanBut");
    EXPECT_EQ(bytes("Background.jpg"), blue);
}

TEST_F(VadodFormTest, AboutShowsThePassFormWithItsOkButton) {
    const auto form = open();
    bool sawButton = false;
    QTimer poll;
    // Limits the wait to five seconds. If some other modal window is open by then, it is closed,
    // so the test fails at the end and does not hang.
    const QDeadlineTimer deadline(5000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<PassForm*>(QApplication::activeModalWidget());
        if (modal) {
            sawButton = !modal->conBut()->isHidden() && modal->conBut()->isVisible();
            modal->conBut()->click();
        } else if (deadline.hasExpired()) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
        }
    });
    poll.start(20);
    // This click returns only when the modal About window has closed, so the timer that presses
    // its button has to be running already.
    click(*form, "AboutBut");
    poll.stop();
    EXPECT_TRUE(sawButton);
    // The same form built as a splash has its button hidden, since it goes away by itself.
    EXPECT_TRUE(PassForm(PassForm::Mode::Splash).conBut()->isHidden());
}

TEST(ZurivStartUp, SplashWaitsTwoSecondsOnTheClockThenTheMainWindowOpens) {
    testsupport::TempDir dir;
    ScriptedDialogs dialogs;
    // Waiting only moves this clock forward, so the test sees the two seconds without spending
    // them. The context holds pointers to the clock and the dialogs, so both are declared before
    // the program.
    common::VirtualClock clock;
    ZurivProgram program(ZurivContext{dir.path(), &dialogs, &clock, FormPrinters});
    VadodForm& form = program.Main();
    EXPECT_DOUBLE_EQ(clock.waitedSeconds(), 2.0);
    // One pause of two seconds, and not a string of shorter ones that add up to it.
    EXPECT_EQ(clock.pauseCount(), 1);
    EXPECT_TRUE(form.isVisible());
    // The splash must be gone by the time the main window is up. It may still exist as a widget,
    // so the test is whether it is visible.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<PassForm*>(top) && top->isVisible());
    EXPECT_EQ(form.findChild<QComboBox*>("PrinterCombo")->currentText(), "Office Laser");
}

} // namespace
