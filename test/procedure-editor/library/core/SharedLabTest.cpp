// A laboratory shared by the users of one group: its folders 2775 (set-group-id), its files 0664
// of the group, each user's umask 002, or one with 022 and one with 002 working in turn. What
// one user's writers make or replace stays the group's to write: a file that replaces another
// keeps its mode and group, a new file, lock file or folder takes the folder's group and the
// group's write. The users are ids the test takes (the system checks ids, not names), which only
// the superuser can: run otherwise, the test says that it did not run.
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ProcedureBuild.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include "LabGroupUsers.h"
#include "OrdinaryUser.h"
#include "ProcedureLibrary.h"
#include "StenrowLibrary.h"

#include <fcntl.h>
#include <ftw.h>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using common::MsgAnswer;
namespace schema = common::schema;

constexpr gid_t kLabGroup = 64100;
const testsupport::OrdinaryUser::Ids kFirst{64101, 64101, {kLabGroup}};
const testsupport::OrdinaryUser::Ids kSecond{64102, 64102, {kLabGroup}};

// The tree handed to the first user and the lab's group: folders 2775, files 0664.
int shareWithGroup(const char* path, const struct stat* st, int, struct FTW*) {
    if (::lchown(path, kFirst.user, kLabGroup) != 0)
        return errno;
    if (S_ISLNK(st->st_mode))
        return 0;
    return ::chmod(path, S_ISDIR(st->st_mode) ? 02775 : 0664) == 0 ? 0 : errno;
}

class SharedLab : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "not run: the two users of the laboratory's group are ids only the superuser "
                            "can take";
        savedMask = ::umask(002);
        masked = true;
        testsupport::makeRegisteredProcedure(procedures(), 1, {});
        // procedure 2 in an older layout, for the conversion to the current one
        testsupport::makeRegisteredProcedure(procedures(), 2);
        ASSERT_TRUE(QFile::remove(proc("proc2.MDB")));
        {
            auto db = common::db::Database::create(proc("proc2.MDB"));
            db.createTable(testsupport::olderLayout(schema::instrumentInformationTable(), "ReportName"));
            db.createTable(testsupport::olderLayout(schema::testInformationTable(), "Read_DP"));
            schema::insertRow(db, schema::kTestInformationTable, {{"TEST_NUMBER", 1}, {"TEST_TITLE", "ACV"}});
        }
        ASSERT_TRUE(QDir().mkpath(packages()));
        ASSERT_TRUE(stenrow::SaveProcedure(ctx, view, QStringLiteral("proc1"), QStringLiteral("pack"),
                                           QStringLiteral("8846A"), packages(), stenrow::Mode::Save)
                        .ok);
        ctx.Databases->closeAll();
        ASSERT_EQ(::nftw(QFile::encodeName(temp.path()).constData(), shareWithGroup, 16, FTW_PHYS), 0);
    }
    void TearDown() override {
        if (masked)
            ::umask(savedMask);
        LibraryFixture::TearDown();
    }
    QString packages() const { return at(QStringLiteral("Packages")); }

    mode_t savedMask = 0;
    bool masked = false;
};

TEST_F(SharedLab, WhatOneUserWritesTheOtherMayStillWriteEveryProcedureFileKeepingModeAndGroup) {
    {
        testsupport::OrdinaryUser second(kSecond, {procedures()});
        SKIP_UNLESS_ORDINARY_USER(second);
        // The conversion of the older layout, Compact All, a copy, an import and a build.
        dialogs.expectMessage(QStringLiteral("Procedure proc2 updated."));
        EXPECT_TRUE(stenrow::UpdateOneProcedure(ctx, view, 2).ok);
        dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
            .expectMessage(QStringLiteral("Procedure compact and update complete."));
        EXPECT_TRUE(stenrow::CompactAllProcedures(ctx, view).failures.isEmpty());
        EXPECT_EQ(stenrow::CopyProcedure(ctx, view, stenrowtest::registryRow(procedures(), 1)),
                  stenrow::OperationEnd::Done);
        dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
        EXPECT_EQ(
            stenrow::LoadProcedures(ctx, view, packages(), {QStringLiteral("pack.MD_")}, 1, false).numbers,
            std::vector<int>{4});
        stenrow::NewProcedure made;
        made.header.MODEL_NUMBER = QStringLiteral("NEW1");
        made.tests.resize(2);
        const auto built = stenrow::BuildNewProcedure(ctx, made);
        EXPECT_TRUE(built.ok) << built.reason.toStdString();
        EXPECT_EQ(built.number, 5);
        ctx.Databases->closeAll();
        dialogs.verify();
    }
    const QStringList files = QDir(procedures()).entryList({QStringLiteral("*.MDB")}, QDir::Files);
    EXPECT_EQ(files, (QStringList{"proc1.MDB", "proc2.MDB", "proc3.MDB", "proc4.MDB", "proc5.MDB",
                                  QString(schema::kRegistryFile)}));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(proc(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(st.st_gid, kLabGroup);
    }
    testsupport::OrdinaryUser first(kFirst, {procedures()});
    SKIP_UNLESS_ORDINARY_USER(first);
    for (const QString& name : files)
        EXPECT_EQ(::faccessat(AT_FDCWD, QFile::encodeName(proc(name)).constData(), R_OK | W_OK, AT_EACCESS),
                  0)
            << name.toStdString();
    // And writes them: a test appended to each procedure by the first user.
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        const auto appended = stenrow::AppendToProcedure(ctx, QStringLiteral("proc%1").arg(number), {{}},
                                                         stenrow::BuildOptions{});
        EXPECT_TRUE(appended.ok) << appended.reason.toStdString();
    }
}

} // namespace

namespace {

// The same laboratory worked by two users of its group in turn, one with the common umask 022
// and one with 002: after each one's copy, export, build, append, Compact All and delete, every
// file, lock file and folder of the procedures and the exported packages stays the other's to
// write.
class LabGroupInTurn : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        if (HasFatalFailure())
            return;
        SKIP_UNLESS_LAB_GROUP_USERS();
        for (int number = 1; number <= 3; ++number)
            testsupport::makeRegisteredProcedure(procedures(), number, {});
        ctx.Databases->closeAll();
        ASSERT_TRUE(QDir().mkpath(packages()));
        ASSERT_EQ(testsupport::shareWithLabGroup(temp.path()), QString());
    }
    QString packages() const { return at(QStringLiteral("Packages")); }
    // One user's turn at the library.
    void work(const testsupport::LabUser& user, int copyOf, int deleted) {
        {
            testsupport::AsLabUser editor(user, {procedures(), packages()});
            SKIP_UNLESS_ORDINARY_USER(editor);
            EXPECT_EQ(stenrow::CopyProcedure(ctx, view, stenrowtest::registryRow(procedures(), copyOf)),
                      stenrow::OperationEnd::Done);
            const auto exported =
                stenrow::SaveProcedure(ctx, view, QStringLiteral("proc1"), QStringLiteral("pack"),
                                       QStringLiteral("8846A"), packages(), stenrow::Mode::Save);
            EXPECT_TRUE(exported.ok) << exported.message.toStdString();
            stenrow::NewProcedure made;
            made.header.MODEL_NUMBER = QStringLiteral("NEW");
            made.tests.resize(1);
            const auto built = stenrow::BuildNewProcedure(ctx, made);
            EXPECT_TRUE(built.ok) << built.reason.toStdString();
            for (int number = 1; number <= 2; ++number) {
                const auto appended = stenrow::AppendToProcedure(ctx, QStringLiteral("proc%1").arg(number),
                                                                 {{}}, stenrow::BuildOptions{});
                EXPECT_TRUE(appended.ok) << number << appended.reason.toStdString();
            }
            dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
                .expectMessage(QStringLiteral("Procedure compact and update complete."));
            EXPECT_TRUE(stenrow::CompactAllProcedures(ctx, view).failures.isEmpty());
            EXPECT_EQ(stenrow::DeleteProcedure(ctx, view, stenrowtest::registryRow(procedures(), deleted)),
                      stenrow::OperationEnd::Done);
            ctx.Databases->closeAll();
            dialogs.verify();
        }
    }
};

TEST_F(LabGroupInTurn, EachUserWritesAfterTheOtherAndEveryFileLockAndFolderStaysTheOthersToWrite) {
    const std::pair<int, int> copiedAndDeleted[] = {{1, 3}, {2, 4}, {1, 5}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& turn = testsupport::labTurns()[i];
        SCOPED_TRACE(turn.user.name);
        work(turn.user, copiedAndDeleted[i].first, copiedAndDeleted[i].second);
        if (HasFatalFailure() || IsSkipped())
            return;
        EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, root);
    }
    EXPECT_FALSE(
        QDir(procedures()).entryList({QStringLiteral(".*.lock")}, QDir::Files | QDir::Hidden).isEmpty())
        << "the lock files stay in place, the others' to open";
}

} // namespace
