#pragma once
// The laboratory's marginal-pass limit (INITIALIZE.MARGINAL_PASS): a passing reading at or
// above this per cent of its specification is judged "Marginal Pass". One reading of the
// stored text serves the run, which judges by it, and the setup program, which shows it.

#include <optional>
#include <QString>

namespace common::schema {

// The limit that gives no marginal band: every reading within its specification passes.
inline constexpr int kNoMarginalBand = 100;

// The limit a stored text sets, 0 to 100: its number (ReadStoredNumber) rounded to a whole one,
// a number below 0 or above 100, or one that cannot be read whole, giving 100. nullopt when it
// sets none: Null, blank, or a text that does not begin with a number (a laboratory made anew
// leaves the field empty).
std::optional<int> marginalPassLimit(const std::optional<QString>& stored);

// The limit the run judges by: the one set, else no marginal band.
int marginalPassInForce(const std::optional<QString>& stored);

} // namespace common::schema
