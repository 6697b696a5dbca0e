#include "calibration-run/core/windows/StatFormStatusWindow.h"

#include "calibration-run/core/windows/StatForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace runval {

StatFormStatusWindow::StatFormStatusWindow(const RunContext& run, QWidget* mainWindow)
    : run_(run), mainWindow_(mainWindow) {}

StatFormStatusWindow::~StatFormStatusWindow() {
    close();
}

STATFORM* StatFormStatusWindow::window() const {
    return window_;
}

void StatFormStatusWindow::show(const QString& caption) {
    if (!window_) {
        window_ = new STATFORM(run_, mainWindow_);
        // Detection writes up to five lines (firmware and download between blank lines):
        // the text takes the height down to the progress bar.
        window_->actionLab()->setGeometry(48, 4, STATFORM::WidthPx - 58, STATFORM::HeightPx - 32);
    }
    window_->setWindowTitle(caption);
    window_->comImage(0)->setVisible(false);
    window_->comImage(1)->setVisible(false);
    if (!busy_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    }
    window_->show();
    window_->raise();
    // Mapped once, then every change is painted at once.
    QCoreApplication::processEvents();
}

void StatFormStatusWindow::setAction(const QString& text) {
    if (!window_)
        return;
    // The routines break lines with CR alone, which a label does not.
    window_->setAction(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void StatFormStatusWindow::setProgress(int value) {
    if (!window_)
        return;
    window_->SetStatusProgress(value);
    window_->progBar()->repaint();
}

void StatFormStatusWindow::showPortPicture(int index) {
    if (!window_)
        return;
    window_->comImage(index == 0 ? 1 : 0)->setVisible(false);
    window_->comImage(index == 0 ? 0 : 1)->setVisible(true);
    window_->repaint();
}

void StatFormStatusWindow::close() {
    if (busy_) {
        QApplication::restoreOverrideCursor();
        busy_ = false;
    }
    delete window_.data();
}

} // namespace runval
