// The procedure library's operations on larger procedures and registries, each beside the
// floor it is held against:
//  - converting a 500-test procedure to accredited (read once, every uncertainty worked out,
//    header and tests written in one transaction, the registry's version under its lock)
//    against loading and writing the same rows through the procedure repository in one
//    transaction: within 2x, and under 0.5 s;
//  - the printed summary of a 500-test procedure to PDF against Runval's test summary of 500
//    rows on the same canvas and device: within 2x, and under 1 s;
//  - the costing list over 9,999 registry rows (every row read into the list's model; a line
//    is built when the view shows it) against a raw read of the same rows: within 1.5x.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/SummaryRows.h"
#include "calibration-run/core/summary/TestSummary.h"
#include "common/canvas/PainterCanvas.h"
#include "common/db/Statement.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/Accreditation.h"
#include "procedure-editor/library/core/Costings.h"
#include "procedure-editor/library/core/ProcedureSummary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int kTests = 500;
constexpr int kRegistryRows = 9999;

struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree;
    bench::BenchDialogs dialogs{common::MsgAnswer::Ok, true};
    stenrow::StenrowContext ctx;
    bool ok = false;

    Lab() {
        common::schema::DemoLabOptions options;
        options.withUnits = false;
        options.withProcedures = false;
        options.withStock = false;
        const auto made = common::schema::makeDemoLab(dir.filePath(QStringLiteral("Lab")), options);
        if (!made.outcome.ok) {
            std::fprintf(stderr, "lab: %s\n", qPrintable(made.outcome.message));
            return;
        }
        tree = made.tree;
        ctx.Paths.DataPath = tree.programs;
        ctx.Paths.ProcPath = tree.procedures;
        ctx.dialogs = &dialogs;
        const auto& defaults = common::schema::systemUncertDefaults();
        for (size_t i = 0; i < defaults.size(); ++i)
            ctx.SysUncertTable[i] = {QString::number(i + 1),
                                     QString::fromLatin1(defaults[i].percentOfReading),
                                     QString::fromLatin1(defaults[i].zero)};

        // Procedure 1 of 500 meter tests of each function, registered with procedures
        // 2..9999 around it.
        common::schema::CreateProcedureDB(tree.procedures, 1);
        auto proc = common::schema::openProcedureDatabase(tree.procedures, 1);
        auto pt = proc.transaction();
        common::schema::insertRow(proc, QStringLiteral("INSTRUMENT_INFORMATION"),
                                  {{QStringLiteral("MANUFACTURER"), QStringLiteral("Maker")},
                                   {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M1")},
                                   {QStringLiteral("VERSION_NUMBER"), QStringLiteral("1.00")},
                                   {QStringLiteral("COMM(1)"), QStringLiteral("Comment")},
                                   {QStringLiteral("Uncert_State"), QStringLiteral("00000001")}});
        const char* values[] = {"10mV", "1.5A", "100V", "2mA", "10kR4"};
        for (int n = 1; n <= kTests; ++n)
            common::schema::insertRow(
                proc, QStringLiteral("TEST_INFORMATION"),
                {{QStringLiteral("TEST_NUMBER"), n},
                 {QStringLiteral("TEST_TYPE"), n % 2 ? QStringLiteral("2") : QStringLiteral("3")},
                 {QStringLiteral("TEST_FUNCTION"), QString::number(n % 5 + 1)},
                 {QStringLiteral("TEST_TITLE"), QStringLiteral("Test %1").arg(n)},
                 {QStringLiteral("TEST_VALUE"), QString::fromLatin1(values[n % 5])},
                 {QStringLiteral("TOLERANCE(+VALUE)"), QStringLiteral("1mV")},
                 {QStringLiteral("%READING"), QStringLiteral("0.05")}});
        pt.commit();

        auto registry = common::schema::openDatabase(tree.procedures, common::schema::kRegistryFile);
        auto rt = registry.transaction();
        for (int n = 1; n <= kRegistryRows; ++n)
            common::schema::insertRow(
                registry, QStringLiteral("INSTINFO"),
                {{QStringLiteral("PROCEDURE"), QString::number(kRegistryRows + 1 - n)},
                 {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker %1").arg(n % 97)},
                 {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
                 {QStringLiteral("DESCRIPTION"), QStringLiteral("Instrument %1").arg(n)},
                 {QStringLiteral("VERSION"), n % 3 ? QStringLiteral("1.0") : QStringLiteral("1.0/N")},
                 {QStringLiteral("Stock Code"), QStringLiteral("CAL-%1").arg(n % 50)}});
        rt.commit();
        ok = true;
    }
};

Lab& lab() {
    static Lab l;
    return l;
}

bool ready(benchmark::State& state) {
    if (!lab().ok)
        state.SkipWithError("the laboratory could not be built");
    return lab().ok;
}

void BM_ConvertToAccredited500Tests(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        const auto outcome = stenrow::ConvertAccreditation(lab().ctx, QStringLiteral("proc1"),
                                                           stenrow::AccreditationDirection::ToAccredited);
        if (!outcome.converted())
            state.SkipWithError("the conversion failed");
    }
    state.counters["tests"] = kTests;
}
BENCHMARK(BM_ConvertToAccredited500Tests)->Unit(benchmark::kMillisecond);

// The floor: the same model read and the same rows written in one transaction.
void BM_LoadAndWrite500TestsFloor(benchmark::State& state) {
    if (!ready(state))
        return;
    common::repositories::ProcedureRepository repo(*lab().ctx.Databases, lab().ctx.ProcPath(),
                                                   common::db::Database::Mode::ReadWrite);
    for (auto _ : state) {
        auto model = repo.load(QStringLiteral("proc1"));
        std::vector<std::pair<int, common::repositories::Text>> rows;
        rows.reserve(model->TEST_INFORMATION.size());
        for (size_t i = 0; i < model->TEST_INFORMATION.size(); ++i)
            rows.emplace_back(static_cast<int>(i), model->TEST_INFORMATION[i].TEST_VALUE);
        const auto written = repo.writeAccreditation(QStringLiteral("proc1"), QStringLiteral("1.00/N"),
                                                     QStringLiteral("----------"), rows);
        benchmark::DoNotOptimize(written.ok());
    }
    state.counters["tests"] = kTests;
}
BENCHMARK(BM_LoadAndWrite500TestsFloor)->Unit(benchmark::kMillisecond);

class NoStatements : public stenrow::StatementSource {};

template <typename Draw> void toPdf(benchmark::State& state, Draw&& draw) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        QPainter painter(&writer);
        common::canvas::PainterCanvas canvas(painter);
        draw(canvas);
        painter.end();
    }
    state.counters["tests"] = kTests;
}

void BM_ProcedureSummary500TestsToPdf(benchmark::State& state) {
    if (!ready(state))
        return;
    stenrow::CreateView view;
    NoStatements statements;
    toPdf(state, [&](common::canvas::PageCanvas& canvas) {
        const auto outcome =
            stenrow::printProcedureSummaryOn(canvas, lab().ctx, QStringLiteral("proc1"), view, statements);
        if (!outcome.printed())
            state.SkipWithError("the summary failed");
    });
}
BENCHMARK(BM_ProcedureSummary500TestsToPdf)->Unit(benchmark::kMillisecond);

// The floor: Runval's test summary of as many rows, the rows bench_test_summary draws.
void BM_RunvalTestSummary500RowsToPdfFloor(benchmark::State& state) {
    runval::RunResultsTable results;
    const runval::TestSummaryInput input = bench::summaryOfTests(results, kTests);
    const runval::TestSummaryTexts texts;
    toPdf(state, [&](common::canvas::PageCanvas& canvas) { runval::drawTestSummary(canvas, input, texts); });
}
BENCHMARK(BM_RunvalTestSummary500RowsToPdfFloor)->Unit(benchmark::kMillisecond);

void BM_CostingList9999Rows(benchmark::State& state) {
    if (!ready(state))
        return;
    stenrow::CreateView view;
    for (auto _ : state) {
        stenrow::CostingModel model(lab().ctx);
        if (!model.load(view))
            state.SkipWithError("the list failed");
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = kRegistryRows;
}
BENCHMARK(BM_CostingList9999Rows)->Unit(benchmark::kMillisecond);

// The floor: the same rows and fields read as texts in the same order, nothing built.
void BM_Registry9999RowsRawReadFloor(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        auto& db = lab().ctx.Databases->open(lab().ctx.ProcPath(), common::schema::kRegistryFile,
                                             common::db::Database::Mode::ReadOnly);
        auto st = db.prepare(QStringLiteral("SELECT * FROM INSTINFO ORDER BY Val(PROCEDURE), rowid"));
        std::vector<QString> texts;
        texts.reserve(kRegistryRows * 7);
        while (st.next())
            for (int c = 0; c < st.columnCount(); ++c)
                texts.push_back(st.text(c));
        st.reset();
        benchmark::DoNotOptimize(texts.size());
    }
    state.counters["rows"] = kRegistryRows;
}
BENCHMARK(BM_Registry9999RowsRawReadFloor)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_ConvertToAccredited500Tests", "BM_LoadAndWrite500TestsFloor", 2},
    {"BM_ProcedureSummary500TestsToPdf", "BM_RunvalTestSummary500RowsToPdfFloor", 2},
    {"BM_CostingList9999Rows", "BM_Registry9999RowsRawReadFloor", 1.5},
});
