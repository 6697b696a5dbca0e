/*
 * Checks the numbers a laboratory counts up for its certificates and systems, held as fixed-width
 * fields in small record files, and the last calibration values held in the same manner. The tests
 * that touch the disk write through the settings functions into a temporary folder, then compare
 * either the value read back or the raw bytes, since a trimmed value would hide wrong padding or a
 * shifted field. Several benches share these files, so the rule behind most cases is that a write
 * replaces its own field and keeps its neighbours as they are on disk at that moment. The last
 * number read is counted up to give the proposal.
 */
#include "common/settings/NumberingFiles.h"
#include "common/files/FileLayer.h"
#include "common/settings/LastCalData.h"

#include "ChildProcesses.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <QFile>
#include <set>

#include <gtest/gtest.h>

using namespace common::settings;
using testsupport::TempDir;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so two equal results
// prove something only when one of them is known to hold bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shows what is really stored, without the default that readLastNumber puts in place of a blank
// field. The padding is still there, so callers trim it.
QString field(const QString& resultsPath, const NumberingField& f) {
    const QString record =
        common::files::RecordFile(numberingFilePath(resultsPath, f), f.recordLength).read(1);
    // Field positions count from 1 and string offsets from 0: a field with first 41 starts at
    // offset 40.
    return record.mid(f.first - 1, f.width);
}

// Dereferences the optional unchecked, so it may be called only with a type that has a field; F or
// an empty type would be undefined behaviour here.
NumberingField fieldOf(const char* type) {
    return *certificateNumberField(QString::fromLatin1(type));
}

} // namespace

// Leading zeros keep the width until the digits overflow, then the run grows by one: CC00099 gives
// CC00100, but CC99999 gives CC100000. In 2024-9999 the carry stops at the dash and the year
// stays. Text without a digit has nothing to count and gives 1.
TEST(NextNumberTest, CountsUpTheLastRunOfDigitsKeepingEverythingElse) {
    const struct {
        const char* last;
        const char* next;
    } cases[] = {
        {"00000", "00001"},
        {"00041", "00042"},
        {"CC00000", "CC00001"},
        {"Q12345", "Q12346"},
        {"ABC0999/X", "ABC1000/X"},
        {"99999", "100000"},
        {"CC00099", "CC00100"},
        {"CC99999", "CC100000"},
        {"99", "100"},
        {"2024-0041", "2024-0042"},
        {"AB12-34X", "AB12-35X"},
        {"2024-9999", "2024-10000"},
        {"TR00009B", "TR00010B"},
        {"XYZ", "1"},
        {"", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        EXPECT_EQ(nextNumber(QString::fromLatin1(c.last)), QString::fromLatin1(c.next));
    }
}

// Types A and B share one file at different positions, while C, D and E each have their own. The
// entries "b" and " C " show that letter case and surrounding blanks in the type do not matter.
TEST(NumberingFilesTest, EachCertificateTypeHasItsFieldAndDefault) {
    TempDir dir;
    const struct {
        const char* type;
        const char* file;
        int first;
        const char* lastWhenEmpty;
        const char* proposal;
    } cases[] = {
        {"A", "AutoNum.Txt", 41, "00000", "00001"},     {"b", "AutoNum.Txt", 21, "00000", "00001"},
        {" C ", "CCCert.dat", 1, "CC00000", "CC00001"}, {"D", "ESCert.dat", 1, "ES00000", "ES00001"},
        {"E", "TRCert.dat", 1, "TR00000", "TR00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto f = certificateNumberField(QString::fromLatin1(c.type));
        // Must stop the test here, as the lines below dereference the optional.
        ASSERT_TRUE(f);
        EXPECT_EQ(QString(f->file), QString::fromLatin1(c.file));
        EXPECT_EQ(f->first, c.first);
        // A new laboratory: no file at all, and reading creates none.
        EXPECT_EQ(readLastNumber(dir.path(), *f), QString::fromLatin1(c.lastWhenEmpty));
        EXPECT_EQ(nextNumber(readLastNumber(dir.path(), *f)), QString::fromLatin1(c.proposal));
        EXPECT_FALSE(QFile::exists(dir.file(QString::fromLatin1(c.file))));
    }
    EXPECT_FALSE(certificateNumberField(QStringLiteral("F")));
    EXPECT_FALSE(certificateNumberField(QString()));
}

TEST(NumberingFilesTest, BlankAndNeverWrittenFieldsReadAsTheDefault) {
    TempDir dir;
    const NumberingField conformance = fieldOf("C");
    // The text ends at the first NUL, so the CC00077 behind one counts as not written. That array
    // needs its explicit length of 8, because a plain literal would end at the leading NUL and
    // repeat the empty case.
    for (const QByteArray& bytes :
         {QByteArray(20, ' '), QByteArray(20, '\0'), QByteArray("\0CC00077", 8), QByteArray()}) {
        ASSERT_TRUE(testsupport::writeBytes(dir.file("CCCert.dat"), bytes));
        EXPECT_EQ(readLastNumber(dir.path(), conformance), QStringLiteral("CC00000"));
    }
    ASSERT_TRUE(testsupport::writeBytes(dir.file("CCCert.dat"), "  CC00077   "));
    EXPECT_EQ(readLastNumber(dir.path(), conformance), QStringLiteral("CC00077"));
}

TEST(NumberingFilesTest, AWriteChangesOnlyItsOwnFieldOfWhatTheFileHoldsNow) {
    TempDir dir;
    ASSERT_TRUE(writeNumber(dir.path(), SystemIdField, QStringLiteral("P0000012")));
    // Another bench writes the accredited number after this bench read the record...
    ASSERT_TRUE(writeNumber(dir.path(), fieldOf("B"), QStringLiteral("N00007")));
    // ...and this bench's standard number must not revert it.
    ASSERT_TRUE(writeNumber(dir.path(), fieldOf("A"), QStringLiteral("Q12345")));
    const QByteArray record = fileBytes(dir.file("AutoNum.Txt"));
    // Three fields of 20 characters: the system ID at offset 0, type B at 20 and type A at 40. The
    // length is asserted first so that the slices below cannot come from a short record.
    ASSERT_EQ(record.size(), 60);
    EXPECT_EQ(record.left(20), QByteArray("P0000012").leftJustified(20));
    EXPECT_EQ(record.mid(20, 20), QByteArray("N00007").leftJustified(20));
    EXPECT_EQ(record.mid(40, 20), QByteArray("Q12345").leftJustified(20));
    EXPECT_EQ(readLastNumber(dir.path(), fieldOf("A")), QStringLiteral("Q12345"));
    EXPECT_EQ(nextNumber(readLastNumber(dir.path(), fieldOf("A"))), QStringLiteral("Q12346"));

    // A type C save rewrites CCCert.dat only.
    ASSERT_TRUE(writeNumber(dir.path(), fieldOf("C"), QStringLiteral("CC00100")));
    EXPECT_EQ(fileBytes(dir.file("AutoNum.Txt")), record);
    EXPECT_EQ(fileBytes(dir.file("CCCert.dat")), QByteArray("CC00100").leftJustified(20));
}

// Each round breaks one step of the write. The old bytes must survive all of them, and the caller
// must get both a false result and an error text.
TEST(NumberingFilesTest, AFailedWriteLeavesTheFileAsItWas) {
    TempDir dir;
    ASSERT_TRUE(writeNumber(dir.path(), fieldOf("A"), QStringLiteral("00041")));
    const QByteArray before = fileBytes(dir.file("AutoNum.Txt"));
    for (auto failing : {common::files::WriteStep::Open, common::files::WriteStep::Write,
                         common::files::WriteStep::Rename}) {
        // Returning false from the hook makes that step fail; the other steps go ahead.
        common::files::setWriteFaultHook([failing](common::files::WriteStep s) { return s != failing; });
        QString error;
        EXPECT_FALSE(writeNumber(dir.path(), fieldOf("A"), QStringLiteral("00042"), &error));
        EXPECT_FALSE(error.isEmpty());
        // The hook stays in force until it is replaced, so it is taken out before the next round
        // and before other tests write files.
        common::files::setWriteFaultHook({});
        EXPECT_EQ(fileBytes(dir.file("AutoNum.Txt")), before);
    }
}

// Both children rewrite the same record at the same time. If reading and writing back were not one
// exclusive step, a bench could put back an old copy of the other's field. Each bench counts
// upwards, so its field must end at its last round: with 20 rounds, 0-00020 and 1-00020.
TEST(NumberingFilesTest, TwoBenchesWritingTheirOwnFieldsLoseNothing) {
    TempDir dir;
    const int rounds = testsupport::stressIterations(20);
    const QString folder = dir.path();
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int bench) {
        const NumberingField mine = bench == 0 ? fieldOf("A") : fieldOf("B");
        for (int n = 1; n <= rounds; ++n) {
            if (!writeNumber(folder, mine,
                             QStringLiteral("%1-%2").arg(bench).arg(n, 5, 10, QLatin1Char('0'))))
                return 1;
        }
        return 0;
    }));
    EXPECT_EQ(field(folder, fieldOf("A")).trimmed(),
              QStringLiteral("0-%1").arg(rounds, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(field(folder, fieldOf("B")).trimmed(),
              QStringLiteral("1-%1").arg(rounds, 5, 10, QLatin1Char('0')));
}

// Numbers belong to one series when the text around their digits agrees, ignoring letter case.
// Digits compare by value, so 00042 is not beyond 42 and 100000 is beyond 99999, and an earlier
// run outweighs a later one, as in 2025-0001 against 2024-0099. No value means the two cannot be
// compared, which callers must not take for false: 12-3 and 123 differ in shape, and XYZ has no
// digits.
TEST(NumberingFilesTest, ANumberIsBeyondOnlyLaterInItsOwnSeries) {
    const struct {
        const char* number;
        const char* last;
        std::optional<bool> beyond;
    } cases[] = {
        {"P0000010", "P0000009", true},    {"P0000009", "P0000010", false},
        {"P0000010", "P0000010", false},   {"00042", "42", false},
        {"100000", "99999", true},         {"CC100000", "CC99999", true},
        {"q12346", "Q12345", true},        {"2025-0001", "2024-0099", true},
        {"2024-0100", "2024-0099", true},  {"2024-0098", "2024-0099", false},
        {"Q12345", "00041", std::nullopt}, {"P0000001", "ID0000001", std::nullopt},
        {"12-3", "123", std::nullopt},     {"XYZ", "XYZ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " after " + c.last);
        EXPECT_EQ(isBeyond(QString::fromLatin1(c.number), QString::fromLatin1(c.last)), c.beyond);
    }
}

// Within a series the higher number wins whichever OtherSeries is passed. That choice matters when
// the series differ: Keep leaves ID0000100 in place, Start replaces 00041 with Q12345. Success is
// also returned when the field stays as it was.
TEST(NumberingFilesTest, AnAdvanceNeverMovesAFieldBack) {
    const struct {
        const char* held;
        const char* value;
        OtherSeries otherSeries;
        const char* after;
    } cases[] = {
        {"", "P0000003", OtherSeries::Keep, "P0000003"},
        {"P0000005", "P0000004", OtherSeries::Start, "P0000005"},
        {"P0000005", "P0000006", OtherSeries::Keep, "P0000006"},
        {"ID0000100", "P0000006", OtherSeries::Keep, "ID0000100"},
        {"00041", "Q12345", OtherSeries::Start, "Q12345"},
        {"00041", "00041", OtherSeries::Start, "00041"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " <- " + c.value);
        TempDir dir;
        if (*c.held) {
            ASSERT_TRUE(writeNumber(dir.path(), SystemIdField, QString::fromLatin1(c.held)));
        }
        // A neighbour in the same file, which the advance must carry over unchanged.
        ASSERT_TRUE(writeNumber(dir.path(), fieldOf("A"), QStringLiteral("00007")));
        QString error;
        EXPECT_TRUE(
            advanceNumber(dir.path(), SystemIdField, QString::fromLatin1(c.value), c.otherSeries, &error))
            << error.toStdString();
        EXPECT_EQ(field(dir.path(), SystemIdField).trimmed(), QString::fromLatin1(c.after));
        EXPECT_EQ(field(dir.path(), fieldOf("A")).trimmed(), QStringLiteral("00007"));
    }
}

TEST(NumberingFilesTest, AProposalSkipsUsedNumbersAndTheFileCatchesUp) {
    TempDir dir;
    const NumberingField standard = fieldOf("A");
    ASSERT_TRUE(writeNumber(dir.path(), standard, QStringLiteral("00041")));
    const std::set<QString> saved{QStringLiteral("00042"), QStringLiteral("00043")};
    QStringList asked;
    // The return type is spelled out because the answer has three states: used, free, or no value
    // when it cannot be told.
    const auto taken = [&](const QString& n) -> std::optional<bool> {
        asked << n;
        return saved.count(n) > 0;
    };
    // From 00041 the search asks for 00042 and 00043, finds both used and proposes 00044. The file
    // moves up to 00043, the last used number, and not to the proposal, which nobody has saved
    // yet.
    EXPECT_EQ(proposeNumber(dir.path(), standard, taken), QStringLiteral("00044"));
    EXPECT_EQ(asked, (QStringList{"00042", "00043", "00044"}));
    EXPECT_EQ(readLastNumber(dir.path(), standard), QStringLiteral("00043"));

    // A database that cannot tell leaves the next number proposed and the file as it is.
    EXPECT_EQ(proposeNumber(dir.path(), standard, [](const QString&) { return std::optional<bool>(); }),
              QStringLiteral("00044"));
    EXPECT_EQ(readLastNumber(dir.path(), standard), QStringLiteral("00043"));
}

TEST(LastCalDataTest, EmptyValuesKeepWhatTheFileHolds) {
    TempDir dir;
    namespace L = LastCalLayout;
    ASSERT_TRUE(updateLastCalData(
        dir.path(), {{L::CustomerName, QStringLiteral("Acme")}, {L::CustomerRef, QStringLiteral("PO-1")}}));
    // An empty value means unchanged, not cleared, so PO-1 must survive this call. The new
    // customer name is padded to the full field, which leaves no rest of an older name behind.
    ASSERT_TRUE(updateLastCalData(dir.path(), {{L::CustomerName, QStringLiteral("Beta Ltd")},
                                               {L::CustomerRef, QString()},
                                               {L::Interval, QStringLiteral("52000")}}));
    const QByteArray record = fileBytes(dir.file("LastCalData.Txt"));
    ASSERT_EQ(record.size(), L::RecordLength);
    EXPECT_EQ(record.mid(L::CustomerName.first - 1, 40), QByteArray("Beta Ltd").leftJustified(40));
    EXPECT_EQ(record.mid(L::CustomerRef.first - 1, 20), QByteArray("PO-1").leftJustified(20));
    EXPECT_EQ(record.mid(L::Interval.first - 1, 3), QByteArray("520")); // cut to its width
    // Columns that were not written hold blanks, not NULs.
    EXPECT_EQ(record.left(15), QByteArray(15, ' '));
}
