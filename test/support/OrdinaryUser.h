#pragma once
// The system's permission checks for a test, whoever runs it. The superuser passes every mode
// (a file of mode 0444 is written all the same, a folder of mode 0555 takes new files), so a
// test of what a read-only file or folder does runs its span as an ordinary user: a superuser
// hands the given folders (and all in them) to the user "nobody" and takes that user's ids as
// the real and effective ones of the whole process (every thread) while the object lives, so
// that a check by either (open(), access()) answers for that user; its own ids stay the saved
// ones, by which it takes them back. An ordinary user stays who it is. Where the ids cannot be
// taken (no such user, no right to change ids, a folder that user cannot reach), ok() is false
// and why() says so, and the test skips with that reason:
//
//     testsupport::OrdinaryUser user({temp.path()});
//     SKIP_UNLESS_ORDINARY_USER(user);

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class OrdinaryUser {
public:
    explicit OrdinaryUser(const QStringList& folders);
    // Who to run as: a user id, its own group and the groups it is a member of besides. Ids no
    // account names serve: the system checks ids, not names.
    struct Ids {
        uid_t user = 0;
        gid_t group = 0;
        std::vector<gid_t> memberOf;
    };
    // Runs as `ids`, handing nothing to anyone: the caller has given the files to whom they
    // belong. `reach`: folders that user must be able to list and write, else ok() is false.
    // A process that is not the superuser cannot take them, and ok() is false.
    OrdinaryUser(const Ids& ids, const QStringList& reach);
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    bool ok() const { return why_.isEmpty(); }
    const QString& why() const { return why_; }

private:
    void take(const Ids& ids, const QStringList& reach);
    void restore();
    enum class Taken { Nothing, Groups, Group, User }; // each includes those before it
    Taken taken_ = Taken::Nothing;
    std::vector<gid_t> groups_; // the superuser's supplementary groups, given back
    uid_t uids_[3] = {};        // the superuser's real, effective and saved ids, given back
    gid_t gids_[3] = {};
    QString why_;
};

} // namespace testsupport

#define SKIP_UNLESS_ORDINARY_USER(user)                                                                      \
    do {                                                                                                     \
        if (!(user).ok())                                                                                    \
            GTEST_SKIP() << "needs the permission checks of an ordinary user: "                              \
                         << (user).why().toStdString();                                                      \
    } while (false)
