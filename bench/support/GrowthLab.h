#pragma once
// Results databases of 10,000 to 1,000,000 units for the benchmarks of long lists, written
// with plain SQLite calls in one transaction so that even the largest takes seconds.
//
// Unit n: ID unitId(n), maker, model "M-<n % 300>", serial "SN<n>", a description, one of 997
// customers with an address and a location, status "E" or "I" (both active jobs). One
// certificate per unit: "C<n>" of job "J<n>", calibrated on 01/02/2024, accredited for odd n,
// received (n % 60) days before kGrowthToday with a turnaround of n % 30 days, with the
// conditions, engineer and comments a finished certificate row holds.
//
// A laboratory of short lines (GrowthShape::ShortLines) holds the same units and certificates
// with no model or serial number and a short customer name: its certificate list's lines end
// at the calibration date, the rest of each line blank.
//
// With BENCH_KEEP_LAB=<dir> each size is built once into <dir>/units-<n> (units-<n>-short) and
// used as it is by later runs; without it, into a temporary folder removed when the program
// ends.

#include "bench/support/BenchResults.h"
#include "bench/support/RawRows.h"
#include "common/text/EngValue.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace bench {

inline const QDate kGrowthToday(2026, 3, 14);

enum class GrowthShape { Full = 0, ShortLines = 1 };

// Runs a statement to its end reading every column of every row as text, as the least any
// reader of the rows must do; returns the number of rows. Reset afterwards.
inline size_t readEveryColumnAsText(sqlite3_stmt* statement, size_t& bytes) {
    size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            bytes += static_cast<size_t>(sqlite3_column_bytes(statement, c));
        }
        ++rows;
    }
    sqlite3_reset(statement);
    return rows;
}

namespace growth_detail {

inline void check(sqlite3* handle, int code, const char* what) {
    if (code != SQLITE_OK && code != SQLITE_DONE)
        throw common::db::DbError(
            common::db::DbError::Kind::Sql,
            QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(handle))));
}

struct Insert {
    sqlite3* handle;
    sqlite3_stmt* statement = nullptr;
    Insert(sqlite3* h, const char* sql) : handle(h) {
        check(handle, sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr), sql);
    }
    ~Insert() { sqlite3_finalize(statement); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;
    Insert& text(int column, const std::string& value) {
        sqlite3_bind_text(statement, column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& integer(int column, int value) {
        sqlite3_bind_int(statement, column, value);
        return *this;
    }
    void run() {
        check(handle, sqlite3_step(statement), "insert");
        sqlite3_reset(statement);
    }
};

inline std::string printed(const char* format, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

inline void exec(sqlite3* handle, const char* sql) {
    check(handle, sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), sql);
}

inline void fillGrowthLab(const QString& folder, int units, GrowthShape shape) {
    const bool shortLines = shape == GrowthShape::ShortLines;
    if (!common::schema::CreateResultsDatabase(folder))
        throw common::db::DbError(common::db::DbError::Kind::Sql,
                                  QStringLiteral("the database could not be created"));
    auto db = common::schema::openDatabase(folder, common::schema::kResultsDatabaseFile);
    sqlite3* handle = rawHandle(db);
    std::vector<std::string> received; // the dates of receipt, as the program writes them
    for (int d = 0; d < 60; ++d)
        received.push_back(common::text::ShortDate(kGrowthToday.addDays(-d)).toStdString());
    // A lab half-written is thrown away whole: no journal, no syncs, and a cache that holds
    // the indexes being filled.
    exec(handle, "PRAGMA journal_mode = OFF");
    exec(handle, "PRAGMA synchronous = OFF");
    exec(handle, "PRAGMA cache_size = -262144");
    exec(handle, "BEGIN");
    Insert unit(handle, "INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, Description, "
                        "No_Certs, Status, Cust_Name, Cust_Add1, Cust_Add2, Location) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, ?8, ?9, ?10)");
    Insert cal(handle, "INSERT INTO Calibrations (Cal_Ref, Inst_ID, Cert_No, Cal_Date, Rec_Date, Proc_no, "
                       "Cal_By, Temp, Humidity, Job_no, NAMAS, Cal_Duration, Engineer, Comment_1, "
                       "Cust_Comment1, Order_No) "
                       "VALUES (1, ?1, ?2, '01/02/2024', ?3, ?4, 'A. Engineer', '23.0', '45', ?5, ?6, ?7, "
                       "'A. Engineer', 'Calibrated as received, no adjustment made.', "
                       "'Please return by carrier.', ?8)");
    for (int n = 1; n <= units; ++n) {
        const std::string id = unitId(n).toStdString();
        const int customer = n % 997;
        unit.text(1, id)
            .text(2, printed("Maker %d", n % 40))
            .text(5, printed("Digital multimeter type %d", n % 300))
            .text(6, n % 2 ? "E" : "I")
            .text(7, printed(shortLines ? "C%d" : "Customer %d Laboratories Ltd", customer))
            .text(8, printed("%d Industrial Estate", customer))
            .text(9, "Northtown")
            .text(10, printed("Shelf %d", n % 50));
        if (shortLines) {
            sqlite3_bind_null(unit.statement, 3);
            sqlite3_bind_null(unit.statement, 4);
        } else {
            unit.text(3, printed("M-%d", n % 300)).text(4, printed("SN%d", n));
        }
        unit.run();
        cal.text(1, id)
            .text(2, printed("C%d", n))
            .text(3, received[static_cast<size_t>(n % 60)])
            .text(4, printed("PROC-%d", n % 300))
            .text(5, printed("J%d", n))
            .text(6, n % 2 ? "Y" : "N")
            .integer(7, n % 30)
            .text(8, printed("PO-%d", n))
            .run();
    }
    exec(handle, "COMMIT");
}

struct TemporaryLabs {
    std::map<std::pair<int, GrowthShape>, std::unique_ptr<QTemporaryDir>> folders;
};

} // namespace growth_detail

// The folder of the results database of `units` units, built on first use; empty when it
// could not be built (the reason printed).
inline QString growthLab(int units, GrowthShape shape = GrowthShape::Full) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    static growth_detail::TemporaryLabs temporary;
    static std::map<std::pair<int, GrowthShape>, QString> built;
    if (const auto known = built.find({units, shape}); known != built.end())
        return known->second;
    QString folder;
    const QString kept = qEnvironmentVariable("BENCH_KEEP_LAB");
    const QString name = QStringLiteral("units-%1%2").arg(units).arg(
        shape == GrowthShape::ShortLines ? QStringLiteral("-short") : QString());
    if (!kept.isEmpty()) {
        folder = QDir(kept).filePath(name);
        if (!QFileInfo::exists(QDir(folder).filePath(common::schema::kResultsDatabaseFile))) {
            // Built beside and renamed when whole, so that an interrupted build is not kept.
            const QString part = folder + QStringLiteral(".part");
            QDir(part).removeRecursively();
            QDir().mkpath(part);
            if (!buildLab([&] { growth_detail::fillGrowthLab(part, units, shape); }) ||
                !QDir().rename(part, folder))
                folder.clear();
        }
    } else {
        auto dir = std::make_unique<QTemporaryDir>();
        if (dir->isValid() && buildLab([&] { growth_detail::fillGrowthLab(dir->path(), units, shape); }))
            folder = dir->path();
        temporary.folders[{units, shape}] = std::move(dir);
    }
    built[{units, shape}] = folder;
    return folder;
}

} // namespace bench
