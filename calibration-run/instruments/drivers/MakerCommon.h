#pragma once
// What the maker's calibrators share: their acknowledgement, the number form of their
// command tokens and the refusal a driver gives instead of sending a token sequence.

#include <QString>
#include <QStringList>

namespace runval {

// A reply the calibrator finished with its acknowledgement "*0" CR LF.
bool acknowledged(const QString& reply);
// The refusal "*1" CR LF.
bool refused(const QString& reply);

// A number as the calibrators read it in a token: plain decimal with a point whatever the
// locale, at most 15 significant digits, never an exponent, no trailing zeros ("1.5", "-10",
// "0.00002", "150").
QString plainNumber(double value);

// The temperatures a calibrator simulates for the thermocouple functions 13 to 20 (types K,
// J, B, E, N, R, S, T), limits inclusive, with the multi-product calibrator's type token.
struct ThermocoupleRange {
    int function;
    char type;             // the thermocouple's letter ('K')
    const char* typeToken; // the multi-product calibrator's token ("L1")
    double min;
    double max;
};
// The range of a thermocouple function; null for any other function.
const ThermocoupleRange* thermocoupleRange(int function);
// The limits as the refusals show them: "Min = -140°C : Max = 1340°C".
QString thermocoupleLimitText(const ThermocoupleRange& range);

// The token sequence of one output, or the reason it cannot be set.
struct TokenPlan {
    QStringList tokens;
    bool valid = true;
    QString reason;
};

} // namespace runval
