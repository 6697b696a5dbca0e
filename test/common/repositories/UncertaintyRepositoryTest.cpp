// The uncertainty repository: standards' uncertainty files and uncertainty templates.
#include "common/repositories/UncertaintyRepository.h"
#include "RepoFixture.h"

using namespace repotest;
using namespace common::repositories;

namespace {

// Both folders given to the repository are the same temporary one, so the uncertainty file and the
// template file lie side by side.
class UncertaintyRepo : public RepoFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(schema::CreateUncertaintyFile(dir.path(), "Cal _ 1").ok);
        ASSERT_TRUE(schema::CreateTemplateFile(dir.path(), "DCV Source").ok);
    }
    // Each call builds a new repository on the shared connections, so a check after a write reads
    // through another object than the one that wrote.
    UncertaintyRepository repo() { return UncertaintyRepository(connections, dir.path(), dir.path()); }
    UncertaintyRepository writer() {
        return UncertaintyRepository(connections, dir.path(), dir.path(), db::Database::Mode::ReadWrite);
    }
    // Inserts the row directly, so a test can choose the INDEX text itself; appendLine would
    // assign its own.
    void addLine(const QString& index, const QString& description) {
        insert("Cal _ 1.MDB", "UNCERTAINTIES", {{"INDEX", index}, {"DESCRIPTION", description}});
    }
};

TEST_F(UncertaintyRepo, LinesComeInNumberOrderOfTheirIndex) {
    // Added out of order, and with "10" because sorting as text would put it before "2".
    for (const char* index : {"2", "10", "1", "9"})
        addLine(index, QStringLiteral("line ") + index);
    const auto lines = repo().lines("cal _ 1"); // the file name in any case
    ASSERT_TRUE(lines.ok()) << lines.error().message.toStdString();
    QStringList order;
    for (const auto& l : *lines)
        order << text(l.INDEX);
    EXPECT_EQ(order, (QStringList{"1", "2", "9", "10"}));
}

TEST_F(UncertaintyRepo, OneLineByItsIndexTextAsAValueOnly) {
    addLine("1", "first");
    addLine("2", "second");
    EXPECT_EQ(text(repo().line("Cal _ 1", "2")->DESCRIPTION), "second");
    // The index is matched as exact text: "02" does not find line "2", although both are the same
    // number.
    for (const QString& key : awkwardKeys() + QStringList{"02", "3"})
        EXPECT_TRUE(repo().line("Cal _ 1", key).notFound()) << key.toStdString();
}

TEST_F(UncertaintyRepo, MissingFilesAreReportedNotCreated) {
    EXPECT_FALSE(repo().hasUncertaintyFile("Other"));
    EXPECT_TRUE(repo().hasUncertaintyFile("CAL _ 1"));
    // An empty name counts as having no file.
    EXPECT_FALSE(repo().hasUncertaintyFile(""));
    const auto missing = repo().lines("Other");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().fileMissing());
    EXPECT_TRUE(repo().templateRows("No Template").error().fileMissing());
    // Opening a database can create its file, so this makes sure that the failed read above left
    // nothing behind.
    EXPECT_FALSE(QFile::exists(dir.file("Other.MDB")));
}

TEST_F(UncertaintyRepo, AppendedLinesNumberOnWithoutGaps) {
    UncertaintyLine line;
    line.DESCRIPTION = QStringLiteral("DC 2V");
    line.LAB_PCT = QStringLiteral("0.001");
    line.INDEX = QStringLiteral("77"); // ignored
    // On failure value_or gives an empty text, so the comparison fails and reports it instead of
    // reading a value that is not there.
    EXPECT_EQ(writer().appendLine("Cal _ 1", line).value_or({}), "1");
    line.DESCRIPTION = QStringLiteral("DC 20V");
    EXPECT_EQ(writer().appendLine("Cal _ 1", line).value_or({}), "2");
    const auto lines = repo().lines("Cal _ 1");
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ(text((*lines)[1].DESCRIPTION), "DC 20V");
    EXPECT_EQ(text((*lines)[1].LAB_PCT), "0.001");
    // A field left unset in the appended line reads back as Null, not as an empty text.
    EXPECT_FALSE((*lines)[1].REF_ZERO.has_value());
    EXPECT_FALSE(repo().appendLine("Cal _ 1", line).ok()); // a reader cannot write
}

TEST_F(UncertaintyRepo, TemplateRowsKeepTheirStoredOrderThroughASave) {
    std::vector<UncertaintySource> rows(6);
    // These names are not in alphabetical order, so a read that sorted by description would fail
    // the check below.
    const char* descriptions[] = {"Imported", "Stability", "Resolution", "Noise", "Leads", "Thermal EMF"};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Description = QString::fromLatin1(descriptions[i]);
        rows[i].Ci = QString::number(i + 1);
    }
    rows[4].Value = QStringLiteral("100ppm*NOM");
    // The escape takes exactly four hex digits, so this text is the letter U+00D6 followed by the
    // digit 3. It checks that a non-ASCII letter survives the save.
    rows[4].Divisor = QStringLiteral("\u00d63");
    ASSERT_TRUE(writer().saveTemplate("DCV Source", rows).ok());
    // The first save wrote six rows. Reading exactly five afterwards shows that the old rows were
    // removed, neither kept beside the new ones (6 + 5 = 11) nor left over as a sixth.
    rows.resize(5); // a second save replaces every row
    ASSERT_TRUE(writer().saveTemplate("DCV Source", rows).ok());
    const auto read = repo().templateRows("dcv source");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(text((*read)[i].Description), descriptions[i]);
    EXPECT_EQ(text((*read)[4].Divisor), QStringLiteral("\u00d63"));
    EXPECT_EQ(text((*read)[4].Value), "100ppm*NOM");
}

} // namespace
