#pragma once
// Whole numbers from numbers read out of stored or outside text. A cast of a double to an
// integer type is undefined when the value is not finite or lies outside the type's range
// (a FREQUENCY of thirty digits, a tolerance of 1e30, a field that reads as "nan"): every such
// conversion goes through checkedInteger, and the caller says what becomes of the record
// whose field holds no usable number, naming the record and the field. A field with a natural
// range (decimal places, a count, an index, a byte) states it in a WholeRange and is read with
// it: a number of the type but outside the field's sense (a NUMBER_OF_DECIMAL_PLACES of
// -2147483648) is refused where it is read, as one no integer holds.

#include <cmath>
#include <limits>
#include <optional>
#include <QString>
#include <type_traits>

namespace common::text {

// `value` truncated toward zero, as a cast takes it, when it is finite and the truncated
// value lies within T's range; nullopt otherwise.
template <class T> std::optional<T> checkedInteger(double value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // Both bounds are powers of two (or zero) and so exact as doubles: the lowest value of T,
    // and one past its highest.
    const double lowest = static_cast<double>(std::numeric_limits<T>::min());
    const double pastHighest = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (whole < lowest || whole >= pastHighest)
        return std::nullopt;
    return static_cast<T>(whole);
}

// The whole numbers a field makes sense with, both ends included.
template <class T> struct WholeRange {
    T lowest;
    T highest;
};

// `value` truncated toward zero, as above, when it lies within `range`; nullopt otherwise.
template <class T> std::optional<T> checkedInteger(double value, WholeRange<T> range) {
    const std::optional<T> whole = checkedInteger<T>(value);
    if (!whole || *whole < range.lowest || *whole > range.highest)
        return std::nullopt;
    return whole;
}

// The sentence a box or list gives for a stored field whose number no whole number can hold:
// `The field FREQUENCY of test 12 holds "1e30", which is not a number that can be used here.`
// `record` names the record ("test 12", "the calibration record of job 1234").
QString unusableNumberText(const QString& record, const QString& field, const QString& text);
// The same for a field with a range:
// `The field NUMBER_OF_DECIMAL_PLACES of test 12 holds "-2", which is not a whole number from 0 to 8.`
QString unusableNumberText(const QString& record, const QString& field, const QString& text,
                           WholeRange<long long> range);
template <class T>
QString unusableNumberText(const QString& record, const QString& field, const QString& text,
                           WholeRange<T> range) {
    return unusableNumberText(
        record, field, text,
        WholeRange<long long>{static_cast<long long>(range.lowest), static_cast<long long>(range.highest)});
}

// The run-time error a number gives where it cannot be used, as the run's error boxes number
// and word it ("Error 6 : Overflow in ..."): 13 "Type mismatch" for one that is not a number,
// 6 "Overflow" for any other (infinite, or past the type that holds it).
struct NumberError {
    int number = 0;
    QString description;
};
NumberError nonFiniteError(double value);
// The place of a stored field for such a box: `test 5, field NUMBER_OF_DECIMAL_PLACES = "-2"`.
QString fieldPlace(const QString& record, const QString& field, const QString& text);
// The error of a field read as a whole number at `place` (fieldPlace) that no whole number of
// its range holds: 6 "Out of range 0 to 8 in <place>" for a whole number outside `range`,
// else the error of nonFiniteError followed by " in <place>".
NumberError wholeNumberError(double value, const QString& place, std::optional<WholeRange<int>> range);

} // namespace common::text
