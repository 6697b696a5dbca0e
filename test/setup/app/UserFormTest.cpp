// The "User Access Permissions" window in the main window, driven through its controls.
#include "BramikFixture.h"
#include "Waits.h"
#include "WindowChecks.h"

#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/app/UserForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using bramik::MainForm;
using bramik::UserForm;
using common::MsgAnswer;
using namespace bramiktest;

namespace {

// The fixture behind the tests here: SetUp prepares a laboratory with users, openMain builds the
// main window over it for a given level, and openUsers opens the user window through its menu
// action. The tests then work the controls by object name. They compare what the list shows, from
// lines(), with what has reached the database, from stored(). openMain has to come before
// openUsers, as main is null until then.
class UserWindow : public BramikFixture {
protected:
    void SetUp() override {
        BramikFixture::SetUp();
        makeLab();
        makeUsers();
    }
    // The main window goes while the rest of the fixture is still whole. A test that has already
    // reset main is fine, since resetting an empty unique_ptr does nothing.
    void TearDown() override { main.reset(); }

    // The paths and the user's level go into ctx first, so that both the constructor and Load()
    // find them set. On a second call the new window is built before the assignment destroys the
    // old one; loops therefore reset main themselves between passes.
    MainForm& openMain(const QString& level) {
        ctx.DataPath = programs();
        ctx.ResultsPath = certificates();
        ctx.ProcPath = procedures();
        ctx.session.CurrentUserLevel = level;
        main = std::make_unique<MainForm>(ctx, bramik::SettingsWindowHooks(ctx));
        main->Load();
        return *main;
    }
    // Goes through the menu action as a user would, so a disabled action opens nothing. Gives null
    // when the window is not open or is not a UserForm.
    UserForm* openUsers() {
        main->findChild<QAction*>(QStringLiteral("UserMenu"))->trigger();
        return qobject_cast<UserForm*>(main->SettingsWindow(QStringLiteral("UserForm")));
    }
    // A missing control is recorded as a failure under its name, yet null is still returned:
    // gtest's ASSERT macros need a function returning void, so this one cannot stop the test.
    template <class T> T* child(UserForm* form, const char* name) {
        auto* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A copy of the texts as they are now, top to bottom; call it again after each edit.
    QStringList lines(UserForm* form) {
        QStringList out;
        auto* list = child<QListWidget>(form, "UserList");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Opens the database afresh on each call, so the result is what has been written, not what the
    // window still holds. The database must exist, as the result of locate() is dereferenced
    // directly.
    std::vector<common::users::UserRecord> stored() {
        return common::users::UserDatabase::open(*common::users::UserDatabase::locate(certificates()))
            .users();
    }
    // QComboBox sends activated only for a user's own choice, not for setCurrentIndex, so the
    // signal is emitted by hand after the index is set. A level not in the list would give index
    // -1 and clear the selection.
    void chooseLevel(UserForm* form, const QString& level) {
        auto* combo = child<QComboBox>(form, "UserLevelCombo");
        const int i = combo->findText(level);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    std::unique_ptr<MainForm> main;
};

TEST_F(UserWindow, OnlyTheAdministratorReachesTheWindow) {
    const std::pair<QString, bool> cases[] = {{"ADMINISTRATOR", true}, {"ENGINEER", false}};
    for (const auto& [level, reaches] : cases) {
        SCOPED_TRACE(level.toStdString());
        openMain(level);
        // Both levels are granted rights to the program; what sets them apart is whether the menu
        // item is enabled.
        ASSERT_EQ(main->ApplyUserRights(), MainForm::RightsResult::Granted);
        EXPECT_EQ(main->findChild<QAction*>(QStringLiteral("UserMenu"))->isEnabled(), reaches);
        main.reset();
    }
}

TEST_F(UserWindow, ListShowsUsersWithMaskedPasswordsAndEditsReachTheDatabase) {
    openMain("ADMINISTRATOR");
    UserForm* form = openUsers();
    ASSERT_NE(form, nullptr);
    // The third argument tells whether the user has a password and the fourth is the ID. Of the
    // three only ANNA has a password.
    EXPECT_EQ(lines(form), (QStringList{bramik::UserListLine("ANNA", "ADMINISTRATOR", true, 1),
                                        bramik::UserListLine("EDDY", "ENGINEER", false, 2),
                                        bramik::UserListLine("OLGA", "OPERATOR", false, 3)}));
    EXPECT_EQ(child<QLineEdit>(form, "UserNameText")->text(), "ANNA");
    EXPECT_EQ(child<QLineEdit>(form, "PasswordText")->text(), ""); // never the stored one
    EXPECT_EQ(child<QLineEdit>(form, "PasswordText")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(form, "UserNameText")->maxLength(), 20);
    // The list shows name, level and password columns whole; the ID that ends each line stays
    // out of sight, without a scroll bar to reach it.
    auto* list = child<QListWidget>(form, "UserList");
    // Lets pending layout work finish before the scroll bar and the viewport are measured.
    QApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_GE(list->viewport()->width(),
              QFontMetrics(list->font()).horizontalAdvance(lines(form)[0].left(66).trimmed()));

    // Edit EDDY: a new name, level and password, shown in the line at once.
    child<QListWidget>(form, "UserList")->setCurrentRow(1);
    // The keys go in at the end of the name already there, so EDDY becomes EDDYIE.
    QTest::keyClicks(child<QLineEdit>(form, "UserNameText"), "IE");
    chooseLevel(form, "ADMINISTRATOR");
    QTest::keyClicks(child<QLineEdit>(form, "PasswordText"), "Kelvin");
    EXPECT_EQ(lines(form)[1], bramik::UserListLine("EDDYIE", "ADMINISTRATOR", true, 2));
    // Typing into the level box gives way to the level chosen.
    QTest::keyClicks(child<QComboBox>(form, "UserLevelCombo")->lineEdit(), "X");
    EXPECT_EQ(child<QComboBox>(form, "UserLevelCombo")->currentText(), "ADMINISTRATOR");

    child<QListWidget>(form, "UserList")->setCurrentRow(2); // stores EDDY's edits
    const auto users = stored();
    EXPECT_EQ(users[1].UserName, "EDDYIE");
    EXPECT_EQ(users[1].UserLevel, "ADMINISTRATOR");
    // Stops here if no password was stored, since the next lines dereference it.
    ASSERT_TRUE(users[1].Password.has_value());
    EXPECT_TRUE(common::users::passwordMatches("Kelvin", *users[1].Password));
    // The password must match through passwordMatches without its typed text appearing in the
    // stored value.
    EXPECT_FALSE(users[1].Password->contains("Kelvin"));
}

TEST_F(UserWindow, AddAndDeleteFollowTheList) {
    openMain("ADMINISTRATOR");
    UserForm* form = openUsers();
    child<QPushButton>(form, "AddBut")->click();
    ASSERT_EQ(lines(form).size(), 4);
    // The new user starts blank, with the ID following the highest in use: 4 after 1, 2 and 3.
    EXPECT_EQ(lines(form)[3], bramik::UserListLine("", "", false, 4));
    EXPECT_EQ(child<QListWidget>(form, "UserList")->currentRow(), 3);
    QTest::keyClicks(child<QLineEdit>(form, "UserNameText"), "Petra");
    chooseLevel(form, "OPERATOR");
    // Moving to another line is what stores the new user, as the next check shows.
    child<QListWidget>(form, "UserList")->setCurrentRow(0);
    ASSERT_EQ(stored().size(), 4u);
    EXPECT_EQ(stored()[3].UserName, "Petra");

    // Deleting the last line selects the new last line.
    child<QListWidget>(form, "UserList")->setCurrentRow(3);
    // The answer is lined up before the click, because click() runs the button's handlers before
    // it returns.
    dialogs.expectMessage("Delete user 'Petra' -\nAre You Sure?", MsgAnswer::Yes);
    child<QPushButton>(form, "DelBut")->click();
    EXPECT_EQ(child<QListWidget>(form, "UserList")->currentRow(), 2);
    EXPECT_EQ(child<QLineEdit>(form, "UserNameText")->text(), "OLGA");
    // This deletion is stored at once, without a change of line or Close, as an administrator
    // remains.
    EXPECT_EQ(stored().size(), 3u);
    // No keeps the user.
    dialogs.expectMessage("Delete user 'OLGA'", MsgAnswer::No);
    child<QPushButton>(form, "DelBut")->click();
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(UserWindow, NoPathLeavesTheLaboratoryWithoutAnAdministrator) {
    openMain("ADMINISTRATOR");
    UserForm* form = openUsers();
    // Deleting the only administrator is not stored; Close says why and stays open.
    dialogs.expectMessage("Delete user 'ANNA'", MsgAnswer::Yes);
    child<QPushButton>(form, "DelBut")->click();
    // ANNA has left the list but not the database: three users are stored while two lines are
    // shown.
    EXPECT_EQ(stored().size(), 3u);
    dialogs.expectMessage(
        "Please create at least one ADMINISTRATOR on the system\nor delete ALL users to proceed.");
    child<QPushButton>(form, "EXITBUT")->click();
    EXPECT_NE(main->SettingsWindow(QStringLiteral("UserForm")), nullptr);
    EXPECT_EQ(dialogs.last().title, "Administrator Check");
    // Opening another settings window does not close it past the rule either.
    dialogs.expectMessage("Please create at least one ADMINISTRATOR");
    main->ShowSettingsWindow(QStringLiteral("SysSet"));
    EXPECT_NE(main->SettingsWindow(QStringLiteral("UserForm")), nullptr);
    EXPECT_EQ(stored()[0].UserName, "ANNA");

    // Once OLGA is an administrator everything lands together and Close closes.
    child<QListWidget>(form, "UserList")->setCurrentRow(1);
    chooseLevel(form, "ADMINISTRATOR");
    child<QPushButton>(form, "EXITBUT")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->SettingsWindow(QStringLiteral("UserForm")), nullptr);
    const auto users = stored();
    // Close has stored the held-back deletion together with OLGA's new level, taking three users
    // to two.
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].UserName, "OLGA");
    EXPECT_EQ(users[1].UserLevel, "ADMINISTRATOR");
}

TEST_F(UserWindow, NamesMustBeGivenAndUnique) {
    openMain("ADMINISTRATOR");
    UserForm* form = openUsers();
    child<QListWidget>(form, "UserList")->setCurrentRow(2);
    // With the old name selected, the typed keys replace it instead of adding to it.
    child<QLineEdit>(form, "UserNameText")->selectAll();
    // Small letters against the stored ANNA: names that differ only in case count as the same.
    QTest::keyClicks(child<QLineEdit>(form, "UserNameText"), "anna");
    dialogs.expectMessage("The user name 'anna' is used more than once.");
    child<QPushButton>(form, "EXITBUT")->click();
    child<QLineEdit>(form, "UserNameText")->clear();
    // clear() sends textChanged but not textEdited, which Qt keeps for the user's own typing, so
    // it is emitted by hand.
    emit child<QLineEdit>(form, "UserNameText")->textEdited(QString());
    dialogs.expectMessage("Please enter a name for every user.");
    child<QPushButton>(form, "EXITBUT")->click();
    // Neither refused Close has written anything, so the third user keeps the old name.
    EXPECT_EQ(stored()[2].UserName, "OLGA");
}

TEST_F(UserWindow, EmptyTableAddsTheFirstUser) {
    // Swaps the users made in SetUp for an empty table, before the main window is built.
    QFile::remove(certificates() + "/UserDB.MDB");
    ASSERT_TRUE(common::schema::CreateUserDatabase(certificates()).ok);
    openMain("ADMINISTRATOR");
    UserForm* form = openUsers();
    EXPECT_TRUE(lines(form).isEmpty());
    EXPECT_FALSE(child<QPushButton>(form, "DelBut")->isEnabled());
    // With no user to edit the name box is disabled; Add has to come before any typing.
    EXPECT_FALSE(child<QLineEdit>(form, "UserNameText")->isEnabled());
    child<QPushButton>(form, "AddBut")->click();
    EXPECT_TRUE(child<QPushButton>(form, "DelBut")->isEnabled());
    QTest::keyClicks(child<QLineEdit>(form, "UserNameText"), "Anna");
    chooseLevel(form, "ADMINISTRATOR");
    child<QPushButton>(form, "EXITBUT")->click();
    ASSERT_EQ(stored().size(), 1u);
    // Numbering starts at 1 in an empty table.
    EXPECT_EQ(stored()[0].ID, 1);
    EXPECT_EQ(stored()[0].UserLevel, "ADMINISTRATOR");
}

// The window opens centred over the main window; its list shows that it holds the keys, with
// lines or none, and is wide enough for a whole line: a new user's line, blank but for its ID,
// shows the ID.
TEST_F(UserWindow, OpensOverTheMainWindowWithItsListMarkedAndEachLineWhole) {
    // The pass with users comes first, because the empty one replaces the database for good.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no users" : "users");
        if (empty) {
            QFile::remove(certificates() + "/UserDB.MDB");
            ASSERT_TRUE(common::schema::CreateUserDatabase(certificates()).ok);
        }
        openMain("ADMINISTRATOR");
        main->resize(1200, 800);
        // Keyboard focus, checked below, needs an active window.
        ASSERT_TRUE(testsupport::showActive(*main));
        UserForm* form = openUsers();
        ASSERT_NE(form, nullptr);
        QCoreApplication::processEvents(); // placed once framed
        auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(frame, nullptr);
        // A widget's geometry is given in its parent's coordinates, so the frame is measured
        // against the parent's own rect.
        const QRect area = frame->parentWidget()->rect();
        EXPECT_NEAR(frame->geometry().center().x(), area.center().x(), 2) << "centred across";
        // Across, the centre may be off by 2 pixels; down, it may lie anywhere above the middle
        // but not below it.
        EXPECT_LE(frame->geometry().center().y(), area.center().y()) << "not below the middle";

        auto* list = child<QListWidget>(form, "UserList");
        ASSERT_TRUE(testsupport::waitUntil([list] { return QApplication::focusWidget() == list; },
                                           QStringLiteral("the keys in the list")));
        const QImage withKeys = list->grab().toImage();
        // Only the focus moves between the two pictures, so a difference between them comes from
        // how the list shows it.
        child<QPushButton>(form, "AddBut")->setFocus();
        ASSERT_FALSE(list->hasFocus());
        EXPECT_NE(list->grab().toImage(), withKeys) << "nothing shows that the list has the keys";

        child<QPushButton>(form, "AddBut")->click();
        ASSERT_GT(list->count(), 0);
        // The ID can be read back from a line that is otherwise blank.
        EXPECT_GT(bramik::UserIdOfLine(list->currentItem()->text()), 0);
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0)) << "the line is cut short";
        testsupport::savePicture(form, empty ? QStringLiteral("bramik UserForm first user")
                                             : QStringLiteral("bramik UserForm new user"));
        main.reset();
    }
}

} // namespace

// A level chosen shows in the level box as in the user's line: with the arrows on the box,
// and from its open list. Typed text still gives way to the level shown.
TEST_F(UserWindow, TheLevelChosenShowsInItsBoxAsInTheLine) {
    openMain("ADMINISTRATOR");
    ASSERT_TRUE(testsupport::showActive(*main));
    UserForm* form = openUsers();
    ASSERT_NE(form, nullptr);
    child<QPushButton>(form, "AddBut")->click(); // a new user: no level yet
    auto* combo = child<QComboBox>(form, "UserLevelCombo");
    const int row = child<QListWidget>(form, "UserList")->currentRow();
    combo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), combo);

    // "", OPERATOR, ENGINEER, ADMINISTRATOR
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("ADMINISTRATOR"));
    // The level column starts at character 23 and is 20 wide; trimmed() removes its padding.
    EXPECT_EQ(lines(form)[row].mid(23, 20).trimmed(), QStringLiteral("ADMINISTRATOR"));

    combo->showPopup();
    ASSERT_TRUE(testsupport::waitUntil([combo] { return combo->view()->isVisible(); },
                                       QStringLiteral("the levels list open")));
    // This only moves the highlight in the open list; the Return key that follows makes the
    // choice, as a user would.
    combo->view()->setCurrentIndex(combo->model()->index(combo->findText(QStringLiteral("ENGINEER")), 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("ENGINEER"));
    EXPECT_EQ(lines(form)[row].mid(23, 20).trimmed(), QStringLiteral("ENGINEER"));

    // X is not taken into the text: box and line both stay on ENGINEER.
    QTest::keyClicks(combo, QStringLiteral("X"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("ENGINEER"));
    EXPECT_EQ(lines(form)[row].mid(23, 20).trimmed(), QStringLiteral("ENGINEER"));
}
