#include "common/schema/MarginalPass.h"

#include "common/text/EngValue.h"

#include <cmath>

namespace common::schema {

namespace {

// The text begins with a number as LeadingNumberValue reads it: a sign, then a digit or a
// decimal point and a digit.
bool beginsWithNumber(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.'))
        ++i;
    return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

} // namespace

std::optional<int> marginalPassLimit(const std::optional<QString>& stored) {
    const QString text = stored.value_or(QString()).trimmed();
    if (!beginsWithNumber(text))
        return std::nullopt;
    const double value = text::LeadingNumberValue(text);
    if (!(value >= 0 && value <= 100)) // a number past any double too
        return kNoMarginalBand;
    return static_cast<int>(std::nearbyint(value));
}

int marginalPassInForce(const std::optional<QString>& stored) {
    return marginalPassLimit(stored).value_or(kNoMarginalBand);
}

} // namespace common::schema
