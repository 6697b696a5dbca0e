// The upkeep and packages of the procedure library, each beside its floor:
//  - compacting and upgrading 1,000 small procedures of an older layout (the all-procedures
//    command, its log and progress) against VACUUM INTO of the same files alone: within 1.5x,
//    and under 60 s;
//  - exporting and importing a procedure of 2,000 tests (the package with its prompt folder,
//    the new number and registry row) against running mscompress and msexpand by hand on the
//    same file: within 2x, the CPU time of both programs counted in each.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchTargets.h"
#include "common/db/Backup.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace schema = common::schema;
constexpr int kProcedures = 1000;
constexpr int kBigTests = 2000;

class CountingView : public stenrow::CreateView {
public:
    void SetProgress(int /*value*/) override { ++progress; }
    int progress = 0;
};

// A procedure of the layout before the test table's Read_DP group, with a header and five tests.
bool makeOlderProcedure(const QString& path) {
    auto inst = schema::instrumentInformationTable();
    auto test = schema::testInformationTable();
    const auto cut = [](common::db::TableDef& t, const char* from) {
        const auto at = std::find_if(t.fields.begin(), t.fields.end(),
                                     [&](const auto& f) { return f.name == QLatin1String(from); });
        t.fields.erase(at, t.fields.end());
    };
    cut(inst, "ReportName");
    cut(test, "Read_DP");
    auto db = common::db::Database::create(path);
    db.createTable(inst);
    db.createTable(test);
    auto t = db.transaction();
    schema::insertRow(db, schema::kInstrumentInformationTable,
                      {{QStringLiteral("MODEL_NUMBER"), QStringLiteral("8846A")},
                       {QStringLiteral("VERSION_NUMBER"), QStringLiteral("1.0")}});
    for (int i = 1; i <= 5; ++i)
        schema::insertRow(
            db, schema::kTestInformationTable,
            {{QStringLiteral("TEST_NUMBER"), i}, {QStringLiteral("TEST_TITLE"), QStringLiteral("DCV")}});
    t.commit();
    return true;
}

// 1,000 registered procedures of the older layout, kept as a pristine copy that each run
// starts from.
struct UpkeepLab {
    QTemporaryDir dir;
    QString programs, procedures, pristine;
    bool ok = false;

    UpkeepLab() {
        programs = dir.filePath(QStringLiteral("Programs"));
        procedures = dir.filePath(QStringLiteral("Procedures"));
        pristine = dir.filePath(QStringLiteral("Pristine"));
        ok = QDir().mkpath(programs) && QDir().mkpath(pristine) && schema::CreateProcRegistry(pristine).ok &&
             makeOlderProcedure(QDir(pristine).filePath(schema::procedureFileName(1)));
        for (int n = 2; ok && n <= kProcedures; ++n)
            ok = QFile::copy(QDir(pristine).filePath(schema::procedureFileName(1)),
                             QDir(pristine).filePath(schema::procedureFileName(n)));
        if (!ok)
            return;
        // The registry rows in one transaction: the benchmark measures the upkeep, not the making.
        auto registry = schema::openDatabase(pristine, schema::kRegistryFile);
        auto t = registry.transaction();
        for (int n = 1; n <= kProcedures; ++n)
            schema::insertRow(registry, schema::kRegistryTable,
                              {{QStringLiteral("PROCEDURE"), QString::number(n)},
                               {QStringLiteral("MODEL"), QStringLiteral("8846A")}});
        t.commit();
    }
    // The procedures folder as the pristine copy holds it, on the disk: the removal of the last
    // run's files and the copies are written out before the clock runs, so that neither side
    // meets the other's writes (or its own) still under way in the file system.
    bool reset() const {
        QDir(procedures).removeRecursively();
        QDir().mkpath(procedures);
        for (const QString& name : QDir(pristine).entryList(QDir::Files))
            if (!QFile::copy(QDir(pristine).filePath(name), QDir(procedures).filePath(name)))
                return false;
        const int folder =
            ::open(QFile::encodeName(procedures).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool settled = folder >= 0 && ::syncfs(folder) == 0;
        if (folder >= 0)
            ::close(folder);
        return settled;
    }
};

UpkeepLab& upkeepLab() {
    static UpkeepLab lab;
    return lab;
}

void BM_CompactAndUpdateAllProcedures(benchmark::State& state) {
    UpkeepLab& lab = upkeepLab();
    bench::BenchDialogs dialogs(common::MsgAnswer::Yes);
    for (auto _ : state) {
        state.PauseTiming();
        if (!lab.ok || !lab.reset()) {
            state.SkipWithError("the procedures could not be made");
            return;
        }
        stenrow::StenrowContext context;
        context.StartFolder = lab.programs;
        context.Paths.DataPath = lab.programs;
        context.Paths.ProcPath = lab.procedures;
        context.dialogs = &dialogs;
        CountingView view;
        state.ResumeTiming();
        const auto report = stenrow::CompactAllProcedures(context, view);
        if (report.procedures != kProcedures || !report.failures.isEmpty() || view.progress < kProcedures) {
            state.SkipWithError("the procedures were not all compacted and updated");
            return;
        }
    }
}
BENCHMARK(BM_CompactAndUpdateAllProcedures)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: VACUUM INTO of the same 1,000 files, nothing else.
void BM_VacuumIntoOfTheSameFilesAlone(benchmark::State& state) {
    UpkeepLab& lab = upkeepLab();
    for (auto _ : state) {
        state.PauseTiming();
        if (!lab.ok || !lab.reset()) {
            state.SkipWithError("the procedures could not be made");
            return;
        }
        state.ResumeTiming();
        for (int n = 1; n <= kProcedures; ++n) {
            const QString file = QDir(lab.procedures).filePath(schema::procedureFileName(n));
            if (!common::db::compactDatabase(file, file + QStringLiteral(".NEW"))) {
                state.SkipWithError("VACUUM INTO failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_VacuumIntoOfTheSameFilesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// A registered procedure of 2,000 tests with a prompt folder of three files.
struct PackageLab {
    QTemporaryDir dir;
    QString programs, procedures, exports;
    bool ok = false;

    PackageLab() {
        programs = dir.filePath(QStringLiteral("Programs"));
        procedures = dir.filePath(QStringLiteral("Procedures"));
        exports = dir.filePath(QStringLiteral("Exports"));
        ok = QDir().mkpath(programs) && QDir().mkpath(procedures) &&
             schema::CreateProcRegistry(procedures).ok && schema::CreateProcedureDB(procedures, 1).outcome.ok;
        if (!ok)
            return;
        auto db = schema::openProcedureDatabase(procedures, 1);
        auto t = db.transaction();
        schema::insertRow(db, schema::kInstrumentInformationTable,
                          {{QStringLiteral("MANUFACTURER"), QStringLiteral("FLUKE")},
                           {QStringLiteral("MODEL_NUMBER"), QStringLiteral("8846A")},
                           {QStringLiteral("VERSION_NUMBER"), QStringLiteral("1.0")}});
        for (int i = 1; i <= kBigTests; ++i)
            schema::insertRow(db, schema::kTestInformationTable,
                              {{QStringLiteral("TEST_NUMBER"), i},
                               {QStringLiteral("TEST_TITLE"), QStringLiteral("DC VOLTAGE %1").arg(i)},
                               {QStringLiteral("TEST_VALUE"), QStringLiteral("%1mV").arg(i)},
                               {QStringLiteral("BEFORE_TEST_PROMPT"),
                                QStringLiteral("Connect the leads to the calibrator")},
                               {QStringLiteral("FORMULATION"), QStringLiteral("READING*1.000")}});
        t.commit();
        ok = schema::RegisterProcedure(procedures, 1, QStringLiteral("8846A"), QStringLiteral("FLUKE"),
                                       QStringLiteral("DMM"), QStringLiteral("1.0"))
                 .ok;
        const QString prompts =
            stenrow::promptFolderFor(procedures, QStringLiteral("8846A"), QStringLiteral("proc1"));
        ok = ok && QDir().mkpath(prompts);
        for (int i = 0; ok && i < 3; ++i) {
            QFile f(QDir(prompts).filePath(QStringLiteral("Prompt %1.bmp").arg(i)));
            ok = f.open(QIODevice::WriteOnly) && f.write(QByteArray(20000, static_cast<char>(i))) == 20000;
        }
    }
};

PackageLab& packageLab() {
    static PackageLab lab;
    return lab;
}

void BM_ExportAndImportOfA2000TestProcedure(benchmark::State& state) {
    PackageLab& lab = packageLab();
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok);
    common::SystemProcessService processes;
    stenrow::StenrowContext context;
    context.Paths.DataPath = lab.programs;
    context.Paths.ProcPath = lab.procedures;
    context.dialogs = &dialogs;
    context.processes = &processes;
    stenrow::CreateView view;
    const bench::ChildrenCpu children(state); // mscompress and msexpand
    for (auto _ : state) {
        state.PauseTiming();
        QDir(lab.exports).removeRecursively();
        QDir().mkpath(lab.exports);
        state.ResumeTiming();
        const auto saved =
            stenrow::SaveProcedure(context, view, QStringLiteral("proc1"), QStringLiteral("FLUKE DMM"),
                                   QStringLiteral("8846A"), lab.exports, stenrow::Mode::Save);
        const auto report =
            stenrow::LoadProcedures(context, view, lab.exports, {QStringLiteral("FLUKE DMM.MD_")}, 1, false);
        if (!lab.ok || !saved.ok || report.numbers.size() != 1) {
            state.SkipWithError("the package did not go out and come back");
            return;
        }
    }
}
BENCHMARK(BM_ExportAndImportOfA2000TestProcedure)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: mscompress and then msexpand by hand on a copy of the same file.
void BM_CompressAndExpandByHand(benchmark::State& state) {
    PackageLab& lab = packageLab();
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("proc1.MDB"));
    const bench::ChildrenCpu children(state);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::remove(copy + QLatin1Char('_'));
        if (!QFile::copy(QDir(lab.procedures).filePath(QStringLiteral("proc1.MDB")), copy)) {
            state.SkipWithError("the procedure could not be copied");
            return;
        }
        state.ResumeTiming();
        const int packed = QProcess::execute(QStringLiteral("mscompress"), {copy});
        QFile::remove(copy);
        const int expanded = QProcess::execute(QStringLiteral("msexpand"), {copy + QLatin1Char('_')});
        if (!lab.ok || packed != 0 || expanded != 0) {
            state.SkipWithError("the programs did not run");
            return;
        }
    }
}
BENCHMARK(BM_CompressAndExpandByHand)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_CompactAndUpdateAllProcedures", "BM_VacuumIntoOfTheSameFilesAlone", 1.5},
    {"BM_ExportAndImportOfA2000TestProcedure", "BM_CompressAndExpandByHand", 2},
});
