#pragma once
// Procedure databases for the procedure editor's tests: procN.MDB made by the schema module
// with one header row and the tests given as field values, written through a connection of
// their own (as another program would), and read back field by field.

#include "common/db/Database.h"
#include "common/schema/Creators.h"

#include <gtest/gtest.h>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace testsupport {

using FieldValues = std::vector<std::pair<QString, QVariant>>;

// Creates procN.MDB in `procPath` with the header row and the tests in order.
inline void makeProcedure(const QString& procPath, int number, const FieldValues& header,
                          const std::vector<FieldValues>& tests) {
    ASSERT_TRUE(common::schema::CreateProcedureDB(procPath, number).outcome.ok);
    auto db = common::schema::openDatabase(procPath, QStringLiteral("proc%1.MDB").arg(number));
    auto t = db.transaction();
    if (!header.empty())
        common::schema::insertRow(db, QStringLiteral("INSTRUMENT_INFORMATION"), header);
    for (const FieldValues& test : tests)
        common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"), test);
    t.commit();
}

// One field of every row of a table of procN.MDB, in stored order (Null as a null QVariant).
inline std::vector<QVariant> columnOf(const QString& procPath, int number, const QString& table,
                                      const QString& field) {
    auto db = common::schema::openDatabase(procPath, QStringLiteral("proc%1.MDB").arg(number));
    auto q = db.query(QStringLiteral("SELECT \"%1\" FROM %2 ORDER BY rowid").arg(field, table));
    q.exec();
    std::vector<QVariant> out;
    while (q.next())
        out.push_back(q.value(0));
    return out;
}

inline QVariant headerField(const QString& procPath, int number, const QString& field) {
    const auto values = columnOf(procPath, number, QStringLiteral("INSTRUMENT_INFORMATION"), field);
    return values.empty() ? QVariant() : values.front();
}

} // namespace testsupport
