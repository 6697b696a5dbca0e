// Runval-Zuriv: switches the display and behaviour options of the other programs through
// marker and value files in the programs folder, which is its current folder.
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "common/gui/WindowFit.h"
#include "common/services/Clock.h"
#include "display-vadod/app/ProgramInfo.h"
#include "display-vadod/app/Startup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    QApplication::setApplicationName(zuriv::ProgramName());

    common::QtDialogService dialogs;
    common::SystemClock clock;
    zuriv::ZurivContext context{QDir::currentPath(), &dialogs, &clock, zuriv::SystemPrinters()};
    zuriv::ZurivProgram program(context);
    dialogs.setParent(&program.Main());
    return QApplication::exec();
}
