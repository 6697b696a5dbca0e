// Stenrow's writers killed part way: a delete, the accreditation conversion and the web
// version mark, a package import and a package export, a copy, a new procedure built whole
// (as the wizards and the import of older procedures build one), each ended by SIGKILL after
// each of its steps and at random instants, then followed by what the laboratory does next
// (the next start of the editor, or the next writer of any kind). Whatever instant the
// process died at, a registry row and its procedure file are both there or both gone, a
// procedure and its row agree on the version, and no work folder, set-aside or placed file
// or journal outlives its operation. bench/stress-shared-files.sh runs the random kills 100
// times (CI: a few).
#include "procedure-editor/library/core/Accreditation.h"
#include "procedure-editor/library/core/EditorStartup.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureBuild.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include "ChildProcesses.h"
#include "ProcedureLibrary.h"
#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include "common/db/Database.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"

#include <csignal>
#include <iostream>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using stenrow::Mode;
using stenrow::OperationEnd;
namespace repos = common::repositories;

// Boxes shown in a child process or in the next start: answered Cancel, counted.
class UnwatchedDialogs : public common::DialogService {
public:
    common::MsgAnswer message(const common::MessageRequest& request) override {
        texts << request.text;
        return common::MsgAnswer::Cancel;
    }
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
    QStringList texts;
};

// In a child process: the process ends (SIGKILL, as a power cut or a killed program ends it)
// when the library names the `count`-th occurrence of `step`.
void killAtLibraryStep(const QString& step, int count) {
    auto seen = std::make_shared<int>(0);
    stenrow::setLibraryFaultHook([step, count, seen](QStringView named) {
        if (named == step && ++*seen == count)
            ::raise(SIGKILL);
        return true;
    });
}

struct KillPoint {
    const char* step;
    int count = 1;
};

class KilledOperations : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        // The package work folders go to a temporary folder of the test's own, so that what
        // is left there is what these operations left.
        tmp = temp.file(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        ASSERT_TRUE(QDir().mkpath(exports()));
    }
    void TearDown() override {
        stenrow::setLibraryFaultHook({});
        repos::ProcedureRepository::setVersionWriteStepHook({});
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        LibraryFixture::TearDown();
    }
    QString exports() const { return at(QStringLiteral("Exports")); }

    // A context of its own, as another program (or the next start) has it.
    struct Own {
        UnwatchedDialogs dialogs;
        common::VirtualClock clock;
        stenrow::StenrowContext ctx;
        testsupport::RecordingEditorView view;
    };
    std::unique_ptr<Own> own() {
        auto o = std::make_unique<Own>();
        o->ctx.StartFolder = programs();
        o->ctx.Paths.ProcPath = procedures();
        o->ctx.Paths.DataPath = programs();
        o->ctx.Paths.ResultsPath = certificates();
        o->ctx.dialogs = &o->dialogs;
        o->ctx.clock = &o->clock;
        o->ctx.processes = &system;
        return o;
    }
    // The next start of the editor, up to its windows.
    void nextStart() {
        auto o = own();
        stenrow::EditorStartup(o->ctx).Prepare();
    }
    // Procedure `number` gone: its file and its row.
    void forget(const QString& number) {
        QFile::remove(proc(QStringLiteral("proc%1.MDB").arg(number)));
        common::schema::UnregisterProcedure(procedures(), number);
    }
    // Every procedure but `kept` gone.
    void forgetAllBut(const QStringList& kept) {
        for (const QString& number : stenrowtest::registeredNumbers(procedures()))
            if (!kept.contains(number))
                forget(number);
    }

    // Runs `work` in a child process that the hooks it sets kill; false when the child ended
    // on its own (the kill point was never reached).
    bool runUntilKilled(const std::function<void()>& work) {
        const pid_t child = testsupport::startChildInOwnGroup([&] {
            work();
            return 0;
        });
        EXPECT_GT(child, 0);
        const bool killed = testsupport::waitForChild(child) != 0;
        expectProgramsEnded(child);
        return killed;
    }
    // Runs `work` (repeating it) in a child process killed at a random instant.
    void runKilledAtRandom(const std::function<void()>& work, int minMicros, int maxMicros) {
        const pid_t child = testsupport::startChildInOwnGroup([&] {
            for (;;)
                work();
            return 0;
        });
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(minMicros, maxMicros)));
        ::kill(child, SIGKILL);
        testsupport::waitForChild(child);
        expectProgramsEnded(child);
    }
    // The next operation comes once the programs a killed one started (the package
    // compressor, the expander) have ended: one caught between its start and its exec still
    // holds copies of the killed process's files and locks for a few milliseconds.
    static void expectProgramsEnded(pid_t group) {
        EXPECT_TRUE(testsupport::waitForGroupToEnd(group, 30000))
            << "a program started by the killed process is still running after 30 s";
    }

    // What killed operations left half done, counted just after the kills (the stress run
    // prints it beside the count of kills; after the next operation all of it is gone).
    struct Census {
        int rowsWithoutFile = 0, filesWithoutRow = 0, setAside = 0, placed = 0, workCopies = 0, journals = 0,
            temporaries = 0, workFolders = 0, promptFoldersWithoutPackage = 0;
        void add(const Census& c) {
            rowsWithoutFile += c.rowsWithoutFile;
            filesWithoutRow += c.filesWithoutRow;
            setAside += c.setAside;
            placed += c.placed;
            workCopies += c.workCopies;
            journals += c.journals;
            temporaries += c.temporaries;
            workFolders += c.workFolders;
            promptFoldersWithoutPackage += c.promptFoldersWithoutPackage;
        }
        int total() const {
            return rowsWithoutFile + filesWithoutRow + setAside + placed + workCopies + journals +
                   temporaries + workFolders + promptFoldersWithoutPackage;
        }
    };
    Census census() {
        Census c;
        std::set<QString> rows, files;
        for (const QString& n : stenrowtest::registeredNumbers(procedures()))
            rows.insert(QStringLiteral("proc") + n.trimmed() + QStringLiteral(".mdb"));
        for (const QString& name : stenrowtest::folderEntries(procedures())) {
            if (QRegularExpression(QStringLiteral("^proc\\d+\\.mdb$"),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(name)
                    .hasMatch())
                files.insert(name.toLower());
            const bool workCopy = name.endsWith(QLatin1String(".copying"));
            c.workCopies += workCopy;
            c.setAside += !workCopy && name.contains(QLatin1String(".deleting-"));
            const bool journal =
                name.endsWith(QLatin1String("-journal")) || name.contains(QLatin1String("-mj"));
            c.placed += !workCopy && !journal && name.contains(QLatin1String(".placing-"));
            c.journals += journal;
            c.temporaries +=
                name.contains(QLatin1String(".creating-")) || name.contains(QLatin1String(".nr"));
            c.workFolders += name.startsWith(stenrow::kImportWorkPrefix);
        }
        for (const QString& r : rows)
            c.rowsWithoutFile += files.count(r) == 0;
        for (const QString& f : files)
            c.filesWithoutRow += rows.count(f) == 0;
        c.workFolders +=
            static_cast<int>(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
        const QStringList exported =
            QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : exported) {
            c.workFolders += name.startsWith(stenrow::kExportWorkPrefix);
            c.promptFoldersWithoutPackage += !name.startsWith(QLatin1Char('.')) &&
                                             !name.endsWith(QLatin1String(".MD_")) &&
                                             !exported.contains(name + QStringLiteral(".MD_"));
        }
        return c;
    }
    // What the kills left, and what was left after the next operation (`next`) of each.
    static void printCensus(const char* writer, int kills, const Census& c) {
        printCensus(writer, kills, c, "start or operation", Census{});
    }
    static void printCensus(const char* writer, int kills, const Census& c, const char* next,
                            const Census& after) {
        const auto counts = [](const Census& x) {
            std::ostringstream out;
            out << x.rowsWithoutFile << " registry rows without their file, " << x.filesWithoutRow
                << " procN files without their row, " << x.setAside << " set-aside files, " << x.placed
                << " hidden files waiting for their row, " << x.workCopies << " work copies, " << x.journals
                << " journals, " << x.temporaries << " creation temporaries or files set aside as .nr, "
                << x.workFolders << " work folders, " << x.promptFoldersWithoutPackage
                << " prompt folders without their package";
            return out.str();
        };
        std::cout << "[stress] " << writer << ": " << kills << " kills; just after them: " << counts(c)
                  << "; after the next " << next << ": "
                  << (after.total() == 0 ? std::string("none") : counts(after)) << std::endl;
    }

    // `write` repeated in a child process killed at a random instant, `kills` times (the stress
    // run's count), each kill followed by the next start: after it the library is whole and
    // `expectWhole` holds. What the kills left, and what the starts left, is printed. The
    // procedures made go again now and then (all but `kept`), so that the folder stays small.
    void killedAtRandomThenStarted(const char* writer, const std::function<void(Own&)>& write,
                                   const std::function<void()>& expectWhole, const QStringList& kept) {
        const int kills = testsupport::stressKills(3);
        Census left, afterStarts;
        for (int round = 0; round < kills; ++round) {
            runKilledAtRandom(
                [&] {
                    auto o = own();
                    write(*o);
                },
                20000, 400000);
            left.add(census());
            nextStart();
            afterStarts.add(census());
            expectLibraryWhole("round " + std::to_string(round));
            expectWhole();
            if (stenrowtest::registeredNumbers(procedures()).size() > 20)
                forgetAllBut(kept);
        }
        printCensus(writer, kills, left, "start", afterStarts);
    }

    // The registry's numbers and the procedure files, each pair both there or both gone;
    // every file whole; nothing set aside, placed or in a work folder.
    void expectLibraryWhole(const std::string& where) {
        SCOPED_TRACE(where);
        std::set<int> rows;
        for (const QString& n : stenrowtest::registeredNumbers(procedures()))
            rows.insert(n.toInt());
        std::set<int> files;
        static const QRegularExpression procedureFile(QStringLiteral("^proc(\\d+)\\.MDB$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        for (const QString& name : stenrowtest::folderEntries(procedures())) {
            if (const auto m = procedureFile.match(name); m.hasMatch()) {
                files.insert(m.captured(1).toInt());
                auto db = common::db::Database::open(proc(name), common::db::Database::Mode::ReadOnly);
                EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                          QStringLiteral("ok"))
                    << name.toStdString();
                continue;
            }
            EXPECT_FALSE(name.startsWith(QLatin1Char('.')) && !name.endsWith(QLatin1String(".lock")))
                << "left in the procedures folder: " << name.toStdString();
            EXPECT_FALSE(name.contains(QLatin1String(".nr"), Qt::CaseInsensitive) ||
                         name.endsWith(QLatin1String(".copying")) || name.contains(QLatin1String("-mj")) ||
                         name.endsWith(QLatin1String("-journal")))
                << "left in the procedures folder: " << name.toStdString();
        }
        EXPECT_EQ(rows, files);
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    QString tmp;
    QByteArray oldTmp;
};

// ---------------------------------------------------------------- delete

class KilledDeletes : public KilledOperations {
public:
    // Procedure `number` with its lock file beside it: the delete sets both aside.
    void makeDeletable(int number) {
        testsupport::makeRegisteredProcedure(procedures(), number, {}, 4);
        writeFile(proc(QStringLiteral("proc%1.LDB").arg(number)), "lock");
    }
    repos::RegistryRecord rowOf(int number) { return stenrowtest::registryRow(procedures(), number); }
    OperationEnd deleteIn(Own& o, const repos::RegistryRecord& row) {
        return stenrow::DeleteProcedure(o.ctx, o.view, row);
    }
};

TEST_F(KilledDeletes, ADeleteKilledAfterAnyStepIsUndoneOrFinishedByTheNextStartOrDelete) {
    const KillPoint points[] = {
        {"set aside", 1}, {"set aside", 2}, {"unregister"}, {"remove", 1}, {"remove", 2}};
    int round = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.step + std::to_string(point.count));
        makeDeletable(2);
        const repos::RegistryRecord row = rowOf(2);
        const auto before = testsupport::procedureRows(proc(QStringLiteral("proc2.MDB")));
        ASSERT_TRUE(runUntilKilled([&] {
            killAtLibraryStep(QString::fromLatin1(point.step), point.count);
            auto o = own();
            deleteIn(*o, row);
        }));
        // The kill left the delete half done: a file set aside (once the first was).
        bool setAside = false;
        for (const QString& name : stenrowtest::folderEntries(procedures()))
            setAside = setAside || name.contains(QLatin1String(".deleting-"));
        EXPECT_EQ(setAside, !(std::string(point.step) == "set aside" && point.count == 1));

        // What comes next: the next start, or the next delete (of another procedure).
        if (round++ % 2 == 0) {
            nextStart();
        } else {
            makeDeletable(7);
            auto o = own();
            EXPECT_EQ(deleteIn(*o, rowOf(7)), OperationEnd::Done);
        }
        expectLibraryWhole("after the kill at " + std::string(point.step));
        const bool kept = QFileInfo::exists(proc(QStringLiteral("proc2.MDB")));
        EXPECT_EQ(kept, std::string(point.step) != "remove")
            << "a delete killed before its row went is undone";
        if (kept) {
            EXPECT_EQ(testsupport::procedureRows(proc(QStringLiteral("proc2.MDB"))), before);
            EXPECT_EQ(readFile(proc(QStringLiteral("proc2.LDB"))), QByteArray("lock"));
            // Deleted whole this time.
            auto o = own();
            EXPECT_EQ(deleteIn(*o, row), OperationEnd::Done);
            expectLibraryWhole("deleted again");
        }
        EXPECT_FALSE(QFileInfo::exists(proc(QStringLiteral("proc2.LDB"))) && !kept);
    }
}

TEST_F(KilledDeletes, DeletesKilledAtRandomInstantsLeaveEachRowWithItsFile) {
    const int kills = testsupport::stressKills(3);
    Census left;
    for (int round = 0; round < kills; ++round) {
        for (int n = 1; n <= 12; ++n)
            if (!QFileInfo::exists(proc(QStringLiteral("proc%1.MDB").arg(n))))
                makeDeletable(n);
        const auto rows = stenrowtest::registryRows(procedures());
        runKilledAtRandom(
            [&] {
                for (const auto& row : rows) {
                    auto o = own();
                    deleteIn(*o, row);
                }
                ::_exit(0);
            },
            5000, 300000);
        left.add(census());
        nextStart();
        expectLibraryWhole("round " + std::to_string(round));
    }
    printCensus("delete", kills, left);
}

TEST_F(KilledDeletes, AStartMeanwhileNeverUndoesADeleteThatIsStillRunning) {
    // The delete held after each of its steps while another program starts: a start that
    // took the set-aside files for a killed delete's would put the file back after its row
    // went, or remove it before.
    const KillPoint points[] = {
        {"set aside", 1}, {"set aside", 2}, {"unregister"}, {"remove", 1}, {"remove", 2}};
    const QString procPath = procedures();
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.step + std::to_string(point.count));
        makeDeletable(2);
        auto seen = std::make_shared<int>(0);
        int starts = 0;
        stenrow::setLibraryFaultHook([&, seen](QStringView named) {
            if (named == QLatin1String(point.step) && ++*seen == point.count) {
                // Another program's start, run to its end while the delete waits here.
                const pid_t start = testsupport::startChild([&] {
                    stenrow::setLibraryFaultHook({});
                    nextStart();
                    return 0;
                });
                EXPECT_EQ(testsupport::waitForChild(start), 0);
                ++starts;
            }
            return true;
        });
        auto o = own();
        EXPECT_EQ(deleteIn(*o, rowOf(2)), OperationEnd::Done) << o->dialogs.texts.join('|').toStdString();
        stenrow::setLibraryFaultHook({});
        EXPECT_EQ(starts, 1);
        EXPECT_TRUE(o->dialogs.texts.isEmpty()) << o->dialogs.texts.join('|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(proc(QStringLiteral("proc2.MDB"))));
        EXPECT_TRUE(stenrowtest::registeredNumbers(procPath).empty());
        expectLibraryWhole("the start meanwhile at " + std::string(point.step));
    }

    // Starts over and over beside deletes, at whatever instants they meet.
    const int count = testsupport::stressIterations(6);
    for (int n = 1; n <= count; ++n)
        makeDeletable(n);
    const auto rows = stenrowtest::registryRows(procedures());
    const pid_t starts = testsupport::startChild([&] {
        for (int i = 0; i < 400; ++i)
            stenrow::FinishPendingFiles(procPath);
        return 0;
    });
    ASSERT_GT(starts, 0);
    for (const auto& row : rows) {
        auto o = own();
        EXPECT_EQ(deleteIn(*o, row), OperationEnd::Done);
    }
    EXPECT_EQ(testsupport::waitForChild(starts), 0);
    EXPECT_TRUE(stenrowtest::registeredNumbers(procedures()).empty());
    expectLibraryWhole("after the deletes");
}

// ---------------------------------------------------------------- conversion and web mark

class KilledVersionWrites : public KilledOperations {
public:
    // The procedure's own version and its registry row's.
    std::pair<QString, QString> versions(int number) {
        auto file =
            common::schema::openProcedureDatabase(procedures(), number, common::db::Database::Mode::ReadOnly);
        const QString own =
            file.scalar(QStringLiteral("SELECT VERSION_NUMBER FROM INSTRUMENT_INFORMATION")).toString();
        return {own, stenrowtest::registryRow(procedures(), number).VERSION.value_or(QString())};
    }
    void killAtVersionStep(repos::VersionWriteStep step) {
        repos::ProcedureRepository::setVersionWriteStepHook([step](repos::VersionWriteStep named) {
            if (named == step)
                ::raise(SIGKILL);
            return true;
        });
    }
};

TEST_F(KilledVersionWrites, AConversionOrWebMarkKilledBetweenItsWritesLeavesFileAndRowAgreeing) {
    using Step = repos::VersionWriteStep;
    struct Case {
        const char* what;
        const char* version;
        std::function<void(Own&)> write;
    };
    const Case cases[] = {
        {"to accredited", "1.0",
         [](Own& o) {
             stenrow::ConvertAccreditation(o.ctx, QStringLiteral("proc3"),
                                           stenrow::AccreditationDirection::ToAccredited);
         }},
        {"to standard", "1.0/N",
         [](Own& o) {
             stenrow::ConvertAccreditation(o.ctx, QStringLiteral("proc3"),
                                           stenrow::AccreditationDirection::ToStandard);
         }},
        {"web mark", "2.1A", [](Own& o) { stenrow::MarkWebExport(o.ctx, 3); }},
    };
    for (const Case& c : cases) {
        for (const Step step : {Step::Procedure, Step::Registry, Step::Commit}) {
            SCOPED_TRACE(std::string(c.what) + " step " + std::to_string(static_cast<int>(step)));
            QFile::remove(proc(QStringLiteral("proc3.MDB")));
            common::schema::UnregisterProcedure(procedures(), QStringLiteral("3"));
            testsupport::makeRegisteredProcedure(procedures(), 3,
                                                 {.version = QString::fromLatin1(c.version)});
            ASSERT_TRUE(runUntilKilled([&] {
                killAtVersionStep(step);
                auto o = own();
                c.write(*o);
            }));
            // Whichever file is read first rolls back what was not committed.
            EXPECT_EQ(versions(3),
                      std::make_pair(QString::fromLatin1(c.version), QString::fromLatin1(c.version)));
            nextStart();
            expectLibraryWhole("after the kill");
        }
    }
}

TEST_F(KilledVersionWrites, ConversionsKilledAtRandomInstantsNeverLeaveTheRegistryDisagreeing) {
    testsupport::makeRegisteredProcedure(procedures(), 3, {}, 60);
    const int kills = testsupport::stressKills(3);
    Census left;
    int disagreeing = 0; // as a reader of the two files sees them
    for (int round = 0; round < kills; ++round) {
        runKilledAtRandom(
            [&] {
                auto o = own();
                stenrow::ConvertAccreditation(o->ctx, QStringLiteral("proc3"),
                                              stenrow::AccreditationDirection::ToAccredited);
                stenrow::ConvertAccreditation(o->ctx, QStringLiteral("proc3"),
                                              stenrow::AccreditationDirection::ToStandard);
            },
            20000, 400000);
        left.add(census());
        // Read the registry first, then the procedure: each rolls back on its own.
        const auto [file, row] = versions(3);
        EXPECT_TRUE(file == QStringLiteral("1.0") || file == QStringLiteral("1.0/N")) << file.toStdString();
        EXPECT_EQ(row, file) << "round " << round;
        disagreeing += row != file;
        nextStart();
        expectLibraryWhole("round " + std::to_string(round));
    }
    printCensus("accreditation conversion", kills, left);
    std::cout << "[stress] accreditation conversion: registry and procedure disagreeing after " << disagreeing
              << " of " << kills << " kills" << std::endl;
}

TEST_F(KilledVersionWrites, WebMarksKilledAtRandomInstantsNeverLeaveTheRegistryDisagreeing) {
    const int kills = testsupport::stressKills(3);
    Census left, afterStarts;
    int disagreeing = 0;

    for (int round = 0; round < kills; ++round) {
        // Ten capital "A"s each round: one mark after another has something to write.
        forget(QStringLiteral("3"));
        testsupport::makeRegisteredProcedure(procedures(), 3, {.version = QString(10, QLatin1Char('A'))}, 60);
        runKilledAtRandom(
            [&] {
                auto o = own();
                while (stenrow::MarkWebExport(o->ctx, 3).changed) {
                }
                ::_exit(0);
            },
            20000, 600000);
        left.add(census());
        const auto [file, row] = versions(3);
        static const QRegularExpression marked(QStringLiteral("^W*A*$"));
        EXPECT_TRUE(file.size() == 10 && marked.match(file).hasMatch()) << file.toStdString();
        EXPECT_EQ(row, file) << "round " << round;
        disagreeing += row != file;
        nextStart();
        afterStarts.add(census());
        expectLibraryWhole("round " + std::to_string(round));
    }
    printCensus("web mark", kills, left, "start", afterStarts);
    std::cout << "[stress] web mark: registry and procedure disagreeing after " << disagreeing << " of "
              << kills << " kills" << std::endl;
}

// The journals a killed conversion left go with the next writer of the library, whichever it
// is and whichever procedure it writes, or with the same conversion run again.
TEST_F(KilledVersionWrites, TheJournalsOfAKilledConversionGoWithTheNextWriterOfAnyKind) {
    using Step = repos::VersionWriteStep;
    const struct {
        const char* writer;
        std::function<void(Own&)> write;
    } next[] = {
        {"the conversion again",
         [](Own& o) {
             stenrow::ConvertAccreditation(o.ctx, QStringLiteral("proc3"),
                                           stenrow::AccreditationDirection::ToAccredited);
         }},
        {"a web mark", [](Own& o) { stenrow::MarkWebExport(o.ctx, 5); }},
        {"an append",
         [](Own& o) {
             repos::TestInformation test;
             test.TEST_TITLE = QStringLiteral("appended");
             EXPECT_TRUE(stenrow::AppendToProcedure(o.ctx, QStringLiteral("proc5"), {test}).ok);
         }},
        {"an export",
         [this](Own& o) {
             EXPECT_TRUE(stenrow::SaveProcedure(o.ctx, o.view, QStringLiteral("proc5"),
                                                QStringLiteral("pack"), QStringLiteral("8846A"), exports(),
                                                Mode::Save)
                             .ok);
         }},
        {"a compaction", [](Own& o) { EXPECT_TRUE(stenrow::UpdateOneProcedure(o.ctx, o.view, 5).ok); }},
        {"a copy",
         [this](Own& o) {
             EXPECT_EQ(stenrow::CopyProcedure(o.ctx, o.view, stenrowtest::registryRow(procedures(), 5)),
                       OperationEnd::Done);
         }},
        {"a new procedure",
         [](Own& o) {
             stenrow::NewProcedure made;
             made.header.MODEL_NUMBER = QStringLiteral("NEW1");
             made.header.VERSION_NUMBER = QStringLiteral("1.0");
             EXPECT_TRUE(stenrow::BuildNewProcedure(o.ctx, made, {}).ok);
         }},
        {"the header editor",
         [](Own& o) {
             o.ctx.CurrentProc = QStringLiteral("proc5");
             o.ctx.CurrentMode = Mode::Edit;
             EXPECT_TRUE(stenrow::HeaderSession::open(o.ctx, std::nullopt, nullptr));
         }},
    };
    for (const auto& n : next) {
        SCOPED_TRACE(n.writer);
        for (const int number : {3, 5}) {
            forget(QString::number(number));
            testsupport::makeRegisteredProcedure(procedures(), number, {.version = QStringLiteral("1.0A")},
                                                 30);
        }
        ASSERT_TRUE(runUntilKilled([&] {
            killAtVersionStep(Step::Commit);
            auto o = own();
            stenrow::ConvertAccreditation(o->ctx, QStringLiteral("proc3"),
                                          stenrow::AccreditationDirection::ToAccredited);
        }));
        ASSERT_GT(census().journals, 0) << "the killed conversion left its journals";
        {
            auto o = own();
            n.write(*o);
        }
        EXPECT_EQ(census().journals, 0);
        expectLibraryWhole(std::string("after ") + n.writer);
        QDir(exports()).removeRecursively();
        QDir().mkpath(exports());
        forgetAllBut({QStringLiteral("3"), QStringLiteral("5")});
    }
}

// ---------------------------------------------------------------- copy

class KilledCopies : public KilledOperations {
public:
    void SetUp() override {
        KilledOperations::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::makeRegisteredProcedure(procedures(), 2, {.description = QStringLiteral("Oscilloscope")},
                                             40);
    }
    OperationEnd copyIn(Own& o) {
        return stenrow::CopyProcedure(o.ctx, o.view, stenrowtest::registryRow(procedures(), 2));
    }
    // Every copy registered opens whole with the copy's description.
    void expectCopiesWhole() {
        common::repositories::Connections connections;
        repos::ProcedureRepository files(connections, procedures());
        for (const QString& number : stenrowtest::registeredNumbers(procedures())) {
            if (number == QLatin1String("2"))
                continue;
            const auto description = files.instrumentDescription(QStringLiteral("proc") + number);
            ASSERT_TRUE(description.ok()) << number.toStdString();
            EXPECT_EQ(*description, QStringLiteral("Copy of Oscilloscope")) << number.toStdString();
        }
    }
};

TEST_F(KilledCopies, ACopyKilledAfterAnyStepLeavesNoFileWithoutItsRowOnceTheNextStartOrCopyRan) {
    const KillPoint points[] = {{"copy database"}, {"copy description"}, {"register copy"}, {"name copy"}};
    int round = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.step);
        const auto numbersBefore = stenrowtest::registeredNumbers(procedures());
        ASSERT_TRUE(runUntilKilled([&] {
            killAtLibraryStep(QString::fromLatin1(point.step), point.count);
            auto o = own();
            copyIn(*o);
        }));
        const bool registered = std::string(point.step) == "name copy";
        EXPECT_EQ(stenrowtest::registeredNumbers(procedures()).size(),
                  numbersBefore.size() + (registered ? 1 : 0));
        // What comes next: the next start, or the next copy.
        if (round++ % 2 == 0) {
            nextStart();
        } else {
            auto o = own();
            EXPECT_EQ(copyIn(*o), OperationEnd::Done) << o->dialogs.texts.join('|').toStdString();
        }
        expectLibraryWhole(std::string("after the kill at ") + point.step);
        expectCopiesWhole();
    }
}

TEST_F(KilledCopies, CopiesKilledAtRandomInstantsLeaveNothingPastTheNextStart) {
    killedAtRandomThenStarted(
        "copy", [this](Own& o) { copyIn(o); }, [this] { expectCopiesWhole(); }, {QStringLiteral("2")});
}

// ---------------------------------------------------------------- new procedure

class KilledBuilds : public KilledOperations {
public:
    void TearDown() override {
        repos::ProcedureRepository::setProcedureWriteFaultHook({});
        KilledOperations::TearDown();
    }
    // A new procedure of 30 tests, as a wizard builds one.
    static stenrow::NewProcedure meter() {
        stenrow::NewProcedure made;
        made.header.MANUFACTURER = QStringLiteral("FLUKE");
        made.header.MODEL_NUMBER = QStringLiteral("8846A");
        made.header.INSTRUMENT_DESCRIPTION = QStringLiteral("Built meter");
        made.header.VERSION_NUMBER = QStringLiteral("1.0");
        made.registry.description = QStringLiteral("Built meter");
        for (int n = 1; n <= 30; ++n) {
            repos::TestInformation test;
            test.TEST_TITLE = QStringLiteral("DCV %1").arg(n);
            test.TEST_VALUE = QStringLiteral("%1V").arg(n);
            made.tests.push_back(test);
        }
        return made;
    }
    stenrow::BuildResult buildIn(Own& o, const stenrow::BuildOptions& options = {}) {
        return stenrow::BuildNewProcedure(o.ctx, meter(), options);
    }
    // Every procedure registered opens whole, with its header and every test.
    void expectBuildsWhole() {
        common::repositories::Connections connections;
        repos::ProcedureRepository files(connections, procedures());
        for (const QString& number : stenrowtest::registeredNumbers(procedures())) {
            const QString procName = QStringLiteral("proc") + number;
            const auto description = files.instrumentDescription(procName);
            ASSERT_TRUE(description.ok()) << number.toStdString();
            EXPECT_EQ(*description, QStringLiteral("Built meter")) << number.toStdString();
            EXPECT_EQ(testsupport::procedureRows(proc(procName + QStringLiteral(".MDB"))).size(), 31)
                << number.toStdString();
        }
    }
};

TEST_F(KilledBuilds, ABuildKilledAfterAnyStepLeavesNoFileWithoutItsRowOnceTheNextStartOrBuildRan) {
    // The build's own steps, a test row half way through its one transaction, and the naming
    // once the row is written.
    struct Point {
        const char* what;
        std::function<void(stenrow::BuildOptions&)> arm;
        bool registered; // the row was written before the kill
    };
    const auto atStep = [](stenrow::BuildStep step) {
        return [step](stenrow::BuildOptions& options) {
            options.faultHook = [step](stenrow::BuildStep at) {
                if (at == step)
                    ::raise(SIGKILL);
                return true;
            };
        };
    };
    const Point points[] = {
        {"create", atStep(stenrow::BuildStep::Create), false},
        {"write", atStep(stenrow::BuildStep::Write), false},
        {"a test row",
         [](stenrow::BuildOptions&) {
             repos::ProcedureRepository::setProcedureWriteFaultHook(
                 [](repos::ProcedureWriteStep step, int at) {
                     if (step == repos::ProcedureWriteStep::Test && at == 15)
                         ::raise(SIGKILL);
                     return true;
                 });
         },
         false},
        {"register", atStep(stenrow::BuildStep::Register), false},
        {"name", [](stenrow::BuildOptions&) { killAtLibraryStep(QStringLiteral("name procedure"), 1); },
         true},
    };
    int round = 0;
    for (const Point& point : points) {
        SCOPED_TRACE(point.what);
        const auto numbersBefore = stenrowtest::registeredNumbers(procedures());
        ASSERT_TRUE(runUntilKilled([&] {
            stenrow::BuildOptions options;
            point.arm(options);
            auto o = own();
            buildIn(*o, options);
        }));
        EXPECT_EQ(stenrowtest::registeredNumbers(procedures()).size(),
                  numbersBefore.size() + (point.registered ? 1 : 0));
        // Nothing under a procedure's own name until its row is there.
        EXPECT_EQ(census().filesWithoutRow, 0);
        // What comes next: the next start, or the next build.
        if (round++ % 2 == 0) {
            nextStart();
        } else {
            auto o = own();
            const auto built = buildIn(*o);
            EXPECT_TRUE(built.ok) << built.reason.toStdString();
            EXPECT_TRUE(built.statusTexts.filter(QStringLiteral("Unregistered")).isEmpty());
        }
        expectLibraryWhole(std::string("after the kill at ") + point.what);
        expectBuildsWhole();
    }
}

TEST_F(KilledBuilds, BuildsKilledAtRandomInstantsLeaveNothingPastTheNextStart) {
    killedAtRandomThenStarted(
        "new procedure", [this](Own& o) { buildIn(o); }, [this] { expectBuildsWhole(); }, {});
}

// A build whose file cannot take its name once its row is written says so, and the next
// writer names it.
TEST_F(KilledBuilds, ABuildWhoseFileCannotTakeItsNameSaysSoAndTheNextWriterNamesIt) {
    stenrow::setLibraryFaultHook([](QStringView step) { return step != QLatin1String("name procedure"); });
    auto o = own();
    const auto built = buildIn(*o);
    stenrow::setLibraryFaultHook({});
    ASSERT_TRUE(built.ok) << built.reason.toStdString();
    EXPECT_TRUE(
        built.notice.startsWith(QStringLiteral("Procedure %1 was made, but its file could not be given "
                                               "its name")
                                    .arg(built.number)))
        << built.notice.toStdString();
    EXPECT_FALSE(QFile::exists(proc(built.procName + QStringLiteral(".MDB"))));
    EXPECT_EQ(census().placed, 1);
    auto next = own();
    EXPECT_TRUE(buildIn(*next).ok);
    expectLibraryWhole("after the next build");
    expectBuildsWhole();
}

// ---------------------------------------------------------------- import and export

class KilledPackages : public KilledOperations {
public:
    void SetUp() override {
        KilledOperations::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::makeRegisteredProcedure(procedures(), 1, {}, 20);
        const QString prompts =
            stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("proc1"));
        ASSERT_TRUE(QDir().mkpath(prompts));
        writeFile(prompts + QStringLiteral("/Connect leads.txt"), "Connect the leads.\r\n");
        writeFile(prompts + QStringLiteral("/Front panel.bmp"), QByteArray(20000, '\x7f'));
        source = at(QStringLiteral("Packages"));
        ASSERT_TRUE(QDir().mkpath(source));
        const auto saved = stenrow::SaveProcedure(ctx, view, QStringLiteral("proc1"), QStringLiteral("pack"),
                                                  QStringLiteral("8846A"), source, Mode::Save);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    }
    stenrow::ImportReport importIn(Own& o) {
        return stenrow::LoadProcedures(o.ctx, o.view, source, {QStringLiteral("pack.MD_")}, 1, false);
    }
    stenrow::PackageOutcome exportIn(Own& o) {
        return stenrow::SaveProcedure(o.ctx, o.view, QStringLiteral("proc1"),
                                      QStringLiteral("FLUKE DMM 8846A [1.0]"), QStringLiteral("8846A"),
                                      exports(), Mode::Save);
    }
    // Every imported procedure has both prompt files, or none (killed before they moved).
    void expectImportsWhole() {
        for (const QString& n : stenrowtest::registeredNumbers(procedures())) {
            if (n == QLatin1String("1"))
                continue;
            const QString prompts =
                stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("PROC") + n);
            const QStringList present = QDir(prompts).entryList(QDir::Files | QDir::Hidden);
            EXPECT_TRUE(present.size() == 2 || !QFileInfo::exists(prompts))
                << n.toStdString() << ": " << present.join(',').toStdString();
        }
    }
    // The export folder holds whole exports only: each package with its prompt folder of
    // both files, each prompt folder with its package, nothing hidden.
    void expectExportsWhole(const std::string& where) {
        SCOPED_TRACE(where);
        const QStringList entries =
            QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : entries) {
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
            if (name.endsWith(QLatin1String(".MD_"))) {
                const QString folder = exports() + QLatin1Char('/') + name.chopped(4);
                EXPECT_EQ(
                    QDir(folder).entryList(QDir::Files | QDir::Hidden),
                    (QStringList{QStringLiteral("Connect leads.txt"), QStringLiteral("Front panel.bmp")}))
                    << name.toStdString();
            } else {
                EXPECT_TRUE(entries.contains(name + QStringLiteral(".MD_")))
                    << "a prompt folder without its package: " << name.toStdString();
            }
        }
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }
    QString source;
};

TEST_F(KilledPackages, AnImportKilledAfterAnyStepLeavesEachRowWithItsFileOnceTheNextOperationRan) {
    const KillPoint points[] = {{"expand"},        {"allocate"},           {"place database"},   {"register"},
                                {"name database"}, {"stage prompt files"}, {"move prompt files"}};
    int round = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.step + std::to_string(point.count));
        ASSERT_TRUE(runUntilKilled([&] {
            killAtLibraryStep(QString::fromLatin1(point.step), point.count);
            auto o = own();
            importIn(*o);
        }));
        // What comes next: the next start, or the next import.
        if (round++ % 2 == 0) {
            nextStart();
        } else {
            auto o = own();
            EXPECT_EQ(importIn(*o).numbers.size(), 1u) << o->dialogs.texts.join('|').toStdString();
        }
        expectLibraryWhole(std::string("after the kill at ") + point.step);
        expectImportsWhole();
    }
}

TEST_F(KilledPackages, AnExportKilledAfterAnyStepLeavesTheWholeExportOrNothingOnceTheNextExportRan) {
    const KillPoint points[] = {
        {"stage package"}, {"stage prompt files"}, {"note move"}, {"move prompt folder"}, {"move package"}};
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.step);
        ASSERT_TRUE(runUntilKilled([&] {
            killAtLibraryStep(QString::fromLatin1(point.step), point.count);
            auto o = own();
            exportIn(*o);
        }));
        if (std::string(point.step) == "move package") {
            EXPECT_TRUE(QFileInfo::exists(exports() + QStringLiteral("/FLUKE DMM 8846A [1.0]")))
                << "killed with its prompt folder moved";
        }
        auto o = own();
        const auto next = exportIn(*o);
        ASSERT_TRUE(next.ok) << next.message.toStdString();
        EXPECT_EQ(next.packageName, QStringLiteral("FLUKE DMM 8846A [1.0]"))
            << "the killed export left its name free";
        expectExportsWhole(std::string("after the kill at ") + point.step);
        QDir(exports()).removeRecursively();
        QDir().mkpath(exports());
    }
}

TEST_F(KilledPackages, ImportsAndExportsKilledAtRandomInstantsLeaveNothingHalfDone) {
    const int kills = testsupport::stressKills(3);
    Census afterImports, afterExports;
    for (int round = 0; round < kills; ++round) {
        runKilledAtRandom(
            [&] {
                auto o = own();
                importIn(*o);
            },
            5000, 400000);
        afterImports.add(census());
        // The next start sweeps what the killed import left.
        nextStart();
        expectLibraryWhole("import, round " + std::to_string(round));
        expectImportsWhole();

        runKilledAtRandom(
            [&] {
                auto o = own();
                exportIn(*o);
            },
            5000, 400000);
        afterExports.add(census());
        // The next export sweeps what the killed one left.
        auto o = own();
        const auto next = exportIn(*o);
        ASSERT_TRUE(next.ok) << next.message.toStdString() << " | "
                             << o->dialogs.texts.join('|').toStdString();
        expectLibraryWhole("export, round " + std::to_string(round));
        expectExportsWhole("export, round " + std::to_string(round));
    }
    printCensus("package import", kills, afterImports);
    printCensus("package export", kills, afterExports);
}

TEST_F(KilledPackages, TwoExportsUnderOneNameIntoOneFolderAtOnceGiveEachItsOwnWholePackage) {
    // Two procedures whose packages take the same name.
    testsupport::makeRegisteredProcedure(procedures(), 4, {}, 20);
    const QString prompts =
        stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("proc4"));
    ASSERT_TRUE(QDir().mkpath(prompts));
    for (const QString& name : {QStringLiteral("Connect leads.txt"), QStringLiteral("Front panel.bmp")})
        ASSERT_TRUE(QFile::copy(
            stenrow::promptFolderFor(procedures(), QStringLiteral("8846A"), QStringLiteral("proc1")) +
                QLatin1Char('/') + name,
            prompts + QLatin1Char('/') + name));
    const int each = testsupport::stressIterations(3);
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int index) {
        auto o = own();
        for (int i = 0; i < each; ++i)
            if (!stenrow::SaveProcedure(
                     o->ctx, o->view, index == 0 ? QStringLiteral("proc1") : QStringLiteral("proc4"),
                     QStringLiteral("FLUKE DMM 8846A [1.0]"), QStringLiteral("8846A"), exports(), Mode::Save)
                     .ok)
                return 1;
        return 0;
    }));
    const QStringList packages = QDir(exports()).entryList({QStringLiteral("*.MD_")}, QDir::Files);
    EXPECT_EQ(packages.size(), 2 * each);
    expectExportsWhole("after both");
}

} // namespace
