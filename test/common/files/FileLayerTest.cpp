#include "common/files/FileLayer.h"
#include "common/files/KeptListings.h"
#include "common/services/Clock.h"
#include "MemoryDisk.h"
#include "OrdinaryUser.h"
#include "TestFiles.h"

#include "TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace common::files;
using testsupport::TempDir;

namespace {

QByteArray readRawOrMissing(const QString& path) {
    return testsupport::readBytes(path, "<missing>");
}

// Clears the fault hook whatever the test does.
struct HookGuard {
    ~HookGuard() { setWriteFaultHook({}); }
};

} // namespace

TEST(StoredPaths, ConvertSeparatorsAndDriveLetters) {
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"C:\\Lab\\Programs\\", "/Lab/Programs/"},
        {"c:\\Lab\\Certificates", "/Lab/Certificates"},
        {"D:", "/"},
        {"D:Photos", "/Photos"},
        {"\\\\server\\share\\x", "//server/share/x"},
        {"/srv/lab/Programs", "/srv/lab/Programs"},
        {"Programs\\UserDB.mdb", "Programs/UserDB.mdb"},
        {"", ""},
        {"C", "C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromStoredPath(QString::fromUtf8(c.stored)), QString::fromUtf8(c.expected)) << c.stored;
}

TEST(StoredPaths, JoinUsesExactlyOneSeparator) {
    EXPECT_EQ(join("/a/b/", "/c.dat"), "/a/b/c.dat");
    EXPECT_EQ(join("/a/b", "c.dat"), "/a/b/c.dat");
    EXPECT_EQ(join("/", "c.dat"), "/c.dat");
    EXPECT_EQ(join("", "c.dat"), "c.dat");
    EXPECT_EQ(join("/a", ""), "/a");
    EXPECT_EQ(join("C:\\a\\", "Recover\\1.prs"), "C:/a/Recover/1.prs");
    EXPECT_EQ(withoutTrailingSeparator("/a/b//"), "/a/b");
    EXPECT_EQ(withoutTrailingSeparator("/"), "/");
}

class Resolution : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::writeBytes(tmp.file("Lab/Programs/UserDB.MDB"), "x");
        testsupport::writeBytes(tmp.file("Lab/Procedures/[PROC12]/proc12.mdb"), "p");
    }
    TempDir tmp;
};

TEST_F(Resolution, FindsNamesInAnyCasePartByPart) {
    const QString base = tmp.path();
    const QString expected = base + "/Lab/Programs/UserDB.MDB";
    for (const char* name : {"Lab/Programs/UserDB.MDB", "Lab/Programs/UserDB.mdb", "lab/PROGRAMS/userdb.mdb",
                             "LAB\\programs\\USERDB.MDB", "./lab//programs/UserDB.mdb"}) {
        const auto found = resolve(base, QString::fromUtf8(name));
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(QFileInfo(*found).canonicalFilePath(), QFileInfo(expected).canonicalFilePath()) << name;
    }
    // The folder's own parts are matched too.
    EXPECT_EQ(resolve(base + "/LAB/procedures", "[proc12]/PROC12.MDB"),
              std::optional<QString>(base + "/Lab/Procedures/[PROC12]/proc12.mdb"));
    EXPECT_EQ(resolvePath(base + "/lab/programs"), std::optional<QString>(base + "/Lab/Programs"));
    EXPECT_TRUE(exists(base, "LAB/Programs"));
}

// Names beside the one looked for that share its start, its letters in another case or its
// length, and names with characters beyond ASCII (one folds to an ASCII letter).
TEST_F(Resolution, TellsApartNamesThatNearlyMatch) {
    for (const char* name : {"SCheck.da", "SCheck.dat2", "SCheck.dax", "SChecks.dat", "XCheck.dat",
                             "SCheck.dat~", "SCheck.dät", "Ä"})
        testsupport::writeBytes(tmp.file(QString::fromUtf8("Lab/Programs/") + QString::fromUtf8(name)), "-");
    struct Case {
        const char* looked;
        std::optional<const char*> found; // the entry's name in Lab/Programs
    } cases[] = {
        {"scheck.DA", "SCheck.da"},
        {"SCHECK.DAT2", "SCheck.dat2"},
        {"scheck.dat", std::nullopt},
        {"SCHECK.DÄT", "SCheck.dät"},
        {"ä", "Ä"},
        {"scheck.d", std::nullopt},
        {"userdb.mdb", "UserDB.MDB"},
    };
    for (const Case& c : cases) {
        const auto found = resolve(tmp.file("Lab/Programs"), QString::fromUtf8(c.looked));
        if (!c.found) {
            EXPECT_FALSE(found.has_value()) << c.looked;
            continue;
        }
        EXPECT_EQ(found, std::optional<QString>(tmp.file("Lab/Programs/") + QString::fromUtf8(*c.found)))
            << c.looked;
    }
    // U+017F (long s) folds to "s": a name that holds it still matches an ASCII name.
    testsupport::writeBytes(tmp.file(QString::fromUtf8("Lab/Programs/\u017Fcheck.dat")), "-");
    EXPECT_EQ(resolve(tmp.file("Lab/Programs"), "SCHECK.DAT"),
              std::optional<QString>(tmp.file(QString::fromUtf8("Lab/Programs/\u017Fcheck.dat"))));
}

TEST_F(Resolution, PrefersTheExactNameAndCreatesNothing) {
    testsupport::writeBytes(tmp.file("Lab/Programs/userdb.mdb"), "lower");
    EXPECT_EQ(resolve(tmp.path(), "Lab/Programs/userdb.mdb"),
              std::optional<QString>(tmp.path() + "/Lab/Programs/userdb.mdb"));
    EXPECT_EQ(resolve(tmp.path(), "Lab/Programs/UserDB.MDB"),
              std::optional<QString>(tmp.path() + "/Lab/Programs/UserDB.MDB"));

    const QStringList before = testsupport::entriesOf(tmp.file("Lab/Programs"));
    EXPECT_FALSE(resolve(tmp.path(), "Lab/Programs/ZynInit.MDB").has_value());
    EXPECT_FALSE(resolve(tmp.path(), "Lab/Nowhere/UserDB.MDB").has_value());
    EXPECT_FALSE(resolvePath("").has_value());
    EXPECT_FALSE(exists(tmp.path(), "lab/programs/userdb.mdb/x"));
    EXPECT_EQ(testsupport::entriesOf(tmp.file("Lab/Programs")), before);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("Lab/Nowhere")));
}

TEST_F(Resolution, ForWriteKeepsExistingSpellingAndTheNewNameAsGiven) {
    const QString base = tmp.path();
    EXPECT_EQ(resolveForWrite(base, "lab/programs/USERDB.mdb"), base + "/Lab/Programs/UserDB.MDB");
    EXPECT_EQ(resolveForWrite(base, "lab/programs/ZynInit.MDB"), base + "/Lab/Programs/ZynInit.MDB");
    EXPECT_EQ(resolveForWrite(base, "LAB/Recover/ID1.prs"), base + "/Lab/Recover/ID1.prs");
    EXPECT_FALSE(QFileInfo::exists(tmp.file("Lab/Recover")));
}

TEST(Windows1252, EveryByteRoundTripsAndTextMapsToItsCodePage) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWindows1252(text), all);

    EXPECT_EQ(text[0x80], QChar(0x20AC)); // euro sign
    EXPECT_EQ(text[0x92], QChar(0x2019)); // right single quote
    EXPECT_EQ(text[0x9F], QChar(0x0178)); // Y diaeresis
    EXPECT_EQ(text[0xB0], QChar(0x00B0)); // degree sign
    EXPECT_EQ(text[0x00], QChar(u'\0'));  // NUL kept
    EXPECT_EQ(toWindows1252(QString::fromUtf8("20 °C € é")), QByteArray("20 \xB0"
                                                                        "C \x80 \xE9"));
    // Not in the code page: one '?' per character, a surrogate pair included.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("Ω😀\u0080")), QByteArray("???"));
}

TEST(TextFiles, FirstItemFollowsCommaSeparatedRules) {
    struct Case {
        const char* line;
        const char* item;
    } cases[] = {
        {"D:\\Photos\\", "D:\\Photos\\"},
        {"  C:\\Lab\\Photos,second", "C:\\Lab\\Photos"},
        {"\"C:\\A, B\\\",x", "C:\\A, B\\"},
        {"\"unterminated, text", "unterminated, text"},
        {"\t Report.rpt  ,x", "Report.rpt"},
        {",x", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstItem(QString::fromUtf8(c.line)), QString::fromUtf8(c.item)) << c.line;
}

TEST(TextFiles, FirstLineEndsAtAnyLineEndAndMissingFileIsNullopt) {
    TempDir tmp;
    struct Case {
        QByteArray content;
        const char* line;
    } cases[] = {
        {"Acme\r\nsecond", "Acme"},
        {"Acme\nsecond", "Acme"},
        {"Acme\rsecond", "Acme"},
        {"Acme", "Acme"},
        {"", ""},
        {"\r\nsecond", ""},
        {"Caf\xE9 20\xB0", "Café 20°"},
    };
    for (const Case& c : cases) {
        testsupport::writeBytes(tmp.file("DSet.dat"), c.content);
        EXPECT_EQ(readFirstLine(tmp.file("dset.DAT")), std::optional<QString>(QString::fromUtf8(c.line)))
            << c.content.toStdString();
    }
    EXPECT_FALSE(readFirstLine(tmp.file("none.dat")).has_value());
    QDir().mkdir(tmp.file("folder.dat"));
    EXPECT_FALSE(readFirstLine(tmp.file("folder.dat")).has_value());
    EXPECT_FALSE(readAll(tmp.file("folder.dat")).has_value());
}

TEST(TextFiles, ReadAllGivesEveryByteWhateverTheSizeAndFollowsLinks) {
    TempDir tmp;
    QByteArray large(70000, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    const struct Case {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("1")},
        {"record with NULs", QByteArray("French") + QByteArray(9, '\0')},
        {"larger than a read", large},
    };
    for (const Case& c : cases) {
        testsupport::writeBytes(tmp.file("Data.dat"), c.content);
        const auto read = readAll(tmp.file("DATA.DAT"));
        ASSERT_TRUE(read.has_value()) << c.what;
        EXPECT_EQ(*read, c.content) << c.what;
    }
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.file("Data.dat")).constData(),
                        QFile::encodeName(tmp.file("Link.dat")).constData()),
              0);
    EXPECT_EQ(readAll(tmp.file("Link.dat")), std::optional<QByteArray>(large));
    EXPECT_FALSE(readAll(tmp.file("Missing.dat")).has_value());
    // A file this user may not read (the superuser reads any file: it is then read as an
    // ordinary user, to whom the folder is only passable).
    QFile::setPermissions(tmp.file("Data.dat"), QFileDevice::WriteOwner);
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther);
    testsupport::OrdinaryUser user({});
    SKIP_UNLESS_ORDINARY_USER(user);
    EXPECT_TRUE(QFileInfo::exists(tmp.file("Data.dat")));
    EXPECT_FALSE(readAll(tmp.file("Data.dat")).has_value());
}

TEST(RecordFiles, ShortMissingAndNulFilledFilesReadSafely) {
    TempDir tmp;
    struct Case {
        const char* what;
        std::optional<QByteArray> content; // nullopt: no file
        int length;
        int record;
        QByteArray expected; // in Windows-1252
    } cases[] = {
        {"missing", std::nullopt, 15, 1, QByteArray(15, ' ')},
        {"empty", QByteArray(), 15, 1, QByteArray(15, ' ')},
        {"short", QByteArray("French"), 15, 1, QByteArray("French         ")},
        {"nul padded", QByteArray("French") + QByteArray(9, '\0'), 15, 1,
         QByteArray("French") + QByteArray(9, '\0')},
        {"nul filled", QByteArray(13, '\0'), 13, 1, QByteArray(13, '\0')},
        {"second record", QByteArray("AAABBBCC"), 3, 2, QByteArray("BBB")},
        {"cut last record", QByteArray("AAABBBCC"), 3, 3, QByteArray("CC ")},
        {"past the end", QByteArray("AAABBB"), 3, 9, QByteArray("   ")},
        {"record 0", QByteArray("AAABBB"), 3, 0, QByteArray("   ")},
        {"zero length taken as 1", QByteArray("AB"), 0, 2, QByteArray("B")},
        {"code page", QByteArray("\x80\xE9"), 2, 1, QByteArray("\x80\xE9")},
    };
    for (const Case& c : cases) {
        const QString path = tmp.file(QStringLiteral("rec-%1.dat").arg(QString::fromUtf8(c.what)));
        if (c.content)
            testsupport::writeBytes(path, *c.content);
        const RecordFile file(path, c.length);
        EXPECT_EQ(toWindows1252(file.read(c.record)), c.expected) << c.what;
        EXPECT_EQ(QFileInfo::exists(path), c.content.has_value()) << c.what << ": a reader created the file";
    }
    EXPECT_EQ(RecordFile(tmp.file("none.dat"), 13).recordCount(), 0);
    testsupport::writeBytes(tmp.file("count.dat"), "AAABBBC");
    EXPECT_EQ(RecordFile(tmp.file("COUNT.dat"), 3).recordCount(), 3);
}

TEST(RecordFiles, WriteKeepsOtherRecordsByteForByte) {
    TempDir tmp;
    const QString path = tmp.file("StockPath.dat");
    RecordFile file(path, 5);
    QString error;
    ASSERT_TRUE(file.write(QString::fromUtf8("B°"), 2, &error)) << error.toStdString();
    EXPECT_EQ(readRawOrMissing(path), QByteArray("     B\xB0   "));
    ASSERT_TRUE(file.write("A", 1));
    ASSERT_TRUE(file.write("too long text", 3));
    EXPECT_EQ(readRawOrMissing(path), QByteArray("A    B\xB0   too l"));

    // An odd-sized file with NULs: only the record written changes.
    testsupport::writeBytes(path, QByteArray("x\0\0\0\0yy", 7));
    ASSERT_TRUE(RecordFile(tmp.file("STOCKPATH.DAT"), 5).write("Z", 1));
    EXPECT_EQ(readRawOrMissing(path), QByteArray("Z    yy", 7));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("STOCKPATH.DAT")));

    EXPECT_FALSE(file.write("x", 0, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RecordFiles, WriteRefusesToReplaceWhatItCannotRead) {
    TempDir tmp;
    QDir().mkdir(tmp.file("LangSet.dat"));
    QString error;
    EXPECT_FALSE(RecordFile(tmp.file("LangSet.dat"), 15).write("French", 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(tmp.file("LangSet.dat")).isDir());
}

TEST(AtomicWrite, ReplacesContentAndKeepsPermissions) {
    TempDir tmp;
    const QString path = tmp.file("AutoNum.Txt");
    testsupport::writeBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(writeAtomically(path, "new content", &error)) << error.toStdString();
    EXPECT_EQ(readRawOrMissing(path), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(testsupport::entriesOf(tmp.path()), QStringList{"AutoNum.Txt"});

    EXPECT_FALSE(writeAtomically(tmp.file("no/such/folder/x.dat"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeAtomically(tmp.path() + "/", "x", &error));
}

// A laboratory shared by a group: a file that replaces another, written whole or renamed over
// it, keeps that file's mode and group; a new one takes what the umask leaves of 0666. (Any
// group can be given by the superuser; a user gives the groups it is a member of.)
TEST(AtomicWrite, AReplacementKeepsModeAndGroupAndANewFileTakesTheUmask) {
    TempDir tmp;
    const mode_t savedMask = ::umask(002);
    const auto restoreMask = qScopeGuard([savedMask] { ::umask(savedMask); });
    const gid_t group = ::getegid() == 0 ? 64100 : ::getegid();
    const struct {
        const char* writer;
        std::function<bool(const QString& path)> write;
    } writers[] = {
        {"written whole", [](const QString& path) { return writeAtomically(path, "new"); }},
        {"renamed over",
         [&tmp](const QString& path) {
             const QString made = tmp.file("made");
             return makeEmptyFile(made) && renameReplacing(made, path);
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        const QString path = tmp.file("proc1.MDB");
        const QByteArray native = QFile::encodeName(path);
        testsupport::writeBytes(path, "old");
        ASSERT_EQ(::chown(native.constData(), uid_t(-1), group), 0);
        ASSERT_EQ(::chmod(native.constData(), 0660), 0);
        ASSERT_TRUE(w.write(path));
        struct stat st {};
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, group);
    }
    ASSERT_TRUE(makeEmptyFile(tmp.file("new")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(tmp.file("new")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_FALSE(makeEmptyFile(tmp.file("new")));
}

// A disk is full when it has no room left, whatever its size: a small disk nearly empty is not
// (its free room counted in bytes, not blocks), the same disk filled to its last byte is. The
// disk is a small memory file system, which only the superuser can mount.
TEST(Disks, ASmallDiskNearlyEmptyIsNotFullAndFilledItIs) {
    TempDir tmp;
    const QString disk = tmp.file("Disk");
    const testsupport::MemoryDisk memory(disk, "4m");
    SKIP_UNLESS_MOUNTED(memory);
    EXPECT_FALSE(diskFull(disk));
    testsupport::fillDisk(disk);
    EXPECT_TRUE(diskFull(disk));
}

TEST(AtomicWrite, AFaultAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    HookGuard guard;
    const WriteStep steps[] = {WriteStep::Open, WriteStep::Write,  WriteStep::Flush,
                               WriteStep::Sync, WriteStep::Rename, WriteStep::SyncFolder};
    for (const WriteStep failing : steps) {
        TempDir tmp;
        const QString path = tmp.file("CCCert.dat");
        testsupport::writeBytes(path, "00041");
        setWriteFaultHook([failing](WriteStep step) { return step != failing; });
        QString error;
        EXPECT_FALSE(writeAtomically(path, "00042", &error)) << int(failing);
        EXPECT_FALSE(error.isEmpty()) << int(failing);
        // Once renamed the new bytes are in place; the unsynced folder is still reported.
        const QByteArray expected = failing == WriteStep::SyncFolder ? "00042" : "00041";
        EXPECT_EQ(readRawOrMissing(path), expected) << int(failing);
        EXPECT_EQ(testsupport::entriesOf(tmp.path()), QStringList{"CCCert.dat"}) << int(failing);
        setWriteFaultHook({});
    }
}

TEST(AtomicWrite, AProcessKilledWhileSavingLeavesOneWholeVersion) {
    TempDir tmp;
    const QString path = tmp.file("TRCert.dat");
    const QByteArray first(256 * 1024, 'A');
    const QByteArray second = QByteArray(300 * 1024, 'B') + "end";
    ASSERT_TRUE(writeAtomically(path, first));

    for (int round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (long i = 0; i < 100000; ++i) {
                writeAtomically(path, (i % 2) ? first : second);
                if (i == 1) {
                    const char byte = 1;
                    if (::write(ready[1], &byte, 1) != 1)
                        ::_exit(2);
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(1000 + round * 1700));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const QByteArray now = readRawOrMissing(path);
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
    // A killed save may leave its temporary file; never anything but it and the target.
    for (const QString& entry : testsupport::entriesOf(tmp.path()))
        EXPECT_TRUE(entry == "TRCert.dat" || entry.startsWith(".TRCert.dat.tmp-")) << entry.toStdString();
}

TEST(Markers, PresenceInAnyCaseAndRemovalOfEverySpelling) {
    TempDir tmp;
    EXPECT_FALSE(markerPresent(tmp.path(), "LockEnv.dat"));
    ASSERT_TRUE(setMarker(tmp.path(), "LockEnv.dat", true));
    EXPECT_TRUE(markerPresent(tmp.path(), "LOCKENV.DAT"));
    EXPECT_EQ(readRawOrMissing(tmp.file("LockEnv.dat")), QByteArray());

    testsupport::writeBytes(tmp.file("lockenv.dat"), "other spelling");
    ASSERT_TRUE(setMarker(tmp.path(), "LockEnv.dat", false));
    EXPECT_FALSE(markerPresent(tmp.path(), "LockEnv.dat"));
    EXPECT_TRUE(testsupport::entriesOf(tmp.path()).isEmpty());
    EXPECT_TRUE(setMarker(tmp.path(), "LockEnv.dat", false)); // already off

    // An existing spelling is kept when the marker is set again.
    testsupport::writeBytes(tmp.file("SCHECK.DAT"), "");
    ASSERT_TRUE(setMarker(tmp.path(), "SCheck.dat", true, "x"));
    EXPECT_EQ(testsupport::entriesOf(tmp.path()), QStringList{"SCHECK.DAT"});

    QDir().mkdir(tmp.file("BPUnc.dat"));
    EXPECT_FALSE(markerPresent(tmp.path(), "BPUnc.dat"));
    QString error;
    EXPECT_FALSE(setMarker(tmp.path(), "BPUnc.dat", false, {}, &error));
    EXPECT_TRUE(QFileInfo(tmp.file("BPUnc.dat")).isDir());
}

namespace {

TEST(Markers, ALinkIsTheMarkerUnlessItLeadsToAFolder) {
    TempDir tmp;
    QDir().mkdir(tmp.file("Folder"));
    const auto link = [&tmp](const char* target, const char* name) {
        return ::symlink(QFile::encodeName(tmp.file(target)).constData(),
                         QFile::encodeName(tmp.file(name)).constData()) == 0;
    };
    ASSERT_TRUE(link("Folder", "ToFolder.dat"));
    ASSERT_TRUE(link("Gone.dat", "Dangling.dat"));
    EXPECT_FALSE(markerPresent(tmp.path(), "TOFOLDER.DAT"));
    EXPECT_TRUE(markerPresent(tmp.path(), "Dangling.dat"));
}

TEST(FileLocks, OneHolderAtATimeForEverySpellingOfTheName) {
    TempDir tmp;
    QString error;
    auto held = FileLock::acquire(tmp.file("AutoNum.Txt"), &error);
    ASSERT_TRUE(held) << error.toStdString();
    EXPECT_EQ(FileLock::lockFilePath(tmp.file("AUTONUM.TXT")), tmp.file(".autonum.txt.lock"));
    for (const char* spelling : {"AutoNum.Txt", "AUTONUM.TXT", "autonum.txt"})
        EXPECT_FALSE(FileLock::tryAcquire(tmp.file(spelling))) << spelling;
    EXPECT_TRUE(FileLock::tryAcquire(tmp.file("CustAdd.txt")));
    // A bounded wait ends with a reason, never with the lock taken from its holder.
    EXPECT_FALSE(FileLock::acquire(tmp.file("AutoNum.Txt"), &error, std::chrono::milliseconds(30)));
    EXPECT_FALSE(error.isEmpty());
    held->release();
    EXPECT_TRUE(FileLock::tryAcquire(tmp.file("AutoNum.Txt")));
}

TEST(FileLocks, ALockHeldElsewhereAndALockFileThatCannotBeMadeAreToldApart) {
    TempDir tmp;
    auto held = FileLock::tryAcquire(tmp.file("proc3.MDB"));
    ASSERT_TRUE(held);
    const auto busy = FileLock::tryAcquire(tmp.file("PROC3.MDB"));
    EXPECT_TRUE(busy.heldElsewhere());
    EXPECT_FALSE(busy.cannotCreate());

    // A folder this user may only read, whoever the test runs as: nothing holds the lock,
    // and the waiting form gives up at once, saying which folder and what to check.
    const QString folder = QDir(tmp.path()).absolutePath();
    setLockFolderFaultHook([&](const QString& f) { return QDir(f).absolutePath() != folder; });
    const auto guard = qScopeGuard([] { setLockFolderFaultHook({}); });
    common::VirtualClock clock;
    QString error;
    for (const char* name : {"proc4.MDB", "proc3.MDB"}) {
        SCOPED_TRACE(name);
        const auto refused = FileLock::acquire(tmp.file(name), &error, std::chrono::seconds(10), &clock);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.cannotCreate());
        EXPECT_EQ(refused.refusal().unwritable, folder);
        EXPECT_EQ(refused.refusal().reason, qt_error_string(EACCES));
        EXPECT_EQ(error,
                  QStringLiteral("The folder \"%1\" cannot be written (%2). Check that this user may write "
                                 "to that folder (its permissions) and that its drive or share is not "
                                 "mounted read-only.")
                      .arg(folder, qt_error_string(EACCES)));
        EXPECT_EQ(clock.waitedSeconds(), 0.0);
    }
    // A folder that is not there is named as missing.
    setLockFolderFaultHook({});
    const auto missing = FileLock::tryAcquire(tmp.file("Gone/proc5.MDB"));
    ASSERT_TRUE(missing.cannotCreate());
    EXPECT_TRUE(cannotWriteText(missing.refusal())
                    .startsWith(QStringLiteral("the folder \"%1/Gone\" cannot be found").arg(folder)));
    EXPECT_TRUE(cannotWriteCheck(missing.refusal()).contains(QLatin1String("exists")));

    // Real permissions, for a user without the superuser's rights (an ordinary user's, taken
    // when the test runs as root): a folder it may only read, with a lock file made there
    // earlier and without one, names the folder; a lock file it may not even read in a folder it
    // may write (another user's) names the lock file. One it may read but not write (another
    // user's, made under the umask 022) serves it all the same: the lock is taken on it, and
    // held by one holder at a time.
    setLockFolderFaultHook({});
    for (const char* made : {"ReadOnly/proc1.MDB", "Shared/proc3.MDB", "Shared/proc5.MDB"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(tmp.file(made)).path()));
        ASSERT_TRUE(FileLock::tryAcquire(tmp.file(made)));
        ASSERT_TRUE(QFile::setPermissions(FileLock::lockFilePath(tmp.file(made)),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    ASSERT_TRUE(QFile::setPermissions(FileLock::lockFilePath(tmp.file("Shared/proc3.MDB")), {}));
    const auto everyone = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    const auto writable = everyone | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), everyone | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(tmp.file("Shared"), writable));
    ASSERT_TRUE(QFile::setPermissions(tmp.file("ReadOnly"), everyone));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(tmp.file("ReadOnly"), writable); });
    const struct {
        const char* name;
        QString unwritable;
        const char* says;
    } cases[] = {
        {"ReadOnly/proc1.MDB", QDir(tmp.file("ReadOnly")).absolutePath(), "the folder"},
        {"ReadOnly/proc2.MDB", QDir(tmp.file("ReadOnly")).absolutePath(), "the folder"},
        {"Shared/proc3.MDB", FileLock::lockFilePath(tmp.file("Shared/proc3.MDB")), "the file"},
    };
    // Nothing is handed to that user: the folders and the lock files stay the superuser's.
    testsupport::OrdinaryUser user({});
    SKIP_UNLESS_ORDINARY_USER(user);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = FileLock::tryAcquire(tmp.file(c.name));
        ASSERT_TRUE(refused.cannotCreate());
        EXPECT_EQ(refused.refusal().unwritable, c.unwritable);
        EXPECT_EQ(
            cannotWriteText(refused.refusal()),
            QLatin1String(c.says) +
                QStringLiteral(" \"%1\" cannot be written (%2)").arg(c.unwritable, qt_error_string(EACCES)));
    }
    {
        auto taken = FileLock::tryAcquire(tmp.file("Shared/proc5.MDB"));
        ASSERT_TRUE(taken) << "a lock file this user may only read";
        EXPECT_TRUE(FileLock::tryAcquire(tmp.file("Shared/PROC5.MDB")).heldElsewhere());
    }
    EXPECT_TRUE(FileLock::tryAcquire(tmp.file("Shared/proc5.MDB")));
}

// What these programs make in a folder its group may write is the group's to write too,
// whatever the umask (the common 022 among them): a lock file, a file written whole or made
// empty, a folder (and the folders above it); each with the folder's group. In a folder its
// group may not write, what the umask gives; a lock file serving a file its group may write is
// its group's to write all the same, one serving a file only its owner may write is not.
TEST(SharedModes, WhatIsMadeInAGroupsFolderIsTheGroupsToWriteWhateverTheUmask) {
    TempDir tmp;
    const mode_t savedMask = ::umask(022);
    const auto restoreMask = qScopeGuard([savedMask] { ::umask(savedMask); });
    // The superuser may give any group; an ordinary user its own.
    const gid_t group = ::getegid() == 0 ? 64100 : ::getegid();
    const QString shared = tmp.file("Shared");
    const QString own = tmp.file("Own");
    for (const auto& [folder, mode] : {std::pair{shared, 02775}, std::pair{own, 0755}}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
    }
    testsupport::writeBytes(own + "/Served.MDB", "");
    ASSERT_EQ(::chmod(QFile::encodeName(own + "/Served.MDB").constData(), 0664), 0);
    testsupport::writeBytes(own + "/Private.MDB", "");
    ASSERT_EQ(::chmod(QFile::encodeName(own + "/Private.MDB").constData(), 0644), 0);
    const auto lockFor = [](const QString& served) {
        return FileLock::tryAcquire(served) ? FileLock::lockFilePath(served) : QString();
    };
    const auto written = [](const QString& path) { return writeAtomically(path, "new") ? path : QString(); };
    const auto folderMade = [](const QString& path) { return makeFolders(path) ? path : QString(); };
    const struct {
        const char* what;
        QString made; // empty: it could not be made
        mode_t mode;
    } cases[] = {
        {"lock file", lockFor(shared + "/proc1.MDB"), 0664},
        {"file written whole", written(shared + "/AutoNum.Txt"), 0664},
        {"empty file", makeEmptyFile(shared + "/proc2.MDB") ? shared + "/proc2.MDB" : QString(), 0664},
        {"folder", folderMade(shared + "/Customer PDF Certificates"), 02775},
        {"folder and the one above", folderMade(shared + "/Archive/2026"), 02775},
        {"file written whole", written(own + "/AutoNum.Txt"), 0644},
        {"folder", folderMade(own + "/Customer PDF Certificates"), 0755},
        {"lock file", lockFor(own + "/proc3.MDB"), 0644},
        {"lock file of a file its group may write", lockFor(own + "/Served.MDB"), 0664},
        {"lock file of a file only its owner may write", lockFor(own + "/Private.MDB"), 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.made.isEmpty());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.made).constData(), &st), 0) << c.made.toStdString();
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.made.toStdString();
        EXPECT_EQ(st.st_gid, group) << c.made.toStdString();
    }
    struct stat above {};
    ASSERT_EQ(::stat(QFile::encodeName(shared + "/Archive").constData(), &above), 0);
    EXPECT_EQ(above.st_mode & 07777, 02775u);
}

// A lock file that is open but that the system will not lock (a network share without its
// lock service: ENOLCK; no memory for it) is held by nobody: it is refused at once, naming the
// lock file and the system's reason, never as held by another program. Another holder and an
// interrupted try still count as held, and are waited for.
TEST(FileLocks, ALockTheSystemRefusesIsToldApartFromOneHeldElsewhere) {
    TempDir tmp;
    int refuseWith = 0;
    setLockFaultHook([&](const QString&) { return refuseWith; });
    const auto guard = qScopeGuard([] { setLockFaultHook({}); });
    common::VirtualClock clock;
    for (const int code : {ENOLCK, ENOMEM, EBADF}) {
        SCOPED_TRACE(code);
        refuseWith = code;
        QString error;
        const auto refused =
            FileLock::acquire(tmp.file("AutoNum.Txt"), &error, std::chrono::seconds(10), &clock);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.cannotLock());
        EXPECT_FALSE(refused.heldElsewhere());
        const QString lockFile = tmp.file(".autonum.txt.lock");
        EXPECT_EQ(refused.refusal().lockFile, lockFile);
        EXPECT_EQ(refused.refusal().unwritable, lockFile);
        EXPECT_EQ(refused.refusal().code, code);
        EXPECT_EQ(refused.refusal().reason, qt_error_string(code));
        EXPECT_EQ(error,
                  QStringLiteral("The file \"%1\" cannot be locked (%2). Check that the drive or share "
                                 "of its folder keeps file locks (on a network share, that its lock "
                                 "service is running), then try again.")
                      .arg(lockFile, qt_error_string(code)));
        EXPECT_EQ(clock.waitedSeconds(), 0.0);
        EXPECT_TRUE(FileLock::tryAcquire(tmp.file("Other.txt")).cannotLock());
    }
    for (const int code : {EWOULDBLOCK, EINTR}) {
        SCOPED_TRACE(code);
        refuseWith = code;
        const auto busy = FileLock::tryAcquire(tmp.file("AutoNum.Txt"));
        EXPECT_TRUE(busy.heldElsewhere());
        EXPECT_FALSE(busy.cannotLock());
    }
    refuseWith = 0;
    EXPECT_TRUE(FileLock::tryAcquire(tmp.file("AutoNum.Txt")));
}

TEST(FileLocks, AWaitForAHeldLockPausesOnTheClockItIsGiven) {
    TempDir tmp;
    auto held = FileLock::acquire(tmp.file("AutoNum.Txt"));
    ASSERT_TRUE(held);
    // Ten seconds on a virtual clock: the wait costs nothing, and its retries slow down to
    // one every 20 ms instead of spinning.
    common::VirtualClock clock;
    QString error;
    EXPECT_FALSE(FileLock::acquire(tmp.file("AutoNum.Txt"), &error, std::chrono::seconds(10), &clock));
    EXPECT_EQ(error, QString("\"%1\" is locked by another program.").arg(tmp.file("AutoNum.Txt")));
    EXPECT_GE(clock.waitedSeconds(), 10.0);
    EXPECT_LT(clock.waitedSeconds(), 10.03);
    EXPECT_GE(clock.pauseCount(), 500);
    EXPECT_LE(clock.pauseCount(), 512);
    held->release();
    EXPECT_TRUE(FileLock::acquire(tmp.file("AutoNum.Txt"), &error, std::chrono::seconds(10), &clock));
    EXPECT_LE(clock.pauseCount(), 512);
}

TEST(FileLocks, AWaitingWriterRetriesUntilTheHolderReleases) {
    TempDir tmp;
    auto held = FileLock::acquire(tmp.file("CustAdd.txt"));
    ASSERT_TRUE(held);
    int taken[2];
    ASSERT_EQ(::pipe(taken), 0);
    // The child waits for the lock; it can only get it after the parent releases it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(taken[0]);
        const auto lock = FileLock::acquire(tmp.file("CustAdd.txt"));
        (void)!::write(taken[1], lock ? "L" : "E", 1);
        ::_exit(0);
    }
    ::close(taken[1]);
    held->release();
    char state = 0;
    EXPECT_EQ(::read(taken[0], &state, 1), 1);
    ::close(taken[0]);
    EXPECT_EQ(state, 'L');
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
}

TEST(FileLocks, AClaimRemovedByItsHolderIsTakenAfreshByTheNext) {
    TempDir tmp;
    auto claim = FileLock::acquire(tmp.file("proc4.MDB"));
    ASSERT_TRUE(claim);
    EXPECT_TRUE(QFileInfo::exists(tmp.file(".proc4.mdb.lock")));
    claim->releaseAndRemove();
    EXPECT_FALSE(QFileInfo::exists(tmp.file(".proc4.mdb.lock")));
    auto next = FileLock::tryAcquire(tmp.file("proc4.MDB"));
    ASSERT_TRUE(next);
    EXPECT_FALSE(FileLock::tryAcquire(tmp.file("proc4.MDB")));
}

// A name looked for in a folder that is written as on disk lists that folder alone; a
// folder written in another case is walked part by part from the top.
TEST(Lookups, OnlyTheFoldersThatDifferAreListed) {
    TempDir tmp;
    testsupport::writeBytes(tmp.file("Lab/Certificates/userdb.mdb"), "x");
    QStringList listed;
    setListFaultHook([&listed](const QString& folder) {
        listed << folder;
        return true;
    });
    const Lookup inExactFolder = lookup(tmp.file("Lab/Certificates"), "UserDB.MDB");
    const QStringList listedForExactFolder = listed;
    listed.clear();
    const Lookup inOtherCaseFolder = lookup(tmp.file("Lab/CERTIFICATES"), "USERDB.mdb");
    setListFaultHook({});
    EXPECT_EQ(inExactFolder.path, tmp.file("Lab/Certificates/userdb.mdb"));
    EXPECT_EQ(listedForExactFolder, QStringList{tmp.file("Lab/Certificates")});
    EXPECT_EQ(inOtherCaseFolder.path, tmp.file("Lab/Certificates/userdb.mdb"));
    EXPECT_EQ(listed, (QStringList{tmp.file("Lab"), tmp.file("Lab/Certificates")}));
}

} // namespace

namespace {

TEST(Lookups, AFolderThatCannotBeListedIsUnknownNeverMissing) {
    TempDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("Lab/Certificates"));
    testsupport::writeBytes(tmp.file("Lab/Certificates/userdb.mdb"), "x");
    const QString certificates = tmp.file("Lab/Certificates");
    struct Case {
        const char* what;
        QString folder, name;
        QString unlistable; // the folder whose listing fails, if any
        Presence expected;
    } cases[] = {
        {"exact name", certificates, "userdb.mdb", {}, Presence::Found},
        {"other case", certificates, "UserDB.MDB", {}, Presence::Found},
        {"absent", certificates, "Qref.MDB", {}, Presence::Missing},
        // An exact name is found without listing its folder.
        {"exact name, folder unlistable", certificates, "userdb.mdb", certificates, Presence::Found},
        {"other case, folder unlistable", certificates, "UserDB.MDB", certificates, Presence::Unknown},
        {"absent, folder unlistable", certificates, "Qref.MDB", certificates, Presence::Unknown},
        {"parent unlistable", tmp.file("Lab/CERTIFICATES"), "userdb.mdb", tmp.file("Lab"), Presence::Unknown},
    };
    for (const Case& c : cases) {
        const QString unlistable = c.unlistable;
        setListFaultHook([unlistable](const QString& folder) { return folder != unlistable; });
        const Lookup found = lookup(c.folder, c.name);
        setListFaultHook({});
        EXPECT_EQ(found.presence, c.expected) << c.what;
        EXPECT_EQ(found.error.isEmpty(), c.expected != Presence::Unknown) << c.what;
        EXPECT_EQ(found.path.isEmpty(), c.expected != Presence::Found) << c.what;
    }
}

} // namespace

namespace {

TEST(Names, UsableAsAFileNameOfItsOwn) {
    const std::pair<QString, bool> cases[] = {
        {"P0000001", true},
        {QString::fromUtf8("Prüfling-É"), true},
        {QString::fromUtf8("P\U0001D400"), true}, // a letter outside the Basic Multilingual Plane, whole
        {".", false},
        {"..", false},
        {"...", true},
        {QString::fromUtf8("P\u200E1"), false},    // left-to-right mark
        {QString::fromUtf8("P\u202E1"), false},    // right-to-left override
        {QString::fromUtf8("P\u200D1"), false},    // zero-width joiner
        {QString::fromUtf8("P\uFEFF1"), false},    // zero-width no-break space
        {QString::fromUtf8("P\U000E0041"), false}, // a tag character: a format character past the plane
        {QString::fromUtf8("P\u20281"), false},    // line separator
        {QString::fromUtf8("P\u20291"), false},    // paragraph separator
        {QString::fromUtf8("P\u00A01"), true},     // a no-break space is seen
        {QStringLiteral("a\nb"), false},           // a line feed breaks a list's line
        {QStringLiteral("a\rb"), false},           // a carriage return
        {QStringLiteral("a\tb"), false},           // a tab
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false}, // NUL
        {QStringLiteral("a\x7f"), false},                              // delete
        {QString::fromUtf8("a\u0085b"), false},       // next line, a control of the upper half
        {QStringLiteral("P") + QChar(0xD835), false}, // high half alone
        {QChar(0xDC00) + QStringLiteral("P"), false}, // low half alone
    };
    for (const auto& [name, usable] : cases)
        EXPECT_EQ(usableAsFileName(name), usable) << name.toStdString();
}

} // namespace

namespace {

void makeOld(const QString& path, int minutes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutes),
                                 QFileDevice::FileModificationTime));
}

// A writer that holds the file's lock, which every writer of the file takes, removes a killed
// writer's temporary at once, however young: no other writer can be in the middle of writing
// it. One without the lock leaves a young one, whose writer may still be about to lock it.
TEST(AtomicWrite, StaleTemporariesOfKilledWritersGoWithTheNextWriteOfTheFile) {
    struct Entry {
        const char* name;
        int ageMinutes;
        bool locked;
        bool removed;          // by a write without the file's lock
        bool removedUnderLock; // by a write that holds it
    } entries[] = {
        {".AutoNum.Txt.tmp-abc123", 10, false, true, true},   // left by a killed writer
        {".autonum.txt.tmp-def456", 10, false, true, true},   // another spelling of the same file
        {".AutoNum.Txt.tmp-ghi789", 1, false, false, true},   // young: its writer may still run
        {".AutoNum.Txt.tmp-jkl012", 10, true, false, false},  // a live writer holds it
        {".CustAdd.txt.tmp-mno345", 10, false, false, false}, // another file's: left to its writer
        {"AutoNum.Txt.bak", 10, false, false, false},         // not of the suite's naming
    };
    for (const bool underLock : {false, true}) {
        SCOPED_TRACE(underLock ? "under the file's lock" : "without it");
        TempDir tmp;
        std::vector<int> held;
        for (const Entry& e : entries) {
            testsupport::writeBytes(tmp.file(e.name), "partial");
            makeOld(tmp.file(e.name), e.ageMinutes);
            if (e.locked) {
                const int fd = ::open(QFile::encodeName(tmp.file(e.name)).constData(), O_RDONLY);
                ASSERT_GE(fd, 0);
                markTemporaryInUse(fd);
                held.push_back(fd);
            }
        }
        std::optional<FileLock> lock;
        if (underLock) {
            auto taken = FileLock::tryAcquire(tmp.file("AUTONUM.TXT"));
            ASSERT_TRUE(taken);
            lock.emplace(std::move(*taken));
            EXPECT_TRUE(FileLock::heldHere(tmp.file("AutoNum.Txt")));
        }
        ASSERT_TRUE(writeAtomically(tmp.file("AutoNum.Txt"), "P0000004"));
        for (const Entry& e : entries)
            EXPECT_EQ(QFileInfo::exists(tmp.file(e.name)), !(underLock ? e.removedUnderLock : e.removed))
                << e.name;
        for (const int fd : held)
            ::close(fd);
        lock.reset();
        EXPECT_FALSE(FileLock::heldHere(tmp.file("AutoNum.Txt")));
    }
}

} // namespace

TEST(ListItemsTest, CommasAndLinesEndItemsQuotesKeepThem) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"Checked, Adjusted", {"Checked", "Adjusted"}},
        {"One\r\nTwo\r\n", {"One", "Two"}},
        {"\"Cleaned, checked\",Sealed", {"Cleaned, checked", "Sealed"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(common::files::listItems(QString::fromLatin1(c.text)), c.items);
    }
}

namespace {

// A listing made once answers every name as resolve() does, and lists its folder once.
TEST(FolderListings, FindEveryNameAsResolveDoesListingTheFolderOnce) {
    TempDir tmp;
    for (const char* name : {"PROC1.MDB", "proc1.mdb", "Proc2.Mdb", "proc3.MDB", "PROC3.mdb", "proc30.mdb",
                             "SCheck.dät", "\u017Fcheck.dat", "Qref.MDB"})
        testsupport::writeBytes(tmp.file(QString::fromUtf8("Lab/Procedures/") + QString::fromUtf8(name)),
                                "-");
    QStringList listed;
    setListFaultHook([&listed](const QString& folder) {
        listed << folder;
        return true;
    });
    // The folder asked for in another case is found as lookupPath() finds it.
    const FolderListing listing(tmp.file("Lab/PROCEDURES"));
    const QStringList listedByListing = listed;
    const char* const names[] = {"PROC1.MDB",  "proc1.mdb",  "pRoC1.mDb",  "proc2.mdb", "PROC3.MDB",
                                 "proc3.mdb",  "Proc3.Mdb",  "PROC30.MDB", "proc4.mdb", "proc3",
                                 "SCHECK.DÄT", "scheck.dat", "qref.mdb"};
    // Each name answered twice: by a pass over the listed bytes (the first look-ups of a
    // listing, here a copy of it for each name), and from the index a listing makes once it has
    // answered a few.
    std::vector<std::tuple<QString, Lookup, QStringList>> answers;
    for (const char* name : names) {
        const FolderListing fresh = listing;
        answers.emplace_back(QString::fromUtf8(name), fresh.find(QString::fromUtf8(name)),
                             fresh.spellings(QString::fromUtf8(name)));
    }
    for (int i = 0; i <= FolderListing::kLookupsBeforeIndex; ++i)
        listing.find(QStringLiteral("warm"));
    for (const char* name : names)
        answers.emplace_back(QString::fromUtf8(name), listing.find(QString::fromUtf8(name)),
                             listing.spellings(QString::fromUtf8(name)));
    const QStringList listedByFind = listed.mid(listedByListing.size());
    setListFaultHook({});

    EXPECT_EQ(listedByListing, (QStringList{tmp.file("Lab"), tmp.file("Lab/Procedures")}));
    EXPECT_TRUE(listedByFind.isEmpty()) << listedByFind.join(", ").toStdString();
    const QStringList onDisk = QDir(tmp.file("Lab/Procedures")).entryList(QDir::Files);
    for (const auto& [name, found, spellings] : answers) {
        const auto expected = resolve(tmp.file("Lab/Procedures"), name);
        EXPECT_EQ(found.presence, expected ? Presence::Found : Presence::Missing) << name.toStdString();
        EXPECT_EQ(found.path, expected.value_or(QString())) << name.toStdString();
        EXPECT_TRUE(found.error.isEmpty()) << name.toStdString();
        QStringList same;
        for (const QString& listedName : onDisk)
            if (listedName.compare(name, Qt::CaseInsensitive) == 0)
                same << listedName;
        same.sort();
        EXPECT_EQ(spellings, same) << name.toStdString();
    }
    // Spot checks of the rule itself: the exact name first, then the first in name order.
    EXPECT_EQ(listing.find("proc1.mdb").path, tmp.file("Lab/Procedures/proc1.mdb"));
    EXPECT_EQ(listing.find("Proc3.Mdb").path, tmp.file("Lab/Procedures/PROC3.mdb"));
    EXPECT_EQ(listing.find("proc4.mdb").presence, Presence::Missing);
    // A name with more than one part is looked up on disk.
    EXPECT_EQ(listing.find("../procedures/QREF.mdb").presence, Presence::Found);
}

// A run that lists the folder once and then renames and removes files in it: the listing
// follows its owner's changes, and a removal takes every spelling, listed or not.
TEST(FolderListings, FollowTheOwnersChangesAndRemoveEverySpelling) {
    TempDir tmp;
    for (const char* name : {"proc5.mdb", "PROC5.new", "proc5.NEW", "Proc5.New", "proc6.mdb"})
        testsupport::writeBytes(tmp.file(QStringLiteral("Procs/") + QLatin1String(name)), "-");
    FolderListing listing(tmp.file("Procs"));
    EXPECT_EQ(listing.folder(), tmp.file("Procs"));
    EXPECT_EQ(listing.spellings("PROC5.NEW"), (QStringList{"PROC5.new", "Proc5.New", "proc5.NEW"}));

    // Made by another run after the listing, under the name this code gives it.
    testsupport::writeBytes(tmp.file("Procs/proc5.new"), "-");
    ASSERT_TRUE(removeListedFile(listing, "proc5.new"));
    EXPECT_EQ(QDir(tmp.file("Procs")).entryList(QDir::Files), (QStringList{"proc5.mdb", "proc6.mdb"}));
    EXPECT_EQ(listing.find("proc5.NEW").presence, Presence::Missing);
    EXPECT_TRUE(listing.spellings("proc5.new").isEmpty());
    // Nothing of the name at all is not a failure.
    EXPECT_TRUE(removeListedFile(listing, "proc7.new"));

    // Names the owner gave files: found by the rule, the first spelling in name order.
    listing.noteAdded("proc5.BAK");
    listing.noteAdded("PROC5.bak");
    EXPECT_EQ(listing.find("proc5.bak").path, tmp.file("Procs/PROC5.bak"));
    EXPECT_EQ(listing.find("proc5.BAK").path, tmp.file("Procs/proc5.BAK"));
    listing.noteRemoved("PROC5.bak");
    EXPECT_EQ(listing.find("proc5.bak").path, tmp.file("Procs/proc5.BAK"));
    listing.noteRemoved("proc5.mdb");
    EXPECT_EQ(listing.find("PROC5.MDB").presence, Presence::Missing);
    EXPECT_EQ(listing.find("proc6.MDB").presence, Presence::Found);

    // A folder of the name is not removed, and says why.
    QDir().mkpath(tmp.file("Procs/proc8.new"));
    FolderListing again(tmp.file("Procs"));
    QString error;
    EXPECT_FALSE(removeListedFile(again, "PROC8.NEW", &error));
    EXPECT_TRUE(error.contains("proc8.new")) << error.toStdString();
    EXPECT_EQ(again.find("proc8.new").presence, Presence::Found);
}

TEST(FolderListings, AFolderMissingOrUnlistableAnswersForEveryName) {
    TempDir tmp;
    testsupport::writeBytes(tmp.file("Lab/Procedures/proc1.mdb"), "-");
    const FolderListing absent(tmp.file("Lab/Nowhere"));
    EXPECT_EQ(absent.find("proc1.mdb").presence, Presence::Missing);
    EXPECT_TRUE(absent.find("proc1.mdb").error.isEmpty());

    const QString unlistable = tmp.file("Lab/Procedures");
    setListFaultHook([unlistable](const QString& folder) { return folder != unlistable; });
    const FolderListing listing(unlistable);
    setListFaultHook({});
    for (const char* name : {"proc1.mdb", "PROC1.MDB", "proc2.mdb"}) {
        const Lookup found = listing.find(name);
        EXPECT_EQ(found.presence, Presence::Unknown) << name;
        EXPECT_FALSE(found.error.isEmpty()) << name;
    }
}

} // namespace

namespace {

// Records the folders listed while it lives.
struct ListingRecorder {
    QStringList listed;
    ListingRecorder() {
        setListFaultHook([this](const QString& folder) {
            listed << folder;
            return true;
        });
    }
    ~ListingRecorder() { setListFaultHook({}); }
};

// A burst of look-ups under kept listings answers each name as resolve() does on its own,
// and lists each folder once however many names are missing there.
TEST(KeptListingsTest, EachFolderIsListedOnceAndAnswersAsResolveDoes) {
    TempDir tmp;
    for (const char* name : {"ZynInit.MDB", "DSET.DAT", "options.dat", "Options.DAT", "Languages/French.mdb"})
        testsupport::writeBytes(tmp.file(QStringLiteral("Lab/Programs/") + QLatin1String(name)), "-");
    const QString programs = tmp.file("Lab/Programs");
    const QStringList names{"ZynInit.MDB",          "zyninit.mdb",     "DSet.dat",
                            "OPTIONS.DAT",          "NoConPrompt.dat", "UncWriteMode.dat",
                            "languages/FRENCH.MDB", "Nowhere/x.dat"};
    QList<std::optional<QString>> alone;
    for (const QString& name : names)
        alone.push_back(resolve(programs, name));

    ListingRecorder recorder;
    {
        const KeptListings kept;
        for (int round = 0; round < 3; ++round) {
            const KeptListings nested; // shares the outer one's listings
            for (qsizetype i = 0; i < names.size(); ++i)
                EXPECT_EQ(resolve(programs, names[i]), alone[i]) << names[i].toStdString();
        }
        EXPECT_EQ(lookup(programs, "NOCONPROMPT.DAT").presence, Presence::Missing);
    }
    recorder.listed.sort();
    EXPECT_EQ(recorder.listed, (QStringList{programs, programs + "/Languages"}));

    // Once the last one has ended, a look-up lists the folder again.
    recorder.listed.clear();
    EXPECT_FALSE(markerPresent(programs, "NoConPrompt.dat"));
    EXPECT_EQ(recorder.listed, QStringList{programs});
}

// What the file layer writes, renames or removes while listings are kept is seen at once, in
// any spelling; a removal of every spelling ends. What others make is seen under the name
// as written, and in another spelling once the listings are forgotten.
TEST(KeptListingsTest, ChangesAreSeenAsTheyHappen) {
    TempDir tmp;
    const QString folder = tmp.path();
    testsupport::writeBytes(tmp.file("lockenv.dat"), "-");
    testsupport::writeBytes(tmp.file("LOCKENV.DAT"), "-");
    const KeptListings kept;
    EXPECT_FALSE(markerPresent(folder, "UncWriteMode.dat"));

    ASSERT_TRUE(setMarker(folder, "uncwritemode.DAT", true));
    EXPECT_TRUE(markerPresent(folder, "UncWriteMode.dat"));
    ASSERT_TRUE(setMarker(folder, "UncWriteMode.dat", false));
    EXPECT_FALSE(markerPresent(folder, "uncwritemode.dat"));

    EXPECT_TRUE(markerPresent(folder, "LockEnv.dat"));
    QString error;
    EXPECT_TRUE(removeFile(join(folder, "LockEnv.dat"), &error)) << error.toStdString();
    EXPECT_FALSE(markerPresent(folder, "LockEnv.dat"));
    EXPECT_TRUE(testsupport::entriesOf(folder).isEmpty());

    ASSERT_TRUE(writeAtomically(join(folder, "DSet.dat"), "Maker"));
    ASSERT_TRUE(renameReplacing(join(folder, "DSet.dat"), join(folder, "dset.DAT")));
    EXPECT_EQ(resolve(folder, "DSET.DAT"), join(folder, "dset.DAT"));

    EXPECT_FALSE(markerPresent(folder, "PlaySounds.dat"));
    testsupport::writeBytes(tmp.file("NoConPrompt.dat"), "");
    testsupport::writeBytes(tmp.file("playsounds.dat"), "");
    EXPECT_TRUE(markerPresent(folder, "NoConPrompt.dat"));
    KeptListings::forget();
    EXPECT_TRUE(markerPresent(folder, "PlaySounds.dat"));
}

} // namespace
