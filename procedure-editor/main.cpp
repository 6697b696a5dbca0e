// Stenrow: the procedure editor. Started with the laboratory's programs folder as the
// current folder, it keeps the registry and the databases of the laboratory's test
// procedures.
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "common/gui/WindowFit.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/app/StenrowProgram.h"
#include "procedure-editor/library/core/ProgramInfo.h"

#include <QApplication>
#include <QDir>

// The context holds plain pointers to the services, so they are declared before it and before the
// program, and are destroyed after both.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    QApplication::setApplicationName(stenrow::ProgramName());

    common::QtDialogService dialogs;
    common::SystemClock clock;
    common::SystemProcessService processes;
    common::SystemSoundService sounds;

    stenrow::StenrowContext context;
    context.StartFolder = QDir::currentPath();
    context.dialogs = &dialogs;
    context.clock = &clock;
    context.processes = &processes;
    context.sounds = &sounds;

    stenrow::EditorWindows hooks(context);
    stenrow::StenrowProgram program(context, hooks);
    // The hooks are built before the program that owns the main window, so they get a function
    // that looks the window up when it is needed.
    hooks.SetMainWindow([&program] { return program.menuForm(); });
    // A refused start ends with exit code 0 and never enters the event loop.
    if (!program.Main())
        return 0;
    dialogs.setParent(program.menuForm());
    // Queued, so that a programEnded sent before exec starts waits for the event loop; a direct
    // quit would have no effect then.
    QObject::connect(program.menuForm(), &stenrow::MenuForm::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
