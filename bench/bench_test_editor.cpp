// The test editor's checks and its test list window, each beside the floor it is held
// against:
//  - ValidateTest of a meter test in a translated language, against one read of a language
//    row from an open connection: a validation costs less than that read (the rows are read
//    once, when the editor loads), and under 5 ms;
//  - the test list window over 1,000 tests (built, shown, its visible lines drawn), against
//    formatting the same 1,000 lines alone: within 3x, and under 100 ms. Both run over 1,000
//    and 10,000 tests as well: the window makes only the lines it shows, so its time stays
//    flat while formatting every line grows with the count.
#include "bench/support/BenchDialogs.h"
#include "common/db/Database.h"
#include "procedure-editor/editor/core/TestListLines.h"
#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/editor/forms/GotoForm.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int kListTests = 1000;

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

void BM_GotoForm(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto cache = listOf(count);
    bench::BenchDialogs dialogs(common::MsgAnswer::No, true);
    Host host;
    stenrow::GotoFormSetup setup;
    setup.currentTest = count / 2;
    for (auto _ : state) {
        stenrow::GotoForm form(cache, setup, host, dialogs);
        form.show();
        QApplication::processEvents();
        form.repaint();
        form.close();
    }
}
BENCHMARK(BM_GotoForm)->Arg(kListTests)->Arg(10 * kListTests)->Unit(benchmark::kMillisecond);

} // namespace
