#include "calibration-run/app/startup/FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <QFontDatabase>

namespace runval {

FontWarmUp::FontWarmUp() : thread_([this] { run(); }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::applicationMade() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        made_ = true;
    }
    changed_.notify_one();
}

void FontWarmUp::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void FontWarmUp::run() {
    // The configuration files and the font cache, as the font database's first use reads
    // them (a second call finds them read).
    FcInit();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return made_ || finishing_; });
    if (!made_)
        return;
    lock.unlock();
    // The font list of the application's font database, read once for every thread.
    QFontDatabase::families();
}

} // namespace runval
