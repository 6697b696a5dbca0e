// Stenrow's whole start on a laboratory as the setup utility leaves it: the end without a
// setup file or a registry, the splash second, the login over the main window, the welcome
// screen of the first start; pictures of the windows under STENROW_SCREENSHOT_DIR.
#include "procedure-editor/app/PassForm.h"
#include "procedure-editor/app/WelcomeForm.h"

#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "StenrowFixture.h"
#include "Waits.h"

#include "common/gui/KeyboardRules.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using common::MsgAnswer;

namespace {

class StenrowStart : public stenrowtest::StenrowFixture {};

TEST_F(StenrowStart, WithoutASetupFileTheProgramEndsWithoutAWindow) {
    dialogs.expectMessage(QStringLiteral("Setup file not found"));
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(loginsShown, 0);
}

TEST_F(StenrowStart, DecliningTheRegistryEndsBeforeTheMainWindow) {
    makeLab();
    dialogs.expectMessage(QStringLiteral("Procedure Registry Not Found"), MsgAnswer::No);
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(loginsShown, 0);
    EXPECT_EQ(clock.waitedSeconds(), 0); // no splash either
}

TEST_F(StenrowStart, AFirstStartShowsTheWelcomeScreenOnceAndWritesZero) {
    makeLab();
    dialogs.expectMessage(QStringLiteral("Procedure Registry Not Found"), MsgAnswer::Yes);
    ASSERT_TRUE(startProgram());
    EXPECT_GE(clock.waitedSeconds(), 1.0); // the splash second, on the program's clock
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(loginsShown, 1);
    // A new laboratory has an empty user database: everyone is administrator.
    EXPECT_EQ(ctx.session.CurrentUserLevel, "ADMINISTRATOR");
    EXPECT_FALSE(menu()->Command("LoginMenu")->isEnabled());
    EXPECT_TRUE(menu()->Command("MenuUtil")->isEnabled());
    EXPECT_TRUE(program->welcomeShownAtStart());
    EXPECT_EQ(modalsShown, QStringList{"WelcomeForm"});
    EXPECT_TRUE(ctx.WelcomeShown);
    EXPECT_EQ(readFile(programs() + "/WS.dat"), "0");
    EXPECT_EQ(menu()->windowTitle(), "Stenrow");

    // The next start: no question, no welcome screen.
    ctx.Databases = std::make_shared<common::repositories::Connections>();
    modalsShown.clear();
    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(modalsShown.isEmpty());
    EXPECT_FALSE(ctx.WelcomeShown);
}

TEST_F(StenrowStart, LoggingInTwiceKeepsOneUserPartInTheCaption) {
    makeLabWithRegistry();
    makeUsers();
    writeFile(programs() + "/WS.dat", "0");
    loginAs("ANNA", kAnnaPassword);
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(menu()->windowTitle(), "Stenrow [User Name=ANNA : User Level=ADMINISTRATOR]");
    loginAs("EDDY");
    menu()->Command("LoginMenu")->trigger();
    EXPECT_EQ(menu()->windowTitle(), "Stenrow [User Name=EDDY : User Level=ENGINEER]");
    EXPECT_EQ(menu()->windowTitle().count('['), 1);
    EXPECT_EQ(loginsShown, 2);
}

TEST_F(StenrowStart, GivingUpTheLoginEndsTheProgram) {
    makeLabWithRegistry();
    makeUsers();
    loginAs(QString()); // Cancel, then No to "log in again?"
    dialogs.expectMessage(QStringLiteral("Login Cancelled"), MsgAnswer::No);
    EXPECT_FALSE(startProgram());
    EXPECT_TRUE(menu()->ProgramEnded());
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_TRUE(ctx.session.CurrentUserLevel.isEmpty());
}

TEST_F(StenrowStart, AnUnreadableUserDatabaseGrantsNothingAndIsNotMadeAgain) {
    makeLabWithRegistry();
    writeFile(certificates() + "/userdb.mdb", "not a database");
    dialogs.expectMessage(QStringLiteral("userdb.mdb"));
    EXPECT_FALSE(startProgram());
    EXPECT_TRUE(ctx.session.CurrentUserLevel.isEmpty());
    QStringList databases = QDir(certificates()).entryList({"*.mdb", "*.MDB"}, QDir::Files);
    databases.sort();
    EXPECT_EQ(databases, (QStringList{"ZynResDB.MDB", "userdb.mdb"}));
    EXPECT_EQ(readFile(certificates() + "/userdb.mdb"), "not a database");
}

TEST_F(StenrowStart, TheWelcomeScreensLinksAndItsBox) {
    makeLabWithRegistry();
    makeUsers();
    writeFile(programs() + "/WS.dat", "1");
    loginAs("EDDY");
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(modalsShown, QStringList{"WelcomeForm"});

    stenrow::WelcomeForm welcome(ctx, *menu(), menu());
    EXPECT_TRUE(welcome.check1()->isChecked());
    welcome.check1()->click();
    EXPECT_EQ(readFile(programs() + "/WS.dat"), "0");
    EXPECT_FALSE(ctx.WelcomeShown);
    welcome.check1()->click();
    EXPECT_EQ(readFile(programs() + "/WS.dat"), "1");
    EXPECT_TRUE(ctx.WelcomeShown);

    // Search (Label3) closes the screen, then opens the procedure search in EDIT.
    welcome.clickLink(3);
    EXPECT_TRUE(hooks.searches.empty());
    welcome.runPending();
    EXPECT_EQ(hooks.searches, std::vector<stenrow::Mode>{stenrow::Mode::Edit});
    welcome.clickLink(4);
    welcome.runPending();
    EXPECT_EQ(hooks.wizardChoosers, 1);

    // An OPERATOR's links only close the screen.
    ctx.session.CurrentUserLevel = "OPERATOR";
    for (int link : {1, 2, 3, 4}) {
        welcome.clickLink(link);
        welcome.runPending();
    }
    EXPECT_EQ(hooks.searches.size(), 1u);
    EXPECT_EQ(hooks.wizardChoosers, 1);
    EXPECT_TRUE(hooks.headers.empty());
}

// Strong changes of lightness between two pictures of one control: the pixels whose lightness
// differs by more than a third of the scale.
int starkChanges(const QImage& a, const QImage& b) {
    int changed = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (std::abs(a.pixelColor(x, y).lightness() - b.pixelColor(x, y).lightness()) > 85)
                ++changed;
    return changed;
}

// The welcome screen opens with the keys on its first link; Tab takes them along the links and
// on to the tick box and Close. Whichever control has them stands out by its frame, as a line
// round the control at least: on the white of the links and on the blue band alike.
TEST_F(StenrowStart, TheWelcomeScreensControlWithTheKeysStandsOut) {
    makeLabWithRegistry();
    ASSERT_TRUE(startProgram());
    stenrow::WelcomeForm welcome(ctx, *menu(), menu());
    ASSERT_TRUE(testsupport::showActive(welcome));
    // Each control as it shows on the screen, over the white or the band.
    const auto picture = [&welcome](QWidget* control) { return welcome.grab(control->geometry()).toImage(); };
    const QList<QWidget*> controls = {welcome.link(1),  welcome.link(2),
                                      welcome.link(3),  welcome.link(4),
                                      welcome.check1(), welcome.findChild<QPushButton*>("CloseBut")};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), control);
        const QImage framed = picture(control);
        QTest::keyClick(control, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), control);
        EXPECT_GE(starkChanges(framed, picture(control)), control->height()) << "no frame seen";
    }
    EXPECT_EQ(QApplication::focusWidget(), welcome.link(1)) << "Tab comes round to the first link";
}

// The welcome screen's choices with the keys alone: Tab walks its controls as they stand,
// each link has an access key that no other control of the screen has, and Enter, Space or
// the access key chooses a link; the screen closes, then the link's command runs.
TEST_F(StenrowStart, TheWelcomeScreensChoicesAreMadeWithTheKeysAlone) {
    makeLabWithRegistry();
    ASSERT_TRUE(startProgram());
    {
        stenrow::WelcomeForm welcome(ctx, *menu(), menu());
        ASSERT_TRUE(testsupport::showActive(welcome));
        const QList<QWidget*> walk = testsupport::tabWalk();
        QStringList stops;
        for (const QWidget* w : walk)
            stops << w->objectName();
        EXPECT_EQ(stops, (QStringList{"Label1", "Label2", "Label3", "Label4", "Check1", "CloseBut"}));
        EXPECT_EQ(testsupport::tabOrderFaults(&welcome, walk), QStringList());
        EXPECT_EQ(testsupport::repeatedAccessKeys(&welcome), QStringList());
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(common::gui::accessKey(welcome.link(i)->text()).isNull())
                << welcome.link(i)->text().toStdString();
    }
    enum class Opens { CreateQuestion, Search, WizardChooser };
    const struct {
        const char* how;
        int tabs; // from the first link
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Opens opens;
    } cases[] = {
        {"Enter on the first link", 0, Qt::Key_Return, Qt::NoModifier, Opens::CreateQuestion},
        {"Space on the third link", 2, Qt::Key_Space, Qt::NoModifier, Opens::Search},
        {"Enter of the keypad on the fourth link", 3, Qt::Key_Enter, Qt::KeypadModifier,
         Opens::WizardChooser},
        {"the second link's access key", 0, Qt::Key_E, Qt::AltModifier, Opens::Search},
        {"the fourth link's access key", 0, Qt::Key_W, Qt::AltModifier, Opens::WizardChooser},
        {"the first link's access key, Close having the keys", 5, Qt::Key_N, Qt::AltModifier,
         Opens::CreateQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        stenrow::WelcomeForm welcome(ctx, *menu(), menu());
        ASSERT_TRUE(testsupport::showActive(welcome));
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const size_t searches = hooks.searches.size();
        const int choosers = hooks.wizardChoosers;
        if (c.opens == Opens::CreateQuestion)
            dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::No);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        ASSERT_TRUE(testsupport::keyClicksDone());
        EXPECT_FALSE(welcome.isVisible());
        EXPECT_EQ(welcome.result(), QDialog::Accepted);
        welcome.runPending();
        dialogs.verify();
        EXPECT_EQ(hooks.searches.size() - searches, c.opens == Opens::Search ? 1u : 0u);
        EXPECT_EQ(hooks.wizardChoosers - choosers, c.opens == Opens::WizardChooser ? 1 : 0);
    }
}

TEST_F(StenrowStart, TheAboutBoxListsTheSevenFolders) {
    makeLabWithRegistry();
    ASSERT_TRUE(startProgram());
    stenrow::PassForm about(ctx, menu());
    about.PrepareAbout();
    EXPECT_FALSE(about.conBut()->isHidden());
    const QStringList lines = stenrow::PassForm::AboutText(ctx).split(QChar(13));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Programs Path = " + QDir::toNativeSeparators(programs()));
    EXPECT_EQ(lines[2], "Procedures Path = " + QDir::toNativeSeparators(procedures()));
    EXPECT_EQ(lines[3], "Stock DB Path = ");
    EXPECT_EQ(lines[6], "Reports Path = " + QDir::toNativeSeparators(at("Reports/Procedures")));
    menu()->Command("HelpAboutMenu")->trigger();
    EXPECT_EQ(modalsShown.last(), "PASSFORM");
}

// Pictures of the windows when STENROW_SCREENSHOT_DIR names a folder.
TEST_F(StenrowStart, Screenshots) {
    if (qEnvironmentVariable("STENROW_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "set STENROW_SCREENSHOT_DIR to save pictures";
    makeLabWithRegistry();
    makeUsers();
    writeFile(programs() + "/WS.dat", "0");
    loginAs("ANNA", kAnnaPassword);
    ASSERT_TRUE(startProgram());
    menu()->resize(1024, 700);
    screenshot(menu(), "MenuForm-administrator.png");
    loginAs("OLGA");
    menu()->Command("LoginMenu")->trigger();
    screenshot(menu(), "MenuForm-operator.png");
    stenrow::WelcomeForm welcome(ctx, *menu(), menu());
    screenshot(&welcome, "WelcomeForm.png");
    // Once it has the keys: framed on opening, and after Tab.
    ASSERT_TRUE(testsupport::waitUntil(
        [&welcome] {
            return QApplication::focusWidget() && welcome.isAncestorOf(QApplication::focusWidget());
        },
        QStringLiteral("the keys in the welcome screen")));
    screenshot(&welcome, "WelcomeForm-keys-on-opening.png");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    screenshot(&welcome, "WelcomeForm-after-Tab.png");
    stenrow::PassForm about(ctx, menu());
    about.PrepareAbout();
    screenshot(&about, "PASSFORM-about.png");
}

} // namespace
