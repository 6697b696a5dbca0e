// A laboratory grown over years (bench/support/GrownLab.h: 200,003 units, 142,707 of them with
// calibrations, 250,000 certificates, 1,000 procedures). Targets, by CPU time against floors
// (BenchTargets.h):
//   Show All Instruments  the list window opened and its first lines shown and painted, within
//                         0.25x the bare query of the whole list (the one joined query over
//                         the wide rows, read raw): its first screen comes at once, the rest
//                         fills while it is used (the whole list, page by page, is shown
//                         beside it, not judged)
//   the delete's question the procedure editor's count of the units that name the chosen
//                         procedures, within 1.5x the same count read raw
// The CPU column gives each one's milliseconds; the waits the targets stand for are 2 s
// (the list's first lines) and 1 s (the question).
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/GrownLab.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/procedure/InstrumentLists.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "common/repositories/Connections.h"
#include "procedure-editor/library/core/ProcedureUse.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QListWidget>

namespace {

using namespace common;

// The list as it was read before, whole, in one joined query over the wide rows.
constexpr const char* kBareListSql =
    "SELECT i.Inst_ID, i.Manufacturer, i.Description, i.Model_no, i.Serial_no, c.Job_no FROM Instruments i "
    "INNER JOIN Calibrations c ON c.Inst_ID = i.Inst_ID AND c.Cal_Ref = (SELECT MAX(l.Cal_Ref) FROM "
    "Calibrations l WHERE l.Inst_ID = i.Inst_ID) ORDER BY i.Inst_ID";

// A connection of the lab's results database for the raw floors.
struct RawLab {
    db::Database db;
    sqlite3* handle;
    RawLab()
        : db(db::Database::open(bench::grownLab() + QLatin1Char('/') + schema::kResultsDatabaseFile,
                                db::Database::Mode::ReadOnly)),
          handle(bench::rawHandle(db)) {}
};

void BM_GrownLab_BareUnitList(benchmark::State& state) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    RawLab raw;
    for (auto _ : state)
        if (bench::readRowsRaw(raw.handle, kBareListSql) != bench::kGrownListedUnits)
            return state.SkipWithError("rows missing");
}
BENCHMARK(BM_GrownLab_BareUnitList)->Unit(benchmark::kMillisecond);

// The list window of Show All Instruments, as the run program opens it, on its own page size.
struct ListWindow {
    runval::RunContext program;
    runval::RunSetup setup;
    runval::SetUpRun ctx{program, setup};
    bench::BenchDialogs dialogs;
    runval::ProcedureLoader loader{ctx, dialogs};
    runval::ProcedureChoice choice{ctx, dialogs, loader, nullptr};
    ListWindow() {
        program.Paths.ResultsPath = bench::grownLab();
        setup.EntryMode = QStringLiteral("InstSearch");
    }
};

// Opened, the first page shown and painted; `whole`: then every page read and listed.
void showAllInstruments(benchmark::State& state, bool whole) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    ListWindow lab;
    for (auto _ : state) {
        runval::SelProcForm form(lab.ctx, lab.dialogs, lab.choice, nullptr);
        form.show();
        auto pages = std::make_shared<runval::ResumeListPages>(lab.program.Databases,
                                                               lab.program.Paths.ResultsPath, false);
        form.showLinesInPages(runval::resumeListCaption(1),
                              [pages](int count) { return pages->next(count); });
        form.findChild<QListWidget*>(QStringLiteral("QList"))->repaint();
        if (whole)
            while (form.stillFilling())
                QCoreApplication::processEvents();
        if (form.lineCount() < (whole ? bench::kGrownListedUnits : 20))
            return state.SkipWithError(qPrintable(QStringLiteral("lines missing: ") + form.windowTitle()));
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}

void BM_GrownLab_ShowAllFirstLines(benchmark::State& state) {
    showAllInstruments(state, false);
}
BENCHMARK(BM_GrownLab_ShowAllFirstLines)->Unit(benchmark::kMillisecond);

void BM_GrownLab_ShowAllWholeList(benchmark::State& state) {
    showAllInstruments(state, true);
}
BENCHMARK(BM_GrownLab_ShowAllWholeList)->Unit(benchmark::kMillisecond);

// The delete of procedures 12 and 512: the units that name them counted for its question.
void BM_GrownLab_DeleteQuestionCount(benchmark::State& state) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    stenrow::StenrowContext ctx;
    ctx.Paths.ResultsPath = bench::grownLab();
    for (auto _ : state) {
        const stenrow::ProcedureUse use = stenrow::unitsUsingProcedures(ctx);
        const QString text = stenrow::procedureUseText(use, {12, 512}, 17);
        if (!text.contains(QStringLiteral("proc12  200 units")))
            return state.SkipWithError(qPrintable(text));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GrownLab_DeleteQuestionCount)->Unit(benchmark::kMillisecond);

// The floor: the same count of every procedure name read raw, on an open connection.
void BM_GrownLab_DeleteQuestionCountRaw(benchmark::State& state) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    RawLab raw;
    for (auto _ : state)
        if (bench::readRowsRaw(raw.handle,
                               "SELECT Procedure, count(*) FROM Instruments WHERE Procedure IS NOT "
                               "NULL GROUP BY Procedure") < 1000)
            return state.SkipWithError("rows missing");
}
BENCHMARK(BM_GrownLab_DeleteQuestionCountRaw)->Unit(benchmark::kMillisecond);

const int registeredTargets = bench::addTargets({
    {"BM_GrownLab_ShowAllFirstLines", "BM_GrownLab_BareUnitList", 0.25},
    {"BM_GrownLab_DeleteQuestionCount", "BM_GrownLab_DeleteQuestionCountRaw", 1.5},
});

} // namespace
