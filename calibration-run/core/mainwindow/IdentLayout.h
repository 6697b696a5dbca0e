#pragma once
// Places of the main window's toolbar controls, in twips (15 twips to the pixel), and
// the caption bindings of the main window's language table.

#include "common/gui/CaptionApplier.h"
#include "common/gui/Twips.h"

#include <QString>
#include <vector>

namespace runval {

using common::kTwipsPerPixel;
constexpr int toPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// Design places of the toolbar panel's controls.
struct ToolbarDesign {
    static constexpr int PanelHeight = 450;
    static constexpr int ButtonTop = 60;
    static constexpr int ButtonSize = 330;
    static constexpr int ActionLabLeft = 6000, ActionLabTop = 120, ActionLabWidth = 3060,
                         ActionLabHeight = 210;
    static constexpr int ProgBarLeft = 9165, ProgBarTop = 120, ProgBarWidth = 2400, ProgBarHeight = 225;
    static constexpr int ComLeft = 11650, ComTop = 60, ComSize = 360;
    static constexpr int InfoPanelHeight = 300;
    // Left edge of toolbar button `index` (0..13).
    static int buttonLeft(int index);
};

struct ToolbarPlaces {
    int progBarLeft = 0;
    int progBarWidth = 0;
    int actionLabLeft = 0;
    int comLeft = 0;
    bool operator==(const ToolbarPlaces&) const = default;
};

// Where the progress bar, the status text and the port pictures go when the window
// becomes active: the bar a quarter of the window wide, its left edge by the screen width
// (9600, 12000 and 15360 twips are known; any other width keeps `progBarLeft`), the
// status text just left of it, the port pictures at the right edge.
ToolbarPlaces placeToolbar(int windowWidth, int screenWidth, int progBarLeft, int actionLabWidth,
                           int pictureWidth);

// The language table of the main window and the keys of its captions.
inline const QString kIdentLanguageTable = QStringLiteral("RVScreen 10");
const std::vector<common::gui::CaptionBinding>& identCaptionBindings();

} // namespace runval
