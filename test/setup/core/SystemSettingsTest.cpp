// The checks of the system settings: browsed folders, the folders, numbers and DIO address
// that OK checks before anything is written.
#include "setup/core/SystemSettings.h"

#include "setup/app/BramikFixture.h"
#include "setup/core/SystemArchive.h"

#include "LabGroupUsers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <unistd.h>

namespace {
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
    const QString deep = QStringLiteral("/Lab Site One/") + QString(120, QLatin1Char('d'));
    struct Case {
        const char* name;
        PathBox box;
        QString chosen;
        std::optional<QString> folder; // nullopt: refused with the length box
    };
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
        EXPECT_EQ(result.refusal.has_value(), !c.folder.has_value()) << c.name;
        if (result.refusal) {
            EXPECT_EQ(result.refusal->title, QStringLiteral("Path length warning")) << c.name;
            EXPECT_TRUE(result.refusal->text.contains(QString::number(bramik::pathBoxRule(c.box).width)))
                << c.name;
        }
    }
}

class SystemSettingsCheck : public BramikFixture {
protected:
    void SetUp() override {
        BramikFixture::SetUp();
        makeLab();
        ctx.DataPath = programs();
        ctx.ResultsPath = certificates();
        ctx.ProcPath = procedures();
        settings.emplace(ctx);
        ASSERT_TRUE(settings->Load().empty());
        values = settings->Loaded();
    }
    std::optional<SettingsProblem> check() { return settings->Check(values); }

    std::optional<SystemSettings> settings;
    SystemSettingsValues values;
};

TEST_F(SystemSettingsCheck, FoldersNumbersAndTheDioAddressAreCheckedWithTheirTexts) {
    struct Case {
        const char* name;
        std::function<void(SystemSettingsValues&)> change;
        QString title; // empty: no problem
        QString text;  // part of the text
    };
    const QString missing = QStringLiteral("/no/such/folder");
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
    };
    const SystemSettingsValues loaded = values;
    for (const Case& c : cases) {
        values = loaded;
        c.change(values);
        const auto problem = check();
        if (c.title.isEmpty()) {
            EXPECT_FALSE(problem) << c.name << ": " << (problem ? problem->text.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(problem) << c.name;
        EXPECT_EQ(problem->title, c.title) << c.name;
        EXPECT_TRUE(problem->text.contains(c.text)) << c.name << ": " << problem->text.toStdString();
    }
}

TEST_F(SystemSettingsCheck, TrailingBackslashesAndIncompleteRoots) {
    values.ProgText = "C:\\Lab\\Programs\\\\";
    values.StockText = "D:\\Stock\\";
    values.PhotoText = "E:\\Photos\\";
    SystemSettings::StripTrailingBackslashes(values);
    EXPECT_EQ(values.ProgText, QStringLiteral("C:\\Lab\\Programs\\")) << "one backslash only";
    EXPECT_EQ(values.StockText, QStringLiteral("D:\\Stock"));
    EXPECT_EQ(values.PhotoText, QStringLiteral("E:\\Photos\\")) << "the photo folder keeps its text";
    EXPECT_TRUE(SystemSettings::RootsComplete(values));
    values.ProcText = "  ";
    EXPECT_FALSE(SystemSettings::RootsComplete(values));
    EXPECT_EQ(SystemSettings::IncompleteRootsQuestion().title,
              QStringLiteral("Warning  - path(s) not defined"));
}

// The laboratory's settings saved, and its system data archived, by one user of the lab's
// group with the common umask 022 and then by one with 002, in turn: every file, lock file and
// folder they make or replace stays the other's to write, and the numbers move on each time.
TEST_F(SystemSettingsCheck, TheUsersOfALabGroupWithEitherUmaskSaveInTurnAndKeepEachOthersFilesWritable) {
    SKIP_UNLESS_LAB_GROUP_USERS();
    for (const char* folder : {"Uncertainties", "Templates", "Evaluations", "Stock"})
        ASSERT_TRUE(QDir().mkpath(at(QLatin1String(folder))));
    ctx.Databases->closeAll();
    ASSERT_EQ(testsupport::shareWithLabGroup(temp.path()), QString());
    const char* const systemIds[] = {"P0000011", "P0000012", "P0000013"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& turn = testsupport::labTurns()[i];
        SCOPED_TRACE(turn.user.name);
        {
            testsupport::AsLabUser bramik(turn.user, {root});
            SKIP_UNLESS_ORDINARY_USER(bramik);
            SystemSettings shown(ctx);
            ASSERT_TRUE(shown.Load().empty());
            SystemSettingsValues typed = shown.Loaded();
            typed.Numbers[NumberKind::SystemId] = QLatin1String(systemIds[i]);
            typed.StockText = at(QStringLiteral("Stock"));
            typed.PhotoText = at(i == 1 ? QStringLiteral("Photos B") : QStringLiteral("Photos A"));
            const auto problem = shown.Save(typed);
            EXPECT_FALSE(problem) << (problem ? problem->text.toStdString() : std::string());
            RecordingArchive archiving;
            const bramik::ArchiveReport archived = bramik::ArchiveSystemData(
                {programs(), certificates(), at(QStringLiteral("Uncertainties")),
                 at(QStringLiteral("Templates")), at(QStringLiteral("Evaluations")), QStringLiteral("ANNA")},
                QDateTime(QDate(2026, 1, 5), QTime(9, 0, static_cast<int>(i))), archiving);
            EXPECT_TRUE(archived.complete()) << archived.skipped.join('\n').toStdString();
            ctx.Databases->closeAll();
        }
        EXPECT_EQ(common::settings::ReadNumbering(certificates())[NumberKind::SystemId], systemIds[i]);
        EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, temp.path());
    }
}
