/*
 * Drives the main window through its menus, toolbar, status line, prompts, captions and closing,
 * with everything around it replaced by recorders and scripted answers. The fixture lays out a
 * temporary laboratory, and open() builds new ports and a new window over the shared run data, so
 * whatever loading reads must be set in run or on disk before that call. Calls into the other
 * screens arrive as text in actions.calls, in order; an answer to a question has to be queued in
 * dialogs before the command that asks it. The language tests add a translation database to the
 * same fixture.
 */
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/ToolbarPictures.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/db/Database.h"
#include "common/gui/KeyboardRules.h"
#include "common/schema/Creators.h"
#include "common/services/Clock.h"

#include "ExpectedErrors.h"
#include "KeyChecks.h"
#include "PtyPeer.h"
#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "WindowChecks.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <stdexcept>

using common::MsgAnswer;
using runval::IdentForm;
using runval::MenuStates;

namespace {

// Records the calls that the main window makes into the other screens, as the owner of
// every role.
class RecordingActions : public runval::StartCommands,
                         public runval::ProcedureSearchCommands,
                         public runval::InstrumentListCommands,
                         public runval::RunCommands,
                         public runval::EndOfRunCommands {
public:
    bool closeWindow(runval::WindowKind window) override {
        calls << QStringLiteral("close ") + runval::windowName(window);
        return true;
    }
    void ShowStartScreen() override { calls << QStringLiteral("ShowStartScreen"); }
    void ShowIdEntry(runval::EntryBox box, bool afterAdj, const QString& caption) override {
        calls << QStringLiteral("ShowIdEntry %1 %2 %3").arg(static_cast<int>(box)).arg(afterAdj).arg(caption);
    }
    void BuildPriorityLists(int kind) override { calls << QStringLiteral("BuildPriorityLists %1").arg(kind); }
    void PromptProcSearchByManufacturer() override { calls << QStringLiteral("ByManufacturer"); }
    int SearchProcedures(int code, const QString& text) override {
        calls << QStringLiteral("SearchProcedures %1 '%2'").arg(code).arg(text);
        return 0;
    }
    bool procedureListEmpty() override { return listEmpty; }
    // This text reaches the user: it is the "Test Report" in the message that
    // ProcedureSearchCommands expects for an empty list.
    QString procedureListTypeText() override { return QStringLiteral("Test Report"); }
    void CheckProcCount() override { calls << QStringLiteral("CheckProcCount"); }
    void LocateItem(const QString& mode, const QString& key) override {
        calls << QStringLiteral("LocateItem %1 %2").arg(mode, key);
    }
    void ListRepairInstruments(int mode, const QString& text) override {
        calls << QStringLiteral("ListRepairInstruments %1 %2").arg(mode).arg(text);
    }
    void ListInstrumentsForResume(int mode) override {
        calls << QStringLiteral("ListInstrumentsForResume %1").arg(mode);
    }
    // The quotes make an empty ID visible in the record: a cancelled recover box shows as
    // RecoverCalibration ''.
    void RecoverCalibration(const QString& id) override {
        calls << QStringLiteral("RecoverCalibration '%1'").arg(id);
    }
    void ShowAbortDialog() override {
        // Recorded before the throw, so a failing call still leaves its trace in the list.
        calls << QStringLiteral("ShowAbortDialog");
        if (!abortFault.isEmpty())
            throw std::runtime_error(abortFault.toStdString());
    }
    void ShowTestList() override { calls << QStringLiteral("ShowTestList"); }
    void ToggleConnectionPrompts() override { calls << QStringLiteral("ToggleConnectionPrompts"); }
    void setEntryMode(const QString& mode) override { calls << QStringLiteral("EntryMode ") + mode; }
    void beginSearch(const QString& type) override { calls << QStringLiteral("beginSearch ") + type; }
    void ToggleAutoStep() override { calls << QStringLiteral("ToggleAutoStep"); }
    void ClearScriptMeasurement() override { calls << QStringLiteral("ClearScriptMeasurement"); }

    QStringList calls;
    // Empty by default, which sends the "List All" commands down their path for no procedures
    // found: one closes the list silently, the other shows a message.
    bool listEmpty = true;
    QString abortFault; // thrown by ShowAbortDialog when set
};

class IdentFormTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works on a half-made
    // laboratory. The folders come first because the user database is created inside one of them.
    void SetUp() override {
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Programs")));
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Certificates")));
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("bin")));
        run.Paths.DataPath = temp.file(QStringLiteral("Programs"));
        run.Paths.ResultsPath = temp.file(QStringLiteral("Certificates"));
        // Recall is allowed by default; a test that needs it closed sets 0 before open().
        run.Options.OptRecallEnabled = 1;
        // A laboratory with a user to log in.
        const common::schema::Outcome users = common::schema::CreateUserDatabase(run.Paths.ResultsPath);
        ASSERT_TRUE(users.ok) << users.message.toStdString();
        common::db::Database::open(users.path)
            .query(QStringLiteral(
                "INSERT INTO \"User\" (ID, UserName, UserLevel) VALUES (1, 'Sam', 'ENGINEER')"))
            .exec();
    }

    // Each call destroys the former window, so a reference from an earlier open() must not be used
    // after it. The run data, the files and all the recorded calls carry over, which lets a test
    // open a second window over changed facts.
    IdentForm& open() {
        runval::IdentFormContext c;
        c.run = &run;
        c.dialogs = &dialogs;
        c.clock = &clock;
        c.processes = &processes;
        c.sounds = &sounds;
        // Each window over the ports of a freshly started program.
        form.reset();
        // The old window has to be gone before this assignment, because it was given a plain
        // pointer to the ports that are destroyed here.
        programPorts = std::make_unique<runval::Ports>(runval::QuestionsThrough(dialogs), clock, gpib);
        c.ports = programPorts.get();
        // One recorder owns five of the roles, so calls to different screens land in a single list
        // and their order across screens can be checked. The sixth role has no owner here.
        c.commands = {&actions, &actions, &actions, &actions, &actions, nullptr};
        c.programFolder = temp.file(QStringLiteral("bin"));
        // The end of the program is only counted, so a test can go on to check what quitting left
        // behind.
        c.endProgram = [this] { ++programEnds; };
        // Stands for the login dialog: it writes the name and level the test has prepared into the
        // session, whatever the outcome is, and then returns the prepared outcome. The tests see
        // the written values in run.
        c.showLogin = [this](const common::gui::LoginContext& login) {
            if (login.session) {
                login.session->CurrentUserName = loginName;
                login.session->CurrentUserLevel = loginLevel;
            }
            return loginOutcome;
        };
        // Start-up configures the ports for the laboratory before it loads the window.
        programPorts->configure(run.Paths.DataPath, run.Cards.IeeeCardType);
        form = std::make_unique<IdentForm>(c);
        return *form;
    }

    // Hiding the window first lets it be destroyed without a close request, which would ask a
    // question no test has queued. dialogs.verify() comes last, so it judges the window's whole
    // life.
    void TearDown() override {
        // There is no window when SetUp() failed or the test was skipped before open().
        if (form) {
            // Leaving without the quit question.
            form->hide();
            form.reset();
        }
        dialogs.verify();
    }

    // Toolbar buttons are widgets and are found as children of the window, while menu items are
    // actions reached through command(). The prefix tells them apart, so a test can check both
    // with one call. The name must be one the window has.
    bool enabled(const QString& name) const {
        if (name.startsWith(QLatin1String("MenuBut_")))
            return form->findChild<QToolButton*>(name)->isEnabled();
        return form->command(name)->isEnabled();
    }

    QString sampStat() const {
        QFile f(QDir(run.Paths.DataPath).filePath(QStringLiteral("SampStat.dat")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }

    // Members are destroyed in reverse order, so the window goes before the ports, the ports
    // before the GPIB library, dialogs and clock they were built on, and the temporary folder
    // last. Keep that order when adding one.
    testsupport::TempDir temp;
    runval::RunContext run;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::RecordingProcessService processes;
    testsupport::RecordingSoundService sounds;
    RecordingActions actions;
    // The path names no real library, so a GPIB driver installed on the test machine takes no
    // part.
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    std::unique_ptr<runval::Ports> programPorts;
    std::unique_ptr<IdentForm> form;
    int programEnds = 0;
    QString loginName;
    QString loginLevel;
    common::gui::LoginOutcome loginOutcome = common::gui::LoginOutcome::LoggedIn;
};

// Sends the events straight to the label, which works without showing the window or moving the
// pointer. The last button argument is the state after the event: left held for the press, none
// for the release.
void clickLabel(QLabel* label) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

} // namespace

TEST_F(IdentFormTest, LoadsWithEveryNamedControl) {
    IdentForm& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Runval"));
    // The names cover two kinds of control: MenuBut_ ones must be tool buttons, while the others
    // may be actions or menus and are looked up as plain objects.
    for (const QString& name : MenuStates::commandNames()) {
        if (name.startsWith(QLatin1String("MenuBut_")))
            EXPECT_NE(w.findChild<QToolButton*>(name), nullptr) << name.toStdString();
        else
            EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name.toStdString();
    }
    for (const char* name : {"ToolBar", "ActionLab", "ProgBar", "ComOImg", "ComCImg", "InfoPanel"})
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The hidden picture store is built when it is first asked for, whole and hidden.
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("IconLib")), nullptr);
    EXPECT_EQ(w.status().initialisingText(), QStringLiteral("Initialising"));
    // This first request builds the store. The later one must return the same widget, and the
    // count of 1 below shows that asking again does not build a second.
    QWidget* store = w.status().pictureStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->objectName(), QStringLiteral("IconLib"));
    EXPECT_FALSE(store->isVisibleTo(&w));
    for (const char* name :
         {"InitLab", "NoInstLab", "CustNameLab", "Icon_Enabled_0", "Icon_Enabled_13", "Icon_Disabled_0"})
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(w.status().pictureStore(), store);
    EXPECT_EQ(w.findChildren<QWidget*>(QStringLiteral("IconLib")).size(), 1);
    // isVisibleTo() is used because the window itself is not shown in this test: isVisible() would
    // be false for every child, even for the closed-port picture that is meant to be seen.
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("ComOImg"))->isVisibleTo(&w));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("ComCImg"))->isVisibleTo(&w));
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("InfoPanel"))->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("MenuBut_5"))->toolTip(),
              QStringLiteral("Recall a Certificate"));
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("MenuBut_3"))->toolTip().isEmpty());
    // A doubled ampersand shows as one "&" in the item, and the single one before the S marks the
    // access key.
    EXPECT_EQ(w.command(QStringLiteral("FileSaveCalMenu"))->text(),
              QStringLiteral("&Save && Exit Calibration"));
    EXPECT_EQ(w.command(QStringLiteral("AutoPromptMenu"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(w.command(QStringLiteral("UUTAdjMenu"))->shortcut(), QKeySequence(Qt::Key_F2));
    // The procedure search pop-up is not in the menu bar.
    for (QAction* a : w.menuBar()->actions())
        EXPECT_NE(a->objectName(), QStringLiteral("ProcSearchMenu"));
}

// The toolbar's pictures are drawn when a button is first painted, and only in the state it
// is painted in; each mode shows what an icon holding both pictures shows.
TEST_F(IdentFormTest, ToolbarPicturesAreDrawnWhenFirstPaintedAsTheEagerIconShowsThem) {
    // Looks a picture up in the cache without drawing it. The key holds the button, the state and
    // the scale, for example "runval toolbar 5 1 @1" for button 5 enabled at 1x. It must stay
    // equal to the key the toolbar's own code uses, or each lookup comes back false.
    const auto drawn = [](int index, bool enabled) {
        QPixmap found;
        return QPixmapCache::find(QStringLiteral("runval toolbar %1 %2 @1").arg(index).arg(enabled ? 1 : 0),
                                  &found);
    };
    // The pixmap cache belongs to the whole process, so pictures painted for an earlier test would
    // be found here and the checks before the first paint would fail.
    QPixmapCache::clear();
    IdentForm& w = open();
    for (int i = 0; i < MenuStates::ButtonCount; ++i) {
        EXPECT_FALSE(drawn(i, true)) << i;
        EXPECT_FALSE(drawn(i, false)) << i;
    }
    // The run's buttons wait for a run: painted disabled, the others enabled.
    const bool runsButton[MenuStates::ButtonCount] = {false, false, false, false, false, false, true,
                                                      true,  true,  true,  true,  true,  true,  false};
    // grab() renders the window into a pixmap, which paints the buttons without putting the window
    // on a screen.
    w.grab();
    for (int i = 0; i < MenuStates::ButtonCount; ++i) {
        SCOPED_TRACE(i);
        // An assertion, because the two checks after it mean nothing if the button is not in the
        // state the table gives it. Only the picture of that state may be in the cache: button 6
        // has its disabled one and no enabled one.
        ASSERT_EQ(w.toolbarButton(i)->isEnabled(), !runsButton[i]);
        EXPECT_EQ(drawn(i, true), !runsButton[i]);
        EXPECT_EQ(drawn(i, false), runsButton[i]);
    }

    for (int i = 0; i < MenuStates::ButtonCount; ++i) {
        SCOPED_TRACE(i);
        // The reference icon holds both pictures from the start. The toolbar's icon must answer
        // like it for every mode and size below, also for Active and Selected, which neither icon
        // was given a picture for, and for 16 and 32 pixels, where Qt's rules for scaling come in.
        QIcon eager;
        eager.addPixmap(runval::toolbarPicture(i, true), QIcon::Normal);
        eager.addPixmap(runval::toolbarPicture(i, false), QIcon::Disabled);
        const QIcon icon = w.toolbarButton(i)->icon();
        EXPECT_FALSE(icon.isNull());
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(icon.availableSizes(mode), eager.availableSizes(mode));
            for (const QSize size : {QSize(18, 18), QSize(16, 16), QSize(32, 32)}) {
                EXPECT_EQ(icon.actualSize(size, mode), eager.actualSize(size, mode));
                EXPECT_EQ(icon.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());
            }
        }
        // Without this the comparisons above would also pass if both states had the same picture.
        EXPECT_NE(icon.pixmap(18, QIcon::Normal).toImage(), icon.pixmap(18, QIcon::Disabled).toImage());
    }
}

// On a screen of 1.5 or 2 device pixels to one the toolbar's buttons show pictures drawn for it,
// not 1x pictures enlarged and blurred.
TEST_F(IdentFormTest, TheToolbarsPicturesAreDrawnForTheScreensScale) {
    IdentForm& w = open();
    for (const qreal scale : {1.5, 2.0}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(testsupport::iconsEnlargedAt(&w, scale), QStringList());
        // The size is in logical pixels, so 18 becomes 27 device pixels at 1.5 and 36 at 2.0. The
        // image must equal one drawn at that scale, since an enlarged 1x picture could have the
        // right size and still be blurred.
        const QPixmap shown = w.toolbarButton(0)->icon().pixmap(QSize(18, 18), scale);
        EXPECT_EQ(shown.toImage(), runval::toolbarPicture(0, true, scale).toImage());
    }
}

// The calibrator's port wins when it is above zero, then the tester's, and port 1 is used when
// neither is set: 3 and 5 give 3, 0 and 5 give 5, 0 and 0 give 1. A negative number counts as not
// set, so -1 and 2 give 2. Loading chooses the port but does not open it.
TEST_F(IdentFormTest, LoadChoosesTheSerialPort) {
    const struct {
        int calibrator;
        int tester;
        int expected;
    } cases[] = {{3, 5, 3}, {0, 5, 5}, {0, 0, 1}, {-1, 2, 2}};
    for (const auto& c : cases) {
        run.Roles.CalibratorComPort = c.calibrator;
        run.Roles.TesterComPort = c.tester;
        IdentForm& w = open();
        EXPECT_EQ(w.serCom().commPort(), c.expected) << c.calibrator << "/" << c.tester;
        EXPECT_FALSE(w.serCom().portOpen());
    }
}

// The menus and the toolbar follow the state words and the user's level, in step.
TEST_F(IdentFormTest, MenusAndToolbarFollowStateAndLevel) {
    // Recall needs three things together: no run in progress, the option on, and a level other
    // than OPERATOR. The second row fails on the run, the third on the level and the fourth on the
    // option. An empty level, with nobody logged in, may recall.
    const struct {
        const char* level;
        int option;
        const char* word;
        bool idle;
        bool recall;
    } cases[] = {
        {"", 1, "EXITCAL", true, true},
        {"ENGINEER", 1, "ENTERCAL", false, false},
        {"OPERATOR", 1, "EXITCAL", true, false},
        {"ADMINISTRATOR", 0, "EXITCAL", true, false},
        {"ADMINISTRATOR", 1, "EXITCAL", true, true},
    };
    // Some buttons share a menu, such as 8, 9 and 10 for ControlMenu, and have to change with it.
    // Button 5 is left out because it follows the recall rule and is checked on its own below.
    const struct {
        const char* item;
        int button;
        bool onWhenIdle;
    } pairs[] = {{"FileCal", 0, true},      {"FileCalPriority", 1, true}, {"FileCalProc", 2, true},
                 {"FileRepair", 3, true},   {"AftAdjMenu", 4, true},      {"ResumeMenu", 13, true},
                 {"EditMenu", 6, false},    {"EditMenu", 7, false},       {"ControlMenu", 8, false},
                 {"ControlMenu", 9, false}, {"ControlMenu", 10, false},   {"HelpMenu", 11, false},
                 {"HelpMenu", 12, false}};
    for (const auto& c : cases) {
        run.CurrentUserLevel = QString::fromLatin1(c.level);
        run.Options.OptRecallEnabled = c.option;
        IdentForm& w = open();
        w.SetMenuState(QString::fromLatin1(c.word));
        const std::string where = std::string(c.level) + "/" + c.word;
        for (const auto& p : pairs) {
            // An item is on when its kind matches the state. FileCal when idle gives true == true,
            // on; EditMenu when idle gives false == true, off; EditMenu during a run gives false
            // == false, on.
            const bool expected = p.onWhenIdle == c.idle;
            EXPECT_EQ(enabled(QString::fromLatin1(p.item)), expected) << where << " " << p.item;
            EXPECT_EQ(enabled(MenuStates::button(p.button)), expected) << where << " button " << p.button;
        }
        EXPECT_EQ(enabled(QStringLiteral("FileExistCertMenu")), c.recall) << where;
        EXPECT_EQ(enabled(QStringLiteral("MenuBut_5")), c.recall) << where;
        EXPECT_EQ(enabled(QStringLiteral("FileExitMenu")), c.idle) << where;
        EXPECT_EQ(enabled(QStringLiteral("LoginMenu")), c.idle) << where;
        EXPECT_EQ(w.menu(QStringLiteral("ControlMenu"))->isEnabled(), !c.idle) << where;
    }
}

// A laboratory without users offers no login, neither at start nor when a run ends; and no
// toolbar button of a run is on before a run starts.
TEST_F(IdentFormTest, WithoutUsersLoginIsNeverOfferedAndTheRunsButtonsWaitForARun) {
    // Takes away the database that SetUp() made. It has to happen before open(), because the
    // window keeps the answer it reads while loading.
    ASSERT_TRUE(QFile::remove(QDir(run.Paths.ResultsPath).filePath(QStringLiteral("UserDB.MDB"))));
    IdentForm& w = open();
    for (int i = 6; i <= 12; ++i)
        EXPECT_FALSE(enabled(MenuStates::button(i))) << "button " << i << " before a run";
    EXPECT_FALSE(enabled(QStringLiteral("LoginMenu")));
    // Both words are tried because a change of state sets the menu items again, and leaving a run
    // is when the login item would otherwise come back on.
    for (const char* word : {"ENTERCAL", "EXITCAL"}) {
        w.SetMenuState(QString::fromLatin1(word));
        EXPECT_FALSE(enabled(QStringLiteral("LoginMenu"))) << word;
    }
}

// The menus read the user list once, not at every change of state; a login (whose dialog
// reads the list itself) makes the next menu state read it again.
TEST_F(IdentFormTest, TheUserListIsReadOnceUntilTheNextLogin) {
    IdentForm& w = open();
    ASSERT_TRUE(enabled(QStringLiteral("LoginMenu")));
    // The file goes after the window has read it. If the menus looked at it on every change of
    // state, the login item would be off after the loop below.
    ASSERT_TRUE(QFile::remove(QDir(run.Paths.ResultsPath).filePath(QStringLiteral("UserDB.MDB"))));
    // EXITCAL comes last on purpose: the login item is off during a run, and triggering a disabled
    // action does nothing, so the login further down would never happen.
    for (const char* word : {"ENTERCAL", "EXITCAL"})
        w.SetMenuState(QString::fromLatin1(word));
    EXPECT_TRUE(enabled(QStringLiteral("LoginMenu"))) << "the answer read at load is kept";

    loginName = QStringLiteral("Sam");
    loginLevel = QStringLiteral("ENGINEER");
    w.command(QStringLiteral("LoginMenu"))->trigger();
    w.SetMenuState(QStringLiteral("EXITCAL"));
    EXPECT_FALSE(enabled(QStringLiteral("LoginMenu"))) << "read again after the login";
}

// User Login from the menu that nobody may pass (Cancel answered No, an unreadable user
// database with nobody logged in) ends the program, as at its start.
TEST_F(IdentFormTest, AMenuLoginThatNobodyMayPassEndsTheProgram) {
    IdentForm& w = open();
    loginName.clear();
    loginLevel.clear();
    loginOutcome = common::gui::LoginOutcome::EndProgram;
    w.command(QStringLiteral("LoginMenu"))->trigger();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(run.CurrentUserName.isEmpty());
    EXPECT_TRUE(run.CurrentUserLevel.isEmpty());
}

TEST_F(IdentFormTest, RecallIsClosedOnToolbarAndMenuWhenOptionsForbidIt) {
    run.Options.OptRecallEnabled = 0;
    IdentForm& w = open();
    EXPECT_FALSE(enabled(QStringLiteral("FileExistCertMenu")));
    EXPECT_FALSE(enabled(QStringLiteral("MenuBut_5")));
    // Three ways to the same command. The button and the menu item are stopped by being disabled,
    // but the direct call is not, so RecallCert() has to check the permission itself before it
    // asks for a number.
    w.toolbarButton(5)->click();
    w.command(QStringLiteral("FileExistCertMenu"))->trigger();
    w.commands().RecallCert();
    EXPECT_TRUE(dialogs.shown().empty()) << "no recall prompt";
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(IdentFormTest, LoginAsOperatorClosesRecallAndAnotherUserReopensIt) {
    IdentForm& w = open();
    ASSERT_TRUE(enabled(QStringLiteral("MenuBut_5")));
    loginName = QStringLiteral("Sam");
    loginLevel = QStringLiteral("OPERATOR");
    w.command(QStringLiteral("LoginMenu"))->trigger();
    EXPECT_EQ(run.CurrentUserLevel, QStringLiteral("OPERATOR"));
    EXPECT_FALSE(enabled(QStringLiteral("FileExistCertMenu")));
    EXPECT_FALSE(enabled(QStringLiteral("MenuBut_5")));
    w.commands().RecallCert();
    EXPECT_TRUE(dialogs.shown().empty());

    loginLevel = QStringLiteral("ENGINEER");
    // Only the level differs from the login before. No SetMenuState() call stands between the
    // login and the checks, so the login itself has to bring the recall item and its button up to
    // date.
    w.command(QStringLiteral("LoginMenu"))->trigger();
    EXPECT_TRUE(enabled(QStringLiteral("FileExistCertMenu")));
    EXPECT_TRUE(enabled(QStringLiteral("MenuBut_5")));
}

TEST_F(IdentFormTest, RecallAsksForTheCertificateNumber) {
    IdentForm& w = open();
    // Queued before the click, because the prompt is answered while click() is still running.
    dialogs.expectInput(QStringLiteral("Recall An Existing Certificate"), QStringLiteral("C1234"));
    w.toolbarButton(5)->click();
    // The whole list is compared, so an extra call fails as well as a missing one. The other entry
    // windows are closed and the entry mode is set before the certificate is looked up.
    EXPECT_EQ(actions.calls, QStringList({"close IDEntry", "close PriorityForm", "EntryMode Recall",
                                          "LocateItem Recall C1234"}));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Please Enter A Certificate Number :"));

    actions.calls.clear();
    // std::nullopt stands for a cancelled box. The command then goes back to the start screen with
    // one beep and looks nothing up.
    dialogs.expectInput(QStringLiteral("Recall An Existing Certificate"), std::nullopt);
    w.command(QStringLiteral("FileExistCertMenu"))->trigger();
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ShowStartScreen"));
    ASSERT_EQ(sounds.calls().size(), 1u);
    EXPECT_TRUE(sounds.calls()[0].soundFile.isEmpty()) << "a beep";
}

TEST_F(IdentFormTest, RepairAndRecoverPrompts) {
    IdentForm& w = open();
    // An empty answer is treated like a cancelled one: back to the start screen, with a beep.
    dialogs.expectInput(QStringLiteral("Repair An Instrument"), QString());
    w.command(QStringLiteral("FileRepSerial"))->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Please Enter An Instrument Serial Number :"));
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ShowStartScreen"));
    EXPECT_EQ(sounds.calls().size(), 1u);

    dialogs.expectInput(QStringLiteral("Repair An Instrument"), QStringLiteral("J77"));
    w.command(QStringLiteral("FileRepJob"))->trigger();
    // The job number goes to the repair list with mode 2; the recorded text holds both, so a wrong
    // mode fails here too.
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ListRepairInstruments 2 J77"));

    // The recover box passes an empty answer on.
    dialogs.expectInput(QStringLiteral("Please enter a system ID :"), std::nullopt);
    w.command(QStringLiteral("RecoverMenu"))->trigger();
    EXPECT_EQ(actions.calls.last(), QStringLiteral("RecoverCalibration ''"));
}

TEST_F(IdentFormTest, ProcedureSearchCommands) {
    IdentForm& w = open();
    w.command(QStringLiteral("FileCalSearchNAMASManu"))->trigger();
    // Only the last three calls are compared, so whatever the command does first is left open. The
    // search type must be set before the user is asked for a maker, and the count is checked after
    // that.
    EXPECT_EQ(actions.calls.mid(actions.calls.size() - 3),
              QStringList({"beginSearch B", "ByManufacturer", "CheckProcCount"}));

    // "List All" of a group closes an empty list silently; the pop-up's tells the user.
    actions.calls.clear();
    w.command(QStringLiteral("FileCalSearchTRAll"))->trigger();
    EXPECT_TRUE(actions.calls.contains(QStringLiteral("beginSearch E")));
    EXPECT_EQ(actions.calls.last(), QStringLiteral("close SELPROC"));
    dialogs.expectMessage(QStringLiteral("No Test Report procedures found, please retry search."));
    w.command(QStringLiteral("ProcSearchAll"))->trigger();
}

TEST_F(IdentFormTest, ControlMarksAndRunCommands) {
    IdentForm& w = open();
    // Qt counts an invisible action as disabled, so the item is made visible before it is used.
    w.command(QStringLiteral("POPMenu"))->setVisible(true); // shown by test loading
    w.command(QStringLiteral("POPMenu"))->trigger();
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ToggleAutoStep"));
    EXPECT_TRUE(w.checked(QStringLiteral("POPMenu")));

    // The connection prompt mark is kept by its own routine: the click alone changes nothing.
    const bool before = w.checked(QStringLiteral("AutoConPromptMenu"));
    // The mark is compared with its value from before the click, because its starting value
    // depends on a marker file. The command is passed on all the same; changing the mark is left
    // to the code that receives it.
    w.command(QStringLiteral("AutoConPromptMenu"))->trigger();
    EXPECT_EQ(w.checked(QStringLiteral("AutoConPromptMenu")), before);
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ToggleConnectionPrompts"));

    // The abort and test list items are under ControlMenu, which is on only during a run.
    w.SetMenuState(MenuStates::EnterCal);
    w.command(QStringLiteral("ControlAbortRun"))->trigger();
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ShowAbortDialog"));
    actions.calls.clear();
    // Button 8 and the ControlTestList item part ways over the measured value: the button must
    // leave it alone, while the item clears it and then shows the list, in that order.
    w.toolbarButton(8)->click();
    EXPECT_FALSE(actions.calls.contains(QStringLiteral("ClearScriptMeasurement")))
        << "the button leaves the scripts' measured value";
    w.command(QStringLiteral("ControlTestList"))->trigger();
    EXPECT_EQ(actions.calls.mid(actions.calls.size() - 2),
              QStringList({"ClearScriptMeasurement", "ShowTestList"}));
}

TEST_F(IdentFormTest, AFailingCommandIsReportedUnderItsNameAndTheWindowGoesOn) {
    IdentForm& w = open();
    w.SetMenuState(MenuStates::EnterCal);
    actions.abortFault = QStringLiteral("meter not answering");
    {
        // The block limits how long the error is expected. The report for ControlAbortRun is taken
        // inside it, and the command after the block runs without that cover.
        testsupport::ExpectedErrors expected(QStringLiteral("ControlAbortRun"));
        w.command(QStringLiteral("ControlAbortRun"))->trigger();
        ASSERT_EQ(expected.reports().size(), 1u);
        EXPECT_EQ(expected.reports()[0].message, QStringLiteral("meter not answering"));
    }
    EXPECT_TRUE(dialogs.shown().empty()) << "the main window's commands show no box of their own";
    // A second command still works, so the exception neither left the window unusable nor stopped
    // later commands from reaching their screens.
    w.command(QStringLiteral("ControlTestList"))->trigger();
    EXPECT_EQ(actions.calls.last(), QStringLiteral("ShowTestList"));
}

// Items hidden at load come back usable when a state shows them.
TEST_F(IdentFormTest, ResetUncertaintiesShownByTheMarkerIsUsable) {
    // An empty file is enough: its presence is what counts, not its content. It is in place before
    // open(), so the window can find it at any time.
    QFile marker(QDir(run.Paths.DataPath).filePath(QStringLiteral("UncWriteMode.dat")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    IdentForm& w = open();
    QAction* reset = w.command(QStringLiteral("ControlResetUncert"));
    // The marker alone does not show the item while no run is going on; it takes the marker and
    // the run's menu state together.
    EXPECT_FALSE(reset->isVisible());
    w.SetMenuState(MenuStates::EnterCal);
    EXPECT_TRUE(reset->isVisible());
    EXPECT_TRUE(w.command(QStringLiteral("Sep100"))->isVisible());
    EXPECT_TRUE(reset->isEnabled());
    reset->trigger();
    EXPECT_TRUE(w.checked(QStringLiteral("ControlResetUncert")));
    // Leaving the run hides the item, and Qt disables a hidden action. The second EnterCal checks
    // that showing it again also gives back its enabled state.
    w.SetMenuState(MenuStates::ExitCal);
    EXPECT_FALSE(reset->isVisible());
    w.SetMenuState(MenuStates::EnterCal);
    EXPECT_TRUE(reset->isEnabled()) << "a second run shows it usable again";
}

TEST_F(IdentFormTest, ToolbarButtonsPopUpTheirSubmenus) {
    IdentForm& w = open();
    // The window must be on show here, because the checks below ask whether a menu is really
    // visible.
    w.show();
    const struct {
        int button;
        const char* menu;
    } cases[] = {
        {0, "FileCal"}, {1, "FileCalPriority"}, {2, "FileCalProc"}, {3, "FileRepair"}, {4, "AftAdjMenu"}};
    for (const auto& c : cases) {
        QMenu* m = w.menu(QString::fromLatin1(c.menu));
        w.toolbarButton(c.button)->click();
        EXPECT_TRUE(m->isVisible()) << c.menu;
        // Each menu is hidden before the next click, so an open pop-up does not get in the way of
        // the next button.
        m->hide();
    }
    w.SetMenuState(MenuStates::EnterCal);
    w.toolbarButton(0)->click();
    EXPECT_FALSE(w.menu(QStringLiteral("FileCal"))->isVisible()) << "off during a run";
}

// A submenu is made when its menu first opens (or it is asked for or popped up): its entry
// is its action, and it holds its items in order with the state its entry was given.
TEST_F(IdentFormTest, SubmenusAreMadeWhenTheirMenuOpensWithTheirItemsAndState) {
    IdentForm& w = open();
    w.show();
    // The procedure search pop-up, made when it first pops up.
    QAction* popupEntry = w.command(QStringLiteral("ProcSearchMenu"));
    // Popped up before anything asks for the menu by name. The next line may make a missing menu
    // itself, but it would not make it visible, so the visibility check still proves that this
    // call did the work.
    w.menus().popupProcSearchMenu();
    QMenu* popup = w.menu(QStringLiteral("ProcSearchMenu"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->menuAction(), popupEntry);
    EXPECT_EQ(popup->actions().size(), 4);
    popup->hide();

    // The state is set before the submenus exist. Their entries are already disabled at that
    // point, and a menu made later has to take that over instead of starting enabled.
    w.SetMenuState(MenuStates::EnterCal); // a run: the calibrate menus are off
    const struct {
        const char* menu;
        const char* opener; // the menu whose opening makes it
        QStringList items;
    } cases[] = {
        {"FileCal", "FileMenu", {"FileCalID", "FileCalSerial", "FileCalCert", "FileCalJob"}},
        {"FileCalPriority",
         "FileMenu",
         {"FileCalPriorityAll", "FileCalPriorityCal", "FileCalPriorityQuo", "FileCalPriorityRep", "Sep18",
          "FileCalPriorityCust"}},
        {"FileCalProc",
         "FileMenu",
         {"FileCalSearchStandard", "FileCalSearchNAMAS", "FileCalSearchCofC", "FileCalSearchES",
          "FileCalSearchTR"}},
        {"FileCalSearchES",
         "FileCalProc",
         {"FileCalSearchESManu", "FileCalSearchESType", "FileCalSearchESModel", "FileCalSearchESAll"}},
        {"FileRepair", "FileMenu", {"FileRepSerial", "FileRepJob", "FileRepSys", "FileRepAll"}},
        {"AftAdjMenu", "FileMenu", {"AftAdjCertMenu", "AftAdjSerialMenu"}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.menu);
        SCOPED_TRACE(c.menu);
        QAction* entry = w.command(name);
        ASSERT_NE(entry, nullptr);
        // Read before the menu is made, because making it could change the entry, and the
        // comparison further down would then test the new value against itself.
        const bool enabled = entry->isEnabled();
        QMenu* opener = w.menu(QString::fromLatin1(c.opener));
        opener->popup(QPoint(0, 0));
        // This check must come before w.menu(name), which makes a missing submenu on request and
        // would hide that opening the parent had failed to make it.
        ASSERT_NE(entry->menu(), nullptr) << "made before its menu showed";
        opener->hide();
        QMenu* made = w.menu(name);
        EXPECT_EQ(entry->menu(), made);
        EXPECT_EQ(made->menuAction(), entry);
        EXPECT_EQ(made->title(), entry->text());
        EXPECT_EQ(made->isEnabled(), enabled);
        QStringList items;
        for (const QAction* a : made->actions())
            items << a->objectName();
        // The order counts, and so do the separators: Sep18 has its place between the repair and
        // customer entries.
        EXPECT_EQ(items, c.items);
    }
    EXPECT_FALSE(w.menu(QStringLiteral("FileCal"))->isEnabled()) << "off during a run";
}

// Within the menu bar and within each menu, no two entries share an access key: the key
// reaches the one entry it names. Every entry of the File menu and its sub-menus has one.
TEST_F(IdentFormTest, NoTwoEntriesOfAMenuShareAnAccessKey) {
    IdentForm& w = open();
    // Asking for a menu by name makes it if it does not exist yet. Without this pass the submenus
    // made late would be absent from the search below, and their keys would go unchecked.
    for (const QAction* a : w.findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            w.menu(a->objectName()); // made now when made late
    QList<QWidget*> menus{w.menuBar()};
    for (QMenu* m : w.findChildren<QMenu*>())
        menus << m;
    for (const QWidget* m : menus)
        EXPECT_EQ(testsupport::repeatedAccessKeys(m->actions()), QStringList())
            << m->objectName().toStdString();
    EXPECT_EQ(w.command(QStringLiteral("FileCalSerial"))->text(), QStringLiteral("By Serial &Number"));

    QStringList withoutKey;
    QList<const QMenu*> fileMenus{w.menu(QStringLiteral("FileMenu"))};
    // The list grows while it is walked. Each submenu found is appended and the size is read again
    // on every pass, so nested menus are reached too. An index is used because appending would
    // invalidate iterators.
    for (qsizetype i = 0; i < fileMenus.size(); ++i)
        for (const QAction* a : fileMenus[i]->actions()) {
            if (a->isSeparator())
                continue;
            if (common::gui::accessKey(a->text()).isNull())
                withoutKey << a->text();
            if (a->menu())
                fileMenus << a->menu();
        }
    // Guards against an empty walk: if no submenu were found, the list of entries without a key
    // could be empty for the wrong reason.
    EXPECT_GT(fileMenus.size(), 5) << "the sub-menus walked";
    EXPECT_EQ(withoutKey, QStringList());
}

TEST_F(IdentFormTest, ConnectionPromptMarkFollowsTheMarkerFile) {
    // Two windows are opened because the file is looked for at load. Without it the mark is on;
    // with it, even empty, the mark is off.
    EXPECT_TRUE(open().checked(QStringLiteral("AutoConPromptMenu")));
    QFile marker(QDir(run.Paths.DataPath).filePath(QStringLiteral("noconprompt.DAT")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_FALSE(open().checked(QStringLiteral("AutoConPromptMenu")));
}

TEST_F(IdentFormTest, ZurivItemStartsTheProgramBesideRunval) {
    EXPECT_FALSE(open().command(QStringLiteral("VadodMenu"))->isVisible()) << "no program, no item";

    QFile program(QDir(temp.file(QStringLiteral("bin"))).filePath(QStringLiteral("Runval-Zuriv")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // A short script stands for the program. It is made executable, but the process recorder only
    // notes the start, so it never runs.
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);

    IdentForm& w = open();
    ASSERT_TRUE(w.command(QStringLiteral("VadodMenu"))->isVisible());
    EXPECT_TRUE(w.command(QStringLiteral("VadodSep"))->isVisible());
    w.command(QStringLiteral("VadodMenu"))->trigger();
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::StartDetached);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, and the same file could then have two spellings.
    EXPECT_EQ(QFileInfo(processes.last().program).canonicalFilePath(),
              QFileInfo(program).canonicalFilePath());

    // It does not start: the box names the program and what to do.
    processes.setSucceeds(false);
    dialogs.expectMessage(QStringLiteral("Runval : Process Error"));
    w.command(QStringLiteral("VadodMenu"))->trigger();
    // The expected text is built by the same function as the box's, from the program path that was
    // recorded, so it holds whatever the temporary folder is called.
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::Program, processes.last().program,
                                        "An error occurred during the following command\r" +
                                            processes.last().program));
}

TEST_F(IdentFormTest, QuitAsksAndNoLeavesEverythingAsItWas) {
    // The file holds "N" before the question, so a quit that wrote its "Q" too early would show
    // after the answer No.
    QFile status(QDir(run.Paths.DataPath).filePath(QStringLiteral("SampStat.dat")));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write("N");
    status.close();

    IdentForm& w = open();
    w.show();
    dialogs.expectMessage(QStringLiteral("Quit Runval\r\rAre You Sure ?"), MsgAnswer::No);
    // close() returns false when the window refuses to close, and the program's end must not have
    // been signalled either.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(sampStat(), QStringLiteral("N"));
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNo);

    // Exit in the File menu asks the same question; Yes closes the open serial port.
    testsupport::PtyPeer peer;
    // A pseudo-terminal plays the serial device, so the port can really be opened and closed
    // without hardware. Port 1 is mapped to its path before it is opened.
    ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
    runval::ComPortMap ports;
    ports.set(1, peer.devicePath());
    w.serCom().setPortMap(ports);
    w.serialTransport().OpenComPort(1);
    ASSERT_TRUE(w.serCom().portOpen());
    ASSERT_TRUE(w.findChild<QLabel*>(QStringLiteral("ComOImg"))->isVisibleTo(&w));
    dialogs.expectMessage(QStringLiteral("Are You Sure ?"), MsgAnswer::Yes);
    // After Yes, everything has to happen within this one call: the "Q" is written, the end is
    // signalled once, the window is hidden, the port is closed and its open picture is taken away.
    w.command(QStringLiteral("FileExitMenu"))->trigger();
    EXPECT_EQ(sampStat(), QStringLiteral("Q"));
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.serCom().portOpen());
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("ComOImg"))->isVisibleTo(&w)) << "closed picture";
}

TEST_F(IdentFormTest, QuitDuringARunStillAsksAndWritesTheMailbox) {
    IdentForm& w = open();
    w.show();
    w.SetMenuState(MenuStates::EnterCal);
    // The File menu's Exit is off during a run, but the window's own close is not blocked by that.
    // It goes through the same question and, on Yes, writes the same "Q".
    EXPECT_FALSE(enabled(QStringLiteral("FileExitMenu")));
    dialogs.expectMessage(QStringLiteral("Quit Runval\r\rAre You Sure ?"), MsgAnswer::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(sampStat(), QStringLiteral("Q"));
}

TEST_F(IdentFormTest, StatusLinePortPicturesAndPanel) {
    IdentForm& w = open();
    // Compares addresses: the ports must report to this very window's status line, not to another
    // object of the same type.
    EXPECT_EQ(&programPorts->status().target(), static_cast<runval::StatusSink*>(&w.status()))
        << "the window shows the ports' state";
    runval::StatusSink& sink = w.status();
    sink.setStatusText(QStringLiteral("Autosaving..."));
    auto* line = w.findChild<QLabel*>(QStringLiteral("ActionLab"));
    EXPECT_EQ(line->text(), QStringLiteral("Autosaving..."));
    // A text longer than the line shows its beginning, where it says what happened, and the
    // whole of it as the line's tool tip.
    const QString lost = runval::SerialTransport::lostText(3, QStringLiteral("the device hung up")) +
                         QStringLiteral(" - the 8400/7400 Series Multi-Product Calibrator did not answer");
    // An assertion on the test's own input: with a narrow font or a wide line the text would fit,
    // and the checks on shortening would prove nothing.
    ASSERT_GT(line->fontMetrics().horizontalAdvance(lost), line->width()) << "a text too long for the line";
    sink.setStatusText(lost);
    // The sink hands back the full text, while the label holds the shortened one, so code that
    // needs the message must ask the sink and not read the label.
    EXPECT_EQ(sink.statusText(), lost);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("COM3 lost"))) << line->text().toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    EXPECT_EQ(line->toolTip(), lost);
    sink.setStatusText(QStringLiteral("Autosaving..."));
    // A text that fits has to clear the tool tip, or the old message about the lost port would
    // stay behind it.
    EXPECT_EQ(line->toolTip(), QString());
    // Only the picture changes here; no port is opened. The boxes below still say OPEN and then
    // CLOSED, in step with the picture that was set and clicked.
    sink.setPortPicture(true);
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("ComOImg"))->isVisibleTo(&w));
    sink.showInfoPanel(QStringLiteral("*** DEBUG MODE - SERIAL PORT DISABLED ***"));
    EXPECT_TRUE(sink.infoPanelVisible());
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("InfoPanel"))->text(),
              QStringLiteral("*** DEBUG MODE - SERIAL PORT DISABLED ***"));

    dialogs.expectMessage(QStringLiteral("COM Port State"));
    clickLabel(w.findChild<QLabel*>(QStringLiteral("ComOImg")));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("The COM port is currently OPEN\r\rSettings = 9600,n,8,1"));
    sink.setPortPicture(false);
    dialogs.expectMessage(QStringLiteral("COM Port State"));
    clickLabel(w.findChild<QLabel*>(QStringLiteral("ComCImg")));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("The COM port is currently CLOSED\r\rSettings = 9600,n,8,1"));
}

TEST_F(IdentFormTest, CaptionShowsTheUser) {
    IdentForm& w = open();
    // With nobody logged in the caption has no user part. The run's name and level are changed
    // afterwards, and SetCaption() has to be called again to show them.
    w.SetCaption();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Runval"));
    run.CurrentUserName = QStringLiteral("Ann");
    run.CurrentUserLevel = QStringLiteral("ENGINEER");
    w.SetCaption();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Runval [User=Ann : Level=ENGINEER]"));
}

TEST_F(IdentFormTest, StaysMaximisedWhenRestored) {
    IdentForm& w = open();
    w.show();
    w.setWindowState(Qt::WindowNoState);
    // Lets Qt deliver the events of the state change, so the window has had its chance to react
    // before its state is read. WindowNoState, the restored size, must turn into maximised.
    QApplication::processEvents();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(w.windowState() & Qt::WindowMinimized) << "minimising is allowed";
}

// A language database with the main window's table: French translated, the Zuriv key
// absent.
class IdentFormLanguage : public IdentFormTest {
protected:
    // The base set-up goes first because it prepares the folder and the run's paths. This one adds
    // the database and its path but not the language's name: each test chooses that before open().
    void SetUp() override {
        IdentFormTest::SetUp();
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Languages")));
        const QString path = temp.file(QStringLiteral("Languages/French.mdb"));
        common::db::Database db = common::db::Database::create(path);
        common::db::TableDef t;
        t.name = QStringLiteral("RVScreen 10");
        // The column names are the lookup keys, mostly the English captions themselves, and each
        // row holds one language, named in "Language Type". A caption without a column here has no
        // translation.
        const QStringList fields{"Language Type", "file",        "Calibrate An Instrument",
                                 "By System ID",  "Exit",        "RecallMsg",
                                 "RecallCaption", "Quit Runval", "Initialising"};
        for (const QString& f : fields)
            t.fields.push_back(common::db::FieldDef{f, common::db::FieldType::Text, 100});
        db.createTable(t);
        auto q = db.query(QStringLiteral("INSERT INTO \"RVScreen 10\" (\"Language Type\", file, \"Calibrate "
                                         "An Instrument\", \"By System ID\", "
                                         "Exit, RecallMsg, RecallCaption, \"Quit Runval\", Initialising) "
                                         "VALUES (:l, :f, :c, :s, :e, :rm, :rc, :q, :i)"));
        q.bind(QStringLiteral("l"), QStringLiteral("French"))
            .bind(QStringLiteral("f"), QStringLiteral("&Fichier"))
            .bind(QStringLiteral("c"), QString::fromUtf8("&Étalonner un instrument"))
            .bind(QStringLiteral("s"), QStringLiteral("Par ID syst\u00e8me"))
            .bind(QStringLiteral("e"), QStringLiteral("&Quitter"))
            .bind(QStringLiteral("rm"), QString::fromUtf8("Numéro du certificat :"))
            .bind(QStringLiteral("rc"), QStringLiteral("Rappel d'un certificat"))
            .bind(QStringLiteral("q"), QStringLiteral("Quitter Runval ?"))
            .bind(QStringLiteral("i"), QStringLiteral("Initialisation"))
            .exec();
        run.Paths.LanguageDatabasePath = path;
    }
};

TEST_F(IdentFormLanguage, SecondLanguageCaptionsTheMainWindow) {
    run.Paths.LanguageName = QStringLiteral("French");
    IdentForm& w = open();
    EXPECT_EQ(w.menu(QStringLiteral("FileMenu"))->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(w.menu(QStringLiteral("FileCal"))->title(), QString::fromUtf8("&Étalonner un instrument"));
    EXPECT_EQ(w.command(QStringLiteral("FileCalID"))->text(), QStringLiteral("Par ID syst\u00e8me"));
    // One key serves two items: the translation of "By System ID" reaches both the calibrate and
    // the repair entry.
    EXPECT_EQ(w.command(QStringLiteral("FileRepSys"))->text(), QStringLiteral("Par ID syst\u00e8me"));
    EXPECT_EQ(w.command(QStringLiteral("FileExitMenu"))->text(), QStringLiteral("&Quitter"));
    EXPECT_EQ(w.status().initialisingText(), QStringLiteral("Initialisation"));
    // Keys the row lacks keep the English captions; the window caption is never translated.
    EXPECT_EQ(w.command(QStringLiteral("VadodMenu"))->text(), QStringLiteral("Run Runval-Zuriv"));
    EXPECT_EQ(w.command(QStringLiteral("FileCalSerial"))->text(), QStringLiteral("By Serial &Number"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Runval"));

    dialogs.expectInput(QStringLiteral("Rappel d'un certificat"), std::nullopt);
    w.commands().RecallCert();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Numéro du certificat :"));
    // The cancelled recall prompt has left its beep in the record; clearing it leaves the record
    // empty for the rest of the test.
    sounds.clear();

    w.show();
    dialogs.expectMessage(QStringLiteral("Quitter Runval ?"), MsgAnswer::No);
    w.close();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Quitter Runval ?")) << "the key's text alone";
}

TEST_F(IdentFormLanguage, EnglishOrAMissingRowKeepsTheDesign) {
    // The two names reach the same result in different ways: English is the built-in design, and
    // the database has no row for German. In both cases no row is loaded and the built-in texts
    // stay.
    for (const char* language : {"English", "German"}) {
        run.Paths.LanguageName = QString::fromLatin1(language);
        IdentForm& w = open();
        EXPECT_EQ(w.menu(QStringLiteral("FileMenu"))->title(), QStringLiteral("&File")) << language;
        EXPECT_FALSE(w.texts().row.loaded()) << language;
        EXPECT_EQ(w.texts().recallTitle, QStringLiteral("Recall An Existing Certificate"));
    }
}

// A row named English in the language database is never read: English is the design.
TEST_F(IdentFormLanguage, EnglishNeverReadsTheLanguageDatabase) {
    // The row is planted with words that differ from the design. If it were read, the File menu
    // would show "&Datei" and Exit "Ende", so the checks below would notice.
    auto db = common::db::Database::open(run.Paths.LanguageDatabasePath);
    db.query(QStringLiteral("INSERT INTO \"RVScreen 10\" (\"Language Type\", file, Exit) VALUES ('English', "
                            "'&Datei', 'Ende')"))
        .exec();
    run.Paths.LanguageName = QStringLiteral("English");
    IdentForm& w = open();
    EXPECT_FALSE(w.texts().row.loaded());
    EXPECT_EQ(w.menu(QStringLiteral("FileMenu"))->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.command(QStringLiteral("FileExitMenu"))->text(), QStringLiteral("E&xit"));
}

// Under a display: RUNVAL_MAIN_SCREENSHOT=/tmp/runval-main.png saves a picture of the main
// window as a laboratory sees it after start-up; RUNVAL_RUN_SCREENSHOT its menu bar and
// toolbar during a run, RUNVAL_MENU_SCREENSHOT its File menu.
TEST_F(IdentFormTest, Screenshot) {
    const QString target = qEnvironmentVariable("RUNVAL_MAIN_SCREENSHOT");
    // Without the variable the test is skipped before a window is opened. The other two pictures
    // are therefore saved only together with the main one.
    if (target.isEmpty())
        GTEST_SKIP() << "set RUNVAL_MAIN_SCREENSHOT to save a picture";
    run.CurrentUserName = QStringLiteral("Ann");
    run.CurrentUserLevel = QStringLiteral("ENGINEER");
    IdentForm& w = open();
    w.SetCaption();
    w.show();
    // Without a window manager the maximised state is not applied: take the screen.
    if (w.screen())
        w.setGeometry(w.screen()->availableGeometry());
    // Twenty rounds of event handling, with 0.01 seconds on the virtual clock after each, 0.2 in
    // all, give the window time to finish its layout before the picture is taken.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        clock.pauseSeconds(0.01);
    }
    w.setStatusText(QStringLiteral("Autosaving..."));
    w.progBar()->setValue(40);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(target));
    const QString runTarget = qEnvironmentVariable("RUNVAL_RUN_SCREENSHOT");
    if (!runTarget.isEmpty()) {
        w.SetMenuState(MenuStates::EnterCal);
        QApplication::processEvents();
        // Only the top 60 pixels are saved, the strip with the menu bar and toolbar.
        EXPECT_TRUE(w.grab(QRect(0, 0, w.width(), 60)).save(runTarget));
        // Back to the idle state, or the File menu in the next picture would show its entries
        // switched off as during a run.
        w.SetMenuState(MenuStates::ExitCal);
    }
    const QString menuTarget = qEnvironmentVariable("RUNVAL_MENU_SCREENSHOT");
    if (!menuTarget.isEmpty()) {
        QMenu* file = w.menu(QStringLiteral("FileMenu"));
        // popup() returns at once, where exec() would wait for a choice, so the menu can be
        // grabbed while it is open. It takes screen coordinates, hence the mapping of the point
        // just below the menu bar.
        file->popup(w.mapToGlobal(QPoint(0, w.menuBar()->height())));
        QApplication::processEvents();
        EXPECT_TRUE(file->grab().save(menuTarget));
        file->hide();
    }
}
