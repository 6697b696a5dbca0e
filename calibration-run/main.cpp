#include "calibration-run/core/ProgramInfo.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(programinfo::RunvalName());
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
