#include "calibration-run/app/startup/FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <QFontDatabase>
#include <QFontMetrics>

namespace runval {

FontWarmUp::FontWarmUp() : thread_([this] { run(); }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::applicationMade(const QList<QFont>& firstFonts) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        made_ = true;
        for (const QFont& font : firstFonts)
            firstFonts_ << font.toString();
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
    const QStringList firstFonts = firstFonts_;
    lock.unlock();
    // The font list of the application's font database, read once for every thread.
    QFontDatabase::families();
    // A family that is not installed is looked for among every installed face, through the
    // configuration's substitutions: a text's first drawing makes the font database do it,
    // and keeps the stand-in for every thread.
    for (const QString& description : firstFonts) {
        QFont font;
        if (font.fromString(description))
            (void)QFontMetrics(font).horizontalAdvance(QLatin1Char('A'));
    }
}

} // namespace runval
