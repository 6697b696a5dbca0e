// The main window's progress bar, drawn in bands, gives the very pixels Qt's own bar gives on
// the same background, at every width and value, whole or repainted in part.
#include "common/gui/BandedProgressBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QWidget>

namespace {

// The bar on a plain widget, shown, `width` wide with `value` of 100.
void placeBar(QWidget& parent, QProgressBar* bar, int width, int value) {
    parent.resize(width + 20, 40);
    bar->setRange(0, 100);
    bar->setValue(value);
    bar->setTextVisible(false);
    bar->setGeometry(10, 12, width, 14);
    parent.show();
    QApplication::processEvents();
}

QImage shown(QWidget& parent, const QRect& part = QRect()) {
    return (part.isNull() ? parent.grab() : parent.grab(part)).toImage();
}

TEST(BandedProgressBar, TheBarGivesTheSamePixelsAsQtsOwn) {
    // Narrower than one band, across band edges, and as wide as on a large screen; empty,
    // part-full and full.
    for (const int width : {40, 65, 81, 200, 333, 1024}) {
        for (const int value : {0, 37, 100}) {
            SCOPED_TRACE(testing::Message() << width << " wide at " << value);
            QWidget plainParent;
            QWidget bandedParent;
            auto* plain = new QProgressBar(&plainParent);
            auto* banded = new common::gui::BandedProgressBar(&bandedParent);
            placeBar(plainParent, plain, width, value);
            placeBar(bandedParent, banded, width, value);
            EXPECT_TRUE(shown(plainParent) == shown(bandedParent));
            // A part repainted on its own, as when the value moves.
            const QRect part(10 + width / 3, 12, width / 3 + 1, 14);
            EXPECT_TRUE(plain->grab(part.translated(-10, -12)).toImage() ==
                        banded->grab(part.translated(-10, -12)).toImage());
        }
    }
}

} // namespace
