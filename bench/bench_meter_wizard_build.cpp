// The multimeter wizard's build of a procedure of about 200 records (every function over its
// whole span and a D.C. voltage linearity sweep; a new number, the database, header and tests
// in one transaction, the registry row), side by side with its floor: creating the procedure
// database and inserting the same header and rows raw in one transaction with the SQLite C
// API. Target: within 2x of the floor, and under 0.2 s.
#include "common/repositories/Records.h"
#include "common/schema/Creators.h"
#include "procedure-editor/wizards/core/MeterWizard.h"

#include "support/BenchDialogs.h"
#include "support/EmptyLab.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using stenrow::wizards::MeterRowId;

// Counts 1999, every row from its first range to its last, and 139 linearity points.
void fillPage(stenrow::wizards::MeterWizard& page) {
    page.entries = {false, QStringLiteral("Maker"), QStringLiteral("DMM1"), QStringLiteral("1.00"), true};
    page.Activate();
    page.ChooseCounts(QStringLiteral("1999"));
    page.choices.checks[0] = true;
    for (const auto& row : stenrow::wizards::meterRows()) {
        auto& r = page.choices.row(row.id);
        if (row.source)
            continue;
        r.low = 1;
        r.high = static_cast<int>(r.ranges.size()) - 1;
        r.read = QStringLiteral("0.5");
        r.rng = QStringLiteral("0.1");
        r.cnt = QStringLiteral("2");
        r.freq = QStringLiteral("1000");
    }
    page.SelectLinearity(MeterRowId::DCV);
    page.choices.linRange = QStringLiteral("200V");
    page.choices.linStep = QStringLiteral("2.84V");
}

struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree = bench::makeEmptyLab(dir.filePath(QStringLiteral("Lab")));
};

Lab& lab() {
    static Lab instance;
    return instance;
}

void BM_MeterWizardBuild(benchmark::State& state) {
    Lab& l = lab();
    bench::BenchDialogs dialogs(common::MsgAnswer::No);
    stenrow::StenrowContext ctx;
    ctx.Paths = common::settings::LabPaths{l.tree.programs, l.tree.certificates, l.tree.procedures};
    ctx.dialogs = &dialogs;
    stenrow::wizards::MeterWizard page;
    fillPage(page);
    stenrow::wizards::WizardView view;
    size_t records = 0;
    for (auto _ : state) {
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page, view);
        state.PauseTiming();
        if (out.end != stenrow::wizards::BuildEnd::ClosePage)
            state.SkipWithError(qPrintable(out.build.reason + out.validation.join(QString())));
        ctx.Databases->closeAll();
        common::schema::UnregisterProcedure(l.tree.procedures, QString::number(out.build.number));
        QFile::remove(l.tree.procedures + QStringLiteral("/proc%1.MDB").arg(out.build.number));
        state.ResumeTiming();
    }
    stenrow::wizards::WizardRecords written(stenrow::wizards::GeneralTestFields::Short, true);
    page.writeSections(written, {});
    records = written.records().size();
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_MeterWizardBuild)->Unit(benchmark::kMillisecond);

// The same header and rows, bound by position with the C API in one transaction.
void BM_MeterWizardBuild_RawFloor(benchmark::State& state) {
    using common::repositories::RecordLayout;
    using common::repositories::TestInformation;
    Lab& l = lab();
    stenrow::wizards::MeterWizard page;
    fillPage(page);
    stenrow::wizards::WizardRecords records(stenrow::wizards::GeneralTestFields::Short, true);
    records.SetUpProgress(page.countTests());
    page.writeSections(records, {});
    const auto names = RecordLayout<TestInformation>::names();
    const auto members = RecordLayout<TestInformation>::members();
    QStringList columns, marks;
    for (const auto& name : names) {
        columns << QStringLiteral("\"%1\"").arg(name);
        marks << QStringLiteral("?");
    }
    const QByteArray insert = QStringLiteral("INSERT INTO TEST_INFORMATION (%1) VALUES (%2)")
                                  .arg(columns.join(u','), marks.join(u','))
                                  .toUtf8();
    const int number = 9000;
    for (auto _ : state) {
        const auto created = common::schema::CreateProcedureDB(l.tree.procedures, number);
        sqlite3* db = nullptr;
        sqlite3_open_v2(created.outcome.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(
            db,
            "INSERT INTO INSTRUMENT_INFORMATION (INSTRUMENT_DESCRIPTION, MANUFACTURER, MODEL_NUMBER, "
            "VERSION_NUMBER, RESULT_OPT) VALUES ('Multimeter', 'Maker', 'DMM1', '1.00', '3')",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
        for (const TestInformation& record : records.records()) {
            for (size_t i = 0; i < members.size(); ++i) {
                const auto& value = record.*members[i];
                if (!value) {
                    sqlite3_bind_null(st, static_cast<int>(i) + 1);
                } else {
                    const QByteArray bytes = value->toUtf8();
                    sqlite3_bind_text(st, static_cast<int>(i) + 1, bytes.constData(),
                                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        state.PauseTiming();
        QFile::remove(created.outcome.path);
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records.records().size());
}
BENCHMARK(BM_MeterWizardBuild_RawFloor)->Unit(benchmark::kMillisecond);

} // namespace
