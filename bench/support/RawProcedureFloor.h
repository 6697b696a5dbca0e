#pragma once
// The floor of a procedure build: creating the procedure database and inserting a header row
// and the same test records raw, bound by position with the SQLite C API, in one transaction on
// a connection with the layer's settings.

#include "common/repositories/Records.h"
#include "common/schema/Creators.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace bench {

// One run of the floor into procedure `number` of `procPath` (removed again, untimed).
inline void insertProcedureRaw(benchmark::State& state, const QString& procPath, int number,
                               const char* headerSql,
                               const std::vector<common::repositories::TestInformation>& records) {
    using common::repositories::RecordLayout;
    using common::repositories::TestInformation;
    static const QByteArray insert = [] {
        QStringList columns, marks;
        for (const auto& name : RecordLayout<TestInformation>::names()) {
            columns << QStringLiteral("\"%1\"").arg(name);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO TEST_INFORMATION (%1) VALUES (%2)")
            .arg(columns.join(u','), marks.join(u','))
            .toUtf8();
    }();
    const auto members = RecordLayout<TestInformation>::members();
    const auto created = common::schema::CreateProcedureDB(procPath, number);
    sqlite3* db = nullptr;
    sqlite3_open_v2(created.outcome.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The settings the database layer gives every connection, so that the writes cost alike.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; "
                 "PRAGMA cache_size = -16384",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, headerSql, nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
    for (const TestInformation& record : records) {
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

} // namespace bench
