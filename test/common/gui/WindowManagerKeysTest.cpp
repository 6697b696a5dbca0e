// The keys on a real X display with a window manager (openbox), pressed as the engineer
// presses them: a screen owned by the main window, a dialog over it owned by the main window
// too (the window manager hands the keys to a closing dialog's owner, the main window), and
// Alt+letters that nothing answers. ctest runs the suite through
// test/support/under-window-manager.sh; on any other platform it skips itself.
#include "common/gui/FocusReturn.h"
#include "RequiredTools.h"
#include "WindowManagerTools.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

class WindowManagerKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager (under-window-manager.sh)";
        SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is not installed");
    }
    // Keys typed on the display, to the window that has them; they reach the program as
    // events, in the order typed: a check waits for what they do.
    static void keys(const QStringList& what) {
        QStringList arguments{"key", "--delay", "30"};
        output("xdotool", arguments + what);
    }
    static void type(const QString& text) { output("xdotool", {"type", "--delay", "30", text}); }
};

TEST_F(WindowManagerKeys, AfterADialogTheKeysAreInTheScreenTypedInAndAnAltLetterTypesNothing) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main"));
    main.setGeometry(100, 80, 900, 600);
    ASSERT_TRUE(showActive(main));

    QWidget screen(&main, Qt::Window);
    screen.setWindowTitle(QStringLiteral("Screen"));
    auto* layout = new QVBoxLayout(&screen);
    auto* reading = new QLineEdit;
    common::gui::markAsReading(reading);
    layout->addWidget(reading);
    layout->addWidget(new QPushButton(QStringLiteral("&Enter")));
    ASSERT_TRUE(showActive(screen));
    reading->setFocus();
    type(QStringLiteral("1.5"));
    ASSERT_TRUE(eventually([&] { return reading->text() == QLatin1String("1.5"); }))
        << reading->text().toStdString();

    // A modal dialog owned by the main window, closed by its default button with Enter.
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Abort"));
    auto* dialogLayout = new QVBoxLayout(&dialog);
    auto* cont = new QPushButton(QStringLiteral("Continue Testing"));
    cont->setDefault(true);
    dialogLayout->addWidget(cont);
    QObject::connect(cont, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.setModal(true);
    ASSERT_TRUE(showActive(dialog));
    keys({"Return"});
    ASSERT_TRUE(eventually([&] { return !dialog.isVisible(); })) << "Enter did not close the dialog";
    EXPECT_TRUE(eventually([&] { return QApplication::activeWindow() == &screen && reading->hasFocus(); }))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                         : "none");

    // The display as the engineer sees it then, when asked for.
    if (const QString folder = qEnvironmentVariable("SUITE_SCREENSHOT_DIR"); !folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder +
                                                             "/keys back in the screen after a dialog.png");

    // The reading typed next replaces the one selected.
    type(QStringLiteral("1.0005"));
    EXPECT_TRUE(eventually([&] { return reading->text() == QLatin1String("1.0005"); }))
        << reading->text().toStdString();

    // Alt+letters that no control answers leave the box as it was: the digit typed after them
    // comes after them, and stands alone after the reading.
    keys({"alt+c", "alt+z", "alt+shift+c", "ctrl+alt+c"});
    type(QStringLiteral("9"));
    EXPECT_TRUE(eventually([&] { return reading->text().endsWith(QLatin1Char('9')); }));
    EXPECT_EQ(reading->text(), QStringLiteral("1.00059"));
    // The box's own chords: select all and cut, then paste twice.
    keys({"ctrl+a", "ctrl+x", "ctrl+v", "ctrl+v"});
    EXPECT_TRUE(eventually([&] { return reading->text() == QLatin1String("1.000591.00059"); }))
        << reading->text().toStdString();
}

} // namespace
