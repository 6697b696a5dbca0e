#pragma once
// A laboratory grown over years, for the benchmarks of its long lists: 200,003 units, of which
// 142,707 have calibrations (250,000 certificates, a unit's first or second), naming
// 1,000 procedures ("PROC<n>", some as a bare number, in small letters or with blanks around
// it, as older programs stored them); one unit in seven is in calibration (Status "J"). Made
// with SQLite's own statements in one transaction, in seconds; with BENCH_KEEP_LAB=<dir> into
// <dir>/grown-lab once and used as it is by later runs.

#include "bench/support/BenchResults.h"
#include "bench/support/RawRows.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <memory>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace bench {

inline constexpr int kGrownUnits = 200003;
inline constexpr int kGrownListedUnits = 142707;
inline constexpr int kGrownCertificates = 250000;

namespace grown_detail {

inline void exec(sqlite3* handle, const char* sql) {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw common::db::DbError(common::db::DbError::Kind::Sql, QString::fromUtf8(sqlite3_errmsg(handle)));
}

inline void fill(const QString& folder) {
    if (!common::schema::CreateResultsDatabase(folder))
        throw common::db::DbError(common::db::DbError::Kind::Sql,
                                  QStringLiteral("the database could not be created"));
    auto db = common::schema::openDatabase(folder, common::schema::kResultsDatabaseFile);
    sqlite3* handle = rawHandle(db);
    // A lab half-written is thrown away whole: no journal, no syncs.
    exec(handle, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; BEGIN");
    exec(handle,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200003) "
         "INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, Description, no_certs, "
         "Status, Cust_Name, Cust_Add1, Cust_Add2, Location, Procedure) "
         "SELECT printf('U%07d', i), 'Maker ' || (i % 40), 'M-' || (i % 300), 'SN' || i, "
         "'Digital multimeter type ' || (i % 300), 1, CASE WHEN i % 7 = 0 THEN 'J' ELSE 'E' END, "
         "'Customer ' || (i % 997) || ' Laboratories Ltd', (i % 997) || ' Industrial Estate', "
         "'Northtown', 'Shelf ' || (i % 50), "
         "CASE i % 101 WHEN 0 THEN (i % 1000) WHEN 1 THEN ' proc' || (i % 1000) || ' ' "
         "ELSE 'PROC' || (i % 1000) END FROM n");
    // Certificate c belongs to one of the 142,707 units spread over the IDs; the units come
    // round again for their second and third certificates.
    exec(handle, "WITH RECURSIVE n(c) AS (SELECT 0 UNION ALL SELECT c + 1 FROM n WHERE c < 249999) "
                 "INSERT INTO Calibrations (Cal_Ref, Inst_ID, Cert_No, Cal_Date, Rec_Date, Proc_no, Cal_By, "
                 "Temp, Humidity, Job_no, NAMAS, Cal_Duration, Engineer, Comment_1, Cust_Comment1, Order_No) "
                 "SELECT 1 + c / 142707, printf('U%07d', 1 + (c % 142707) * 200003 / 142707), "
                 "printf('C%06d', c + 1), '01/02/2024', '01/02/2024', 'PROC' || (c % 1000), 'A. Engineer', "
                 "'23.0', '45', 'J' || (c + 1), 'Y', 10, 'A. Engineer', "
                 "'Calibrated as received, no adjustment made.', 'Please return by carrier.', 'PO-' || c "
                 "FROM n");
    exec(handle, "COMMIT");
}

} // namespace grown_detail

// The folder of the grown laboratory's results database, built on first use; empty when it
// could not be built (the reason printed).
inline QString grownLab() {
    static std::unique_ptr<QTemporaryDir> temporary;
    static QString folder;
    static bool tried = false;
    if (tried)
        return folder;
    tried = true;
    const QString kept = qEnvironmentVariable("BENCH_KEEP_LAB");
    if (!kept.isEmpty()) {
        folder = QDir(kept).filePath(QStringLiteral("grown-lab"));
        if (!QFileInfo::exists(QDir(folder).filePath(common::schema::kResultsDatabaseFile))) {
            // Built beside and renamed when whole, so that an interrupted build is not kept.
            const QString part = folder + QStringLiteral(".part");
            QDir(part).removeRecursively();
            QDir().mkpath(part);
            if (!buildLab([&] { grown_detail::fill(part); }) || !QDir().rename(part, folder))
                folder.clear();
        }
    } else {
        temporary = std::make_unique<QTemporaryDir>();
        if (!temporary->isValid() || !buildLab([&] { grown_detail::fill(temporary->path()); }))
            folder.clear();
        else
            folder = temporary->path();
    }
    return folder;
}

} // namespace bench
