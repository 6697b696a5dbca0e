// The archive of the system data: every file present and equal, each skipped step reported,
// and database copies that are one committed state of their source.
#include "setup/core/SystemArchive.h"
#include "common/db/Backup.h"
#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "common/schema/DatabaseDump.h"

#include "MemoryDisk.h"
#include "OrdinaryUser.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>

using namespace bramik;

namespace {

const QDateTime kNow(QDate(2026, 1, 5), QTime(14, 3, 7));

class RecordingArchiveView : public ArchiveView {
public:
    void showStep(const QString& text) override { steps << text; }
    void showAction(const QString& text) override {
        if (!text.isEmpty())
            actions << text;
    }
    bool retry(const QString& message) override {
        failures << message;
        return onFailure ? onFailure() : false;
    }
    QStringList steps, actions, failures;
    std::function<bool()> onFailure;
};

struct ArchiveLab {
    testsupport::TempDir dir;
    ArchiveFolders folders;
    // The laboratory in `at`, or in a folder of its own.
    explicit ArchiveLab(const QString& at = {}) {
        const QString root = at.isEmpty() ? dir.path() : at;
        for (const char* f : {"Programs", "Certificates", "Uncertainties", "Templates", "Evaluations"})
            QDir().mkpath(root + "/" + f);
        EXPECT_TRUE(common::schema::CreateSetupFile(root + "/Programs").ok);
        EXPECT_TRUE(common::schema::CreateUncertaintyFile(root + "/Uncertainties", "01 Calibrator").ok);
        testsupport::writeBytes(root + "/Uncertainties/notes.txt", "notes");
        testsupport::writeBytes(root + "/Templates/DCV Source.mdb.txt", "not a database");
        folders = {root + "/Programs",  root + "/Certificates", root + "/Uncertainties",
                   root + "/Templates", root + "/Evaluations",  QStringLiteral("ANALYST")};
    }
    QString at(const QString& relative) const {
        return QFileInfo(folders.setupFolder).path() + "/" + relative;
    }
};

// A file's bytes, told apart by their digest.
QString digestOf(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(testsupport::readBytes(path), QCryptographicHash::Sha1).toHex().left(12));
}

// Every file and folder below `root` (the disk's filler aside), each file with its bytes' digest.
QStringList treeOf(const QString& root) {
    QStringList tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative != QLatin1String("filler"))
            tree << relative + (it.fileInfo().isFile() ? " " + digestOf(path) : QString());
    }
    tree.sort();
    return tree;
}

} // namespace

TEST(SystemArchive, EveryFileIsArchivedAndEqual) {
    ArchiveLab lab;
    RecordingArchiveView view;
    const ArchiveReport report = ArchiveSystemData(lab.folders, kNow, view);
    EXPECT_TRUE(report.complete()) << report.skipped.join("\n").toStdString();
    EXPECT_EQ(report.name, QStringLiteral("Archive 2026-01-05 - 14.03.07 - ANALYST"));
    EXPECT_EQ(report.setupArchive, lab.at("Programs/" + report.name));
    EXPECT_EQ(view.steps,
              (QStringList{"Archiving...Traceable Instruments", "Archiving...Uncertainty Files",
                           "Archiving...Uncertainty Templates", "Archiving...Uncertainty Evaluations"}));
    EXPECT_EQ(common::schema::dumpDatabaseFile(lab.at("Programs/" + report.name + "/ZynInit [Local].mdb")),
              common::schema::dumpDatabaseFile(lab.at("Programs/ZynInit.MDB")));
    EXPECT_EQ(common::schema::dumpDatabaseFile(lab.at("Uncertainties/" + report.name + "/01 Calibrator.MDB")),
              common::schema::dumpDatabaseFile(lab.at("Uncertainties/01 Calibrator.MDB")));
    EXPECT_EQ(testsupport::readBytes(lab.at("Uncertainties/" + report.name + "/notes.txt")), "notes");
    EXPECT_EQ(testsupport::readBytes(lab.at("Templates/" + report.name + "/DCV Source.mdb.txt")),
              "not a database");
    EXPECT_TRUE(QDir(lab.at("Evaluations/" + report.name)).isEmpty());

    // A second archive: the earlier one is a folder and is not copied again.
    RecordingArchiveView second;
    const ArchiveReport again = ArchiveSystemData(lab.folders, kNow.addSecs(1), second);
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(QDir(lab.at("Uncertainties/" + again.name)).entryList(QDir::Files).size(), 2);
}

TEST(SystemArchive, SkippedStepsAreReportedAndRetriesCarryOn) {
    ArchiveLab lab;
    QDir(lab.at("Evaluations")).removeRecursively();
    RecordingArchiveView view;
    ArchiveReport report = ArchiveSystemData(lab.folders, kNow, view);
    ASSERT_EQ(report.skipped.size(), 2); // the evaluations' archive folder and their list
    EXPECT_TRUE(report.skipped[1].startsWith("the list of " + lab.at("Evaluations")));
    EXPECT_FALSE(report.complete());

    // The same second again: the folders exist; Cancel lets the copies go into them.
    RecordingArchiveView same;
    report = ArchiveSystemData(lab.folders, kNow, same);
    EXPECT_TRUE(same.failures.front().contains("exists already"));
    EXPECT_TRUE(QFileInfo::exists(lab.at("Programs/" + report.name + "/ZynInit [Local].mdb")));

    // Retry after the cause is mended archives the step.
    RecordingArchiveView mended;
    mended.onFailure = [&] { return QDir().mkpath(lab.at("Evaluations")); };
    report = ArchiveSystemData(lab.folders, kNow.addSecs(5), mended);
    EXPECT_TRUE(report.complete()) << report.skipped.join("\n").toStdString();
}

// Folders this user may only read: each archive folder that cannot be made is asked about once,
// with the system's reason, and what was to be copied into it is reported as not archived,
// without a question for each file.
TEST(SystemArchive, AnArchiveFolderThatCannotBeMadeIsAskedAboutOnceWithTheSystemsReason) {
    ArchiveLab lab;
    testsupport::writeBytes(lab.at("Uncertainties/more notes.txt"), "more");
    testsupport::OrdinaryUser user({lab.dir.path()});
    SKIP_UNLESS_ORDINARY_USER(user);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const char* f : {"Programs", "Uncertainties", "Templates", "Evaluations"})
        ASSERT_TRUE(QFile::setPermissions(lab.at(f), readOnly)) << f;
    RecordingArchiveView view;
    const ArchiveReport report = ArchiveSystemData(lab.folders, kNow, view);
    const auto archive = [&](const char* folder) { return lab.at(QString(folder) + "/" + report.name); };
    QStringList asked;
    for (const char* folder : {"Programs", "Uncertainties", "Templates", "Evaluations"})
        asked << QStringLiteral("The folder \"%1\" could not be created (Permission denied).")
                     .arg(archive(folder));
    EXPECT_EQ(view.failures.join('\n').toStdString(), asked.join('\n').toStdString());
    const QString notMade = QStringLiteral(" (the archive folder was not made)");
    const QStringList notArchived{"the archive folder " + archive("Programs") + " (" + asked[0] + ")",
                                  "the setup database" + notMade,
                                  "the archive folder " + archive("Uncertainties") + " (" + asked[1] + ")",
                                  "the 3 files of " + lab.at("Uncertainties") + notMade,
                                  "the archive folder " + archive("Templates") + " (" + asked[2] + ")",
                                  "the file " + lab.at("Templates/DCV Source.mdb.txt") + notMade,
                                  "the archive folder " + archive("Evaluations") + " (" + asked[3] + ")"};
    EXPECT_EQ(report.skipped.join('\n').toStdString(), notArchived.join('\n').toStdString());
}

// A disk without room stops the archive at the first copy that finds none, with no question:
// the one text says which disk is full, what of the archive is kept and that the system data
// was left unchanged; the archive folders it made and left empty are gone. Filled to the last
// byte, the setup database's copy finds none; with more than the room a full disk is judged by
// but less than an uncertainty file, that file's copy, by what the engine says.
TEST(SystemArchive, AFullDiskStopsTheArchiveSaysSoOnceAndLeavesNoEmptyArchiveFolder) {
    const QString check = QStringLiteral("Free some space on that disk, then try again.");
    struct Case {
        const char* what;
        qint64 padding;   // bytes the uncertainty file holds besides its tables
        qint64 left;      // bytes left free on the disk
        QStringList kept; // the archive's files kept, below the laboratory
    } cases[] = {
        {"full", 0, 0, {}},
        {"nearly full", 2600000, 1600000, {"Programs/%1", "Programs/%1/ZynInit [Local].mdb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir outer;
        const QString disk = outer.file("Disk");
        const testsupport::MemoryDisk memory(disk, "8m");
        SKIP_UNLESS_MOUNTED(memory);
        ArchiveLab lab(disk);
        if (c.padding > 0)
            common::db::Database::open(lab.at("Uncertainties/01 Calibrator.MDB"))
                .exec(QStringLiteral("CREATE TABLE Padding (Bytes BINARY); INSERT INTO Padding VALUES "
                                     "(randomblob(%1))")
                          .arg(c.padding));
        const QStringList before = treeOf(disk);
        testsupport::fillDisk(disk, c.left);
        RecordingArchiveView view;
        const ArchiveReport report = ArchiveSystemData(lab.folders, kNow, view);
        EXPECT_TRUE(view.failures.isEmpty()) << view.failures.join('\n').toStdString();
        EXPECT_FALSE(report.complete());
        const QString archive = QStringLiteral("the archive \"%1\" ").arg(report.name);
        const QString kept = lab.at(QStringLiteral("Programs/") + report.name);
        EXPECT_EQ(report.diskFull.toStdString(),
                  QStringLiteral("The disk holding the folder \"%1\" is full: %2; the system data was left "
                                 "unchanged. %3")
                      .arg(lab.at(c.kept.isEmpty() ? "Programs" : "Uncertainties"),
                           c.kept.isEmpty()
                               ? archive + "was not made"
                               : archive + "was stopped part way (what it holds is in \"" + kept + "\")",
                           check)
                      .toStdString());
        // The laboratory's files as they were; beside them only what the archive kept, a copy
        // equal to its database.
        QStringList after = before;
        for (const QString& file : c.kept)
            after << file.arg(report.name) +
                         (file.endsWith(".mdb") ? " " + digestOf(lab.at(file.arg(report.name))) : QString());
        after.sort();
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(common::schema::dumpDatabaseFile(lab.at(c.kept.last().arg(report.name))),
                      common::schema::dumpDatabaseFile(lab.at("Programs/ZynInit.MDB")));
        }
        EXPECT_EQ(treeOf(disk).join('\n').toStdString(), after.join('\n').toStdString());
    }
}

TEST(SystemArchive, NamesAndDatabaseCopies) {
    struct Case {
        const char* user;
        const char* name;
    } cases[] = {{"", "Archive 2026-01-05 - 14.03.07"},
                 {"ANNA", "Archive 2026-01-05 - 14.03.07 - ANNA"},
                 {"../x", "Archive 2026-01-05 - 14.03.07 - .._x"},
                 {"a/b:c", "Archive 2026-01-05 - 14.03.07 - a_b_c"}};
    for (const auto& c : cases)
        EXPECT_EQ(archiveName(kNow, QString::fromLatin1(c.user)), QString::fromLatin1(c.name)) << c.user;

    // A copy taken while another connection holds uncommitted changes is the committed state.
    ArchiveLab lab;
    const QString source = lab.at("Programs/ZynInit.MDB");
    const QString before = common::schema::dumpDatabaseFile(source);
    auto writer = common::db::Database::open(source);
    auto pending = writer.transaction();
    writer.exec(QStringLiteral("UPDATE INITIALIZE SET LAB_NO = 'X99'"));
    QString error;
    ASSERT_TRUE(common::db::backupDatabase(source, lab.at("copy.mdb"), &error)) << error.toStdString();
    EXPECT_EQ(common::schema::dumpDatabaseFile(lab.at("copy.mdb")), before);
    EXPECT_FALSE(common::db::backupDatabase(lab.at("missing.mdb"), lab.at("copy2.mdb"), &error));
    EXPECT_FALSE(QFileInfo::exists(lab.at("copy2.mdb")));
    EXPECT_FALSE(QFileInfo::exists(lab.at("copy2.mdb.copying")));
}
