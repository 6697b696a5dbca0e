// Files of one older layout brought up to date by the kept sqlite_master rows of the first
// end exactly as field by field upgrades leave them.
#include "common/schema/FieldGroupUpgrade.h"

#include "common/repositories/Connections.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>

namespace {

namespace db = common::db;
namespace schema = common::schema;

// Turns a current table definition into an older one by dropping the named field and all that
// follow it: fields A, B, C, D with first = C leave A, B. The table is taken by value, so the
// caller's definition is untouched. The name must match exactly; if it is not found, nothing is
// dropped and there is nothing to upgrade.
db::TableDef withoutFieldsFrom(db::TableDef table, const QString& first) {
    auto& f = table.fields;
    f.erase(std::find_if(f.begin(), f.end(), [&](const db::FieldDef& field) { return field.name == first; }),
            f.end());
    return table;
}

// What two upgraded files are compared by: their schema rows, every row of every table, the
// engine's check, the schema version and the header's format number.
struct UpgradedFile {
    QStringList master;
    QStringList rows;
    QString integrity;
    // SQLite raises this number when the schema changes, so writing the schema rows directly must
    // end at the same number as adding the fields one by one.
    qint64 schemaVersion = 0;
    // Four bytes at offset 44 of the SQLite header, kept raw because they are only compared.
    QByteArray format;
};

// Reads through the database first and then straight from the file. The inner block closes the
// database before the raw bytes are read.
UpgradedFile upgradedFile(const QString& path) {
    UpgradedFile out;
    {
        auto file = db::Database::open(path, db::Database::Mode::ReadOnly);
        // With rowid and rootpage in the row, the order of the schema entries and the pages their
        // tables start on must agree too, not only the SQL texts.
        for (const auto& row :
             file.query(QStringLiteral("SELECT rowid, type, name, tbl_name, rootpage, sql FROM sqlite_master "
                                       "ORDER BY rowid"))
                 .all()) {
            QStringList values;
            for (const QVariant& v : row.values())
                values << v.toString();
            out.master << values.join(QLatin1Char('|'));
        }
        for (const QString& table : file.tables())
            for (const auto& row :
                 file.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)).all()) {
                QStringList values;
                // Null gets a text of its own, so that a field left Null differs from one filled
                // with an empty text.
                for (const QVariant& v : row.values())
                    values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out.rows << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
        out.integrity = file.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        out.schemaVersion = file.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
    }
    QFile raw(path);
    // If the file cannot be opened or positioned, format stays empty.
    if (raw.open(QIODevice::ReadOnly) && raw.seek(44))
        out.format = raw.read(4);
    return out;
}

using GroupLists = std::vector<std::vector<schema::FieldGroup>>;

// Every table's groups in one transaction, as the upkeep upgrades a compacted copy: through
// the run's upgrades (kept rows where it has them), or field by field.
QStringList upgradeThrough(const QString& path, std::vector<schema::FieldGroupUpgrade>& upgrades,
                           QStringList* failed) {
    auto file = db::Database::open(path);
    // A single transaction covers all tables, so the file gets the upgrades of every table at the
    // commit or none.
    auto tx = file.transaction();
    QStringList added;
    // A group that fails is noted by its probe name and does not stop the run. The upgrades are
    // passed by reference because they carry what they learned from one file to the next.
    for (auto& upgrade : upgrades)
        added << upgrade.apply(
            file, [&](const schema::FieldGroup& g, const db::DbError&) { *failed << g.probe(); });
    tx.commit();
    return added;
}

// Follows the same steps as upgradeThrough but keeps nothing between files. Both return the added
// fields and the failures in the same form, so the lists can be compared directly.
QStringList upgradeFieldByField(const QString& path, const GroupLists& groups, QStringList* failed) {
    auto file = db::Database::open(path);
    auto tx = file.transaction();
    QStringList added;
    for (const auto& list : groups)
        added << schema::addMissingFieldGroups(
            file, list, [&](const schema::FieldGroup& g, const db::DbError&) { *failed << g.probe(); });
    tx.commit();
    return added;
}

// A table of an older layout whose missing fields bring triggers with them (a Yes/No field,
// a text that stores Null for an empty one).
db::TableDef flaggedTable(bool current) {
    db::TableDef t;
    t.name = QStringLiteral("FLAGGED");
    db::FieldDef number{QStringLiteral("NUMBER"), db::FieldType::Integer, 0};
    db::FieldDef title{QStringLiteral("TITLE"), db::FieldType::Text, 20};
    // TITLE is in the old layout as well, so the table already has a rule of this kind before the
    // upgrade adds the one for CODE.
    title.allowZeroLength = false;
    t.fields = {number, title};
    // The new fields must stay behind the first two: upgradeLayouts takes everything from the
    // third field on as the missing group.
    if (current) {
        db::FieldDef checked{QStringLiteral("CHECKED"), db::FieldType::YesNo, 0};
        db::FieldDef code{QStringLiteral("CODE"), db::FieldType::Text, 4};
        code.allowZeroLength = false;
        t.fields.push_back(checked);
        t.fields.push_back(code);
    }
    t.indexes.push_back(db::IndexDef{QStringLiteral("FLAGGED_NUMBER"), {QStringLiteral("NUMBER")}, false});
    return t;
}

struct UpgradeLayout {
    const char* name;
    std::function<void(db::Database&)> make; // the tables, with or without rows
    // One list for each table; the tests make one FieldGroupUpgrade from each.
    GroupLists groups;
    bool procedure; // read back through the procedure reader too
};

// Returns a maker that can be called for several files and writes the same content each time.
// instFrom and testFrom name the first field missing from each table.
std::function<void(db::Database&)> olderProcedure(const char* instFrom, const char* testFrom, bool withRows) {
    // Copies the two pointers, not their texts, so callers must pass strings that live as long as
    // the maker, as literals do.
    return [=](db::Database& file) {
        file.createTable(
            withoutFieldsFrom(schema::instrumentInformationTable(), QString::fromUtf8(instFrom)));
        file.createTable(withoutFieldsFrom(schema::testInformationTable(), QString::fromUtf8(testFrom)));
        if (!withRows)
            return;
        schema::insertRow(file, schema::kInstrumentInformationTable,
                          {{QStringLiteral("MODEL_NUMBER"), QStringLiteral("8846A")},
                           {QStringLiteral("VERSION_NUMBER"), QStringLiteral("1.0")}});
        for (int i = 1; i <= 4; ++i)
            schema::insertRow(
                file, schema::kTestInformationTable,
                {{QStringLiteral("TEST_NUMBER"), i},
                 {QStringLiteral("TEST_TITLE"), QStringLiteral("DCV %1").arg(i)},
                 {QStringLiteral("TOLERANCE(%)"), i == 2 ? QVariant() : QVariant(QStringLiteral("0.5"))}});
    };
}

std::vector<UpgradeLayout> upgradeLayouts() {
    const GroupLists procedureGroups{schema::instrumentInformationUpgrades(),
                                     schema::testInformationUpgrades()};
    const db::TableDef current = flaggedTable(true);
    // Fields 0 and 1 are the old layout; CHECKED and CODE from position 2 on form one group and
    // are added together.
    const std::vector<schema::FieldGroup> flagged{
        schema::FieldGroup{current.name, {current.fields.begin() + 2, current.fields.end()}}};
    // Four procedure layouts of two tables each and one layout of a single table. The total at the
    // end of the first test depends on this list.
    return {
        {"the oldest procedure, with rows", olderProcedure("ReportName", "Read_DP", true), procedureGroups,
         true},
        {"the oldest procedure, empty", olderProcedure("ReportName", "Read_DP", false), procedureGroups,
         true},
        {"a later procedure, with rows", olderProcedure("Notes", "Readback Inst", true), procedureGroups,
         true},
        {"a nearly current procedure, empty", olderProcedure("Uncert_State", "TraceUncertLine", false),
         procedureGroups, true},
        {"a table whose new fields bring triggers, with rows",
         [](db::Database& file) {
             file.createTable(flaggedTable(false));
             schema::insertRow(
                 file, QStringLiteral("FLAGGED"),
                 {{QStringLiteral("NUMBER"), 1}, {QStringLiteral("TITLE"), QStringLiteral("first")}});
         },
         {flagged},
         false},
    };
}

TEST(FieldGroupUpgrades, AFileUpgradedByTheKeptRowsEqualsOneUpgradedFieldByField) {
    // One run's upgrades for every layout: each layout's first file is upgraded field by field
    // and teaches the run; its second takes the kept rows; the third is the plain upgrade.
    int expectedEdits = 0;
    for (const UpgradeLayout& layout : upgradeLayouts()) {
        SCOPED_TRACE(layout.name);
        testsupport::TempDir dir;
        // Three files with the same content, so that differences found later can come only from
        // the way they were upgraded.
        for (int n = 1; n <= 3; ++n) {
            auto file = db::Database::create(dir.file(schema::procedureFileName(n)));
            layout.make(file);
        }
        // Made anew for each layout, so rows kept from one older layout are not offered to another
        // and the edit count starts at 0.
        std::vector<schema::FieldGroupUpgrade> upgrades;
        for (const auto& list : layout.groups)
            upgrades.emplace_back(list);
        // Sums the counters when it is called, so the same lambda shows the state after each file.
        const auto edits = [&] {
            int total = 0;
            for (const auto& u : upgrades)
                total += u.filesEdited();
            return total;
        };
        QStringList failed;
        const QStringList first = upgradeThrough(dir.file(schema::procedureFileName(1)), upgrades, &failed);
        // Nothing is kept yet when the first file is upgraded, so it must go field by field.
        EXPECT_EQ(edits(), 0);
        const QStringList edited = upgradeThrough(dir.file(schema::procedureFileName(2)), upgrades, &failed);
        // Every table of the second file went by the kept rows.
        EXPECT_EQ(edits(), static_cast<int>(upgrades.size()));
        expectedEdits += edits();
        const QStringList plain =
            upgradeFieldByField(dir.file(schema::procedureFileName(3)), layout.groups, &failed);
        EXPECT_TRUE(failed.isEmpty()) << failed.join(',').toStdString();
        // Without an added field, the comparisons that follow would hold for files that were never
        // upgraded.
        EXPECT_FALSE(plain.isEmpty());
        EXPECT_EQ(first, plain);
        EXPECT_EQ(edited, plain);

        const UpgradedFile byRows = upgradedFile(dir.file(schema::procedureFileName(2)));
        const UpgradedFile byFields = upgradedFile(dir.file(schema::procedureFileName(3)));
        // The second file went by the kept rows and the third field by field; schema, data,
        // version and format must all be the same.
        EXPECT_EQ(byRows.master, byFields.master);
        EXPECT_EQ(byRows.rows, byFields.rows);
        EXPECT_EQ(byRows.integrity, QStringLiteral("ok"));
        EXPECT_EQ(byRows.schemaVersion, byFields.schemaVersion);
        EXPECT_EQ(byRows.format, byFields.format);

        if (layout.procedure) {
            // The procedure reader of the other programs finds the same procedure in both.
            common::repositories::Connections connections;
            common::repositories::ProcedureRepository procedures(connections, dir.path());
            const auto a = procedures.load(QStringLiteral("PROC2"));
            const auto b = procedures.load(QStringLiteral("PROC3"));
            // Both results are dereferenced below, so a procedure that cannot be loaded ends the
            // test.
            ASSERT_TRUE(a.ok() && b.ok());
            EXPECT_EQ(a->testInformationFields, b->testInformationFields);
            EXPECT_EQ(a->instrumentInformationFields, b->instrumentInformationFields);
            EXPECT_EQ(a->TEST_INFORMATION.size(), b->TEST_INFORMATION.size());
            EXPECT_EQ(a->INSTRUMENT_INFORMATION.has_value(), b->INSTRUMENT_INFORMATION.has_value());
        } else {
            // The triggers written as rows work: an empty code is stored as Null, a Yes/No as -1.
            auto file = db::Database::open(dir.file(schema::procedureFileName(2)));
            // The schema comparison shows that the triggers are there; this insert shows that they
            // also fire, with an empty text for CODE and 1 for CHECKED.
            file.exec(QStringLiteral("INSERT INTO FLAGGED (NUMBER, CODE, CHECKED) VALUES (2, '', 1)"));
            const auto row =
                file
                    .query(QStringLiteral(
                        "SELECT CODE IS NULL AS empty, CHECKED + 0 AS flag FROM FLAGGED WHERE NUMBER = 2"))
                    .first();
            ASSERT_TRUE(row);
            EXPECT_EQ(row->value(QStringLiteral("empty")).toInt(), 1);
            // Adding 0 in the query makes the value a number, so 1 must come back as -1 however
            // the column holds it.
            EXPECT_EQ(row->value(QStringLiteral("flag")).toInt(), -1);
        }
    }
    // Four procedure layouts with two tables and one with a single table: 4 × 2 + 1 = 9. A new
    // layout in the list changes this number.
    EXPECT_EQ(expectedEdits, 9);
}

// A sound first file teaches the upgrades. Then a file with a broken row is upgraded through them,
// and its twin field by field. Both must report the same failures and end with the same schema,
// and the broken table must not be counted as edited.
TEST(FieldGroupUpgrades, AFileWhoseRowsBreakAFieldCheckFailsAsTheFieldByFieldUpgradeDoesAndIsLeftAsItWas) {
    testsupport::TempDir dir;
    const auto make = olderProcedure("ReportName", "Read_DP", true);
    for (int n = 1; n <= 3; ++n) {
        auto file = db::Database::create(dir.file(schema::procedureFileName(n)));
        make(file);
    }
    // A title longer than its width, as a file written without the checks can hold.
    for (int n : {2, 3}) {
        auto file = db::Database::open(dir.file(schema::procedureFileName(n)));
        // Lets the update past the CHECK constraint on the title. The setting belongs to the
        // connection and is gone once the file is closed, so the upgrade meets the row with checks
        // in force.
        file.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        file.exec(QStringLiteral("UPDATE TEST_INFORMATION SET TEST_TITLE = '%1' WHERE TEST_NUMBER = 1")
                      .arg(QString(30, QLatin1Char('t'))));
    }
    // The order matters: the check further down reads upgrades[1] as the one for the test table.
    std::vector<schema::FieldGroupUpgrade> upgrades;
    upgrades.emplace_back(schema::instrumentInformationUpgrades());
    upgrades.emplace_back(schema::testInformationUpgrades());
    QStringList failedFirst;
    upgradeThrough(dir.file(schema::procedureFileName(1)), upgrades, &failedFirst);
    // If the first file had failures, the second would not show how the kept rows cope with a
    // broken row.
    ASSERT_TRUE(failedFirst.isEmpty());

    const QString edited = dir.file(schema::procedureFileName(2));
    // Taken before the upgrade, for the comparison of schema and row count at the end.
    const UpgradedFile before = upgradedFile(edited);
    QStringList failedEdited;
    QStringList failedPlain;
    const QStringList added = upgradeThrough(edited, upgrades, &failedEdited);
    upgradeFieldByField(dir.file(schema::procedureFileName(3)),
                        {schema::instrumentInformationUpgrades(), schema::testInformationUpgrades()},
                        &failedPlain);
    // Makes sure that the long title really breaks the plain upgrade; two empty failure lists
    // would be equal as well.
    EXPECT_FALSE(failedPlain.isEmpty());
    // The same groups must fail in the same order.
    EXPECT_EQ(failedEdited, failedPlain);
    // The kept rows were not used for the test table, because its rows do not pass the checks.
    EXPECT_EQ(upgrades[1].filesEdited(), 0);
    // The instrument table has no checked field broken and is upgraded either way.
    EXPECT_EQ(upgradedFile(edited).master, upgradedFile(dir.file(schema::procedureFileName(3))).master);
    // The schema still differs from before, since the instrument table was upgraded and committed
    // despite the failure in the other table.
    EXPECT_NE(upgradedFile(edited).master, before.master);
    // No row is lost or added in either table.
    EXPECT_EQ(upgradedFile(edited).rows.size(), before.rows.size());
    // Read_DP is the first field missing from the test table and must not be reported as added
    // when its upgrade failed.
    EXPECT_FALSE(added.contains(QStringLiteral("Read_DP")));
}

} // namespace
