#pragma once
// Procedure databases for the tests of the procedure library: a registered procedure with its
// header row and tests, one of an older layout (its tables without the later field groups),
// and the rows and fields of a file as the tests compare them.

#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/CreateSequence.h"

#include "StenrowFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>

namespace testsupport {

// The main window as the library's operations see it: what they show, recorded.
class RecordingEditorView : public stenrow::CreateView {
public:
    void DisableMainMenu() override { ++disabled; }
    void EnableMainMenu() override { ++enabled; }
    void SetStatusText(const QString& text) override { statusTexts << text; }
    void SetProgress(int value) override { progress.push_back(value); }
    int disabled = 0;
    int enabled = 0;
    QStringList statusTexts;
    std::vector<int> progress;
};

struct ProcedureHeader {
    QString manufacturer = QStringLiteral("FLUKE");
    QString description = QStringLiteral("DIGITAL MULTIMETER");
    QString model = QStringLiteral("8846A");
    QString version = QStringLiteral("1.0");
    QString identity;
    bool withRow = true; // false: INSTRUMENT_INFORMATION without a row
};

// procN.MDB in `procPath` with the header row and `tests` tests (TEST_NUMBER 1..tests).
inline void makeProcedureFile(const QString& procPath, int number, const ProcedureHeader& header, int tests) {
    const auto made = common::schema::CreateProcedureDB(procPath, number);
    ASSERT_TRUE(made.outcome.ok) << made.outcome.message.toStdString();
    auto db = common::schema::openProcedureDatabase(procPath, number);
    auto t = db.transaction();
    if (header.withRow)
        common::schema::insertRow(db, common::schema::kInstrumentInformationTable,
                                  {{QStringLiteral("INSTRUMENT_DESCRIPTION"), header.description},
                                   {QStringLiteral("MANUFACTURER"), header.manufacturer},
                                   {QStringLiteral("MODEL_NUMBER"), header.model},
                                   {QStringLiteral("VERSION_NUMBER"), header.version},
                                   {QStringLiteral("IDENT/STORES_NUMBER"), header.identity}});
    for (int i = 1; i <= tests; ++i)
        common::schema::insertRow(db, common::schema::kTestInformationTable,
                                  {{QStringLiteral("TEST_NUMBER"), i},
                                   {QStringLiteral("TEST_TITLE"), QStringLiteral("DCV %1").arg(i)},
                                   {QStringLiteral("TEST_VALUE"), QStringLiteral("%1V").arg(i)}});
    t.commit();
}

// The procedure file and its registry row.
inline void makeRegisteredProcedure(const QString& procPath, int number, const ProcedureHeader& header = {},
                                    int tests = 3) {
    makeProcedureFile(procPath, number, header, tests);
    const auto registered = common::schema::RegisterProcedure(
        procPath, number, header.model, header.manufacturer, header.description, header.version);
    ASSERT_TRUE(registered.ok) << registered.message.toStdString();
}

// The fields of `table` as a file declares them, in order.
inline QStringList fieldNames(const QString& path, const QString& table) {
    QStringList names;
    auto db = common::db::Database::open(path, common::db::Database::Mode::ReadOnly);
    for (const auto& f : db.fields(table))
        names << f.name;
    return names;
}

inline QStringList fieldNames(const common::db::TableDef& table) {
    QStringList names;
    for (const auto& f : table.fields)
        names << f.name;
    return names;
}

// Every row of both tables of a procedure file, one text per row, for comparing two files.
inline QStringList procedureRows(const QString& path) {
    QStringList rows;
    auto db = common::db::Database::open(path, common::db::Database::Mode::ReadOnly);
    for (const QString& table :
         {QStringLiteral("INSTRUMENT_INFORMATION"), QStringLiteral("TEST_INFORMATION")})
        for (const auto& row : db.query(QStringLiteral("SELECT * FROM ") + table).all()) {
            QStringList values;
            for (const QVariant& v : row.values())
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    return rows;
}

// A table definition without the fields from `firstDropped` on (the layout of an older release).
inline common::db::TableDef olderLayout(common::db::TableDef table, const QString& firstDropped) {
    auto& f = table.fields;
    const auto at =
        std::find_if(f.begin(), f.end(), [&](const auto& field) { return field.name == firstDropped; });
    f.erase(at, f.end());
    return table;
}

} // namespace testsupport

namespace stenrowtest {

// The editor's laboratory with its registry, the context's folders set, the real compression
// programs (the library's packages are checked against them) and a recording main window.
class LibraryFixture : public StenrowFixture {
public:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        ctx.Paths.ProcPath = procedures();
        ctx.Paths.DataPath = programs();
        ctx.processes = &system;
    }
    QString proc(const QString& name) const { return procedures() + QLatin1Char('/') + name; }

    common::SystemProcessService system;
    testsupport::RecordingEditorView view;
};

} // namespace stenrowtest
