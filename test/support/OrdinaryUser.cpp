/*
 * Switches the process's real and effective ids to another user's and puts the superuser's back
 * when the object ends. Both constructors lead to take(), which stores the current ids and groups,
 * then takes the new groups, group and user in that order, noting each stage in taken_. A failure
 * leaves its reason in why_ and has restore() undo just the stages reached; the destructor calls
 * the same restore().
 */
#include "OrdinaryUser.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// At file scope because nftw() passes its callback no argument of the caller's; set before the
// walk starts.
uid_t nobodyUid = 0;
gid_t nobodyGid = 0;

// A nonzero return stops the walk and becomes nftw()'s own result, so the errno of lchown()
// reaches the constructor. lchown() changes a symbolic link itself, not its target.
int giveToNobody(const char* path, const struct stat*, int, struct FTW*) {
    return ::lchown(path, nobodyUid, nobodyGid) == 0 ? 0 : errno;
}

QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

OrdinaryUser::OrdinaryUser(const QStringList& folders) {
    // why_ stays empty here, so ok() is true and the test runs under the ids it already has.
    if (::geteuid() != 0)
        return;
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        why_ = QStringLiteral("there is no user \"nobody\" to run as");
        return;
    }
    nobodyUid = nobody->pw_uid;
    nobodyGid = nobody->pw_gid;
    for (const QString& folder : folders)
        if (const int failed = ::nftw(QFile::encodeName(folder).constData(), giveToNobody, 16, FTW_PHYS);
            failed != 0) {
            // A positive result is the callback's errno; -1 is nftw()'s own failure, whose code is
            // in errno.
            why_ = QStringLiteral("\"%1\" could not be handed to \"nobody\" (%2)")
                       .arg(folder, systemText(failed > 0 ? failed : errno));
            return;
        }
    take({nobodyUid, nobodyGid, {}}, folders);
}

OrdinaryUser::OrdinaryUser(const Ids& ids, const QStringList& reach) {
    if (::geteuid() != 0) {
        why_ = QStringLiteral("only the superuser can take another user's ids");
        return;
    }
    take(ids, reach);
}

void OrdinaryUser::take(const Ids& ids, const QStringList& folders) {
    if (::getresuid(&uids_[0], &uids_[1], &uids_[2]) != 0 ||
        ::getresgid(&gids_[0], &gids_[1], &gids_[2]) != 0) {
        why_ = QStringLiteral("the superuser's ids could not be read (%1)").arg(systemText(errno));
        return;
    }
    // With size 0, getgroups() just returns the count, which sizes the buffer for the second call.
    const int count = ::getgroups(0, nullptr);
    groups_.resize(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0 && ::getgroups(count, groups_.data()) != count) {
        why_ = QStringLiteral("the superuser's groups could not be read (%1)").arg(systemText(errno));
        return;
    }
    // Each id taken is given back by restore(), in the reverse order.
    const QString who = ids.user == nobodyUid && ids.group == nobodyGid
                            ? QStringLiteral("\"nobody\"")
                            : QStringLiteral("user %1").arg(ids.user);
    // Replaces the superuser's whole list, whose groups could otherwise still grant access: group
    // 100 with memberOf {20} gives {100, 20}.
    std::vector<gid_t> groups{ids.group};
    groups.insert(groups.end(), ids.memberOf.begin(), ids.memberOf.end());
    if (::setgroups(groups.size(), groups.data()) != 0) {
        why_ = QStringLiteral("the groups of %1 could not be taken (%2)").arg(who, systemText(errno));
        return;
    }
    taken_ = Taken::Groups;
    // The user id goes last, since changing groups needs the rights that go with it.
    if (::setresgid(ids.group, ids.group, gids_[2]) != 0) {
        why_ = QStringLiteral("the group of %1 could not be taken (%2)").arg(who, systemText(errno));
        restore();
        return;
    }
    taken_ = Taken::Group;
    if (::setresuid(ids.user, ids.user, uids_[2]) != 0) {
        why_ = QStringLiteral("the id of %1 could not be taken (%2)").arg(who, systemText(errno));
        restore();
        return;
    }
    taken_ = Taken::User;
    // Checked after the switch and by effective ids, because the superuser would pass whatever the
    // modes say.
    for (const QString& folder : folders)
        if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK, AT_EACCESS) !=
            0) {
            // The text is built before restore(), whose calls may overwrite errno.
            why_ = QStringLiteral("%1 cannot reach \"%2\" (%3)").arg(who, folder, systemText(errno));
            restore();
            return;
        }
}

OrdinaryUser::~OrdinaryUser() {
    restore();
}

// Stages not reached are skipped: at Taken::Group the user id is left alone and only group and
// groups are put back.
void OrdinaryUser::restore() {
    // The superuser's ids first (its saved id lets it take them): its rights come back with
    // them, then its group and groups.
    const bool back = (taken_ < Taken::User || ::setresuid(uids_[0], uids_[1], uids_[2]) == 0) &&
                      (taken_ < Taken::Group || ::setresgid(gids_[0], gids_[1], gids_[2]) == 0) &&
                      (taken_ < Taken::Groups ||
                       ::setgroups(groups_.size(), groups_.empty() ? nullptr : groups_.data()) == 0);
    if (!back)
        ADD_FAILURE() << "the superuser's ids could not be taken back: " << systemText(errno).toStdString();
    // Makes a second call, such as the destructor's after a failed take(), do nothing.
    taken_ = Taken::Nothing;
}

} // namespace testsupport
