// Start-up of Runval on small lab trees: the splash log, each failure that ends the
// program with its box, the GPIB start and the standards' initialisation, the user
// database and the hand-over to the main window.
#include "OrdinaryUser.h"
#include "PaintCounter.h"
#include "StartupHarness.h"

#include "calibration-run/app/startup/IdentFormHost.h"
#include "calibration-run/app/startup/StartupProgress.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/core/windows/ProtForm.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/files/FileLayer.h"
#include "common/gui/LoginFormLogic.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/users/UserDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>

using namespace runval;
using common::MsgAnswer;
using common::MsgIcon;
using startuptest::StartupHarness;
using testsupport::LabFixture;

namespace {

// The message boxes break their lines with a carriage return alone, while the splash log uses line
// feeds, so expected box texts are put together with this.
const QChar CR(13);

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing with
// non-empty bytes therefore also fails when the file is missing.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of a folder whose name is `name` in any letter case.
QStringList spellings(const QString& folder, const QString& name) {
    // On a file system that tells letter cases apart, several spellings of one name can stand side
    // by side. The result holds each of them, so a size of 1 also proves that no second copy was
    // made.
    QStringList found;
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found << entry;
    return found;
}

TEST(StartupTest, TheDemoLabStartsWithTheSplashLogAndHandsOverToTheMainWindow) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok()) << h.lab.error().toStdString();
    ASSERT_EQ(h.start(), Startup::Result::Ready);

    // The whole log is compared, so an extra line fails as well as a missing one. English adds no
    // language line; with French set up, one stands between the programs and the certificates
    // lines.
    EXPECT_EQ(h.startup->progress().lines(),
              QStringList({"Reading setup file...O.K.", "Programs found O.K.", "Certificates found O.K.",
                           "Procedures found O.K.", "Reading Options file...OK", "Ready."}));
    // The recorder has no login function here and answers NoUsers, which still lets the start end
    // Ready. The order matters: the window is loaded and prepared before it is shown, and the
    // login comes only once it is on screen.
    EXPECT_EQ(h.host.calls, QStringList({"load", "prepare", "show Runval", "ShowStartScreen", "login"}));
    EXPECT_EQ(h.startup->progress().window(), nullptr); // closed before the main window is shown
    EXPECT_TRUE(h.dialogs.shown().empty());

    const ProgramPaths& p = h.run.Paths;
    EXPECT_EQ(p.DataPath, h.lab.programs());
    EXPECT_EQ(p.ResultsPath, h.lab.certificates());
    EXPECT_EQ(p.ProcPath, h.lab.procedures());
    EXPECT_EQ(p.LanguageName, "English");
    EXPECT_EQ(p.DistributorName, "Velmontrix");
    EXPECT_TRUE(p.VersionText.startsWith("Runval V3.26.3 : "));
    EXPECT_EQ(h.run.Options.OptStartScreen, 1);
    // Type 3 is what the lab holds unless a test changes it. Tests of the reader program set type
    // 1 and tests of the GPIB library set type 2.
    EXPECT_EQ(h.run.Cards.IeeeCardType, 3);
    EXPECT_EQ(h.run.Roles.CalibratorModel, "DEMO");
    EXPECT_EQ(h.run.Roles.MeterModel, "DEMO");
    EXPECT_EQ(h.run.Roles.OscCalModel, "DEMO");
    EXPECT_EQ(h.run.Roles.TesterModel, "None");
    EXPECT_TRUE(QDir(p.UncertaintyTemplatesFolder).exists());
    EXPECT_TRUE(QDir(p.ConnectionPromptsFolder).exists());
    EXPECT_FALSE(p.ReportsFolder.isEmpty());

    // All roles demo or "None": no GPIB start, only the splash pause, no routine.
    EXPECT_TRUE(h.startup->state().GpibStartSkipped);
    EXPECT_TRUE(h.startup->state().RoutinesCalled.isEmpty());
    // Nothing moves the virtual clock during this start except the pause itself, so the one pause
    // lasts the full SplashSeconds.
    EXPECT_EQ(h.clock.pauseCount(), 1);
    EXPECT_DOUBLE_EQ(h.clock.waitedSeconds(), Startup::SplashSeconds);
    EXPECT_TRUE(h.processes.calls().empty());
}

// The main window gets ready to show while the splash stands: the splash's pause is what is
// left of its seconds, so that the main window shows at once when the splash goes.
TEST(StartupTest, TheMainWindowGetsReadyWhileTheSplashStands) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    bool splashOpen = false;
    h.host.preparing = [&] {
        splashOpen = h.startup->progress().window() != nullptr;
        // Getting ready is made to take 300 ms of virtual time. waitedSeconds() counts the pauses
        // and not this advance, so the pause must come out 0.3 s shorter than SplashSeconds.
        h.clock.advanceMs(300);
    };
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_TRUE(splashOpen);
    EXPECT_EQ(h.host.calls.mid(0, 3), QStringList({"load", "prepare", "show Runval"}));
    EXPECT_EQ(h.clock.pauseCount(), 1);
    EXPECT_NEAR(h.clock.waitedSeconds(), Startup::SplashSeconds - 0.3, 1e-9);
}

TEST(StartupTest, TheSplashWindowShowsTheLogWhileItIsOpen) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    // Looks at the splash window when the main window loads (step 21).
    class Spy : public startuptest::RecordingHost {
    public:
        // The spy is made before h.startup is set, so it keeps the harness and looks up the
        // start-up only when load() is called.
        explicit Spy(StartupHarness& h) : h_(h) {}
        void load() override {
            RecordingHost::load();
            // window() is null when no splash is open. The text then stays empty and visible stays
            // false, so the checks after the run fail instead of the spy crashing.
            if (ProtForm* splash = h_.startup->progress().window()) {
                text = splash->findChild<QLabel*>("StatusLab")->text();
                visible = splash->isVisible();
            }
        }
        QString text;
        bool visible = false;

    private:
        StartupHarness& h_;
    } spy(h);
    // Start-up is built by hand because h.start() always passes the harness's own recorder as the
    // main window.
    h.startup = std::make_unique<Startup>(h.run, h.services(), spy, h.standardDrivers(), h.lab.programs());
    ASSERT_EQ(h.startup->run(), Startup::Result::Ready);
    EXPECT_TRUE(spy.visible);
    // The main window loads before the last line is logged, so "Ready." is not in the text yet.
    EXPECT_EQ(spy.text, "Reading setup file...O.K.\nPrograms found O.K.\nCertificates found O.K.\n"
                        "Procedures found O.K.\nReading Options file...OK\n");
}

// Each failure that ends the program: its box, the beep, and nothing after it.
TEST(StartupTest, EachFailureShowsItsBoxAndEndsTheProgram) {
    // One way to spoil the lab and what must follow. prepare may be empty, emptyStartFolder starts
    // the program in a folder without a setup database, and step is the value EndedAtStep must
    // hold.
    struct Case {
        const char* name;
        std::function<void(LabFixture&)> prepare;
        bool emptyStartFolder;
        QString title;
        QString text;
        MsgIcon icon;
        int step;
    };
    // The rows are not in step order. The results database, the procedure registry, the card type
    // and the standards are checked at steps 15, 16, 17 and 19, so each row spoils one thing and
    // leaves what is checked before it in order. A blank card type fails as a type mismatch just
    // as a letter does.
    const Case cases[] = {
        {"no setup database",
         {},
         true,
         "Disk / File error",
         QStringLiteral("File not found - Setup file not found") + CR + "Please run Bramik.",
         MsgIcon::None,
         3},
        {"no results database", [](LabFixture& lab) { lab.removeFile("Certificates/ZynResDB.MDB"); }, false,
         "Certificate Database Not Found", "Certificate database not found - Please run Bramik.",
         MsgIcon::Information, 15},
        {"no procedure registry", [](LabFixture& lab) { lab.removeFile("Procedures/Qref.MDB"); }, false,
         "Disk / File error", "File not found - Can't find procedure files - Run Bramik", MsgIcon::None, 16},
        {"six TRACEABILITY rows",
         [](LabFixture& lab) {
             // With these three rows gone, reading the standards runs out of records, which shows
             // as error 3021 at step 19.
             for (const int slot : {7, 10, 11})
                 lab.removeStandard(slot);
         },
         false, "Data access error",
         QStringLiteral("Unexpected error # 3021 occurred : No current record.") + CR +
             "Action halted - setup file not found.",
         MsgIcon::Exclamation, 19},
        {"IEEE_Card not a number", [](LabFixture& lab) { lab.setIeeeCard("X"); }, false, "Data access error",
         QStringLiteral("Unexpected error # 13 occurred : Type mismatch") + CR +
             "Action halted - setup file not found.",
         MsgIcon::Exclamation, 17},
        {"IEEE_Card blank", [](LabFixture& lab) { lab.setIeeeCard(" "); }, false, "Data access error",
         QStringLiteral("Unexpected error # 13 occurred : Type mismatch") + CR +
             "Action halted - setup file not found.",
         MsgIcon::Exclamation, 17},
        {"empty meter description", [](LabFixture& lab) { lab.setStandard(2, std::nullopt); }, false,
         "Data access error",
         QStringLiteral("Unexpected error # 94 occurred : Invalid use of Null") + CR +
             "Action halted - setup file not found.",
         MsgIcon::Exclamation, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a lab and doubles of its own, so one case's damage, boxes and sounds
        // cannot reach the next.
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        // The first case has no prepare function, and calling an empty std::function throws.
        if (c.prepare)
            c.prepare(h.lab);
        // The box is scripted before the start, because start-up shows it and takes its answer
        // while h.start() is still running.
        h.dialogs.expectMessage(c.title);
        const QString empty = h.lab.root() + "/Empty";
        QDir().mkpath(empty);
        // A null start folder makes the harness use the lab's programs folder, so only the first
        // case starts in the empty one.
        EXPECT_EQ(h.start(c.emptyStartFolder ? empty : QString()), Startup::Result::EndProgram);
        // The size is asserted first, since last() below needs a box to look at; exactly one also
        // means that no second error followed.
        ASSERT_EQ(h.dialogs.shown().size(), 1u);
        EXPECT_EQ(h.dialogs.last().title, c.title);
        EXPECT_EQ(h.dialogs.last().text, c.text);
        EXPECT_EQ(h.dialogs.last().icon, c.icon);
        // beeped() looks for a sound call without a sound file among the recorded ones.
        EXPECT_TRUE(h.beeped());
        EXPECT_EQ(h.startup->state().EndedAtStep, c.step);
        EXPECT_TRUE(h.host.calls.isEmpty()); // the main window was never loaded
        EXPECT_EQ(h.startup->progress().window(), nullptr);
        // Step 3 fails on the setup file itself, so not even the first line of the log has been
        // written.
        if (c.step == 3) {
            EXPECT_TRUE(h.startup->progress().text().isEmpty());
        }
        // Finding the options line here shows that the options were read before the standards
        // failed.
        if (c.step == 19) {
            EXPECT_TRUE(
                h.startup->progress().text().contains("Reading Options file...OK")); // after the options
        }
    }
}

// Two kinds of damage must give the same box: a file that was never a database, and one that
// begins like a database but has spoilt contents. Both end at step 15, the step that also reports
// a missing file, but under another title and with the Critical icon.
TEST(StartupTest, ADamagedResultsDatabaseIsSaidToBeDamagedNotMissing) {
    for (const bool wholeFile : {true, false}) {
        SCOPED_TRACE(wholeFile ? "no database at all" : "pages overwritten");
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        const QString path = h.lab.certificates() + "/ZynResDB.MDB";
        if (wholeFile) {
            h.lab.writeFile("Certificates/ZynResDB.MDB", "not a database at all");
        } else {
            // The file object closes at the end of this block, so the overwritten bytes are in the
            // file before the start reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Beginning at 4096 leaves the file's header whole, so it still looks like a database.
            // Each later block of 4096 bytes loses its first 64: a file of 12288 bytes is
            // overwritten at 4096 and 8192.
            for (qint64 at = 4096; at < file.size(); at += 4096) {
                file.seek(at);
                file.write(QByteArray(64, '\x5a'));
            }
        }
        h.dialogs.expectMessage("Certificate Database Damaged");
        EXPECT_EQ(h.start(), Startup::Result::EndProgram);
        EXPECT_EQ(h.dialogs.last().icon, MsgIcon::Critical);
        EXPECT_EQ(h.dialogs.last().text,
                  QDir::toNativeSeparators(path) + " is damaged: restore it from the system archive.");
        EXPECT_EQ(h.startup->state().EndedAtStep, 15);
    }
}

TEST(StartupTest, AnOlderResultsDatabaseGetsTheCertificateListIndex) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    // Counts the index in a connection of its own on each call, so the answer is what the file
    // holds at that time. The dot belongs to the index's name, which is why the whole name is
    // quoted as one.
    const auto listIndexes = [&] {
        auto db = common::schema::openDatabase(h.lab.certificates(), common::schema::kResultsDatabaseFile);
        return db
            .scalar("SELECT count(*) FROM sqlite_master WHERE name = "
                    "'Calibrations.Calibrations_Certificate_List'")
            .toInt();
    };
    {
        // The block ends this connection before the start opens the same file.
        auto db = common::schema::openDatabase(h.lab.certificates(), common::schema::kResultsDatabaseFile);
        db.exec("DROP INDEX \"Calibrations.Calibrations_Certificate_List\"");
    }
    // Makes sure the index is really gone; otherwise finding one after the start would prove
    // nothing.
    ASSERT_EQ(listIndexes(), 0);
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_EQ(listIndexes(), 1);
    EXPECT_TRUE(h.dialogs.shown().empty());
}

// The same file in a certificates folder this user may only read: the program starts and reads
// it without the index, and logs no failed save.
TEST(StartupTest, AnOlderResultsDatabaseThisUserMayOnlyReadStartsWithoutAWord) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    {
        // The index has to be dropped while the file can still be written, so this comes before
        // the permissions are changed.
        auto db = common::schema::openDatabase(h.lab.certificates(), common::schema::kResultsDatabaseFile);
        db.exec("DROP INDEX \"Calibrations.Calibrations_Certificate_List\"");
    }
    // The superuser may write whatever the permission bits say, so the test only means something
    // when it runs as an ordinary user.
    testsupport::OrdinaryUser user({QFileInfo(h.lab.root()).absolutePath()});
    SKIP_UNLESS_ORDINARY_USER(user);
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A folder needs the execute bits as well, or the files in it could not be opened at all, even
    // for reading.
    const auto listable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QString file = *common::files::resolve(h.lab.certificates(), common::schema::kResultsDatabaseFile);
    ASSERT_TRUE(QFile::setPermissions(file, readable));
    // Without write permission on the folder SQLite cannot make its journal beside the database
    // either, so both the file and its folder refuse the change.
    ASSERT_TRUE(QFile::setPermissions(h.lab.certificates(), listable));
    // A Qt message handler is a plain function pointer, so the lambda below cannot capture
    // anything; a static list can be reached without a capture. It outlives the test, hence the
    // clear() before use.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const auto started = h.start();
    // The former handler goes back before anything is asserted, because a failed ASSERT leaves the
    // test at once and would leave this one installed.
    qInstallMessageHandler(before);
    // Deleting files needs write permission on their folder, so the owner gets it back before the
    // start's result is looked at.
    ASSERT_TRUE(QFile::setPermissions(h.lab.certificates(), listable | QFileDevice::WriteOwner));
    EXPECT_EQ(started, Startup::Result::Ready);
    // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
    // container may do.
    for (const QString& line : std::as_const(logged))
        EXPECT_FALSE(line.contains("could not be changed") || line.contains("Nothing was saved") ||
                     line.contains("index", Qt::CaseInsensitive))
            << line.toStdString();
}

TEST(StartupTest, ASetupDatabaseWithoutPathsShowsTheGeneralErrorAndGoesOnUntilTheResultsCheck) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    // The null path is not reported by a box of its own: the one scripted box is that of a missing
    // results database, and the start ends at the same step 15.
    h.lab.setInitialize("RESULTS_PATH", QVariant());
    h.dialogs.expectMessage("Certificate Database Not Found");
    EXPECT_EQ(h.start(), Startup::Result::EndProgram);
    EXPECT_EQ(h.startup->state().EndedAtStep, 15);
}

TEST(StartupTest, ACertificatesFolderOfAnotherNameGetsNoWorkFoldersAndNoError) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    const QString results = h.lab.root() + "/Results";
    // The databases move along with the folder, so the results check still finds its file once
    // RESULTS_PATH names the new place.
    ASSERT_TRUE(QDir().rename(h.lab.certificates(), results));
    h.lab.setInitialize("RESULTS_PATH", results);
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_TRUE(h.dialogs.shown().empty());
    EXPECT_FALSE(h.startup->progress().text().contains(Startup::IeeeNotInitialised));
    // An empty UncertaintiesFolder is how the paths show that no work folders were set up; the
    // results path itself is kept.
    EXPECT_TRUE(h.run.Paths.UncertaintiesFolder.isEmpty());
    EXPECT_EQ(h.run.Paths.ResultsPath, results);
}

TEST(StartupTest, CardTypeOneWritesTheIdleLetterAndStartsTheReaderWithoutAGpibStartForDemoRoles) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    h.lab.setIeeeCard("1");
    // The file only has to exist: the recording process service notes the start and runs nothing.
    h.lab.writeFile("Programs/IEEEREAD.exe", "#!/bin/sh\n");
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    // No command follows for demo roles, so the status file keeps the idle letter. With an
    // instrument to abort, the same file ends up holding S.
    EXPECT_EQ(fileBytes(h.lab.programs() + "/SampStat.dat"), "N");
    ASSERT_EQ(h.processes.calls().size(), 1u);
    EXPECT_EQ(h.processes.last().kind, testsupport::ProcessCall::Kind::StartDetached);
    EXPECT_TRUE(h.processes.last().program.endsWith("/IEEEREAD.exe"));
    EXPECT_TRUE(h.startup->state().ReaderStarted);
    EXPECT_DOUBLE_EQ(h.clock.waitedSeconds(), Startup::SplashSeconds); // no 3.5 s pause
    EXPECT_FALSE(h.startup->progress().text().contains(Startup::IeeeNotInitialised));
}

// A reader program that is missing or does not start: the box names it and says what to do,
// and the log says the driver is not initialised.
TEST(StartupTest, CardTypeOneWithoutAReaderThatStartsSaysSoAndTheDriverIsNotInitialised) {
    // A missing reader is never launched, so no call is recorded; an installed one is launched
    // once and the launch fails. The box text, the idle letter and the log line are the same for
    // both.
    const struct {
        const char* name;
        bool installed;
    } cases[] = {{"missing", false}, {"not started", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        h.lab.setIeeeCard("1");
        if (c.installed)
            h.lab.writeFile("Programs/IEEEREAD.exe", "#!/bin/sh\n");
        // Makes recorded launches fail. It changes the outcome only for the installed reader, as
        // the missing one is not launched.
        h.processes.setSucceeds(false);
        h.dialogs.expectMessage(QStringLiteral("Runval : Process Error"));
        ASSERT_EQ(h.start(), Startup::Result::Ready);
        EXPECT_EQ(h.dialogs.last().text,
                  common::launchFailureText(common::Launch::Program, h.lab.programs() + "/IEEEREAD.exe"));
        EXPECT_EQ(fileBytes(h.lab.programs() + "/SampStat.dat"), "N");
        EXPECT_EQ(h.processes.calls().size(), c.installed ? 1u : 0u);
        EXPECT_FALSE(h.startup->state().ReaderStarted);
        EXPECT_TRUE(h.startup->progress().lines().contains(Startup::IeeeNotInitialised));
    }
}

TEST(StartupTest, CardTypeOneWithAnInstrumentSendsAbortThroughTheMailboxAndWaits) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    h.lab.setIeeeCard("1");
    h.lab.writeFile("Programs/IEEEREAD.exe", "#!/bin/sh\n");
    h.lab.setStandard(2, QStringLiteral("3458A Multimeter"), QStringLiteral("S1"), QStringLiteral("22"));
    // The meter's own start-up list would follow the abort through the mailbox: left out.
    h.registry.add(runval::StandardRole::Meter, QStringLiteral("3458"), QStringLiteral("InitHp3458A"),
                   [](const runval::DriverParts& parts, runval::StandardRole role) {
                       return std::make_unique<runval::NoDriver>(parts, role);
                   });
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    // The description "3458A Multimeter" comes down to the model key 3458, under which drivers are
    // registered, and the address text "22" to the number 22.
    EXPECT_EQ(h.run.Roles.MeterModel, "3458");
    EXPECT_EQ(h.run.Roles.MeterAddress, 22);
    EXPECT_EQ(fileBytes(h.lab.programs() + "/SampStat.dat"), "S");
    // The command is padded with spaces to a fixed 40 characters: the 5 letters of ABORT and 35
    // spaces.
    EXPECT_EQ(fileBytes(h.lab.programs() + "/OutData.dat"), QByteArray("ABORT").leftJustified(40, ' '));
    // The settling pause comes on top of the splash's pause and does not shorten it.
    EXPECT_DOUBLE_EQ(h.clock.waitedSeconds(), Startup::GpibSettlingSeconds + Startup::SplashSeconds);
    EXPECT_EQ(h.startup->state().RoutinesCalled, QStringList{"InitHp3458A"});
}

// A standard whose initialisation runs `initialise` with the driver's parts.
class ScriptedDriver final : public StandardDriver {
public:
    ScriptedDriver(const DriverParts& parts, StandardRole role,
                   std::function<void(const DriverParts&)> initialise)
        : StandardDriver(parts, role), initialise_(std::move(initialise)) {}
    // Reports an empty outcome when the function returns. An exception thrown by the function
    // passes through to start-up, which is how the tests play a failing instrument.
    DriverOutcome initialise() override {
        initialise_(parts_);
        return {};
    }

private:
    // Held by value, since the driver runs it during the start, long after the call that
    // registered it has returned.
    std::function<void(const DriverParts&)> initialise_;
};

// Registers a ScriptedDriver under a model key and a routine name; the name is what RoutinesCalled
// lists. To have an effect on a start it must be called before h.start(). The factory keeps its
// own copy of the function and gives a copy to each driver it makes.
void addDriver(StartupHarness& h, StandardRole role, const char* model, const char* routine,
               std::function<void(const DriverParts&)> initialise) {
    h.registry.add(role, QString::fromLatin1(model), QString::fromLatin1(routine),
                   [initialise](const DriverParts& parts, StandardRole r) {
                       return std::make_unique<ScriptedDriver>(parts, r, initialise);
                   });
}

// Standards whose routines talk to the simulated bus, or fail.
void addBusStandards(StartupHarness& h) {
    // The address is read from the roles when the routine runs, so the command goes wherever
    // start-up took the meter to be, not to a number fixed here.
    addDriver(h, StandardRole::Meter, "3458", "InitHp3458A", [](const DriverParts& parts) {
        QString command = QStringLiteral("PRESET NORM");
        parts.ports.gpib().GpibSend(QString::number(parts.roles.MeterAddress), command);
    });
    // A StartupError carries a number and a text, which a box can show as "Error 6 : Overflow".
    addDriver(h, StandardRole::Calibrator, "5500", "InitFluke5x00", [](const DriverParts&) {
        throw StartupError{6, QStringLiteral("Overflow")};
    });
    // An ordinary exception has no error number, unlike the StartupError above.
    addDriver(h, StandardRole::Calibrator, "9822", "Init982x",
              [](const DriverParts&) { throw std::runtime_error("no answer"); });
}

TEST(StartupTest, CardTypeTwoClearsTheInterfaceAndInitialisesTheStandardsOnTheBus) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    testsupport::SimGpibBus bus;
    ASSERT_TRUE(bus.loaded()) << bus.errorString().toStdString();
    bus.reset();
    // The instrument's address must be the one given to the meter below, or the command would have
    // no listener on the bus.
    bus.addInstrument(22);
    // The library has to be chosen before the first use of the ports, because programPorts()
    // builds them once over whichever library stands then, and h.start() already asks for them.
    h.useSimulatedBus();
    h.lab.setIeeeCard("2");
    h.lab.setStandard(2, QStringLiteral("3458A"), std::nullopt, QStringLiteral("22"));
    addBusStandards(h);
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_TRUE(h.startup->state().GpibStarted);
    // Clearing the interface and enabling remote control each leave an entry in the bus log. Only
    // the beginning of an entry is compared, so neither its arguments nor the order of the two
    // matters.
    bool sic = false, sre = false;
    for (const QByteArray& entry : bus.log()) {
        sic = sic || entry.startsWith("ibsic");
        sre = sre || entry.startsWith("ibsre");
    }
    EXPECT_TRUE(sic);
    EXPECT_TRUE(sre);
    // The whole list is compared: the meter gets its one command and nothing else.
    EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{"PRESET NORM"});
    EXPECT_DOUBLE_EQ(h.clock.waitedSeconds(), Startup::GpibSettlingSeconds + Startup::SplashSeconds);
}

// The same fault is met with both answers. No ends the program, while Yes lets it go on with
// GpibStarted still false.
TEST(StartupTest, AFailedInterfaceClearAsksAndNoEndsTheProgram) {
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        testsupport::SimGpibBus bus;
        ASSERT_TRUE(bus.loaded());
        bus.reset();
        bus.setBoardFault(true);
        h.useSimulatedBus();
        h.lab.setIeeeCard("2");
        // The card is started, and its fault reported, even though this calibrator is on a serial
        // port.
        h.lab.setStandard(1, QStringLiteral("5500A"), std::nullopt, QStringLiteral("COM3"));
        h.dialogs.expectMessage("A Problem with GPIB Communication has been Detected", answer);
        const auto result = h.start();
        const auto& box = h.dialogs.shown().front();
        EXPECT_EQ(box.buttons, common::MsgButtons::YesNo);
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        // The beginning and the end of the text are checked, and the error between them is left
        // open because it comes from the library.
        EXPECT_TRUE(
            box.text.startsWith(QStringLiteral("The following error occurred while attempting to "
                                               "initialise") +
                                CR + QStringLiteral("the National Instruments\u00ae GPIB interface card :") +
                                CR + CR + "Error "));
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("Do you want to continue anyway?") + CR +
                                      "(Note : No GPIB communication will be possible)."));
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(result, Startup::Result::EndProgram);
            // The main window was loaded but never prepared or shown, so the question comes
            // between loading and preparing.
            EXPECT_EQ(h.host.calls, QStringList{"load"});
        } else {
            EXPECT_EQ(result, Startup::Result::Ready);
            EXPECT_FALSE(h.startup->state().GpibStarted);
            // The port name "COM3" gives the number 3 as the address.
            EXPECT_EQ(h.run.Roles.CalibratorAddress, 3);
        }
    }
}

TEST(StartupTest, TheMultiProductCalibratorIsDetectedOnItsPortThroughTheInitialisationPlan) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    testsupport::PtyPeer calibrator;
    ASSERT_TRUE(calibrator.isOpen());
    // The script holds the answers the calibrator will give, so it has to be in place before the
    // start sends the first command. The firmware and the serial number checked at the end come
    // from these texts.
    testsupport::MakerScript::multiProduct(calibrator, "11.2", "R001 00012345678*0\r\n");
    // Maps the port name to the pseudo-terminal's device path in a line of the form COM3=path, so
    // the program opens the scripted calibrator when it asks for COM3. The file is closed before
    // the start so that the line is written out by then.
    QFile map(QDir(h.lab.programs()).filePath(QStringLiteral("ComPorts.ini")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("COM3=" + calibrator.devicePath().toLocal8Bit() + "\n");
    map.close();
    h.lab.setStandard(1, QStringLiteral("8405 Multi-Product Calibrator"), std::nullopt,
                      QStringLiteral("COM3"));
    // The scope module names the same port as the calibrator, which is the case where it gets no
    // routine of its own.
    h.lab.setStandard(3, QStringLiteral("8400 Scope Module"), std::nullopt, QStringLiteral("COM3"));
    // Virtual pauses give the scripted calibrator no real time to answer, so the clock is given
    // the port's count of written bytes to settle it against. settledEveryTime() at the end checks
    // that this worked at each pause.
    h.clock.attach(calibrator, [&h] { return h.programPorts().serialControl().bytesWritten(); });

    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_EQ(h.startup->state().RoutinesCalled, QStringList{"DetectMultiProductCalibrator"})
        << "the scope module is the calibrator's own";
    // Waits until the calibrator has taken in every byte written; reading received() earlier could
    // miss the last command.
    EXPECT_TRUE(calibrator.settle(h.programPorts().serialControl().bytesWritten()));
    EXPECT_EQ(calibrator.received(), QByteArray("T\rT\rW\rR1\rO0\r#Runval Control\r"));
    EXPECT_TRUE(h.instruments.CalibratorDetected);
    EXPECT_FLOAT_EQ(h.instruments.CalibratorFirmware, 11.2f);
    // The number is cut out of the scripted answer "R001 00012345678*0", without the register name
    // before it and the ending after it, and keeps its leading zeros.
    EXPECT_EQ(h.instruments.PassiveStandards.value(1), QStringLiteral("00012345678"));
    EXPECT_TRUE(h.clock.settledEveryTime());
}

TEST(StartupTest, AMissingDriverLibraryIsReportedInTheQuestion) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    h.lab.setIeeeCard("2");
    h.lab.setStandard(2, QStringLiteral("3458A"), std::nullopt, QStringLiteral("22"));
    // The harness's default library path does not exist, and useSimulatedBus() is not called here,
    // so loading the driver fails and the question carries error 53.
    h.dialogs.expectMessage("A Problem with GPIB Communication has been Detected", MsgAnswer::No);
    EXPECT_EQ(h.start(), Startup::Result::EndProgram);
    EXPECT_TRUE(h.dialogs.last().text.contains(CR + QStringLiteral("Error 53 : ")));
}

TEST(StartupTest, RoutineFailuresWithoutACardLogOneLineAndWithACardShowTheGeneralBox) {
    // No interface card: every failure adds the same line, once.
    {
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        h.lab.setStandard(1, QStringLiteral("9822"), QStringLiteral("1100"), QStringLiteral("4"));
        h.lab.setStandard(4, QStringLiteral("8500"), std::nullopt, QStringLiteral("COM5"));
        // One routine fails with a StartupError and the other, below, with an ordinary exception;
        // without a card both are treated alike.
        addDriver(h, StandardRole::Calibrator, "9822", "Init982x", [](const DriverParts&) {
            throw StartupError{6, QStringLiteral("Overflow")};
        });
        addDriver(h, StandardRole::Tester, "8500", "DetectElectricalTestCalibrator",
                  [](const DriverParts&) { throw std::runtime_error("no reply"); });
        ASSERT_EQ(h.start(), Startup::Result::Ready);
        EXPECT_EQ(h.run.Roles.Calibrator982xVariant, 1);
        EXPECT_EQ(h.run.Roles.CalibratorAddress, 4);
        EXPECT_EQ(h.run.Roles.TesterComPort, 5);
        // The second routine is still called after the first has failed.
        EXPECT_EQ(h.startup->state().RoutinesCalled,
                  QStringList({"Init982x", "DetectElectricalTestCalibrator"}));
        // Two failures leave one line: it is not added again when the log already has it.
        EXPECT_EQ(h.startup->progress().lines().count(Startup::IeeeNotInitialised), 1);
        EXPECT_TRUE(h.dialogs.shown().empty());
    }
    // After a successful interface clear, a failure shows the general error box.
    {
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        testsupport::SimGpibBus bus;
        ASSERT_TRUE(bus.loaded());
        bus.reset();
        h.useSimulatedBus();
        h.lab.setIeeeCard("2");
        h.lab.setStandard(1, QStringLiteral("5500A"), std::nullopt, QStringLiteral("4"));
        // The model 5500 from "5500A" gets the routine that throws error 6; the other drivers
        // registered with it are not used in this lab.
        addBusStandards(h);
        h.dialogs.expectMessage("Runval Error Encountered");
        ASSERT_EQ(h.start(), Startup::Result::Ready);
        // The number and the text of the StartupError appear as they were thrown, and the start
        // still ends Ready.
        EXPECT_EQ(h.dialogs.last().text, QStringLiteral("The following error has been encountered :") + CR +
                                             CR + "Error 6 : Overflow" + CR + CR + "Click OK to Continue");
        EXPECT_EQ(h.dialogs.last().icon, MsgIcon::Exclamation);
        EXPECT_FALSE(h.startup->progress().text().contains(Startup::IeeeNotInitialised));
    }
}

TEST(StartupTest, AnExistingUserDatabaseInAnyLetterCaseIsNeverCreatedAgain) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    const QString certs = h.lab.certificates();
    // Exactly one spelling must exist to begin with, or the same count after the starts would say
    // nothing.
    ASSERT_EQ(spellings(certs, "UserDB.mdb").size(), 1);
    const QString existing = certs + "/" + spellings(certs, "UserDB.mdb").front();
    const QByteArray before = fileBytes(existing);
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    // h.start() makes a new Startup over the same lab, so this is a full second start that meets
    // the files the first one left.
    ASSERT_EQ(h.start(), Startup::Result::Ready); // a second start as well
    EXPECT_EQ(spellings(certs, "UserDB.mdb").size(), 1);
    // Equal bytes rule out a file that was made anew under the same name, which the count alone
    // would not notice.
    EXPECT_EQ(fileBytes(existing), before);
}

TEST(StartupTest, AMissingUserDatabaseIsCreated) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    // Every spelling is removed, since one left behind in another letter case would count as an
    // existing database.
    for (const QString& name : spellings(h.lab.certificates(), "UserDB.mdb"))
        QFile::remove(h.lab.certificates() + "/" + name);
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_TRUE(common::users::UserDatabase::locate(h.lab.certificates()).has_value());
}

TEST(StartupTest, AnUnreadableUserDatabaseIsKeptAndTheLoginEndsTheProgram) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    // The garbage goes under the spelling the lab already uses. Another spelling could become a
    // second file beside the good one.
    const QString name = spellings(h.lab.certificates(), "UserDB.mdb").front();
    h.lab.writeFile("Certificates/" + name, "garbage, not a database");
    common::users::UserSession session;
    // The real login logic runs in place of the recorder's fixed answer, and its outcome decides
    // how the start ends. The paths are read from h.run when the login is shown, by which time
    // start-up has filled them in.
    h.host.login = [&] {
        common::gui::LoginContext ctx;
        ctx.ResultsPath = h.run.Paths.ResultsPath;
        ctx.LanguageName = h.run.Paths.LanguageName;
        ctx.session = &session;
        ctx.dialogs = &h.dialogs;
        ctx.options = common::gui::LoginOptions::runval();
        common::gui::LoginFormLogic login(ctx, {});
        login.open();
        return login.outcome();
    };
    h.dialogs.expectMessage("The user database cannot be read");
    EXPECT_EQ(h.start(), Startup::Result::EndProgram);
    // The unreadable file must be left byte for byte as it was, not replaced by a new empty
    // database.
    EXPECT_EQ(fileBytes(h.lab.certificates() + "/" + name), "garbage, not a database");
    EXPECT_TRUE(session.CurrentUserLevel.isEmpty()); // no rights
    EXPECT_EQ(h.startup->state().EndedAtStep, 29);
}

TEST(StartupTest, ALanguageIsReportedInTheLogFoundOrNot) {
    {
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        h.lab.setLanguage("French");
        ASSERT_EQ(h.start(), Startup::Result::Ready);
        EXPECT_TRUE(h.startup->progress().lines().contains("French Language not found"));
        // The language that was asked for stays in the paths even though nothing was found for it.
        EXPECT_EQ(h.run.Paths.LanguageName, "French");
    }
    {
        StartupHarness h;
        ASSERT_TRUE(h.lab.ok());
        h.lab.setLanguage("French");
        h.lab.makeLanguage("French", {{"RVScreen 18", "OK", "D'accord"}});
        ASSERT_EQ(h.start(), Startup::Result::Ready);
        // Index 2 is the third line, straight after the setup file and the programs, where English
        // has the certificates line.
        EXPECT_EQ(h.startup->progress().lines().at(2),
                  "French Language Set O.K."); // before the databases are checked
        EXPECT_EQ(h.run.Paths.LanguageDatabasePath, h.lab.languages() + "/French.mdb");
    }
}

TEST(StartupTest, WarningsOptionShowsTheTraceabilityListAfterTheLogin) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    // Written before the start, because the options are read while it runs.
    h.lab.writeFile("Programs/RV98Opt.dat", "1110001100100");
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    // In the demo lab the calls end with the login; with this options file one more follows it.
    EXPECT_EQ(h.host.calls.last(), "ShowTraceabilityStatus");
}

} // namespace

namespace {

// The main window's services over the harness's doubles and its ports.
runval::IdentFormHostServices mainWindowServices(StartupHarness& h) {
    runval::IdentFormHostServices services{h.dialogs, h.clock, h.processes, h.sounds};
    // The main window gets the same Ports object as start-up, since programPorts() makes it only
    // once. The check that the ports report on the main window rests on this.
    services.ports = &h.programPorts();
    return services;
}

// The real main window behind start-up.
TEST(StartupWithMainWindowTest, TheDemoLabEndsWithTheMainWindowShownAsRunval) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    runval::IdentFormHost host(h.run, mainWindowServices(h));
    // Start-up is made here and not through h.start(), which would pass the recording window
    // instead of this real one.
    Startup startup(h.run, h.services(), host, h.standardDrivers(), h.lab.programs());
    ASSERT_EQ(startup.run(), Startup::Result::Ready);
    ASSERT_NE(host.form(), nullptr);
    EXPECT_TRUE(host.window()->isVisible());
    EXPECT_TRUE(host.window()->windowTitle().startsWith("Runval"));
    EXPECT_EQ(&host.statusSink(), static_cast<StatusSink*>(&host.form()->status()));
    EXPECT_EQ(&h.programPorts().status().target(), static_cast<StatusSink*>(&host.form()->status()))
        << "the ports report on the main window";
    EXPECT_EQ(startup.progress().window(), nullptr);
    host.window()->hide();
}

// The login reuses the user list the main window read while loading, unless the database was
// missing then: start-up creates it before the login, which must see it as the empty table it
// now is (Runval leaves the level of an empty table as it was; a missing one grants all).
TEST(StartupWithMainWindowTest, TheLoginSeesTheUserDatabaseStartUpCreated) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    for (const QString& name : spellings(h.lab.certificates(), "UserDB.mdb"))
        QFile::remove(h.lab.certificates() + "/" + name);
    // This level tells the two cases apart: it stays OPERATOR when the login sees an empty user
    // table, and would change if the login still took the database as missing.
    h.run.CurrentUserLevel = QStringLiteral("OPERATOR");
    runval::IdentFormHost host(h.run, mainWindowServices(h));
    Startup startup(h.run, h.services(), host, h.standardDrivers(), h.lab.programs());
    ASSERT_EQ(startup.run(), Startup::Result::Ready);
    EXPECT_EQ(spellings(h.lab.certificates(), "UserDB.mdb").size(), 1);
    EXPECT_EQ(h.run.CurrentUserLevel, QStringLiteral("OPERATOR"));
    host.window()->hide();
}

// A start looks for many absent names in the programs and certificates folders (markers,
// settings files, a user database spelt otherwise): no folder is listed twice. Once it is
// over, the menus look at the folder again and see a marker made since, in any spelling.
TEST(StartupWithMainWindowTest, AStartListsNoFolderTwiceAndTheMenusThenSeeTheFolderAsItIs) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    runval::IdentFormHost host(h.run, mainWindowServices(h));
    Startup startup(h.run, h.services(), host, h.standardDrivers(), h.lab.programs());
    QStringList listed;
    // The hook notes each folder as it is listed. Returning true lets the listing go ahead, so the
    // start still finds its files.
    common::files::setListFaultHook([&listed](const QString& folder) {
        listed << folder;
        return true;
    });
    const Startup::Result result = startup.run();
    // The hook refers to a local list, so it is taken out before an assertion can leave the test.
    // The menus' later looks at the folder are then not counted either.
    common::files::setListFaultHook({});
    ASSERT_EQ(result, Startup::Result::Ready);
    // Counted before removeDuplicates() below, which changes the list; after it no folder could
    // appear twice.
    EXPECT_EQ(listed.count(h.lab.programs()), 1) << listed.join(", ").toStdString();
    // removeDuplicates() returns how many entries it took out, so 0 means that no folder was
    // listed more than once.
    EXPECT_EQ(listed.removeDuplicates(), 0) << listed.join(", ").toStdString();

    QAction* reset = host.form()->command(QStringLiteral("ControlResetUncert"));
    // Setting the state once without the marker gives the hidden command to compare with; setting
    // the same state again after the file is made must look at the folder anew.
    host.form()->SetMenuState(MenuStates::EnterCal);
    EXPECT_FALSE(reset->isVisible());
    // The mixed letter case is deliberate in the check: the marker has to be found however it is
    // spelt.
    QFile marker(h.lab.programs() + QStringLiteral("/uncwritemode.DAT"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    host.form()->SetMenuState(MenuStates::EnterCal);
    EXPECT_TRUE(reset->isVisible());
    host.window()->hide();
}

// The splash window's first paint shows the lines logged before it opened, and they are not
// painted a second time.
TEST(StartupProgressTest, TheFirstLinesArePaintedWithTheWindow) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run;
    // No Startup runs here, so the paths it would fill in are set by hand before the splash window
    // opens.
    run.Paths.DataPath = lab.programs();
    run.Paths.VersionText = Startup::versionText();
    run.Paths.LanguageName = QStringLiteral("English");
    common::VirtualClock clock;
    StartupProgress progress(run, clock);

    // The log's text at each of its paints.
    struct LogPaints : QObject {
        QStringList texts;
        // A filter on the application sees the events of every object, so it picks out the log
        // label's paints by type and name. It runs before the label handles the event, and
        // returning false lets the painting go on.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("StatusLab"))
                if (const auto* label = qobject_cast<QLabel*>(watched))
                    texts << label->text();
            return false;
        }
    } paints;
    // The label does not exist until open() makes the window, so the filter has to sit on the
    // application to catch the very first paint.
    qApp->installEventFilter(&paints);
    const QString first = QStringLiteral("Reading setup file...O.K.\nPrograms found O.K.\n");
    progress.open(first);
    qApp->removeEventFilter(&paints);
    // A list of exactly one text covers both claims: the first paint already had the lines, and no
    // second paint followed.
    EXPECT_EQ(paints.texts, QStringList{first});
    EXPECT_EQ(progress.window()->logText(), first);
}

// The splash window's progress log: lines that follow each other quickly are painted together,
// a line after a slow step at once, and the whole log before the window is raised for its pause.
TEST(StartupProgressTest, TheLogIsPaintedAfterASlowStepAndWholeBeforeThePause) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    RunContext run;
    run.Paths.DataPath = lab.programs();
    run.Paths.ResultsPath = lab.certificates();
    run.Paths.VersionText = Startup::versionText();
    run.Paths.LanguageName = QStringLiteral("English");
    common::VirtualClock clock;
    StartupProgress progress(run, clock);

    progress.open(QStringLiteral("Reading setup file...O.K.\n"));
    ASSERT_NE(progress.window(), nullptr);
    auto* log = progress.window()->findChild<QLabel*>(QStringLiteral("StatusLab"));
    ASSERT_NE(log, nullptr);
    testsupport::PaintCounter counter;
    // The counter goes on after the window has opened, so the opening's own paint is not counted.
    log->installEventFilter(&counter);

    // Straight after the opening's paint: kept for the next one.
    progress.log(QStringLiteral("Certificates found O.K.\n"));
    // No virtual time has passed since the opening's paint, so the line is held back from
    // painting. The label already has the new text, as the next check shows.
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(log->text(), QStringLiteral("Reading setup file...O.K.\nCertificates found O.K.\n"));

    // A step that took a while: the line shows at once.
    clock.pauseSeconds(0.5);
    // Half a second has passed since the last paint, so this line and the one held back are
    // painted together, in one paint.
    progress.log(QStringLiteral("Procedures found O.K.\n"));
    EXPECT_EQ(counter.paints, 1);

    // The last line comes quickly, and is painted when the window is raised for its pause.
    progress.log(QStringLiteral("Ready."));
    EXPECT_EQ(counter.paints, 1);
    // Raising paints the line still waiting, which brings the count from 1 to 2; without that the
    // pause would begin with "Ready." unseen.
    progress.raise();
    EXPECT_EQ(counter.paints, 2);
    EXPECT_TRUE(log->text().endsWith(QStringLiteral("Procedures found O.K.\nReady.")));
    EXPECT_EQ(progress.text(), progress.window()->logText());

    // Nothing new since: raising again paints nothing more.
    progress.paintLog();
    EXPECT_EQ(counter.paints, 2);
}

} // namespace
