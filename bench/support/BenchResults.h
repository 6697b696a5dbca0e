#pragma once
// A results database of many units for the benchmarks: unit n has the ID unitId(n), model
// "M-<n % 300>", serial "SN<n>", one certificate "C<n>" with job "J<n>", and
// `resultsPerUnit` result lines. Throws common::db::DbError when a row cannot be written.

#include "common/db/Database.h"
#include "common/db/Statement.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <cstdio>
#include <QString>

namespace bench {

inline constexpr int kUnits = 100000;
inline constexpr int kResultsPerUnit = 10;

inline QString unitId(int n) {
    return QStringLiteral("U%1").arg(n, 7, 10, QLatin1Char('0'));
}

// Runs a benchmark's one-time set-up; a database error is printed and gives false, so the
// benchmark skips instead of measuring a half-made laboratory.
template <typename Build> bool buildLab(Build&& build) {
    try {
        build();
        return true;
    } catch (const common::db::DbError& e) {
        std::fprintf(stderr, "lab: %s\n", qPrintable(e.message()));
        return false;
    }
}

// Fills the results database in `folder`, which must exist and be empty.
inline void fillResultsDatabase(const QString& folder, int units = kUnits,
                                int resultsPerUnit = kResultsPerUnit) {
    auto db = common::schema::openDatabase(folder, common::schema::kResultsDatabaseFile);
    auto t = db.transaction();
    auto unit =
        db.prepare(QStringLiteral("INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, "
                                  "Serial_no, No_Certs, Status) VALUES (:i, 'Maker', :m, :s, 1, 'E')"));
    auto cal = db.prepare(QStringLiteral(
        "INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_no) VALUES (:i, 1, :c, :j)"));
    auto result =
        db.prepare(QStringLiteral("INSERT INTO Results (Inst_ID, Cert_No, Test_No) VALUES (:i, :c, :t)"));
    for (int n = 1; n <= units; ++n) {
        const QString i = unitId(n);
        unit.bind(QStringLiteral("i"), i)
            .bind(QStringLiteral("m"), QStringLiteral("M-%1").arg(n % 300))
            .bind(QStringLiteral("s"), QStringLiteral("SN%1").arg(n))
            .exec();
        const QString cert = QStringLiteral("C%1").arg(n);
        cal.bind(QStringLiteral("i"), i)
            .bind(QStringLiteral("c"), cert)
            .bind(QStringLiteral("j"), QStringLiteral("J%1").arg(n))
            .exec();
        for (int r = 1; r <= resultsPerUnit; ++r)
            result.bind(QStringLiteral("i"), i)
                .bind(QStringLiteral("c"), cert)
                .bind(QStringLiteral("t"), r)
                .exec();
    }
    t.commit();
}

} // namespace bench
