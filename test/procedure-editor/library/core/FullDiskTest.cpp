// Stenrow's writers on a disk that is full: the copy, the delete, the import and the export of
// a package, Compact All, the update of one procedure and a new procedure built whole each say
// that the disk is full and which folder's disk it is, with what to do, never the engine's
// words, a hint that another program holds the procedure, or the hidden name of a file not yet
// made; and each leaves the library as it was. The disk is a small memory file system filled
// to the last byte, which only the superuser can mount: run otherwise, the tests say that they
// did not run.
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ProcedureBuild.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include "MemoryDisk.h"
#include "ProcedureLibrary.h"
#include "StenrowLibrary.h"
#include "TestFiles.h"

#include <algorithm>
#include <optional>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using common::MsgAnswer;

class FullDisk : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        if (HasFatalFailure())
            return;
        disk = temp.file(QStringLiteral("Disk"));
        SKIP_UNLESS_MOUNTED(memory.emplace(disk, diskSize));
        // The laboratory's procedures and the system's temporary folder on that disk; the
        // package to import on the laboratory's own.
        full = disk + QStringLiteral("/Procedures");
        work = disk + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(work) && QDir().mkpath(packages()));
        ASSERT_TRUE(common::schema::CreateProcRegistry(full).ok);
        testsupport::makeRegisteredProcedure(full, 3, {.description = QStringLiteral("Oscilloscope")}, 10);
        if (padding > 0)
            common::db::Database::open(full + QStringLiteral("/proc3.MDB"))
                .exec(QStringLiteral("CREATE TABLE Padding (Bytes BINARY); INSERT INTO Padding VALUES "
                                     "(randomblob(%1))")
                          .arg(padding));
        ctx.Paths.ProcPath = full;
        ASSERT_TRUE(stenrow::SaveProcedure(ctx, view, QStringLiteral("proc3"), QStringLiteral("pack"),
                                           QStringLiteral("8846A"), packages(), stenrow::Mode::Save)
                        .ok);
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(work));
        before = library();
        fill();
    }
    void TearDown() override {
        if (!memory || !memory->mounted())
            return LibraryFixture::TearDown();
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        ctx.Databases->closeAll();
        memory.reset();
        LibraryFixture::TearDown();
    }
    QString packages() const { return at(QStringLiteral("Packages")); }

    // Every byte of the disk but `left` taken by one file.
    void fill() { testsupport::fillDisk(disk, left); }
    // The registry's numbers and the names in the procedures folder (lock files aside).
    QStringList library() const {
        QStringList seen;
        for (const QString& n : stenrowtest::registeredNumbers(full))
            seen << QStringLiteral("row ") + n;
        for (const QString& name : stenrowtest::folderEntries(full))
            if (!name.endsWith(QLatin1String(".lock")))
                seen << name;
        return seen;
    }
    QString saysFull(const QString& folder) const {
        return QStringLiteral("the disk holding the folder \"%1\" is full").arg(folder);
    }

    QString disk, full, work;
    const char* diskSize = "4m";
    qint64 padding = 0; // bytes the procedure holds besides its tests
    qint64 left = 0;    // bytes left free on the disk
    std::optional<testsupport::MemoryDisk> memory;
    QByteArray oldTmp;
    QStringList before;
};

// What a writer is asked to do and the message it gives on the full disk.
struct Writer {
    const char* writer;
    std::function<QString(FullDisk&)> run;
    QString expected; // the whole text, or the part after the box's opening line
};

std::vector<Writer> fullDiskWriters(const FullDisk& f) {
    const QString check = QStringLiteral("Free some space on that disk, then try again.");
    std::vector<Writer> writers = {
        {"copy",
         [](FullDisk& t) {
             t.dialogs.expectMessage(QStringLiteral("while copying procedure"), MsgAnswer::Cancel);
             EXPECT_EQ(stenrow::CopyProcedure(t.ctx, t.view, stenrowtest::registryRow(t.full, 3)),
                       stenrow::OperationEnd::StopAll);
             return t.dialogs.last().text.section(QStringLiteral("\n\n"), 1);
         },
         QStringLiteral(
             "Error = 61 : Disk full (%1)\n\n%2\n\nClick Retry to try again or Cancel to abort copying.")
             .arg(f.saysFull(f.full), check)},
        {"delete",
         [](FullDisk& t) {
             t.dialogs.expectMessage(QStringLiteral("while deleting procedure"), MsgAnswer::Cancel);
             EXPECT_EQ(stenrow::DeleteProcedure(t.ctx, t.view, stenrowtest::registryRow(t.full, 3)),
                       stenrow::OperationEnd::Skipped);
             return t.dialogs.last().text.section(QStringLiteral("\n\n"), 1);
         },
         QStringLiteral(
             "Error = 61 : Disk full (%1)\n\n%2\n\nClick Retry to try again or Cancel to abort delete.")
             .arg(f.saysFull(f.full), check)},
        {"new procedure",
         [](FullDisk& t) {
             stenrow::NewProcedure made;
             made.header.MODEL_NUMBER = QStringLiteral("NEW1");
             made.tests.resize(3);
             const auto built = stenrow::BuildNewProcedure(t.ctx, made);
             EXPECT_FALSE(built.ok);
             return built.reason;
         },
         QStringLiteral("The disk holding the folder \"%1\" is full: procedure 1 was not made. %2")
             .arg(f.full, check)},
        {"import",
         [](FullDisk& t) {
             // The package's box, then the closing list of what was not imported.
             t.dialogs.expectMessage(QStringLiteral("Import Procedure(s)"))
                 .expectMessage(QStringLiteral("Import Procedure(s)"));
             const auto report =
                 stenrow::LoadProcedures(t.ctx, t.view, t.packages(), {QStringLiteral("pack.MD_")}, 1, false);
             EXPECT_TRUE(report.numbers.empty());
             QStringList texts;
             for (const auto& shown : t.dialogs.shown())
                 texts << shown.text;
             return texts.join(QStringLiteral("|"));
         },
         // Copied there or expanded there, as the room runs out.
         QStringLiteral("working folder: %1. %2").arg(f.saysFull(f.work), check)},
        {"export",
         [](FullDisk& t) {
             const QStringList packages = stenrowtest::folderEntries(t.packages());
             const auto out =
                 stenrow::SaveProcedure(t.ctx, t.view, QStringLiteral("proc3"), QStringLiteral("pack"),
                                        QStringLiteral("8846A"), t.packages(), stenrow::Mode::Save);
             EXPECT_FALSE(out.ok);
             EXPECT_EQ(stenrowtest::folderEntries(t.packages()), packages);
             return out.message;
         },
         QStringLiteral(
             "The disk holding the folder \"%1\" is full: proc3 was not exported and the folder \"%2\" "
             "was left unchanged. %3")
             .arg(f.work, f.packages(), check)},
        {"compact all",
         [](FullDisk& t) {
             // Its log on the disk too: on a disk filled to the last byte that is told as well.
             const QString dataPath = std::exchange(t.ctx.Paths.DataPath, t.disk);
             t.dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
                 .expectMessage(QStringLiteral("Compact & Update Procedures"));
             EXPECT_EQ(stenrow::CompactAllProcedures(t.ctx, t.view).failures.size(), 1);
             t.ctx.Paths.DataPath = dataPath;
             const QString said = t.dialogs.last().text;
             if (t.left == 0) {
                 EXPECT_TRUE(
                     said.endsWith(QStringLiteral("\r\rThe log could not be written: ") + t.saysFull(t.disk)))
                     << said.toStdString();
             }
             return said;
         },
         QStringLiteral("PROC3 : PROC3 was left unchanged: %1\r\r%2").arg(f.saysFull(f.full), check)},
        {"update one",
         [](FullDisk& t) {
             t.dialogs.expectMessage(QStringLiteral("Update Procedure"));
             EXPECT_FALSE(stenrow::UpdateOneProcedure(t.ctx, t.view, 3).ok);
             return t.dialogs.last().text;
         },
         QStringLiteral("Procedure proc3 was not updated:\rproc3 was left unchanged: %1\r%2")
             .arg(f.saysFull(f.full), check)},
    };
    return writers;
}

const Writer& writerNamed(const std::vector<Writer>& writers, std::string_view name) {
    return *std::find_if(writers.begin(), writers.end(), [&](const Writer& w) { return w.writer == name; });
}

void checkWriters(FullDisk& f, const std::vector<Writer>& writers) {
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        const QString said = w.run(f);
        f.dialogs.verify();
        EXPECT_TRUE(said.contains(w.expected)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("TIP"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("database or disk is full"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("\\.proc\\d+\\.MDB\\."))))
            << said.toStdString();
        EXPECT_EQ(f.library(), f.before);
    }
}

TEST_F(FullDisk, EachWriterSaysTheDiskIsFullAndWhichAndLeavesTheLibraryAsItWas) {
    checkWriters(*this, fullDiskWriters(*this));
}

// A disk with more than the room a full one is judged by left, but less than the procedure
// being written: what the engine and the system say of the disk tells it full.
class NearlyFullDisk : public FullDisk {
public:
    NearlyFullDisk() {
        diskSize = "8m";
        padding = 2600000;
        left = 1600000;
    }
};

TEST_F(NearlyFullDisk, EachWriterOfACopySaysTheDiskIsFull) {
    static_assert(1600000 > common::files::kFullDiskRoom);
    const auto writers = fullDiskWriters(*this);
    checkWriters(*this, {writerNamed(writers, "copy"), writerNamed(writers, "import"),
                         writerNamed(writers, "export"), writerNamed(writers, "compact all"),
                         writerNamed(writers, "update one")});
}

// The delete writes little: two empty lock files and the journal of its registry row's
// removal (the row's table and index pages, some 20 KiB); renaming the procedure's files aside
// and removing them need no room. A disk with room for the lock files but not for that
// journal tells the delete so, and the procedure and its row stay.
class DiskWithoutRoomForTheDeletesJournal : public FullDisk {
public:
    DiskWithoutRoomForTheDeletesJournal() { left = 8192; }
};

TEST_F(DiskWithoutRoomForTheDeletesJournal, TheDeleteSaysTheDiskIsFull) {
    const auto writers = fullDiskWriters(*this);
    checkWriters(*this, {writerNamed(writers, "delete")});
}

} // namespace
