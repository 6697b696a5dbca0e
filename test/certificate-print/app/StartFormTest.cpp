// Tolmere's start-up reads (the distributor's name, the options, the log) and its splash
// and about box.
#include "certificate-print/app/StartForm.h"
#include "certificate-print/app/TolmereContext.h"
#include "common/files/FileLayer.h"
#include "LabFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace tolmere;

namespace {

// Checks start-up and the start form against real files and scripted dialogs. The fixture points a
// context at a lab's programs folder and routes its message boxes to a script. Each test using it
// lays out or alters files there, calls startTolmere, then reads the outcome back from the context
// or the last dialog. The splash and about box tests skip the fixture and fill a context by hand
// before the form is built from it.
class TolmereStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        context.StartFolder = lab.programs();
        context.dialogs = &dialogs;
    }
    void TearDown() override {
        // The working folder belongs to the whole process, so it is put back for the tests that
        // follow.
        QDir::setCurrent(savedFolder);
        dialogs.verify();
    }
    void writeProgramsFile(const char* name, const QByteArray& bytes) {
        ASSERT_TRUE(testsupport::writeBytes(QDir(lab.programs()).filePath(QLatin1String(name)), bytes));
    }

    // Initialised when the fixture is constructed, so it holds the folder from before SetUp and
    // the test body ran.
    QString savedFolder = QDir::currentPath();
    testsupport::LabFixture lab;
    testsupport::ScriptedDialogs dialogs;
    TolmereContext context;
};

TEST_F(TolmereStartUp, LogsWhatItFoundWithTheBuiltInDistributor) {
    ASSERT_TRUE(startTolmere(context));
    EXPECT_EQ(context.DistributorName, "Velmontrix");
    EXPECT_EQ(context.OptCrystalReports, 0); // no options file
    // The folder is expected cleaned and in lower case, while the file name after it keeps its
    // capitals.
    EXPECT_EQ(context.StartupLog, "Looking for setup file...found\n" +
                                      QDir::cleanPath(lab.programs()).toLower() +
                                      "/ZynInit.MDB\nPrograms located OK.\nCertificates located OK.\n"
                                      "Language Setting = English");
}

TEST_F(TolmereStartUp, ReadsTheDistributorAndTheReportFileOption) {
    struct Case {
        QByteArray options;
        int crystal;
    };
    // The option is the thirteenth character: twelve zeros then "1" gives 1, and twelve ones then
    // "0" gives 0, so the earlier characters don't count. A file too short to reach it, or another
    // character there such as "x", gives 0.
    const Case cases[] = {{"000000000000"
                           "1",
                           1},
                          {"111111111111"
                           "0",
                           0},
                          {"1", 0},
                          {"000000000000"
                           "x",
                           0}};
    // The line ending is not part of the name expected below.
    writeProgramsFile("DSet.dat", "Calibra Ltd\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        writeProgramsFile("RV98Opt.dat", c.options);
        // The context is shared by all the cases; -1 is no expected result, so a value left from
        // the previous case can't pass for a fresh read.
        context.OptCrystalReports = -1;
        ASSERT_TRUE(startTolmere(context));
        EXPECT_EQ(context.OptCrystalReports, c.crystal);
        EXPECT_EQ(context.DistributorName, "Calibra Ltd");
    }
}

// The start folder's customer marker, distributor file and setup database are found
// without regard to case, as each program of the tree writes its own spelling.
TEST_F(TolmereStartUp, FindsTheStartFoldersFilesInAnySpelling) {
    // The marker is empty: its presence alone turns customer mode on.
    writeProgramsFile("ccd.DAT", "");
    writeProgramsFile("dset.DAT", "Calibra Ltd\r\n");
    QDir programs(lab.programs());
    ASSERT_TRUE(programs.rename("ZynInit.MDB", "ZYNINIT.mdb"));
    ASSERT_TRUE(startTolmere(context));
    EXPECT_TRUE(context.CustomerMode);
    EXPECT_EQ(context.DistributorName, "Calibra Ltd");
    EXPECT_EQ(QDir(context.paths.ResultsPath).canonicalPath(), QDir(lab.certificates()).canonicalPath());
}

TEST_F(TolmereStartUp, ADamagedResultsDatabaseIsSaidAtStartUp) {
    const QString path = lab.certificates() + "/ZynResDB.MDB";
    // The order matters: the first pass saves the good database as ".saved", and the second
    // restores it before damaging it in another way.
    for (const bool wholeFile : {true, false}) {
        SCOPED_TRACE(wholeFile ? "no database at all" : "pages overwritten");
        if (wholeFile) {
            ASSERT_TRUE(testsupport::writeBytes(path + ".saved", *common::files::readAll(path)));
            ASSERT_TRUE(testsupport::writeBytes(path, "not a database at all"));
        } else {
            ASSERT_TRUE(testsupport::writeBytes(path, *common::files::readAll(path + ".saved")));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Starts at 4096 so the beginning of the file stays intact, unlike in the first pass.
            // A file of 12288 bytes is overwritten at 4096 and 8192, 64 bytes each time.
            for (qint64 at = 4096; at < file.size(); at += 4096) {
                file.seek(at);
                file.write(QByteArray(64, '\x5a'));
            }
        }
        context.connections.closeAll();
        // Scripted before the call, because the message comes up while startTolmere runs.
        dialogs.expectMessage("Tolmere - Error encountered");
        EXPECT_FALSE(startTolmere(context));
        EXPECT_EQ(dialogs.last().text,
                  "Tolmere has detected the following error : " + QDir::toNativeSeparators(path) +
                      " is damaged: restore it from the system archive.");
        // Verified in each pass, so a missing message is reported under that pass's trace.
        dialogs.verify();
    }
}

TEST(TolmereSplash, ShowsTheProgramTheVersionAndTheDistributor) {
    TolmereContext context;
    StartForm splash(context);
    EXPECT_EQ(splash.windowTitle(), "Velmontrix Tolmere");
    EXPECT_EQ(splash.findChild<QLabel*>("TitleLab_0")->text(), "TOLMERE");
    EXPECT_EQ(splash.findChild<QLabel*>("TitleLab_1")->text(), "CERTIFICATE PRINTING UTILITY");
    EXPECT_TRUE(splash.verLab()->text().startsWith("V3.25 : "));
    EXPECT_EQ(TolmereVersionText(), "Tolmere " + splash.verLab()->text());
    // The splash is never shown, so isVisible would be false for any child; isVisibleTo tells
    // whether the button would appear along with its form.
    EXPECT_FALSE(splash.okBut()->isVisibleTo(&splash));
    EXPECT_FALSE(splash.distributorLogoShown());

    // Another distributor: its name, and its logo of the start folder.
    testsupport::TempDir start;
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(start.file("dlogo.BMP"), "BMP"));
    context.StartFolder = start.path();
    context.DistributorName = "Calibra Ltd";
    // A second form is built after the logo is saved and the context changed, leaving the first as
    // the case without a logo.
    StartForm branded(context);
    EXPECT_EQ(branded.windowTitle(), "Calibra Ltd Tolmere");
    EXPECT_TRUE(branded.distributorLogoShown());
    EXPECT_FALSE(branded.compLogo()->pixmap().isNull());
}

TEST(TolmereSplash, TheAboutBoxShowsTheFoldersAndClosesOnOk) {
    TolmereContext context;
    context.paths.DataPath = "/lab/Programs";
    context.paths.ResultsPath = "/lab/Certificates";
    context.LanguageName = "French";
    QString shownLog;
    bool okShown = false;
    // Set up before ShowAboutBox, which doesn't return until the box closes; the callback does its
    // reading and clicking while the box is up.
    testsupport::whenModalUp(
        QStringLiteral("the About box"),
        [&](QWidget* modal) {
            // The cast relies on the modalOf<StartForm> filter passed below.
            auto* about = static_cast<StartForm*>(modal);
            shownLog = about->actionLab()->text();
            // Read before the click, since closing the box hides the button too.
            okShown = about->okBut()->isVisible();
            about->okBut()->click();
        },
        testsupport::modalOf<StartForm>);
    ShowAboutBox(context, nullptr);
    EXPECT_TRUE(okShown);
    EXPECT_EQ(shownLog, "Programs Path = /lab/Programs\nCertificates Path = /lab/Certificates\n"
                        "Language Setting = French");
}

} // namespace
