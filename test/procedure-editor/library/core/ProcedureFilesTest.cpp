// Where a procedure's files lie, and the claim that keeps a procedure to one window.
#include "procedure-editor/library/core/ProcedureFiles.h"

#include "TempDir.h"

#include "common/schema/Schema.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

using stenrow::ProcedureClaim;

TEST(ProcedureFiles, FolderNamesMakeTheModelSafeAndFindExistingFoldersBlindToCase) {
    struct Case {
        const char* model;
        const char* proc;
        const char* folder;
    };
    // Blanks at the ends of the model go, and a slash, colon or backslash turns into one
    // underscore, so "  A/B:C  " gives "A_B_C"; dots stay. The procedure's name is put in
    // capitals.
    const Case cases[] = {
        {"34401A", "proc12", "34401A [PROC12]"},
        {"  A/B:C  ", "proc3", "A_B_C [PROC3]"},
        {"..\\up", "PROC7", ".._up [PROC7]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stenrow::procedureFolderName(QString::fromUtf8(c.model), QString::fromUtf8(c.proc)),
                  QString::fromUtf8(c.folder))
            << c.model;

    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("34401a [proc12]/prompt files")));
    // The path comes back in the spelling found on disk, not as the "34401A [PROC12]" that
    // procedureFolderName would build.
    EXPECT_EQ(stenrow::promptFolderFor(dir.path(), QStringLiteral("34401A"), QStringLiteral("proc12")),
              dir.file(QStringLiteral("34401a [proc12]/prompt files")));
    // Nothing on disk matches, so the path is built from the folder name and "Prompt Files".
    EXPECT_EQ(stenrow::promptFolderFor(dir.path(), QStringLiteral("8846A"), QStringLiteral("proc4")),
              dir.file(QStringLiteral("8846A [PROC4]/Prompt Files")));
}

TEST(ProcedureFiles, AClaimKeepsTheProcedureToOneHolderAndSharesTheAllocationsLock) {
    testsupport::TempDir dir;
    {
        // The claim lives as long as this variable; the end of the block gives it back, which the
        // retake of proc5 below relies on.
        auto first = ProcedureClaim::tryTake(dir.path(), QStringLiteral("proc5"));
        ASSERT_TRUE(first);
        EXPECT_FALSE(ProcedureClaim::tryTake(dir.path(), QStringLiteral("PROC5")));
        EXPECT_TRUE(ProcedureClaim::tryTake(dir.path(), QStringLiteral("proc6")));
    }
    EXPECT_TRUE(ProcedureClaim::tryTake(dir.path(), QStringLiteral("proc5")));

    // A number being allocated (a procedure being created) is claimed under the same lock.
    const auto allocationClaim =
        common::files::FileLock::tryAcquire(dir.file(common::schema::procedureFileName(9)));
    ASSERT_TRUE(allocationClaim);
    // This holds only if the claim locks the same path that procedureFileName(9) gives.
    EXPECT_FALSE(ProcedureClaim::tryTake(dir.path(), QStringLiteral("proc9")));
}

} // namespace
