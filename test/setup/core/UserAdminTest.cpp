// The user administration's rules and stores, over a real user database.
#include "setup/app/BramikFixture.h"

#include "common/gui/LoginFormLogic.h"
#include "setup/core/UserAdmin.h"

#include <sqlite3.h>

using bramik::UserAdmin;
using Problem = bramik::UserAdmin::Problem;
using namespace bramiktest;

namespace {

// Gives each test a fresh fixture with its roots made, and reads results through separate paths:
// loaded() edits through UserAdmin, stored() reopens the database file, and logIn() drives the
// login logic without a form.
class UserAdministration : public BramikFixture {
protected:
    void SetUp() override {
        BramikFixture::SetUp();
        makeRoots();
    }
    void makeEmptyUsers() { ASSERT_TRUE(common::schema::CreateUserDatabase(certificates()).ok); }
    // Opens the file anew at each call, so it shows what was really written and not the edits
    // UserAdmin holds in memory. The located path is dereferenced unchecked, so the user database
    // must exist first.
    std::vector<common::users::UserRecord> stored() {
        return common::users::UserDatabase::open(*common::users::UserDatabase::locate(certificates()))
            .users();
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so can't
    // stand in a function that returns one.
    UserAdmin loaded() {
        UserAdmin admin(certificates());
        EXPECT_TRUE(admin.load().ok());
        return admin;
    }
    // Logs `name` in through the shared login logic as the given program does.
    common::gui::LoginOutcome logIn(const common::gui::LoginOptions& options, const QString& name,
                                    const QString& password) {
        // The session, and the command object below, are handed over by pointer, so both are
        // declared before the logic and outlive it.
        common::users::UserSession session;
        common::gui::LoginContext login;
        login.ResultsPath = certificates();
        login.LanguageName = QStringLiteral("English");
        login.session = &session;
        login.dialogs = &dialogs;
        login.options = options;
        QObject command;
        login.loginCommand = &command;
        common::gui::LoginFormLogic logic(login, {});
        // When open() returns false the login has already been decided, and its outcome is
        // returned without choosing a user.
        if (!logic.open())
            return logic.outcome();
        // indexOf gives -1 for a name that isn't listed, and that value goes to choose() as it is;
        // tests should pass a name the database holds.
        logic.choose(static_cast<int>(logic.entries().indexOf(name)));
        logic.ok(password);
        return logic.outcome();
    }
};

TEST(UserListLines, ColumnsAreFixed) {
    // The blanks around the name are trimmed before padding. The widths add up as 20 for the name,
    // 3 for the separator, 20 for the level, 3 again, 20 for the stars and 20 up to the end of the
    // ID: 86.
    const QString line =
        bramik::UserListLine(QStringLiteral("  Anna Smith  "), QStringLiteral("ADMINISTRATOR"), true, 7);
    EXPECT_EQ(line.size(), 86);
    EXPECT_EQ(line, QStringLiteral("Anna Smith           : ADMINISTRATOR        : ") + QString(20, '*') +
                        QString(19, ' ') + "7");
    EXPECT_EQ(bramik::UserIdOfLine(line), 7);
    // A 30-character name is cut to 20 so the later columns don't move. Without a password, the 20
    // places from position 46 (20 + 3 + 20 + 3) stay blank.
    const QString blank = bramik::UserListLine(QString(30, 'x'), QString(), false, 12345);
    EXPECT_EQ(blank.left(20), QString(20, 'x'));
    EXPECT_EQ(blank.mid(46, 20), QString(20, ' '));
    EXPECT_EQ(bramik::UserIdOfLine(blank), 12345);
}

TEST_F(UserAdministration, IdsFollowTheHighest) {
    makeEmptyUsers();
    UserAdmin admin = loaded();
    // add() gives the new user's index in users(), not its ID: here the index is 0 while the ID is
    // 1.
    EXPECT_EQ(*admin.add(), 0);
    EXPECT_EQ(admin.users()[0].ID, 1); // an empty table starts at 1
    QFile::remove(certificates() + "/UserDB.MDB");
    makeUsers(); // IDs 1, 2, 3
    // Leaves the IDs 1, 2 and 7. The next one must be 8, the highest plus one; filling the gap
    // would give 3 and counting the users would give 4.
    common::db::Database::open(certificates() + "/UserDB.MDB")
        .exec("UPDATE \"User\" SET ID = 7 WHERE ID = 3");
    UserAdmin again = loaded();
    const auto index = again.add();
    EXPECT_EQ(again.users()[static_cast<size_t>(*index)].ID, 8);
    // The user added above was never stored, so 7 is still the highest ID in the file and becomes
    // 32767. No higher ID is given out after that: add() returns no index and reports the reason
    // through its argument.
    common::db::Database::open(certificates() + "/UserDB.MDB")
        .exec("UPDATE \"User\" SET ID = 32767 WHERE ID = 7");
    UserAdmin full = loaded();
    UserAdmin::Outcome refused;
    EXPECT_FALSE(full.add(&refused).has_value());
    EXPECT_EQ(refused.problem, Problem::IdsExhausted);
}

// Each case makes its edits freely and expects a verdict only from store(), which judges the final
// list as a whole. Index 0 is the only administrator, and its name equals "anna" when case is
// ignored.
TEST_F(UserAdministration, EveryStoreKeepsTheRules) {
    struct Case {
        const char* name;
        std::function<void(UserAdmin&)> edit;
        Problem expected;
    };
    const Case cases[] = {
        {"level taken from the only administrator", [](UserAdmin& a) { a.setLevel(0, "ENGINEER"); },
         Problem::NoAdministrator},
        {"administrator deleted", [](UserAdmin& a) { a.remove(0); }, Problem::NoAdministrator},
        {"empty name", [](UserAdmin& a) { a.setName(1, "   "); }, Problem::EmptyName},
        {"name repeated in other case", [](UserAdmin& a) { a.setName(2, "anna"); }, Problem::RepeatedName},
        {"added user left without a name", [](UserAdmin& a) { (void)a.add(); }, Problem::EmptyName},
        {"name wider than its field", [](UserAdmin& a) { a.setName(1, QString(81, 'N')); },
         Problem::NameTooLong},
        {"80 characters fit", [](UserAdmin& a) { a.setName(1, QString(80, 'N')); }, Problem::None},
        {"engineer made administrator, administrator demoted",
         [](UserAdmin& a) {
             // Between or after single edits the list may break a rule; only the end state counts.
             // Here index 1 is the administrator by the time store() looks.
             a.setLevel(1, "ADMINISTRATOR");
             a.setLevel(0, "OPERATOR");
         },
         Problem::None},
        {"all users deleted",
         [](UserAdmin& a) {
             // Deleted from the highest index down, so that each index still means the same user
             // even if a removal moves the later ones up. An empty list is accepted although it
             // has no administrator.
             a.remove(2);
             a.remove(1);
             a.remove(0);
         },
         Problem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a newly made database, so a case that stores successfully can't
        // change what the next one finds.
        QFile::remove(certificates() + "/UserDB.MDB");
        makeUsers();
        const auto before = stored();
        UserAdmin admin = loaded();
        c.edit(admin);
        const UserAdmin::Outcome outcome = admin.store();
        EXPECT_EQ(outcome.problem, c.expected);
        if (c.expected != Problem::None) {
            // Nothing reached the database and the edits are still there to mend.
            const auto after = stored();
            // Must stop the test on a mismatch, since the loop below indexes both lists by the
            // same position.
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].UserName, before[i].UserName);
                EXPECT_EQ(after[i].UserLevel, before[i].UserLevel);
            }
            EXPECT_TRUE(admin.hasPendingChanges());
            EXPECT_FALSE(bramik::UserAdminProblemMessage(outcome).text.isEmpty());
        } else {
            // A successful store clears the pending state, and the file then holds as many users
            // as the list in memory, including none at all.
            EXPECT_FALSE(admin.hasPendingChanges());
            EXPECT_EQ(stored().size(), admin.users().size());
        }
    }
}

TEST_F(UserAdministration, PasswordsAreStoredHashedAndOnlyWhenTyped) {
    makeUsers();
    common::db::Database::open(certificates() + "/UserDB.MDB")
        .exec("UPDATE \"User\" SET Password = 'plain' WHERE UserName = 'EDDY'");
    UserAdmin admin = loaded();
    EXPECT_TRUE(admin.users()[1].hasPassword); // a clear-text password shows as one
    admin.setName(1, "EDWARD");                // only the name: the clear value stays valid
    // The apostrophe also tries the quoting of the value, and the name in it gives the check below
    // a piece of clear text to look for.
    admin.setPassword(2, "Olga's 10 V");
    ASSERT_TRUE(admin.store().ok());
    const auto users = stored();
    EXPECT_EQ(users[1].UserName, "EDWARD");
    EXPECT_EQ(users[1].Password, QStringLiteral("plain"));
    // Asserted, not expected, because the following lines dereference the optional.
    ASSERT_TRUE(users[2].Password.has_value());
    EXPECT_TRUE(common::users::isHashedPassword(*users[2].Password));
    EXPECT_FALSE(users[2].Password->contains("Olga"));
    // The hash is longer or shorter than what was typed, so it is the stored form that has to fit
    // the field.
    EXPECT_LE(users[2].Password->size(), common::users::kPasswordFieldWidth);

    // An emptied box stores no password.
    UserAdmin again = loaded();
    again.setPassword(2, "");
    ASSERT_TRUE(again.store().ok());
    // The field reads back as Null rather than as an empty string or the hash of one.
    EXPECT_FALSE(stored()[2].Password.has_value());
}

TEST_F(UserAdministration, AUserMadeHereLogsInToBothPrograms) {
    makeEmptyUsers();
    UserAdmin admin = loaded();
    // The index stays good for the setters below because nothing is added or removed in between.
    // The name must be set before store(), which refuses a user without one.
    const auto index = admin.add();
    admin.setName(*index, "Vera");
    admin.setLevel(*index, "ADMINISTRATOR");
    admin.setPassword(*index, "Zener 6.9V");
    ASSERT_TRUE(admin.store().ok());

    EXPECT_EQ(logIn(common::gui::LoginOptions::runval(), "Vera", "Zener 6.9V"),
              common::gui::LoginOutcome::LoggedIn);
    EXPECT_EQ(logIn(common::gui::LoginOptions::bramik([] {}), "Vera", "Zener 6.9V"),
              common::gui::LoginOutcome::LoggedIn);
    // The message has to be announced before the attempt that raises it. The password that follows
    // differs from the right one only in letter case, so this also shows that case counts.
    dialogs.expectMessage(QStringLiteral("Invalid Password"));
    EXPECT_NE(logIn(common::gui::LoginOptions::runval(), "Vera", "zener 6.9v"),
              common::gui::LoginOutcome::LoggedIn);
}

TEST_F(UserAdministration, ALockedDatabaseWritesNothingAndKeepsTheEdits) {
    makeUsers();
    UserAdmin admin = loaded();
    // A rename and a deletion are pending together, so a store that wrote only one of them would
    // show up in the checks on the count and the name.
    admin.setName(1, "EDWARD");
    admin.remove(2);
    {
        // Another program holds a write lock on the file.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((certificates() + "/UserDB.MDB").toUtf8().constData(), &other), SQLITE_OK);
        // An exclusive transaction keeps other connections from writing until it ends, so store()
        // fails at the database and not at a rule.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const UserAdmin::Outcome outcome = admin.store();
        EXPECT_EQ(outcome.problem, Problem::DatabaseError);
        EXPECT_TRUE(bramik::UserAdminProblemMessage(outcome).text.contains("Nothing has been changed"));
        // The lock is released before stored() is called, as it could block that reader too.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_EQ(stored()[1].UserName, "EDDY");
    ASSERT_TRUE(admin.store().ok()); // the same edits land once the lock is gone
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[1].UserName, "EDWARD");
}

} // namespace
