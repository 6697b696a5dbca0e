#pragma once
// What the login dialog does, without the window: the user list of UserDB.mdb, the
// choice of an entry (a user, the log-off entry, the logged-off entry), the password
// check, Cancel, and the main window's caption that shows the user. LoginForm only
// wires its controls to this class; tests drive it directly.
//
// The dialog is the same in every program that has users; what differs between them is
// given by LoginOptions (presets runval(), stenrow(), bramik()).

#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/users/UserDatabase.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace common::gui {

// The dialog's captions and message texts: English unless its language row says otherwise.
struct LoginTexts {
    QString Caption = QStringLiteral("User Login");
    QString CancelCaption = QStringLiteral("Cancel");
    QString OkCaption = QStringLiteral("OK");
    QString MaskCaption = QStringLiteral("Mask");
    QString UserNameLabel = QStringLiteral("User Name");
    QString UserLevelLabel = QStringLiteral("User Level");
    QString PasswordLabel = QStringLiteral("Password");
    QString AdminOnlyText; // hidden AdminLab; read by the setup utility's rights check
    QString LogOffText = QStringLiteral("*** Log Off ***");
    QString LoggedOffText = QStringLiteral("*** Logged Off ***");
    QString InvalidPasswordText = QStringLiteral("Invalid Password");
    QString UnknownUserText = QStringLiteral("Cannot find user name");
    QString NoPasswordText = QStringLiteral("No Password Required");
    // OK with no name chosen (no language key: English, naming the list by its label).
    QString noUserChosenText() const;
    QString CancelMessageText;
    bool languageLoaded = false; // the [Login] row of a language other than English

    // English texts, replaced by every key the loaded row holds.
    static LoginTexts fromLanguage(const lang::LanguageTable& table);
};

// The cancel question asked in English (and whenever no language row is loaded).
QString englishCancelQuestion();
inline const QString kCancelQuestionTitle = QStringLiteral("Login Cancelled");

struct LoginOptions {
    // An empty `User` table makes everyone ADMINISTRATOR (Stenrow, Bramik); otherwise the
    // current level is left as it is (Runval). A missing user database always does.
    bool emptyTableGrantsAdministrator = false;
    // Runs after a successful login, once the dialog has closed: AfterLogin (Runval, does
    // nothing), ApplyUserLevel (Stenrow), ApplyUserRights (Bramik).
    std::function<void()> afterLogin;

    static LoginOptions runval();
    static LoginOptions stenrow(std::function<void()> applyUserLevel);
    static LoginOptions bramik(std::function<void()> applyUserRights);
};

// What the login dialog needs from its program.
struct LoginContext {
    QString ResultsPath;          // the certificates folder holding UserDB.mdb
    QString LanguageName;         // "English" or a language database's name
    QString LanguageDatabasePath; // that database
    users::UserSession* session = nullptr;
    DialogService* dialogs = nullptr;
    QWidget* mainWindow = nullptr; // its caption shows the user; may be null
    // The main window's login command (a QAction or a widget), disabled when there are no
    // users. Null: the main window's child named "LoginMenu".
    QObject* loginCommand = nullptr;
    LoginOptions options;
    // The connection the user list is read through; empty: one opened for each read.
    users::UserDatabaseSource userDatabase;
    // The user list as the program has just read it (a database that was found); none: open()
    // reads it. Used by the first open() only.
    std::optional<users::UserList> userList;
};

enum class LoginOutcome {
    Open,          // the dialog is (to be) shown and has not closed yet
    NoUsers,       // no user database, or no users in it: no dialog was shown
    LoggedIn,      // OK with a valid user; afterLogin is due
    Cancelled,     // Cancel while a user was logged in: that user stays
    DatabaseError, // the user database cannot be read; the logged-in user stays
    EndProgram,    // nobody may work: Cancel answered No, or an unreadable user database
};

// The main window's caption with its user part replaced: the caption up to its first
// " [" (all of it when it has no "[") + " [" + name label + "=" + name + " : " + level
// label + "=" + level + "]".
QString captionWithUser(const QString& caption, const QString& nameLabel, const QString& name,
                        const QString& levelLabel, const QString& level);

class LoginFormLogic {
public:
    LoginFormLogic(LoginContext context, LoginTexts texts);

    // Loading steps after InitLang. True when the dialog is to be shown; otherwise the
    // outcome says why not (NoUsers, EndProgram or DatabaseError).
    bool open();

    // Choosing entry `index` of the list (-1: none).
    void choose(int index);
    // OK with the typed password. True when the dialog closes (a login took place).
    bool ok(const QString& typedPassword);
    // Cancel. True when the dialog closes (outcome Cancelled or EndProgram).
    bool cancel();

    LoginOutcome outcome() const { return outcome_; }
    const LoginTexts& texts() const { return texts_; }
    const LoginContext& context() const { return ctx_; }

    // What the controls show.
    const QStringList& entries() const { return entries_; }
    int selectedIndex() const { return selected_; }
    const QString& levelText() const { return level_; }
    bool passwordEnabled() const { return passwordEnabled_; }
    // The password box's text after the last choice ("" or the no-password text).
    const QString& passwordText() const { return passwordText_; }
    bool okEnabled() const { return okEnabled_; }
    // A user with a password was chosen: the password box takes the keys (in every program).
    bool wantsPasswordFocus() const { return focusPassword_; }
    // The record the chosen name was found as; empty unless a user was found.
    const std::optional<users::UserRecord>& chosenUser() const { return found_; }

private:
    enum class EntryKind { None, LogOff, LoggedOff, User };
    EntryKind kindOf(int index) const;
    void clearChoice(bool okEnabled);
    void logOff();
    void chooseUser(const QString& name);
    void setMainCaption(const QString& name, const QString& level);
    void disableLoginCommand();
    void reportUnreadable(const QString& path, const QString& error);

    LoginContext ctx_;
    LoginTexts texts_;
    users::UserSession fallbackSession_;
    LoginOutcome outcome_ = LoginOutcome::Open;

    QStringList entries_;
    bool firstIsSpecial_ = false; // entry 0 is the log-off or logged-off entry
    bool firstIsLoggedOff_ = false;
    int selected_ = -1;
    QString level_;
    bool passwordEnabled_ = false;
    QString passwordText_;
    bool okEnabled_ = true;
    bool focusPassword_ = false;
    std::optional<users::UserRecord> found_;
};

} // namespace common::gui
