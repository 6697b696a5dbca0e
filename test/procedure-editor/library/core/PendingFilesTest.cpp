// The pass every writer of the library makes before it writes (FinishPendingFiles): with
// nothing a killed writer left, it lists the folder's names and reads no file, the registry
// included; with something left, it reads what it needs and takes it back.
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include "ChildProcesses.h"
#include "ProcedureLibrary.h"
#include "StenrowLibrary.h"

#include <QDir>
#include <QFile>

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

} // namespace
