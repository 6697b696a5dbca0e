// Tolmere: the certificate utility. Started in the laboratory's programs folder, it finds
// saved certificates in the results database and prints them.
#include "certificate-print/app/MainForm.h"
#include "certificate-print/app/ProgramInfo.h"
#include "certificate-print/app/StartForm.h"
#include "certificate-print/app/TolmereContext.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "common/gui/WindowFit.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::gui::InstallWindowFitting();
    common::gui::useKeyboardRules();
    QApplication::setApplicationName(programinfo::TolmereName());
    common::QtDialogService dialogs;
    common::SystemProcessService processes;
    tolmere::TolmereContext context;
    context.StartFolder = QDir::currentPath();
    context.dialogs = &dialogs;
    context.processes = &processes;
    if (!tolmere::startTolmere(context))
        return 0;
    {
        // The splash with the start-up log stands for two seconds, to the millisecond: Qt
        // times a wait of two seconds or more coarsely (up to 5 % either way) unless told.
        tolmere::StartForm splash(context);
        splash.setLog(context.StartupLog);
        splash.show();
        QEventLoop pause;
        QTimer::singleShot(2000, Qt::PreciseTimer, &pause, &QEventLoop::quit);
        pause.exec();
    }
    tolmere::MainForm window(context);
    dialogs.setParent(&window);
    QObject::connect(&window, &tolmere::MainForm::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.showMaximized();
    return QApplication::exec();
}
