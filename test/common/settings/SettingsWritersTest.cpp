// The writers of the settings and numbering files, read back by the readers the programs use.
#include "common/files/FileLayer.h"
#include "common/settings/LabelPrinterSettings.h"
#include "common/settings/NumberingFiles.h"
#include "common/settings/ProgramOptions.h"
#include "common/settings/SettingsFiles.h"
#include "TestFiles.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace common::settings;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// GoogleTest builds a new fixture object for each test, so dir and dialogs start afresh and no
// test sees files that another one wrote through them.
class SettingsWriters : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.file(name); }
    // All three members hold the same folder, so a reader that takes LabPaths finds what a writer
    // given dir.path() has written, whichever member it looks in.
    LabPaths paths() const { return LabPaths{dir.path(), dir.path(), dir.path()}; }
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(SettingsWriters, TextFilesRoundTripThroughTheProgramsReaders) {
    ASSERT_TRUE(WriteLanguageSetting(dir.path(), QStringLiteral("Deutsch")));
    // "Deutsch" has seven characters and is padded with eight blanks to a record of 15, with no
    // line end. The reader below has to take the padding off again.
    EXPECT_EQ(readBytes(at("LangSet.dat")), QByteArray("Deutsch        "));
    EXPECT_EQ(LoadLanguageSetting(dir.path(), dialogs), QStringLiteral("Deutsch"));

    // The stock folder: one trailing backslash off, 100 characters, read back as the database.
    ASSERT_TRUE(WriteStockFolder(dir.path(), dir.path() + QStringLiteral("/Stock\\")));
    EXPECT_EQ(readBytes(at("StockPath.dat")).size(), StockPathRecordLength);
    EXPECT_EQ(StoredStockFolder(dir.path()), dir.path() + QStringLiteral("/Stock"));
    EXPECT_EQ(ReadStockDbPath(paths()), dir.path() + QStringLiteral("/Stock/StockDB.mdb"));
    // Blanks alone count as no folder. The order matters: this call needs the file written above,
    // and the call after it needs that file to be gone already.
    ASSERT_TRUE(WriteStockFolder(dir.path(), QStringLiteral("   ")));
    EXPECT_FALSE(QFile::exists(at("StockPath.dat"))) << "a blank stock folder removes the file";
    EXPECT_TRUE(WriteStockFolder(dir.path(), QString())) << "removing a missing file is no failure";

    // The comma is there on purpose: without the quotes around the stored text, a reader of
    // comma-separated fields would stop after "Photos".
    ASSERT_TRUE(WritePhotoFolder(dir.path(), QStringLiteral("C:\\Lab\\Photos, new")));
    EXPECT_EQ(readBytes(at("PhotoPath.dat")), QByteArray("\"C:\\Lab\\Photos, new\"\r\n"));
    EXPECT_EQ(StoredPhotoFolder(dir.path()), QStringLiteral("C:\\Lab\\Photos, new"));
    // StoredPhotoFolder gives the text as stored, while ReadPhotoFolder turns it into a path with
    // forward slashes and without the drive letter.
    EXPECT_EQ(ReadPhotoFolder(paths()), QStringLiteral("/Lab/Photos, new"));

    ASSERT_TRUE(WriteDefaultReportName(dir.path(), QStringLiteral(" Cover.rpt ")));
    EXPECT_EQ(readBytes(at("DReport.dat")), QByteArray("\"Cover.rpt\"\r\n"));
    EXPECT_EQ(ReadDefaultReportName(paths()), QStringLiteral("Cover.rpt"));
    // An empty name still leaves a record, a pair of quotes, where an empty stock folder removes
    // its file.
    ASSERT_TRUE(WriteDefaultReportName(dir.path(), QString()));
    EXPECT_EQ(readBytes(at("DReport.dat")), QByteArray("\"\"\r\n"));

    ASSERT_TRUE(SetStatusCheck(dir.path(), true));
    EXPECT_TRUE(StatusCheckOn(dir.path()));
    ASSERT_TRUE(SetStatusCheck(dir.path(), false));
    EXPECT_FALSE(StatusCheckOn(dir.path()));
}

TEST_F(SettingsWriters, TextsTooLongOrUnquotableAreRefusedAndNothingIsWritten) {
    // Each file starts with a valid old record, so a refused write that emptied, shortened or
    // removed it would show in the comparison below.
    writeBytes(at("LangSet.dat"), "English        ");
    // Four blanks give way to the four characters of "/old", so the record keeps its length of
    // 100.
    writeBytes(at("StockPath.dat"), QByteArray(100, ' ').replace(0, 4, "/old"));
    writeBytes(at("PhotoPath.dat"), "\"/old\"\r\n");
    struct Case {
        const char* name;
        // Each case binds its own writer and value and leaves just the error text open, so one
        // loop can drive writers with different arguments.
        std::function<bool(QString*)> write;
        const char* file;
    };
    // One slash and 100 letters make 101 characters, one more than a folder record takes.
    const QString longPath = QStringLiteral("/") + QString(100, QLatin1Char('p'));
    const std::vector<Case> cases{
        {"language of 16", [&](QString* e) { return WriteLanguageSetting(dir.path(), QString(16, 'L'), e); },
         "LangSet.dat"},
        {"stock of 101", [&](QString* e) { return WriteStockFolder(dir.path(), longPath, e); },
         "StockPath.dat"},
        {"photo of 101", [&](QString* e) { return WritePhotoFolder(dir.path(), longPath, e); },
         "PhotoPath.dat"},
        {"photo with a quote",
         [&](QString* e) { return WritePhotoFolder(dir.path(), QStringLiteral("/a\"b"), e); },
         "PhotoPath.dat"},
    };
    for (const Case& c : cases) {
        const QByteArray before = readBytes(at(c.file));
        QString error;
        EXPECT_FALSE(c.write(&error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(readBytes(at(c.file)), before) << c.name;
    }
}

TEST_F(SettingsWriters, ProgramOptionsWriteTheirDigitsAndKeepCharacterNine) {
    ProgramOptions options;
    options.OptStartScreen = 6;
    options.OptShowWarnings = 1;
    options.OptPrintChoice = 2;
    options.OptFailMessage = 2;
    options.OptCopies = 2;
    options.OptCrystalReports = 1;
    ASSERT_TRUE(WriteProgramOptions(dir.path(), options));
    // Eight digits come first, then character 9, then the copies in two characters,
    // left-justified, then two more digits: 2 copies give "2 " and the 10 below gives "10", so the
    // record has 13 bytes either way. The NUL is added as a char because a QByteArray built from a
    // plain literal would end at it.
    EXPECT_EQ(readBytes(at("RV98Opt.dat")), QByteArray("6102002"
                                                       "0",
                                                       8) +
                                                '\0' + QByteArray("2 01"))
        << "a new file gets a NUL at character 9";
    EXPECT_EQ(ReadProgramOptions(dir.path()), options);

    // The X marks character 9, which belongs to no option. It has to survive while the digits
    // around it are replaced, so the writer must take it from the existing file.
    writeBytes(at("RV98Opt.dat"), "00000000X1 00");
    options.OptCopies = 10;
    ASSERT_TRUE(WriteProgramOptions(dir.path(), options));
    EXPECT_EQ(readBytes(at("RV98Opt.dat")), QByteArray("61020020X1001"));
    EXPECT_EQ(ReadProgramOptions(dir.path()).OptCopies, 10);
}

TEST_F(SettingsWriters, NumberingDefaultsForMissingBlankOrNulFields) {
    // The file is three fields of 20 bytes: one filled, one all NUL, one all blank. The last two
    // both read as "00000". The other three numbers have files of their own, absent here, and
    // their defaults carry a prefix.
    writeBytes(at("AutoNum.Txt"),
               QByteArray("P0000003").leftJustified(20) + QByteArray(20, '\0') + QByteArray(20, ' '));
    const NumberingValues read = ReadNumbering(dir.path());
    EXPECT_EQ(read.values,
              (std::array<QString, 6>{"P0000003", "00000", "00000", "CC00000", "ES00000", "TR00000"}));
    EXPECT_FALSE(QFile::exists(at("CCCert.dat"))) << "reading creates nothing";
}

TEST_F(SettingsWriters, NumberingWritesOnlyTheEditedNumbersOverWhatABenchAdvanced) {
    writeBytes(at("AutoNum.Txt"), QByteArray("ID0000010").leftJustified(20) +
                                      QByteArray("A0100").leftJustified(20) +
                                      QByteArray("S0200").leftJustified(20));
    writeBytes(at("CCCert.dat"), QByteArray("CC00007").leftJustified(20));
    const NumberingValues loaded = ReadNumbering(dir.path());
    // loaded stays as it was read, because the writer compares edited with it to find what the
    // user changed. The system ID is equal in both, so the ID0000011 that the bench stores
    // meanwhile stays, although edited still holds ID0000010.
    NumberingValues edited = loaded;
    edited[NumberKind::StandardCertNo] = QStringLiteral("S0500");
    // Meanwhile a bench saves: the next system ID and C of C number.
    writeBytes(at("AutoNum.Txt"), QByteArray("ID0000011").leftJustified(20) +
                                      QByteArray("A0100").leftJustified(20) +
                                      QByteArray("S0200").leftJustified(20));
    writeBytes(at("CCCert.dat"), QByteArray("CC00008").leftJustified(20));

    ASSERT_TRUE(WriteNumberingChanges(dir.path(), loaded, edited));
    const NumberingValues now = ReadNumbering(dir.path());
    EXPECT_EQ(now[NumberKind::SystemId], QStringLiteral("ID0000011")) << "the bench's ID is kept";
    EXPECT_EQ(now[NumberKind::StandardCertNo], QStringLiteral("S0500"));
    EXPECT_EQ(now[NumberKind::CofCNo], QStringLiteral("CC00008"));
    EXPECT_EQ(readBytes(at("AutoNum.Txt")).size(), AutoNumRecordLength);
    EXPECT_FALSE(QFile::exists(at("ESCert.dat"))) << "an unchanged number's file is not written";

    // Too long: refused before any file is touched.
    const QByteArray before = readBytes(at("AutoNum.Txt"));
    // A field holds 20 characters, so 21 is one too many. The valid S0600 beside it shows that one
    // bad number stops the whole write: the file must not take even the good one.
    edited[NumberKind::SystemId] = QString(21, QLatin1Char('9'));
    edited[NumberKind::StandardCertNo] = QStringLiteral("S0600");
    QString error;
    EXPECT_FALSE(WriteNumberingChanges(dir.path(), loaded, edited, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(at("AutoNum.Txt")), before);
}

TEST_F(SettingsWriters, NumberingWaitsForTheBenchsLock) {
    const QString path = at("TRCert.dat");
    // The lock is taken on the path of a file that does not exist yet. The later check that the
    // file is still missing also shows that locking does not create it.
    auto held = common::files::FileLock::tryAcquire(path);
    ASSERT_TRUE(held.has_value());
    NumberingValues loaded = ReadNumbering(dir.path());
    NumberingValues edited = loaded;
    edited[NumberKind::TestReportNo] = QStringLiteral("TR00100");
    QString error;
    // Another holder keeps the lock: the write gives up and writes nothing.
    EXPECT_FALSE(WriteNumberingChanges(dir.path(), loaded, edited, &error, std::chrono::milliseconds(50)));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // The lock has to be released by hand, since held lives until the end of the test. The same
    // loaded and edited values then serve for the second try.
    held->release();
    EXPECT_TRUE(WriteNumberingChanges(dir.path(), loaded, edited, &error)) << error.toStdString();
    EXPECT_EQ(ReadNumbering(dir.path())[NumberKind::TestReportNo], QStringLiteral("TR00100"));
}

TEST_F(SettingsWriters, LabelPrinterRecordKeepsItsByteLayout) {
    EXPECT_FALSE(ReadLabelPrinterSettings(dir.path()).has_value());
    LabelPrinterSettings settings;
    settings.LabelPrinterCode = SeikoSlp200;
    settings.LabelPrinterPort = QStringLiteral("USB");
    settings.LabelLogoPath = QStringLiteral("C:\\Logos\\lab.bmp");
    settings.LabelFooterText = QStringLiteral("Calibrated by the Lab \u00B1");
    settings.LabelBarCode = 0;
    ASSERT_TRUE(WriteLabelPrinterSettings(dir.path(), settings));
    const QByteArray bytes = readBytes(at("LabPrintOpt.dat"));
    ASSERT_EQ(bytes.size(), LabelPrinterSettings::RecordLength);
    // The fields checked here start at bytes 0, 2, 12, 92 and 172: a two-byte code, 10 characters
    // of port, 80 of logo path, 80 of footer and a two-byte bar code flag. Numbers are stored low
    // byte first, so 80 00 is 128. The explicit length keeps the NUL in the expected bytes.
    EXPECT_EQ(bytes.left(2), QByteArray("\x80\x00", 2));
    EXPECT_EQ(bytes.mid(2, 10), QByteArray("USB       "));
    EXPECT_EQ(bytes.mid(12, 80).trimmed(), QByteArray("C:\\Logos\\lab.bmp"));
    // The plus-minus sign takes one byte, B1. In UTF-8 it would take two and use up more of the 80
    // bytes.
    EXPECT_EQ(bytes.mid(92, 80).trimmed(), QByteArray("Calibrated by the Lab \xB1"));
    EXPECT_EQ(bytes.mid(172, 2), QByteArray("\x00\x00", 2));
    EXPECT_EQ(ReadLabelPrinterSettings(dir.path()), settings);

    settings.LabelPrinterCode = Zebra90LabelPrinter;
    settings.LabelBarCode = -1;
    ASSERT_TRUE(WriteLabelPrinterSettings(dir.path(), settings));
    // The flag is a signed 16-bit number, so -1 is stored as FF FF.
    EXPECT_EQ(readBytes(at("LabPrintOpt.dat")).mid(172, 2), QByteArray("\xFF\xFF"));
    EXPECT_EQ(ReadLabelPrinterSettings(dir.path())->LabelPrinterCode, 99);

    const QByteArray before = readBytes(at("LabPrintOpt.dat"));
    // One character more than the 80 of the footer field: the write is refused as a whole, not cut
    // to fit.
    settings.LabelFooterText = QString(81, QLatin1Char('f'));
    QString error;
    EXPECT_FALSE(WriteLabelPrinterSettings(dir.path(), settings, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(at("LabPrintOpt.dat")), before);
}

TEST(LabelLogoPath, BmpIsAppendedToPathsLongerThanFourWithoutIt) {
    // "a.bm" has exactly four characters and stays as it is, while "abcde" with five gets the
    // ending. "LAB.BMP" shows that an ending in capitals counts too.
    const std::pair<const char*, const char*> cases[] = {{"C:\\Logos\\lab", "C:\\Logos\\lab.bmp"},
                                                         {"C:\\Logos\\LAB.BMP", "C:\\Logos\\LAB.BMP"},
                                                         {"a.bm", "a.bm"},
                                                         {"abcde", "abcde.bmp"},
                                                         {"", ""}};
    for (const auto& [path, stored] : cases)
        EXPECT_EQ(LogoPathToStore(QLatin1String(path)), QLatin1String(stored)) << path;
}
