#pragma once
// The word a typed text that is no number of the desktop's locale is refused with, as a box's
// line ends with it: the reader's own (common::text::ReadTypedNumber, a unit allowed after the
// number). Tests build the lines they expect with it, so that they hold in every locale.
#include "common/text/NumberReading.h"

#include <QString>

namespace testsupport {

inline QString TypedRefusal(const QString& typed) {
    return common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit).refusal();
}

} // namespace testsupport
