// The field groups that bring older procedure files and registries up to date.
#include "common/schema/Schema.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace schema = common::schema;

// Checks the lists of field groups that upgrade existing databases, and how a failed upgrade is
// handled. One test joins the three upgrade lists into a single sequence and compares tables,
// field names and rules, with widths or types spot-checked by position. The other runs
// addMissingFieldGroups on a table that lacks three fields and cannot be changed. The group order
// is part of what is checked, so a new group shifts every later index.
QStringList names(const schema::FieldGroup& group) {
    QStringList out;
    for (const auto& f : group.fields)
        out << f.name;
    return out;
}

TEST(FieldGroups, EachGroupRunsFromItsProbeToTheNextWithTheTypesAndWidthsOfANewFile) {
    struct Expected {
        const char* table;
        QStringList fields;
    };
    const std::vector<Expected> expected{
        {"INSTRUMENT_INFORMATION", {"ReportName"}},
        {"INSTRUMENT_INFORMATION", {"Notes"}},
        {"INSTRUMENT_INFORMATION", {"Uncert_State"}},
        {"TEST_INFORMATION",
         {"Read_DP", "AutoUnits", "AutoUncerts", "Noise", "MinNoSamp", "ExtConProg", "ExtCalProg",
          "ExtCalPerSpec"}},
        {"TEST_INFORMATION", {"Readback Inst"}},
        {"TEST_INFORMATION", {"Pre_Com", "Post_Com"}},
        {"TEST_INFORMATION", {"LabProcUncert"}},
        {"TEST_INFORMATION", {"TraceUncertLine"}},
        {"INSTINFO", {"Stock Code"}},
    };
    std::vector<schema::FieldGroup> groups = schema::instrumentInformationUpgrades();
    // Order matters here: the groups are appended table by table to match the expected list, and
    // the index-based checks below rely on it.
    for (auto&& more : {schema::testInformationUpgrades(), schema::registryUpgrades()})
        groups.insert(groups.end(), more.begin(), more.end());
    ASSERT_EQ(groups.size(), expected.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].table, QString::fromLatin1(expected[i].table)) << i;
        EXPECT_EQ(names(groups[i]), expected[i].fields) << i;
        for (const auto& f : groups[i].fields) {
            EXPECT_TRUE(f.allowZeroLength) << f.name.toStdString();
            EXPECT_FALSE(f.required) << f.name.toStdString();
        }
    }
    // Takes a group index in the joined list, then a field index in that group; width(3, 3) is the
    // width of Noise.
    const auto width = [&](size_t group, int field) { return groups[group].fields.at(field).width; };
    EXPECT_EQ(width(0, 0), 80);
    EXPECT_EQ(groups[1].fields.front().type, common::db::FieldType::Memo);
    EXPECT_EQ(width(3, 0), 2);
    EXPECT_EQ(width(3, 3), 10);
    EXPECT_EQ(width(4, 0), 5);
    EXPECT_EQ(groups[5].fields.back().type, common::db::FieldType::Memo);
    EXPECT_EQ(width(8, 0), 40);
}

TEST(FieldGroups, AGroupThatCannotBeAddedIsReportedAndTheOthersAreStillTried) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("proc1.MDB"));
    {
        // The inner block closes the writing connection before the file is opened again read-only.
        auto db = common::db::Database::create(path);
        auto table = schema::instrumentInformationTable();
        // Works only while these three are the table's last fields.
        table.fields.resize(table.fields.size() - 3); // without ReportName, Notes, Uncert_State
        db.createTable(table);
    }
    // Read-only mode makes each attempt to add a field fail, though the probes can still be read.
    auto readOnly = common::db::Database::open(path, common::db::Database::Mode::ReadOnly);
    QStringList failed;
    const QStringList added = schema::addMissingFieldGroups(
        readOnly, schema::instrumentInformationUpgrades(),
        [&](const schema::FieldGroup& group, const common::db::DbError&) { failed << group.probe(); });
    EXPECT_TRUE(added.isEmpty());
    // Three entries in list order show that a failure did not end the run.
    EXPECT_EQ(failed, (QStringList{QStringLiteral("ReportName"), QStringLiteral("Notes"),
                                   QStringLiteral("Uncert_State")}));
    // Without a callback the error reaches the caller instead.
    EXPECT_THROW(schema::addMissingFieldGroups(readOnly, schema::instrumentInformationUpgrades()),
                 common::db::DbError);
}

} // namespace
