#pragma once
// The main window's toolbar, drawn by the style in narrow vertical bands.
//
// Qt's raster engine draws an aliased line as one span per pixel and hands a long batch of
// spans to its thread pool in pieces. For the two one-pixel lines under a toolbar the
// hand-over costs far more than the drawing, above all on a busy or single processor. Clipped
// to bands narrower than such a batch, the style draws the same pixels without it.

#include <QToolBar>

namespace tolmere {

// A toolbar whose background (the style's toolbar control and its handle) is drawn in bands.
// While its items overflow (the extension button shown) or it floats, it paints as QToolBar.
class BandedToolBar : public QToolBar {
    Q_OBJECT
public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tolmere
