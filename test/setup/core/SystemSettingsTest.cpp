// The checks of the system settings: browsed folders, the folders, numbers and DIO address
// that OK checks before anything is written.
#include "setup/core/SystemSettings.h"

#include "setup/app/BramikFixture.h"
#include "setup/core/SystemArchive.h"

#include "common/repositories/SetupRepository.h"

#include "LabGroupUsers.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "TypedNumberForms.h"

#include <gtest/gtest.h>
#include <QDir>
#include <unistd.h>

namespace {
// Overrides nothing, so the archive run in the lab group test gets ArchiveView's own behaviour. It
// compiles only while ArchiveView has no pure virtual function.
class RecordingArchive : public bramik::ArchiveView {};
} // namespace

using bramik::BrowseResult;
using bramik::PathBox;
using bramik::SettingsProblem;
using bramik::SystemSettings;
using bramik::SystemSettingsValues;
using common::settings::NumberKind;
using namespace bramiktest;

TEST(SystemSettingsBrowse, TheChosenFilesFolderIsKeptWholeUpToTheBoxesWidth) {
    // 14 characters and 120 more make 134: within the Procedures box, which takes 150, and too
    // long for the Stock box, which is tested at 100. The blanks in it must survive as well.
    const QString deep = QStringLiteral("/Lab Site One/") + QString(120, QLatin1Char('d'));
    struct Case {
        const char* name;
        PathBox box;
        QString chosen;
        std::optional<QString> folder; // nullopt: refused with the length box
    };
    // The leading slash counts towards the length: "/" and 149 letters make the 150 that
    // Procedures still takes, and one letter more is refused. The file name after the folder does
    // not count. The last case cuts at a backslash, so both separators have to be recognised.
    const std::vector<Case> cases{
        {"certificates, 41 characters", PathBox::Certificates,
         QString(41, QLatin1Char('c')).prepend('/') + "/x.mdb", QString(41, QLatin1Char('c')).prepend('/')},
        {"procedures past 100", PathBox::Procedures, deep + "/proc1.mdb", deep},
        {"procedures of 150", PathBox::Procedures, "/" + QString(149, QLatin1Char('p')) + "/q.mdb",
         "/" + QString(149, QLatin1Char('p'))},
        {"procedures of 151", PathBox::Procedures, "/" + QString(150, QLatin1Char('p')) + "/q.mdb",
         std::nullopt},
        {"stock of 100", PathBox::Stock, "/" + QString(99, QLatin1Char('s')) + "/StockDB.mdb",
         "/" + QString(99, QLatin1Char('s'))},
        {"stock of 134", PathBox::Stock, deep + "/StockDB.mdb", std::nullopt},
        {"photo of 101", PathBox::Photo, "/" + QString(100, QLatin1Char('f')) + "/a.bmp", std::nullopt},
        {"backslashes", PathBox::Photo, QStringLiteral("C:\\Lab\\Photos\\unit.bmp"),
         QStringLiteral("C:\\Lab\\Photos")},
    };
    for (const Case& c : cases) {
        const BrowseResult result = bramik::FolderOfChosenFile(c.box, c.chosen);
        EXPECT_EQ(result.folder, c.folder) << c.name;
        // Exactly one of the two is set: a folder that fits, or a refusal. A folder that is too
        // long is not shortened to fit.
        EXPECT_EQ(result.refusal.has_value(), !c.folder.has_value()) << c.name;
        if (result.refusal) {
            EXPECT_EQ(result.refusal->title, QStringLiteral("Path length warning")) << c.name;
            // The expected number comes from the box's own rule, so the message has to follow the
            // rule. The lengths in the table above are fixed and need changing by hand if a width
            // changes.
            EXPECT_TRUE(result.refusal->text.contains(QString::number(bramik::pathBoxRule(c.box).width)))
                << c.name;
        }
    }
}

// Gives each test a lab whose settings load without a problem, and a set of values that passes
// Check, so that a test has to change only the field it is about.
class SystemSettingsCheck : public BramikFixture {
protected:
    // The order matters: the lab is made first, then its three paths go into ctx, and only then
    // are the settings built from ctx and loaded.
    void SetUp() override {
        BramikFixture::SetUp();
        makeLab();
        ctx.DataPath = programs();
        ctx.ResultsPath = certificates();
        ctx.ProcPath = procedures();
        settings.emplace(ctx);
        // Load returns its problems, and an empty result means success. A failed load ends SetUp
        // here, and the test body is then not run on values that were never filled.
        ASSERT_TRUE(settings->Load().empty());
        values = settings->Loaded();
    }
    // Checks whatever the values member holds at the time of the call, so a test edits that member
    // first. An empty result means that nothing is wrong.
    std::optional<SettingsProblem> check() { return settings->Check(values); }

    // Optional because it can be built only after SetUp has put the paths into ctx.
    std::optional<SystemSettings> settings;
    SystemSettingsValues values;
};

TEST_F(SystemSettingsCheck, FoldersNumbersAndTheDioAddressAreCheckedWithTheirTexts) {
    // Numbers typed as the C locale writes them ("65,535", "8.5").
    testsupport::InLocale desktop(QLocale::c());
    struct Case {
        const char* name;
        // Edits one field of a fresh copy of the loaded values, so the problem found can be put
        // down to that field.
        std::function<void(SystemSettingsValues&)> change;
        QString title; // empty: no problem
        QString text;  // part of the text
    };
    // Has to outlive the table: the lambdas capture it by reference and run later, in the loop.
    const QString missing = QStringLiteral("/no/such/folder");
    // The edges are tested from both sides where that matters: DIO 65535 passes and 70000 does
    // not, and a path of "/" and 150 letters is one over the maximum of 150. A blank stock path or
    // marginal pass limit is allowed, while a blank number is not. The photo folder may be
    // missing, but its text may not hold a double quote.
    const std::vector<Case> cases{
        {"as loaded", [](SystemSettingsValues&) {}, {}, {}},
        {"programs missing", [&](SystemSettingsValues& v) { v.ProgText = missing; },
         "Programs Drive / Path Not Found",
         "Drive / Path For Programs cannot be found.\n\nPlease check the Programs path."},
        {"certificates missing", [&](SystemSettingsValues& v) { v.ResText = missing; },
         "Certificates Drive / Path Not Found", "Please check the Certificates path."},
        {"procedures a file", [&](SystemSettingsValues& v) { v.ProcText = programs() + "/ZynInit.MDB"; },
         "Procedures Drive / Path Not Found", "Drive / Path For Procedures cannot be found."},
        {"stock missing", [&](SystemSettingsValues& v) { v.StockText = missing; },
         "Stock Data Drive / Path Not Found", "Please check the Stock Data path."},
        {"stock blank", [](SystemSettingsValues& v) { v.StockText = "  "; }, {}, {}},
        {"stock in another letter case",
         [&](SystemSettingsValues& v) { v.StockText = root + "/CERTIFICATES"; },
         {},
         {}},
        {"photo folder is not checked", [&](SystemSettingsValues& v) { v.PhotoText = missing; }, {}, {}},
        {"photo with a quote", [](SystemSettingsValues& v) { v.PhotoText = "/a\"b"; }, "Digital Photo's Path",
         "double quote"},
        {"programs of 151", [](SystemSettingsValues& v) { v.ProgText = "/" + QString(150, 'p'); },
         "Path length warning", "The Programs path can be a maximum of 150 characters only."},
        {"non-numeric ID", [](SystemSettingsValues& v) { v.Numbers[NumberKind::SystemId] = "IDABC"; },
         "Auto Numbering Error", "Last Used System ID \"IDABC\" must end in a number"},
        {"blank test report number",
         [](SystemSettingsValues& v) { v.Numbers[NumberKind::TestReportNo] = ""; }, "Auto Numbering Error",
         "Test Report Certificate Number"},
        {"DIO with a letter", [](SystemSettingsValues& v) { v.DioCard = "3A0"; }, "DIO Card Address Error",
         "from 0 to 65535"},
        {"DIO out of range", [](SystemSettingsValues& v) { v.DioCard = "70000"; }, "DIO Card Address Error",
         "from 0 to 65535"},
        {"DIO at the top", [](SystemSettingsValues& v) { v.DioCard = "65535"; }, {}, {}},
        {"DIO typed full-width", [](SystemSettingsValues& v) { v.DioCard = "\uFF13\uFF10\uFF10"; }, {}, {}},
        {"DIO grouped", [](SystemSettingsValues& v) { v.DioCard = "65,535"; }, {}, {}},
        {"DIO a part of a number", [](SystemSettingsValues& v) { v.DioCard = "3.5"; },
         "DIO Card Address Error", "from 0 to 65535"},
        {"marginal pass blank", [](SystemSettingsValues& v) { v.MarginalPass = ""; }, {}, {}},
        {"marginal pass full-width",
         [](SystemSettingsValues& v) { v.MarginalPass = "\uFF18\uFF10"; },
         {},
         {}},
        {"marginal pass with decimals", [](SystemSettingsValues& v) { v.MarginalPass = "8.5"; }, {}, {}},
        {"marginal pass a word", [](SystemSettingsValues& v) { v.MarginalPass = "8O"; },
         "Marginal Pass Limit Error", "\"8O\""},
        // The field holds 3 characters: "1000" is refused with a word, never cut to "100".
        {"marginal pass of 1000", [](SystemSettingsValues& v) { v.MarginalPass = "1000"; },
         "Marginal Pass Limit Error", "\"1000\""},
        {"marginal pass in another locale's form", [](SystemSettingsValues& v) { v.MarginalPass = "8'0"; },
         "Marginal Pass Limit Error", "\"8'0\""},
    };
    // Check reports one problem at a time, so a wrong value left over from an earlier case could
    // hide the one under test. Each case therefore starts again from this copy.
    const SystemSettingsValues loaded = values;
    for (const Case& c : cases) {
        values = loaded;
        c.change(values);
        const auto problem = check();
        if (c.title.isEmpty()) {
            EXPECT_FALSE(problem) << c.name << ": " << (problem ? problem->text.toStdString() : "");
            continue;
        }
        // Stops the test here, because the lines below dereference the problem.
        ASSERT_TRUE(problem) << c.name;
        EXPECT_EQ(problem->title, c.title) << c.name;
        EXPECT_TRUE(problem->text.contains(c.text)) << c.name << ": " << problem->text.toStdString();
    }
}

// The limit and the address are stored in their one form, whatever form they were typed in,
// and the limit the run judges by is said beside its box as it is read.
TEST_F(SystemSettingsCheck, TheMarginalPassLimitAndTheDioAddressAreStoredInTheirOneForm) {
    // Each entry holds the locale, the limit and address as typed, then both as stored. The same
    // dot reads differently: "1.300" is 1300 in German, where it groups digits, but "1.000" is 1
    // in the C locale, where it is the decimal point.
    const std::tuple<const char*, QString, QString, const char*, const char*> typed[] = {
        {"de_DE", "8,5", "1.300", "8.5", "1300"},                     // "1.300" groups in German
        {"en_US", "\uFF18\uFF10", "\uFF13\uFF10\uFF10", "80", "300"}, // full-width digits
        {"C", "1.000", "300", "1", "300"},                            // the shortest form fits the field
    };
    for (const auto& [locale, limit, address, stored, storedAddress] : typed) {
        SCOPED_TRACE(locale);
        // Stays in force to the end of the pass, so Check, Save and the text beside the box all
        // read the number in the same locale.
        testsupport::InLocale desktop(testsupport::TypingLocale(QLatin1String(locale)));
        values.MarginalPass = limit;
        values.DioCard = address;
        const auto problem = check();
        ASSERT_FALSE(problem) << problem->text.toStdString();
        // The test does no conversion of its own: the typed texts go in, and the stored form is
        // Save's work.
        ASSERT_FALSE(settings->Save(values));
        // Reads the row back from the database instead of asking the settings object, so the test
        // sees what was really written.
        common::repositories::SetupRepository setup(*ctx.Databases, programs(),
                                                    common::db::Database::Mode::ReadOnly);
        const auto row = setup.initialize();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->MARGINAL_PASS, QString::fromLatin1(stored));
        EXPECT_EQ(row->DIO_CARD, QString::fromLatin1(storedAddress));
        // The line beside the box reads the limit as it was typed.
        EXPECT_FALSE(bramik::MarginalPassInForceText(limit).contains(QStringLiteral("none")));
    }
}

TEST_F(SystemSettingsCheck, TrailingBackslashesAndIncompleteRoots) {
    // The literal stands for a path that ends in two backslashes. One is taken off, so one is
    // left.
    values.ProgText = "C:\\Lab\\Programs\\\\";
    values.StockText = "D:\\Stock\\";
    values.PhotoText = "E:\\Photos\\";
    // Edits the values in place and is static, as are the two root functions below, so none of
    // them depends on what was loaded.
    SystemSettings::StripTrailingBackslashes(values);
    EXPECT_EQ(values.ProgText, QStringLiteral("C:\\Lab\\Programs\\")) << "one backslash only";
    EXPECT_EQ(values.StockText, QStringLiteral("D:\\Stock"));
    EXPECT_EQ(values.PhotoText, QStringLiteral("E:\\Photos\\")) << "the photo folder keeps its text";
    EXPECT_TRUE(SystemSettings::RootsComplete(values));
    // A root of blanks counts as not defined, just like an empty one.
    values.ProcText = "  ";
    EXPECT_FALSE(SystemSettings::RootsComplete(values));
    EXPECT_EQ(SystemSettings::IncompleteRootsQuestion().title,
              QStringLiteral("Warning  - path(s) not defined"));
}

// The laboratory's settings saved, and its system data archived, by one user of the lab's
// group with the common umask 022 and then by one with 002, in turn: every file, lock file and
// folder they make or replace stays the other's to write, and the numbers move on each time.
TEST_F(SystemSettingsCheck, TheUsersOfALabGroupWithEitherUmaskSaveInTurnAndKeepEachOthersFilesWritable) {
    // Comes before anything is made or shared, so a machine without these users leaves the test
    // with nothing changed.
    SKIP_UNLESS_LAB_GROUP_USERS();
    // Made before the tree is shared below, so that the sharing takes in these folders too.
    for (const char* folder : {"Uncertainties", "Templates", "Evaluations", "Stock"})
        ASSERT_TRUE(QDir().mkpath(at(QLatin1String(folder))));
    // Closes what the fixture's load opened, so that each user's turn opens the databases under
    // that user.
    ctx.Databases->closeAll();
    // Returns the text of what went wrong. An empty string means the tree is shared.
    ASSERT_EQ(testsupport::shareWithLabGroup(temp.path()), QString());
    const char* const systemIds[] = {"P0000011", "P0000012", "P0000013"};
    // Three turns are needed, not two: the third writes over files that both earlier turns have
    // had in hand.
    for (size_t i = 0; i < 3; ++i) {
        const auto& turn = testsupport::labTurns()[i];
        SCOPED_TRACE(turn.user.name);
        {
            // Lasts to the end of this block. The checks after the block run once the test is its
            // own user again.
            testsupport::AsLabUser bramik(turn.user, {root});
            SKIP_UNLESS_ORDINARY_USER(bramik);
            // Loaded anew in each turn, so the user starts from what the turn before saved and not
            // from the values the fixture loaded.
            SystemSettings shown(ctx);
            ASSERT_TRUE(shown.Load().empty());
            SystemSettingsValues typed = shown.Loaded();
            typed.Numbers[NumberKind::SystemId] = QLatin1String(systemIds[i]);
            typed.StockText = at(QStringLiteral("Stock"));
            // Goes A, B, A, so each turn saves a photo path that differs from the one before.
            typed.PhotoText = at(i == 1 ? QStringLiteral("Photos B") : QStringLiteral("Photos A"));
            const auto problem = shown.Save(typed);
            EXPECT_FALSE(problem) << (problem ? problem->text.toStdString() : std::string());
            RecordingArchive archiving;
            // The turn number is the seconds of the time passed in, 09:00:00 to 09:00:02, so no
            // two turns archive under the same time.
            const bramik::ArchiveReport archived = bramik::ArchiveSystemData(
                {programs(), certificates(), at(QStringLiteral("Uncertainties")),
                 at(QStringLiteral("Templates")), at(QStringLiteral("Evaluations")), QStringLiteral("ANNA")},
                QDateTime(QDate(2026, 1, 5), QTime(9, 0, static_cast<int>(i))), archiving);
            EXPECT_TRUE(archived.complete()) << archived.skipped.join('\n').toStdString();
            // Still inside the block, so the connections are closed by the user who opened them
            // and none is carried over to the next turn.
            ctx.Databases->closeAll();
        }
        EXPECT_EQ(common::settings::ReadNumbering(certificates())[NumberKind::SystemId], systemIds[i]);
        // Looks at the whole tree and not only at the files known to change, so lock files and new
        // folders count as well.
        EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, temp.path());
    }
}
