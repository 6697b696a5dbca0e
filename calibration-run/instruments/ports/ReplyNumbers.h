#pragma once
// The number in an instrument's reply: a protocol's number, as the instruments write it, never a
// typed or stored text (common::text::ReadTypedNumber and ReadStoredNumber read those). The
// drivers read their replies' numbers here, and only their replies'.

#include <optional>
#include <QStringView>

namespace runval {

// The number at the start of a reply (blanks before it skipped): a sign, digits with one decimal
// sign ("." or, where an instrument answers so, the first ","), an exponent by E or D; read up
// to the first character that cannot continue it (a unit, a separator such as the "," between
// two values, the line end). A number past a double is the largest double of its sign, which
// the screens take as the overload. Nullopt when the reply does not begin with a number.
std::optional<double> ReplyNumber(QStringView reply);
// The same, 0 for a reply that does not begin with a number.
double ReplyValue(QStringView reply);

} // namespace runval
