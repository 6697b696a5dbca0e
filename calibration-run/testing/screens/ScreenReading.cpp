#include "calibration-run/testing/screens/ScreenReading.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/testing/screens/ScreenBasics.h"

namespace runval {

ScreenReading::ScreenReading(const RunContext& run, const ScaleGeometry& geometry)
    : run_(run), geometry_(geometry) {}

void ScreenReading::take(const QString& liveText) {
    liveReading_ = liveText;
    hasReading_ = true;
}

JudgedResult ScreenReading::result() const {
    return JudgedResultOf(run_.Screen, run_.CurrentTest, verdict_);
}

double ScreenReading::perSpec() const {
    return run_.Screen.PerSpec;
}

ScaleView ScreenReading::scale() const {
    return ScreenScale(run_.Screen.PointerPosition, run_.Screen.UncertaintyHalfWidth, !hasReading_,
                       geometry_);
}

QString ScreenReading::liveListLine() const {
    return CurrentLiveLine(run_, liveReading_);
}

} // namespace runval
