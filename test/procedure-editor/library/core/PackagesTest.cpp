// Procedure packages: export and import round trips through the compression programs, the
// names a package gets, the web version, and packages that must be refused.
#include "procedure-editor/library/core/Packages.h"

#include "ChildProcesses.h"
#include "ProcedureLibrary.h"
#include "RecordingProcessService.h"
#include "StenrowFixture.h"

#include "common/db/Backup.h"
#include "common/files/FileLayer.h"
#include "common/repositories/RegistryRepository.h"

#include <QDirIterator>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

using common::MsgAnswer;
using stenrow::Mode;
using testsupport::procedureRows;
namespace schema = common::schema;

// A database file's bytes with the header's counters blanked (file change counter, schema
// cookie, "version valid for"): every consistent copy of a database writes its own.
QByteArray withoutChangeCounters(QByteArray bytes) {
    // The counters lie within the first 100 bytes, the last of them at 92 to 95. Shorter input is
    // returned unchanged, because replacing at those offsets would alter its length or miss.
    if (bytes.size() >= 100) {
        bytes.replace(24, 4, QByteArray(4, '\0'));
        bytes.replace(40, 4, QByteArray(4, '\0'));
        bytes.replace(92, 4, QByteArray(4, '\0'));
    }
    return bytes;
}

// Each test exports with save() into a folder of its own and imports from there with
// LoadProcedures. The messages an import will show are announced to the scripted dialogs
// beforehand, and the results are read back from the registry, the folders and the recorded view.
class Packages : public stenrowtest::LibraryFixture {
public:
    // The base class sets up the folders that exports() is built on, so it has to run first.
    void SetUp() override {
        LibraryFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(exports()));
    }
    // The blanks in the name make the exports pass through paths with blanks, which must survive
    // as single arguments when a packing program is started.
    QString exports() const { return at(QStringLiteral("Exports with blanks")); }

    // Puts two prompt files where the library looks for them for this model and procedure name: a
    // short text and 3000 bytes of binary data. Tests that count writes or compare folder listings
    // depend on there being exactly these two.
    void writePrompts(const QString& model, const QString& procName) {
        const QString folder = stenrow::promptFolderFor(procedures(), model, procName);
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/Connect leads.txt"), "Connect the leads to the 5520A.\r\n");
        writeFile(folder + QStringLiteral("/Front panel.bmp"), QByteArray(3000, '\x7f'));
    }

    // The model given here is the one handed to the export, and it need not agree with the model
    // stored in the procedure's database. No claim is passed, so the export has to manage without
    // one held by the caller.
    stenrow::PackageOutcome save(int number, const QString& name, Mode mode = Mode::Save,
                                 const QString& model = QStringLiteral("8846A")) {
        return stenrow::SaveProcedure(ctx, view, schema::procedureName(number), name, model, exports(), mode);
    }

    // The registry rows as "PROCEDURE|MODEL|VERSION|IDNUMBER".
    QStringList registryRows() {
        QStringList rows;
        auto db =
            schema::openDatabase(procedures(), schema::kRegistryFile, common::db::Database::Mode::ReadOnly);
        for (const auto& r : db.query(QStringLiteral("SELECT * FROM INSTINFO ORDER BY Val(PROCEDURE)")).all())
            rows << QStringList{r.text("PROCEDURE"), r.text("MODEL"), r.text("VERSION"), r.text("IDNUMBER")}
                        .join('|');
        return rows;
    }

    // Gives the paths of the files below the folder, relative to it, hidden ones included. They
    // are sorted because the iterator promises no order.
    QStringList filesIn(const QString& folder) {
        QStringList names;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next().mid(folder.size() + 1);
        names.sort();
        return names;
    }
};

TEST_F(Packages, AnExportedProcedureComesBackByteForByteAsTheNextNumberWithItsPromptFiles) {
    // The identity goes into the procedure's own header but not into registry row 1, which lets
    // the check of the rows below tell where the import takes its values from.
    testsupport::makeRegisteredProcedure(procedures(), 1, {.identity = QStringLiteral("ID-77")}, 25);
    writePrompts(QStringLiteral("8846A"), QStringLiteral("proc1"));
    const QString name = QStringLiteral("FLUKE DIGITAL MULTIMETER 8846A [1.0]");
    const auto saved = save(1, name);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.packagePath, exports() + QLatin1Char('/') + name + QStringLiteral(".MD_"));
    EXPECT_EQ(filesIn(saved.promptFolder),
              (QStringList{QStringLiteral("Connect leads.txt"), QStringLiteral("Front panel.bmp")}));
    EXPECT_TRUE(view.statusTexts.contains(QStringLiteral("Saving : proc1.MDB")));
    EXPECT_TRUE(view.statusTexts.contains(QStringLiteral("Saving : Front panel.bmp")));
    // The working files of the programs stay in their private folder.
    EXPECT_EQ(QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{name, name + QStringLiteral(".MD_")}));

    // The closing message has to be announced before the import runs, because the import shows it
    // before it returns.
    dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
    // The package is asked for with a lower-case ending although it was written as .MD_, so the
    // import has to find it whatever the case of the ending.
    const auto report =
        stenrow::LoadProcedures(ctx, view, exports(), {name + QStringLiteral(".md_")}, 1, false);
    EXPECT_EQ(report.numbers, std::vector<int>{2});
    // Page for page the same file: only the header's counters of the copies differ.
    EXPECT_EQ(withoutChangeCounters(readFile(proc("proc2.MDB"))),
              withoutChangeCounters(readFile(proc("proc1.MDB"))));
    // Row 2 carries ID-77 although row 1 has no identity: the import fills the new row from the
    // header inside the package and does not copy the row of the exported procedure.
    EXPECT_EQ(registryRows(),
              (QStringList{QStringLiteral("1|8846A|1.0|"), QStringLiteral("2|8846A|1.0|ID-77")}));
    const QString prompts =
        stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("proc2"));
    // The folder is named after the new number, PROC2, and not after the procedure that was
    // exported.
    EXPECT_EQ(prompts, proc("8846A [PROC2]/Prompt Files"));
    EXPECT_EQ(readFile(prompts + QStringLiteral("/Front panel.bmp")), QByteArray(3000, '\x7f'));
    EXPECT_TRUE(view.statusTexts.contains(QStringLiteral("Proc. Loaded : 1 of 1   [FLUKE 8846A]")));
    // The progress display is set back to 0 when the import has ended.
    EXPECT_EQ(view.progress.back(), 0);
    // Nothing of the import's work is left in the procedures folder.
    EXPECT_FALSE(QDir(procedures()).entryList(QDir::Files).join(' ').contains(QStringLiteral("EFC")));
}

TEST_F(Packages, ANameTakenGetsTheFirstFreeSuffixAndUnsafeNamesAreMadeSafeOrRefused) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    QStringList written;
    // Twelve exports under one name give the plain name and then the suffixes -1 to -11, so the
    // count also passes from one digit to two.
    for (int i = 0; i < 12; ++i) {
        const auto saved = save(1, QStringLiteral("FLUKE DMM 8846A [1.0]"));
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        written << saved.packageName;
    }
    EXPECT_EQ(written.first(), QStringLiteral("FLUKE DMM 8846A [1.0]"));
    EXPECT_EQ(written.at(1), QStringLiteral("FLUKE DMM 8846A [1.0]-1"));
    EXPECT_EQ(written.at(11), QStringLiteral("FLUKE DMM 8846A [1.0]-11"));

    struct Case {
        const char* name;
        const char* written; // nullptr: refused
    };
    // Slashes and colons become underscores, so a name with path parts stays one file name inside
    // the export folder. Names made only of dots and blanks, and the empty name, are refused
    // because nothing usable would remain.
    const Case cases[] = {
        {"A/B:C DMM 1 [2]", "A_B_C DMM 1 [2]"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", nullptr},
        {" ... ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto saved = save(1, QString::fromUtf8(c.name));
        EXPECT_EQ(saved.ok, c.written != nullptr) << c.name;
        // A refused name must say so in its message; an accepted one is checked by the file on
        // disk, not by the returned name.
        if (c.written)
            EXPECT_TRUE(QFileInfo::exists(exports() + QLatin1Char('/') + c.written + QStringLiteral(".MD_")))
                << c.name;
        else
            EXPECT_TRUE(saved.message.contains(QStringLiteral("cannot be the name of a package"))) << c.name;
    }
}

TEST_F(Packages, AWebExportMarksTheVersionInTheProcedureAndItsRegistryRow) {
    // The capital A in 2.1A/C is what turns into W, giving 2.1W/C. The small a in 3.0a is left
    // alone, and that still counts as success, with changed false.
    testsupport::makeRegisteredProcedure(procedures(), 1, {.version = QStringLiteral("2.1A/C")});
    testsupport::makeRegisteredProcedure(procedures(), 2, {.version = QStringLiteral("3.0a")});
    const auto marked = stenrow::MarkWebExport(ctx, 1);
    EXPECT_TRUE(marked.ok && marked.changed) << marked.message.toStdString();
    EXPECT_EQ(marked.version, QStringLiteral("2.1W/C"));
    const auto unmarked = stenrow::MarkWebExport(ctx, 2);
    EXPECT_TRUE(unmarked.ok && !unmarked.changed);
    // The mark must reach the registry row as well as the returned version; row 2 keeps its text.
    EXPECT_EQ(registryRows(),
              (QStringList{QStringLiteral("1|8846A|2.1W/C|"), QStringLiteral("2|8846A|3.0a|")}));

    // GenWeb changes the ending to .WD_, and the slash of the version becomes an underscore in the
    // file name only.
    const auto saved = save(1, QStringLiteral("FLUKE DMM 8846A [2.1W/C]"), Mode::GenWeb);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.packagePath, exports() + QStringLiteral("/FLUKE DMM 8846A [2.1W_C].WD_"));
    dialogs.expectMessage(QStringLiteral("Web Procedure Loading Finished."));
    // The last argument is true for a web package, and the closing message is worded for it.
    EXPECT_EQ(
        stenrow::LoadProcedures(ctx, view, exports(), {QFileInfo(saved.packagePath).fileName()}, 1, true)
            .numbers,
        std::vector<int>{3});
    // The slash is back in the version, so it was read from the database in the package and not
    // from the file name.
    EXPECT_EQ(registryRows().last(), QStringLiteral("3|8846A|2.1W/C|"));
}

TEST_F(Packages, ImportNumbersFollowTheRegistryAndAPackageWithoutHeaderGetsTheVersionMark) {
    // Five registered procedures make 6 the next number.
    for (int n = 1; n <= 5; ++n)
        testsupport::makeRegisteredProcedure(procedures(), n);
    // This file has no header row and no registry row. Its number, 9, must not push the numbers of
    // the import upwards: the two packages get 6 and 7.
    testsupport::makeProcedureFile(procedures(), 9, {.withRow = false}, 1);
    const auto bare = save(9, QStringLiteral("bare"));
    ASSERT_TRUE(bare.ok) << bare.message.toStdString();
    const auto full = save(1, QStringLiteral("full"));
    ASSERT_TRUE(full.ok);
    dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
    const auto report = stenrow::LoadProcedures(
        ctx, view, exports(), {QStringLiteral("bare.MD_"), QStringLiteral("full.MD_")}, 1, false);
    EXPECT_EQ(report.numbers, (std::vector<int>{6, 7}));
    // The first five rows are skipped. The package without a header gets an empty model and the
    // version "!", while the full one keeps the values of its header.
    EXPECT_EQ(registryRows().mid(5), (QStringList{QStringLiteral("6||!|"), QStringLiteral("7|8846A|1.0|")}));
    // Packages without prompt files leave no empty prompt folder.
    EXPECT_FALSE(QFileInfo::exists(proc(" [PROC6]")));
    // The procedure has a model here, so its folder name would be complete; it is still not made
    // when there are no prompt files.
    EXPECT_FALSE(QFileInfo::exists(proc("8846A [PROC7]")));
}

TEST_F(Packages, TruncatedForeignAndUnreadablePackagesAreRefusedByNameAndTheImportGoesOn) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    const auto good = save(1, QStringLiteral("good"));
    ASSERT_TRUE(good.ok);
    // The good package supplies the bytes for the one that is cut in half.
    const QByteArray packed = readFile(good.packagePath);
    // A package cut short; a file that was never compressed; a compressed file that holds no
    // database (as a package of an earlier installation holds a database of another kind);
    // a compressed database without the procedure tables.
    writeFile(exports() + QStringLiteral("/cut.MD_"), packed.left(packed.size() / 2));
    writeFile(exports() + QStringLiteral("/plain.MD_"), readFile(proc("proc1.MDB")));
    {
        const QString work = temp.file(QStringLiteral("other"));
        QDir().mkpath(work);
        // The length is given because the text begins with a zero byte, at which a plain C string
        // would end: 4 bytes and the 15 of the name make 19.
        writeFile(work + QStringLiteral("/access.MDB"),
                  QByteArray("\0\1\0\0Standard Jet DB", 19) + QByteArray(4000, 'j'));
        QByteArray bytes;
        // CompressDatabase refuses a file that is not a database of the expected kind, so this
        // package cannot be made with it and the compression program is run directly further down.
        ASSERT_TRUE(stenrow::CompressDatabase(system, work + QStringLiteral("/access.MDB"), bytes).ok ==
                    false);
        // The registry is a sound database and compresses normally, but it lacks the procedure
        // tables, so its package can only be refused after it has been expanded and opened.
        ASSERT_TRUE(common::db::backupDatabase(proc("Qref.MDB"), work + QStringLiteral("/registry.MDB")));
        ASSERT_TRUE(stenrow::CompressDatabase(system, work + QStringLiteral("/registry.MDB"), bytes).ok);
        writeFile(exports() + QStringLiteral("/registry.MD_"), bytes);
        ASSERT_TRUE(
            system.runAndWait(QStringLiteral("mscompress"), {work + QStringLiteral("/access.MDB")}, -1));
        // The program writes its result beside the source with an underscore added to the name,
        // access.MDB_, which is then given the ending of a package.
        QFile::copy(work + QStringLiteral("/access.MDB_"), exports() + QStringLiteral("/access.MD_"));
    }
    // Taken after the bad packages are made and before the import, so any difference later comes
    // from the import.
    const QStringList before =
        QDir(procedures()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList bad{QStringLiteral("cut.MD_"), QStringLiteral("plain.MD_"),
                          QStringLiteral("access.MD_"), QStringLiteral("registry.MD_")};
    // Each refused package shows one message that names it, in the order of the list.
    for (const QString& name : bad)
        dialogs.expectMessage(name);
    dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
    // The good package stands last, so it is imported only if the import goes on after four
    // refusals.
    const auto report = stenrow::LoadProcedures(ctx, view, exports(),
                                                bad + QStringList{QStringLiteral("good.MD_")}, 1, false);
    // The refused packages use up no number: the good one still gets 2, the next after procedure
    // 1.
    EXPECT_EQ(report.numbers, std::vector<int>{2});
    EXPECT_EQ(report.refused.size(), 4);
    // The refusals are reported in the order of the packages: cut, plain, access, registry. The
    // last two share a wording, since neither holds a procedure database that can be used.
    EXPECT_TRUE(report.refused[0].contains(QStringLiteral("truncated"))) << report.refused[0].toStdString();
    EXPECT_TRUE(report.refused[1].contains(QStringLiteral("not a compressed")))
        << report.refused[1].toStdString();
    EXPECT_TRUE(report.refused[2].contains(QStringLiteral("earlier installation")))
        << report.refused[2].toStdString();
    EXPECT_TRUE(report.refused[3].contains(QStringLiteral("earlier installation")))
        << report.refused[3].toStdString();
    // The closing message carries the warning icon when packages were refused.
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    // Only the good package's procedure and its claim's lock are new (it has no prompt files).
    QStringList after = QDir(procedures()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Taking away the names that were there before leaves the new entries only.
    for (const QString& b : before)
        after.removeOne(b);
    after.removeIf([](const QString& n) { return n.endsWith(QStringLiteral(".lock")); });
    EXPECT_EQ(after, (QStringList{QStringLiteral("proc2.MDB")}));
}

// A packing program that does not start is named, with what to do.
TEST_F(Packages, APackingProgramThatDoesNotStartIsNamedWithWhatToDo) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    // This package is made with the working service, so that the expansion below has a real
    // package and can fail only at the start of its program.
    const auto good = save(1, QStringLiteral("good"));
    ASSERT_TRUE(good.ok);
    // Stands in for the process service and reports failure for the programs it is asked to run.
    testsupport::RecordingProcessService failing;
    failing.setSucceeds(false);
    QByteArray bytes;
    const auto packed = stenrow::CompressDatabase(failing, proc("proc1.MDB"), bytes);
    EXPECT_FALSE(packed.ok);
    // The text is compared whole with the common launch failure text, so the compression program
    // must be named here and the expansion program below.
    EXPECT_EQ(packed.message, common::launchFailureText(common::Launch::Program, stenrow::kCompressProgram));
    const auto expanded =
        stenrow::ExpandFile(failing, good.packagePath, temp.file(QStringLiteral("out.MDB")));
    EXPECT_FALSE(expanded.ok);
    EXPECT_EQ(expanded.message, common::launchFailureText(common::Launch::Program, stenrow::kExpandProgram));
}

TEST_F(Packages, AFullDiskOrAClaimedProcedureLeavesNoHalfPackage) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    writePrompts(QStringLiteral("8846A"), QStringLiteral("proc1"));
    // Both halves of a write are made to fail in turn: putting down the bytes, and renaming the
    // finished file into place.
    for (const auto step : {common::files::WriteStep::Write, common::files::WriteStep::Rename}) {
        // Only the chosen step is counted, because the count sits behind the comparison. The first
        // two, for the two prompt files, return true and the third, for the package, returns
        // false. This relies on the prompt files being written before the package.
        int writes = 0;
        // The prompt files go through; the package itself fails (the third write).
        common::files::setWriteFaultHook(
            [&](common::files::WriteStep s) { return s != step || ++writes < 3; });
        const auto saved = save(1, QStringLiteral("full disk"));
        // The hook refers to variables of this round of the loop, so it has to be removed before
        // they go; it would also disturb later writes.
        common::files::setWriteFaultHook({});
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.message.contains(QStringLiteral("could not be written")))
            << saved.message.toStdString();
        // The prompt files had already been written when the package failed, so an empty folder
        // shows that they were taken away again.
        EXPECT_TRUE(
            QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    {
        // Holds the claim on proc1 as an open editor would, for the rest of this block.
        auto editing = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc1"));
        // No claim is handed over here, so the archive meets the one held above and is refused as
        // in use.
        const auto archived = save(1, QStringLiteral("archive"), Mode::Archive);
        EXPECT_FALSE(archived.ok);
        EXPECT_EQ(archived.title, QStringLiteral("Procedure Archive"));
        EXPECT_EQ(archived.message,
                  QStringLiteral("Could not archive procedure - file in use by another program or user."));
        // The header editor that holds the claim archives the procedure it has open.
        const auto held =
            stenrow::SaveProcedure(ctx, view, QStringLiteral("proc1"), QStringLiteral("archive"),
                                   QStringLiteral("8846A"), exports(), Mode::Archive, &*editing);
        EXPECT_TRUE(held.ok) << held.message.toStdString();
        EXPECT_TRUE(view.statusTexts.contains(QStringLiteral("Archiving : proc1.MDB")));
    }
    // Without a model and an export folder the export is refused and does not fall back to a place
    // of its own.
    EXPECT_FALSE(stenrow::SaveProcedure(ctx, view, QStringLiteral("proc1"), QStringLiteral("x"), QString(),
                                        QString(), Mode::Save)
                     .ok);
}

TEST_F(Packages, ThePackageOfAProcedureWhoseTextsBreakALineIsRefusedNamingTheFieldAndLeavesNothing) {
    // Each a procedure file made as an older program or another laboratory may have left it;
    // the package names the field as read from it, and asks nobody to type anything.
    const struct {
        const char* field;
        testsupport::ProcedureHeader header;
    } cases[] = {
        {"model number", {.model = QStringLiteral("a\nb")}},
        {"model number", {.model = QString::fromUtf8("P\u200E1")}},
        {"description", {.description = QStringLiteral("DIGITAL\r\nMULTIMETER")}},
        {"manufacturer", {.manufacturer = QStringLiteral("FLU\tKE")}},
        {"version", {.version = QString::fromUtf8("1.0\u2028")}},
        {"ID/stores number", {.identity = QString::fromUtf8("12\u200B3")}},
    };
    // Numbers the import's allocation does not reach: it would set an unregistered file aside.
    int number = 101;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        testsupport::makeProcedureFile(procedures(), number, c.header, 2);
        const QString name = QStringLiteral("package %1").arg(number);
        // The export succeeds because it checks the name and model it is given, here "package 101"
        // and 8846A; the bad text lies inside the database and is found only by the import.
        ASSERT_TRUE(save(number, name, Mode::Save).ok);
        // Lock files are left out of the listing because a claim may leave its lock behind even
        // when nothing is imported.
        const auto entries = [this] {
            QStringList names =
                QDir(procedures()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            names.removeIf([](const QString& n) { return n.endsWith(QStringLiteral(".lock")); });
            return names;
        };
        // The procedure file made for this case is already in the listing, so it does not count as
        // something the import left.
        const QStringList before = entries();
        // The refusal, naming the package, comes first and the closing message follows even though
        // nothing was imported.
        dialogs.expectMessage(name).expectMessage(QStringLiteral("Procedure Loading Finished."));
        const auto report =
            stenrow::LoadProcedures(ctx, view, exports(), {name + QStringLiteral(".MD_")}, 1, false);
        EXPECT_TRUE(report.numbers.empty());
        ASSERT_EQ(report.refused.size(), 1);
        EXPECT_TRUE(report.refused[0].contains(
            QStringLiteral(
                "The %1 read from the package holds a line break, a tab or a character that cannot "
                "be seen")
                .arg(QString::fromUtf8(c.field))))
            << report.refused[0].toStdString();
        // That advice suits a text typed into a field, not one read from a package.
        EXPECT_FALSE(report.refused[0].contains(QLatin1String("Type it again")));
        // No file, no placed database, no prompt folder: only the claim's lock may be new.
        EXPECT_EQ(entries(), before);
        // A new number for each case keeps the procedure files and the package names apart.
        ++number;
    }
    // The files were made without registry rows, so an empty registry shows that none of the
    // refused packages was registered.
    EXPECT_EQ(registryRows(), QStringList{});
    // The export refuses the same names as stored, naming where they are to be put right.
    for (const auto& [name, model] : {std::pair{QStringLiteral("PKG a\nb"), QStringLiteral("8846A")},
                                      std::pair{QStringLiteral("PKG"), QString::fromUtf8("P\u200E1")}}) {
        const auto saved = save(1, name, Mode::Save, model);
        EXPECT_FALSE(saved.ok);
        // The wording differs from the import's: the text is said to be stored for the procedure,
        // not read from a package.
        EXPECT_TRUE(saved.message.contains(QLatin1String("stored for the procedure holds a line break")))
            << saved.message.toStdString();
        EXPECT_TRUE(saved.message.contains(QLatin1String("Correct it in the procedure's header")));
    }
    // The pattern also finds a prompt folder or a name with a suffix, so neither a package nor a
    // part of one may be left.
    EXPECT_EQ(QDir(exports()).entryList({QStringLiteral("PKG*")}), QStringList{});
}

TEST_F(Packages, OnlyThePlainFilesOfAPromptFolderAreCopiedAndEveryLinkIsNamed) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    writePrompts(QStringLiteral("8846A"), QStringLiteral("proc1"));
    // The export runs before the links exist; they are put into the finished prompt folder
    // afterwards, as if the package had come that way.
    const auto saved = save(1, QStringLiteral("linked"));
    ASSERT_TRUE(saved.ok);
    // Another laboratory's package: beside a plain file, a link to a file outside the package
    // (a system file), a link to a folder, a link inside the folder, and a pipe.
    const QString outside = temp.file(QStringLiteral("outside-secret.txt"));
    writeFile(outside, "not for the laboratory");
    const QString prompts = saved.promptFolder;
    ASSERT_TRUE(QFile::link(outside, prompts + QStringLiteral("/passwd")));
    ASSERT_TRUE(QFile::link(temp.path(), prompts + QStringLiteral("/folder link")));
    // This link leads to a plain file of the same folder and is still not copied: being a link
    // decides, not where it leads.
    ASSERT_TRUE(
        QFile::link(prompts + QStringLiteral("/Front panel.bmp"), prompts + QStringLiteral("/inside")));
    // Opening a pipe for reading waits until somebody writes to it, so the import must judge it by
    // its kind without opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(prompts + QStringLiteral("/pipe")).constData(), 0600), 0);

    // The skipped entries get one message of their own before the closing one, and the package is
    // still imported.
    dialogs.expectMessage(QStringLiteral("These entries of its prompt folder were not copied"))
        .expectMessage(QStringLiteral("Procedure Loading Finished."));
    const auto report =
        stenrow::LoadProcedures(ctx, view, exports(), {QStringLiteral("linked.MD_")}, 1, false);
    ASSERT_EQ(report.numbers, std::vector<int>{2});
    // The last message is the closing one, so the list of skipped entries is the one before it.
    const QString named = dialogs.shown().at(dialogs.shown().size() - 2).text;
    for (const char* entry : {"\"passwd\" is a link", "\"folder link\" is a link", "\"inside\" is a link",
                              "\"pipe\" is not a plain file"})
        EXPECT_TRUE(named.contains(QLatin1String(entry))) << entry << " in " << named.toStdString();
    const QString copied = proc(QStringLiteral("8846A [PROC2]/Prompt Files"));
    // The listing takes in links to files, so a copied link would show up here beside the two
    // plain files.
    EXPECT_EQ(filesIn(copied),
              (QStringList{QStringLiteral("Connect leads.txt"), QStringLiteral("Front panel.bmp")}));
    EXPECT_FALSE(QFileInfo(copied + QStringLiteral("/Front panel.bmp")).isSymLink());
    // The file that the link led to is neither moved nor written through.
    EXPECT_EQ(readFile(outside), QByteArray("not for the laboratory"));

    // A prompt folder that is itself a link gives nothing.
    const QString elsewhere = temp.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    writeFile(elsewhere + QStringLiteral("/hosts"), "127.0.0.1 localhost");
    // A second package under another name, whose prompt folder is looked for beside it by that
    // name; the link made next takes that place.
    ASSERT_TRUE(QFile::copy(saved.packagePath, exports() + QStringLiteral("/folder is a link.MD_")));
    ASSERT_TRUE(QFile::link(elsewhere, exports() + QStringLiteral("/folder is a link")));
    dialogs.expectMessage(QStringLiteral("is a link, not a folder"))
        .expectMessage(QStringLiteral("Procedure Loading Finished."));
    // The package itself is sound, so it is imported as number 3, and only its prompt files are
    // missing.
    ASSERT_EQ(
        stenrow::LoadProcedures(ctx, view, exports(), {QStringLiteral("folder is a link.MD_")}, 1, false)
            .numbers,
        std::vector<int>{3});
    // Since nothing was copied, no folder is made for the new procedure either.
    EXPECT_FALSE(QFileInfo::exists(proc(QStringLiteral("8846A [PROC3]"))));
}

TEST_F(Packages, PromptFilesWhoseNamesBreakALineOrHideACharacterAreLeftOutAndNamedOnOneLine) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    writePrompts(QStringLiteral("8846A"), QStringLiteral("proc1"));
    // The second text is how the name must appear in a message: a character that breaks the line
    // or cannot be seen is written as its code, such as <U+000A>. The backslash is visible and
    // appears as it is, but a name holding it is left out too.
    const struct {
        QString name;
        const char* shown;
    } unusable[] = {
        {QStringLiteral("Connect\nleads.txt"), "Connect<U+000A>leads.txt"},
        {QStringLiteral("Step\r1.txt"), "Step<U+000D>1.txt"},
        {QStringLiteral("Tab\there.bmp"), "Tab<U+0009>here.bmp"},
        {QString::fromUtf8("Line\u2028break.txt"), "Line<U+2028>break.txt"},
        {QString::fromUtf8("Mark\u200Eed.bmp"), "Mark<U+200E>ed.bmp"},
        {QStringLiteral("Back\\slash.txt"), "Back\\slash.txt"},
    };
    // The laboratory's own prompt folder holding one: the export leaves it out, saying why.
    const QString own =
        stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("proc1"));
    // Only the first of the names goes into the library's own folder, so the export has exactly
    // one entry to report.
    writeFile(own + QLatin1Char('/') + unusable[0].name, "kept out");
    const auto saved = save(1, QStringLiteral("named"));
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    // A prompt file that is left out does not make the export fail; it is listed in notCopied with
    // its reason.
    ASSERT_EQ(saved.notCopied.size(), 1);
    EXPECT_TRUE(saved.notCopied[0].startsWith(
        QStringLiteral("\"Connect<U+000A>leads.txt\" was not copied: The prompt file's name stored for the "
                       "procedure holds a line break")))
        << saved.notCopied[0].toStdString();

    // Another laboratory's package holding them all: none is imported, each named on one line.
    for (const auto& u : unusable)
        writeFile(saved.promptFolder + QLatin1Char('/') + u.name, "from elsewhere");
    dialogs.expectMessage(QStringLiteral("These entries of its prompt folder were not copied"))
        .expectMessage(QStringLiteral("Procedure Loading Finished."));
    const auto report =
        stenrow::LoadProcedures(ctx, view, exports(), {QStringLiteral("named.MD_")}, 1, false);
    ASSERT_EQ(report.numbers, std::vector<int>{2});
    const QString named = dialogs.shown().at(dialogs.shown().size() - 2).text;
    // The shown form is looked for between quotation marks, which proves that the whole name was
    // rewritten and not just cut at the character.
    for (const auto& u : unusable)
        EXPECT_TRUE(named.contains(QStringLiteral("\"%1\" was not copied: ").arg(QString::fromUtf8(u.shown))))
            << u.shown << " in " << named.toStdString();
    // For an import the reason speaks of the package, where the export spoke of the procedure.
    EXPECT_TRUE(
        named.contains(QLatin1String("The prompt file's name read from the package holds a line break")));
    // The characters themselves must be missing from the message. The carriage return is not in
    // this list; the closing message of an import uses it between its own lines.
    for (const QChar c : {QChar(u'\n'), QChar(u'\t'), QChar(0x2028), QChar(0x200E)})
        EXPECT_FALSE(named.contains(c)) << "a box line broken or marked unseen: " << named.toStdString();
    // The two usable files of the same folder are still copied.
    EXPECT_EQ(filesIn(proc(QStringLiteral("8846A [PROC2]/Prompt Files"))),
              (QStringList{QStringLiteral("Connect leads.txt"), QStringLiteral("Front panel.bmp")}));
}

TEST_F(Packages, AnExportMakesAPromptFolderOnlyForPromptFiles) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    // No prompt folder, and an empty one.
    for (const bool emptyFolder : {false, true}) {
        SCOPED_TRACE(emptyFolder ? "an empty prompt folder" : "no prompt folder");
        // The second round has the folder but no file in it, which must give the same result as no
        // folder at all.
        if (emptyFolder) {
            ASSERT_TRUE(QDir().mkpath(
                stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("proc1"))));
        }
        const auto saved = save(1, QStringLiteral("bare"));
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        // An empty path tells the caller that no prompt folder was written.
        EXPECT_EQ(saved.promptFolder, QString());
        EXPECT_EQ(QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("bare.MD_")});
        // Imported whole, without a prompt folder of its own.
        dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
        const auto report =
            stenrow::LoadProcedures(ctx, view, exports(), {QStringLiteral("bare.MD_")}, 1, false);
        ASSERT_EQ(report.numbers.size(), 1u);
        // The number is taken from the report because it differs between the rounds: the first
        // import registers a procedure and so moves the second one on.
        EXPECT_FALSE(QFileInfo::exists(proc(QStringLiteral("8846A [PROC%1]").arg(report.numbers[0]))));
        // Without this the second round would find the name taken and write bare-1.
        QFile::remove(exports() + QStringLiteral("/bare.MD_"));
    }
    // A folder of the package's name that is there already is never taken for its prompt folder.
    ASSERT_TRUE(QDir().mkpath(exports() + QStringLiteral("/bare")));
    // A name counts as taken when a folder has it, even with no package file there, so the export
    // moves on to bare-1 and leaves that folder alone.
    const auto beside = save(1, QStringLiteral("bare"));
    ASSERT_TRUE(beside.ok);
    EXPECT_EQ(beside.packageName, QStringLiteral("bare-1"));
}

TEST_F(Packages, TheImportEndsWithTheNumberOfEachNewProcedure) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    ASSERT_TRUE(save(1, QStringLiteral("first")).ok);
    ASSERT_TRUE(save(1, QStringLiteral("second")).ok);
    dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
    const auto report = stenrow::LoadProcedures(
        ctx, view, exports(), {QStringLiteral("first.MD_"), QStringLiteral("second.MD_")}, 1, false);
    EXPECT_EQ(report.numbers, (std::vector<int>{2, 3}));
    // Lines are separated by carriage returns, and the packages are listed in the order they were
    // given, each with its new number.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Procedure Loading Finished.\r\rImported :\rfirst.MD_ as "
                                                  "procedure 2\rsecond.MD_ as procedure 3"));
}

TEST_F(Packages, TwoImportsAtOnceGiveEachPackageItsOwnNumberAndRow) {
    for (int n = 1; n <= 2; ++n) {
        // The two procedures have different models, M1 and M2, so that a row can later be matched
        // to the file it belongs to.
        testsupport::makeRegisteredProcedure(procedures(), n, {.model = QStringLiteral("M%1").arg(n)}, 5 * n);
        ASSERT_TRUE(save(n, QStringLiteral("pack%1").arg(n)).ok);
    }
    const QString exportFolder = exports();
    const QString procPath = procedures();
    const QString programsFolder = programs();
    // The imports run in two child processes, so they share nothing but the folders on disk. Each
    // child builds its own dialogs, context and view, and returns 0 only if its three packages
    // were imported without a refusal.
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int index) {
        testsupport::ScriptedDialogs quiet;
        quiet.expectMessage(QStringLiteral("Procedure Loading Finished."));
        stenrow::StenrowContext own;
        own.Paths.ProcPath = procPath;
        own.Paths.DataPath = programsFolder;
        own.dialogs = &quiet;
        own.processes = &system;
        testsupport::RecordingEditorView ownView;
        QStringList packages;
        // The children take the packages in opposite order: child 0 gets pack1, pack2, pack1 and
        // child 1 gets pack2, pack1, pack2. Neighbouring numbers can therefore belong to different
        // models, and a mix-up between the children can be seen.
        for (int round = 0; round < 3; ++round)
            packages << QStringLiteral("pack%1.MD_").arg(1 + (index + round) % 2);
        const auto report = stenrow::LoadProcedures(own, ownView, exportFolder, packages, 1, false);
        return report.numbers.size() == 3 && report.refused.isEmpty() ? 0 : 1;
    }));
    const QStringList rows = registryRows();
    // Two procedures from the start and three from each child make 8; a number given twice or a
    // lost row would change the count.
    ASSERT_EQ(rows.size(), 8);
    for (int n = 3; n <= 8; ++n) {
        // The row names the model of the file of its own number.
        auto db = schema::openProcedureDatabase(procedures(), n, common::db::Database::Mode::ReadOnly);
        const QString model =
            db.scalar(QStringLiteral("SELECT MODEL_NUMBER FROM INSTRUMENT_INFORMATION")).toString();
        // The rows are sorted by number from 1, so number n stands at n - 1. Its model must be the
        // one stored in the database file of that number, or one child's row has been paired with
        // the other's file.
        EXPECT_TRUE(rows[n - 1].startsWith(QStringLiteral("%1|%2|").arg(n).arg(model)))
            << rows[n - 1].toStdString();
    }
}

} // namespace
