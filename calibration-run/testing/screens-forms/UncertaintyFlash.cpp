/*
 * Swaps the uncertainty bars between two looks on a repeating timer: follow() starts or stops it,
 * and tick() flips the stored look and hands it to the screen's paint callback.
 */
#include "calibration-run/testing/screens-forms/UncertaintyFlash.h"

#include <QTimer>
#include <QWidget>

namespace runval {

QColor UncertaintyBarColour(bool alternate) {
    return alternate ? QColor(0xFF, 0x80, 0x00) : QColor(0x00, 0x00, 0xC0);
}

UncertaintyFlash::UncertaintyFlash(QWidget* screen, std::function<void(bool alternate)> paint)
    : QObject(screen), timer_(new QTimer(this)), paint_(std::move(paint)) {
    setObjectName(QStringLiteral("UncFlash"));
    timer_->setObjectName(QStringLiteral("UncFlashTimer"));
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &UncertaintyFlash::tick);
}

void UncertaintyFlash::follow(bool flash) {
    if (flash) {
        // Starting an active QTimer restarts its interval, so calls less than 500 ms apart would
        // keep putting off the next flip.
        if (!timer_->isActive())
            timer_->start();
        return;
    }
    timer_->stop();
    alternate_ = false;
    paint_(false);
}

bool UncertaintyFlash::active() const {
    return timer_->isActive();
}

void UncertaintyFlash::tick() {
    alternate_ = !alternate_;
    paint_(alternate_);
}

} // namespace runval
