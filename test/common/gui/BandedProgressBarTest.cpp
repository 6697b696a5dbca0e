// The main window's progress bar, drawn in bands, gives the very pixels Qt's own bar gives on
// the same background, at every width and value, whole or repainted in part.
#include "common/gui/BandedProgressBar.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPalette>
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

// Qt's own bar and the banded bar, each on a plain widget of its own, placed alike.
struct BarPair {
    QWidget plainParent;
    QWidget bandedParent;
    QProgressBar* plain = new QProgressBar(&plainParent);
    common::gui::BandedProgressBar* banded = new common::gui::BandedProgressBar(&bandedParent);

    BarPair(int width, int value) {
        placeBar(plainParent, plain, width, value);
        placeBar(bandedParent, banded, width, value);
    }
};

TEST(BandedProgressBar, TheBarGivesTheSamePixelsAsQtsOwn) {
    // Narrower than one band, across band edges, and as wide as on a large screen; empty,
    // part-full and full.
    for (const int width : {40, 65, 81, 200, 333, 1024}) {
        for (const int value : {0, 37, 100}) {
            SCOPED_TRACE(testing::Message() << width << " wide at " << value);
            BarPair bars(width, value);
            auto& [plainParent, bandedParent, plain, banded] = bars;
            EXPECT_TRUE(shown(plainParent) == shown(bandedParent));
            // A part repainted on its own, as when the value moves.
            const QRect part(10 + width / 3, 12, width / 3 + 1, 14);
            EXPECT_TRUE(plain->grab(part.translated(-10, -12)).toImage() ==
                        banded->grab(part.translated(-10, -12)).toImage());
        }
    }
}

// A bar keeps its drawing while it looks the same: every change of its look shows at once
// (as Qt's own bar shows it, where the bar's colours are the window's), and a bar put back as
// it was shows its first pixels again.
TEST(BandedProgressBar, EveryChangeOfTheBarsLookIsShown) {
    BarPair bars(200, 0);
    auto& [plainParent, bandedParent, plain, banded] = bars;
    const QImage first = shown(bandedParent);
    QPalette reddened = plain->palette();
    reddened.setColor(QPalette::Highlight, Qt::red);
    reddened.setColor(QPalette::Window, QColor(0xd0, 0xe0, 0xf0));
    const struct {
        const char* change;
        bool asQtsOwn; // the bar still stands on its own background, without text
        std::function<void(QProgressBar*)> apply;
    } changes[] = {
        {"a value", true, [](QProgressBar* bar) { bar->setValue(37); }},
        {"another value", true, [](QProgressBar* bar) { bar->setValue(100); }},
        {"a width", true, [](QProgressBar* bar) { bar->resize(150, 14); }},
        {"a range", true, [](QProgressBar* bar) { bar->setRange(0, 400); }},
        {"disabled", true, [](QProgressBar* bar) { bar->setEnabled(false); }},
        {"other colours", false, [reddened](QProgressBar* bar) { bar->setPalette(reddened); }},
        {"its text", false, [](QProgressBar* bar) { bar->setTextVisible(true); }},
        {"as it was", true,
         [](QProgressBar* bar) {
             bar->setPalette(QPalette());
             bar->setEnabled(true);
             bar->setTextVisible(false);
             bar->setRange(0, 100);
             bar->setValue(0);
             bar->resize(200, 14);
         }},
    };
    QImage before = first;
    for (const auto& step : changes) {
        SCOPED_TRACE(step.change);
        step.apply(plain);
        step.apply(banded);
        QApplication::processEvents();
        const QImage now = shown(bandedParent);
        EXPECT_FALSE(now == before);
        if (step.asQtsOwn) {
            EXPECT_TRUE(shown(plainParent) == now);
        }
        before = now;
    }
    EXPECT_TRUE(before == first);
}

// The bands of a bar are kept and painted again while the bar looks the same: every change of
// what it shows draws it anew, and a look seen before comes back as Qt draws it.
TEST(BandedProgressBar, AKeptBarIsDrawnAnewWhenItsLookChanges) {
    BarPair bars(150, 37);
    auto& [plainParent, bandedParent, plain, banded] = bars;
    const struct {
        const char* change;
        std::function<void(QWidget&, QProgressBar&)> apply;
    } changes[] = {
        {"the same again", [](QWidget&, QProgressBar& bar) { bar.repaint(); }},
        {"another value", [](QWidget&, QProgressBar& bar) { bar.setValue(38); }},
        {"the first value back", [](QWidget&, QProgressBar& bar) { bar.setValue(37); }},
        {"another range", [](QWidget&, QProgressBar& bar) { bar.setRange(0, 50); }},
        {"disabled", [](QWidget&, QProgressBar& bar) { bar.setEnabled(false); }},
        {"another background",
         [](QWidget& parent, QProgressBar&) {
             QPalette palette = parent.palette();
             palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
             parent.setPalette(palette);
         }},
        {"wider", [](QWidget&, QProgressBar& bar) { bar.resize(190, 14); }},
        {"its text shown", [](QWidget&, QProgressBar& bar) { bar.setTextVisible(true); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.apply(plainParent, *plain);
        c.apply(bandedParent, *banded);
        QApplication::processEvents();
        EXPECT_TRUE(shown(plainParent) == shown(bandedParent));
    }
}

} // namespace
