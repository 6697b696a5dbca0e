// The record layouts of the older programs' files as data, and reading their records.
#include "procedure-editor/legacy-import/core/LegacyFiles.h"

#include "LegacyFolders.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace legacy_files_test {

using namespace stenrow::legacy;
using stenrow::legacy::Field; // not the Field of another test of the same unity batch
using stenrowtest::LegacyFolder;

// Checks the layout tables of the old fixed-width data files and the code that reads records
// through them. Two tests compare the tables with literal values and with the layout the search
// uses, and one covers the rules for empty slots and numbers. The others write real files into a
// temporary directory and only then open a Folder on it, since the reader must work from what is
// on disk. Bytes that are cut off, past the end or in an absent file are expected to read as
// blanks, not as failures.
TEST(LegacyFiles, EveryLayoutCoversItsRecordWithoutGapsOrOverlaps) {
    const struct {
        const RecordLayout* layout;
        const char* stem;
        int length;
        std::vector<std::pair<const char*, int>> spots; // a few fields by their offset
    } cases[] = {
        {&kHeader, "HEADER", 200, {{"manufacturer", 20}, {"identity", 190}, {"capacity", 194}}},
        {&kComments, "ICOMM", 350, {{"comment1", 0}, {"comment5", 280}}},
        {&kCali,
         "CALI",
         149,
         {{"kind", 26}, {"delay", 28}, {"formula", 32}, {"print", 35}, {"calibration", 120}}},
        {&kInst, "INST", 130, {{"function", 18}, {"value", 63}, {"tolerance", 75}, {"command6", 112}}},
        {&kCaldahe, "CALDAHE", 50, {{"model", 30}, {"rangeLetter", 38}, {"capacity", 42}}},
        {&kCaldate, "CALDATE", 80, {{"value", 14}, {"frequency", 26}, {"percent", 31}, {"beforeTest", 36}}},
        {&kCaldaie, "CALDAIE", 90, {{"calibration", 40}, {"code", 80}, {"print", 81}}},
        {&kOscdahe, "OSCDAHE", 50, {{"manufacturer", 0}, {"model", 30}}},
        {&kOscdata, "OSCDATA", 72, {{"kind", 14}, {"value", 15}, {"percent", 27}, {"beforeTest", 32}}},
        {&kOscdatb, "OSCDATB", 45, {{"graticule", 1}, {"frequency", 2}, {"calibration", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        EXPECT_STREQ(c.layout->stem, c.stem);
        EXPECT_EQ(c.layout->length, c.length);
        // Holds the offset at which the following field must start: a higher one means a gap, a
        // lower one an overlap. In CALDATE, value starts at 14 and frequency at 26, so value has
        // to be 12 wide.
        int next = 0;
        for (const Field& f : c.layout->fields) {
            EXPECT_EQ(f.offset, next) << f.name;
            // A field of width 0 would pass the offset check, because next would not move.
            EXPECT_GT(f.width, 0) << f.name;
            next = f.offset + f.width;
        }
        // The loop alone would not notice a missing last field; the end must meet the record
        // length.
        EXPECT_EQ(next, c.length);
        for (const auto& [name, offset] : c.spots) {
            const Field* f = c.layout->field(QLatin1String(name));
            // Has to stop the test here, as the next line dereferences the pointer.
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->offset, offset) << name;
        }
    }
}

TEST(LegacyFiles, KindsKeepTheirFilesSlotsAndLimits) {
    EXPECT_EQ(info(Kind::General).slotsPerFile, 20);
    EXPECT_EQ(info(Kind::Meter).recordsPerSlot, 60);
    // A null pointer stands for a kind that has no comment file.
    EXPECT_EQ(info(Kind::Scope).comments, nullptr);
    EXPECT_EQ(info(Kind::Scope).scanLimit, 8);
    EXPECT_EQ(info(Kind::Meter).scanLimit, 9);
    for (Kind kind : {Kind::General, Kind::Meter, Kind::Scope}) {
        // The import's arithmetic and the search's agree on every kind.
        const stenrow::LegacyLayout layout = layoutOf(kind);
        EXPECT_EQ(layout.setsPerFile, info(kind).slotsPerFile);
        EXPECT_EQ(layout.recordsPerSet, info(kind).recordsPerSlot);
        // The way from kind to mode and back must return the same kind, so two kinds cannot share
        // a mode.
        EXPECT_EQ(kindOfMode(info(kind).mode), kind);
    }
}

TEST(LegacyFiles, RecordsReadByNumberWithoutEverCreatingAFile) {
    testsupport::TempDir dir;
    LegacyFolder folder(dir.path());
    // Record 3 starts at 2 * 80 = 160 and its title takes 14 bytes, so the cut file is 174 bytes
    // long.
    folder.put(kCaldate, 1, 1, {{"title", "FIRST"}})
        .put(kCaldate, 1, 3, {{"title", "THIRD"}, {"value", QString::fromUtf8("1.5\u00B5V")}})
        .cut(kCaldate, 1, 2 * 80 + 14); // record 3 cut after its title
    folder.flush(true);                 // written as "caldate1.dat"
    const auto before = folder.snapshot();

    const Folder legacy(dir.path());
    // 174 bytes hold two whole records and a part of a third, and the part counts as a record too.
    EXPECT_EQ(legacy.recordCount(kCaldate, 1), 3);
    EXPECT_EQ(legacy.read(kCaldate, 1, 1).trimmed(u"title"), QStringLiteral("FIRST"));
    const Record cut = legacy.read(kCaldate, 1, 3);
    EXPECT_EQ(cut.trimmed(u"title"), QStringLiteral("THIRD"));
    EXPECT_EQ(cut.whole(u"value"), QString(12, QLatin1Char(' '))) << "the cut part reads as blanks";
    EXPECT_EQ(cut.text().size(), 80);
    // Record 9 lies past the end of the file.
    EXPECT_TRUE(legacy.read(kCaldate, 1, 9).trimmed(u"title").isEmpty());
    // A file that is not there reads as blanks and stays absent.
    EXPECT_TRUE(legacy.read(kComments, 1, 1).trimmed(u"comment1").isEmpty());
    EXPECT_EQ(legacy.recordCount(kComments, 1), 0);
    // Compares the whole folder, so a file created or altered by any read above would show.
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(LegacyFiles, BytesThatAreNoTextReadAsBlanksAndAreNoted) {
    testsupport::TempDir dir;
    QByteArray bytes(80, ' ');
    // The length 5 is given because the text holds a NUL. The literal is split before the C, which
    // would otherwise be taken as another digit of the hex escape.
    bytes.replace(0, 5,
                  QByteArray("AB\0\x01"
                             "C",
                             5));
    bytes[20] = char(0x81); // unassigned in Windows-1252
    bytes[21] = char(0xB5); // the micro sign is text
    ASSERT_TRUE(common::files::writeAtomically(dir.file("CALDATE1.DAT"), bytes));
    const Record r = Folder(dir.path()).read(kCaldate, 1, 1);
    EXPECT_TRUE(r.hadControlBytes());
    // The two control bytes become two blanks and are not dropped, so the C keeps its column.
    EXPECT_EQ(r.whole(u"title"), QStringLiteral("AB  C         "));
    // Value starts at byte 14, so its characters 6 and 7 are bytes 20 and 21.
    EXPECT_EQ(r.whole(u"value").mid(6, 2), QString::fromUtf8(" \u00B5"));
    // Record 2 is past the end of the file; blanks that merely fill in for absent bytes do not
    // raise the flag.
    EXPECT_FALSE(Folder(dir.path()).read(kCaldate, 1, 2).hadControlBytes());
}

TEST(LegacyFiles, EmptySlotsAndNumericValues) {
    const struct {
        const char* manufacturer;
        bool empty;
    } cases[] = {{"FLUKE", false}, {"..", true}, {"^^ OLD", true}, {"   ..", true},
                 {"A..", false},   {"", false},  {".", false}};
    // The mark counts only at the start, after leading blanks: "A.." is in use. A blank
    // manufacturer or a single dot does not make a slot empty either.
    for (const auto& s : cases)
        EXPECT_EQ(slotEmpty(QLatin1String(s.manufacturer)), s.empty) << s.manufacturer;

    const struct {
        const char* text;
        double value;
    } numbers[] = {{"0005", 5},  {"2500", 2500}, {"    ", 0},     {"05.00", 5}, {" 1 2", 12},
                   {"12AB", 12}, {"X12", 0},     {"-2.5V", -2.5}, {".5", 0.5}};
    // Blanks are skipped even between digits, so " 1 2" gives 12. Reading ends at the first
    // character that cannot belong to the number, and text without a leading number gives 0.
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(numericValue(QLatin1String(n.text)), n.value) << n.text;
}

TEST(LegacyFiles, AFolderTypedAsAStoredWindowsPathIsFound) {
    testsupport::TempDir dir;
    LegacyFolder folder(dir.path());
    folder.put(kOscdahe, 2, 1, {{"manufacturer", "TEK"}});
    folder.flush();
    // As the browse button leaves it: a drive, backslashes and a trailing backslash.
    QString typed = QStringLiteral("C:") + dir.path() + QLatin1Char('/');
    typed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const Folder legacy(typed);
    EXPECT_EQ(legacy.check().presence, common::files::Presence::Found);
    EXPECT_EQ(legacy.read(kOscdahe, 2, 1).trimmed(u"manufacturer"), QStringLiteral("TEK"));
    EXPECT_EQ(Folder(dir.file("absent")).check().presence, common::files::Presence::Missing);
}

} // namespace legacy_files_test
