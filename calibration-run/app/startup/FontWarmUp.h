#pragma once
// The fonts' first reading, done on another processor while the program starts. The first
// text the program draws (the splash's) would otherwise read the system's font
// configuration, the font list and, for each family that is not installed, the stand-in the
// configuration gives it, all on the way before the splash can be painted.

#include <condition_variable>
#include <mutex>
#include <QFont>
#include <QList>
#include <QStringList>
#include <thread>

namespace runval {

class FontWarmUp {
public:
    // Starts reading the font configuration; made before the application object, so that
    // the reading runs while the application connects to the display.
    FontWarmUp();
    // Ends the reading (as finish()).
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object is made: the font list is read next, on the same thread, then
    // the stand-ins of the families of `firstFonts` (the fonts the first window draws with).
    // The stand-ins found are kept for every thread; the fonts' own faces are not.
    void applicationMade(const QList<QFont>& firstFonts = {});
    // Waits for the reading to end; the font list is not read if the application object
    // was never made. Called before the application object goes.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool made_ = false;
    QStringList firstFonts_; // as QFont::toString(): the reading thread makes its own fonts
    bool finishing_ = false;
    std::thread thread_;
};

} // namespace runval
