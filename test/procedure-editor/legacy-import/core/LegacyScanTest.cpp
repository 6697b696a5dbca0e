// The scan of a legacy folder, its list lines and the printed listing.
#include "procedure-editor/legacy-import/core/LegacyScan.h"

#include "common/canvas/RecordingCanvas.h"
#include "procedure-editor/library/core/LegacyDataSets.h"

#include "LegacyFolders.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace legacy_scan_test {

using namespace stenrow::legacy;
using common::MsgAnswer;
using stenrowtest::FieldValues;
using stenrowtest::LegacyFolder;
using testsupport::ScriptedDialogs;

// The bar that follows the five-character number column of a list line. U+00A6 lies outside ASCII,
// so the literal goes through fromUtf8.
const QString kBar = QString::fromUtf8("\u00A6 ");

// Pads on the right only: leftJustified is called without its truncate flag, so text longer than
// the width comes out whole and would push the later columns along.
QString col(const char* text, int width) {
    return QString::fromLatin1(text).leftJustified(width, QLatin1Char(' '));
}

// A data set k of `kind` with the given manufacturers in slots 1, 2, ... (the others
// empty), and each of its companion files unless told otherwise.
struct DataSet {
    Kind kind;
    int k;
    // Index 0 is slot 1. Slots past the end of the vector are written as "..", which the scan
    // takes for an empty slot.
    std::vector<QString> manufacturers;
    // Tests set these by position, so the order of the fields matters: {Kind::Meter, 1, {"A"},
    // true, true, false} leaves out the comment file alone.
    bool tests = true, testsMore = true, comments = true;
};

// Fills the header file up to the kind's slotsPerFile, so a data set has its full number of slots
// however few manufacturers are given. A flag set to false leaves that companion file absent,
// which is what the tests of missing files rely on.
void write(LegacyFolder& folder, const DataSet& set) {
    const KindInfo& about = info(set.kind);
    for (int i = 1; i <= about.slotsPerFile; ++i) {
        // The size is cast to int to compare it with the 1-based slot i; the vector itself is read
        // at i - 1.
        const QString manufacturer = i <= static_cast<int>(set.manufacturers.size())
                                         ? set.manufacturers[static_cast<size_t>(i - 1)]
                                         : QStringLiteral("..");
        folder.put(*about.header, set.k, i,
                   FieldValues{{"manufacturer", manufacturer}, {"model", QStringLiteral("M%1").arg(i)}});
    }
    if (set.tests)
        folder.put(*about.tests, set.k, 1, FieldValues{{"title", ".."}});
    if (set.testsMore)
        folder.touch(*about.testsMore, set.k);
    // Not each kind has to have a comment file: the pointer is checked before it is dereferenced,
    // whatever the flag says.
    if (set.comments && about.comments)
        folder.touch(*about.comments, set.k);
    // The scan opens the folder by its path and not through this LegacyFolder, so the records have
    // to be flushed before it runs.
    folder.flush();
}

class LegacyScan : public ::testing::Test {
protected:
    void TearDown() override {
        // The import reads the folder and never writes it.
        folder_.expectUnchanged();
    }
    // Called after a test's last write and before its scan, so that expectUnchanged in TearDown
    // has the finished folder to go by. A write after it would look like one made by the import.
    void written() { folder_.keep(); }
    // Keeps the order of the offered slots, so comparing the result checks the order as well as
    // the numbers.
    std::vector<int> numbers(const ScanResult& result) {
        std::vector<int> out;
        for (const OfferedSlot& s : result.offered)
            out.push_back(s.number);
        return out;
    }

    // Declared before folder_, whose initializer calls dir_.path(): members are built in the order
    // of declaration and destroyed in reverse, so the directory also outlives the folder object.
    testsupport::TempDir dir_;
    LegacyFolder folder_{dir_.path()};
    ScriptedDialogs dialogs_;
};

// Builds a header record per case, formats it with listLine and reads it back with readLegacyLine,
// so a change to a column's width has to be made on both sides.
TEST(LegacyListLine, EachKindsColumnsAndTestCount) {
    // The general line has description, manufacturer, model and version in widths 20, 20, 10 and
    // 10. The other two kinds put a fixed instrument word in the first column and give the model
    // only 8, and the oscilloscope line has neither a version nor a count. The count depends on
    // the kind as well: capacity "1" gives 120 for a general procedure but 60 for a multimeter.
    const struct {
        Kind kind;
        int number;
        FieldValues header;
        QString expected;
    } cases[] = {
        {Kind::General,
         7,
         {{"description", "DIGITAL METER"},
          {"manufacturer", "FLUKE"},
          {"model", "8050A"},
          {"version", "V2"},
          {"capacity", "002"}},
         " 7   " + kBar + col("DIGITAL METER", 20) + " : " + col("FLUKE", 20) + " : " + col("8050A", 10) +
             " : " + col("V2", 10) + " : 240"},
        {Kind::General,
         180,
         {{"manufacturer", "F"}, {"capacity", "1"}}, // only "2" at the end counts
         " 180 " + kBar + col("", 20) + " : " + col("F", 20) + " : " + col("", 10) + " : " + col("", 10) +
             " : 120"},
        {Kind::Meter,
         87,
         {{"manufacturer", "THURLBY"}, {"model", "1905A"}, {"version", "3"}, {"capacity", "2"}},
         " 87  " + kBar + "Multimeter           : " + col("THURLBY", 20) + " : " + col("1905A", 8) + " : " +
             col("3", 10) + " : 120"},
        {Kind::Meter,
         12345,
         {{"manufacturer", "X"}, {"capacity", "1"}},
         " 1234" + kBar + "Multimeter           : " + col("X", 20) + " : " + col("", 8) + " : " +
             col("", 10) + " : 60"},
        {Kind::Scope,
         41,
         {{"manufacturer", "TEKTRONIX"}, {"model", "2465"}},
         " 41  " + kBar + "Oscilloscope         : " + col("TEKTRONIX", 20) + " : " + col("2465", 8) +
             " :     ---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const Record header(*info(c.kind).header, stenrowtest::legacyRecord(*info(c.kind).header, c.header));
        const QString line = listLine(c.kind, c.number, header);
        EXPECT_EQ(line, c.expected);
        // The search reads the same columns back.
        const stenrow::LegacyLine read = stenrow::readLegacyLine(line, c.kind == Kind::General);
        EXPECT_EQ(read.manufacturer, header.trimmed(u"manufacturer"));
        EXPECT_EQ(read.model, header.trimmed(u"model"));
        // The number column is five characters with a leading blank, which leaves room for four
        // digits. 12345 is printed as " 1234", so it cannot be read back.
        if (c.number < 10000) {
            EXPECT_EQ(read.number, c.number);
        }
    }
    // The printed general entry has no test count; the others equal their list line.
    const Record general(kHeader,
                         stenrowtest::legacyRecord(kHeader, {{"manufacturer", "F"}, {"capacity", "002"}}));
    // Capacity "002" would end the list line in 240, as in the first case above, so this fails if
    // the listing starts to print the count.
    EXPECT_FALSE(listingEntry(Kind::General, 1, general).endsWith(QStringLiteral("240")));
    const Record meter(kCaldahe, stenrowtest::legacyRecord(kCaldahe, {{"manufacturer", "F"}}));
    EXPECT_EQ(listingEntry(Kind::Meter, 1, meter), listLine(Kind::Meter, 1, meter));
}

TEST_F(LegacyScan, ListsEveryOfferedSlotNumberedByDataSetAndSlot) {
    // Slot 5 of data set 1 is marked "^^", slot 3 "  .." (with leading blanks): both left out,
    // their numbers kept.
    write(folder_, {Kind::General, 1, {"A", "B", "  ..", "D", "^^OLD", "F"}});
    write(folder_, {Kind::General, 2, {"G"}});
    // Data set 3's header file holds two records: the slots after them hold no procedure.
    write(folder_, {Kind::General, 3, {}});
    folder_.put(kHeader, 3, 2, {{"manufacturer", "H"}}).cut(kHeader, 3, 200 + 30);
    folder_.flush();
    written();
    const ScanResult result = ScanLegacyFolder(Kind::General, dir_.path(), dialogs_);
    EXPECT_EQ(result.outcome.kind, WalkOutcome::Kind::Done);
    // A general data set has 20 slots and the number is (data set - 1) * 20 + slot, so slot 1 of
    // data set 2 is 21. The slots left out of data set 1 show as the gaps at 3 and 5.
    EXPECT_EQ(numbers(result), (std::vector<int>{1, 2, 4, 6, 21, 41, 42}));
    // Index 4 is the entry numbered 21, the first one after the four offered by data set 1.
    EXPECT_EQ(result.offered[4].dataSet, 2);
    EXPECT_EQ(result.offered[4].slot, 1);
    EXPECT_TRUE(result.lines()[4].startsWith(QStringLiteral(" 21  ") + kBar));
}

TEST_F(LegacyScan, StopsAtTheFirstMissingHeaderAndAtTheKindsLimit) {
    // Data set 4 of the first case is on disk but not reached, because the walk ends at the
    // missing 3. The other two cases write ten data sets without a gap, so only the kind's own
    // limit can end them: 8 for oscilloscopes, 9 for multimeters.
    const struct {
        Kind kind;
        std::vector<int> present;
        std::vector<int> listed; // data sets listed
    } cases[] = {
        {Kind::General, {1, 2, 4}, {1, 2}},
        {Kind::Scope, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {Kind::Meter, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(info(c.kind).name);
        // A new folder per case, since headers left by an earlier case would fill the gaps that
        // the next one counts on.
        testsupport::TempDir dir;
        LegacyFolder folder(dir.path());
        // One manufacturer per data set means one offered slot per data set, so the list of
        // dataSet values below has no repeats.
        for (int k : c.present)
            write(folder, {c.kind, k, {"ACME"}});
        const ScanResult result = ScanLegacyFolder(c.kind, dir.path(), dialogs_);
        std::vector<int> sets;
        for (const OfferedSlot& s : result.offered)
            sets.push_back(s.dataSet);
        EXPECT_EQ(sets, c.listed);
    }
}

TEST_F(LegacyScan, AMultimeterSlotDecodesBackToItsDataSetAndFirstRecord) {
    // Index 6 is slot 7; the six slots before it stay empty.
    std::vector<QString> seven(7, QStringLiteral(".."));
    seven[6] = QStringLiteral("FLUKE");
    write(folder_, {Kind::Meter, 1, {"A"}});
    write(folder_, {Kind::Meter, 2, {"B"}});
    write(folder_, {Kind::Meter, 3, seven});
    const ScanResult result = ScanLegacyFolder(Kind::Meter, dir_.path(), dialogs_);
    ASSERT_EQ(result.offered.size(), 3u);
    // A multimeter data set has 40 slots, so slot 7 of data set 3 is 2 * 40 + 7 = 87.
    EXPECT_EQ(result.offered[2].number, 87);
    const stenrow::LegacyLine line = stenrow::readLegacyLine(result.offered[2].line, false);
    // The line carries only the number, so the mode has to say how many slots and records to count
    // by. 87 goes back to data set 3, slot 7, and 360 is the six slots before it at 60 records
    // apiece.
    EXPECT_EQ(stenrow::legacyPosition(stenrow::Mode::DorConv, line.number),
              (stenrow::LegacyPosition{3, 7, 360}));
}

TEST_F(LegacyScan, AnEmptyOrMissingFolderSaysWhich) {
    written();
    // The words given to expectMessage may come from the box's caption or from its text. Here they
    // are the caption, and the text is checked separately through last().
    dialogs_.expectMessage(QStringLiteral("No files present"));
    EXPECT_EQ(ScanLegacyFolder(Kind::Scope, dir_.path(), dialogs_).outcome.kind, WalkOutcome::Kind::NoFiles);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("No oscilloscope Files Found"));

    const QString absent = QStringLiteral("C:\\NOWHERE\\DORVANEX");
    dialogs_.expectMessage(QStringLiteral("Stenrow"));
    // Failed and not NoFiles: a wrong path has to be told apart from a folder that exists but
    // holds no data sets.
    EXPECT_EQ(ScanLegacyFolder(Kind::Meter, absent, dialogs_).outcome.kind, WalkOutcome::Kind::Failed);
    EXPECT_EQ(dialogs_.last().text,
              QStringLiteral("Stenrow has detected the following error :- \r\rCannot find "
                             "directory / drive 'C:\\NOWHERE\\DORVANEX'"));
    // An emptied folder box is no folder either (never the file system's root).
    dialogs_.expectMessage(QStringLiteral("Stenrow"));
    EXPECT_EQ(ScanLegacyFolder(Kind::Meter, QStringLiteral("  "), dialogs_).outcome.kind,
              WalkOutcome::Kind::Failed);
}

TEST_F(LegacyScan, AFolderThatCannotBeListedIsAnErrorNotAnEmptyFolder) {
    write(folder_, {Kind::General, 1, {"A"}});
    written();
    const QString blocked = dir_.path();
    // The hook answers false for paths that begin with the test's directory, which makes listing
    // them fail. The path is captured by value, so the hook does not depend on the local variable.
    common::files::setListFaultHook([blocked](const QString& f) { return !f.startsWith(blocked); });
    dialogs_.expectMessage(QStringLiteral("Stenrow"));
    const ScanResult result = ScanLegacyFolder(Kind::General, dir_.path() + QStringLiteral("/sub"), dialogs_);
    // The hook is set through a free function and not through the fixture, so it would outlast
    // this test if it were left in place.
    common::files::setListFaultHook({});
    EXPECT_EQ(result.outcome.kind, WalkOutcome::Kind::Failed);
    // "Cannot read" sets this message apart from the "Cannot find directory / drive" that a
    // missing folder gets.
    EXPECT_TRUE(dialogs_.last().text.contains(QStringLiteral("Cannot read")))
        << dialogs_.last().text.toStdString();
}

TEST_F(LegacyScan, ADataSetWithoutItsCommentFileIsUsedOnlyWhenTheOperatorSaysSo) {
    write(folder_, {Kind::Meter, 1, {"A"}, true, true, false});
    write(folder_, {Kind::Meter, 2, {"B", "C"}, true, true, false});
    write(folder_, {Kind::Meter, 3, {"D"}});
    written();
    // The questions come in the order of the data sets. Data set 3 has its comment file, so no
    // third answer is scripted.
    dialogs_.expectMessage(QStringLiteral("Cannot Locate The 'ICOMM1.DAT' DataFile"), MsgAnswer::No)
        .expectMessage(QStringLiteral("Cannot Locate The 'ICOMM2.DAT' DataFile"), MsgAnswer::Yes);
    const ScanResult result = ScanLegacyFolder(Kind::Meter, dir_.path(), dialogs_);
    // Refusing data set 1 drops number 1 without renumbering the rest: data set 2 still starts at
    // 41 and data set 3 at 81.
    EXPECT_EQ(numbers(result), (std::vector<int>{41, 42, 81}));
    EXPECT_EQ(dialogs_.shown()[0].text,
              QStringLiteral("Cannot Locate The 'ICOMM1.DAT' DataFile\rDo You Wish to Use This Dataset ?"));
    EXPECT_EQ(dialogs_.shown()[0].title, QStringLiteral("Error Finding Datafiles"));
}

// Drives walkDataSets directly, because the wording depends on the purpose as well as on the kind
// and ScanLegacyFolder has no parameter for it.
TEST_F(LegacyScan, MissingTestFilesSkipTheDataSetWithTheKindsMessage) {
    const QString tail = QStringLiteral("\r\rDataset '1' Will Not Be Included In The Procedure List");
    // With both files missing, general and multimeter messages name the testsMore file first,
    // while the oscilloscope message names the tests file first. Multimeter messages end in a full
    // stop when scanning, and with both files missing have another after "DataFiles"; the
    // listing's version has neither.
    const struct {
        Kind kind;
        bool tests, testsMore;
        WalkPurpose purpose;
        QString expected;
    } cases[] = {
        {Kind::General, false, true, WalkPurpose::Scan, "Cannot Locate The 'CALI1.DAT' DataFile" + tail},
        {Kind::General, true, false, WalkPurpose::Scan, "Cannot Locate The 'INST1.DAT' DataFile" + tail},
        {Kind::General, false, false, WalkPurpose::Scan,
         "Cannot Locate The 'INST1.DAT' And 'CALI1.DAT' DataFiles" + tail},
        {Kind::Meter, false, true, WalkPurpose::Scan,
         "Cannot Locate The 'CALDATE1.DAT' DataFile" + tail + "."},
        {Kind::Meter, true, false, WalkPurpose::Scan,
         "Cannot Locate The 'CALDAIE1.DAT' DataFile" + tail + "."},
        {Kind::Meter, false, false, WalkPurpose::Scan,
         "Cannot Locate The 'CALDAIE1.DAT' And 'CALDATE1.DAT' DataFiles." + tail + "."},
        {Kind::Meter, false, false, WalkPurpose::Listing,
         "Cannot Locate The 'CALDAIE1.DAT' And 'CALDATE1.DAT' DataFiles" + tail},
        {Kind::Scope, false, true, WalkPurpose::Scan, "Cannot Locate The 'OSCDATA1.DAT' DataFile" + tail},
        {Kind::Scope, true, false, WalkPurpose::Scan, "Cannot Locate The 'OSCDATB1.DAT' DataFile" + tail},
        {Kind::Scope, false, false, WalkPurpose::Listing,
         "Cannot Locate The 'OSCDATA1.DAT' And 'OSCDATB1.DAT' DataFiles" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        testsupport::TempDir dir;
        LegacyFolder folder(dir.path());
        // The comment file keeps its default of true, so the question about a missing one cannot
        // get in the way of the message under test.
        write(folder, {c.kind, 1, {"A"}, c.tests, c.testsMore});
        write(folder, {c.kind, 2, {"B"}});
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Error Finding Datafiles"));
        std::vector<int> offered;
        walkDataSets(c.kind, Folder(dir.path()), dialogs, c.purpose,
                     [&](const OfferedSlot& slot, const Record&) { offered.push_back(slot.number); });
        EXPECT_EQ(dialogs.last().text, c.expected);
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Critical);
        // Data set 2 is complete, and its first slot is slotsPerFile + 1, such as 21 for a general
        // folder or 41 for a multimeter one. Seeing it shows that the walk goes on past the
        // skipped data set.
        EXPECT_EQ(offered, (std::vector<int>{info(c.kind).slotsPerFile + 1}));
    }
}

TEST_F(LegacyScan, TheListingBreaksItsPagesAsTheListNumbersRun) {
    // 60 offered slots: 40 of data set 1, 20 of data set 2 (slot 3 of it skipped).
    std::vector<QString> full(40, QStringLiteral("ACME"));
    // 21 slots with the third one marked leave 20 offered, and the last of them keeps list number
    // 40 + 21 = 61.
    std::vector<QString> second(21, QStringLiteral("ACME"));
    second[2] = QStringLiteral("^^");
    write(folder_, {Kind::Meter, 1, full});
    write(folder_, {Kind::Meter, 2, second});
    written();
    common::canvas::RecordingCanvas canvas;
    ASSERT_TRUE(PrintLegacyList(Kind::Meter, dir_.path(), dialogs_, canvas));
    const auto first = canvas.page(0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].text, QStringLiteral("DORVANEX CALIBRATION PROCEDURES"));
    EXPECT_TRUE(first[0].style.bold && first[0].style.italic);
    EXPECT_EQ(first.size(), 55u); // the heading and 54 entries
    EXPECT_FALSE(first[1].style.bold);
    EXPECT_EQ(first[1].pos, QPointF(5, 10));
    // The entries are 5 apart and start at 10, so the 54th is at 10 + 53 * 5 = 275.
    EXPECT_EQ(first.back().pos, QPointF(5, 275));
    const auto next = canvas.page(1);
    ASSERT_EQ(next.size(), 6u);
    // Later pages have no heading, so their first entry takes the top position.
    EXPECT_EQ(next[0].pos, QPointF(5, 5));
    // Page one takes the 40 entries of data set 1 and 14 of data set 2, numbers 41 to 55 without
    // 43, so page two starts at 56.
    EXPECT_TRUE(next[0].text.startsWith(QStringLiteral(" 56  "))) << next[0].text.toStdString();
    EXPECT_TRUE(next.back().text.startsWith(QStringLiteral(" 61  "))) << "slot 43 skipped, numbers kept";
}

TEST_F(LegacyScan, TheListingStopsAtDataSetEightAndSkipsWhatTheOperatorRefuses) {
    // Nine data sets are written although the listing goes only to eight; the scan of the same
    // kind would also take the ninth. Data set 2 has no comment file, so the operator is asked
    // about it.
    for (int k = 1; k <= 9; ++k)
        write(folder_, {Kind::Meter, k, {"ACME"}, true, true, k != 2});
    written();
    dialogs_.expectMessage(QStringLiteral("Cannot Locate The 'ICOMM2.DAT' DataFile"), MsgAnswer::No);
    common::canvas::RecordingCanvas canvas;
    ASSERT_TRUE(PrintLegacyList(Kind::Meter, dir_.path(), dialogs_, canvas));
    QStringList numbers;
    // Entries begin with the blank of the number column and the heading does not, so this keeps
    // the heading out. The first five characters are that column.
    for (const auto& item : canvas.items())
        if (item.kind == common::canvas::CanvasItem::Kind::Text && item.text.startsWith(QLatin1Char(' ')))
            numbers << item.text.left(5).trimmed();
    // The first slots of data sets 1 and 3 to 8. The last is 7 * 40 + 1 = 281; a ninth data set
    // would have added 321.
    EXPECT_EQ(numbers, QStringList({"1", "81", "121", "161", "201", "241", "281"}));

    // A folder without files prints the heading alone, without a warning.
    testsupport::TempDir empty;
    common::canvas::RecordingCanvas alone;
    ASSERT_TRUE(PrintLegacyList(Kind::General, empty.path(), dialogs_, alone));
    ASSERT_EQ(alone.items().size(), 1u);
    EXPECT_EQ(alone.items()[0].text, QStringLiteral("FALWICK CALIBRATION PROCEDURES"));
}

} // namespace legacy_scan_test
