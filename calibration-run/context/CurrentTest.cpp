#include "calibration-run/context/CurrentTest.h"

#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

TestLimits TestLimitsOf(const QString& plusLimitText, const QString& minusLimitText) {
    TestLimits limits;
    limits.UpperTolerance = common::text::ParseEngValue(plusLimitText, limits.ToleranceUnit);
    QString lowerUnit;
    limits.LowerTolerance = common::text::ParseEngValue(minusLimitText, lowerUnit);
    if (!std::isfinite(limits.UpperTolerance))
        limits.UpperTolerance = 0;
    if (!std::isfinite(limits.LowerTolerance))
        limits.LowerTolerance = 0;
    return limits;
}

YesNoCheck CurrentTestData::yesNoCheck() const {
    if (kind() != common::schema::TestKind::YesNo)
        return YesNoCheck::None;
    const QString title = Title.toLower();
    if (title.contains(QLatin1String("continuity bleeper")) ||
        title.contains(QLatin1String("continuity beeper")))
        return YesNoCheck::ContinuityBeeper;
    if (title.contains(QLatin1String("diode test")))
        return YesNoCheck::DiodeTest;
    return YesNoCheck::None;
}

} // namespace runval
