// The pass every writer of the library makes before it writes (FinishPendingFiles): with
// nothing a killed writer left, it lists the folder's names and reads no file, the registry
// included; with something left, it reads what it needs and takes it back. The writer's own
// look-ups and its allocation use that listing: a write lists the procedures folder once.
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/ProcedureBuild.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include "ChildProcesses.h"
#include "ProcedureLibrary.h"
#include "StenrowLibrary.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

class PendingFilesPass : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        // Procedures as a laboratory has them: each with the lock file its claim left, one
        // with a prompt folder whose model holds a hyphen, one with its old lock file.
        for (int n = 1; n <= 4; ++n) {
            testsupport::makeRegisteredProcedure(procedures(), n, {.model = QStringLiteral("HP-34401A")});
            ASSERT_TRUE(stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc%1").arg(n)));
        }
        ASSERT_TRUE(QDir().mkpath(
            stenrow::promptFolderFor(procedures(), QStringLiteral("HP-34401A"), QStringLiteral("proc2"))));
        writeFile(proc(QStringLiteral("proc3.LDB")), "lock");
    }

    // The read system calls a pass over the procedures folder makes, counted by the system
    // (/proc/self/io) in a child process of one thread, so that nothing else reads meanwhile.
    int readsOfAPass() {
        const QString procPath = procedures();
        const pid_t child = testsupport::startChild([&] {
            const int io = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
            if (io < 0)
                return 255;
            const auto readCalls = [io]() -> long long {
                char text[1024] = {};
                if (::pread(io, text, sizeof text - 1, 0) <= 0)
                    return -1;
                const char* at = std::strstr(text, "syscr:");
                return at ? std::atoll(at + 6) : -1;
            };
            // The count's own reads, measured with nothing between.
            const long long first = readCalls();
            const long long second = readCalls();
            stenrow::FinishPendingFiles(procPath);
            const long long third = readCalls();
            if (first < 0 || second < 0 || third < 0)
                return 255;
            return static_cast<int>(std::min<long long>((third - second) - (second - first), 200));
        });
        EXPECT_GT(child, 0);
        return testsupport::waitForChild(child);
    }
};

TEST_F(PendingFilesPass, WithNothingLeftItReadsNoFileAndWithSomethingLeftItDoes) {
    const QStringList before = stenrowtest::folderEntries(procedures());
    EXPECT_EQ(readsOfAPass(), 0) << "a pass with nothing pending read a file";
    EXPECT_EQ(stenrowtest::folderEntries(procedures()), before);

    // A copy killed before its row was written: the pass reads the registry, finds no row and
    // removes the copy. The count sees those reads.
    const QString placed = QStringLiteral(".proc9.MDB.placing-0a1b2c3d");
    writeFile(proc(placed), "copy");
    const int reads = readsOfAPass();
    EXPECT_GT(reads, 0);
    EXPECT_LT(reads, 200);
    EXPECT_FALSE(QFile::exists(proc(placed)));
}

// A work copy (more after the random part: a half-written copy, a journal of a hidden file)
// is never a procedure's file: beside a registered procedure whose file is missing it goes,
// and does not take the procedure's name, whether or not the file it was a copy of is there.
TEST_F(PendingFilesPass, AWorkCopyIsRemovedAndNeverTakesItsProceduresName) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QByteArray>> left; // hidden names and their bytes
        QByteArray named;                                     // proc5.MDB afterwards; empty: none
    };
    const Case cases[] = {
        {"a half-written copy alone", {{".proc5.MDB.placing-0a1b2c3d.copying", "half"}}, {}},
        {"the journal of a placed file alone", {{".proc5.MDB.placing-0a1b2c3d-journal", "journal"}}, {}},
        {"a half-written copy beside its placed file",
         {{".proc5.MDB.placing-0a1b2c3d.copying", "half"}, {".proc5.MDB.placing-0a1b2c3d", "whole"}},
         "whole"},
    };
    testsupport::makeRegisteredProcedure(procedures(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(proc(QStringLiteral("proc5.MDB")));
        for (const auto& [name, bytes] : c.left)
            writeFile(proc(QString::fromLatin1(name)), bytes);
        const stenrow::PendingFinish done = stenrow::FinishPendingFiles(procedures());
        EXPECT_TRUE(done.left.isEmpty()) << done.left.join(", ").toStdString();
        for (const auto& [name, bytes] : c.left)
            EXPECT_FALSE(QFile::exists(proc(QString::fromLatin1(name)))) << name;
        if (c.named.isEmpty())
            EXPECT_FALSE(QFile::exists(proc(QStringLiteral("proc5.MDB"))));
        else
            EXPECT_EQ(readFile(proc(QStringLiteral("proc5.MDB"))), c.named);
    }
}

// Each writer lists the procedures folder once, however many names it looks up there (the
// source, a lock file that is not there, the number it allocates, the prompt folders) and
// whatever it removes: a folder of thousands of procedures costs it one listing.
TEST_F(PendingFilesPass, EachWriterListsTheProceduresFolderOnce) {
    const struct {
        const char* writer;
        std::function<bool(PendingFilesPass&)> write;
    } writers[] = {
        {"copy",
         [](PendingFilesPass& t) {
             return stenrow::CopyProcedure(t.ctx, t.view, stenrowtest::registryRow(t.procedures(), 2)) ==
                    stenrow::OperationEnd::Done;
         }},
        {"new procedure",
         [](PendingFilesPass& t) {
             stenrow::NewProcedure made;
             made.header.MODEL_NUMBER = QStringLiteral("NEW1");
             made.tests.resize(3);
             return stenrow::BuildNewProcedure(t.ctx, made).ok;
         }},
        {"delete",
         [](PendingFilesPass& t) {
             return stenrow::DeleteProcedure(t.ctx, t.view, stenrowtest::registryRow(t.procedures(), 3)) ==
                    stenrow::OperationEnd::Done;
         }},
        {"header editor",
         [](PendingFilesPass& t) {
             t.ctx.CurrentProc = QStringLiteral("proc4");
             t.ctx.CurrentMode = stenrow::Mode::Edit;
             return stenrow::HeaderSession::open(t.ctx, std::nullopt, nullptr).has_value();
         }},
    };
    const QString folder = QDir(procedures()).absolutePath();
    int listings = 0;
    common::files::setListFaultHook([&](const QString& listed) {
        listings += QDir(listed).absolutePath() == folder;
        return true;
    });
    const auto restore = qScopeGuard([] { common::files::setListFaultHook({}); });
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        listings = 0;
        EXPECT_TRUE(w.write(*this));
        EXPECT_EQ(listings, 1);
    }
}

} // namespace
