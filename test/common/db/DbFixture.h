/*
 * Gives each database test a new file holding an empty Instruments table, plus helpers to fill it,
 * read it and check errors. SetUp creates the file in the test's own folder and leaves the
 * connection open in db. A test that needs the bare file closes db first and opens its own
 * connections.
 */
#pragma once
// A fresh database file per test, with a small instruments table made by createTable.

#include "common/db/Database.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace dbtest {

using namespace common::db;

inline TableDef instrumentsTable() {
    TableDef t;
    t.name = QStringLiteral("Instruments");
    // After the size come two flags: required, and zero-length text allowed. SERIAL_NO and
    // Additional Data switch both off, so '' is stored there as Null, while MODEL keeps it.
    t.fields = {
        {QStringLiteral("ID"), FieldType::Counter},
        {QStringLiteral("INST_NO"), FieldType::Text, 10},
        {QStringLiteral("SERIAL_NO"), FieldType::Text, 20, false, false},
        {QStringLiteral("MODEL"), FieldType::Text, 30},
        {QStringLiteral("IEEE\\RS232"), FieldType::Text, 20},
        {QStringLiteral("Additional Data"), FieldType::Memo, 0, false, false},
        {QStringLiteral("Active"), FieldType::YesNo},
    };
    t.primaryKey = {QStringLiteral("ID")};
    // The index has to accept duplicates, since tests store one serial number in several rows.
    t.indexes = {{QStringLiteral("SerialIndex"), {QStringLiteral("SERIAL_NO")}, false}};
    return t;
}

// Expects `f` to throw a DbError of `kind`; returns it for further checks.
inline DbError expectDbError(DbError::Kind kind, const std::function<void()>& f) {
    // Only DbError is caught. A wrong kind is recorded as a failure, yet the error is still
    // returned.
    try {
        f();
    } catch (const DbError& e) {
        EXPECT_EQ(static_cast<int>(e.kind()), static_cast<int>(kind)) << e.message().toStdString();
        return e;
    }
    ADD_FAILURE() << "no DbError thrown";
    return DbError(DbError::Kind::Sql, QString());
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.emplace(Database::create(dir.file(QStringLiteral("test.mdb"))));
        db->createTable(instrumentsTable());
    }

    // Inserts instruments by INST_NO and MODEL.
    void addInstrument(const QString& instNo, const QString& model = QString()) {
        // A null model is bound as Null, while an empty but non-null one is bound as text.
        db->query(QStringLiteral("INSERT INTO Instruments (INST_NO, MODEL) VALUES (:no, :model)"))
            .bind(QStringLiteral("no"), instNo)
            .bind(QStringLiteral("model"), model.isNull() ? QVariant() : QVariant(model))
            .exec();
    }

    QStringList column(const QString& sql) {
        QStringList out;
        for (const Row& r : db->query(sql).all())
            out << r.value(0).toString();
        return out;
    }

    // Declared before db, so the connection is destroyed first and the folder object outlives it.
    testsupport::TempDir dir;
    std::optional<Database> db;
};

} // namespace dbtest
