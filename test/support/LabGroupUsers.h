#pragma once
// Two ordinary users of one laboratory group, as a shared bench has them: one works with the
// common umask 022, the other with 002. The lab tree is handed to the group (its folders 2775,
// set-group-id, its files 0664) and each user's programs write in turn; after each, every file,
// lock file and folder must stay the other's to write. The users are ids the test takes (the
// system checks ids, not names), which only the superuser can: run otherwise, the test skips
// and says why (SKIP_UNLESS_ORDINARY_USER).

#include "OrdinaryUser.h"

#include <array>
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

inline constexpr gid_t kLabGroup = 64100;

struct LabUser {
    OrdinaryUser::Ids ids;
    mode_t umask;
    const char* name;
};
// The user with umask 022 (the owner of the tree once it is shared) and the one with 002.
const LabUser& umask022User();
const LabUser& umask002User();

// Hands every file and folder under `root` (and `root`) to the lab: owner the 022 user, group
// the lab's, folders 2775, files 0664; the folder above it is made searchable by all. Empty, or
// why it could not.
QString shareWithLabGroup(const QString& root);

// Works as `user`, with its umask, while it lives; `reach` as OrdinaryUser's.
class AsLabUser {
public:
    AsLabUser(const LabUser& user, const QStringList& reach);
    ~AsLabUser();
    AsLabUser(const AsLabUser&) = delete;
    AsLabUser& operator=(const AsLabUser&) = delete;
    bool ok() const { return user_.ok(); }
    const QString& why() const { return user_.why(); }

private:
    OrdinaryUser user_;
    mode_t savedMask_;
};

// The turns of a test: the 022 user, the 002 user, the 022 user again, each with the other.
struct LabTurn {
    const LabUser& user;
    const LabUser& other;
};
const std::array<LabTurn, 3>& labTurns();

// The files, lock files and folders under `root` that `user` may not write (a folder: write and
// search), checked as that user; each named with its mode, owner and group. A single line saying
// why when the user's ids cannot be taken.
QStringList notWritableBy(const LabUser& user, const QString& root);

} // namespace testsupport

// Skips a test of the two users unless the superuser runs it (CI does).
#define SKIP_UNLESS_LAB_GROUP_USERS()                                                                        \
    do {                                                                                                     \
        if (::geteuid() != 0)                                                                                \
            GTEST_SKIP() << "not run: the two users of the laboratory's group are ids only the superuser "   \
                            "can take";                                                                      \
    } while (false)

// Every file, lock file and folder under `root` is the turn's other user's to write.
#define EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, root)                                                         \
    do {                                                                                                     \
        const QStringList kept_ = testsupport::notWritableBy((turn).other, (root));                          \
        EXPECT_TRUE(kept_.isEmpty()) << kept_.join(QLatin1Char('\n')).toStdString();                         \
    } while (false)
