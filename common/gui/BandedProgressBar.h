#pragma once
// A main window's progress bar, drawn by the style in narrow vertical bands.
//
// The style draws the bar's groove with half-transparent antialiased lines along its width.
// Qt's raster engine draws such a line as one span per pixel and hands a batch of 96 spans or
// more to its thread pool in pieces: a bar wider than that wakes the pool's threads at every
// paint, which costs far more than the drawing on a busy or single processor. Each band is
// drawn into a small image of its own, over the window's plain background, and copied to the
// bar: the pixels are Qt's own as long as the bar stands on that background (as on the main
// window's tool bar). The bands of the bars drawn last are kept, per look, and painted again
// while a bar looks the same.

#include <QProgressBar>

namespace common::gui {

class BandedProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace common::gui
