/*
 * Keeps the one reading a screen holds and answers from it: take() stores its list text, the
 * judged letter follows, and result(), scale() and liveListLine() work their answers out afresh
 * from the run and the screen's values at each call.
 */
#include "calibration-run/testing/screens/ScreenReading.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ScreenBasics.h"

namespace runval {

// Keeps references to the run and the values, so both must outlive it.
ScreenReading::ScreenReading(const TestRun& run, const ScreenValues& values, const ScaleGeometry& geometry)
    : run_(run), values_(values), geometry_(geometry) {}

void ScreenReading::take(const QString& liveText) {
    liveReading_ = liveText;
    hasReading_ = true;
}

JudgedResult ScreenReading::result() const {
    return JudgedResultOf(values_, run_.CurrentTest, verdict_);
}

double ScreenReading::perSpec() const {
    return values_.PerSpec;
}

ScaleView ScreenReading::scale() const {
    return ScreenScale(values_.PointerPosition, values_.UncertaintyHalfWidth, !hasReading_, geometry_);
}

QString ScreenReading::liveListLine() const {
    return CurrentLiveLine(run_, values_, liveReading_);
}

} // namespace runval
