/*
 * Works out two things from a test's stored texts: its tolerances as plain numbers with a unit,
 * and which calibrator check a yes/no test asks for, found by phrases in its title.
 */
#include "calibration-run/context/CurrentTest.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

TestLimits TestLimitsOf(const QString& plusLimitText, const QString& minusLimitText) {
    const common::text::NumberReading upper = common::text::ReadStoredNumber(plusLimitText);
    const common::text::NumberReading lower = common::text::ReadStoredNumber(minusLimitText);
    TestLimits limits;
    // A prefix that takes a tolerance past any double gives none.
    limits.UpperTolerance = std::isfinite(upper.scaled()) ? upper.scaled() : 0;
    limits.LowerTolerance = std::isfinite(lower.scaled()) ? lower.scaled() : 0;
    // The unit comes from the upper limit alone, by way of UnitOf() when that text could not be
    // read whole.
    limits.ToleranceUnit = upper.whole() ? upper.unit() : common::text::UnitOf(plusLimitText);
    return limits;
}

YesNoCheck CurrentTestData::yesNoCheck() const {
    if (kind() != common::schema::TestKind::YesNo)
        return YesNoCheck::None;
    const QString title = Title.toLower();
    // Tested first, so a title naming both checks counts as the beeper.
    if (title.contains(QLatin1String("continuity bleeper")) ||
        title.contains(QLatin1String("continuity beeper")))
        return YesNoCheck::ContinuityBeeper;
    if (title.contains(QLatin1String("diode test")))
        return YesNoCheck::DiodeTest;
    return YesNoCheck::None;
}

} // namespace runval
