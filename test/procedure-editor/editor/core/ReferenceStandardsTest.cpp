// The Instruments tab's lists: standards named by INST_NO on a register with a gap, the
// uncertainty lines of a standard's file and the templates.
#include "procedure-editor/editor/core/ReferenceStandards.h"

#include "common/schema/Creators.h"
#include "common/schema/TestCodes.h"
#include "LabFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace stenrow;

namespace {

class Standards : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        auto db = common::schema::openDatabase(lab.programs(), common::schema::kSetupDatabaseFile);
        auto t = db.transaction();
        db.exec("DELETE FROM TRACEABILITY");
        const std::vector<std::vector<std::pair<QString, QVariant>>> rows{
            {{"INST_NO", "01"},
             {"INST_DESCRIPTION", "Calibrator 5520A"},
             {"Location", "L"},
             {"LabProc", " DCV Template "}},
            {{"INST_NO", "02"}, {"INST_DESCRIPTION", "DMM/34401A"}, {"Location", QVariant()}},
            {{"INST_NO", "07"}, {"INST_DESCRIPTION", QVariant()}, {"Location", "L"}},
            {{"INST_NO", "10"}, {"INST_DESCRIPTION", "Bridge"}, {"Location", "L"}},
        };
        for (const auto& row : rows)
            common::schema::insertRow(db, "TRACEABILITY", row);
        t.commit();
    }
    common::traceability::SetupRegister reg() { return {connections, lab.programs(), lab.certificates()}; }
    void uncertaintyFile(const QString& name, const std::vector<std::pair<QVariant, QVariant>>& lines) {
        ASSERT_TRUE(common::schema::CreateUncertaintyFile(files.path(), name).ok);
        auto db = common::schema::openDatabase(files.path(), name + ".MDB");
        for (const auto& [index, description] : lines)
            common::schema::insertRow(db, "UNCERTAINTIES", {{"INDEX", index}, {"DESCRIPTION", description}});
    }

    testsupport::LabFixture lab;
    testsupport::TempDir files;
    common::repositories::Connections connections;
};

TEST_F(Standards, StoredByInstNoOnARegisterWithAGap) {
    auto r = reg();
    const ReferenceStandards standards = ReferenceStandards::read(r);
    QStringList texts;
    for (const auto& line : standards.lines())
        texts << line.text;
    EXPECT_EQ(texts, (QStringList{"01 : L : Calibrator 5520A", "02 : L : DMM/34401A", "07 : [Empty]",
                                  "10 : L : Bridge"}));
    EXPECT_EQ(standards.readbackInstruments(), QStringList{"DMM/34401A"});

    // Choosing the fourth line stores its slot, not its position.
    const QString field = standards.fieldFor(3);
    EXPECT_EQ(field, "10");
    // What the run reads from the field is the same standard.
    EXPECT_EQ(common::schema::standardSlot(field, "2"), 10);
    // Read again (the editor reopened): the field shows the same line.
    auto again = reg();
    const ReferenceStandards reloaded = ReferenceStandards::read(again);
    ASSERT_EQ(reloaded.lineOf(field), std::optional<size_t>(3));
    EXPECT_EQ(reloaded.lines()[3].text, "10 : L : Bridge");

    struct Case {
        const char* field;
        std::optional<size_t> line;
        const char* custom; // the field once Custom is chosen
    };
    const Case cases[] = {{"", std::nullopt, "1"}, {"0", std::nullopt, "1"}, {"7", 2, "7"},
                          {" 07", 2, "7"},         {"4", std::nullopt, "1"}, {"10", 3, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(standards.lineOf(c.field), c.line);
        EXPECT_EQ(standards.customField(c.field), QString(c.custom));
    }
}

TEST_F(Standards, UncertaintyLinesOfTheStandardsFile) {
    uncertaintyFile("DMM_34401A", {{"10", "  Line ten "}, {"2", "Line two"}, {"3", QVariant()}});
    uncertaintyFile("Calibrator 5520A", {{"1", "Only line"}});
    common::repositories::UncertaintyRepository uncertainties(connections, files.path(), files.path());
    auto r = reg();

    // A measurement test's default standard is slot 2; lines in index order, trimmed, Null skipped.
    const int slot = standardSlotOf(true, "", "3");
    EXPECT_EQ(slot, 2);
    UncertaintyChoices c = GetUncertLines(r, uncertainties, slot, "", "");
    EXPECT_EQ(c.lines, (QStringList{"", "Line two", "Line ten"}));
    EXPECT_FALSE(c.lineAuto);
    EXPECT_FALSE(c.templateAuto);

    // One line and none chosen: the AUTO mark with that line; the standard's template too.
    c = GetUncertLines(r, uncertainties, standardSlotOf(false, "1", "2"), "", "");
    EXPECT_EQ(c.lines, (QStringList{"", "Only line"}));
    EXPECT_TRUE(c.lineAuto);
    EXPECT_EQ(c.lineAutoTip, "Only line");
    EXPECT_TRUE(c.templateAuto);
    EXPECT_EQ(c.standardTemplate, "DCV Template");
    c = GetUncertLines(r, uncertainties, 1, "Mine", "Only line");
    EXPECT_FALSE(c.lineAuto);
    EXPECT_FALSE(c.templateAuto);

    // No file, no description, no register row, no standard: empty lists.
    for (int none : {10, 7, 9, 0})
        EXPECT_TRUE(GetUncertLines(r, uncertainties, none, "", "").lines.isEmpty()) << none;
}

TEST(UncertaintyTemplates, ListedWithoutRegardToCaseAndSorted) {
    testsupport::TempDir dir;
    for (const char* name : {"b.mdb", "A.MDB", "notes.txt", "c.Mdb", "mdb"}) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.mdb")));
    EXPECT_EQ(LoadUncList(dir.path()), (QStringList{"", "A", "b", "c"}));
    EXPECT_EQ(LoadUncList(dir.file("missing")), QStringList{""});
}

} // namespace
