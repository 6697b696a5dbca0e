// The final save of a run of 1,000 tests: the certificate built from the run, checked for
// values that do not fit, and written in one transaction (unit, calibration, additional
// data and 1,000 result rows). Target: under 200 ms.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/end-of-run/save/CertificateFields.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace runval;

namespace {

void fillRun(RunContext& run, int lines) {
    run.RunKind = 1;
    run.CertificateType = QStringLiteral("B");
    run.Unit.CurInstId = QStringLiteral("BENCH001");
    run.ProcName = QStringLiteral("PROC1");
    run.CustFields[1] = QStringLiteral("Bench Customer");
    run.CustFields[9] = QStringLiteral("20");
    run.TestCount = lines;
    run.RunResults.reset(lines);
    for (int i = 1; i <= lines; ++i) {
        ResultRow& r = run.RunResults.row(i);
        r[ResultRow::Test_Title] = QStringLiteral("DC Voltage %1").arg(i);
        r[ResultRow::Applied_Value_B] = QStringLiteral("%1.0000V").arg(i);
        r[ResultRow::Result_Value_B] = QStringLiteral("%1.0001V").arg(i);
        r[ResultRow::HI_Lim] = QStringLiteral("%1.001").arg(i);
        r[ResultRow::LO_Lim] = QStringLiteral("%1.999").arg(i - 1);
        r[ResultRow::Per_Spec_B] = QStringLiteral("10.0");
        r[ResultRow::Result_B] = QStringLiteral("P");
        r[ResultRow::Uncert_B] = QStringLiteral("0.0002");
        r[ResultRow::Test_Status] = TestStatus::Done;
        r[ResultRow::APV_Swap] = QStringLiteral("0");
        r[ResultRow::Prn_Type] = QStringLiteral("1");
    }
}

} // namespace

static void BM_SaveThousandTestRun(benchmark::State& state) {
    QTemporaryDir dir;
    if (!common::schema::CreateResultsDatabase(dir.path()).ok) {
        state.SkipWithError("no results database");
        return;
    }
    {
        auto db = common::schema::openDatabase(dir.path(), common::schema::kResultsDatabaseFile);
        common::schema::insertRow(db, QStringLiteral("Instruments"),
                                  {{QStringLiteral("Inst_ID"), QStringLiteral("BENCH001")}});
    }
    common::repositories::Connections connections;
    common::repositories::ResultsRepository repo(connections, dir.path());
    RunContext run;
    const SaveSources sources;
    int n = 0;
    for (auto _ : state) {
        fillRun(run, static_cast<int>(state.range(0)));
        run.Unit.CurCertNo = QStringLiteral("B%1").arg(++n, 6, 10, QLatin1Char('0'));
        auto save = buildCertificateSave(run, sources);
        const auto misfits = repo.misfits(save);
        if (!misfits || !misfits->empty()) {
            state.SkipWithError("the certificate does not fit");
            break;
        }
        if (!repo.saveCertificate(save)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveThousandTestRun)->Arg(1000)->Unit(benchmark::kMillisecond);
