// The main window's toolbar, drawn in bands, gives the very pixels Qt's own toolbar gives at
// every width, whole or in part, and one that overflows its window paints as Qt's.
#include "certificate-print/app/BandedToolBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QToolButton>

using namespace tolmere;

namespace {

// A main window of `width` with one fixed toolbar holding a button and a label.
void fillToolBarWindow(QMainWindow& window, QToolBar* bar, int width) {
    bar->setMovable(false);
    window.addToolBar(bar);
    auto* button = new QToolButton(bar);
    button->setText(QStringLiteral("Search"));
    bar->addWidget(button);
    bar->addWidget(new QLabel(QStringLiteral("Ready"), bar));
    window.resize(width, 300);
    window.show();
    // No focus frame: it would show on the button of whichever window is active.
    window.setAttribute(Qt::WA_KeyboardFocusChange, false);
    QApplication::processEvents();
}

TEST(BandedToolBar, TheToolbarGivesTheSamePixelsAsQtsOwn) {
    // Narrower than one band, across band edges, wide, and too narrow for its items (the
    // extension button shown).
    for (const int width : {60, 333, 1024, 1937}) {
        SCOPED_TRACE(width);
        QMainWindow plainWindow;
        QMainWindow bandedWindow;
        auto* plain = new QToolBar(QStringLiteral("Toolbar"), &plainWindow);
        auto* banded = new BandedToolBar(QStringLiteral("Toolbar"), &bandedWindow);
        fillToolBarWindow(plainWindow, plain, width);
        fillToolBarWindow(bandedWindow, banded, width);
        ASSERT_EQ(plain->size(), banded->size());
        const QImage expected = plain->grab().toImage();
        EXPECT_TRUE(expected == banded->grab().toImage());
        // A part repainted on its own, as when one button changes.
        const QRect part(width / 3, 0, width / 3 + 1, banded->height());
        EXPECT_TRUE(plain->grab(part).toImage() == banded->grab(part).toImage());
    }
}

} // namespace
