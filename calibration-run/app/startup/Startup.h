#pragma once
// The start-up of Runval: finds the lab's folder tree through the setup database in the
// start folder, loads the language, distributor and folder settings, shows the splash
// window with its progress log, checks the results database and the procedure registry,
// reads the interface cards, the program options and the laboratory's standards, starts
// the GPIB interface, initialises each standard, makes sure the user database and the
// work folders exist, and hands over to the main window, the start screen and the login.
//
// Everything it finds goes into the RunContext. A failure that ends the program makes
// run() return EndProgram after its box; the caller then ends the program.

#include "calibration-run/app/startup/StartupProgress.h"
#include "calibration-run/app/startup/StartupSteps.h"
#include "calibration-run/app/startup/SystemInstruments.h"
#include "common/settings/LabPaths.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace common::db {
class DbError;
}

namespace runval {

namespace dio {
class DioCardHost;
}

class MainWindowHost;
class Ports;
class StandardDrivers;
struct RunContext;

struct StartupServices {
    common::DialogService& dialogs;
    common::Clock& clock;
    common::ProcessService& processes;
    common::SoundService& sounds;
    Ports& ports; // the program's ports, configured here for the laboratory
    // The digital I/O card, opened here when a role holds the 5051; none: no card.
    dio::DioCardHost* dio = nullptr;
};

class Startup {
public:
    enum class Result { Ready, EndProgram };

    static inline const QString ProgramCaption = QStringLiteral("Runval");
    static inline const QString IeeeNotInitialised = kIeeeNotInitialised;
    static constexpr double GpibSettlingSeconds = 3.5;
    static constexpr double SplashSeconds = 2.0;

    Startup(RunContext& run, const StartupServices& services, MainWindowHost& mainWindow,
            StandardDrivers& drivers, QString startFolder);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Runs every step in order. Never throws.
    Result run();

    // The splash window (open from step 10 to step 27) and its progress log.
    const StartupProgress& progress() const { return progress_; }
    const StartupState& state() const { return state_; }

    // The version text: "Runval V3.26.3 : " and the release date as a short date.
    static QString versionText();

private:
    Result runSteps();
    bool readSettingsSteps();
    bool openDatabaseSteps();
    bool instrumentSteps();
    Result handOverSteps();
    common::settings::LabPaths labPaths() const;

    void readSetupDatabase();    // step 4
    void enterLanguagesFolder(); // step 6
    void checkLanguage();        // step 13
    bool openResultsDatabase();  // step 15
    void readInterfaceCards();   // step 17
    void readOptions();          // step 18
    void startReader();          // step 20
    bool startGpib();            // step 22
    void openDioCard();          // before step 23
    void initialiseStandards();  // step 23
    void ensureUserDatabase();   // step 24
    void setUpWorkFolders();     // step 25

    RunContext& run_;
    StartupServices services_;
    MainWindowHost& host_;
    StandardDrivers& drivers_;
    StartupState state_;
    StartupProgress progress_;
    StartupSteps steps_;

    struct SetupRow;
    std::unique_ptr<SetupRow> setupRow_;            // INITIALIZE of the start folder's setup database
    std::vector<TraceabilityRow> traceabilityRows_; // TRACEABILITY of DataPath's setup database
};

// The number and description an error of the database layer shows in start-up's boxes.
StartupError describeDbError(const common::db::DbError& error);
// The number value of a DIO_Card text, read as a stored number ("&H" hexadecimal and "&O" octal
// among its forms); 0 for one that holds none or cannot be read whole.
int DioCardValue(const QString& text);
// The integer value of an IEEE_Card text; throws StartupError (Type mismatch, Overflow).
int IeeeCardValue(const QString& text);

} // namespace runval
