/*
 * Carries out the scripts' screen requests: messages and countdowns go to the status sink's
 * information window, test flow requests to callbacks that may be empty, and the wait for an
 * external program to a window of its own. A countdown needs showCountdown() first, since it sets
 * the length that later progress is measured against. The wait window does not block: its button
 * only sets a flag, which programWaitEnded() reports.
 */
#include "calibration-run/testing/phase/ScriptWindows.h"

#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/instruments/ports/StatusSink.h"

#include <algorithm>
#include <cmath>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace runval {

WindowScriptScreens::WindowScriptScreens(StatusSink& status, IdentForm* mainWindow, ScriptTestActions actions)
    : status_(status), mainWindow_(mainWindow), actions_(std::move(actions)) {}

WindowScriptScreens::~WindowScriptScreens() {
    // The button's handler writes to this object, so the window must not stay open after it.
    closeProgramWait();
}

void WindowScriptScreens::showMessage(const QString& text) {
    status_.showInfoWindow(text);
}

void WindowScriptScreens::showCountdown(int seconds) {
    // At least 1, because setCountdownProgress() divides by it.
    countdownSeconds_ = std::max(seconds, 1);
    status_.showInfoWindow(QString());
    status_.setInfoProgress(100);
}

void WindowScriptScreens::setCountdownText(const QString& text) {
    status_.setInfoText(text);
}

void WindowScriptScreens::setCountdownProgress(double secondsLeft) {
    const double left = std::clamp(secondsLeft, 0.0, double(countdownSeconds_));
    // With 3 of 8 seconds left, 37.5 rounds to 38 percent; times outside the countdown are clamped
    // to 0 or 100.
    status_.setInfoProgress(static_cast<int>(std::lround(100.0 * left / countdownSeconds_)));
}

void WindowScriptScreens::closeMessage() {
    status_.closeInfoWindow();
}

void WindowScriptScreens::closeTestScreen() {
    if (actions_.closeTestScreen)
        actions_.closeTestScreen();
}

void WindowScriptScreens::repeatTest() {
    if (actions_.repeatTest)
        actions_.repeatTest();
}

void WindowScriptScreens::jumpToTest(int n) {
    if (actions_.jumpToTest)
        actions_.jumpToTest(n);
}

void setUutProgramItems(IdentForm* main, bool nonPrinting, bool control, bool adjust) {
    if (!main)
        return;
    if (QAction* item = main->command(QStringLiteral("NonPrintMenu")))
        item->setEnabled(nonPrinting);
    // The separator shows when either command does: with only `adjust` set, it and UUTAdjMenu
    // appear while UUTControlMenu stays hidden.
    const std::pair<const char*, bool> items[] = {
        {"UUTSep", control || adjust}, {"UUTControlMenu", control}, {"UUTAdjMenu", adjust}};
    for (const auto& [name, shown] : items)
        if (QAction* item = main->command(QString::fromLatin1(name)))
            item->setVisible(shown);
}

void WindowScriptScreens::hideUutProgramMenus() {
    setUutProgramItems(mainWindow_, false, false, false);
}

void WindowScriptScreens::showProgramWait(const QString& program) {
    closeProgramWait();
    // Cleared for each program, or an earlier End Wait would end this wait at once.
    waitEnded_ = false;
    auto* window = new QDialog(mainWindow_.data());
    window->setObjectName(QStringLiteral("ProgramWait"));
    window->setWindowTitle(QStringLiteral("External Program Running"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Waiting for the program to end :\n") + program, window);
    label->setObjectName(QStringLiteral("ProgramLab"));
    layout->addWidget(label);
    auto* end = new QPushButton(QStringLiteral("&End Wait"), window);
    end->setObjectName(QStringLiteral("EndWaitBut"));
    layout->addWidget(end);
    // The window stays open after the click, until closeProgramWait().
    QObject::connect(end, &QPushButton::clicked, window, [this] { waitEnded_ = true; });
    wait_ = window;
    window->show();
    window->raise();
}

void WindowScriptScreens::closeProgramWait() {
    if (wait_)
        wait_->close();
    // Deletion on close is deferred, so the pointer is cleared here to make programWaitWindow()
    // null at once.
    wait_.clear();
}

} // namespace runval
