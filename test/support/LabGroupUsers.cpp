/*
 * Hands a lab tree to one group and reports what a given user could not write in it. nftw() takes
 * no argument to pass to its callback, so the two walks get their owner and their result list
 * through variables of this file, which allows one walk of a kind at a time. The tree has to be
 * shared, as the superuser, before the users take their turns in it.
 */
#include "LabGroupUsers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

uid_t sharedOwner = 0;

// lchown() acts on a link itself, but chmod() would follow it, so a link is done after the first.
// A result other than 0 ends the walk.
int shareOne(const char* path, const struct stat* st, int, struct FTW*) {
    if (::lchown(path, sharedOwner, kLabGroup) != 0)
        return errno;
    if (S_ISLNK(st->st_mode))
        return 0;
    return ::chmod(path, S_ISDIR(st->st_mode) ? 02775 : 0664) == 0 ? 0 : errno;
}

QStringList* unwritable = nullptr;

int checkOne(const char* path, const struct stat* st, int, struct FTW*) {
    if (S_ISLNK(st->st_mode))
        return 0;
    // Making or removing an entry in a folder takes both write and search permission.
    const int wanted = S_ISDIR(st->st_mode) ? (W_OK | X_OK) : W_OK;
    // Without AT_EACCESS the real ids would be checked, not the effective ones.
    if (::faccessat(AT_FDCWD, path, wanted, AT_EACCESS) != 0)
        *unwritable << QStringLiteral("%1 (mode %2, owner %3, group %4)")
                           .arg(QFile::decodeName(path))
                           .arg(st->st_mode & 07777, 4, 8, QLatin1Char('0'))
                           .arg(st->st_uid)
                           .arg(st->st_gid);
    return 0;
}

} // namespace

// The mask is octal: a file asked for with 0666 comes out as 0644, which the group cannot write,
// where 002 leaves 0664.
const LabUser& umask022User() {
    static const LabUser user{{64111, 64111, {kLabGroup}}, 022, "the user with umask 022"};
    return user;
}

const LabUser& umask002User() {
    static const LabUser user{{64112, 64112, {kLabGroup}}, 002, "the user with umask 002"};
    return user;
}

const std::array<LabTurn, 3>& labTurns() {
    static const std::array<LabTurn, 3> turns{{{umask022User(), umask002User()},
                                               {umask002User(), umask022User()},
                                               {umask022User(), umask002User()}}};
    return turns;
}

QString shareWithLabGroup(const QString& root) {
    sharedOwner = umask022User().ids.user;
    // The folder the tree stands in (a test's temporary folder, 0700) is passed through.
    const QByteArray above = QFile::encodeName(QFileInfo(root).absolutePath());
    // Adding 0111 turns 0700 into 0711: others may pass through the folder but not list it.
    struct stat st {};
    if (::stat(above.constData(), &st) != 0 || ::chmod(above.constData(), (st.st_mode & 07777) | 0111) != 0)
        return QStringLiteral("\"%1\" could not be passed through (%2)")
            .arg(QFile::decodeName(above), QString::fromLocal8Bit(std::strerror(errno)));
    if (::nftw(QFile::encodeName(root).constData(), shareOne, 16, FTW_PHYS) != 0)
        return QStringLiteral("\"%1\" could not be handed to the lab's group (%2)")
            .arg(root, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

AsLabUser::AsLabUser(const LabUser& user, const QStringList& reach)
    : user_(user.ids, reach), savedMask_(::umask(user.umask)) {}

AsLabUser::~AsLabUser() {
    ::umask(savedMask_);
}

QStringList notWritableBy(const LabUser& user, const QString& root) {
    QStringList found;
    OrdinaryUser as(user.ids, {});
    if (!as.ok())
        return {as.why()};
    unwritable = &found;
    ::nftw(QFile::encodeName(root).constData(), checkOne, 16, FTW_PHYS);
    unwritable = nullptr;
    return found;
}

} // namespace testsupport
