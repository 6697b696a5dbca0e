/*
 * Keeps an editable copy of the user table in memory and writes the collected edits back in one
 * batch. load() fills users_; the edit methods change that list at once and note by user ID, in
 * added_, deleted_ and pending_, what the database still lacks; store() turns those notes into a
 * change list once check() has passed the whole table. IDs rather than list positions tie the
 * notes to users, because remove() shifts the positions. Both database accesses run through
 * databaseStep(), which turns a DbError into an Outcome.
 */
#include "setup/core/UserAdmin.h"

#include "common/db/Database.h"
#include "common/text/NumberReading.h"
#include "common/users/PasswordHash.h"
#include "common/users/UserDatabase.h"

#include <algorithm>

namespace bramik {

namespace {

// Shared by UserListLine() and UserIdOfLine(): the ID is read back from the last kColumn
// characters, so writer and reader must agree on the width.
constexpr int kColumn = 20;

QString column(const QString& text) {
    return text.trimmed().left(kColumn).leftJustified(kColumn, QLatin1Char(' '));
}

// Only a DbError becomes an Outcome; other exceptions pass through to the caller. The detail falls
// back to what() when the error carries no message of its own.
template <class F> UserAdmin::Outcome databaseStep(F&& step) {
    try {
        step();
        return {};
    } catch (const common::db::DbError& e) {
        return {UserAdmin::Problem::DatabaseError,
                e.message().isEmpty() ? QString::fromUtf8(e.what()) : e.message()};
    }
}

} // namespace

const QStringList& UserLevels() {
    static const QStringList levels{QString(), common::users::kOperator, common::users::kEngineer,
                                    common::users::kAdministrator};
    return levels;
}

// Gives 86 characters: 20 + 3 + 20 + 3 + 20 + 20. For user 7 the line ends in 19 blanks and "7",
// the part UserIdOfLine() reads. The asterisks tell only that a password exists, not how long it
// is.
QString UserListLine(const QString& name, const QString& level, bool hasPassword, int id) {
    return column(name) + QStringLiteral(" : ") + column(level) + QStringLiteral(" : ") +
           QString(kColumn, hasPassword ? QLatin1Char('*') : QLatin1Char(' ')) +
           QString::number(id).rightJustified(kColumn, QLatin1Char(' '));
}

// Text that yields no whole number in the range of int gives 0, an ID add() never hands out
// because it starts at 1.
int UserIdOfLine(const QString& line) {
    return common::text::ReadStoredNumber(line.right(kColumn), common::text::AfterNumber::Nothing)
        .wholeNumber<int>()
        .value_or(0);
}

UserAdmin::UserAdmin(QString resultsPath) : resultsPath_(std::move(resultsPath)) {}

UserAdmin::Outcome UserAdmin::load() {
    // Emptied before the read, so unsaved edits are dropped, and a database that cannot be opened
    // leaves an empty list with nothing pending; a store() after that returns without writing.
    users_.clear();
    added_.clear();
    deleted_.clear();
    pending_.clear();
    return databaseStep([&] {
        const auto path = common::users::UserDatabase::locate(resultsPath_);
        if (!path)
            throw common::db::DbError(common::db::DbError::Kind::Missing,
                                      QStringLiteral("The user database %1 cannot be found.")
                                          .arg(common::users::kUserDatabaseName));
        common::users::UserDatabase db = common::users::UserDatabase::open(*path);
        for (const common::users::UserRecord& r : db.users())
            users_.push_back(User{r.ID, r.UserName, r.UserLevel, r.Password && !r.Password->isEmpty()});
    });
}

// Keeps one entry per user however many edits follow. The reference points into pending_, so use
// it before another entry is added or removed.
UserAdmin::Pending& UserAdmin::pendingOf(int id) {
    for (auto& [key, p] : pending_)
        if (key == id)
            return p;
    return pending_.emplace_back(id, Pending{}).second;
}

void UserAdmin::setName(int index, const QString& name) {
    // at() throws std::out_of_range for a bad index before any edit is noted; a negative index is
    // caught too, since the cast makes it huge.
    User& u = users_.at(static_cast<size_t>(index));
    u.UserName = name;
    pendingOf(u.ID).details = true;
}

void UserAdmin::setLevel(int index, const QString& level) {
    User& u = users_.at(static_cast<size_t>(index));
    u.UserLevel = level;
    pendingOf(u.ID).details = true;
}

void UserAdmin::setPassword(int index, const QString& typed) {
    User& u = users_.at(static_cast<size_t>(index));
    u.hasPassword = !typed.isEmpty();
    Pending& p = pendingOf(u.ID);
    p.details = true;
    // An empty string is kept as a value: store() takes it as a request to clear the password,
    // while an unset typedPassword leaves the stored one alone.
    p.typedPassword = typed;
}

// With users 1, 2 and 5, removing a stored 5 and adding gives 6, since 5 still counts through
// deleted_; a 5 added after the last store is given again. Gaps are not filled, so 32767 in use
// refuses even when lower IDs are free. The new user has no name, and check() refuses the table
// until setName() gives one.
std::optional<int> UserAdmin::add(Outcome* refused) {
    int highest = 0;
    for (const User& u : users_)
        highest = std::max(highest, u.ID);
    for (int id : deleted_)
        highest = std::max(highest, id); // a deleted ID is not given again before it is stored
    if (highest >= kHighestId) {
        if (refused)
            *refused = {Problem::IdsExhausted, QString::number(highest)};
        return std::nullopt;
    }
    users_.push_back(User{highest + 1, QString(), QString(), false});
    added_.push_back(highest + 1);
    return static_cast<int>(users_.size()) - 1;
}

void UserAdmin::remove(int index) {
    // Copied out first, because the erase below destroys the user it is read from.
    const int id = users_.at(static_cast<size_t>(index)).ID;
    users_.erase(users_.begin() + index);
    std::erase_if(pending_, [id](const auto& p) { return p.first == id; });
    // A user the database never held just drops out of added_; only a stored one needs a delete.
    if (std::find(added_.begin(), added_.end(), id) != added_.end())
        std::erase(added_, id);
    else
        deleted_.push_back(id);
}

// Names are compared trimmed, so "Anna" and " anna " clash and the later one is reported. The
// length is taken untrimmed, as store() passes the name on untrimmed: 80 letters and a trailing
// blank are refused.
UserAdmin::Outcome UserAdmin::check() const {
    for (size_t i = 0; i < users_.size(); ++i) {
        const QString name = users_[i].UserName.trimmed();
        if (name.isEmpty())
            return {Problem::EmptyName, QString::number(users_[i].ID)};
        if (users_[i].UserName.size() > kNameWidth)
            return {Problem::NameTooLong, name};
        for (size_t j = 0; j < i; ++j)
            if (users_[j].UserName.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return {Problem::RepeatedName, name};
    }
    const bool administrator = std::any_of(users_.begin(), users_.end(), [](const User& u) {
        return u.UserLevel.trimmed() == common::users::kAdministrator;
    });
    if (!users_.empty() && !administrator)
        return {Problem::NoAdministrator, {}};
    return {};
}

UserAdmin::Outcome UserAdmin::store() {
    if (!hasPendingChanges())
        return {};
    if (Outcome rule = check(); !rule.ok())
        return rule;

    using common::users::UserChange;
    // Deletes come first, then adds, then values, so a new user's row is asked for before its
    // contents. Removing 3, then adding and naming 6, gives Delete 3, Add 6, Store 6.
    std::vector<UserChange> changes;
    for (int id : deleted_)
        changes.push_back(UserChange{UserChange::Kind::Delete, id, {}, {}, std::nullopt});
    for (int id : added_)
        changes.push_back(UserChange{UserChange::Kind::Add, id, {}, {}, std::nullopt});
    for (const auto& [id, p] : pending_) {
        const auto user =
            std::find_if(users_.begin(), users_.end(), [id = id](const User& u) { return u.ID == id; });
        if (user == users_.end())
            continue;
        UserChange change{UserChange::Kind::Store, id, user->UserName, user->UserLevel, std::nullopt};
        if (p.typedPassword) {
            if (p.typedPassword->isEmpty()) {
                change.password = std::optional<QString>();
            } else {
                // Hashed while the list is still being built, so a failure returns before the
                // database is touched and the edits stay pending.
                const auto hashed = common::users::hashPassword(*p.typedPassword);
                if (!hashed)
                    return {Problem::NoHash, user->UserName.trimmed()};
                change.password = hashed;
            }
        }
        changes.push_back(std::move(change));
    }
    // Added users without edits are stored with their ID alone.
    Outcome written = databaseStep([&] {
        const auto path = common::users::UserDatabase::locate(resultsPath_);
        if (!path)
            throw common::db::DbError(common::db::DbError::Kind::Missing,
                                      QStringLiteral("The user database %1 cannot be found.")
                                          .arg(common::users::kUserDatabaseName));
        common::users::writeUserChanges(*path, changes);
    });
    if (!written.ok())
        return written;
    // Reached only after a successful write; after a failure the notes remain and the next store()
    // builds the batch again. Clearing pending_ also discards the typed passwords.
    added_.clear();
    deleted_.clear();
    pending_.clear();
    return {};
}

UserAdminMessage UserAdminProblemMessage(const UserAdmin::Outcome& outcome) {
    const QString title = QStringLiteral("User Access Permissions");
    switch (outcome.problem) {
    case UserAdmin::Problem::NoAdministrator:
        return {
            QStringLiteral("Administrator Check"),
            QStringLiteral(
                "Please create at least one ADMINISTRATOR on the system\nor delete ALL users to proceed.")};
    case UserAdmin::Problem::EmptyName:
        return {title, QStringLiteral("Please enter a name for every user.")};
    case UserAdmin::Problem::RepeatedName:
        return {title, QStringLiteral("The user name '%1' is used more than once.\n\n"
                                      "Please give every user a name of their own.")
                           .arg(outcome.detail)};
    case UserAdmin::Problem::NameTooLong:
        return {title, QStringLiteral("The user name '%1' is longer than %2 characters.")
                           .arg(outcome.detail)
                           .arg(UserAdmin::kNameWidth)};
    case UserAdmin::Problem::NoHash:
        return {title, QStringLiteral("The password of '%1' could not be stored.\n\n"
                                      "The users have not been changed.")
                           .arg(outcome.detail)};
    case UserAdmin::Problem::DatabaseError:
        return {title, QStringLiteral("The users could not be stored:\n\n%1\n\n"
                                      "Nothing has been changed; please try again.")
                           .arg(outcome.detail)};
    case UserAdmin::Problem::IdsExhausted:
        return {title, QStringLiteral("No more users can be added: the highest user number is in use.")};
    // A successful outcome gets an empty text. Without a default label, compilers can warn when a
    // new Problem has no case here.
    case UserAdmin::Problem::None:
        break;
    }
    return {title, QString()};
}

} // namespace bramik
