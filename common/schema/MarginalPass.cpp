#include "common/schema/MarginalPass.h"

#include "common/text/NumberReading.h"

#include <cmath>

namespace common::schema {

std::optional<int> marginalPassLimit(const std::optional<QString>& stored) {
    const text::NumberReading read = text::ReadStoredNumber(stored.value_or(QString()));
    if (read.kind == text::NumberReading::Kind::None)
        return std::nullopt;
    // A number that cannot be read whole, or lies outside 0 to 100, sets no band.
    if (!read.whole() || !(read.value >= 0 && read.value <= 100))
        return kNoMarginalBand;
    return static_cast<int>(std::nearbyint(read.value));
}

int marginalPassInForce(const std::optional<QString>& stored) {
    return marginalPassLimit(stored).value_or(kNoMarginalBand);
}

} // namespace common::schema
