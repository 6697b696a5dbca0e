// The test editor's window, its checks and its test list window, each beside the floor it
// is held against:
//  - the editor showing test 1 of a 1,000-test procedure, against ProcedureRepository::load
//    of the same file (the read the editor does once): within 2x, and under 0.5 s. The
//    window's widgets are built once per editor and measured on their own;
//  - a type change with its redisplay, against ShowTest of the same test unchanged: under
//    50 ms;
//  - ValidateTest of a meter test in a translated language, against one read of a language
//    row from an open connection: a validation costs less than that read (the rows are read
//    once, when the editor loads), and under 5 ms;
//  - the test list window over 1,000 tests (built, shown, its visible lines drawn), against
//    formatting the same 1,000 lines alone: within 3x, and under 100 ms. Both run over 1,000
//    and 10,000 tests as well: the window makes only the lines it shows, so its time stays
//    flat while formatting every line grows with the count. The editor builds the window
//    once and shows it again over the procedure as it stands (BM_GotoFormShownAgain); the
//    first opening, widgets built, is BM_GotoForm;
//  - the editor opened on a procedure of 2,000 tests as the user waits for it (its widgets
//    built, the procedure loaded, test 1 shown and the window painted), against the same rows
//    read raw on open connections (the tests and the header in one read transaction, as the
//    editor reads them, and the register of standards its lists of standards come from) and a
//    plain window of the editor's size shown and painted: within 2x. A second floor shows a window of the
//    editor's size with as many widgets as the editor (plain labels, as many shown), as bench_startup_paint's
//    floor does for the main windows: it says what the editor's own work adds to Qt's cost of as many
//    widgets.
#include "bench/support/BenchDialogs.h"
#include "bench/support/CountedWindow.h"
#include "bench/support/RawRows.h"
#include "common/db/Database.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/editor/core/TestListLines.h"
#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/editor/forms/GotoForm.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr int kListTests = 1000;
constexpr int kOpenedTests = 2000;

// A language database with the editor's error tables and caption row for French.
struct Languages {
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    Languages() {
        path = dir.filePath(QStringLiteral("French.mdb"));
        try {
            auto db = common::db::Database::create(path);
            for (const char* table : {"SR ERR", "SR ERR2", "SRScreen 4"}) {
                common::db::TableDef t;
                t.name = QString::fromLatin1(table);
                t.fields.push_back({QStringLiteral("Language Type"), common::db::FieldType::Text, 50});
                QString columns = QStringLiteral("\"Language Type\"");
                QString values = QStringLiteral("'French'");
                for (int n = 1; n <= 43; ++n) {
                    t.fields.push_back({QStringLiteral("ErrMsg%1").arg(n), common::db::FieldType::Text, 100});
                    columns += QStringLiteral(", ErrMsg%1").arg(n);
                    values += QStringLiteral(", 'Message %1'").arg(n);
                }
                db.createTable(t);
                db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(t.name, columns, values));
            }
            ok = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "languages: %s\n", e.what());
        }
    }
};

Languages& languages() {
    static Languages l;
    return l;
}

stenrow::TestScreen meterTest() {
    stenrow::TestScreen s;
    s.TTYPELAB = QStringLiteral("3");
    s.TFUNCLAB = QStringLiteral("1");
    s.TITLTEXT = QStringLiteral("DC Volts 10mV");
    s.TVALTEXT = QStringLiteral("10mV");
    s.INSTZEROTEXT = QStringLiteral("2mA"); // an error: the lines are built as well
    s.INSTRNGLIST = QStringLiteral("20V");
    s.DMMRNGLIST = QStringLiteral("20V");
    s.PERVALTEXT = QStringLiteral("0.5");
    s.PERFSTEXT = QStringLiteral("0.1");
    s.TotAccText = QStringLiteral("0.52");
    s.DPText_0 = QStringLiteral("3");
    s.DPText_1 = QStringLiteral("3");
    s.FORMTEXT = QStringLiteral("X-T1/2");
    return s;
}

void BM_ValidateTest(benchmark::State& state) {
    if (!languages().ok) {
        state.SkipWithError("no language database");
        return;
    }
    const auto texts = stenrow::ValidationTexts::load(languages().path, QStringLiteral("French"));
    stenrow::ValidationContext context;
    context.texts = &texts;
    for (auto _ : state) {
        stenrow::TestScreen screen = meterTest();
        const auto outcome = stenrow::ValidateTest(screen, stenrow::FieldMarks(), context);
        benchmark::DoNotOptimize(outcome.ErrorContext);
    }
}
BENCHMARK(BM_ValidateTest)->Unit(benchmark::kMicrosecond);

void BM_LanguageRowRead(benchmark::State& state) {
    if (!languages().ok) {
        state.SkipWithError("no language database");
        return;
    }
    auto db = common::db::Database::open(languages().path, common::db::Database::Mode::ReadOnly);
    for (auto _ : state) {
        const auto row =
            common::lang::LanguageTable::load(db, QStringLiteral("French"), QStringLiteral("SR ERR"));
        benchmark::DoNotOptimize(row.loaded());
    }
}
BENCHMARK(BM_LanguageRowRead)->Unit(benchmark::kMicrosecond);

stenrow::TestListCache listOf(int count) {
    stenrow::TestListCache cache;
    cache.reset(count);
    for (int n = 1; n <= count; ++n) {
        common::repositories::TestInformation t;
        t.TEST_TYPE = QStringLiteral("2");
        t.TEST_TITLE = QStringLiteral("DC Volts %1 V").arg(n);
        t.TEST_VALUE = QStringLiteral("%1V").arg(n);
        t.TOLERANCE_PLUS_VALUE = QStringLiteral("0.5");
        t.UNCERTAINTIES = QStringLiteral("0.01%");
        t.PRINT_RESULTS = n % 20 == 1 ? QStringLiteral("5") : QStringLiteral("1");
        t.BEFORE_TEST_PROMPT = QStringLiteral("Section %1").arg(n / 20 + 1);
        cache.CacheTestLine(n, t, QStringLiteral("20V"));
    }
    return cache;
}

void BM_FormatTestListLines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto cache = listOf(count);
    for (auto _ : state) {
        for (int n = 1; n <= count; ++n) {
            QString line = stenrow::TestListLine(cache, n);
            benchmark::DoNotOptimize(line);
        }
    }
}
BENCHMARK(BM_FormatTestListLines)->Arg(kListTests)->Arg(10 * kListTests)->Unit(benchmark::kMillisecond);

struct Host : stenrow::TestListHost {
    void JumpTo(int) override {}
    void commitTest() override {}
    void printProcedureSummary() override {}
};

// The test list window's inputs over `count` tests, the test in the middle on screen.
struct ListWindow {
    explicit ListWindow(int count) : cache(listOf(count)) { setup.currentTest = count / 2; }
    stenrow::TestListCache cache;
    bench::BenchDialogs dialogs{common::MsgAnswer::No, true};
    Host host;
    stenrow::GotoFormSetup setup;
};

// One first opening: the window built, shown and painted; `paintAgain` paints it once more.
void openGotoFormOnce(ListWindow& w, bool paintAgain) {
    stenrow::GotoForm form(w.cache, w.setup, w.host, w.dialogs);
    form.show();
    QApplication::processEvents();
    if (paintAgain)
        form.repaint();
    form.close();
}

void BM_GotoForm(benchmark::State& state) {
    ListWindow w(static_cast<int>(state.range(0)));
    for (auto _ : state)
        openGotoFormOnce(w, true);
}
BENCHMARK(BM_GotoForm)->Arg(kListTests)->Arg(10 * kListTests)->Unit(benchmark::kMillisecond);

// The first opening as the user waits for it: built, shown and painted once. BM_GotoForm
// paints the window a second time after that (repaint()), which no user waits for; the two
// side by side say what that second paint costs.
void BM_GotoFormPaintedOnce(benchmark::State& state) {
    ListWindow w(static_cast<int>(state.range(0)));
    for (auto _ : state)
        openGotoFormOnce(w, false);
}
BENCHMARK(BM_GotoFormPaintedOnce)->Arg(kListTests)->Unit(benchmark::kMillisecond);

void BM_GotoFormShownAgain(benchmark::State& state) {
    ListWindow w(static_cast<int>(state.range(0)));
    stenrow::GotoForm form(w.cache, w.setup, w.host, w.dialogs);
    for (auto _ : state) {
        form.Reload(w.cache, w.setup);
        form.show();
        QApplication::processEvents();
        form.repaint();
        form.Cancel();
    }
}
BENCHMARK(BM_GotoFormShownAgain)->Arg(kListTests)->Arg(10 * kListTests)->Unit(benchmark::kMillisecond);

// A laboratory with one procedure of `tests` meter tests (proc1) and its register of standards.
struct EditorLab {
    QTemporaryDir dir;
    stenrow::StenrowContext ctx;
    bench::BenchDialogs dialogs{common::MsgAnswer::Ok, true};
    stenrow::CreateView view;
    bool ok = false;

    explicit EditorLab(int tests) {
        ctx.Paths.DataPath = dir.filePath(QStringLiteral("Programs"));
        ctx.Paths.ResultsPath = dir.filePath(QStringLiteral("Certificates"));
        ctx.Paths.ProcPath = dir.filePath(QStringLiteral("Procedures"));
        for (const QString& folder : {ctx.Paths.DataPath, ctx.Paths.ResultsPath, ctx.Paths.ProcPath})
            QDir().mkpath(folder);
        ctx.dialogs = &dialogs;
        ctx.CurrentProc = QStringLiteral("proc1");
        ctx.CurrentMode = stenrow::Mode::Edit;
        try {
            if (!common::schema::CreateSetupFile(ctx.Paths.DataPath).ok ||
                !common::schema::CreateResultsDatabase(ctx.Paths.ResultsPath).ok ||
                !common::schema::CreateProcedureDB(ctx.Paths.ProcPath, 1).outcome.ok)
                throw std::runtime_error("the laboratory could not be made");
            auto db = common::schema::openProcedureDatabase(ctx.Paths.ProcPath, 1);
            auto t = db.transaction();
            common::schema::insertRow(db, QStringLiteral("INSTRUMENT_INFORMATION"),
                                      {{QStringLiteral("MANUFACTURER"), QStringLiteral("FLUKE")},
                                       {QStringLiteral("MODEL_NUMBER"), QStringLiteral("8846A")},
                                       {QStringLiteral("INSTRUMENT_DESCRIPTION"), QStringLiteral("DMM")}});
            for (int n = 1; n <= tests; ++n)
                common::schema::insertRow(
                    db, QStringLiteral("TEST_INFORMATION"),
                    {{QStringLiteral("TEST_NUMBER"), n},
                     {QStringLiteral("TEST_TYPE"), QStringLiteral("2")},
                     {QStringLiteral("TEST_FUNCTION"), QStringLiteral("1")},
                     {QStringLiteral("PRINT_RESULTS"), QStringLiteral("1")},
                     {QStringLiteral("TEST_TITLE"), QStringLiteral("DC Volts %1").arg(n)},
                     {QStringLiteral("TEST_VALUE"), QStringLiteral("%1mV").arg(n)},
                     {QStringLiteral("INST_RANGE"), QStringLiteral("20V")},
                     {QStringLiteral("%READING"), QStringLiteral("0.5")},
                     {QStringLiteral("TOLERANCE(+VALUE)"), QStringLiteral("0.52")},
                     {QStringLiteral("NUMBER_OF_DECIMAL_PLACES"), QStringLiteral("3")}});
            t.commit();
            ok = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "editor lab: %s\n", e.what());
        }
    }
};

// The laboratory of 1,000 tests (or of 2,000), or nullptr with the benchmark skipped when it
// could not be made.
EditorLab* editorLab(benchmark::State& state, int tests = kListTests) {
    static EditorLab lab(kListTests);
    static std::unique_ptr<EditorLab> opened;
    if (tests != kListTests && !opened)
        opened = std::make_unique<EditorLab>(tests);
    EditorLab* chosen = tests == kListTests ? &lab : opened.get();
    if (chosen->ok)
        return chosen;
    state.SkipWithError("no laboratory");
    return nullptr;
}

void BM_LoadProcedure(benchmark::State& state) {
    EditorLab* lab = editorLab(state);
    if (!lab)
        return;
    for (auto _ : state) {
        common::repositories::ProcedureRepository procedures(*lab->ctx.Databases, lab->ctx.ProcPath(),
                                                             common::db::Database::Mode::ReadWrite);
        auto model = procedures.load(lab->ctx.CurrentProc);
        benchmark::DoNotOptimize(model.ok());
    }
}
BENCHMARK(BM_LoadProcedure)->Unit(benchmark::kMillisecond);

void BM_EditorShowsTestOne(benchmark::State& state) {
    EditorLab* lab = editorLab(state);
    if (!lab)
        return;
    stenrow::EditMainForm form(lab->ctx, lab->view, stenrow::TestEditorHandOver{});
    for (auto _ : state) {
        const auto outcome = form.LoadProcedure();
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_EditorShowsTestOne)->Unit(benchmark::kMillisecond);

void BM_EditorWidgetsBuilt(benchmark::State& state) {
    EditorLab* lab = editorLab(state);
    if (!lab)
        return;
    for (auto _ : state) {
        stenrow::EditMainForm form(lab->ctx, lab->view, stenrow::TestEditorHandOver{});
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_EditorWidgetsBuilt)->Unit(benchmark::kMillisecond);

// The editor loaded on the laboratory's procedure, test 1 shown; nullptr with the benchmark
// skipped when there is no laboratory.
std::unique_ptr<stenrow::EditMainForm> loadedEditor(benchmark::State& state) {
    EditorLab* lab = editorLab(state);
    if (!lab)
        return nullptr;
    auto form = std::make_unique<stenrow::EditMainForm>(lab->ctx, lab->view, stenrow::TestEditorHandOver{});
    form->LoadProcedure();
    return form;
}

void BM_ShowTestUnchanged(benchmark::State& state) {
    const auto form = loadedEditor(state);
    if (!form)
        return;
    for (auto _ : state)
        form->ShowTest();
}
BENCHMARK(BM_ShowTestUnchanged)->Unit(benchmark::kMillisecond);

void BM_TypeChange(benchmark::State& state) {
    const auto form = loadedEditor(state);
    if (!form)
        return;
    int position = 1; // meter, then measurement, and back
    for (auto _ : state) {
        position = position == 1 ? 2 : 1;
        form->TypeChosen(position);
    }
}
BENCHMARK(BM_TypeChange)->Unit(benchmark::kMillisecond);

// The editor opened as the program opens it: built, the procedure loaded with test 1 on screen,
// shown and painted. Closing it is not counted.
void BM_EditorOpened2000Tests(benchmark::State& state) {
    EditorLab* lab = editorLab(state, kOpenedTests);
    if (!lab)
        return;
    for (auto _ : state) {
        auto form =
            std::make_unique<stenrow::EditMainForm>(lab->ctx, lab->view, stenrow::TestEditorHandOver{});
        if (form->LoadProcedure() != stenrow::LoadOutcome::Loaded)
            return state.SkipWithError("the procedure did not load");
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpened2000Tests)->Unit(benchmark::kMillisecond);

// The floors of the editor's opening: the same rows read raw, then a window of the editor's
// size shown and painted: a plain window with nothing in it, or (`sameWidgets`) one with as
// many widgets as the editor on test 1, as many shown (plain labels in a grid).
void editorOpenedFloor(benchmark::State& state, bool sameWidgets) {
    EditorLab* lab = editorLab(state, kOpenedTests);
    if (!lab)
        return;
    QSize size;
    bench::WindowCounts counts;
    {
        stenrow::EditMainForm form(lab->ctx, lab->view, stenrow::TestEditorHandOver{});
        form.LoadProcedure();
        size = form.size();
        counts = bench::countWindow(form);
    }
    if (!sameWidgets)
        counts = bench::WindowCounts{};
    auto db = common::schema::openProcedureDatabase(lab->ctx.Paths.ProcPath, 1);
    sqlite3* handle = bench::rawHandle(db);
    auto setup =
        common::db::Database::open(QDir(lab->ctx.Paths.DataPath).filePath(common::schema::kSetupDatabaseFile),
                                   common::db::Database::Mode::ReadOnly);
    sqlite3* setupHandle = bench::rawHandle(setup);
    for (auto _ : state) {
        // What the editor reads: the tests and the header in one read transaction, then the
        // register of standards that its lists of standards are made from.
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        const int tests =
            bench::readRowsRaw(handle, "SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC");
        const int headers =
            bench::readRowsRaw(handle, "SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1");
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        const int standards = bench::readRowsRaw(
            setupHandle, "SELECT * FROM TRACEABILITY ORDER BY Val(INST_NO) ASC, rowid ASC");
        if (tests != kOpenedTests || headers != 1 || standards < 1)
            return state.SkipWithError("rows missing");
        auto window = bench::plainWindowLike(counts, size);
        window->show();
        QApplication::processEvents();
        if (!bench::closeFloorWindow(state, window, counts))
            return;
    }
    bench::reportCounts(state, counts);
}

void BM_EditorOpened2000TestsFloor(benchmark::State& state) {
    editorOpenedFloor(state, false);
}
BENCHMARK(BM_EditorOpened2000TestsFloor)->Unit(benchmark::kMillisecond);

void BM_EditorOpened2000TestsFloorSameWidgets(benchmark::State& state) {
    editorOpenedFloor(state, true);
}
BENCHMARK(BM_EditorOpened2000TestsFloorSameWidgets)->Unit(benchmark::kMillisecond);

} // namespace
