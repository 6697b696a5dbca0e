#pragma once
// The figures of an uncertainty budget: engineering prefixes, the display form of a value
// in a unit, the rounding of the result text and the units of a test and of a standard's
// line. Every figure is written and read with a decimal point, whatever the locale, so
// that a result text reads back as the number it shows.

#include <QString>

namespace runval::uncertainty {

struct Prefix {
    QString letter; // "", "m", "u", "k" ...
    double factor = 0;
};

// The prefix rule of one calculation: the prefix of a value from 1e-18 up; a smaller value
// (zero and negative values included) keeps the prefix chosen last (at first: no letter,
// factor 0).
class PrefixRule {
public:
    Prefix choose(double y);
    const Prefix& last() const { return last_; }

private:
    Prefix last_;
};

// x divided by the prefix factor of y, one decimal, then the prefix letter and the unit
// ("100.5uV"). A factor of 0 shows x unscaled.
QString displayForm(double x, const Prefix& prefix, const QString& unit);
QString displayForm(double x, double y, const QString& unit, PrefixRule& rule);

// The value of an engineering text in base units ("10uV" gives 1e-5; a plain number is
// itself).
double engValue(const QString& text);

// Rounds the number at the start of `text` to two significant digits for figures from 1 to
// 1000 (more decimals below, fewer above) and keeps what follows it: "12.3mV" gives "12mV",
// "0.0123" gives "0.012".
QString FormatUncertainty(const QString& text);

// The display unit of a unit character: "C" is "°C", "z" is "Hz", "M" is "RPM".
QString mapUnit(QChar unit);
// The unit of a test value: its last character, or the one before a trailing "4"
// (four-wire), mapped.
QString testUnit(const QString& testValue);
// A test value without its leading number: "10.000mV" gives "mV"; a trailing "4" goes.
QString unitPart(const QString& testValue);

} // namespace runval::uncertainty
