// Runval: started in a laboratory's programs folder, it runs the start-up (splash window,
// settings, standards, main window, login) and then the main window's event loop.
#include "calibration-run/app/startup/FontWarmUp.h"
#include "calibration-run/app/startup/IdentFormHost.h"
#include "calibration-run/app/startup/Startup.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/windows/ProtForm.h"
#include "calibration-run/core/windows/StatFormStatusWindow.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "common/gui/WindowFit.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace {

int runProgram() {
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    QApplication::setApplicationName(QStringLiteral("Runval"));
    // The main window ends the program itself after a confirmed quit.
    QApplication::setQuitOnLastWindowClosed(false);

    runval::RunContext run;
    common::QtDialogService dialogs;
    common::SystemClock clock;
    common::SystemProcessService processes;
    common::SystemSoundService sounds;
    runval::GpibLibrary gpib;
    runval::Ports ports(runval::QuestionsThrough(dialogs), clock, gpib);
    runval::dio::DioCardHost dio(clock, sounds);
    const runval::DriverRegistry registry = runval::DriverRegistry::standard();
    // The maker's calibrators show their detection in STATFORM.
    runval::StatFormStatusWindow detectionStatus(run);
    runval::DriverParts driverParts{ports, runval::QuestionsThrough(dialogs), clock, run.Roles};
    driverParts.dio = &dio;
    driverParts.paths = &run.Paths;
    driverParts.statusWindow = &detectionStatus;
    // The test screen shows an output above 39 V before the calibrator switches it on.
    driverParts.repaintScreen = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->repaint();
    };
    runval::StandardDrivers standards(registry, driverParts);

    runval::IdentFormHostServices windowServices{dialogs, clock, processes, sounds};
    windowServices.ports = &ports;
    windowServices.dio = &dio;
    windowServices.drivers = &standards;
    runval::IdentFormHost mainWindow(run, windowServices, [] { QCoreApplication::exit(0); });
    runval::Startup startup(run, {dialogs, clock, processes, sounds, ports, &dio}, mainWindow, standards,
                            QDir::currentPath());
    if (startup.run() == runval::Startup::Result::EndProgram)
        return 1;
    dialogs.setParent(mainWindow.window());
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // The font configuration is read on another thread while the application connects to the
    // display, the font list once it is made: the splash's first text finds both ready.
    runval::FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.applicationMade(runval::ProtForm::textFamilies());
    const int result = runProgram();
    fonts.finish();
    return result;
}
