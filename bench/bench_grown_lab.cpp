// A laboratory grown over years (bench/support/GrownLab.h: 200,003 units, 142,707 of them with
// calibrations, 250,000 certificates, 1,000 procedures). Targets, by CPU time against floors
// (BenchTargets.h):
//   Show All Instruments  the list window opened and its first lines shown and painted, within
//                         0.25x the bare query of the whole list (the one joined query over
//                         the wide rows, read raw): its first screen comes at once, the rest
//                         fills while it is used (the whole list, page by page, is shown
//                         beside it, not judged)
//   the certificate list    the certificate utility's list of every certificate opened and
//                         its first lines shown and painted, within 0.25x the bare query of
//                         the whole list (the certificates joined to their units, the fields
//                         the lines show, in the list's order, read raw); the whole list,
//                         page by page, beside it, not judged
//   the delete's question the procedure editor's count of the units that name the chosen
//                         procedures, within 1.5x the same count read raw; and the first
//                         question on a file an older release left without the units' newer
//                         indexes (the program makes them as it opens the file, then counts),
//                         within 1.5x the engine making them and counting, raw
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
#include "certificate-print/forms/CertListForm.h"
#include "certificate-print/search/CertificateSearch.h"
#include "common/gui/LineListView.h"
#include "common/repositories/Connections.h"
#include "procedure-editor/library/core/ProcedureUse.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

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

// A round for each iteration: `open` makes a list window and shows its first lines, painted;
// `whole`: then the window fills the rest. The window is closed outside the timing.
template <class Window, class Open, class Lines>
void timeFillingList(benchmark::State& state, bool whole, int wholeLines, Open open, Lines lines) {
    for (auto _ : state) {
        std::unique_ptr<Window> form = open();
        if (!form)
            return state.SkipWithError("not opened");
        if (whole)
            while (form->stillFilling())
                QCoreApplication::processEvents();
        if (lines(*form) < (whole ? wholeLines : 20))
            return state.SkipWithError(qPrintable(QStringLiteral("lines missing: ") + form->windowTitle()));
        state.PauseTiming();
        form->hide();
        form.reset();
        state.ResumeTiming();
    }
}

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
    timeFillingList<runval::SelProcForm>(
        state, whole, bench::kGrownListedUnits,
        [&] {
            auto form = std::make_unique<runval::SelProcForm>(lab.ctx, lab.dialogs, lab.choice, nullptr);
            form->show();
            auto pages = std::make_shared<runval::ResumeListPages>(lab.program.Databases,
                                                                   lab.program.Paths.ResultsPath, false);
            form->showLinesInPages(runval::resumeListCaption(1),
                                   [pages](int count) { return pages->next(count); });
            form->findChild<QListWidget*>(QStringLiteral("QList"))->repaint();
            return form;
        },
        [](const runval::SelProcForm& form) { return form.lineCount(); });
}

void BM_GrownLab_ShowAllFirstLines(benchmark::State& state) {
    showAllInstruments(state, false);
}
BENCHMARK(BM_GrownLab_ShowAllFirstLines)->Unit(benchmark::kMillisecond);

void BM_GrownLab_ShowAllWholeList(benchmark::State& state) {
    showAllInstruments(state, true);
}
BENCHMARK(BM_GrownLab_ShowAllWholeList)->Unit(benchmark::kMillisecond);

// The certificate list as it was read before, whole, in one joined query: every certificate
// with its unit's listed fields, in the list's order.
constexpr const char* kBareCertificateListSql =
    "SELECT i.Inst_ID, c.Cert_No, c.Cal_Date, i.Model_no, i.Serial_no, c.NAMAS FROM Calibrations c "
    "INNER JOIN Instruments i ON i.Inst_ID = c.Inst_ID WHERE c.Cert_No IS NOT NULL AND c.Cert_No <> '' "
    "ORDER BY c.Cert_No DESC, c.Inst_ID, c.Cal_Ref";

void BM_GrownLab_BareCertificateList(benchmark::State& state) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    RawLab raw;
    for (auto _ : state)
        if (bench::readRowsRaw(raw.handle, kBareCertificateListSql) != bench::kGrownCertificates)
            return state.SkipWithError("rows missing");
}
BENCHMARK(BM_GrownLab_BareCertificateList)->Unit(benchmark::kMillisecond);

// The certificate utility's search with no criterion and its list window, as the search opens
// it: the first lines shown and painted; `whole`: then every page read and listed.
void listEveryCertificate(benchmark::State& state, bool whole) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    auto connections = std::make_shared<repositories::Connections>();
    repositories::ResultsRepository results(*connections, bench::grownLab());
    repositories::CertificateSearchBuffers kept;
    bench::BenchDialogs dialogs;
    const tolmere::SearchCriteria everything;
    timeFillingList<tolmere::CertListForm>(
        state, whole, bench::kGrownCertificates,
        [&]() -> std::unique_ptr<tolmere::CertListForm> {
            auto pages = results.certificatePages(everything.toSearch(), kept, 1);
            if (!pages)
                return nullptr;
            auto form = std::make_unique<tolmere::CertListForm>(dialogs, nullptr);
            form->resize(627, 407);
            form->show(tolmere::CertificateList(std::move(pages).value(), false), everything.captionSuffix());
            form->list()->repaint();
            return form;
        },
        [](const tolmere::CertListForm& form) { return form.count(); });
}

void BM_GrownLab_CertificateListFirstLines(benchmark::State& state) {
    listEveryCertificate(state, false);
}
BENCHMARK(BM_GrownLab_CertificateListFirstLines)->Unit(benchmark::kMillisecond);

void BM_GrownLab_CertificateListWhole(benchmark::State& state) {
    listEveryCertificate(state, true);
}
BENCHMARK(BM_GrownLab_CertificateListWhole)->Unit(benchmark::kMillisecond);

// The question of the delete of procedures 12 and 512, asked in `ctx`: the units that name them
// counted. False, the benchmark skipped, when the count is not the lab's.
bool askDeleteQuestion(stenrow::StenrowContext& ctx, benchmark::State& state) {
    const stenrow::ProcedureUse use = stenrow::unitsUsingProcedures(ctx);
    const QString text = stenrow::procedureUseText(use, {12, 512}, 17);
    if (!text.contains(QStringLiteral("proc12  200 units"))) {
        state.SkipWithError(qPrintable(text));
        return false;
    }
    benchmark::DoNotOptimize(text);
    return true;
}

// The delete of procedures 12 and 512: the units that name them counted for its question.
void BM_GrownLab_DeleteQuestionCount(benchmark::State& state) {
    if (bench::grownLab().isEmpty())
        return state.SkipWithError("no lab");
    stenrow::StenrowContext ctx;
    ctx.Paths.ResultsPath = bench::grownLab();
    for (auto _ : state)
        if (!askDeleteQuestion(ctx, state))
            return;
}
BENCHMARK(BM_GrownLab_DeleteQuestionCount)->Unit(benchmark::kMillisecond);

// A copy of the grown laboratory as a program of an older release left it: without the indexes
// a later release adds (Instruments_Unit_List, Instruments_Procedure). Made once; empty when it
// could not be.
QString unindexedLab() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        if (!dir.isValid() || bench::grownLab().isEmpty() ||
            !QFile::copy(QDir(bench::grownLab()).filePath(schema::kResultsDatabaseFile),
                         QDir(dir.path()).filePath(schema::kResultsDatabaseFile)))
            return QString();
        return dir.path();
    }();
    return folder;
}

constexpr const char* kDropLaterIndexes = "DROP INDEX IF EXISTS \"Instruments.Instruments_Unit_List\"; "
                                          "DROP INDEX IF EXISTS \"Instruments.Instruments_Procedure\"";

// The same question on that file, the first this release asks: the program, which may write
// the file, makes the indexes as it opens it, then counts from the one of the procedures. The
// indexes are dropped again between the rounds, outside the timing.
void BM_GrownLab_DeleteQuestionOnAnOlderFile(benchmark::State& state) {
    if (unindexedLab().isEmpty())
        return state.SkipWithError("no lab");
    auto older = db::Database::open(QDir(unindexedLab()).filePath(schema::kResultsDatabaseFile));
    for (auto _ : state) {
        state.PauseTiming();
        if (sqlite3_exec(bench::rawHandle(older), kDropLaterIndexes, nullptr, nullptr, nullptr) != SQLITE_OK)
            return state.SkipWithError("the indexes stay");
        state.ResumeTiming();
        stenrow::StenrowContext ctx; // a program started anew
        ctx.Paths.ResultsPath = unindexedLab();
        if (!askDeleteQuestion(ctx, state))
            return;
    }
}
BENCHMARK(BM_GrownLab_DeleteQuestionOnAnOlderFile)->Unit(benchmark::kMillisecond);

// Its floor: the engine's own making of the two indexes and the count read raw, on an open
// connection.
void BM_GrownLab_DeleteQuestionOnAnOlderFileRaw(benchmark::State& state) {
    if (unindexedLab().isEmpty())
        return state.SkipWithError("no lab");
    auto older = db::Database::open(QDir(unindexedLab()).filePath(schema::kResultsDatabaseFile));
    sqlite3* handle = bench::rawHandle(older);
    for (auto _ : state) {
        state.PauseTiming();
        if (sqlite3_exec(handle, kDropLaterIndexes, nullptr, nullptr, nullptr) != SQLITE_OK)
            return state.SkipWithError("the indexes stay");
        state.ResumeTiming();
        if (sqlite3_exec(
                handle,
                "CREATE INDEX \"Instruments.Instruments_Unit_List\" ON Instruments (Inst_ID, Status, "
                "Manufacturer, Model_no, Serial_no); CREATE INDEX \"Instruments.Instruments_Procedure\" "
                "ON Instruments (Procedure)",
                nullptr, nullptr, nullptr) != SQLITE_OK ||
            bench::readRowsRaw(handle, "SELECT Procedure, count(*) FROM Instruments WHERE Procedure IS NOT "
                                       "NULL GROUP BY Procedure") < 1000)
            return state.SkipWithError("not made");
    }
}
BENCHMARK(BM_GrownLab_DeleteQuestionOnAnOlderFileRaw)->Unit(benchmark::kMillisecond);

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
    {"BM_GrownLab_CertificateListFirstLines", "BM_GrownLab_BareCertificateList", 0.25},
    {"BM_GrownLab_DeleteQuestionCount", "BM_GrownLab_DeleteQuestionCountRaw", 1.5},
    {"BM_GrownLab_DeleteQuestionOnAnOlderFile", "BM_GrownLab_DeleteQuestionOnAnOlderFileRaw", 1.5},
});

} // namespace
