#pragma once
// The flashing of the uncertainty bars while a result is a probable pass or fail, shared by
// the measuring screens: a timer (`UncFlashTimer`, every 500 ms) alternates the bars between
// their two looks; stopped, the bars keep their usual look. The screen's logic decides when
// the bars flash; the screen paints each look.

#include <QColor>
#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace runval {

// The colour of the bars in their usual look and in their alternate one.
QColor UncertaintyBarColour(bool alternate);

class UncertaintyFlash : public QObject {
public:
    // `paint` shows the bars in their alternate look (true) or their usual one (false).
    UncertaintyFlash(QWidget* screen, std::function<void(bool alternate)> paint);

    // Starts the flashing (a running flash goes on in its rhythm), or stops it and gives the
    // bars their usual look.
    void follow(bool flash);
    bool active() const;
    bool alternate() const { return alternate_; }

private:
    void tick();

    QTimer* timer_;
    std::function<void(bool)> paint_;
    bool alternate_ = false;
};

} // namespace runval
