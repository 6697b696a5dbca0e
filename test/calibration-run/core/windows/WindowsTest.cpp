// The splash/About window, the status window and the picture window.
#include "LabFixture.h"
#include "Waits.h"

#include "calibration-run/app/startup/FontWarmUp.h"
#include "calibration-run/app/startup/Startup.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/core/windows/PicForm.h"
#include "calibration-run/core/windows/ProtForm.h"
#include "calibration-run/core/windows/StatForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

using namespace runval;

namespace {

// Builds the splash/About, status and picture windows from a run context that points at the lab
// fixture's folders, and checks their texts, sizes, placement and the files they pick up.
// contextFor() supplies the common context; a test then changes the distributor, the user or the
// language, or puts a picture into the programs folder, before it constructs the window concerned.
// Many widgets are looked up by object name, so renaming one in a form breaks these tests.
RunContext contextFor(const testsupport::LabFixture& lab,
                      const QString& language = QStringLiteral("English")) {
    RunContext run;
    run.Paths.DataPath = lab.programs();
    run.Paths.ResultsPath = lab.certificates();
    run.Paths.VersionText = Startup::versionText();
    run.Paths.DistributorName = QStringLiteral("Velmontrix");
    run.Paths.LanguageName = language;
    // The path is composed without checking that the file exists, which lets a test ask for a
    // language that has no database.
    run.Paths.LanguageDatabasePath = lab.languages() + "/" + language + ".mdb";
    return run;
}

TEST(ProtFormTest, LoadsWithVersionLogAndHiddenOkButton) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run = contextFor(lab);
    ProtForm form(run);
    EXPECT_EQ(form.windowTitle(), "Velmontrix Runval");
    EXPECT_EQ(form.size(), QSize(510, 318));
    // The label leaves out the first seven characters of the version text. The number expected on
    // the next line has to follow the program's version.
    EXPECT_EQ(form.findChild<QLabel*>("VerLab")->text(), run.Paths.VersionText.mid(7));
    EXPECT_TRUE(form.findChild<QLabel*>("VerLab")->text().startsWith("V3.26.3 : "));
    EXPECT_EQ(form.findChild<QLabel*>("TitleLab_0")->text(), "RUNVAL");
    // The form is never shown here, so isVisible() would be false for every child; isVisibleTo()
    // asks whether the button would appear along with the form.
    EXPECT_FALSE(form.findChild<QPushButton*>("OKBut")->isVisibleTo(&form));
    // The log joins its pieces with nothing between them, so a step and its "O.K." share a line
    // and the caller supplies the line end.
    form.appendLog("Reading setup file...");
    form.appendLog("O.K.\n");
    EXPECT_EQ(form.findChild<QLabel*>("StatusLab")->text(), "Reading setup file...O.K.\n");
    for (const char* name : {"Image4", "Shape1", "TitleLab_1", "TitleLine_0", "TitleLine_1", "CompLogo"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
}

TEST(ProtFormTest, TheDistributorsLogoReplacesTheMakersOnlyWhenItExists) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run = contextFor(lab);
    // Another distributor without a logo file still gets the maker's name as text.
    run.Paths.DistributorName = QStringLiteral("Other Cal Ltd");
    {
        ProtForm form(run);
        EXPECT_FALSE(form.distributorLogoShown());
        EXPECT_EQ(form.compLogo()->text(), "Velmontrix");
    }
    // The file is written between two forms, and only the one constructed afterwards shows it.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(lab.programs() + "/DLogo.bmp", "BMP"));
    {
        ProtForm form(run);
        EXPECT_TRUE(form.distributorLogoShown());
    }
    // DLogo.bmp is still in the folder, so the distributor's name alone keeps the maker's own logo
    // here.
    run.Paths.DistributorName = QStringLiteral("Velmontrix");
    ProtForm makers(run);
    EXPECT_FALSE(makers.distributorLogoShown());
}

// Start-up reads ahead the families the splash is about to draw with: a label in a family
// left out of the list would wait for its family's lookup on the splash's first paint.
TEST(ProtFormTest, EveryFamilyItDrawsWithIsOneThatStartUpReadsAhead) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    const RunContext run = contextFor(lab);
    ProtForm form(run);
    // The two sets must be equal, so the test fails for a family drawn but not listed and also for
    // one listed but no longer drawn.
    QSet<QString> listed;
    for (const QFont& font : ProtForm::textFamilies())
        listed.insert(font.family());
    // The search for children does not return the form itself, so its own family is put in first.
    QSet<QString> drawn{form.font().family()};
    for (const QWidget* child : form.findChildren<QWidget*>())
        drawn.insert(child->font().family());
    EXPECT_EQ(drawn, listed);

    // The reading ahead runs on its own thread and leaves the faces this thread finds as
    // they were.
    QMap<QString, QString> without;
    // QFontInfo names the family Qt really matched, which can differ from the one asked for when
    // that is not installed. Only a change between the two lookups counts, so the test does not
    // depend on the machine's fonts.
    for (const QFont& font : ProtForm::textFamilies())
        without[font.family()] = QFontInfo(font).family();
    FontWarmUp fonts;
    fonts.applicationMade(ProtForm::textFamilies());
    fonts.finish();
    for (const QFont& font : ProtForm::textFamilies())
        EXPECT_EQ(QFontInfo(font).family(), without[font.family()]) << font.family().toStdString();
}

TEST(ProtFormTest, TheAboutBoxRenewsTheMainWindowCaption) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run = contextFor(lab);
    // Without a current user the caption is the bare program name; name and level are added once
    // they are set.
    EXPECT_EQ(AboutCaption(run), "Runval");
    run.CurrentUserName = QStringLiteral("Ann");
    run.CurrentUserLevel = QStringLiteral("ENGINEER");
    EXPECT_EQ(AboutCaption(run), "Runval [User=Ann : Level=ENGINEER]");

    QWidget main;
    main.setWindowTitle("Runval [old]");
    bool okShown = false;
    QString status;
    // contextFor() leaves the reports folder unset, so it is filled here to give its line a known
    // value.
    run.Paths.ReportsFolder = QStringLiteral("/lab/Reports/");
    // The handler has to be in place before ShowAboutBox(), which returns only after the modal box
    // is closed; the click on OK in the handler is what lets the test go on.
    testsupport::whenModalUp(
        QStringLiteral("the About box"),
        [&](QWidget* modal) {
            auto* about = static_cast<ProtForm*>(modal);
            okShown = about->okBut()->isVisible();
            // The label holds line feeds, turned into carriage returns to match the expected text
            // below.
            status = about->statusLab()->text().replace('\n', '\r');
            about->okBut()->click();
        },
        testsupport::modalOf<ProtForm>);
    ShowAboutBox(run, &main);
    EXPECT_TRUE(okShown);
    // The folders and the language, each line ended by CR.
    EXPECT_EQ(status, "Programs Path = " + run.Paths.DataPath + "\rProcedures Path = " + run.Paths.ProcPath +
                          "\rCertificates Path = " + run.Paths.ResultsPath +
                          "\rReports Path = /lab/Reports/\rLanguage Setting = English\r");
    // The test never shows this window itself, so it is the About box call that makes it visible.
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), "Runval [User=Ann : Level=ENGINEER]");
}

TEST(WindowCaptionsTest, EachWindowTakesItsCaptionsFromItsLanguageTable) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    // Each entry gives the table, the key and the translation. The picture window takes two
    // captions from "RVScreen 16", while the splash and the status window use tables of their own.
    lab.makeLanguage("French", {{"RVScreen 18", "OK", "D'accord"},
                                {"RVScreen 13", "Warning High Voltage", "Attention haute tension"},
                                {"RVScreen 16", "Close", "Fermer"},
                                {"RVScreen 16", "Calibration Picture", "Image d'etalonnage"}});
    RunContext french = contextFor(lab, "French");
    ProtForm prot(french);
    EXPECT_EQ(prot.okBut()->text(), "D'accord");
    STATFORM stat(french);
    EXPECT_EQ(stat.hvLab()->text(), "Attention haute tension");
    runval::RunSetup setup;
    const runval::TestRun frenchRun{french, french.Roles, setup};
    PicForm pic(frenchRun);
    EXPECT_EQ(pic.picEnt()->text(), "Fermer");
    EXPECT_EQ(pic.windowTitle(), "Image d'etalonnage");

    // A language without its database keeps the English texts.
    RunContext german = contextFor(lab, "German");
    EXPECT_EQ(ProtForm(german).okBut()->text(), "OK");
    const runval::TestRun germanRun{german, german.Roles, setup};
    EXPECT_EQ(PicForm(germanRun).windowTitle(), "Calibration Picture");
}

TEST(StatFormTest, ProgressIsHeldBetweenNoughtAndAHundred) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run = contextFor(lab);
    STATFORM form(run);
    EXPECT_EQ(form.size(), QSize(348, 119));
    EXPECT_FALSE(form.hvPanel()->isVisibleTo(&form));
    EXPECT_EQ(form.hvPanel()->y(), 14);
    // Values outside the range are clamped and not ignored: after 50, a -5 moves the bar to 0, and
    // 250 moves it to 100.
    for (const auto& [value, expected] :
         std::vector<std::pair<int, int>>{{50, 50}, {-5, 0}, {250, 100}, {100, 100}}) {
        form.SetStatusProgress(value);
        EXPECT_EQ(form.progBar()->value(), expected) << value;
    }
    form.setAction("Initialising 3458 (22)");
    EXPECT_EQ(form.findChild<QLabel*>("ActionLab")->text(), "Initialising 3458 (22)");
}

TEST(PicFormTest, ShowsThePromptAndIsPlacedOverTheMainWindowEvenWhenItIsSmaller) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run = contextFor(lab);
    runval::RunSetup setup;
    runval::TestRun tests{run, run.Roles, setup};
    tests.CurrentTest.CalibrationPrompt = QStringLiteral("Connect the leads to V and COM");
    QWidget main;
    main.setGeometry(100, 100, 400, 300); // smaller than the picture window
    PicForm form(tests, &main);
    EXPECT_EQ(form.size(), QSize(627, 407));
    // The window is centred even where that puts it off the screen: x = 100 + (400 - 627) / 2 =
    // 100 - 113 = -13, as integer division drops the half. In the same way y = 100 - 53 - 33 = 14,
    // the 33 being a fixed shift upwards.
    EXPECT_EQ(form.x(), 100 + (400 - 627) / 2);
    EXPECT_EQ(form.y(), 100 + (300 - 407) / 2 - 33);
    EXPECT_FALSE(form.hasBackground());
    form.show();
    EXPECT_EQ(form.picTxt()->text(), "Connect the leads to V and COM");
    // Help lines and picture share the window in turn: showing the lines hides the picture.
    form.showHelpLines({"Line one", "Line two"});
    EXPECT_TRUE(form.helpList()->isVisible());
    EXPECT_FALSE(form.calImage()->isVisible());
    // A picture that cannot be loaded is reported by false, and the help lines disappear all the
    // same.
    EXPECT_FALSE(form.showPicture(lab.programs() + "/missing.jpg"));
    EXPECT_FALSE(form.helpList()->isVisible());
    form.picEnt()->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(PicFormTest, BackgroundPictureOfTheProgramsFolderIsUsed) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    QImage background(30, 30, QImage::Format_RGB32);
    background.fill(Qt::blue);
    // The picture must be in the folder before the form is constructed; the test above finds no
    // background without it.
    ASSERT_TRUE(background.save(lab.programs() + "/Background.jpg", "JPG"));
    RunContext run = contextFor(lab);
    runval::RunSetup setup;
    runval::TestRun tests{run, run.Roles, setup};
    PicForm form(tests);
    EXPECT_TRUE(form.hasBackground());
}

} // namespace
