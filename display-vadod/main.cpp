#include "display-vadod/app/ProgramInfo.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(programinfo::RunvalZurivName());
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
