// The certificate utility on a results database of 100,000 certificates (one unit each) and
// one certificate of 1,000 result lines, built once in a temporary folder. Targets:
//   search over every certificate, list filled   under 100 ms
//   loading the 1,000-line certificate           under 50 ms
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchResults.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/RawRows.h"
#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/forms/CertListForm.h"
#include "certificate-print/forms/CertSearchForm.h"
#include "certificate-print/search/CertificateSearch.h"
#include "common/db/Statement.h"
#include "common/gui/LineListView.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QFont>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringListModel>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using namespace common;

constexpr int kCertificates = 100000;
constexpr int kLines = 1000;

struct CertLab {
    QTemporaryDir dir;
    bool ok = false;

    CertLab() {
        ok = bench::buildLab([this] { build(); });
    }

    void build() {
        if (!schema::CreateResultsDatabase(dir.path()))
            throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("the database could not be created"));
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        auto t = db.transaction();
        auto unit = db.prepare(QStringLiteral("INSERT INTO Instruments (Inst_ID, Model_no, Serial_no, "
                                              "Cust_Name) VALUES (:i, :m, :s, 'Customer')"));
        auto cal =
            db.prepare(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, NAMAS) "
                                      "VALUES (:i, 1, :c, '01/02/2024', :n)"));
        for (int n = 1; n <= kCertificates; ++n) {
            const QString id = bench::unitId(n);
            unit.bind(QStringLiteral("i"), id)
                .bind(QStringLiteral("m"), QStringLiteral("M-%1").arg(n % 300))
                .bind(QStringLiteral("s"), QStringLiteral("SN%1").arg(n))
                .exec();
            cal.bind(QStringLiteral("i"), id)
                .bind(QStringLiteral("c"), QStringLiteral("C%1").arg(n))
                .bind(QStringLiteral("n"), n % 2 ? QStringLiteral("Y") : QStringLiteral("N"))
                .exec();
        }
        // The certificate's lines as a run of 1,000 tests saves them: each test with its As Found
        // and After Adjustment values, limits and uncertainties, which the load shows in the
        // locale's decimal sign.
        auto result = db.prepare(QStringLiteral(
            "INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Title, Applied_Value_B, Applied_Value_A, "
            "Result_Value_B, Result_Value_A, Per_Spec_B, Per_Spec_A, Uncert_B, Uncert_A, HI_Lim, LO_Lim, "
            "Test_Status, PRN_Type, No_DP, Result_B, Result_A, APV_Swap) VALUES ('U0000001', 'C1', :t, "
            ":title, :applied, :applied, :found, :after, '10.0', '1.0', '0.0002V', '0.0002V', :hi, :lo, '1', "
            "'1', 4, 'P', 'P', 0)"));
        for (int r = 1; r <= kLines; ++r)
            result.bind(QStringLiteral("t"), r)
                .bind(QStringLiteral("title"), QStringLiteral("DC Voltage %1").arg(r))
                .bind(QStringLiteral("applied"), QStringLiteral("%1.0000V").arg(r))
                .bind(QStringLiteral("found"), QStringLiteral("%1.0001V").arg(r))
                .bind(QStringLiteral("after"), QStringLiteral("%1.0000V").arg(r))
                .bind(QStringLiteral("hi"), QStringLiteral("%1.001").arg(r))
                .bind(QStringLiteral("lo"), QStringLiteral("%1.999").arg(r - 1))
                .exec();
        t.commit();
    }
};

CertLab& certLab() {
    static CertLab lab;
    return lab;
}

// The lab's results folder; empty (the benchmark skipped) when it could not be built.
QString labFolder(benchmark::State& state) {
    if (!certLab().ok) {
        state.SkipWithError("no lab");
        return {};
    }
    return certLab().dir.path();
}

// What the user sees: the search window's Find, its owner handed the certificates found (as
// the main window is), the list window given them and its visible lines drawn. The list shows
// its first page at once and reads the rest between events, which are not run here: the
// timing is the wait for the first lines.
class ListOwner : public tolmere::CertSearchForm::Hooks {
public:
    explicit ListOwner(tolmere::CertListForm& list) : list_(list) {}
    void showList(const tolmere::CertificateList& certificates, const QString& captionSuffix) override {
        list_.show(certificates, captionSuffix);
    }

private:
    tolmere::CertListForm& list_;
};

void BM_CertificateSearchAndList(benchmark::State& state) {
    const QString folder = labFolder(state);
    if (folder.isEmpty())
        return;
    repositories::Connections connections;
    repositories::ResultsRepository repo(connections, folder, db::Database::Mode::ReadOnly);
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    tolmere::CertListForm list(dialogs, nullptr);
    list.resize(900, 500);
    ListOwner owner(list);
    tolmere::CertSearchForm search(repo, dialogs, &owner);
    for (auto _ : state) {
        search.findClicked();
        if (dialogs.boxes != 0 || list.count() == 0 || list.count() > kCertificates) {
            state.SkipWithError("search failed");
            return;
        }
        benchmark::DoNotOptimize(list.list()->viewport()->grab());
    }
}
BENCHMARK(BM_CertificateSearchAndList)->Unit(benchmark::kMillisecond);

void BM_LoadCertificateOf1000Lines(benchmark::State& state) {
    const QString folder = labFolder(state);
    if (folder.isEmpty())
        return;
    repositories::Connections connections;
    repositories::ResultsRepository repo(connections, folder, db::Database::Mode::ReadOnly);
    tolmere::CertificateState certificate;
    for (auto _ : state) {
        const auto out =
            tolmere::loadCertData(repo, QStringLiteral("U0000001"), QStringLiteral("C1"), false, certificate);
        if (!out.ok() || certificate.CertRowCount() != kLines) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(certificate.CertPageCount);
    }
}
BENCHMARK(BM_LoadCertificateOf1000Lines)->Unit(benchmark::kMillisecond);

// The floor of the load: its two statements (the calibration row and the result lines in
// test order) run with plain SQLite calls on an open connection, every column of every row
// read as text. Target: the load within 1.5x of it.
void BM_LoadCertificateOf1000LinesRawFloor(benchmark::State& state) {
    const QString folder = labFolder(state);
    if (folder.isEmpty())
        return;
    db::Database db = db::Database::open(folder + QLatin1Char('/') + schema::kResultsDatabaseFile,
                                         db::Database::Mode::ReadOnly);
    sqlite3* handle = bench::rawHandle(db);
    const auto prepare = [handle](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
        return statement;
    };
    sqlite3_stmt* calibration = prepare("SELECT * FROM Calibrations WHERE Inst_ID = ?1 AND Cert_No = ?2 "
                                        "ORDER BY Cal_Ref LIMIT 1");
    sqlite3_stmt* lines = prepare("SELECT * FROM Results WHERE Inst_ID = ?1 AND Cert_No = ?2 "
                                  "ORDER BY COALESCE(Val(Test_No), 0), rowid");
    if (!calibration || !lines) {
        state.SkipWithError(sqlite3_errmsg(handle));
        return;
    }
    const auto readRow = [](sqlite3_stmt* statement) {
        QStringList row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                     sqlite3_column_bytes(statement, c));
        return row;
    };
    for (auto _ : state) {
        std::vector<QStringList> rows;
        for (sqlite3_stmt* statement : {calibration, lines}) {
            sqlite3_bind_text(statement, 1, "U0000001", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, "C1", -1, SQLITE_STATIC);
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows.push_back(readRow(statement));
            sqlite3_reset(statement);
        }
        if (rows.size() != kLines + 1) {
            state.SkipWithError("wrong row count");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(calibration);
    sqlite3_finalize(lines);
}
BENCHMARK(BM_LoadCertificateOf1000LinesRawFloor)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The repository's read alone. The rows of one pass are freed before the next, so each pass
// also takes its memory afresh from the system (in the list benchmark the list still holds
// the last rows while the next search reads).
void BM_CertificateSearchOnly(benchmark::State& state) {
    const QString folder = labFolder(state);
    if (folder.isEmpty())
        return;
    repositories::Connections connections;
    repositories::ResultsRepository repo(connections, folder, db::Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(repo.searchCertificateListings(tolmere::SearchCriteria().toSearch()).ok());
}
BENCHMARK(BM_CertificateSearchOnly)->Unit(benchmark::kMillisecond);
} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_LoadCertificateOf1000Lines", "BM_LoadCertificateOf1000LinesRawFloor", 1.5},
});
