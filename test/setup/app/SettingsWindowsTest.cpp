// The system settings, program options and certificate settings windows on the demo lab,
// opened from the main window's menu and driven through their controls; what they save is
// read back by the readers the run program uses.
#include "certificate-print/forms/LabPrintForm.h"
#include "certificate-print/labels/SystemLabelPrinters.h"
#include "common/repositories/ResultsRepository.h"
#include "common/repositories/SetupRepository.h"
#include "common/settings/LabelPrinterSettings.h"
#include "common/settings/NumberingFiles.h"
#include "common/settings/ProgramOptions.h"
#include "common/settings/SettingsFiles.h"
#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/app/SysSet.h"

#include "DemoLabBramik.h"
#include "KeyChecks.h"
#include "LabFixture.h"
#include "PtyPeer.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using common::MsgAnswer;
using common::settings::NumberKind;

namespace {

// Drives the settings windows on a demo lab the way a user does: open() triggers a menu entry,
// type() and click() work the controls by object name, and the tests then read the lab back
// through the settings readers, the repositories or snapshot(). A question is scripted in dialogs
// before the action that raises it, because the action runs straight through to the answer. The
// suites below are aliases of this one fixture, so they share its helpers and the main window kept
// in main.
class SettingsWindowsOnDemoLab : public ::testing::Test, protected bramiktest::DemoLabBramik {
protected:
    void SetUp() override { prepare(); }
    // The main window goes here, while the context and the lab it was built on still exist.
    void TearDown() override { main.reset(); }

    // Opens a settings window through its menu entry.
    QWidget* open(const char* entry, const QString& name) {
        // Only the first call builds a main window. A test that needs other hooks puts its own
        // MainForm in main beforehand, and open() then uses that one.
        if (!main) {
            main = std::make_unique<bramik::MainForm>(ctx, bramik::SettingsWindowHooks(ctx));
            main->Load();
        }
        // The entry's slot runs inside trigger(), including a question it asks before opening, so
        // that answer must be scripted before open() is called.
        main->findChild<QAction*>(QLatin1String(entry))->trigger();
        return main->SettingsWindow(name);
    }
    // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void. The
    // failure names the control that was not found.
    template <class T> T* control(QWidget* window, const char* name) {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Sends real key events instead of calling setText, so length limits and checks made on each
    // keystroke take part. Selecting everything first makes the new text replace the old.
    void type(QWidget* window, const char* box, const QString& text) {
        auto* edit = control<QLineEdit>(window, box);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // With an empty text keyClicks sends nothing and the old text would stay there selected;
        // Delete removes it.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
    }
    // QAbstractButton::click toggles a check box and selects a radio button, so two clicks on a
    // check box bring it back to where it was. A disabled button ignores it.
    void click(QWidget* window, const char* button) { control<QAbstractButton>(window, button)->click(); }
    bool isOpen(const QString& name) { return main->SettingsWindow(name) != nullptr; }

    // The laboratory works in Deutsch, whose table `table` holds the texts given by key.
    void useGerman(const char* table, std::initializer_list<std::pair<const char*, const char*>> texts) {
        std::vector<testsupport::LabFixture::Caption> captions;
        for (const auto& [key, text] : texts)
            captions.push_back({QLatin1String(table), QLatin1String(key), QLatin1String(text)});
        // Only the context is switched to Deutsch here, so this has to run before the window that
        // should show the texts is opened. Keys left out of the list have no text in the table.
        lab.makeLanguage(QStringLiteral("Deutsch"), captions);
        ctx.LanguageName = QStringLiteral("Deutsch");
        ctx.LanguageDatabasePath = lab.languages() + QStringLiteral("/Deutsch.mdb");
    }

    // Every file of the lab tree with its bytes.
    std::map<QString, QByteArray> snapshot() const {
        // Keyed by path, so comparing two snapshots with == finds a file added, removed or changed
        // by a single byte. Folders are not entries, so an empty new folder makes no difference.
        std::map<QString, QByteArray> files;
        QDirIterator it(lab.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path] = testsupport::readBytes(path);
        }
        return files;
    }
    // Reads the setup row through connections of its own, so a test sees what reached the database
    // and not what a window holds. A failed read is recorded as a test failure and gives an empty
    // record.
    common::repositories::InitializeRecord stored() {
        common::repositories::Connections connections;
        common::repositories::SetupRepository setup(connections, lab.programs());
        auto row = setup.initialize();
        EXPECT_TRUE(row.ok());
        return row ? *row : common::repositories::InitializeRecord{};
    }

    std::unique_ptr<bramik::MainForm> main;
};

using SysSetWindow = SettingsWindowsOnDemoLab;

TEST_F(SysSetWindow, EveryFieldIsLoadedChangedSavedAndReadBackByTheRunProgram) {
    // Made before the window opens, so that Deutsch is there for the language list to offer.
    lab.makeLanguage(QStringLiteral("Deutsch"),
                     {{QStringLiteral("BMScreen 6"), QStringLiteral("OK"), QStringLiteral("Speichern")}});
    QWidget* w = open("FileSysSet", "SysSet");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "ProgText")->text(), lab.programs());
    EXPECT_FALSE(control<QLineEdit>(w, "ProgText")->isEnabled()) << "locked until the unlock key";
    EXPECT_EQ(control<QLineEdit>(w, "ResText")->text(), lab.certificates());
    EXPECT_EQ(control<QLineEdit>(w, "ProcText")->text(), lab.procedures());
    EXPECT_EQ(control<QLineEdit>(w, "testrigtext")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(w, "marpastext")->text(), QStringLiteral("80"));
    EXPECT_TRUE(control<QRadioButton>(w, "IEEENoneOpt")->isChecked());
    // The boxes show these numbers on opening. Further down only IDNumText and CCNumText are
    // changed, which lets the test tell written numbers from those left alone.
    const std::pair<const char*, const char*> numbers[] = {
        {"IDNumText", "P0000003"}, {"NamCertText", "00000"}, {"StanCertText", "00000"},
        {"CCNumText", "CC00000"},  {"ESNumText", "ES00000"}, {"TRNumText", "TR00000"}};
    for (const auto& [box, shown] : numbers)
        EXPECT_EQ(control<QLineEdit>(w, box)->text(), QLatin1String(shown)) << box;
    EXPECT_EQ(control<QLineEdit>(w, "StockText")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "PhotoText")->text(), lab.programs())
        << "no PhotoPath.dat: the programs folder";
    auto* lang = control<QComboBox>(w, "LangCombo");
    EXPECT_EQ(lang->currentText(), QStringLiteral("English"));
    // Index 0 puts Deutsch ahead of English although English is the language selected.
    EXPECT_EQ(lang->findText(QStringLiteral("Deutsch")), 0);

    // The programs path stays; the others change.
    const QString stock = lab.root() + QStringLiteral("/Stock Data Folder With A Long Name For The Site");
    ASSERT_TRUE(QDir().mkpath(stock));
    type(w, "testrigtext", QStringLiteral("7"));
    type(w, "marpastext", QStringLiteral("90"));
    click(w, "IEEEBBOpt");
    type(w, "IDNumText", QStringLiteral("P0000010"));
    type(w, "CCNumText", QStringLiteral("CC00042"));
    // Typed with a backslash at its end; the path read back below has a single separator before
    // StockDB.mdb.
    type(w, "StockText", stock + QStringLiteral("\\"));
    type(w, "PhotoText", lab.root() + QStringLiteral("/Photos"));
    lang->setCurrentIndex(lang->findText(QStringLiteral("Deutsch")));
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand to reach the window's handler.
    emit lang->activated(lang->currentIndex());
    EXPECT_EQ(common::settings::LoadLanguageSetting(lab.programs(), dialogs), QStringLiteral("Deutsch"))
        << "the language is written at once";
    // OK saves the rest. The language was already stored before this click, which is why it is
    // checked above and not with the other fields.
    click(w, "OKBut");
    EXPECT_FALSE(isOpen("SysSet"));

    const auto row = stored();
    EXPECT_EQ(row.SYSTEM_NO, QStringLiteral("7"));
    EXPECT_EQ(row.MARGINAL_PASS, QStringLiteral("90"));
    EXPECT_EQ(row.IEEE_CARD, QStringLiteral("1"));
    EXPECT_EQ(row.DATA_PATH, lab.programs());
    EXPECT_EQ(row.RESULTS_PATH, lab.certificates());
    // Read by the same function the run side uses, from the certificates folder, where the
    // numbering lives.
    const auto numbering = common::settings::ReadNumbering(lab.certificates());
    EXPECT_EQ(numbering[NumberKind::SystemId], QStringLiteral("P0000010"));
    EXPECT_EQ(numbering[NumberKind::CofCNo], QStringLiteral("CC00042"));
    EXPECT_FALSE(lab.exists(QStringLiteral("Certificates/ESCert.dat")))
        << "unchanged numbers are not written";
    const common::settings::LabPaths paths{lab.programs(), lab.certificates(), lab.procedures()};
    EXPECT_EQ(common::settings::ReadStockDbPath(paths), stock + QStringLiteral("/StockDB.mdb"));
    EXPECT_EQ(common::settings::ReadPhotoFolder(paths), lab.root() + QStringLiteral("/Photos"));
    EXPECT_EQ(ctx.LanguageName, QStringLiteral("Deutsch"));
}

// Beside its box, the limit the run judges by: a laboratory that never set one (its setup
// database made anew leaves the field empty) reads that it has none.
TEST_F(SysSetWindow, TheMarginalPassLimitInForceIsSaidBesideItsBox) {
    // A null QVariant leaves the field empty, which is a different case from a stored 0: empty
    // means no limit, 0 is a limit of 0 %.
    lab.setInitialize("MARGINAL_PASS", QVariant());
    QWidget* w = open("FileSysSet", "SysSet");
    ASSERT_NE(w, nullptr);
    auto* inForce = control<QLabel>(w, "MarPasInForce");
    EXPECT_EQ(control<QLineEdit>(w, "marpastext")->text(), QString());
    EXPECT_TRUE(inForce->isVisible());
    EXPECT_EQ(inForce->text(), "In force: none, every reading within its specification passes");
    // The label follows each keystroke without a save. 80 is shown as it is, 150 is held to 100, 0
    // stays a limit of its own, and x, being no number, counts as no limit.
    const std::pair<const char*, const char*> typed[] = {{"80", "In force: 80 % of specification"},
                                                         {"150", "In force: 100 % of specification"},
                                                         {"0", "In force: 0 % of specification"},
                                                         {"x", "In force: none, every reading within "
                                                               "its specification passes"}};
    for (const auto& [text, said] : typed) {
        type(w, "marpastext", QLatin1String(text));
        EXPECT_EQ(inForce->text(), QLatin1String(said)) << text;
    }
}

TEST_F(SysSetWindow, CancelAndExitWithoutSavingLeaveEveryFileAsItWas) {
    // Taken before the window opens, so the later comparison also proves that merely opening it
    // writes nothing.
    const auto before = snapshot();
    // Changes boxes that are saved in different places, the setup database and the settings files,
    // so a partial write of any kind would show in the snapshot.
    const auto edit = [&](QWidget* w) {
        type(w, "testrigtext", QStringLiteral("9"));
        type(w, "IDNumText", QStringLiteral("P0000099"));
        type(w, "StockText", lab.certificates());
        type(w, "PhotoText", lab.root());
    };
    QWidget* w = open("FileSysSet", "SysSet");
    // Without a change Cancel closes at once, so the edits are what bring up the question.
    edit(w);
    dialogs.expectMessage(QStringLiteral("Discard Changes"), MsgAnswer::No);
    click(w, "CanBut");
    EXPECT_TRUE(isOpen("SysSet")) << "No keeps the window";
    dialogs.expectMessage(QStringLiteral("This will discard any changes made to the system settings."),
                          MsgAnswer::Yes);
    click(w, "CanBut");
    EXPECT_FALSE(isOpen("SysSet"));
    EXPECT_EQ(snapshot(), before);

    // Incomplete roots: the question comes before anything is written.
    w = open("FileSysSet", "SysSet");
    edit(w);
    // The edits are valid on their own; the empty procedures path is what makes OK ask whether to
    // leave without saving.
    type(w, "ProcText", QString());
    dialogs.expectMessage(QStringLiteral("Exit Without Saving?"), MsgAnswer::No);
    click(w, "OKBut");
    EXPECT_TRUE(isOpen("SysSet"));
    // The same question again, this time recognised by other words of it. Yes closes the window
    // and drops the valid edits as well, so the snapshot must still match.
    dialogs.expectMessage(QStringLiteral("Warning  - path(s) not defined"), MsgAnswer::Yes);
    click(w, "OKBut");
    EXPECT_FALSE(isOpen("SysSet"));
    EXPECT_EQ(snapshot(), before);
}

// The main window closed by the window manager over a settings window holding changes asks that
// window's own question first: No keeps the program and the window with what was typed, nothing
// written; Yes goes on to the quit question. A window without changes leaves the quit question
// alone.
TEST_F(SysSetWindow, TheMainWindowsCloseAsksAnEditedWindowsOwnQuestionFirst) {
    // One row for each window that can hold unsaved changes. OptForm has no plain text box to type
    // in, so a null box means that a tick is changed instead.
    const struct {
        const char* entry;
        const char* name;
        const char* box; // a text changed
        const char* question;
    } windows[] = {
        {"FileSysSet", "SysSet", "testrigtext", "Discard Changes"},
        {"FileCertInfo", "CertInfo", "labnotext", "Discard Changes"},
        {"FileProgOpt", "OptForm", nullptr, "Discard Option Changes"},
    };
    const auto before = snapshot();
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        QWidget* window = open(w.entry, QLatin1String(w.name));
        ASSERT_NE(window, nullptr);
        // Counts the main window's programEnded signal. It has to stay at 0 in every round of the
        // loop, because each close is refused somewhere along the way.
        QSignalSpy ended(main.get(), &bramik::MainForm::programEnded);
        // Unchanged: only the quit question.
        dialogs.expectMessage(QStringLiteral("Quit Application"), MsgAnswer::No);
        // False means that the close was refused. The verify after it makes sure the scripted quit
        // question was really asked, so a close refused without a word would fail too.
        EXPECT_FALSE(testsupport::closeAsTheWindowManager(main.get()));
        dialogs.verify();

        if (w.box)
            type(window, w.box, QStringLiteral("42"));
        else
            click(window, "ShowWarnChk");
        dialogs.expectMessage(QLatin1String(w.question), MsgAnswer::No);
        EXPECT_FALSE(testsupport::closeAsTheWindowManager(main.get()));
        dialogs.verify();
        EXPECT_TRUE(isOpen(QLatin1String(w.name))) << "No keeps the window";
        if (w.box) {
            EXPECT_EQ(control<QLineEdit>(window, w.box)->text(), QStringLiteral("42"));
        }
        EXPECT_EQ(ended.count(), 0);

        // Two answers in the order they are needed: Yes lets the window's changes go, then No to
        // quitting keeps the program running.
        dialogs.expectMessage(QLatin1String(w.question), MsgAnswer::Yes);
        dialogs.expectMessage(QStringLiteral("Quit Application"), MsgAnswer::No);
        EXPECT_FALSE(testsupport::closeAsTheWindowManager(main.get()));
        dialogs.verify();
        EXPECT_EQ(ended.count(), 0);
        EXPECT_EQ(snapshot(), before) << "nothing written";

        // The question comes up again, so the earlier Yes followed by No to quitting did not throw
        // the edit away; it is still in the window and Cancel has to ask about it.
        dialogs.expectMessage(QLatin1String(w.question), MsgAnswer::Yes);
        click(window, "CanBut");
        EXPECT_FALSE(isOpen(QLatin1String(w.name)));
    }
    // Yes to both ends the program.
    QWidget* window = open("FileSysSet", "SysSet");
    type(window, "testrigtext", QStringLiteral("42"));
    // A new spy, since those in the loop ended with their rounds. This one must count exactly one
    // signal.
    QSignalSpy ended(main.get(), &bramik::MainForm::programEnded);
    dialogs.expectMessage(QStringLiteral("Discard Changes"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Quit Application"), MsgAnswer::Yes);
    EXPECT_TRUE(testsupport::closeAsTheWindowManager(main.get()));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SysSetWindow, BadInputIsRefusedWithItsBoxAndWritesNothing) {
    lab.makeLanguage(QStringLiteral("Cymraeg"),
                     {{QStringLiteral("BMScreen 6"), QStringLiteral("OK"), QStringLiteral("Iawn")}});
    QWidget* w = open("FileSysSet", "SysSet");
    // Removed only after the window has filled its list, so Cymraeg can still be chosen though its
    // database is gone.
    ASSERT_TRUE(QFile::remove(lab.languages() + QStringLiteral("/Cymraeg.mdb")));
    // Taken after the removal above, so that the missing database does not count as a change.
    const auto before = snapshot();

    auto* lang = control<QComboBox>(w, "LangCombo");
    lang->setCurrentIndex(lang->findText(QStringLiteral("Cymraeg")));
    dialogs.expectMessage(QStringLiteral("The language database for Cymraeg cannot be found"));
    // The refused choice does not stay in the box: the list goes back to English, the language in
    // force.
    emit lang->activated(lang->currentIndex());
    EXPECT_EQ(lang->currentText(), QStringLiteral("English"));

    control<QLineEdit>(w, "Text3")->setVisible(true);
    dialogs.expectMessage(QStringLiteral("The DIO card address must be a number"));
    // The 3 is accepted and the A raises the message while typing, so the box is emptied long
    // before OK. That is why the answer is scripted ahead of this line.
    type(w, "Text3", QStringLiteral("3A"));
    EXPECT_EQ(control<QLineEdit>(w, "Text3")->text(), QString()) << "the letter clears the box";

    // All digits, so typing lets 99999 through; the range up to 65535 is checked only on OK.
    type(w, "Text3", QStringLiteral("99999"));
    // A valid new number beside the bad address. Were the numbers saved before all the checks had
    // passed, this one would show up in the snapshot at the end.
    type(w, "IDNumText", QStringLiteral("P0000010"));
    dialogs.expectMessage(QStringLiteral("The DIO card address must be a number from 0 to 65535."));
    click(w, "OKBut");
    // 888 is within range, so OK gets past the address and stops at the next fault. Each
    // correction below brings out one further check in the same way.
    type(w, "Text3", QStringLiteral("888"));
    type(w, "NamCertText", QStringLiteral("UKAS-A"));
    dialogs.expectMessage(QStringLiteral("UKAS Certificate Number \"UKAS-A\" must end in a number"));
    click(w, "OKBut");
    type(w, "NamCertText", QStringLiteral("00000"));
    // A folder that was never made. A path must exist to be accepted, not merely be filled in.
    type(w, "ResText", lab.root() + QStringLiteral("/Certificates Moved"));
    dialogs.expectMessage(QStringLiteral("Drive / Path For Certificates cannot be found."));
    click(w, "OKBut");
    EXPECT_TRUE(isOpen("SysSet"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SysSetWindow, ANewCertificatesFolderLinksTheNumberingWithoutWritingEitherFolders) {
    const QString moved = lab.root() + QStringLiteral("/Certificates 2");
    ASSERT_TRUE(QDir().mkpath(moved));
    // The old folder's numbering file byte for byte, to show later that moving away from it leaves
    // it as it was.
    const QByteArray autoNum = testsupport::readBytes(lab.certificates() + QStringLiteral("/AutoNum.Txt"));
    QWidget* w = open("FileSysSet", "SysSet");
    type(w, "ResText", moved);
    // Typed together with the new folder. Neither folder may receive it: the old file keeps its
    // bytes and the new folder stays empty.
    type(w, "IDNumText", QStringLiteral("P0000077"));
    dialogs.expectMessage(QStringLiteral("The Auto Numbering system is now linked to :\n\n") + moved);
    click(w, "OKBut");
    EXPECT_EQ(stored().RESULTS_PATH, moved);
    // The context changes along with the database, so the running program works in the new folder
    // without a restart.
    EXPECT_EQ(ctx.ResultsPath, moved);
    EXPECT_EQ(testsupport::readBytes(lab.certificates() + QStringLiteral("/AutoNum.Txt")), autoNum);
    EXPECT_TRUE(testsupport::entriesOf(moved).isEmpty());
}

TEST_F(SysSetWindow, ANumberABenchIssuesWhileTheWindowIsOpenIsKept) {
    QWidget* w = open("FileSysSet", "SysSet");
    // The only number changed in the window. The box for the unit number still shows the one read
    // on opening.
    type(w, "NamCertText", QStringLiteral("00012"));
    // A bench saves a certificate of a new unit meanwhile.
    ASSERT_TRUE(common::settings::writeNumber(lab.certificates(), common::settings::SystemIdField,
                                              QStringLiteral("P0000004")));
    // Only the boxes that were changed are written. Were all of them saved, P0000003 from the
    // opening would replace the bench's P0000004, and that number would be given out a second
    // time.
    click(w, "OKBut");
    EXPECT_FALSE(isOpen("SysSet"));
    const auto numbering = common::settings::ReadNumbering(lab.certificates());
    EXPECT_EQ(numbering[NumberKind::SystemId], QStringLiteral("P0000004"));
    EXPECT_EQ(numbering[NumberKind::AccreditedCertNo], QStringLiteral("00012"));
}

TEST_F(SysSetWindow, AnEngineerSeesTheSettingsAndClosesWithoutAQuestion) {
    // Set before the window opens, since the view-only title, the hidden OK and the locked boxes
    // are all expected from the moment it is there.
    ctx.session.CurrentUserLevel = common::users::kEngineer;
    const auto before = snapshot();
    QWidget* w = open("FileSysSet", "SysSet");
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" [VIEW ONLY]")));
    // isVisibleTo(w) tells whether the button itself is hidden inside the window, whatever the
    // state of the windows around it.
    EXPECT_FALSE(control<QPushButton>(w, "OKBut")->isVisibleTo(w));
    EXPECT_FALSE(control<QLineEdit>(w, "ResText")->isEnabled());
    EXPECT_EQ(control<QPushButton>(w, "CanBut")->text(), QStringLiteral("&Close"));
    // No message is scripted: with nothing to change there is nothing to discard.
    click(w, "CanBut");
    EXPECT_FALSE(isOpen("SysSet"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SysSetWindow, TheUnlockKeyOpensTheProgramsPathWhichAsksOnce) {
    QWidget* w = open("FileSysSet", "SysSet");
    auto* marginal = control<QLineEdit>(w, "marpastext");
    // Emptied first so that the box holds just the key afterwards, which shows that the key both
    // unlocks the path and is typed as an ordinary character.
    marginal->clear();
    QTest::keyClick(marginal, bramik::SysSet::kUnlockKey);
    EXPECT_EQ(marginal->text(), QString(QChar(bramik::SysSet::kUnlockKey))) << "the key is typed as well";
    auto* prog = control<QLineEdit>(w, "ProgText");
    EXPECT_TRUE(prog->isEnabled());
    dialogs.expectMessage(QStringLiteral("Change Program Files Path"), MsgAnswer::No);
    // The first keystroke in the path raises the question. No takes the X out again and leaves the
    // path as it was.
    QTest::keyClicks(prog, QStringLiteral("X"));
    EXPECT_EQ(prog->text(), lab.programs()) << "No puts the path back";
    // The question is not repeated, even after No: this character goes straight in and stays.
    QTest::keyClicks(prog, QStringLiteral("Y"));
    EXPECT_EQ(prog->text(), lab.programs() + QStringLiteral("Y")) << "asked once per opening";
}

TEST_F(SysSetWindow, StoredOddValuesAndLongPathsComeBackWhole) {
    // As long as PROC_PATH holds (150 characters), wherever the test's laboratory lies.
    const QString site = lab.root() + QStringLiteral("/Calibration Laboratory Site One With A Long Name/");
    // Fills the path up to 150 characters: a site part of 90 gets 60 letters c. When the site part
    // alone has 150 or more, one letter is still added. The template argument is needed because 1
    // is an int and size() is not.
    const QString longFolder = site + QString(std::max<qsizetype>(1, 150 - site.size()), QLatin1Char('c'));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    // Makes sure the path is long enough for the test to mean anything: a box or field that cut it
    // at 100 characters would fail below.
    ASSERT_GT(longFolder.size(), 100);
    lab.setInitialize(QStringLiteral("PROC_PATH"), longFolder);
    // A stored 0 is shown as no card, the same as the value the window itself writes for that
    // choice. OK then replaces the 0 with 3, though nobody touched the option.
    lab.setInitialize(QStringLiteral("IEEE_CARD"), QStringLiteral("0"));
    // Put straight into the database, past the check made while typing. The message therefore
    // comes while the window loads and has to be scripted before open().
    lab.setInitialize(QStringLiteral("DIO_CARD"), QStringLiteral("3A0"));
    dialogs.expectMessage(QStringLiteral("The DIO card address must be a number"));
    QWidget* w = open("FileSysSet", "SysSet");
    EXPECT_EQ(control<QLineEdit>(w, "ProcText")->text(), longFolder);
    EXPECT_TRUE(control<QRadioButton>(w, "IEEENoneOpt")->isChecked());
    click(w, "OKBut");
    EXPECT_FALSE(isOpen("SysSet"));
    const auto row = stored();
    EXPECT_EQ(row.PROC_PATH, longFolder);
    EXPECT_EQ(row.IEEE_CARD, QStringLiteral("3"));
    EXPECT_FALSE(row.DIO_CARD.has_value()) << "the address that was no number is stored empty";
}

TEST_F(SysSetWindow, InAnotherLanguageTheCaptionsAndTheDiscardQuestionComeFromItsTable) {
    // The question is put together from two entries: DiscardMsg, a blank line, then Are You Sure.
    // The test expects the joined text, so losing either entry would fail it.
    useGerman("BMScreen 6", {{"OK", "Speichern"},
                             {"DiscardMsg", "Alle Aenderungen verwerfen."},
                             {"Discard Changes", "Verwerfen"},
                             {"Are You Sure", "Sicher ?"}});
    QWidget* w = open("FileSysSet", "SysSet");
    EXPECT_EQ(control<QPushButton>(w, "OKBut")->text(), QStringLiteral("Speichern"));
    // The list shows the language from the context, which useGerman has just set.
    EXPECT_EQ(control<QComboBox>(w, "LangCombo")->currentText(), QStringLiteral("Deutsch"));
    type(w, "testrigtext", QStringLiteral("5"));
    dialogs.expectMessage(QStringLiteral("Alle Aenderungen verwerfen.\n\nSicher ?"), MsgAnswer::Yes);
    click(w, "CanBut");
    EXPECT_FALSE(isOpen("SysSet"));
}

using OptFormWindow = SettingsWindowsOnDemoLab;

TEST_F(OptFormWindow, OptionsAreLoadedChangedSavedAndDecodedByTheRunProgram) {
    QWidget* w = open("FileProgOpt", "OptForm");
    ASSERT_NE(w, nullptr);
    // The demo lab's "1011001100100": certificates without labels.
    EXPECT_TRUE(control<QRadioButton>(w, "StartScreenOpt_1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(w, "PrintDefaultChk_0")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(w, "PrintDefaultChk_1")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(w, "PrintDefaultChk_2")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(w, "FailMsgOpt_1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(w, "RecallFuncChk")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(w, "ShowWarnChk")->isChecked());
    EXPECT_EQ(control<QComboBox>(w, "NoCopiesCombo")->currentText(), QStringLiteral("1"));

    // From here on every group of options gets a value other than the one loaded, apart from the
    // printing choices, which are left alone to show that they survive the save.
    click(w, "StartScreenOpt_6");
    click(w, "ShowWarnChk");
    click(w, "AutoCalOpt_2");
    click(w, "ShowLastCalChk");
    click(w, "FailMsgOpt_2");
    // This box was ticked on loading, so the click clears it and OptRecallEnabled is expected as
    // 0. The other check boxes clicked here were clear and become 1.
    click(w, "RecallFuncChk");
    click(w, "PrintCofCChk");
    click(w, "CryCheck");
    auto* copies = control<QComboBox>(w, "NoCopiesCombo");
    copies->setCurrentIndex(copies->findText(QStringLiteral("2")));
    click(w, "OKBut");
    EXPECT_FALSE(isOpen("OptForm"));

    const auto options = common::settings::ReadProgramOptions(lab.programs());
    // Starts from the defaults and sets the fields by hand, then compares the whole structure, so
    // an option that changed by mistake is caught as well.
    common::settings::ProgramOptions expected;
    expected.OptStartScreen = 6;
    expected.OptShowWarnings = 1;
    expected.OptPrintDialog = 1;
    expected.OptPrintChoice = 1;
    expected.OptAutoCalOption = 2;
    expected.OptShowLastCal = 1;
    expected.OptFailMessage = 2;
    expected.OptRecallEnabled = 0;
    expected.OptCopies = 2;
    expected.OptPrintCofC = 1;
    expected.OptCrystalReports = 1;
    EXPECT_EQ(options, expected);
    // The exact bytes as well as the decoded options: a writer and a reader changed in step would
    // still agree with each other, but no longer with files already stored in a laboratory.
    EXPECT_EQ(testsupport::readBytes(lab.programs() + QStringLiteral("/RV98Opt.dat")),
              QByteArray("6111212002 11"));
    // With no report chosen the file is still written, holding an empty quoted name and a line
    // end.
    EXPECT_EQ(testsupport::readBytes(lab.certificates() + QStringLiteral("/DReport.dat")),
              QByteArray("\"\"\r\n"));
}

TEST_F(OptFormWindow, CancelWritesNothingButTheStatusBoxActsAtOnce) {
    const auto before = snapshot();
    QWidget* w = open("FileProgOpt", "OptForm");
    // Any real change will do; it is what makes Cancel ask further down.
    click(w, "StartScreenOpt_3");
    auto* copies = control<QComboBox>(w, "NoCopiesCombo");
    dialogs.expectMessage(QStringLiteral("Number of copies must be within 1 and 10 inclusive."));
    copies->lineEdit()->selectAll();
    // Typed key by key: the first 1 is a valid count, the second makes it 11, which is over the
    // limit of 10. After the message the box shows 1.
    QTest::keyClicks(copies->lineEdit(), QStringLiteral("11"));
    EXPECT_EQ(copies->currentText(), QStringLiteral("1"));
    // Labels cannot be unticked while certificates are not.
    click(w, "PrintDefaultChk_1");
    click(w, "PrintDefaultChk_2");
    EXPECT_TRUE(control<QCheckBox>(w, "PrintDefaultChk_2")->isChecked());
    dialogs.expectMessage(QStringLiteral("Discard Option Changes"), MsgAnswer::Yes);
    click(w, "CanBut");
    EXPECT_FALSE(isOpen("OptForm"));
    // Covers the start screen, the copies and the ticks in one comparison: none of them may have
    // reached a file.
    EXPECT_EQ(snapshot(), before);

    w = open("FileProgOpt", "OptForm");
    // Unlike the other options this one is written on the click itself. It still counts as a
    // change, so Cancel asks its question, but answering Yes does not take the marker back.
    click(w, "StatCheck");
    EXPECT_TRUE(common::settings::StatusCheckOn(lab.programs()));
    dialogs.expectMessage(QStringLiteral("Discard Option Changes"), MsgAnswer::Yes);
    click(w, "CanBut");
    EXPECT_TRUE(common::settings::StatusCheckOn(lab.programs())) << "the marker stays after Cancel";
}

TEST_F(OptFormWindow, ReportsAreOfferedFromTheReportsFolder) {
    // Set before the window opens, because the list is filled from this folder.
    ctx.ReportsFolder = lab.root() + QStringLiteral("/Reports/");
    lab.writeFile(QStringLiteral("Reports/Certificates/Cover.rpt"), "x");
    // Not a report file, so it must stay out of the list: three entries are the empty one,
    // Standard Certificate.rpt and Cover.rpt.
    lab.writeFile(QStringLiteral("Reports/Certificates/notes.txt"), "x");
    QWidget* w = open("FileProgOpt", "OptForm");
    auto* reports = control<QComboBox>(w, "ReportCombo");
    // The demo lab's own certificate report is offered too.
    ASSERT_EQ(reports->count(), 3);
    // The empty entry stands for no default report, so both reports are looked for from index 1
    // on.
    EXPECT_EQ(reports->itemText(0), QString());
    ASSERT_GE(reports->findText(QStringLiteral("Standard Certificate.rpt")), 1);
    ASSERT_GE(reports->findText(QStringLiteral("Cover.rpt")), 1);
    reports->setCurrentIndex(reports->findText(QStringLiteral("Cover.rpt")));
    click(w, "OKBut");
    const common::settings::LabPaths paths{lab.programs(), lab.certificates(), lab.procedures()};
    EXPECT_EQ(common::settings::ReadDefaultReportName(paths), QStringLiteral("Cover.rpt"));
}

TEST_F(OptFormWindow, CancelAsksOnlyAfterAChangeInAnyLanguage) {
    // Gives a translation for the question's caption alone, which is enough to tell from the
    // scripted message which language was used.
    lab.makeLanguage(
        QStringLiteral("Cymraeg"),
        {{QStringLiteral("BMScreen 4"), QStringLiteral("Discard Changes"), QStringLiteral("Taflu")}});
    // Run in both languages so that deciding whether to ask cannot depend on the wording of the
    // question.
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Cymraeg");
        ctx.LanguageName = english ? QStringLiteral("English") : QStringLiteral("Cymraeg");
        // The same database path in both rounds; only the language name differs, and with English
        // the table's text must not be used.
        ctx.LanguageDatabasePath = lab.languages() + QStringLiteral("/Cymraeg.mdb");
        // An engineer sees the options and cannot change them: Cancel closes at once.
        ctx.session.CurrentUserLevel = common::users::kEngineer;
        QWidget* w = open("FileProgOpt", "OptForm");
        EXPECT_FALSE(control<QPushButton>(w, "OKBut")->isVisibleTo(w));
        click(w, "CanBut");
        EXPECT_FALSE(isOpen("OptForm"));
        // So does an administrator who changed nothing, or changed it back.
        ctx.session.CurrentUserLevel = common::users::kAdministrator;
        w = open("FileProgOpt", "OptForm");
        // Clicked twice, so the options end as they were loaded. Cancel closes without asking,
        // which means that the state is compared with the loaded one and a touched control alone
        // is not enough.
        click(w, "ShowWarnChk");
        click(w, "ShowWarnChk");
        click(w, "CanBut");
        EXPECT_FALSE(isOpen("OptForm"));
        // A change is asked about.
        w = open("FileProgOpt", "OptForm");
        // The window was closed above and opened anew, so this click is the only difference from
        // the stored options.
        click(w, "StartScreenOpt_4");
        dialogs.expectMessage(english ? QStringLiteral("Discard Option Changes") : QStringLiteral("Taflu"),
                              MsgAnswer::No);
        click(w, "CanBut");
        EXPECT_TRUE(isOpen("OptForm"));
        dialogs.expectMessage(english ? QStringLiteral("Discard Option Changes") : QStringLiteral("Taflu"),
                              MsgAnswer::Yes);
        click(w, "CanBut");
        EXPECT_FALSE(isOpen("OptForm"));
    }
}

// The settings windows take the keys as a dialog does: what is typed at once goes into the
// window's first box, Enter is OK and Escape is Cancel (which closes at once while nothing
// was changed).
using SettingsWindowKeys = SettingsWindowsOnDemoLab;

TEST_F(SettingsWindowKeys, TypingAtOnceEnterAndEscapeReachTheWindow) {
    main = std::make_unique<bramik::MainForm>(ctx, bramik::SettingsWindowHooks(ctx));
    main->Load();
    // QApplication::focusWidget() is null unless a window of the program is active, so without
    // this none of the focus checks below could work.
    ASSERT_TRUE(testsupport::showActive(*main));
    const auto openByKeys = [&](const char* entry, const QString& name) {
        main->findChild<QAction*>(QLatin1String(entry))->trigger();
        QWidget* w = main->SettingsWindow(name);
        EXPECT_NE(w, nullptr) << entry;
        return w;
    };
    // The certificate settings begin at the laboratory number. In the system settings the first
    // box that can take keys is the certificates path, because the programs path is disabled until
    // it is unlocked.
    const struct {
        const char* entry;
        const char* name;
        const char* first; // the box that has the keys on opening; none: a tick or option
    } cases[] = {
        {"FileCertInfo", "CertInfo", "labnotext"},
        {"FileSysSet", "SysSet", "ResText"}, // the programs path is locked
        {"FileProgOpt", "OptForm", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QWidget* w = openByKeys(c.entry, name);
        ASSERT_NE(w, nullptr);
        // Asked for straight after opening and without a click or a Tab, since the point is where
        // the keys go by themselves.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control holds the keys";
        EXPECT_TRUE(w->isAncestorOf(focus)) << focus->objectName().toStdString();
        if (c.first) {
            EXPECT_EQ(focus->objectName(), QLatin1String(c.first));
        }

        // Escape with nothing changed: closed, no question.
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(isOpen(name));

        // Typed at once, then Escape: the question; No keeps the window and the text.
        w = openByKeys(c.entry, name);
        // Fetched again: the earlier pointer belonged to the window that has just been closed.
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (c.first) {
            // The check is for the last character only, so it holds whether the 9 replaces a
            // selected text or is added to it.
            QTest::keyClicks(focus, QStringLiteral("9"));
            EXPECT_TRUE(control<QLineEdit>(w, c.first)->text().endsWith(QLatin1Char('9')));
        } else {
            click(w, "ShowWarnChk");
        }
        // These words are in the question of all three windows, so one expectation serves every
        // round of the loop.
        dialogs.expectMessage(QStringLiteral("Are You Sure ?"), MsgAnswer::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(isOpen(name));
        dialogs.verify();
        dialogs.expectMessage(QStringLiteral("Are You Sure ?"), MsgAnswer::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(isOpen(name));

        // Enter is OK: the window saves and closes.
        w = openByKeys(c.entry, name);
        // Nothing is typed in this pass and the 9 from the pass before was discarded, so OK saves
        // the values as loaded. That is why the laboratory number is still 0000 after the loop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(isOpen(name)) << "Enter pressed OK";
    }
    // What Enter saved in the certificate settings is what was shown.
    EXPECT_EQ(stored().LAB_NO, QStringLiteral("0000"));
}

// The windows of the main window's work area keep their own access keys while they have the
// focus: Alt+O is their OK, and the menu bar takes no key they use ("User &Login"); Escape
// from a menu of the main window gives the keys back to the box they were in.
using ChildWindowKeys = SettingsWindowsOnDemoLab;

TEST_F(ChildWindowKeys, AltOPressesTheWindowsOkAndEscapeFromAMenuKeepsItsBox) {
    const struct {
        const char* entry;
        const char* name;
        const char* question; // asked before the window opens
        const char* box;      // where the keys are
    } cases[] = {
        {"FileCertInfo", "CertInfo", nullptr, "certtittext"},
        {"FileInstTracEdit", "TracForm", "Edit System Data", "INSTLIST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The register's edit entry archives the settings first; the archive is not this test's.
        bramik::MainFormHooks hooks = bramik::SettingsWindowHooks(ctx);
        // Returning true tells the edit entry that the archive was made, so it goes on to open the
        // window.
        hooks.ArchiveSystemData = [] { return true; };
        // Put into main before open() is called; open() would otherwise build a main window with
        // the plain hooks and the real archive.
        main = std::make_unique<bramik::MainForm>(ctx, hooks);
        main->Load();
        if (c.question)
            dialogs.expectMessage(QString::fromLatin1(c.question), MsgAnswer::Yes);
        QWidget* w = open(c.entry, QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(testsupport::showActive(*main));
        QWidget* box = control<QWidget>(w, c.box);
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Sent to the box and not to the menu bar, to show that the main window's access keys work
        // while a child window has the focus.
        QTest::keyClick(box, Qt::Key_H, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "Alt+H opens the Help menu";
        QTest::keyClick(menu, Qt::Key_Escape);
        // The menu gone, the main window is active again (the window manager's part).
        EXPECT_TRUE(testsupport::waitUntil([] { return !QApplication::activePopupWidget(); },
                                           QStringLiteral("the Help menu closed")));
        // Stands in for a window manager, which would make the main window active again once the
        // menu is gone; only then can the focus return to the box.
        main->activateWindow();
        EXPECT_TRUE(testsupport::waitUntil([box] { return QApplication::focusWidget() == box; },
                                           QStringLiteral("the keys back in the box")));
        QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(testsupport::keyClicksDone());
        // An object released with deleteLater stays until control returns to the event loop. This
        // carries out such deletions now, so that isOpen does not still find the closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(isOpen(QString::fromLatin1(c.name))) << "OK closed the window";
        // Assigning a new MainForm builds it before the old one is destroyed. Dropping the old one
        // here keeps two main windows from being alive in the next round.
        main.reset();
    }
}

// Within a settings window each access key is one control's, for an administrator and
// view-only alike, and Alt+C is the window's Cancel (its Close when view-only); the captions
// keep their words wherever their key moved to.
TEST_F(ChildWindowKeys, EachAccessKeyIsOneControlsAndAltCCancels) {
    // OptForm is opened at two user levels because its Cancel turns into a Close for an engineer,
    // and Alt+C has to work for both. For UncTempForm only the uniqueness of the keys is checked.
    const struct {
        const char* entry;
        const char* name;
        QString level;
        bool altCCloses;
    } cases[] = {
        {"FileProgOpt", "OptForm", common::users::kAdministrator, true},
        {"FileProgOpt", "OptForm", common::users::kEngineer, true},
        {"UncTempDataEdit", "UncTempForm", common::users::kAdministrator, false},
        {"UncTempDataView", "UncTempForm", common::users::kAdministrator, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " as " << c.level.toStdString());
        ctx.session.CurrentUserLevel = c.level;
        bramik::MainFormHooks hooks = bramik::SettingsWindowHooks(ctx);
        hooks.ArchiveSystemData = [] { return true; }; // the archive is not this test's
        main = std::make_unique<bramik::MainForm>(ctx, hooks);
        main->Load();
        ASSERT_TRUE(testsupport::showActive(*main));
        // Only the edit entry asks first. The question is scripted for it alone, as one left over
        // would never be answered.
        if (QLatin1String(c.entry) == QLatin1String("UncTempDataEdit"))
            dialogs.expectMessage(QStringLiteral("Edit System Data"), MsgAnswer::Yes);
        QWidget* w = open(c.entry, QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        // Compared with an empty list, not just counted, so a failure prints the keys that are
        // used twice.
        EXPECT_EQ(testsupport::repeatedAccessKeys(w), QStringList());
        if (c.altCCloses) {
            ASSERT_TRUE(testsupport::waitUntil([w] { return w->isAncestorOf(QApplication::focusWidget()); },
                                               QStringLiteral("the keys in the window")));
            // Nothing was changed in the window, so Alt+C closes it without a question and none is
            // scripted.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            EXPECT_TRUE(testsupport::keyClicksDone());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(isOpen(QString::fromLatin1(c.name))) << "Alt+C closed the window";
        }
        main.reset();
    }
    ctx.session.CurrentUserLevel = common::users::kAdministrator;
    QStringList captions;
    // main is empty after the loop, so this open() builds a new main window with the plain hooks.
    // The ampersand marks the access key and is taken out, so a caption matches wherever its key
    // sits.
    for (const auto* button : open("FileProgOpt", "OptForm")->findChildren<QAbstractButton*>())
        captions << button->text().remove(QLatin1Char('&'));
    for (const char* words :
         {"No Default Screen On Startup", "Show 'Calibrate An Instrument By Previous Certificate Number'",
          "Show Certificate Printing Dialog", "Calibration Certificates", "Calibration Labels",
          "No Test Fail Message", "Enable Certificate Recall Function", "Enable Crystal Reports\u00AE"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(words))) << words;
    QStringList templateCaptions;
    // The view entry asks nothing and works with the plain hooks, so this window can be opened
    // beside the options window.
    for (const auto* button : open("UncTempDataView", "UncTempForm")->findChildren<QAbstractButton*>())
        templateCaptions << button->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(templateCaptions.contains(QStringLiteral("View Procedure Manual")));
}

// A window of the work area takes no access key from an open menu of the menu bar ("User
// &Login", "&File", "&Help"), so that Alt reaches both; Escape leaves the window as its
// way out does (Exit, Close, or the register's OK, which stores the slot shown). Uncertainty
// Templates opens with its list framed as holding the keys.
TEST_F(ChildWindowKeys, TheMenuBarSharesNoKeyWithAWindowAndEscapeLeavesIt) {
    // Lists the edit and the view entry of the same window separately, because their buttons and
    // their way out differ.
    const struct {
        const char* entry;
        const char* name;
        const char* question; // asked before the window opens
    } cases[] = {
        {"FileCertInfo", "CertInfo", nullptr},       {"FileInstTracEdit", "TracForm", "Edit System Data"},
        {"FileInstTracView", "TracForm", nullptr},   {"UncTempDataEdit", "UncTempForm", "Edit System Data"},
        {"UncTempDataView", "UncTempForm", nullptr}, {"UserMenu", "UserForm", nullptr},
        {"FileConfig", "LabPrintForm", nullptr},     {"FileProgOpt", "OptForm", nullptr},
        {"FileSysSet", "SysSet", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        bramik::MainFormHooks hooks = bramik::SettingsWindowHooks(ctx);
        hooks.ArchiveSystemData = [] { return true; };
        main = std::make_unique<bramik::MainForm>(ctx, hooks);
        main->Load();
        ASSERT_TRUE(testsupport::showActive(*main));
        if (c.question)
            dialogs.expectMessage(QString::fromLatin1(c.question), MsgAnswer::Yes);
        QWidget* w = open(c.entry, QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        // An empty list is wanted: a key on both sides would make Alt plus that letter ambiguous
        // between the window and the menu bar.
        EXPECT_EQ(testsupport::keysSharedWithMenuBar(w), QStringList());
        if (QLatin1String(c.name) == QLatin1String("UncTempForm")) {
            auto* list = control<QWidget>(w, "ProcList");
            EXPECT_TRUE(list->styleSheet().contains(QStringLiteral(":focus")))
                << "the list framed with the keys";
        }
        // For the label printer window this test checks the shared keys only and leaves Escape
        // out.
        if (QLatin1String(c.name) != QLatin1String("LabPrintForm")) {
            // The focus may reach the new window a moment after it opens. An Escape sent too early
            // would go to whatever held the keys before.
            ASSERT_TRUE(testsupport::waitUntil([w] { return w->isAncestorOf(QApplication::focusWidget()); },
                                               QStringLiteral("the keys in the window")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(testsupport::keyClicksDone());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(isOpen(QString::fromLatin1(c.name))) << "Escape left the window";
        }
        main.reset();
    }
}

using CertInfoWindow = SettingsWindowsOnDemoLab;

TEST_F(CertInfoWindow, TheCertificateFieldsAreSavedWholeAndCancelKeepsThem) {
    QWidget* w = open("FileCertInfo", "CertInfo");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "certtittext")->text(), QStringLiteral("Demo Calibration Laboratory"));
    EXPECT_EQ(control<QLineEdit>(w, "labnotext")->text(), QStringLiteral("0000"));
    EXPECT_EQ(control<QLineEdit>(w, "sig1text")->text(), QStringLiteral("Demo Engineer"));
    EXPECT_EQ(control<QLineEdit>(w, "Text5")->text(), QStringLiteral("Demo Manager"));
    EXPECT_EQ(control<QLineEdit>(w, "mfreqtext")->text(), QStringLiteral("0.1"));

    // As long as the field allows. With the X typed behind it the box must still hold exactly
    // these 60 characters, and the same 60 must come back from the database.
    const QString title = QString(60, QLatin1Char('T'));
    type(w, "certtittext", title + QStringLiteral("X")); // the 61st character is refused
    type(w, "labadd5text", QString(60, QLatin1Char('a')));
    type(w, "sig3text", QStringLiteral("Third Signer")); // the fifth signatory
    // Emptying a signatory has to be saved as an empty name and not be taken as no change.
    type(w, "Text5", QString());
    type(w, "humtext", QStringLiteral("2.5"));
    // In this window EXITBUT is the button that saves and closes; CanBut is the one that discards.
    click(w, "EXITBUT");
    EXPECT_FALSE(isOpen("CertInfo"));
    const auto row = stored();
    EXPECT_EQ(row.CERT_TITLE, title);
    EXPECT_EQ(row.LAB_ADDRESS5, QString(60, QLatin1Char('a')));
    EXPECT_EQ(row.HUM_UNCERT, QStringLiteral("2.5"));
    common::repositories::Connections connections;
    const auto signatories = common::repositories::SetupRepository(connections, lab.programs()).signatories();
    ASSERT_TRUE(signatories.ok());
    // The five places are fixed: the emptied signatory leaves its place blank and Third Signer
    // stays in the fifth, instead of moving up to fill the gap.
    EXPECT_EQ(*signatories, (std::array<QString, 5>{"Demo Engineer", "", "", "", "Third Signer"}));

    // Taken after the save, so the second half compares with what was just stored and not with the
    // original demo lab.
    const auto before = snapshot();
    w = open("FileCertInfo", "CertInfo");
    type(w, "sig1text", QStringLiteral("Someone Else"));
    dialogs.expectMessage(QStringLiteral("This will discard any changes made to the certificate settings."),
                          MsgAnswer::Yes);
    click(w, "CanBut");
    EXPECT_FALSE(isOpen("CertInfo"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CertInfoWindow, InTheLaboratorysLanguageTheCaptionsAndTheDiscardQuestionComeFromItsTable) {
    // The saving button takes its caption from the entry Close. There is no entry Cancel on
    // purpose: that button has to fall back to its English text.
    useGerman("BMScreen 1", {{"Certificate Settings", "Zertifikat"},
                             {"Signatories", "Unterschriften"},
                             {"Close", "&Speichern"},
                             {"Cert Title", "Titel"},
                             {"DiscMsg", "Alle Aenderungen verwerfen."},
                             {"Discard Changes", "Verwerfen"},
                             {"Are You Sure", "Sicher ?"}});
    const auto before = snapshot();
    QWidget* w = open("FileCertInfo", "CertInfo");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zertifikat"));
    EXPECT_EQ(control<QGroupBox>(w, "Frame2")->title(), QStringLiteral("Unterschriften"));
    EXPECT_EQ(control<QPushButton>(w, "EXITBUT")->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(control<QLabel>(w, "CertTitLab")->text(), QStringLiteral("Titel"));
    EXPECT_EQ(control<QPushButton>(w, "CanBut")->text(), QStringLiteral("&Cancel")) << "no text: English";
    // One change is enough to make Cancel ask, and its question then has to come from the table.
    type(w, "sig1text", QStringLiteral("Someone Else"));
    dialogs.expectMessage(QStringLiteral("Alle Aenderungen verwerfen.\n\nSicher ?"), MsgAnswer::Yes);
    click(w, "CanBut");
    EXPECT_FALSE(isOpen("CertInfo"));
    EXPECT_EQ(snapshot(), before);
}

using LabPrintWindow = SettingsWindowsOnDemoLab;

TEST_F(LabPrintWindow, TheLabelSetUpSavedFromTheMenuIsWhatTheLabelPrintersReaderGives) {
    using namespace common::settings;
    QWidget* w = open("FileConfig", "LabPrintForm");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(control<QRadioButton>(w, "PrinterOpt_0")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(w, "Option6")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(w, "BarCheck")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(w, "PrinterOpt_3")->isVisibleTo(w)) << "the Zebra-90 is offered here";
    // Saved without touching anything: what the reader gives must equal a default
    // LabelPrinterSettings, so opening and pressing OK does not alter an unconfigured laboratory.
    click(w, "OKBut");
    EXPECT_FALSE(isOpen("LabPrintForm"));
    EXPECT_EQ(ReadLabelPrinterSettings(lab.programs()), LabelPrinterSettings{});

    // Zebra, then Seiko: SLP 100 unless a model is chosen; logo and footer; COM3.
    w = open("FileConfig", "LabPrintForm");
    // Going through the Zebra first leaves no Seiko model chosen, so the next click shows which
    // one the window picks by itself.
    click(w, "PrinterOpt_3");
    click(w, "PrinterOpt_1");
    EXPECT_TRUE(control<QRadioButton>(w, "Option1")->isChecked());
    click(w, "Option8");
    // Typed without an extension; the path expected back ends in .bmp, which the window adds.
    type(w, "LogoText", QStringLiteral("C:\\Logos\\lab"));
    type(w, "LabFootText", QStringLiteral("Demo Calibration Laboratory"));
    // The box was ticked on loading, so this click turns the bar code off and LabelBarCode is
    // expected as 0.
    click(w, "BarCheck");
    click(w, "OKBut");
    LabelPrinterSettings expected;
    expected.LabelPrinterCode = SeikoSlp100;
    expected.LabelPrinterPort = QStringLiteral("COM3");
    expected.LabelLogoPath = QStringLiteral("C:\\Logos\\lab.bmp");
    expected.LabelFooterText = QStringLiteral("Demo Calibration Laboratory");
    expected.LabelBarCode = 0;
    EXPECT_EQ(ReadLabelPrinterSettings(lab.programs()), expected);

    // A stored SLP 220 stays when the Seiko choice is clicked again; Cancel writes nothing.
    expected.LabelPrinterCode = SeikoSlp220;
    // Written past the window, so that it opens on a stored model other than the one it would pick
    // for a first Seiko choice.
    ASSERT_TRUE(WriteLabelPrinterSettings(lab.programs(), expected));
    const auto before = snapshot();
    w = open("FileConfig", "LabPrintForm");
    EXPECT_TRUE(control<QRadioButton>(w, "Option4")->isChecked());
    // Seiko is already selected. The click must not put the model back to SLP 100, or a laboratory
    // with an SLP 220 would lose its setting by clicking what it already has.
    click(w, "PrinterOpt_1");
    // SettingsWindow returns a plain QWidget. The cast gives the form's own view of its settings
    // before anything is saved.
    EXPECT_EQ(static_cast<tolmere::LabPrintForm*>(w)->Settings().LabelPrinterCode, SeikoSlp220);
    click(w, "PrinterOpt_2");
    EXPECT_FALSE(control<QPushButton>(w, "PrintBut")->isVisibleTo(w)) << "no test label on the DYMO";
    dialogs.expectMessage(QStringLiteral("Discard Label Settings"), MsgAnswer::Yes);
    click(w, "CloseBut");
    EXPECT_FALSE(isOpen("LabPrintForm"));
    EXPECT_EQ(snapshot(), before);
}

// The certificate and run programs print a certificate's label through the label printers of
// the programs folder: what the window saved decides the printer, its port and the bytes.
TEST_F(LabPrintWindow, TheSavedSetUpIsWhatTheProgramsPrintCertificateLabelsWith) {
    // The calibration the label is about. The certificate number R00778 is looked for again in the
    // bytes sent, as proof that the label is this certificate's.
    lab.execResults(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, Cal_Int) "
                                   "VALUES ('P0000001', 1, 'R00778', '05/03/2024', '52')"));
    // Pseudo-terminals in the place of two serial ports: what the label printer writes to the
    // device can be read back at the other end.
    testsupport::PtyPeer com2;
    testsupport::PtyPeer com3;
    ASSERT_TRUE(com2.isOpen() && com3.isOpen());
    // Maps the COM names in the settings to the two device paths, so the port chosen in the window
    // decides which peer receives the label.
    lab.writeFile(QStringLiteral("Programs/ComPorts.ini"),
                  "COM2=" + com2.devicePath().toUtf8() + "\nCOM3=" + com3.devicePath().toUtf8() + "\n");
    struct Case {
        const char* name;
        const char* printer; // the option clicked
        const char* port;    // the port option clicked
        testsupport::PtyPeer* receiver;
        QByteArray start; // how the label begins
    };
    // Each case has a receiver of its own, so the bytes checked in the second cannot be left over
    // from the first.
    const Case cases[] = {
        {"Zebra-90 on COM3", "PrinterOpt_3", "Option8", &com3, "^XA^CF^FWN^AD^FO80,1^FDDM100-0001^FS"},
        {"serial printer on USB: COM2", "PrinterOpt_0", "Option10", &com2,
         "\x0F     Serial No. : DM100-0001\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = open("FileConfig", "LabPrintForm");
        ASSERT_NE(w, nullptr);
        click(w, c.printer);
        click(w, c.port);
        click(w, "OKBut");
        ASSERT_FALSE(isOpen("LabPrintForm"));

        // Declared in the order of use: the repository works on these connections and the label
        // context points at the repository, so each outlives what refers to it.
        common::repositories::Connections connections;
        common::repositories::ResultsRepository results(connections, lab.certificates());
        tolmere::SystemLabelPrinters printers(lab.programs(), dialogs);
        tolmere::CalLabelContext labels;
        labels.results = &results;
        labels.dialogs = &dialogs;
        labels.DataPath = labels.ProgramFolder = labels.CurrentFolder = lab.programs();
        // The printers come from the programs folder the window has just saved to. Nothing from
        // the window itself is handed over, so the files are the only link.
        printers.attach(labels);
        EXPECT_TRUE(tolmere::PrintCalLabel(
            labels, {QStringLiteral("P0000001"), QStringLiteral("R00778"), QStringLiteral("DM100-0001")}));
        // The bytes arrive at the far end some time after the print call returns, so the test
        // waits up to five seconds for them. The startsWith below is stricter: nothing may come
        // before the label.
        ASSERT_TRUE(c.receiver->waitForReceived(c.start, 5000)) << c.receiver->received().toStdString();
        EXPECT_TRUE(c.receiver->received().startsWith(c.start)) << c.receiver->received().toStdString();
        EXPECT_TRUE(c.receiver->received().contains("R00778"));
    }
}

TEST_F(LabPrintWindow, InTheLaboratorysLanguageTheCaptionsAndTheDiscardQuestionComeFromItsTable) {
    useGerman("BMScreen 2", {{"Configure Label Printer", "Etikettendrucker einrichten"},
                             {"OK", "&Speichern"},
                             {"Cancel", "&Abbrechen"},
                             {"Port", "Anschluss"},
                             {"Seiko Printer", "Seiko-Drucker"},
                             {"BarCode", "Strichcode"},
                             {"Label Footer", "Fusszeile"},
                             {"DiscardMsg", "Alle Aenderungen verwerfen."},
                             {"Discard Changes", "Verwerfen"},
                             {"Are You Sure", "Sicher ?"}});
    const auto before = snapshot();
    QWidget* w = open("FileConfig", "LabPrintForm");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Etikettendrucker einrichten"));
    EXPECT_EQ(control<QPushButton>(w, "OKBut")->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(control<QPushButton>(w, "CloseBut")->text(), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(control<QGroupBox>(w, "PortFrame")->title(), QStringLiteral("Anschluss"));
    EXPECT_EQ(control<QRadioButton>(w, "PrinterOpt_1")->text(), QStringLiteral("Seiko-Drucker"));
    // Only the word is translated; the kind of bar code in brackets is added behind it by the
    // window.
    EXPECT_EQ(control<QCheckBox>(w, "BarCheck")->text(), QStringLiteral("Strichcode [Code 128]"));
    // The table has no entry for this printer, so its own name stays.
    EXPECT_EQ(control<QRadioButton>(w, "PrinterOpt_3")->text(), QStringLiteral("Zebra-90"));
    // Makes a change, so that the Cancel below has something to ask about.
    click(w, "PrinterOpt_3");
    dialogs.expectMessage(QStringLiteral("Alle Aenderungen verwerfen.\n\nSicher ?"), MsgAnswer::No);
    click(w, "CloseBut");
    EXPECT_TRUE(isOpen("LabPrintForm"));
    // Expects the translated caption this time, where the first question was recognised by its
    // text; both parts have to come from the table.
    dialogs.expectMessage(QStringLiteral("Verwerfen"), MsgAnswer::Yes);
    click(w, "CloseBut");
    EXPECT_FALSE(isOpen("LabPrintForm"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LabPrintWindow, PlacedOverTheMainWindowItStaysWholeWhenTheSeikoChoiceGrowsIt) {
    open("FileCertInfo", "CertInfo"); // makes the main window
    main->show();
    QCoreApplication::processEvents();
    QWidget* w = open("FileConfig", "LabPrintForm");
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents(); // the placement once the window is framed
    // Inside the work area the window sits in a QMdiSubWindow, which is its parent. The frame is
    // what gets placed and what can be cut off, so the geometry is taken from it and not from the
    // form.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The rectangle of the frame's own parent, so it is in the same coordinates as the frame's
    // geometry and the two can be compared directly.
    const QRect area = frame->parentWidget()->rect();
    const QRect placed = frame->geometry();
    // Two pixels of play, because halving odd widths rounds.
    EXPECT_NEAR(placed.center().x(), area.center().x(), 2) << "centred across";
    EXPECT_GT(placed.center().y(), area.center().y()) << "below the middle";
    // Moved to the bottom of the main window, it grows upwards.
    frame->move(placed.x(), area.bottom() - placed.height());
    // The move above left the frame with its lower edge almost on the area's: with a bottom of 599
    // and a height of 300 it starts at 299 and ends at 598. Growing downwards would push it out,
    // so it has to move up.
    click(w, "PrinterOpt_1");
    EXPECT_GT(frame->height(), placed.height());
    EXPECT_TRUE(area.contains(frame->geometry())) << "nothing cut off at the bottom";
}

TEST_F(LabPrintWindow, TheSerialTestLabelGoesToItsPortAndAFailureSaysWhatToCheck) {
    struct Sent {
        QString port;
        QByteArray bytes;
    };
    // Filled by the sender below. It is declared before the form, as is portOpens, because the
    // lambda refers to both for as long as the form can print.
    std::vector<Sent> sent;
    bool portOpens = true;
    tolmere::LabPrintSetup setup;
    setup.DataPath = lab.programs();
    setup.dialogs = &dialogs;
    setup.SetupUtility = true;
    setup.Today = [] { return QDate(2024, 3, 1); };
    // Takes the place of the serial port: it records what would be sent, or fails with an error
    // text when portOpens is false.
    setup.SendSerial = [&](const QString& port, const QByteArray& bytes, QString* error) {
        if (!portOpens) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        sent.push_back({port, bytes});
        return true;
    };
    // Built directly from the setup and not through the menu, because the test needs its own
    // sender.
    tolmere::LabPrintForm form(setup);
    form.Load();
    // The USB choice ends at COM2, the same port a certificate label goes to with this option.
    click(&form, "Option10"); // USB
    click(&form, "PrintBut");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].port, QStringLiteral("COM2"));
    EXPECT_TRUE(sent[0].bytes.startsWith("\x0F     Serial No. : TEST LABEL\r\n"));

    // From here the sender refuses. The message must carry its error text first, then a blank line
    // and the advice on what to check.
    portOpens = false;
    dialogs.expectMessage(QStringLiteral("Permission denied\n\nPlease check the comm. port selection\n"
                                         "and/or the serial printer."));
    click(&form, "PrintBut");
    // The Seiko test label does not go through the serial sender, so its failure brings a message
    // of its own.
    click(&form, "PrinterOpt_1");
    dialogs.expectMessage(QStringLiteral("Please ensure the Seiko Smart Label Printer"));
    click(&form, "PrintBut");
    // Still the one label from the start: neither the refused print nor the Seiko attempt added
    // anything.
    EXPECT_EQ(sent.size(), 1U);
}

} // namespace

// Pictures (scripts/screenshots.sh): the File menu opened with Alt+F, its access keys shown;
// the certificate settings opened from it with the keys in the first box; the user window
// with a level chosen with the arrows.
TEST_F(SettingsWindowKeys, FileMenuCertificateSettingsAndUserLevelScreenshot) {
    // Built here and not by open(), since the window is to be reached through the menu with keys
    // alone.
    main = std::make_unique<bramik::MainForm>(ctx, bramik::SettingsWindowHooks(ctx));
    main->Load();
    ASSERT_TRUE(testsupport::showActive(*main));
    QTest::keyClick(main.get(), Qt::Key_F, Qt::AltModifier);
    // The menu opened by Alt+F is the active popup; a null here means the access key opened
    // nothing.
    auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(file, nullptr);
    testsupport::savePicture(file, QStringLiteral("bramik file menu"));
    QAction* certificates = main->findChild<QAction*>(QStringLiteral("FileCertInfo"));
    // Steps down until the wanted entry is active. The limit of 20 presses ends the loop if it is
    // never reached, and the window check below then fails instead of the test hanging.
    for (int i = 0; i < 20 && file->activeAction() != certificates; ++i)
        QTest::keyClick(file, Qt::Key_Down);
    QTest::keyClick(file, Qt::Key_Return);
    QWidget* w = main->SettingsWindow(QStringLiteral("CertInfo"));
    ASSERT_NE(w, nullptr);
    // Opened from the menu with Return, the window must still take the keys into its first box,
    // just as when its entry is triggered directly.
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "labnotext"));
    testsupport::savePicture(w, QStringLiteral("bramik CertInfo keys on opening"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(isOpen(QStringLiteral("CertInfo")));

    main->findChild<QAction*>(QStringLiteral("UserMenu"))->trigger();
    QWidget* users = main->SettingsWindow(QStringLiteral("UserForm"));
    ASSERT_NE(users, nullptr);
    click(users, "AddBut");
    auto* level = control<QComboBox>(users, "UserLevelCombo");
    level->setFocus();
    // Three steps from the level shown after AddBut lead to ADMINISTRATOR, so the check below
    // depends on the order of the list as well as on the keys.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(level, Qt::Key_Down);
    EXPECT_EQ(level->currentText(), QStringLiteral("ADMINISTRATOR"));
    testsupport::savePicture(users, QStringLiteral("bramik UserForm level chosen"));
}
