/*
 * Works out a test's total accuracy and the current of a power test from the texts typed for them,
 * keeping no state between calls. For the accuracy, the terms are rewritten as whole numbers,
 * split into number and unit, scaled by the unit's prefix letter where units count, and summed;
 * the sum is then divided by the prefix chosen for display and formatted. A term that cannot be
 * read whole ends the calculation before any sum. For the power test, the current follows from
 * power, voltage and phase, and its displayed value decides which band supplies the caption and
 * the error lines.
 */
#include "procedure-editor/editor/core/TotalAccuracy.h"

#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/ValueScanning.h"

#include <array>
#include <cmath>

namespace stenrow {

namespace {

// A stored term's number, read whole (0 for a text without one).
double termNumber(const QString& text) {
    return common::text::ReadStoredNumber(text).value;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A typed text split into its number and unit, scanning back from the end.
struct Split {
    QString number;
    QString unit;
};

// The test value: "R4" loses its "4"; the unit is trimmed after each character moved into it;
// a digit, "," or "." ends the unit.
Split splitValue(const QString& typed) {
    // The blank put in front marks the start: the loop stops when only it remains, and a text that
    // is all unit gets "0" as its number. "10 mV" gives " 10" and "mV"; "100R4" first becomes
    // "100R" and gives " 100" and "R".
    QString text = QLatin1Char(' ') + typed;
    if (text.endsWith(QLatin1String("R4")))
        text.chop(1);
    Split out;
    while (text != QLatin1String(" ") && !text.isEmpty()) {
        const QChar last = text.back();
        if (isDigit(last) || last == u',' || last == u'.')
            break;
        out.unit = QString(last + out.unit).trimmed();
        text.chop(1);
    }
    out.number = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
    return out;
}

// The range and the zero term: only a digit ends the unit, which keeps its characters as
// collected (a blank between number and unit stays at its front).
Split splitTerm(const QString& typed) {
    QString text = QLatin1Char(' ') + typed;
    Split out;
    while (text != QLatin1String(" ") && !text.isEmpty()) {
        const QChar last = text.back();
        if (isDigit(last))
            break;
        out.unit.prepend(last);
        text.chop(1);
    }
    out.number = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
    return out;
}

// The factor of a prefix letter (upper and lower case distinct); 0 for a letter that is none.
double prefixFactor(QChar letter) {
    // A factor of 1 is taken as "no prefix" and turned into 0, so that callers can test for it. It
    // never reaches a product: unitMultiplier turns it back into 1.
    const double f = UnitPrefixFactor(QString(letter));
    return f == 1 ? 0 : f;
}

double unitMultiplier(const QString& unit, bool unitsIgnored) {
    if (unitsIgnored)
        return 1;
    const QString u = unit.trimmed();
    // Only the first character of the trimmed unit counts. An empty unit, or one whose first
    // letter is no prefix, leaves the number as it is.
    const double f = u.isEmpty() ? 0 : prefixFactor(u.front());
    return f == 0 ? 1 : f;
}

// |multiplier x number|; a number past single precision's range gives 0.
double term(const Split& split, bool unitsIgnored) {
    const double number = termNumber(split.number);
    // The limit applies to the number before its prefix is counted in. The 0 drops this term from
    // the sum but does not stop the calculation.
    if (std::abs(number) > 1e38)
        return 0;
    return std::abs(unitMultiplier(split.unit, unitsIgnored) * number);
}

bool usesCounts(const QString& type) {
    // The same test guards both the working out and the adding of the counts term, so a type added
    // here takes part in both.
    return type == u"2" || type == u"4" || type == u"7" || type == u"A";
}

int wholeNumber(const QString& text) {
    // The fraction is cut off, and a number that does not fit between these limits counts as 0.
    return common::text::ReadStoredNumber(text).truncated<int>({-999999999, 999999999}).value_or(0);
}

struct PrefixRow {
    double threshold;
    const char* prefix;
};
// Must stay in falling order: the search takes the first threshold the total reaches, and that
// threshold is also the divisor. A total of 0.051 passes over 1 and stops at 1e-3, giving 51 with
// "m".
constexpr std::array<PrefixRow, 13> kAutoPrefixes{{{1e18, "E"},
                                                   {1e15, "P"},
                                                   {1e12, "T"},
                                                   {1e9, "G"},
                                                   {1e6, "M"},
                                                   {1e3, "k"},
                                                   {1, ""},
                                                   {1e-3, "m"},
                                                   {1e-6, "u"},
                                                   {1e-9, "n"},
                                                   {1e-12, "p"},
                                                   {1e-15, "f"},
                                                   {1e-18, "a"}}};

// Decimals grow as the value shrinks, so that small results keep their digits: 0.05 gets three.
// With auto units, dividing by a threshold the total has reached gives at least 1, so one decimal
// is enough.
QString patternFor(double ratio, bool autoUnits) {
    if (autoUnits || ratio >= 1)
        return QStringLiteral("0000000000.0");
    if (ratio >= 0.1)
        return QStringLiteral("0000000000.00");
    if (ratio >= 0.01)
        return QStringLiteral("0000000000.000");
    if (ratio >= 0.001)
        return QStringLiteral("0000000000.0000");
    if (ratio >= 0.0001)
        return QStringLiteral("0000000000.00000");
    return QStringLiteral("0000000000.000000");
}

// The number written with "." whatever the user's locale: leading zeros down to one before
// the point, a trailing ".0" dropped.
QString numberText(double value, const QString& pattern) {
    QString text = common::text::FormatNumber(value, pattern, QLocale::c());
    const bool minus = text.startsWith(QLatin1Char('-'));
    // The sign comes off so that the trimming of zeros starts at the digits. It is put back below
    // only for a number other than 0, so a small negative value that is rounded away gives "0" and
    // not "-0".
    if (minus)
        text.remove(0, 1);
    qsizetype zeros = 0;
    // Stops one zero short of the point: "0000000000.050" becomes "0.050", and "0000000051.0"
    // becomes "51.0", then "51".
    while (zeros + 1 < text.size() && text[zeros] == u'0' && text[zeros + 1] != u'.')
        ++zeros;
    text.remove(0, zeros);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    if (minus && termNumber(text) != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

// The value, range and zero terms enter the sum without their signs; percentages keep theirs until
// the total is made positive. Only a "-" at the start of the zero term makes the result negative
// again.
TotalAccuracy CalcTotalAccuracy(const AccuracyTerms& typedTerms) {
    TotalAccuracy out;
    const QString type = typedTerms.testType.trimmed();
    if (type.isEmpty() || type == u"1" || type == u"5" || type == u"6")
        return out;
    out.applies = true;
    // A term whose number groups its digits (an older procedure's "1,000.5V") is read whole; one
    // that cannot be read whole gives no total, never one worked out from a part of it.
    AccuracyTerms terms = typedTerms;
    // The pointers refer to the local copy, so the caller's terms stay as typed. A text that is
    // neither refused nor whole is left alone.
    for (QString* term : {&terms.testValue, &terms.pctReading, &terms.range, &terms.pctFullScale, &terms.zero,
                          &terms.counts}) {
        const common::text::NumberReading read = common::text::ReadStoredNumber(*term);
        if (read.refused())
            return out;
        if (read.whole())
            *term = read.stored();
    }
    if (terms.testValue.contains(QLatin1Char('%'))) {
        out.error = AccuracyError{QStringLiteral("Accuracy calculation error"),
                                  QStringLiteral("Use of the '%' symbol is not permitted.")};
        return out;
    }
    const bool general = type == u"4";
    const bool unitsIgnored = general && !terms.autoUnits;

    const Split value = splitValue(terms.testValue);
    const Split zero = splitTerm(terms.zero);
    const Split range = splitTerm(terms.range);

    const double valueTerm = term(value, unitsIgnored);
    const double rangeTerm = common::text::ToSingle(term(range, unitsIgnored));
    const double zeroTerm = common::text::ToSingle(term(zero, unitsIgnored));

    double countsTerm = 0;
    const bool valueNonZero = termNumber(value.number) != 0;
    const bool rangeNonZero = termNumber(range.number) != 0;
    // Counts need a number of decimals and a value or range other than 0, because the resolution
    // is worked out from one of those two texts. The value is preferred; the range stands in when
    // the value is 0.
    if (usesCounts(type) && !terms.counts.trimmed().isEmpty() &&
        (!terms.valueDecimals.trimmed().isEmpty() || !terms.readingDecimals.trimmed().isEmpty()) &&
        (valueNonZero || rangeNonZero)) {
        const int decimals = wholeNumber(terms.readingDecimals.trimmed().isEmpty() ? terms.valueDecimals
                                                                                   : terms.readingDecimals);
        const int counts = wholeNumber(terms.counts);
        QString text = valueNonZero ? terms.testValue : terms.range;
        // The unit is left out so that its prefix cannot scale the counts while the other terms
        // are bare numbers.
        if (unitsIgnored)
            text = (valueNonZero ? value.number : range.number).trimmed();
        countsTerm = std::abs(ScaledResolution(text, decimals, counts));
    }

    const double pctReading = termNumber(terms.pctReading);
    const double pctFullScale = termNumber(terms.pctFullScale);
    double total = 0;
    // For "10V" with 0.5 % of reading and a zero term of "1mV": 10 / 100 x 0.5 = 0.05, plus 0.001,
    // gives 0.051.
    if (valueTerm != 0 && pctReading != 0)
        total = valueTerm / 100 * pctReading;
    if (rangeTerm != 0 && pctFullScale != 0)
        total += rangeTerm / 100 * pctFullScale;
    total += zeroTerm;
    if (usesCounts(type))
        total += countsTerm;
    // Display counts cannot make a total by themselves.
    if (valueTerm == 0 && rangeTerm == 0 && zeroTerm == 0)
        total = 0;
    total = std::abs(total);
    // An overflowing sum becomes 0, which ends below in an empty accuracy.
    if (!std::isfinite(total))
        total = 0;

    QString prefix;
    double divisor = 1;
    if (terms.autoUnits) {
        // This divisor remains only for a total below the last threshold, 1e-18; otherwise the
        // loop replaces it.
        divisor = unitMultiplier(zero.unit, false);
        for (const PrefixRow& row : kAutoPrefixes) {
            if (total >= row.threshold) {
                prefix = QString::fromLatin1(row.prefix);
                divisor = row.threshold;
                break;
            }
        }
    } else if (!general && !zero.unit.isEmpty()) {
        // "1mV" lends its "m", so 0.051 is shown as 51. In "1 mV" the unit starts with a blank and
        // lends no prefix: the total then stays undivided.
        const double f = prefixFactor(zero.unit.front());
        if (f != 0) {
            prefix = zero.unit.front();
            divisor = f;
        }
    }
    // Comes after the choice of prefix, because the thresholds are compared with a positive total.
    if (terms.zero.startsWith(QLatin1Char('-')))
        total = -total;

    const double shown = total / divisor;
    const QString number = numberText(shown, patternFor(std::abs(shown), terms.autoUnits));
    // Tests the number as written, so a total too small for the pattern's decimals also gives an
    // empty accuracy.
    if (termNumber(number) == 0)
        return out;
    // For "10mV" with 2 % of reading the bare numbers give 0.2, written "0.20mV".
    if (unitsIgnored) {
        out.accuracy = number + value.unit;
    } else {
        // The chosen prefix takes the place of the value's own: 51 with "m" and a unit of "kV"
        // gives "51mV". A unit starting with "a" is written whole.
        const bool prefixed =
            !value.unit.isEmpty() && value.unit.front() != u'a' && prefixFactor(value.unit.front()) != 0;
        out.accuracy = number + prefix + (prefixed ? value.unit.mid(1) : value.unit);
    }
    return out;
}

// Solves power = voltage x current x cos(phase) for the current: 1000 W at 240 V and 0 degrees
// gives 4.167 A. Missing terms, a power of 0 or a voltage not above 0 return the empty result,
// with keepCaption still false.
PowerCurrent CalcPowerI(const PowerTerms& terms, const common::lang::LanguageTable& language,
                        bool languageInUse) {
    PowerCurrent out;
    const QString value = terms.testValue.trimmed();
    if (value.isEmpty() || termNumber(value) == 0 || terms.voltage.trimmed().isEmpty() ||
        termNumber(terms.voltage) <= 0 || terms.phase.trimmed().isEmpty())
        return out;
    out.keepCaption = languageInUse && !language.loaded();
    const double volts = SplitValueUnits(terms.voltage).number;
    const double watts = SplitValueUnits(value).number;
    const double phase = termNumber(terms.phase);
    // std::cos takes radians, hence the conversion. Beyond 90 degrees the cosine is negative; the
    // absolute value taken below removes that sign.
    const float amps =
        static_cast<float>(std::abs(watts) / (volts * std::cos(phase * 3.14159265358979 / 180)));
    const QString pattern = QStringLiteral("##0.0##");
    // Cut to three decimals, as shown.
    double current = std::isfinite(amps)
                         ? std::abs(termNumber(common::text::FormatNumber(amps, pattern, QLocale::c())))
                         : HUGE_VAL;
    // HUGE_VAL stands for a current that is not finite and lands in the too-high band below, while
    // the caller gets 0 and never an infinity.
    out.current = std::isfinite(current) ? current : 0;
    const QString currentText =
        std::isfinite(current) ? common::text::FormatNumber(current, pattern, QLocale::c()) + QLatin1Char('A')
                               : QString();
    const QChar br = common::CR;
    // The bands compare the number as displayed, so caption and verdict agree: 20.0004 is shown as
    // 20.0 and needs no coil. Exactly 2 and 20 belong to the band without a coil, 1000 to the one
    // with it.
    if (current < 2) {
        out.caption = language.text(QStringLiteral("TooLow"), QStringLiteral("CURRENT TOO LOW"));
        out.errorLines =
            language.text(QStringLiteral("PMsg2"),
                          QStringLiteral("    * Power current required is below the 2A minimum")) +
            br;
    } else if (current <= 20) {
        out.caption = currentText;
    } else if (current <= 1000) {
        out.caption = currentText + br +
                      language.text(QStringLiteral("Coil Required"), QStringLiteral("[Coil Required]"));
        // The caption mentions the coil throughout this band; the error lines are added only while
        // no turns are entered.
        if (terms.coilTurns.isEmpty())
            out.errorLines = language.text(QStringLiteral("PMsg1"),
                                           QStringLiteral("    * Power current is >20A") + br +
                                               QStringLiteral("      > Use clamp coil by setting number of "
                                                              "coil turns") +
                                               br + QStringLiteral("      > or adjust settings")) +
                             br;
    } else {
        out.caption = language.text(QStringLiteral("TooHigh"), QStringLiteral("CURRENT TOO HIGH"));
        out.errorLines =
            language.text(QStringLiteral("PMsg3"),
                          QStringLiteral("    * Power current required is above the 1000A maximum")) +
            br;
    }
    return out;
}

} // namespace stenrow
