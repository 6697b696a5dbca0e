/*
 * Carries out a login without a window: reads the user list, turns a choice into the state the
 * controls show, checks the password and writes the result to the user session. The texts come
 * first, from a language table; then open() must return true before choose(), ok() and cancel()
 * make sense. choose() leaves the looked-up record in found_, which ok() needs; when ok() or
 * cancel() returns true, the outcome is already set. The session's user name steers the flow:
 * while it is set, the list starts with a log-off entry and cancel() closes without a question.
 */
#include "common/gui/LoginFormLogic.h"

#include <QAction>
#include <QWidget>

namespace common::gui {

namespace {

MsgAnswer ask(DialogService* dialogs, const QString& title, const QString& text, MsgIcon icon,
              MsgButtons buttons = MsgButtons::Ok) {
    // Without a dialog service a yes/no question counts as No, so cancel() with nobody logged in
    // then gives EndProgram.
    if (!dialogs)
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    return dialogs->show(title, text, icon, buttons);
}

} // namespace

LoginTexts LoginTexts::fromLanguage(const lang::LanguageTable& table) {
    LoginTexts t;
    // Set before the early return, because the struct's own default for this text is empty and
    // both paths need a question.
    t.CancelMessageText = englishCancelQuestion();
    if (!table.loaded())
        return t;
    // cancel() reads this flag to pick between the fixed English question and the translated one.
    t.languageLoaded = true;
    t.Caption = table.text(QStringLiteral("User Login"), t.Caption);
    t.CancelCaption = table.text(QStringLiteral("Cancel"), t.CancelCaption);
    t.OkCaption = table.text(QStringLiteral("OK"), t.OkCaption);
    t.MaskCaption = table.text(QStringLiteral("mask"), t.MaskCaption);
    t.UserNameLabel = table.text(QStringLiteral("Name"), t.UserNameLabel);
    t.UserLevelLabel = table.text(QStringLiteral("Level"), t.UserLevelLabel);
    t.PasswordLabel = table.text(QStringLiteral("Password"), t.PasswordLabel);
    t.AdminOnlyText = table.text(QStringLiteral("AdminOnly"), t.AdminOnlyText);
    t.LogOffText = table.text(QStringLiteral("LogOff"), t.LogOffText);
    t.LoggedOffText = table.text(QStringLiteral("LoggedOff"), t.LoggedOffText);
    t.InvalidPasswordText = table.text(QStringLiteral("Invalid"), t.InvalidPasswordText);
    t.UnknownUserText = table.text(QStringLiteral("CannotFind"), t.UnknownUserText);
    t.NoPasswordText = table.text(QStringLiteral("NoPassReq"), t.NoPasswordText);
    t.CancelMessageText = table.text(QStringLiteral("CancelMessage"), t.CancelMessageText);
    return t;
}

// The ampersand that marks a shortcut key is taken out of the OK caption, so "&OK" reads as "OK"
// in the sentence. Both texts go in with one arg() call, so a "%2" inside the label would stay as
// it is.
QString LoginTexts::noUserChosenText() const {
    return QStringLiteral("No user is chosen.\n\nChoose your name in the %1 list, then press %2.")
        .arg(UserNameLabel, QString(OkCaption).remove(QLatin1Char('&')));
}

QString englishCancelQuestion() {
    return QStringLiteral("A user must be logged in to continue.\nDo you want to retry logging in?\n\n"
                          "Click YES to re-attempt logging in or NO to exit the program.");
}

LoginOptions LoginOptions::runval() {
    return LoginOptions{};
}

LoginOptions LoginOptions::stenrow(std::function<void()> applyUserLevel) {
    LoginOptions o;
    o.emptyTableGrantsAdministrator = true;
    o.afterLogin = std::move(applyUserLevel);
    return o;
}

LoginOptions LoginOptions::bramik(std::function<void()> applyUserRights) {
    LoginOptions o;
    o.emptyTableGrantsAdministrator = true;
    o.afterLogin = std::move(applyUserRights);
    return o;
}

// Cutting at the first bracket keeps the user part from piling up over repeated logins: "Main
// [User Name=Ann : User Level=X]" is cut to "Main " and then "Main" before the new part is added.
// A bracket in the program's own title is cut there too.
QString captionWithUser(const QString& caption, const QString& nameLabel, const QString& name,
                        const QString& levelLabel, const QString& level) {
    QString base = caption;
    const qsizetype bracket = caption.indexOf(QLatin1Char('['));
    if (bracket >= 0) {
        base = caption.left(bracket);
        // One space goes, the one the return line puts before the bracket; further spaces belong
        // to the caption.
        if (base.endsWith(QLatin1Char(' ')))
            base.chop(1);
    }
    return base + QStringLiteral(" [") + nameLabel + QLatin1Char('=') + name + QStringLiteral(" : ") +
           levelLabel + QLatin1Char('=') + level + QLatin1Char(']');
}

LoginFormLogic::LoginFormLogic(LoginContext context, LoginTexts texts)
    : ctx_(std::move(context)), texts_(std::move(texts)) {
    // From here on ctx_.session is not null, and the other methods use it unchecked. The fallback
    // is a member, so the pointer holds only while this object stays at its address; don't copy or
    // move the object.
    if (!ctx_.session)
        ctx_.session = &fallbackSession_;
    // Texts that did not come from fromLanguage() have no cancel question.
    if (texts_.CancelMessageText.isEmpty())
        texts_.CancelMessageText = englishCancelQuestion();
}

bool LoginFormLogic::open() {
    users::UserSession& s = *ctx_.session;
    const users::UserList list =
        ctx_.userList ? *ctx_.userList : users::readUserList(ctx_.ResultsPath, ctx_.userDatabase);
    // The list above is a copy, so dropping the handed-over one here is fine, and a second open()
    // reads the database again.
    ctx_.userList.reset();
    switch (list.state) {
    case users::UserList::State::Missing:
        // No user database: the laboratory has no users yet, everyone is administrator.
        disableLoginCommand();
        s.CurrentUserLevel = users::kAdministrator;
        outcome_ = LoginOutcome::NoUsers;
        return false;
    case users::UserList::State::Unreadable:
        reportUnreadable(list.path, list.error);
        return false;
    case users::UserList::State::Empty:
        disableLoginCommand();
        if (ctx_.options.emptyTableGrantsAdministrator)
            s.CurrentUserLevel = users::kAdministrator;
        outcome_ = LoginOutcome::NoUsers;
        return false;
    case users::UserList::State::HasUsers:
        break;
    }

    entries_.clear();
    // With a user logged in, entry 0 is the log-off entry and the names start at 1: names A and B
    // give log-off, A, B.
    firstIsSpecial_ = !s.CurrentUserName.isEmpty();
    firstIsLoggedOff_ = false;
    if (firstIsSpecial_)
        entries_ << texts_.LogOffText;
    entries_ << list.names;
    selected_ = -1;
    // OK starts enabled with nothing chosen; pressing it then brings the message that asks for a
    // name.
    clearChoice(true);
    outcome_ = LoginOutcome::Open;

    if (!s.CurrentUserName.isEmpty()) {
        const QString current = s.CurrentUserName.trimmed();
        // Entry 0 must be left out when it is the log-off entry, since choosing it would log the
        // user off. When no name matches, nothing is selected.
        for (int i = firstIsSpecial_ ? 1 : 0; i < entries_.size(); ++i) {
            if (entries_[i].compare(current, Qt::CaseInsensitive) == 0) {
                choose(i);
                break;
            }
        }
    }
    return true;
}

LoginFormLogic::EntryKind LoginFormLogic::kindOf(int index) const {
    if (index < 0 || index >= entries_.size())
        return EntryKind::None;
    if (index == 0 && firstIsSpecial_)
        return firstIsLoggedOff_ ? EntryKind::LoggedOff : EntryKind::LogOff;
    return EntryKind::User;
}

// Resets what belongs to a chosen user but leaves selected_ alone, so a caller that changes the
// selection sets it separately.
void LoginFormLogic::clearChoice(bool okEnabled) {
    found_.reset();
    level_.clear();
    passwordText_.clear();
    passwordEnabled_ = false;
    focusPassword_ = false;
    okEnabled_ = okEnabled;
}

void LoginFormLogic::choose(int index) {
    selected_ = (index >= 0 && index < entries_.size()) ? index : -1;
    switch (kindOf(selected_)) {
    case EntryKind::None:
        // Choosing nothing keeps OK as it was, for example disabled after a log-off.
        clearChoice(okEnabled_);
        break;
    case EntryKind::LogOff:
        logOff();
        break;
    case EntryKind::LoggedOff:
        clearChoice(false);
        break;
    case EntryKind::User:
        chooseUser(entries_[selected_]);
        break;
    }
}

void LoginFormLogic::logOff() {
    users::UserSession& s = *ctx_.session;
    const QString oldName = s.CurrentUserName;
    const QString oldLevel = s.CurrentUserLevel;
    setMainCaption(texts_.LoggedOffText, QStringLiteral("n/a"));
    // The entry is replaced in place, so the names keep their indexes, and choosing it again lands
    // in LoggedOff instead of logging off twice.
    entries_[0] = texts_.LoggedOffText;
    firstIsLoggedOff_ = true;
    selected_ = 0;
    clearChoice(false);
    ask(ctx_.dialogs, texts_.LogOffText,
        texts_.UserNameLabel + QStringLiteral(" : ") + oldName + QStringLiteral("\n\n") +
            texts_.UserLevelLabel + QStringLiteral(" : ") + oldLevel + QStringLiteral("\n\n") +
            texts_.LoggedOffText + QStringLiteral(" OK"),
        MsgIcon::Information);
    s.CurrentUserLevel.clear();
    // With the name empty, cancel() no longer closes quietly but asks whether to retry.
    s.CurrentUserName.clear();
}

void LoginFormLogic::chooseUser(const QString& name) {
    // Whatever was chosen before no longer counts, found or not.
    clearChoice(true);
    const users::UserLookup lookup = users::lookupUser(ctx_.ResultsPath, name);
    if (lookup.state != users::UserLookup::State::Found || !lookup.record) {
        if (lookup.state == users::UserLookup::State::Error) {
            ask(ctx_.dialogs, texts_.Caption,
                QStringLiteral("The user database cannot be read:\n%1\n\nNo user can log in.")
                    .arg(lookup.error),
                MsgIcon::Critical);
        } else {
            ask(ctx_.dialogs, texts_.UnknownUserText,
                texts_.UnknownUserText + QStringLiteral(" '") + name + QLatin1Char('\''),
                MsgIcon::Exclamation);
        }
        // Only OK changes here: selected_ still points at the name, which is why ok() tests found_
        // as well as the kind of entry.
        clearChoice(false);
        return;
    }
    found_ = lookup.record;
    level_ = found_->UserLevel.trimmed();
    if (!found_->Password) {
        // The form shows this text in the disabled box and hands it to ok() as the typed password.
        passwordText_ = texts_.NoPasswordText;
        passwordEnabled_ = false;
    } else {
        passwordText_.clear();
        passwordEnabled_ = true;
        focusPassword_ = true;
    }
}

bool LoginFormLogic::ok(const QString& typedPassword) {
    if (kindOf(selected_) != EntryKind::User || !found_) {
        // No user chosen (or none that was found): nothing to check against.
        ask(ctx_.dialogs, texts_.Caption, texts_.noUserChosenText(), MsgIcon::Information);
        return false;
    }
    if (!users::checkPassword(*found_, typedPassword)) {
        ask(ctx_.dialogs, texts_.InvalidPasswordText, texts_.InvalidPasswordText, MsgIcon::Exclamation);
        return false;
    }
    users::UserSession& s = *ctx_.session;
    // The new user replaces the old one directly; changing users does not need a log-off first.
    s.CurrentUserLevel = level_.trimmed();
    s.CurrentUserName = entries_[selected_].trimmed();
    setMainCaption(s.CurrentUserName, s.CurrentUserLevel);
    outcome_ = LoginOutcome::LoggedIn;
    return true;
}

bool LoginFormLogic::cancel() {
    if (!ctx_.session->CurrentUserName.isEmpty()) {
        outcome_ = LoginOutcome::Cancelled;
        return true;
    }
    MsgAnswer answer = MsgAnswer::No;
    if (!texts_.languageLoaded) {
        answer = ask(ctx_.dialogs, kCancelQuestionTitle, englishCancelQuestion(), MsgIcon::Question,
                     MsgButtons::YesNo);
    } else {
        answer =
            ask(ctx_.dialogs, texts_.Caption, texts_.CancelMessageText, MsgIcon::Question, MsgButtons::YesNo);
    }
    // Any answer other than Yes ends the program.
    if (answer == MsgAnswer::Yes)
        return false;
    outcome_ = LoginOutcome::EndProgram;
    return true;
}

void LoginFormLogic::setMainCaption(const QString& name, const QString& level) {
    if (!ctx_.mainWindow)
        return;
    ctx_.mainWindow->setWindowTitle(captionWithUser(ctx_.mainWindow->windowTitle(), texts_.UserNameLabel,
                                                    name, texts_.UserLevelLabel, level));
}

void LoginFormLogic::disableLoginCommand() {
    QObject* command = ctx_.loginCommand;
    // A command given by the program wins over the search by name. If neither gives an action or a
    // widget, both casts yield null and nothing is disabled.
    if (!command && ctx_.mainWindow)
        command = ctx_.mainWindow->findChild<QObject*>(QStringLiteral("LoginMenu"));
    if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(false);
    else if (auto* widget = qobject_cast<QWidget*>(command))
        widget->setEnabled(false);
}

void LoginFormLogic::reportUnreadable(const QString& path, const QString& error) {
    users::UserSession& s = *ctx_.session;
    // Decides both the last line of the message and the outcome: a user already logged in keeps
    // name and level.
    const bool nobody = s.CurrentUserName.isEmpty();
    QString text =
        QStringLiteral("The user database cannot be read:\n%1\n\n%2\n\nNo user can log in.").arg(path, error);
    if (nobody)
        text += QStringLiteral("\nThe program will end.");
    ask(ctx_.dialogs, texts_.Caption, text, MsgIcon::Critical);
    if (nobody) {
        // No rights without a readable user list, not even those of an empty level.
        s.CurrentUserLevel.clear();
        outcome_ = LoginOutcome::EndProgram;
    } else {
        outcome_ = LoginOutcome::DatabaseError;
    }
}

} // namespace common::gui
