/*
 * Checks how the laboratory's folder tree is derived from three stored roots and how its small
 * settings files are read. LabPaths works on text alone, cutting and joining names, and
 * MakeReportFolders turns part of that result into real folders. The file readers take a folder or
 * a LabPaths, find their file whatever its letter case, decode it and fall back to a default when
 * it is missing or blank. Most tests run a table of cases, and where files are involved each case
 * usually gets a fresh temporary folder, so that counting its entries also shows that reading
 * created nothing.
 */
#include "common/files/FileLayer.h"
#include "common/settings/LabPaths.h"
#include "common/settings/ProgramOptions.h"
#include "common/settings/SettingsFiles.h"
#include "TestFiles.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

using namespace common::settings;
using testsupport::ScriptedDialogs;
using testsupport::TempDir;

namespace {

// Runs the body under a "." and a "," default locale.
class UnderBothLocales : public ::testing::TestWithParam<QLocale::Language> {
protected:
    // The default locale belongs to the whole process, so it is set before each test and put back
    // to C afterwards. Otherwise a decimal comma would carry over into tests that do not expect
    // it.
    void SetUp() override { QLocale::setDefault(QLocale(GetParam(), QLocale::AnyTerritory)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// ---- folder tree ----

TEST(LabPathsTest, DerivesTheTreeFromStoredRoots) {
    // Stored roots are in Windows form. Blanks around them, the drive letter and a closing
    // backslash are dropped and the separators turned, so " C:\Lab\Programs " becomes
    // /Lab/Programs.
    const LabPaths p =
        LabPaths::fromStored(" C:\\Lab\\Programs ", "C:\\Lab\\Certificates\\", "C:\\Lab\\Procedures");
    EXPECT_EQ(p.DataPath, "/Lab/Programs");
    EXPECT_EQ(p.ResultsPath, "/Lab/Certificates");
    EXPECT_EQ(p.ProcPath, "/Lab/Procedures");
    EXPECT_EQ(p.LabRoot(), "/Lab/");
    EXPECT_EQ(p.LanguagesFolder(), "/Lab/Languages");
    EXPECT_EQ(p.LanguageDatabasePath("French"), "/Lab/Languages/French.mdb");
    EXPECT_EQ(p.UncertaintyTemplatesFolder(), "/Lab/Uncertainty Templates");
    EXPECT_EQ(p.UncertaintiesFolder(), "/Lab/Uncertainties");
    EXPECT_EQ(p.CalibrationMethodsFolder(), "/Lab/Calibration Methods");
    EXPECT_EQ(p.UncertaintyEvaluationsFolder(), "/Lab/Uncertainty Evaluations");
    EXPECT_EQ(p.ConnectionPromptsFolder(), "/Lab/Connection Prompts");
    EXPECT_EQ(p.WorkFolders().size(), 5);
    // The results differ in their ending: the lab root, the help folder and the reports folder
    // close with a slash, the other folders do not. Code that appends a name has to know which
    // kind it holds.
    EXPECT_EQ(p.HelpFolder(), "/Lab/Help/");
    EXPECT_EQ(p.RecoverFolder(), "/Lab/Recover");
    EXPECT_EQ(p.ReadingsFolder(), "/Lab/Readings");
    EXPECT_EQ(p.DefaultPhotoFolder(), "/Lab/Programs/Instrument Photos");
    EXPECT_EQ(p.ReportsFolderFor("/Lab/Programs"), "/Lab/Reports/");
    EXPECT_EQ(p.ProcedureReportsFolderFor("/Lab/Programs"), "/Lab/Reports/Procedures");
    EXPECT_EQ(p.ArchiveFolder(), "/Lab/Procedures Archive");
}

TEST(LabPathsTest, OddAndShortRootsGiveEmptyOrSensiblePathsNeverCutNames) {
    struct Case {
        const char* data;
        const char* results;
        const char* proc;
        const char* languages;
        // Built from the certificates root by cutting it at the word "certificates" in any letter
        // case. Without that word the result is empty, and with nothing before it the path starts
        // with "./".
        const char* uncertainties;
        const char* help;
        // Here the word is taken out and the rest kept, unlike the work folders, which lose
        // everything from the word on. "/l/Old Certificates 2020" therefore gives "/l/Old
        // 2020Reports/", with both blanks around the word still there.
        const char* reports; // current folder "/cwd"
        // This and the statements folder both come from the procedures root and need the word
        // "procedures" in it, in any letter case; "/srv/lab/Procs" gives two empty paths.
        const char* archive;
        // The word is replaced by Programs, whatever DataPath says: "/l/Old Procedures 2020" gives
        // "/l/Old Programs" although DataPath is "/l/Programs".
        const char* statements;
    } cases[] = {
        // Folder names other than the usual ones: the parent folder is still the lab root.
        {"/srv/lab/Progs", "/srv/lab/CERTIFICATES", "/srv/lab/Procs", "/srv/lab/Languages",
         "/srv/lab/Uncertainties", "/srv/lab/Help/", "/srv/lab/Reports/", "", ""},
        {"P", "certificates", "Pr", "Languages", "./Uncertainties", "Help/", "Reports/", "", ""},
        {"/", "/", "/", "/Languages", "", "/Help/", "", "", ""},
        {"", "", "", "", "", "", "", "", ""},
        {"C:", "C:\\", "D:\\", "/Languages", "", "/Help/", "", "", ""},
        // The word inside a longer name: cut before the word, as the tree's rule says.
        {"/l/Programs", "/l/Old Certificates 2020", "/l/Old Procedures 2020", "/l/Languages",
         "/l/Old Uncertainties", "/l/Help/", "/l/Old  2020Reports/", "/l/Old Procedures Archive",
         "/l/Old Programs"},
        // ResultsPath without the word: no work folders; reports only in the current folder.
        {"/l/Programs", "/l/Results", "/l/Procedures", "/l/Languages", "", "/l/Help/", "",
         "/l/Procedures Archive", "/l/Programs"},
        {"/cwd/Programs", "/cwd", "/cwd/PROCEDURES", "/cwd/Languages", "", "/cwd/Help/", "/cwd/Reports/",
         "/cwd/Procedures Archive", "/cwd/Programs"},
        {"Programs", "Certificates", "procedures", "Languages", "./Uncertainties", "Help/", "Reports/",
         "./Procedures Archive", "Programs"},
    };
    for (const Case& c : cases) {
        const LabPaths p = LabPaths::fromStored(c.data, c.results, c.proc);
        const std::string what = std::string(c.data) + " | " + c.results + " | " + c.proc;
        EXPECT_EQ(p.LanguagesFolder(), QString::fromUtf8(c.languages)) << what;
        EXPECT_EQ(p.UncertaintiesFolder(), QString::fromUtf8(c.uncertainties)) << what;
        EXPECT_EQ(p.HelpFolder(), QString::fromUtf8(c.help)) << what;
        EXPECT_EQ(p.ReportsFolderFor("/cwd"), QString::fromUtf8(c.reports)) << what;
        EXPECT_EQ(p.ArchiveFolder(), QString::fromUtf8(c.archive)) << what;
        EXPECT_EQ(p.StandardUncertsFolder(), QString::fromUtf8(c.statements)) << what;
        // An empty reports folder must give an empty path here as well. Appending to it would
        // leave a bare "Procedures", which would be resolved against the current folder.
        EXPECT_EQ(p.ProcedureReportsFolderFor("/cwd"),
                  c.reports[0] ? QString::fromUtf8(c.reports) + "Procedures" : QString())
            << what;
    }
    const LabPaths p = LabPaths::fromStored("/l/Programs", "/l/Certificates", "/l/Procedures");
    // No name, or one that climbs out with "..", gives an empty path instead of one outside the
    // Languages folder.
    EXPECT_EQ(p.LanguageDatabasePath(""), "");
    EXPECT_EQ(p.LanguageDatabasePath("../../etc/x"), "");
}

TEST(MakeReportFoldersTest, CreatesTheReportsTreeBesideTheCertificatesFolder) {
    // Both spellings must be recognised as the certificates folder, since the place of Reports is
    // worked out from that word.
    for (const char* certificates : {"Certificates", "CERTIFICATES"}) {
        TempDir tmp;
        QDir().mkpath(tmp.file(certificates));
        const LabPaths paths{tmp.file("Programs"), tmp.file(certificates), tmp.file("Procedures")};
        const QString reports = MakeReportFolders(paths, paths.DataPath);
        EXPECT_EQ(reports, tmp.path() + "/Reports/") << certificates;
        EXPECT_TRUE(QFileInfo(tmp.file("Reports/Certificates")).isDir()) << certificates;
        EXPECT_TRUE(QFileInfo(tmp.file("Reports/General")).isDir()) << certificates;
        // Again: nothing changes, nothing fails.
        EXPECT_EQ(MakeReportFolders(paths, paths.DataPath), reports);
        EXPECT_TRUE(QFileInfo(tmp.file("Reports/Procedures")).isDir()) << certificates;
        // The exact list shows that neither call made anything beyond these three folders.
        EXPECT_EQ(testsupport::entriesOf(tmp.file("Reports")),
                  (QStringList{"Certificates", "General", "Procedures"}));
    }
}

TEST(MakeReportFoldersTest, ReusesExistingSpellingsAndSkipsWhatItCannotMake) {
    TempDir tmp;
    QDir().mkpath(tmp.file("REPORTS/general"));
    // A plain file holds the name of a needed folder. It must be left alone, and the remaining
    // folders must still be made.
    testsupport::writeBytes(tmp.file("REPORTS/CERTIFICATES"), "a file of that name");
    const LabPaths paths{tmp.file("Programs"), tmp.file("Certificates"), tmp.file("Procedures")};
    EXPECT_EQ(MakeReportFolders(paths, paths.DataPath), tmp.path() + "/REPORTS/");
    EXPECT_EQ(testsupport::entriesOf(tmp.path()), QStringList{"REPORTS"});
    // "REPORTS" and "general" keep their spelling, with no second folder beside them in the usual
    // one. Capitals sort before small letters, which puts general last.
    EXPECT_EQ(testsupport::entriesOf(tmp.file("REPORTS")),
              (QStringList{"CERTIFICATES", "Procedures", "general"}));

    // No "certificates" in ResultsPath and not the current folder: nothing is made anywhere.
    TempDir other;
    const LabPaths odd{other.file("Programs"), other.file("Results"), other.file("Procedures")};
    QDir().mkpath(odd.DataPath);
    EXPECT_EQ(MakeReportFolders(odd, odd.DataPath), "");
    EXPECT_EQ(testsupport::entriesOf(other.path()), QStringList{"Programs"});
    EXPECT_TRUE(testsupport::entriesOf(odd.DataPath).isEmpty());

    // ResultsPath is the current folder: Reports below it.
    EXPECT_EQ(MakeReportFolders(odd, odd.ResultsPath), odd.ResultsPath + "/Reports/");
    // The path was returned although its parent does not exist and nothing was made. A result that
    // is not empty is thus no proof that the folder is there; once the parent exists, the same
    // call creates the tree.
    EXPECT_FALSE(QFileInfo::exists(odd.ResultsPath));
    QDir().mkpath(odd.ResultsPath);
    EXPECT_EQ(MakeReportFolders(odd, odd.ResultsPath), odd.ResultsPath + "/Reports/");
    EXPECT_TRUE(QFileInfo(odd.ResultsPath + "/Reports/General").isDir());

    // A missing lab root is not created.
    const LabPaths gone{"/nonexistent-lab/Programs", "/nonexistent-lab/Certificates", ""};
    // Again the path is given back while nothing is created.
    EXPECT_EQ(MakeReportFolders(gone, gone.DataPath), "/nonexistent-lab/Reports/");
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-lab"));
}

// ---- program options ----

TEST_P(UnderBothLocales, ProgramOptionsReadOneDigitPerCharacter) {
    // Thirteen characters fill eleven values. Characters 1 to 8 give one digit each, character 9
    // is skipped, 10 and 11 together give the ninth value, and 12 and 13 the last two. So
    // "1234567891011" ends in 10, 1, 1. Anything that is not a digit counts as 0, including
    // points, commas and signs, and so do characters beyond a short record.
    struct Case {
        const char* record;
        ProgramOptions expected;
    } cases[] = {
        {"1234567891011", {1, 2, 3, 4, 5, 6, 7, 8, 10, 1, 1}},
        {"6111221 x1 11", {6, 1, 1, 1, 2, 2, 1, 0, 1, 1, 1}},  // copies "1 " = 1
        {"000000a0 1001", {0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1}}, // "10" = 10, letter = 0
        {"00000000  110", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},  // " 1" = 1
        {"00000000 -500", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // no negative copies
        {"00000000 a100", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0000002. 9911", {0, 0, 0, 0, 0, 0, 2, 0, 99, 1, 1}},
        {"             ", {}},
        {"", {}},
        {"31", {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1,5.5-5+5 5,5", {1, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramOptions::fromRecord(QString::fromUtf8(c.record)), c.expected) << c.record;
}

TEST(ProgramOptionsFile, MissingShortOrNulFilledFileReadsZeroAndIsNotCreated) {
    TempDir tmp;
    EXPECT_EQ(ReadProgramOptions(tmp.path()), ProgramOptions{});
    EXPECT_TRUE(testsupport::entriesOf(tmp.path()).isEmpty());

    // NULs are not digits, so a file of the right length that was never filled in reads like a
    // missing one.
    testsupport::writeBytes(tmp.file("RV98Opt.dat"), QByteArray(13, '\0'));
    EXPECT_EQ(ReadProgramOptions(tmp.path()), ProgramOptions{});
    testsupport::writeBytes(tmp.file("RV98Opt.dat"), "51");
    EXPECT_EQ(ReadProgramOptions(tmp.path()), (ProgramOptions{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QFile::remove(tmp.file("RV98Opt.dat"));
    // Another spelling of the name is found too. The line end lies behind the thirteenth character
    // and is ignored, and characters 10 and 11, "12", give the 12.
    testsupport::writeBytes(tmp.file("rv98opt.DAT"), "2111121101211\r\n");
    EXPECT_EQ(ReadProgramOptions(tmp.path()), (ProgramOptions{2, 1, 1, 1, 1, 2, 1, 1, 12, 1, 1}));
}

// ---- settings files ----

TEST(LanguageSetting, RecordRulesAndTheFileIsNeverCreated) {
    // The record is 15 characters long, so "Portuguese (Brazil)" is cut to "Portuguese (Bra".
    // Padding may be blanks or NULs, and a record of nothing else means English. Byte F1 is read
    // as ñ, as in Windows-1252.
    struct Case {
        const char* what;
        std::optional<QByteArray> content;
        const char* language;
    } cases[] = {
        {"missing", std::nullopt, "English"},
        {"nul padded", QByteArray("French") + QByteArray(9, '\0'), "French"},
        {"blank padded", QByteArray("German         "), "German"},
        {"blanks", QByteArray(15, ' '), "English"},
        {"nuls", QByteArray(15, '\0'), "English"},
        {"empty", QByteArray(), "English"},
        {"leading blanks and nul", QByteArray("  Espa\xF1ol\0\0\0\0\0\0", 15), "Español"},
        {"longer than the record", QByteArray("Portuguese (Brazil)"), "Portuguese (Bra"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        if (c.content)
            testsupport::writeBytes(tmp.file("LANGSET.DAT"), *c.content);
        ScriptedDialogs dialogs;
        EXPECT_EQ(LoadLanguageSetting(tmp.path(), dialogs), QString::fromUtf8(c.language)) << c.what;
        // A missing or blank setting is a normal state and must not bring up a box.
        EXPECT_TRUE(dialogs.shown().empty()) << c.what;
        EXPECT_EQ(testsupport::entriesOf(tmp.path()).size(), c.content ? 1 : 0) << c.what;
    }
}

TEST(LanguageSetting, AnUnreadableFileShowsTheProblemBoxAndGivesEnglish) {
    TempDir tmp;
    // A folder under the file's name makes opening fail on any account, even one that file
    // permissions would not stop.
    QDir().mkdir(tmp.file("LangSet.dat"));
    ScriptedDialogs dialogs;
    // Has to be queued before loading, because a box without a queued answer fails the test.
    dialogs.expectMessage("Language Loading Problem");
    EXPECT_EQ(LoadLanguageSetting(tmp.path(), dialogs), "English");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.last().text, "A problem was encountered while loading language settings :\n\n"
                                   "Error = Path/File access error\n\nClick OK to continue in English");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::Ok);
}

TEST(TextSettings, PhotoScanStockAndReportFilesFollowTheirRules) {
    struct Case {
        const char* file;
        // No value leaves the file out, while an empty array creates it with no bytes; the table
        // has both because they take different ways to the same default.
        std::optional<QByteArray> content;
        // The photo, scan and report entries come from the first line, where a comma ends the
        // value unless it is quoted: "Photos,old" is cut, "A, B" is kept. One closing separator is
        // dropped, not all, so "/srv/photos//" keeps one. The stock path is a record of up to 100
        // characters that ends at a NUL or at its padding, and the database name is added only
        // when some path remains.
        const char* expected; // "<default>" = DataPath + "/Instrument Photos"
    } cases[] = {
        {"PhotoPath.dat", std::nullopt, "<default>"},
        {"PhotoPath.dat", QByteArray("D:\\Photos\\\r\n"), "/Photos"},
        {"PhotoPath.dat", QByteArray("  C:\\Lab\\Photos,old\r\n"), "/Lab/Photos"},
        {"PhotoPath.dat", QByteArray("\"C:\\A, B\\\"\r\n"), "/A, B"},
        {"PhotoPath.dat", QByteArray("/srv/photos//"), "/srv/photos/"},
        {"PhotoPath.dat", QByteArray(""), "<default>"},
        {"PhotoPath.dat", QByteArray(40, '\0'), "<default>"},
        {"ScanPath.dat", std::nullopt, ""},
        {"ScanPath.dat", QByteArray("\\\\server\\scans\\"), "//server/scans"},
        {"ScanPath.dat", QByteArray("   \r\n"), ""},
        {"StockPath.dat", std::nullopt, ""},
        {"StockPath.dat", QByteArray(100, ' '), ""},
        {"StockPath.dat", QByteArray(100, '\0'), ""},
        {"StockPath.dat", QByteArray("C:\\Stock\\") + QByteArray(91, ' '), "/Stock/StockDB.mdb"},
        {"StockPath.dat", QByteArray("/srv/stock\0garbage", 18), "/srv/stock/StockDB.mdb"},
        {"DReport.dat", std::nullopt, ""},
        {"DReport.dat", QByteArray("  Standard.rpt , other\r\nnext"), "Standard.rpt"},
        {"DReport.dat", QByteArray("\"A, B.rpt\""), "A, B.rpt"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        const LabPaths paths{tmp.file("Programs"), tmp.file("Certificates"), tmp.file("Procedures")};
        QDir().mkpath(paths.DataPath);
        QDir().mkpath(paths.ResultsPath);
        const QString file = QString::fromUtf8(c.file);
        // The report name is kept with the results, the other three files with the programs.
        const QString folder = file == "DReport.dat" ? paths.ResultsPath : paths.DataPath;
        // Written in small letters although the table has mixed case, so each reader must find its
        // file whatever the spelling.
        if (c.content)
            testsupport::writeBytes(folder + "/" + file.toLower(), *c.content);
        QString got;
        if (file == "PhotoPath.dat")
            got = ReadPhotoFolder(paths);
        else if (file == "ScanPath.dat")
            got = ReadScanFolder(paths);
        else if (file == "StockPath.dat")
            got = ReadStockDbPath(paths);
        else
            got = ReadDefaultReportName(paths);
        // The default photo folder lies below this round's temporary folder, so the table can only
        // mark it and the real path is filled in here.
        const QString expected = QString::fromUtf8(c.expected) == "<default>" ? paths.DefaultPhotoFolder()
                                                                              : QString::fromUtf8(c.expected);
        EXPECT_EQ(got, expected) << c.file << " " << (c.content ? c.content->toStdString() : "<none>");
        EXPECT_EQ(testsupport::entriesOf(folder).size(), c.content ? 1 : 0) << c.file;
    }
}

TEST(TextSettings, DistributorNameDefaultsToTheMaker) {
    struct Case {
        // The name is the whole first line without its outer blanks. A comma does not end it,
        // unlike in the path files, and a blank first line gives the default even when a second
        // line has text. Byte FC is read as ü.
        std::optional<QByteArray> content;
        const char* name;
    } cases[] = {
        {std::nullopt, "Velmontrix"},
        {QByteArray(""), "Velmontrix"},
        {QByteArray("   \r\nAcme"), "Velmontrix"},
        {QByteArray("  Acme Calibration Ltd \r\nsecond line"), "Acme Calibration Ltd"},
        {QByteArray("Acme, Inc."), "Acme, Inc."},
        {QByteArray("M\xFCller Kalibrier"), "Müller Kalibrier"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        if (c.content)
            testsupport::writeBytes(tmp.file("dset.dat"), *c.content);
        EXPECT_EQ(LoadDistributorName(tmp.path()), QString::fromUtf8(c.name));
    }
}

// The laboratory's currency symbol is its file's first line whole, whatever its length or the
// desktop's currency; the pound sign of the price lists when the file says nothing.
TEST(TextSettings, TheLaboratorysCurrencySymbolIsReadWhole) {
    const struct {
        // The last two rows hold the same sign in two encodings: the bytes E2 82 AC are its UTF-8
        // form, and a lone 80, which is not valid UTF-8, is taken as Windows-1252. A blank first
        // line is not skipped in favour of the second.
        std::optional<QByteArray> content;
        const char* symbol;
    } cases[] = {
        {std::nullopt, "\u00A3"},
        {QByteArray(""), "\u00A3"},
        {QByteArray("  \r\nkr"), "\u00A3"},
        {QByteArray("kr\r\n"), "kr"},
        {QByteArray(" CHF "), "CHF"},
        {QByteArray("R$"), "R$"},
        {QByteArray("\xE2\x82\xAC"), "\u20AC"}, // UTF-8
        {QByteArray("\x80"), "\u20AC"},         // Windows-1252
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        TempDir tmp;
        if (c.content)
            testsupport::writeBytes(tmp.file("CURRENCY.DAT"), *c.content);
        EXPECT_EQ(ReadCurrencySymbol(tmp.path()), QString::fromUtf8(c.symbol));
    }
}

TEST(MarkerFiles, EachMarkerIsOnWhenPresentInAnyCase) {
    struct Case {
        QLatin1String file;
        bool (*reader)(const QString&);
    } cases[] = {
        {StatusCheckMarker, StatusCheckOn},
        {PlaySoundsMarker, PlaySoundsOn},
        {DebugModeMarker, DebugModeOn},
        {Rs232ViewMarker, Rs232ViewOn},
        {UncWriteModeMarker, UncWriteModeOn},
        {LockEnvMarker, LockEnvOn},
        {BPUncMarker, BPUncOn},
    };
    // One folder serves all the rows. Each reader must still say off while the markers of the rows
    // before it are present, which shows that it looks for its own file only.
    TempDir tmp;
    for (const Case& c : cases) {
        EXPECT_FALSE(c.reader(tmp.path())) << c.file.data();
        // The file is empty, since its presence alone switches the option on.
        testsupport::writeBytes(tmp.file(QString(c.file).toUpper()), "");
        EXPECT_TRUE(c.reader(tmp.path())) << c.file.data();
    }
    EXPECT_EQ(QString(DebugModeMarker), "Debug Mode.dat");

    EXPECT_FALSE(BackgroundPicturePath(tmp.path()).has_value());
    testsupport::writeBytes(tmp.file("background.JPG"), "jpeg");
    // The path comes back in the spelling found on disk, so it can be opened where letter case
    // matters.
    EXPECT_EQ(BackgroundPicturePath(tmp.path()), std::optional<QString>(tmp.file("background.JPG")));
}

TEST_P(UnderBothLocales, AutoUncReadsItsNumberWithAPointWhateverTheLocale) {
    struct Case {
        // A comma ends the number in either locale: "1,5" gives 1, where a German reading would
        // give 1.5. D works as an exponent letter like E, so "2D1" is 20, and an exponent without
        // digits is dropped, so "5E" is 5. Quotes around the number are removed, and text that
        // does not start with a number gives 0.
        std::optional<QByteArray> content;
        double value;
    } cases[] = {
        {std::nullopt, 0.0},        {QByteArray("3"), 3.0},     {QByteArray("2.5\r\n"), 2.5},
        {QByteArray("1,5"), 1.0},   {QByteArray(" 4 ,x"), 4.0}, {QByteArray("abc"), 0.0},
        {QByteArray(""), 0.0},      {QByteArray("-1"), -1.0},   {QByteArray("1E2"), 100.0},
        {QByteArray("2D1"), 20.0},  {QByteArray("5E"), 5.0},    {QByteArray(".5"), 0.5},
        {QByteArray(8, '\0'), 0.0}, {QByteArray("\"3\""), 3.0},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        if (c.content)
            testsupport::writeBytes(tmp.file("AutoUnc.dat"), *c.content);
        EXPECT_DOUBLE_EQ(ReadAutoUnc(tmp.path()), c.value)
            << (c.content ? c.content->toStdString() : "<none>");
    }
}

// Runs every test of the fixture twice, once with a decimal point and once with a decimal comma.
// Without it those tests would have no parameter and would not run.
INSTANTIATE_TEST_SUITE_P(PointAndComma, UnderBothLocales,
                         ::testing::Values(QLocale::English, QLocale::German));
