#pragma once
// The user administration of the setup utility: the users of UserDB.mdb with their names,
// levels and passwords, edited in memory and stored together.
//
// Every store checks the whole table first: every user has a name, no name is used twice
// (letter case ignored, as the login compares), and the table is either empty or holds an
// ADMINISTRATOR. A table that breaks a rule is not stored (the edits stay pending), so no
// path leaves the laboratory without an administrator. A store writes all pending changes
// in one transaction. Typed passwords are kept only until stored, then only their hashes.

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace bramik {

// The levels offered, in list order ("" first: no level).
const QStringList& UserLevels();

// One line of the user list: name and level each cut or padded to 20, " : " between them,
// the password column (20 asterisks or blanks) and the ID right-aligned in 20.
QString UserListLine(const QString& name, const QString& level, bool hasPassword, int id);
// The ID in the last 20 characters of a line (0 when there is none).
int UserIdOfLine(const QString& line);

class UserAdmin {
public:
    // Longest name the field holds.
    static constexpr int kNameWidth = 80;
    // The highest ID the 16-bit field holds.
    static constexpr int kHighestId = 32767;

    struct User {
        int ID = 0;
        QString UserName;
        QString UserLevel;
        bool hasPassword = false; // a password is stored (or typed and pending)
    };

    enum class Problem {
        None,
        NoAdministrator, // users remain but none is an ADMINISTRATOR
        EmptyName,       // a user without a name
        RepeatedName,    // two users with one name (letter case ignored)
        NameTooLong,     // a name wider than its field
        NoHash,          // a typed password could not be hashed
        DatabaseError,   // the database refused the write (locked, missing, ...)
        IdsExhausted,    // Add past the highest ID
    };
    struct Outcome {
        Problem problem = Problem::None;
        QString detail; // the name concerned, or the engine's text
        bool ok() const { return problem == Problem::None; }
    };

    explicit UserAdmin(QString resultsPath);

    // Reads every user by ID. A database that cannot be read gives DatabaseError.
    Outcome load();
    const std::vector<User>& users() const { return users_; }
    bool hasPendingChanges() const { return !pending_.empty() || !deleted_.empty() || !added_.empty(); }

    // In-memory edits of the user at `index`.
    void setName(int index, const QString& name);
    void setLevel(int index, const QString& level);
    // A typed password ("" clears the password when stored).
    void setPassword(int index, const QString& typed);

    // Appends a user with the next ID (highest + 1, 1 when there is none); its index.
    std::optional<int> add(Outcome* refused = nullptr);
    // Removes the user at `index` (deleted from the database by the next store).
    void remove(int index);

    // The first rule the users break, or None.
    Outcome check() const;
    // Checks, then writes every pending change in one transaction. On failure nothing is
    // written and the changes stay pending.
    Outcome store();

private:
    struct Pending {
        bool details = false;
        std::optional<QString> typedPassword; // set once the password box was typed into
    };
    Pending& pendingOf(int id);

    QString resultsPath_;
    std::vector<User> users_;
    std::vector<int> added_;   // IDs added and not yet stored
    std::vector<int> deleted_; // IDs of stored users removed and not yet stored
    std::vector<std::pair<int, Pending>> pending_;
};

// The box texts of a refused store (title, text); the administrator rule keeps its own.
struct UserAdminMessage {
    QString title;
    QString text;
};
UserAdminMessage UserAdminProblemMessage(const UserAdmin::Outcome& outcome);

} // namespace bramik
