// The editor's start-up before its windows, on a laboratory as the setup utility leaves it.
#include "procedure-editor/library/core/EditorStartup.h"
#include "procedure-editor/library/core/EditorSettings.h"

#include "QStringPrinter.h"
#include "StenrowFixture.h"

#include "common/db/Database.h"
#include "common/settings/SettingsFiles.h"

#include <QFileInfo>

using common::MsgAnswer;
using common::MsgIcon;
using stenrow::EditorStartup;
using stenrow::StartupResult;

namespace {

// Runs start-up against the laboratory folders of the base fixture. A test arranges files, the
// setup row and the expected boxes first, calls prepare(), then reads the outcome from ctx, from
// the disk and from the last box shown.
class EditorStartupTest : public stenrowtest::StenrowFixture {
public:
    // Builds a new EditorStartup on each call, so a second start in the same test knows the first
    // one through ctx and the files on disk.
    StartupResult prepare() { return EditorStartup(ctx).Prepare(); }
    QStringList files(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // The column name is put into the statement as text because SQL cannot bind a name, while the
    // value is bound, so an invalid QVariant arrives as Null. There is no WHERE: the whole table
    // INITIALIZE is changed, and it must already exist, so makeLab() or makeLabWithRegistry()
    // comes first.
    void setRoot(const char* field, const QVariant& value) {
        common::db::Database db = common::db::Database::open(programs() + "/ZynInit.MDB");
        db.query(QStringLiteral("UPDATE INITIALIZE SET %1 = :v").arg(QLatin1String(field)))
            .bind(QStringLiteral("v"), value)
            .exec();
    }
};

TEST_F(EditorStartupTest, WithoutASetupFileTheProgramEndsAndNothingIsCreated) {
    // Queued before the call, since the box comes up while Prepare runs and the test has no later
    // chance to answer it.
    dialogs.expectMessage(QStringLiteral("Setup file not found"));
    EXPECT_EQ(prepare(), StartupResult::EndProgram);
    EXPECT_EQ(dialogs.last().text, "Runval Setup file not found - please run Bramik");
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Critical);
    EXPECT_TRUE(QDir(programs()).isEmpty());
}

TEST_F(EditorStartupTest, AnUnusableSetupFileNamesTheFileAndTheFieldAndEnds) {
    struct Case {
        const char* what;
        // Takes the test as a parameter because the table is built once, while the folders it
        // spoils change with each round.
        std::function<void(EditorStartupTest&)> spoil;
        const char* text;
    } cases[] = {
        {"not a database",
         [](EditorStartupTest& t) { writeFile(t.programs() + "/ZynInit.MDB", "plain text, no database"); },
         "cannot be read (table INITIALIZE)"},
        {"no INITIALIZE row",
         [](EditorStartupTest& t) {
             // The deletion needs a good setup database to start from. The first case skips
             // makeLab() because its file is to be no database at all.
             t.makeLab();
             common::db::Database::open(t.programs() + "/ZynInit.MDB").exec("DELETE FROM INITIALIZE");
         },
         "holds no row in its table INITIALIZE."},
        {"empty PROC_PATH",
         [](EditorStartupTest& t) {
             t.makeLab();
             // Blanks alone count as no folder: the message is the same as for the Null in the
             // next case.
             t.setRoot("PROC_PATH", QStringLiteral("   "));
         },
         "names no folder in the field PROC_PATH of its table INITIALIZE."},
        {"Null DATA_PATH",
         [](EditorStartupTest& t) {
             t.makeLab();
             t.setRoot("DATA_PATH", QVariant());
         },
         "names no folder in the field DATA_PATH of its table INITIALIZE."},
    };
    for (const Case& c : cases) {
        // A new folder for each round, so that no file of the case before can hide a failure.
        // programs() and procedures() follow root, which is why it is set before they are used.
        testsupport::TempDir again;
        root = again.file("Lab");
        ASSERT_TRUE(QDir().mkpath(programs()));
        // Clears whatever the round before left in the context. The start folder and the dialogs
        // go with it and have to be set again before prepare().
        ctx = {};
        ctx.StartFolder = programs();
        ctx.dialogs = &dialogs;
        c.spoil(*this);
        // Listed after the spoiling, which itself creates files, so the comparison below shows
        // what start-up alone added.
        const QStringList before = files(programs());
        dialogs.expectMessage(QStringLiteral("Setup file cannot be used"));
        EXPECT_EQ(prepare(), StartupResult::EndProgram) << c.what;
        EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(programs() + "/ZynInit.MDB")))
            << c.what;
        EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8(c.text)))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(files(programs()), before) << c.what; // no Labunc.MDB, nothing else
        EXPECT_FALSE(QFileInfo::exists(procedures() + "/Qref.MDB")) << c.what;
        // Lets go of the connections before the temporary folder goes out of scope at the end of
        // the round.
        ctx.Databases.reset();
    }
}

TEST_F(EditorStartupTest, DecliningTheRegistryEndsBeforeAnyWindow) {
    makeLab();
    dialogs.expectMessage(QStringLiteral("Procedure Registry Not Found"), MsgAnswer::No);
    EXPECT_EQ(prepare(), StartupResult::EndProgram);
    EXPECT_EQ(dialogs.last().text, "No Procedure Registry File Found !\nCreate new file and "
                                   "continue?\n(Answering no will quit the program).");
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
    // The question comes before the file is made, so answering No leaves the procedures folder
    // without a registry.
    EXPECT_FALSE(QFileInfo::exists(procedures() + "/Qref.MDB"));
}

TEST_F(EditorStartupTest, AFirstStartMakesTheRegistryTheTablesAndTheSideFolders) {
    makeLab();
    dialogs.expectMessage(QStringLiteral("Procedure Registry Not Found"), MsgAnswer::Yes);
    ASSERT_EQ(prepare(), StartupResult::Continue);
    dialogs.verify();

    EXPECT_TRUE(QFileInfo::exists(procedures() + "/Qref.MDB"));
    EXPECT_TRUE(QFileInfo::exists(programs() + "/Labunc.MDB"));
    EXPECT_TRUE(QFileInfo::exists(certificates() + "/UserDB.MDB"));
    for (const char* folder : {"Reports/Certificates", "Reports/General", "Reports/Procedures",
                               "Uncertainty Templates", "Uncertainties", "Procedures Archive", "Languages"})
        EXPECT_TRUE(QFileInfo(at(folder)).isDir()) << folder;

    // The three roots come from the setup database; the folders checked after them lie directly
    // under the laboratory's root.
    EXPECT_EQ(ctx.DataPath(), programs());
    EXPECT_EQ(ctx.ResultsPath(), certificates());
    EXPECT_EQ(ctx.ProcPath(), procedures());
    EXPECT_EQ(ctx.ReportPath, at("Reports/Procedures"));
    EXPECT_EQ(ctx.TemplatePath, at("Uncertainty Templates"));
    EXPECT_EQ(ctx.UncertPath, at("Uncertainties"));
    EXPECT_EQ(ctx.ArchivePath, at("Procedures Archive"));
    EXPECT_EQ(ctx.LangName, "English");
    // Checks the path alone; whether a language file is there is not asked.
    EXPECT_EQ(ctx.LangDbFile, at("Languages/English.mdb"));
    // A plain laboratory has none of the option, marker, stock or distributor files, so these are
    // the defaults. OptionsMarkersAndStockFolderAreRead holds the other side of each.
    EXPECT_EQ(ctx.OptCrystalReports, 0);
    EXPECT_FALSE(ctx.WebExportMode);
    EXPECT_EQ(ctx.StockDbFile, "");
    EXPECT_EQ(ctx.DistributorName, "Velmontrix");
    EXPECT_EQ(ctx.SysUncertTable[0].ZERO, "3uV");
    // The table is indexed from 0 but its REF counts from 1, so entry 82 carries "83".
    EXPECT_EQ(ctx.SysUncertTable[82].REF, "83");

    // The next start asks nothing and changes nothing.
    ctx.Databases = std::make_shared<common::repositories::Connections>();
    // No box is queued this time: the registry now exists, so its question has no reason to come
    // up.
    EXPECT_EQ(prepare(), StartupResult::Continue);
}

TEST_F(EditorStartupTest, OptionsMarkersAndStockFolderAreRead) {
    makeLabWithRegistry();
    // The option is the thirteenth character, here the 1 after twelve zeros.
    writeFile(programs() + "/RV98Opt.dat", "0000000000001");
    // An empty file is enough: its presence switches the mode on.
    writeFile(programs() + "/WebDev.opt", "");
    // A record of 100 characters padded with blanks. They must be cut before the file name is
    // added, or the path would read "/srv/stock   ...   /StockDB.mdb".
    writeFile(programs() + "/StockPath.dat", QByteArray("/srv/stock   ").leftJustified(100, ' '));
    writeFile(programs() + "/DSet.dat", "Other Instruments Ltd\r\n");
    ASSERT_EQ(prepare(), StartupResult::Continue);
    EXPECT_EQ(ctx.OptCrystalReports, 1);
    EXPECT_TRUE(ctx.WebExportMode);
    EXPECT_EQ(ctx.StockDbFile, "/srv/stock/StockDB.mdb");
    EXPECT_EQ(ctx.DistributorName, "Other Instruments Ltd");
}

TEST_F(EditorStartupTest, AProgramsFolderWithoutTheWordKeepsEnglishAndGoesOn) {
    makeLabWithRegistry();
    // The programs folder renamed in the setup database; the files stay where start-up runs.
    const QString elsewhere = at("Bin");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    setRoot("DATA_PATH", elsewhere);
    // This box only informs: Prepare still returns Continue after it.
    dialogs.expectMessage(QStringLiteral("Stenrow Error Encountered"));
    ASSERT_EQ(prepare(), StartupResult::Continue);
    EXPECT_EQ(dialogs.last().text,
              "The following error has been encountered :\n\nError 5 : Invalid procedure call or "
              "argument\n\nClick OK to Continue");
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
    EXPECT_EQ(ctx.LangName, "English");
    // The failure stops the language step, leaving no file name and no Languages folder, while the
    // report folders are still made.
    EXPECT_EQ(ctx.LangDbFile, "");
    EXPECT_FALSE(QFileInfo::exists(at("Languages")));
    EXPECT_TRUE(QFileInfo(at("Reports/Procedures")).isDir());
}

// Character 13 decides and the rest is ignored: "0000000000007xyz" gives 7, twelve ones and a 0
// give 0. A missing file, a short record or a character that is no digit gives 0. The NUL case
// passes its length, as a plain literal would end at the NUL.
TEST(OptionFlags, RecordsOfEveryShapeGiveADigitOrZero) {
    struct Case {
        std::optional<QByteArray> content; // nullopt: no file
        int option;
    } cases[] = {{std::nullopt, 0},
                 {QByteArray(""), 0},
                 {QByteArray("000000000000"), 0}, // short: no character 13
                 {QByteArray("0000000000001"), 1},
                 {QByteArray("1111111111110"), 0},
                 {QByteArray("000000000000X"), 0},
                 {QByteArray("0000000000007xyz"), 7},
                 {QByteArray("000000000000\0", 13), 0}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        if (c.content)
            stenrowtest::StenrowFixture::writeFile(dir.file("RV98Opt.dat"), *c.content);
        EXPECT_EQ(stenrow::LoadOptionFlags(dir.path()), c.option)
            << c.content.value_or("(none)").toStdString();
        // Reading must not create the file, unlike ReadWelcomeSetting, which writes WS.dat when it
        // is missing.
        EXPECT_EQ(QFileInfo::exists(dir.file("RV98Opt.dat")), c.content.has_value());
    }
}

// A missing file shows the welcome and leaves "0" behind, so the next start stays quiet. An
// existing file is left byte for byte as it was. "10" shows and "Y" does not, which fits a test of
// the first character.
TEST(WelcomeSetting, FirstStartShowsAndWritesZeroThenOnlyOneShows) {
    struct Case {
        const char* content; // nullptr: no file
        bool show;
        QByteArray after;
    } cases[] = {{nullptr, true, "0"}, {"1", true, "1"},  {"0", false, "0"}, {" ", false, " "},
                 {"", false, ""},      {"Y", false, "Y"}, {"10", true, "10"}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        if (c.content)
            stenrowtest::StenrowFixture::writeFile(dir.file("WS.dat"), c.content);
        const stenrow::WelcomeSetting read = stenrow::ReadWelcomeSetting(dir.path());
        EXPECT_EQ(read.show, c.show) << (c.content ? c.content : "(none)");
        // Set for the missing file alone; an empty file counts as existing and gives false.
        EXPECT_EQ(read.created, c.content == nullptr);
        EXPECT_EQ(stenrowtest::StenrowFixture::readFile(dir.file("WS.dat")), c.after);
    }
    testsupport::TempDir dir;
    // Starts in a folder without WS.dat, so the write has to create it.
    ASSERT_TRUE(stenrow::WriteWelcomeSetting(dir.path(), true));
    EXPECT_EQ(stenrowtest::StenrowFixture::readFile(dir.file("WS.dat")), "1");
    EXPECT_TRUE(stenrow::WelcomeSettingTicked(dir.path()));
    ASSERT_TRUE(stenrow::WriteWelcomeSetting(dir.path(), false));
    // The second write replaces the first; had it been appended, the file would read "10".
    EXPECT_EQ(stenrowtest::StenrowFixture::readFile(dir.file("WS.dat")), "0");
}

} // namespace
