// The deviation scale of each measuring screen: where the pointer, the uncertainty bars and
// the end arrows stand for a pointer position, with each screen's offsets and ends.
#include "calibration-run/testing/screens/ScreenScale.h"

#include <gtest/gtest.h>

namespace {

using runval::ScaleGeometry;
using runval::ScaleView;

// In the calibrator rows the pointer stands at p + 380, so 3400 gives 3780, and the bars stand w
// to either side of it: 5428 with w = 100 gives 5808, 5708 and 5908. The ends differ by geometry:
// mul already treats 1 and 6800 as its ends and swaps the pointer for an arrow there, while scope
// still shows 6800 and gen still shows 0 and 7800.
TEST(ScreenScale, EachScreenPlacesItsPicturesWithItsOwnOffsetsAndEnds) {
    struct Case {
        const char* what;
        ScaleGeometry geometry;
        // w is the distance from the middle to one bar. At 0 no bars are shown, and neither are
        // bars too wide for the scale, as 5000 is on mul.
        double p, w;
        bool pointer;
        double pointerLeft; // when shown
        bool bars;
        double leftBar, rightBar; // when shown
        bool leftArrow, rightArrow;
        // The position is held to the ends: 6801 on scope comes back as 6800, and -1 on gen comes
        // back as 1, not 0.
        double position;
    };
    // Scope and gen change their offset with the side: scope adds 300 at 3400 but 250 at 3000. Gen
    // at 3000 adds 200 for the pointer and 250 for the bars, so w = 100 gives 3200 between 3150
    // and 3350.
    const ScaleGeometry mul = runval::MulFormScaleGeometry(), value = runval::ValueFormScaleGeometry(),
                        scope = runval::ScopeFormScaleGeometry(), gen = runval::GenFormScaleGeometry();
    const Case cases[] = {
        {"calibrator at the nominal", mul, 3400, 0, true, 3780, false, 0, 0, false, false, 3400},
        {"calibrator at 120 % of spec", mul, 5428, 100, true, 5808, true, 5708, 5908, false, false, 5428},
        {"calibrator at its low end", mul, 1, 100, false, 0, true, 281, 481, true, false, 1},
        {"calibrator at its high end", mul, 6800, 0, false, 0, false, 0, 0, false, true, 6800},
        {"manual value at the nominal", value, 3500, 0, true, 3780, false, 0, 0, false, false, 3500},
        {"oscilloscope right of the centre", scope, 3400, 50, true, 3700, true, 3650, 3750, false, false,
         3400},
        {"oscilloscope left of the centre", scope, 3000, 50, true, 3250, true, 3200, 3300, false, false,
         3000},
        {"oscilloscope at 6800 is still on", scope, 6800, 0, true, 7100, false, 0, 0, false, false, 6800},
        {"oscilloscope beyond 6800", scope, 6801, 0, false, 0, false, 0, 0, false, true, 6800},
        {"unit-sourced at the nominal", gen, 3480, 100, true, 3780, true, 3680, 3880, false, false, 3480},
        {"unit-sourced left: bars 250, pointer 200", gen, 3000, 100, true, 3200, true, 3150, 3350, false,
         false, 3000},
        {"unit-sourced at 0 is still on", gen, 0, 0, true, 200, false, 0, 0, false, false, 0},
        {"unit-sourced below 0", gen, -1, 0, false, 0, false, 0, 0, true, false, 1},
        {"unit-sourced at 7800 is still on", gen, 7800, 0, true, 8100, false, 0, 0, false, false, 7800},
        {"unit-sourced beyond 7800", gen, 7801, 0, false, 0, false, 0, 0, false, true, 7800},
        {"bars too wide to show", mul, 3400, 5000, true, 3780, false, 0, 0, false, false, 3400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScaleView v = runval::ScreenScale(c.p, c.w, false, c.geometry);
        EXPECT_EQ(v.pointerShown, c.pointer);
        if (c.pointer) {
            EXPECT_DOUBLE_EQ(v.pointerLeft, c.pointerLeft);
        }
        EXPECT_EQ(v.barsShown, c.bars);
        // Bars don't depend on the pointer: at the low end of mul they are shown while the pointer
        // is hidden.
        if (c.bars) {
            EXPECT_DOUBLE_EQ(v.leftBar, c.leftBar);
            EXPECT_DOUBLE_EQ(v.rightBar, c.rightBar);
        }
        EXPECT_EQ(v.leftArrow, c.leftArrow);
        EXPECT_EQ(v.rightArrow, c.rightArrow);
        EXPECT_DOUBLE_EQ(v.position, c.position);
    }
    EXPECT_FALSE(runval::ScreenScale(3400, 0, true, mul).pointerShown) << "a hidden pointer stays hidden";
}

} // namespace
