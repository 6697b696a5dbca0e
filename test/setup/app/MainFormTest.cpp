/*
 * Runs Bramik's start-up and main window on a temporary laboratory folder, and checks captions,
 * enabled entries, open settings windows, session and messages. A test reaches the window in one
 * of two ways: startProgram() goes through the whole start-up, while openMainForm() fills the
 * context by hand and loads the window alone; main() returns whichever was made. Settings windows,
 * archiving and printing are replaced by hooks that read the fixture's fields, so a test steers
 * them by setting archiveSucceeds or printError before it triggers an entry. Answers to message
 * boxes and modal dialogs are queued before the action that opens them, because that action
 * returns only after the dialog has closed.
 */
#include "BramikFixture.h"
#include "KeyChecks.h"
#include "ModalScript.h"

#include "common/gui/LoginForm.h"
#include "setup/app/BramikProgram.h"
#include "setup/app/MainForm.h"
#include "setup/app/StartForm.h"
#include "setup/app/UserRights.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

using bramik::MainForm;
using common::MsgAnswer;
using namespace bramiktest;

namespace {

// As a person picks a user in the login dialog, types the password and clicks OK.
ModalScript::Action loginAs(const QString& name, const QString& password = {}) {
    // Name and password are captured by copy, since the action runs later, when the dialog is open
    // and these arguments are gone.
    return [=](QWidget* modal) {
        auto* form = qobject_cast<common::gui::LoginForm*>(modal);
        // A failed ASSERT leaves only this lambda, not the test that queued it, and needs the
        // lambda to return void.
        ASSERT_NE(form, nullptr) << modal->objectName().toStdString();
        auto* combo = form->findChild<QComboBox*>(QStringLiteral("UserCombo"));
        const int i = combo->findText(name);
        // findText() gives -1 for a name the list does not hold.
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        // Qt sends activated() only for a person's own choice, not for setCurrentIndex(), so it is
        // sent by hand for whatever listens to it.
        emit combo->activated(i);
        if (!password.isEmpty())
            form->findChild<QLineEdit*>(QStringLiteral("PassText"))->setText(password);
        form->findChild<QPushButton*>(QStringLiteral("OKBut"))->click();
    };
}

// A settings window as the later windows are made: it applies the view-only rule on load.
class FakeSettingsWindow : public QWidget {
public:
    FakeSettingsWindow(const QString& caption, bramik::BramikContext& ctx, QWidget* parent)
        : QWidget(parent) {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        frame = new QGroupBox(QStringLiteral("Details"), this);
        ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setObjectName(QStringLiteral("OKBut"));
        cancel = new QPushButton(QStringLiteral("&Cancel"), this);
        cancel->setObjectName(QStringLiteral("CanBut"));
        layout->addWidget(frame);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // Applied last, because the caption, the frame and both buttons have to exist before the
        // rule can act on the window.
        viewOnly = bramik::ApplyViewOnlyRule(*this, ctx);
    }
    // The three widgets are children of this window, so Qt deletes them with it and the pointers
    // are good only as long as the window lives.
    QGroupBox* frame;
    QPushButton* ok;
    QPushButton* cancel;
    // Set once, when the window is made, so it tells the mode the window was opened in even after
    // the session's level has changed back.
    bool viewOnly = false;
};

class BramikWindow : public BramikFixture {
protected:
    void TearDown() override {
        // The windows go while the whole fixture is still alive. The hooks capture the fixture and
        // read its fields, and left to the destructor, printError would be destroyed before form
        // and program, being declared after them.
        program.reset();
        form.reset();
    }

    // Start-up of a laboratory that has been set up before.
    bool startProgram() {
        // The program is kept even when Main() returns false, so that a test can still read its
        // log and its main window afterwards.
        program = std::make_unique<bramik::BramikProgram>(ctx, hooks());
        return program->Main();
    }
    // Needs startProgram() or openMainForm() to have run first; with neither, there is no window
    // to refer to.
    MainForm& main() { return program ? *program->mainForm() : *form; }

    // The main window alone, for a laboratory whose start-up has run.
    MainForm& openMainForm(const QString& level) {
        // Takes the place of start-up and login: the roots and the level are simply put into the
        // context, and no user name is set.
        ctx.DataPath = programs();
        ctx.ResultsPath = certificates();
        ctx.ProcPath = procedures();
        ctx.session.CurrentUserLevel = level;
        form = std::make_unique<MainForm>(ctx, hooks());
        form->Load();
        return *form;
    }

    bramik::MainFormHooks hooks() {
        bramik::MainFormHooks h;
        for (const QString& name : bramik::SettingsWindowNames()) {
            // The factory runs each time the main window opens a settings window, so the fake sees
            // the context as it is at that moment. The name is copied because the loop variable
            // does not outlive its turn, and the parent passed in owns the new window.
            h.windows[name] = [this, name](bramik::MainForm&, QWidget* parent) {
                return new FakeSettingsWindow(name, ctx, parent);
            };
        }
        h.ArchiveSystemData = [this] {
            // Counted before the outcome is known, so a failed archive adds one as well.
            ++archived;
            return archiveSucceeds;
        };
        // A print failure reaches the main window as an exception; an empty printError stands for
        // a print that works.
        h.PrintSetupInfo = [this] {
            if (!printError.isEmpty())
                throw std::runtime_error(printError.toStdString());
        };
        return h;
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QAction* action(const char* name) {
        auto* a = main().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // An entry is either a menu action or a widget such as a tool button, so both kinds are looked
    // up by object name, the action first. A name found as neither fails the test here and counts
    // as disabled, which a caller's EXPECT_FALSE alone would not notice.
    bool entryEnabled(const QString& name) {
        if (auto* a = main().findChild<QAction*>(name))
            return a->isEnabled();
        auto* w = main().findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w && w->isEnabled();
    }
    // Null when no window of that name is open, which the tests use to check that one was closed
    // or never opened. The cast is dynamic_cast because the fake has no Q_OBJECT macro, which
    // qobject_cast requires.
    FakeSettingsWindow* window(const char* name) {
        return dynamic_cast<FakeSettingsWindow*>(main().SettingsWindow(QString::fromLatin1(name)));
    }

    std::unique_ptr<bramik::BramikProgram> program;
    std::unique_ptr<MainForm> form;
    int archived = 0;
    bool archiveSucceeds = true;
    QString printError;
};

// Entries that the login test finds disabled for an ENGINEER and enabled for an ADMINISTRATOR.
const QStringList kRightsBound{"UserMenu", "MenuBut_10", "UncTempDataEdit", "FileInstTracEdit"};
// Entries that stay enabled for an ENGINEER too. LoginMenu belongs here only where there are
// users: in a new laboratory without any it is disabled.
const QStringList kAlwaysEnabled{"FileSysSet", "FileInstTracView", "UncTempDataView", "MenuBut_1",
                                 "MenuBut_11", "FileCertInfo",     "FileProgOpt",     "LoginMenu"};

} // namespace

TEST_F(BramikWindow, NewLaboratoryStartsWithoutUsersAndWorksAsAdministrator) {
    // Only the folders exist, with neither a setup file nor a certificates database, so start-up
    // asks about each in turn, in the order queued below.
    makeRoots();
    dialogs.expectMessage(QStringLiteral("No setup file found"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("No Certificates database file found"), MsgAnswer::Yes);

    ASSERT_TRUE(startProgram());

    // The splash window's log, and what the laboratory has now.
    EXPECT_EQ(program->startupLog(), QStringLiteral("Checking for setup file...not found.\n"
                                                    "Creating new initialise file\n"
                                                    "Checking for Certificates database...not found.\n"
                                                    "Creating new Certificates database file\n"
                                                    "Found.\n"
                                                    "English Language Set O.K.\n"
                                                    "User Access Database Created O.K.\n"
                                                    "Uncertainty Statements File Created O.K.\n"
                                                    "Procedure Summary Report Created O.K.\n"
                                                    "Procedure Registry Created O.K.\n"));
    // The fixture made three of these folders, Programs, Procedures and Certificates; the other
    // seven come from start-up.
    EXPECT_EQ(entries(root), (QStringList{"Calibration Methods", "Certificates", "Labels", "Languages",
                                          "Procedures", "Programs", "Reports", "Uncertainties",
                                          "Uncertainty Evaluations", "Uncertainty Templates"}));
    EXPECT_EQ(entries(certificates()),
              (QStringList{QStringLiteral("UserDB.MDB"), QStringLiteral("ZynResDB.MDB")}));
    EXPECT_EQ(storedRoots(programs()).results.toString(), certificates());
    // topLevelWidgets() lists hidden windows too, so this shows that the splash window was
    // destroyed and not merely hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("StartForm")) << "the splash window is unloaded";
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Bramik"));
    // No login was scripted: without users the session gets the highest level straight away.
    EXPECT_EQ(ctx.session.CurrentUserLevel, QStringLiteral("ADMINISTRATOR"));
    EXPECT_FALSE(action("LoginMenu")->isEnabled()) << "no users: nobody to log in";
    for (const QString& name : kRightsBound)
        EXPECT_TRUE(entryEnabled(name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(certificates() + QStringLiteral("/UserDB.MDB")));
}

TEST_F(BramikWindow, LoginAsInTheRunProgramAndTheRightsOfEachLevel) {
    makeLab();
    makeUsers();
    ModalScript modals;
    // Queued before start-up, because the login dialog opens inside Main(). EDDY has no password,
    // so the password box is left alone.
    modals.then(loginAs(QStringLiteral("EDDY")));

    ASSERT_TRUE(startProgram());
    // Nothing pending means that the dialog really came up and its action was used.
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Bramik [User Name=EDDY : User Level=ENGINEER]"));
    for (const QString& name : kRightsBound)
        EXPECT_FALSE(entryEnabled(name)) << name.toStdString();
    for (const QString& name : kAlwaysEnabled)
        EXPECT_TRUE(entryEnabled(name)) << name.toStdString();

    // User Login again: the administrator's password opens everything; the caption's user
    // part is replaced, not added to.
    modals.then(loginAs(QStringLiteral("ANNA"), QStringLiteral("  ") + kAnnaPassword + QStringLiteral(" ")));
    // The password was typed with two blanks before it and one after; the login still succeeds, so
    // blanks around it do not count.
    action("LoginMenu")->trigger();
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Bramik [User Name=ANNA : User Level=ADMINISTRATOR]"));
    EXPECT_EQ(ctx.session.CurrentUserName, QStringLiteral("ANNA"));
    for (const QString& name : kRightsBound)
        EXPECT_TRUE(entryEnabled(name)) << name.toStdString();
    EXPECT_FALSE(main().ProgramEnded());
}

TEST_F(BramikWindow, OtherLevelsAreRefusedAndMayLogInAgainOrEnd) {
    makeLab();
    makeUsers();
    ModalScript modals;
    // Two logins for one start-up: OLGA, an OPERATOR, is refused, and the answer Yes brings the
    // dialog back for ANNA.
    modals.then(loginAs(QStringLiteral("OLGA"))).then(loginAs(QStringLiteral("ANNA"), kAnnaPassword));
    dialogs.expectMessage(QStringLiteral("User Level"), MsgAnswer::Yes);

    ASSERT_TRUE(startProgram());
    EXPECT_EQ(dialogs.shown().back().text,
              QStringLiteral("Bramik is available to ADMINISTRATORS / ENGINEER user levels only.\n"
                             "Do you want to change user login and try again?\n\n"
                             "Note : Clicking NO will end the program."));
    EXPECT_EQ(ctx.session.CurrentUserLevel, QStringLiteral("ADMINISTRATOR"));
    EXPECT_EQ(ctx.session.CurrentUserName, QStringLiteral("ANNA"));

    // No: the program ends and nobody is left logged in.
    QSignalSpy ended(&main(), &MainForm::programEnded);
    modals.then(loginAs(QStringLiteral("OLGA")));
    dialogs.expectMessage(QStringLiteral("User Level"), MsgAnswer::No);
    // ANNA is still logged in when this second login starts. Refusing OLGA and answering No must
    // clear the session altogether, not fall back to ANNA's rights.
    EXPECT_FALSE(main().ShowLogin());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(main().ProgramEnded());
    EXPECT_TRUE(ctx.session.CurrentUserLevel.isEmpty());
    EXPECT_TRUE(ctx.session.CurrentUserName.isEmpty());
}

TEST_F(BramikWindow, UnreadableUserDatabaseGrantsNoRightsAndEndsTheProgram) {
    makeLab();
    // The file exists but is no database, so start-up must neither take it for a missing one nor
    // replace it.
    writeFile(certificates() + QStringLiteral("/UserDB.MDB"), QByteArray(2048, 'x'));
    dialogs.expectMessage(QStringLiteral("User Login")); // the login dialog's report

    // No modal action is queued, because the failure is reported through a message box before
    // anyone could pick a user.
    EXPECT_FALSE(startProgram());
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("cannot be read")));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Critical);
    EXPECT_TRUE(ctx.session.CurrentUserLevel.isEmpty());
    // The main window exists although start-up returned false; it has ended and was never left
    // showing.
    EXPECT_TRUE(main().ProgramEnded());
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(QFileInfo(certificates() + QStringLiteral("/UserDB.MDB")).size(), 2048) << "left as it was";
    EXPECT_FALSE(program->startupLog().contains(QStringLiteral("User Access Database Created")));
}

TEST_F(BramikWindow, ViewEntryOpensViewOnlyAndRestoresTheLevel) {
    makeLab();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    // Only the difference counts, as the virtual clock may already have been advanced while the
    // window loaded.
    const double waitedBefore = clock.waitedSeconds();

    action("FileInstTracView")->trigger();

    FakeSettingsWindow* register_ = window("TracForm");
    ASSERT_NE(register_, nullptr);
    EXPECT_TRUE(register_->viewOnly);
    EXPECT_EQ(register_->windowTitle(), QStringLiteral("TracForm [VIEW ONLY]"));
    EXPECT_FALSE(register_->frame->isEnabled());
    EXPECT_TRUE(register_->ok->isHidden());
    EXPECT_EQ(register_->cancel->text(), QStringLiteral("&Close"));
    // Four blinks in 0.8 seconds make 0.2 seconds each, spent on the virtual clock and not in real
    // time.
    EXPECT_NEAR(clock.waitedSeconds() - waitedBefore, 0.8, 1e-9) << "VIEW ONLY MODE blinks four times";
    EXPECT_EQ(ctx.session.CurrentUserLevel, QStringLiteral("ADMINISTRATOR"));

    // The edit entry of an open window only brings it forward, in the mode it was opened.
    action("FileInstTracEdit")->trigger();
    // The same pointer shows that no second window was made. No question is queued either: for an
    // open window the edit entry neither asks nor archives.
    EXPECT_EQ(window("TracForm"), register_);
    EXPECT_TRUE(register_->viewOnly);
    EXPECT_EQ(archived, 0);
}

TEST_F(BramikWindow, EditEntryArchivesFirstOrOpensNothing) {
    makeLab();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    // System Settings opens without a question or an archive. It stays open through the next steps
    // to show which of them close other windows.
    action("FileSysSet")->trigger();
    ASSERT_NE(window("SysSet"), nullptr);
    EXPECT_FALSE(window("SysSet")->viewOnly);

    // No: nothing opens, nothing closes.
    dialogs.expectMessage(QStringLiteral("Edit System Data"), MsgAnswer::No);
    action("FileInstTracEdit")->trigger();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral(
                  "Do you want to EDIT the Traceable Instrument list?\n\nNote : This will archive existing "
                  "data.\n\nClick YES to archive and proceed with editing or\nNO to abort editing"));
    EXPECT_EQ(window("TracForm"), nullptr);
    EXPECT_NE(window("SysSet"), nullptr);
    EXPECT_EQ(archived, 0);

    // An archive that fails opens nothing either.
    archiveSucceeds = false;
    dialogs.expectMessage(QStringLiteral("Edit System Data"), MsgAnswer::Yes);
    action("FileInstTracEdit")->trigger();
    // The hook was called and returned false, so the attempt counts although nothing opened.
    EXPECT_EQ(archived, 1);
    EXPECT_EQ(window("TracForm"), nullptr);

    // Yes: archived, the other windows closed, the register editable.
    archiveSucceeds = true;
    dialogs.expectMessage(QStringLiteral("Edit System Data"), MsgAnswer::Yes);
    action("FileInstTracEdit")->trigger();
    EXPECT_EQ(archived, 2);
    ASSERT_NE(window("TracForm"), nullptr);
    EXPECT_FALSE(window("TracForm")->viewOnly);
    EXPECT_EQ(window("SysSet"), nullptr);

    // The templates' entry leaves System Settings open; the marker file skips the question.
    action("FileSysSet")->trigger();
    // An empty file is enough. No answer is queued from here on, and the archive count stays at 2.
    writeFile(programs() + QStringLiteral("/DisableArchiveMode.dat"), "");
    action("UncTempDataEdit")->trigger();
    EXPECT_EQ(archived, 2);
    EXPECT_NE(window("UncTempForm"), nullptr);
    EXPECT_NE(window("SysSet"), nullptr);
    // The register closes when the templates open, unlike System Settings.
    EXPECT_EQ(window("TracForm"), nullptr);
}

TEST_F(BramikWindow, EngineerReachesTheRegisterThroughItsButtonViewOnly) {
    makeLab();
    openMainForm(QStringLiteral("ENGINEER"));
    // Granted means that this level may use the program, not that every entry is open to it: the
    // edit entry below stays disabled.
    ASSERT_EQ(main().ApplyUserRights(), MainForm::RightsResult::Granted);
    EXPECT_FALSE(action("FileInstTracEdit")->isEnabled());

    // The button asks and archives just as the edit entry does, yet for an ENGINEER the register
    // then opens view-only.
    dialogs.expectMessage(QStringLiteral("Edit System Data"), MsgAnswer::Yes);
    main().findChild<QToolButton*>(QStringLiteral("MenuBut_1"))->click();
    ASSERT_NE(window("TracForm"), nullptr);
    EXPECT_TRUE(window("TracForm")->viewOnly);
    EXPECT_EQ(archived, 1);
}

TEST_F(BramikWindow, QuitQuestionInEnglishAndInTheLanguageOfTheLaboratory) {
    makeLab();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    QSignalSpy ended(&main(), &MainForm::programEnded);

    dialogs.expectMessage(QStringLiteral("Quit Application"), MsgAnswer::No);
    action("FileExit")->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Quit Bramik\n\nAre You Sure ?"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(ended.count(), 0);

    dialogs.expectMessage(QStringLiteral("Quit Application"), MsgAnswer::Yes);
    // Closing the window asks the same question as the Exit entry, and only Yes lets it close and
    // sends programEnded.
    main().close();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(main().isVisible());

    // French: the translated menu captions, and the quit question built from them.
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Languages"))));
    {
        // The block closes the database before the main window comes to read it.
        common::db::Database db = common::db::Database::create(at(QStringLiteral("Languages/French.mdb")));
        common::db::TableDef t;
        // Each column is named after an English caption and holds its translation, so "System
        // Settings" leads to "&Paramètres du système".
        t.name = QStringLiteral("BMScreen 3");
        for (const char* f : {"Language Type", "File", "System Settings", "Exit"})
            t.fields.push_back(common::db::FieldDef{QString::fromLatin1(f), common::db::FieldType::Text, 60});
        db.createTable(t);
        db.query(
              QStringLiteral("INSERT INTO \"BMScreen 3\" (\"Language Type\", \"File\", \"System Settings\", "
                             "\"Exit\") VALUES (:l, :f, :s, :e)"))
            .bind(QStringLiteral("l"), QStringLiteral("French"))
            .bind(QStringLiteral("f"), QStringLiteral("&Fichier"))
            .bind(QStringLiteral("s"), QStringLiteral("&Paramètres du système"))
            .bind(QStringLiteral("e"), QStringLiteral("&Quitter"))
            .exec();
    }
    ctx.LanguageName = QStringLiteral("French");
    ctx.LanguageDatabasePath = at(QStringLiteral("Languages/French.mdb"));
    // Destroys the English window first; otherwise it would live on until the new one had been
    // built.
    form.reset();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    EXPECT_EQ(action("FileSysSet")->text(), QStringLiteral("&Paramètres du système"));
    // The table has no column for this caption, so it stays English.
    EXPECT_EQ(action("FileInstTracView")->text(), QStringLiteral("&View Instrument Traceability"));
    // The box now has the program's name as its title, and its text is the translated Exit caption
    // without the access-key mark: "&Quitter" gives "Quitter Bramik?".
    dialogs.expectMessage(QStringLiteral("Bramik"), MsgAnswer::No);
    main().close();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Quitter Bramik?"));
    EXPECT_TRUE(main().isVisible());
}

TEST_F(BramikWindow, AboutBoxListsTheRootsAndTheLanguage) {
    makeLab();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    // Set after the window was loaded: the box takes the language from the context when it opens.
    ctx.LanguageName = QStringLiteral("English");
    QString shown;
    bool okVisible = false;
    ModalScript modals;
    modals.then([&](QWidget* modal) {
        // The About box is a StartForm, the class whose window start-up shows as its splash; here
        // it has to offer an OK button.
        auto* about = qobject_cast<bramik::StartForm*>(modal);
        ASSERT_NE(about, nullptr);
        shown = about->findChild<QLabel*>(QStringLiteral("ActionLab"))->text();
        EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("VerLab"))->text(),
                  QStringLiteral("V3.25 : 19/05/2008"));
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("OKBut"));
        // Read before the click, since the click closes the dialog and the button would no longer
        // be visible.
        okVisible = ok->isVisible();
        ok->click();
    });
    action("HelpAbout")->trigger();
    // Also fails if the dialog never came up, as shown would then still be empty.
    EXPECT_EQ(shown, QStringLiteral("\nPrograms Path = ") + programs() +
                         QStringLiteral("\nProcedures Path = ") + procedures() +
                         QStringLiteral("\nCertificates Path = ") + certificates() +
                         QStringLiteral("\nLanguage Setting = English"));
    EXPECT_TRUE(okVisible);
}

TEST_F(BramikWindow, PrintErrorIsReportedAndTheProgramGoesOn) {
    makeLab();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    printError = QStringLiteral("No printer is installed");
    dialogs.expectMessage(QStringLiteral("Print Error"));
    // The hook throws, and the main window has to catch it and put the exception's text into the
    // message.
    main().findChild<QToolButton*>(QStringLiteral("MenuBut_5"))->click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("The following error occurred while attempting to print :\n\n"
                             "No printer is installed\n\nClick OK to continue"));
    // Null means that no override cursor is left, so the pointer is restored on the failing path
    // as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal again";
}

// Within each menu of the main window, and on its menu bar, every access key is one entry's.
TEST_F(BramikWindow, NoAccessKeyIsSharedWithinAMenu) {
    makeLab();
    openMainForm(QStringLiteral("ADMINISTRATOR"));
    // Makes sure there are menus to look through; without them the empty list expected next would
    // prove nothing.
    ASSERT_GE(form->findChildren<QMenu*>().size(), 3);
    EXPECT_EQ(testsupport::repeatedMenuAccessKeys(form.get()), QStringList());
    // The captions keep their words.
    EXPECT_EQ(form->Command(QStringLiteral("UncTempDataView"))->text(),
              QStringLiteral("View Uncertainty &Templates"));
    // The two captions differ only in their first word, so viewing takes T as its access key and
    // editing takes M.
    EXPECT_EQ(form->Command(QStringLiteral("UncTempDataEdit"))->text(),
              QStringLiteral("Edit Uncertainty Te&mplates"));
    EXPECT_EQ(form->Command(QStringLiteral("FileExit"))->text(), QStringLiteral("E&xit"));
}

// Needs no laboratory: the placement is worked out from the three numbers alone.
TEST(BramikLayout, ProgressBarPlacementBySreenWidth) {
    struct Case {
        int screen, window, designed, expected;
    };
    // In the first two cases the result differs from the designed place, 460 against 470 and 594
    // against 590, so handing back the designed place unchanged would fail.
    const Case cases[] = {
        {640, 640, 470, 640 - 180}, // 9600 twips
        {800, 800, 590, 800 - 206}, // 12000 twips
        {1920, 1920, 1432, 1432},   // any other width keeps its designed place
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainForm::ProgressBarLeft(c.screen, c.window, c.designed), c.expected) << c.screen;
}
