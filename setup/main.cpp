// Bramik: the setup utility. Started with the laboratory's programs folder as the current
// folder, it creates and maintains the laboratory's setup, results and user databases and
// its settings.
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "common/gui/WindowFit.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "setup/app/BramikProgram.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/core/ProgramInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    QApplication::setApplicationName(bramik::ProgramName());

    common::QtDialogService dialogs;
    common::SystemClock clock;
    common::SystemProcessService processes;

    bramik::BramikContext context;
    context.StartFolder = QDir::currentPath();
    context.ExeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    context.dialogs = &dialogs;
    context.clock = &clock;
    context.processes = &processes;

    bramik::BramikProgram program(context, bramik::SettingsWindowHooks(context));
    if (!program.Main())
        return 0;
    dialogs.setParent(program.mainForm());
    QObject::connect(program.mainForm(), &bramik::MainForm::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
