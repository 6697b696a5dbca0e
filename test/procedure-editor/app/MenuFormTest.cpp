// The main window: commands by user level and while a form works, the archive tick, the
// custom lists, the report and symbol pop-ups, the create command and the quit question.
#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "StenrowFixture.h"

#include "common/files/FileLayer.h"
#include "common/gui/KeyboardRules.h"
#include "LabFixture.h"
#include "procedure-editor/library/core/EditorSettings.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <type_traits>

using common::MsgAnswer;
using stenrow::Mode;
using testsupport::ProcessCall;

namespace {

// The windows the main window opens are pure hooks: a program that leaves one out does not
// build, instead of a menu item that does nothing.
static_assert(std::is_abstract_v<stenrow::StenrowHooks>);

class MenuFormTest : public stenrowtest::StenrowFixture {
protected:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeStartableLab();
    }
    // Started with the user logged in.
    void start(const QString& user, const QString& password = QString()) {
        loginAs(user, password);
        ASSERT_TRUE(startProgram());
    }
    bool enabled(const char* name) const { return menu()->Command(QString::fromLatin1(name))->isEnabled(); }
    int enabledButtons() const {
        int n = 0;
        for (int i = 0; i < stenrow::kToolButtonCount; ++i)
            n += menu()->Button(i)->isEnabled() ? 1 : 0;
        return n;
    }
};

TEST_F(MenuFormTest, AnOperatorLosesUtilitiesTheEditingCommandsAndTheToolButtons) {
    start("OLGA");
    const auto operatorState = [&](const char* when) {
        EXPECT_FALSE(enabled("MenuUtil")) << when;
        EXPECT_EQ(enabledButtons(), 0) << when;
        for (const char* name : {"BASICCREATE", "BASICEDIT", "FileAutoMenu", "BASICCOPY", "BASICDELETE"})
            EXPECT_FALSE(enabled(name)) << name << " " << when;
        EXPECT_TRUE(enabled("FILEMENU")) << when;
        EXPECT_TRUE(enabled("BASICPRINT")) << when;
        EXPECT_TRUE(enabled("WelMenu")) << when;
    };
    operatorState("after the login");
    // A form that opens and closes (File > Print opens the search): nothing comes back.
    menu()->Command("BASICPRINT")->trigger();
    EXPECT_EQ(hooks.searches, std::vector<Mode>{Mode::Print});
    EXPECT_EQ(ctx.CurrentMode, Mode::Print);
    menu()->DisableMainMenu();
    EXPECT_FALSE(enabled("FILEMENU"));
    EXPECT_FALSE(enabled("WelMenu"));
    menu()->EnableMainMenu();
    operatorState("after closing a form");

    // An administrator after the operator has everything at once.
    loginAs("ANNA", kAnnaPassword);
    menu()->Command("LoginMenu")->trigger();
    EXPECT_TRUE(enabled("MenuUtil"));
    EXPECT_EQ(enabledButtons(), stenrow::kToolButtonCount);
    EXPECT_TRUE(enabled("BASICCREATE"));
    EXPECT_TRUE(menu()->Button(7)->isHidden());

    // And an operator again loses them at once.
    loginAs("OLGA");
    menu()->Command("LoginMenu")->trigger();
    operatorState("after a second operator login");
}

TEST_F(MenuFormTest, SubMenusAndPopUpsMadeOnFirstUseKeepTheLevelTheTickAndTheLanguage) {
    // A second language, the archive marker, and a report that appears after the start.
    writeFile(programs() + "/AP.dat", "");
    common::files::RecordFile(programs() + "/LangSet.dat", 15).write(QStringLiteral("Deutsch"));
    testsupport::writeLanguageDatabase(at("Languages/Deutsch.mdb"), "Deutsch",
                                       {{"SRScreen 9", "Auto Procedure Builder", "Assistent"},
                                        {"SRScreen 9", "Multimeter", QString::fromUtf8("Messgerät")},
                                        {"SRScreen 9", "Archive Procedure", "Vorher archivieren"}});
    start("OLGA");
    writeFile(at("Reports/Procedures/Summary.rpt"), "report");

    // The operator's level changes to an administrator's before any sub-menu was opened.
    loginAs("ANNA", kAnnaPassword);
    menu()->Command("LoginMenu")->trigger();
    QMenu* file = menu()->findChild<QMenu*>("FILEMENU");
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));
    file->hide();
    QAction* wizards = menu()->Command("FileAutoMenu");
    ASSERT_NE(wizards->menu(), nullptr);
    EXPECT_TRUE(wizards->isEnabled());
    EXPECT_EQ(wizards->text(), "Assistent");
    EXPECT_EQ(wizards->menu()->actions().size(), 11);
    EXPECT_EQ(menu()->Command("FileAutoMeterMenu")->text(), QString::fromUtf8("Messgerät"));
    EXPECT_EQ(menu()->Command("FileAutoScopeMenu")->text(), "&Oscilloscope");
    QAction* tick = menu()->Command("UtilAdvArch");
    EXPECT_TRUE(tick->isChecked());
    EXPECT_EQ(tick->text(), "Vorher archivieren");
    EXPECT_FALSE(menu()->Command("ConvMenu")->isVisible());
    menu()->Command("FileAutoRCDMenu")->trigger();
    EXPECT_EQ(hooks.wizards, std::vector<stenrow::Wizard>{stenrow::Wizard::Rcd});

    // An operator again: the entry follows the level, its sub-menu stays whole.
    loginAs("OLGA");
    menu()->Command("LoginMenu")->trigger();
    EXPECT_FALSE(menu()->Command("FileAutoMenu")->isEnabled());
    EXPECT_EQ(wizards->menu()->actions().size(), 11);

    // The report pop-up, made now, holds the folder as it was listed at start-up; listed
    // again, it shows the report written since.
    QMenu* reports = menu()->ReportMenu();
    ASSERT_EQ(reports->actions().size(), 2); // "<< None Available >>" and why
    EXPECT_TRUE(reports->actions()[0]->isVisible());
    menu()->LoadReportMenu();
    ASSERT_EQ(reports->actions().size(), 3);
    EXPECT_FALSE(reports->actions()[0]->isVisible());
    EXPECT_FALSE(reports->actions()[1]->isVisible());
    EXPECT_EQ(reports->actions()[2]->text(), "Summary.rpt");
}

TEST_F(MenuFormTest, AWorkingFormDisablesTheMenusAndTheButtonsUntilItCloses) {
    start("EDDY");
    menu()->DisableMainMenu();
    for (const char* name : {"FILEMENU", "MenuUtil", "WelMenu"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_TRUE(enabled("HelpAboutMenu"));
    menu()->EnableMainMenu();
    for (const char* name : {"FILEMENU", "MenuUtil", "WelMenu"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_EQ(enabledButtons(), stenrow::kToolButtonCount);
    menu()->SetProgress(140);
    EXPECT_EQ(menu()->ProgBar()->value(), 100);
}

TEST_F(MenuFormTest, CommandsSetTheModeWordAndOpenTheirForms) {
    start("EDDY");
    struct Case {
        const char* command; // a menu item, or "MenuBut_n"
        Mode mode;
        bool packages;
    } cases[] = {{"BASICEDIT", Mode::Edit, false},     {"BASICCOPY", Mode::Copy, false},
                 {"BASICDELETE", Mode::Delete, false}, {"ADVSAVE", Mode::Save, false},
                 {"ConvStdMenu", Mode::UConv, false},  {"ConvUKASMenu", Mode::SConv, false},
                 {"ADVLOAD", Mode::Load, true},        {"AdvWebLoad", Mode::WebLoad, true},
                 {"MenuBut_3", Mode::Print, false},    {"MenuBut_8", Mode::Save, false},
                 {"MenuBut_10", Mode::WebLoad, true}};
    for (const Case& c : cases) {
        hooks.searches.clear();
        hooks.packages.clear();
        const QString name = QString::fromLatin1(c.command);
        if (name.startsWith("MenuBut_"))
            menu()->Button(name.mid(8).toInt())->click();
        else
            menu()->Command(name)->trigger();
        EXPECT_EQ(ctx.CurrentMode, c.mode) << c.command;
        EXPECT_EQ(c.packages ? hooks.packages : hooks.searches, std::vector<Mode>{c.mode}) << c.command;
    }
    menu()->Button(6)->click();
    menu()->Button(2)->click();
    menu()->Command("FileAutoPTMenu")->trigger();
    EXPECT_EQ(hooks.statements, 1);
    EXPECT_EQ(hooks.wizardChoosers, 1);
    EXPECT_EQ(hooks.wizards, std::vector<stenrow::Wizard>{stenrow::Wizard::PressureTransmitter});
}

TEST_F(MenuFormTest, WebItemsFollowTheMarkerAndImportWebIsAlwaysThere) {
    start("EDDY");
    EXPECT_FALSE(menu()->Command("GenWeb")->isVisible());
    EXPECT_FALSE(menu()->Command("ConvMenu")->isVisible());
    EXPECT_TRUE(menu()->Command("AdvWebLoad")->isVisible());
    EXPECT_TRUE(menu()->Button(10)->isEnabled());
    EXPECT_FALSE(menu()->Command("AutoConvMenu")->isVisible());

    writeFile(programs() + "/WebDev.opt", "");
    ctx.Databases = std::make_shared<common::repositories::Connections>();
    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(menu()->Command("GenWeb")->isVisible());
    EXPECT_TRUE(menu()->Command("ConvMenu")->isVisible());
}

// No menu gives an access key twice, with the web export's items shown too: the File menu's
// Print and Delete take letters of their own words, R and D being Create's and Edit's, and not
// E, which Alt+F, E pressed for Edit would take.
TEST_F(MenuFormTest, EachMenuGivesEachAccessKeyOnce) {
    writeFile(programs() + "/WebDev.opt", "");
    start("EDDY");
    ASSERT_TRUE(menu()->Command("FileAutoMeterMenu")); // the sub-menus made
    EXPECT_EQ(testsupport::repeatedAccessKeys(menu()->menuBar()->actions()), QStringList());
    const QList<QMenu*> menus = menu()->findChildren<QMenu*>();
    EXPECT_GE(menus.size(), 7);
    for (const QMenu* each : menus)
        EXPECT_EQ(testsupport::repeatedAccessKeys(each->actions()), QStringList())
            << each->objectName().toStdString();
    // The wizard sub-menu is reached by the keys item by item: each of its items has a key.
    QMenu* wizards = menu()->Command("FileAutoMenu")->menu();
    ASSERT_TRUE(wizards);
    QStringList unkeyed;
    for (const QAction* item : wizards->actions())
        if (!item->isSeparator() && common::gui::accessKey(item->text()).isNull())
            unkeyed << item->text();
    EXPECT_EQ(unkeyed, QStringList());
    EXPECT_EQ(wizards->actions().size(), 11);
    EXPECT_EQ(menu()->Command("BASICPRINT")->text(), "Pr&int Procedure(s)");
    EXPECT_EQ(menu()->Command("BASICDELETE")->text(), "De&lete Procedure(s)");
    QMenu* file = menu()->findChild<QMenu*>("FILEMENU");
    ASSERT_TRUE(file);
    screenshot(file, "MenuForm-file-menu.png");
    file->hide();
}

// On a screen of 1.5 or 2 device pixels to one the tool buttons show pictures drawn for it, not
// 1x pictures enlarged and blurred.
TEST_F(MenuFormTest, TheToolButtonsPicturesAreDrawnForTheScreensScale) {
    start("EDDY");
    for (const qreal scale : {1.5, 2.0})
        EXPECT_EQ(testsupport::iconsEnlargedAt(menu(), scale), QStringList()) << scale;
}

TEST_F(MenuFormTest, TheArchiveTickFollowsAndWritesTheMarker) {
    writeFile(programs() + "/AP.dat", "");
    start("EDDY");
    QAction* tick = menu()->Command("UtilAdvArch");
    EXPECT_TRUE(tick->isChecked());
    tick->trigger();
    EXPECT_FALSE(tick->isChecked());
    EXPECT_FALSE(QFileInfo::exists(programs() + "/AP.dat"));
    tick->trigger();
    EXPECT_TRUE(tick->isChecked());
    EXPECT_TRUE(QFileInfo::exists(programs() + "/AP.dat"));
    EXPECT_TRUE(stenrow::ArchiveBeforeEditing(programs()));
}

TEST_F(MenuFormTest, CustomListsAreCreatedAndOpenedInTheTextEditor) {
    start("EDDY");
    writeFile(certificates() + "/DESCRIPTIONS.TXT", "Multimeter\r\n");
    menu()->Command("EditManuList")->trigger();
    menu()->Command("EditDescList")->trigger();
    ASSERT_EQ(processes.calls().size(), 2u);
    EXPECT_EQ(processes.calls()[0].kind, ProcessCall::Kind::EditText);
    EXPECT_EQ(processes.calls()[0].program, certificates() + "/Manufacturers.TXT");
    EXPECT_TRUE(QFileInfo::exists(certificates() + "/Manufacturers.TXT"));
    EXPECT_EQ(processes.calls()[1].program, certificates() + "/DESCRIPTIONS.TXT");
    EXPECT_EQ(readFile(certificates() + "/DESCRIPTIONS.TXT"), "Multimeter\r\n");

    // A list the text editor does not open: the box, then which file and what to do.
    const struct {
        const char* command;
        const char* title;
        const char* text;
        const char* file;
    } unopened[] = {
        {"EditManuList", "Could not load the manufacturer list", "The manufacturer list could not be loaded.",
         "/Manufacturers.TXT"},
        {"EditDescList", "Could not load the instrument description list",
         "The instrument description list could not be loaded.", "/DESCRIPTIONS.TXT"},
    };
    processes.setSucceeds(false);
    for (const auto& c : unopened) {
        dialogs.expectMessage(QString::fromUtf8(c.title));
        menu()->Command(c.command)->trigger();
        dialogs.verify();
        EXPECT_EQ(dialogs.last().text,
                  common::launchFailureText(common::Launch::TextEditor, certificates() + c.file, c.text));
        // A start that raises an error says so in its own box, and only there.
        processes.setThrows(true);
        dialogs.expectMessage(QStringLiteral("Runval : Process Error"));
        menu()->Command(c.command)->trigger();
        dialogs.verify();
        processes.setThrows(false);
    }
    processes.setSucceeds(true);
    processes.clear();

    // A list that cannot be made: the box, and nothing started.
    ctx.Paths.ResultsPath = certificates() + "/gone";
    dialogs.expectMessage(QStringLiteral("Could not load the manufacturer list"));
    menu()->Command("EditManuList")->trigger();
    EXPECT_EQ(dialogs.last().text, "The manufacturer list could not be loaded.");
    EXPECT_TRUE(processes.calls().empty());
}

TEST_F(MenuFormTest, TheReportPopUpListsTheProcedureReportsAndRefusesWhatItCannotShow) {
    start("EDDY");
    writeFile(at("Reports/Procedures/Summary.rpt"), "not a report of this suite");
    menu()->LoadReportMenu();
    QMenu* reports = menu()->ReportMenu();
    QList<QAction*> items = reports->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[0]->isVisible()); // "<< None Available >>"
    EXPECT_FALSE(items[1]->isVisible()); // and why
    items.removeAt(1);
    EXPECT_EQ(items[1]->objectName(), "ReportMenuItem_1");
    EXPECT_EQ(items[1]->text(), "Summary.rpt");

    // No procedure open: the folder, a separator and ".mdb".
    dialogs.expectMessage(QStringLiteral("Procedure Not Found"));
    items[1]->trigger();
    EXPECT_EQ(dialogs.last().text,
              "Could not find procedure " + QDir::toNativeSeparators(procedures() + "/.mdb"));

    // A procedure, but a report file of another kind: the problem box and no viewer.
    ASSERT_TRUE(common::schema::CreateProcedureDB(procedures(), 4).outcome.ok);
    ctx.CurrentProc = "proc4";
    dialogs.expectMessage(QStringLiteral("Problem Detected While Launching Report"));
    items[1]->trigger();
    EXPECT_TRUE(dialogs.last().text.startsWith("The following problem was detected while launching report '" +
                                               at("Reports/Procedures/Summary.rpt") + "' :"));
    EXPECT_TRUE(modalsShown.isEmpty());
}

TEST_F(MenuFormTest, WithoutReportFilesThePopUpSaysNoneAndWhereTheyAreLookedFor) {
    start("EDDY");
    const QList<QAction*> items = menu()->ReportMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    for (QAction* item : items) {
        EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }
    EXPECT_EQ(items[0]->text(), "<< None Available >>");
    // The folder, the kind of file, and who makes the laboratory's first report; a line
    // wider than the screen loses the middle of the folder, kept whole in its tip.
    const QString why = "No report files (*.rpt) in " + QDir::toNativeSeparators(at("Reports/Procedures")) +
                        " - Bramik makes Procedure Summary.rpt there when it starts.";
    EXPECT_EQ(items[1]->toolTip(), why);
    EXPECT_TRUE(items[1]->text().startsWith("No report files (*.rpt) in ")) << items[1]->text().toStdString();
    EXPECT_TRUE(items[1]->text().endsWith(" there when it starts.")) << items[1]->text().toStdString();
    EXPECT_LE(menu()->ReportMenu()->fontMetrics().horizontalAdvance(items[1]->text()),
              menu()->screen()->availableGeometry().width());
}

// Picture (scripts/screenshots.sh): the pop-up of a laboratory without procedure reports.
TEST_F(MenuFormTest, ReportPopUpWithoutReportsScreenshot) {
    start("EDDY");
    ASSERT_TRUE(testsupport::showActive(*menu()));
    QMenu* reports = menu()->ReportMenu();
    reports->popup(menu()->mapToGlobal(QPoint(200, 120)));
    ASSERT_TRUE(testsupport::waitUntil([reports] { return reports->isVisible(); },
                                       QStringLiteral("the pop-up shown")));
    testsupport::savePicture(reports, QStringLiteral("stenrow report pop-up without reports"));
    reports->hide();
}

TEST_F(MenuFormTest, TheSymbolsPopUpOffersTheSevenSymbols) {
    start("EDDY");
    QSignalSpy chosen(menu(), &stenrow::MenuForm::symbolChosen);
    const QList<QAction*> items = menu()->SymMenu()->actions();
    ASSERT_EQ(items.size(), 7);
    QString all;
    for (QAction* item : items) {
        all += item->text();
        item->trigger();
    }
    EXPECT_EQ(all, QString::fromUtf8("°¹²³¼½¾"));
    ASSERT_EQ(chosen.size(), 7);
    EXPECT_EQ(chosen[0][0].toString(), QString::fromUtf8("°"));
}

TEST_F(MenuFormTest, CreateHandsTheNewProcedureToTheHeaderEditor) {
    start("EDDY");
    dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::Yes);
    menu()->Button(0)->click();
    ASSERT_EQ(hooks.headers.size(), 1u);
    EXPECT_EQ(hooks.headers[0].number, 1);
    EXPECT_NE(hooks.headers[0].claim, nullptr);
    EXPECT_EQ(ctx.CurrentProc, "proc1");
    EXPECT_EQ(ctx.CurrentMode, Mode::Create);
    EXPECT_EQ(menu()->ProgLab()->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MenuFormTest, AFailedCreateLeavesTheWindowUsableAndThePreviousProcedure) {
    start("EDDY");
    ctx.CurrentProc = "proc9";
    ASSERT_TRUE(QFile::remove(procedures() + "/Qref.MDB"));
    dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Data access error"));
    menu()->Command("BASICCREATE")->trigger();
    EXPECT_TRUE(hooks.headers.empty());
    EXPECT_EQ(ctx.CurrentProc, "proc9");
    EXPECT_TRUE(enabled("FILEMENU"));
    EXPECT_TRUE(enabled("MenuUtil"));
    EXPECT_EQ(enabledButtons(), stenrow::kToolButtonCount);
    EXPECT_EQ(menu()->ProgLab()->text(), "");
    EXPECT_EQ(menu()->ProgBar()->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MenuFormTest, TheQuitQuestionDecidesTheEnd) {
    start("EDDY");
    QSignalSpy ended(menu(), &stenrow::MenuForm::programEnded);
    dialogs.expectMessage(QStringLiteral("Stenrow"), MsgAnswer::No);
    EXPECT_FALSE(menu()->close());
    EXPECT_EQ(dialogs.last().text, "Quit Stenrow\n\nAre You Sure ?");
    EXPECT_EQ(ended.size(), 0);
    dialogs.expectMessage(QStringLiteral("Stenrow"), MsgAnswer::Yes);
    EXPECT_TRUE(menu()->close());
    EXPECT_EQ(ended.size(), 1);
}

TEST(MenuFormLayout, TheProgressBarSitsByTheScreenWidth) {
    EXPECT_EQ(stenrow::MenuForm::ProgressBarLeft(640, 640, 500), 640 - 180);
    EXPECT_EQ(stenrow::MenuForm::ProgressBarLeft(800, 800, 500), 800 - 213);
    EXPECT_EQ(stenrow::MenuForm::ProgressBarLeft(1024, 1024, 500), 1024 - 280);
    // A screen 10240 twips wide keeps the designed position.
    EXPECT_EQ(stenrow::MenuForm::ProgressBarLeft(682, 682, 500), 500);
}

} // namespace
