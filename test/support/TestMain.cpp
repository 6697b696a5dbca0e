// One QApplication per test executable, on the offscreen platform unless a display
// platform was chosen explicitly; an error that a guard reports fails the running test
// unless the test expects it (ExpectedErrors).
#include "ExpectedErrors.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    testsupport::FailingErrorPolicy failing;
    common::ScopedErrorPolicy policy(failing);
    return RUN_ALL_TESTS();
}
