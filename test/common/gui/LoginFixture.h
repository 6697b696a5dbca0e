/*
 * Gives each login test its own temporary folder, main window, scripted dialogs and session, and
 * bundles them into the context the login code works on. SetUp builds the folders and the window;
 * a test then writes the databases it needs with createUsers or createFrench and calls context().
 * The context carries pointers to the fixture's own session, dialogs and window, so whatever the
 * login code changes there can be read back directly from the fixture's fields.
 */
#pragma once
// A laboratory's certificates folder with a user database, and a Languages folder with a
// French language database holding the [Login] row, for the login dialog's tests.

#include "common/db/Database.h"
#include "common/gui/LoginFormLogic.h"
#include "common/schema/Creators.h"
#include "common/users/PasswordHash.h"
#include "common/users/UserDatabase.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <utility>
#include <vector>

namespace logintest {

using common::users::UserRecord;

// Mixed case and the blank inside matter: tests type it in lower case, which must fail, and with
// blanks added at both ends, which must pass.
inline const QString kAlicePassword = QStringLiteral("Volt-Meter 7");

// The login options of every program that has users, by program name.
inline std::vector<std::pair<const char*, common::gui::LoginOptions>> everyProgramsLogin() {
    // The {} given to stenrow stands where a test can pass a callback to run after the login.
    return {{"Runval", common::gui::LoginOptions::runval()},
            {"Stenrow", common::gui::LoginOptions::stenrow({})},
            {"Bramik", common::gui::LoginOptions::bramik({})}};
}

class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folders.
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Certificates")));
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Languages")));
        mainWindow = std::make_unique<QMainWindow>();
        // This is the bare caption to which a login adds its bracketed user part; tests compare
        // the whole caption against it.
        mainWindow->setWindowTitle(QStringLiteral("Runval"));
        loginMenu = mainWindow->menuBar()->addAction(QStringLiteral("User L&ogin"));
        loginMenu->setObjectName(QStringLiteral("LoginMenu"));
    }

    QString certificates() const { return temp.file(QStringLiteral("Certificates")); }
    // Only a path: there is no file behind it until createFrench() runs, though context() hands it
    // over for English too.
    QString languageDb() const { return temp.file(QStringLiteral("Languages/French.mdb")); }

    // The user database with ALICE (ENGINEER, hashed password), BOB (OPERATOR, no
    // password), CAROL (ADMINISTRATOR, clear-text password of an older database).
    void createUsers() {
        createUsers({UserRecord{1, QStringLiteral("ALICE"), QStringLiteral("ENGINEER"),
                                common::users::hashPassword(kAlicePassword)},
                     UserRecord{2, QStringLiteral("BOB"), QStringLiteral("OPERATOR"), std::nullopt},
                     UserRecord{3, QStringLiteral("CAROL"), QStringLiteral("ADMINISTRATOR"),
                                QStringLiteral("Old1")}});
    }

    // Takes the rows to store. createUsers({}) comes here and leaves the User table empty, while
    // createUsers() fills in the three standard users. It returns void because gtest's ASSERT
    // macros need that.
    void createUsers(const std::vector<UserRecord>& rows) {
        const common::schema::Outcome made = common::schema::CreateUserDatabase(certificates());
        ASSERT_TRUE(made.ok) << made.message.toStdString();
        common::db::Database db = common::db::Database::open(made.path);
        for (const UserRecord& r : rows) {
            db.query(QStringLiteral("INSERT INTO \"User\" (ID, UserName, UserLevel, Password) "
                                    "VALUES (:id, :name, :level, :pw)"))
                .bind(QStringLiteral("id"), r.ID)
                .bind(QStringLiteral("name"), r.UserName)
                .bind(QStringLiteral("level"), r.UserLevel)
                .bind(QStringLiteral("pw"), r.Password ? QVariant(*r.Password) : QVariant())
                .exec();
        }
    }

    // Opens the database by its path on its own, so a test can remove a user while a dialog still
    // lists the name.
    void deleteUser(const QString& name) {
        common::db::Database db = common::db::Database::open(certificates() + QStringLiteral("/UserDB.MDB"));
        db.query(QStringLiteral("DELETE FROM \"User\" WHERE UserName = :n"))
            .bind(QStringLiteral("n"), name)
            .exec();
    }

    // French.mdb with a [Login] row for French (the cancel message and AdminOnly Null).
    void createFrench() {
        common::db::Database db = common::db::Database::create(languageDb());
        common::db::TableDef t;
        t.name = QStringLiteral("Login");
        // Runs in step with `values` below: position i of one belongs to position i of the other.
        // A new field needs its value at the same place in both.
        const QStringList fields = {"Language Type", "User Login", "Cancel",  "OK",         "mask",
                                    "LogOff",        "LoggedOff",  "Invalid", "CannotFind", "NoPassReq",
                                    "CancelMessage", "Name",       "Level",   "Password",   "AdminOnly"};
        for (const QString& f : fields)
            t.fields.push_back(common::db::FieldDef{f, common::db::FieldType::Text, 200});
        db.createTable(t);
        const QVariantList values = {"French",
                                     "Connexion",
                                     "Annuler",
                                     "Valider",
                                     "Masquer",
                                     "*** Déconnexion ***",
                                     "*** Déconnecté ***",
                                     "Mot de passe invalide",
                                     "Utilisateur introuvable",
                                     "Aucun mot de passe",
                                     QVariant(),
                                     "Nom",
                                     "Niveau",
                                     "Mot de passe",
                                     QVariant()};
        QStringList params;
        // Placeholders are numbered, :p0 to :p14 for the fifteen fields, because names such as
        // "Language Type" contain a blank and cannot serve as placeholder names.
        for (int i = 0; i < fields.size(); ++i)
            params << QStringLiteral(":p%1").arg(i);
        // The quotes are needed for the same blanks: without them "User Login" would be read as
        // two words.
        QStringList quoted;
        for (const QString& f : fields)
            quoted << QLatin1Char('"') + f + QLatin1Char('"');
        auto q = db.query(
            QStringLiteral("INSERT INTO Login (%1) VALUES (%2)").arg(quoted.join(','), params.join(',')));
        for (int i = 0; i < fields.size(); ++i)
            q.bind(QStringLiteral("p%1").arg(i), values[i]);
        q.exec();
    }

    // The result points at members of this fixture, so it must not be used after the test ends.
    // Called without arguments it gives Runval in English.
    common::gui::LoginContext context(common::gui::LoginOptions options = common::gui::LoginOptions::runval(),
                                      const QString& language = QStringLiteral("English")) {
        common::gui::LoginContext c;
        c.ResultsPath = certificates();
        c.LanguageName = language;
        c.LanguageDatabasePath = languageDb();
        c.session = &session;
        c.dialogs = &dialogs;
        c.mainWindow = mainWindow.get();
        c.options = std::move(options);
        return c;
    }

    // Declared first and therefore destroyed last, so the folder outlives the window, the session
    // and the dialogs.
    testsupport::TempDir temp;
    testsupport::ScriptedDialogs dialogs;
    common::users::UserSession session;
    std::unique_ptr<QMainWindow> mainWindow;
    // Owned by the window's menu bar; valid only as long as mainWindow lives.
    QAction* loginMenu = nullptr;
};

} // namespace logintest
