#include "common/text/EngValue.h"

#include "common/text/LocaleNumber.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <QDate>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <utility>

namespace common::text {

namespace {

// ---------------------------------------------------------------------------------------
// A decimal number as digits: value = 0.d0 d1 d2 ... x 10^exponent. Rounding works on these
// digits, so that 2.675 rounds as the text reads and not as its nearest binary value.
// ---------------------------------------------------------------------------------------
constexpr int kMaxDigits = 40;
constexpr int kSignificant = 15;

struct Decimal {
    bool negative = false;
    int count = 0; // significant digits held; 0 means zero
    int exponent = 0;
    std::array<char, kMaxDigits> digits{};

    bool isZero() const { return count == 0; }
    int digitAt(int i) const { return (i >= 0 && i < count) ? digits[static_cast<size_t>(i)] : 0; }
    void trim() {
        while (count > 0 && digits[static_cast<size_t>(count - 1)] == 0)
            --count;
        if (count == 0)
            exponent = 0;
    }
};

// Drops the digits from `keep` on; `up` adds one unit in the last kept place.
void cutAt(Decimal& d, int keep, bool up) {
    if (keep >= d.count)
        return;
    if (keep < 0) {
        d.count = 0;
        d.exponent = 0;
        return;
    }
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == 9) {
            d.digits[static_cast<size_t>(i)] = 0;
            --i;
        }
        if (i < 0) {
            d.digits[0] = 1;
            d.count = 1;
            d.exponent += 1;
            return;
        }
        ++d.digits[static_cast<size_t>(i)];
        d.count = i + 1;
    }
    d.trim();
}

// Rounds half away from zero, keeping `keep` leading digits.
void roundDigitsHalfAway(Decimal& d, int keep) {
    if (keep < 0) {
        cutAt(d, -1, false);
        return;
    }
    cutAt(d, keep, d.digitAt(keep) >= 5);
}

void roundDigitsHalfEven(Decimal& d, int keep) {
    if (keep < 0) {
        cutAt(d, -1, false);
        return;
    }
    if (keep >= d.count)
        return;
    const int next = d.digitAt(keep);
    bool up = next > 5;
    if (next == 5) {
        bool rest = false;
        for (int i = keep + 1; i < d.count; ++i)
            rest = rest || d.digitAt(i) != 0;
        up = rest || (d.digitAt(keep - 1) % 2 == 1);
    }
    cutAt(d, keep, up);
}

void roundDecimalsHalfAway(Decimal& d, int decimals) {
    roundDigitsHalfAway(d, d.exponent + decimals);
}

// The double's 15 significant digits, as the programs have always shown a double.
Decimal fromDouble(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0)
        return d;
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificant - 1);
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    int exp10 = 0;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < kMaxDigits)
            d.digits[static_cast<size_t>(d.count++)] = static_cast<char>(*p - '0');
    }
    if (p < res.ptr && *p == 'e') {
        ++p;
        if (*p == '+')
            ++p;
        std::from_chars(p, res.ptr, exp10);
    }
    d.exponent = exp10 + 1;
    d.trim();
    return d;
}

double toDouble(const Decimal& d) {
    if (d.isZero())
        return 0.0;
    char buf[kMaxDigits + 16];
    char* p = buf;
    if (d.negative)
        *p++ = '-';
    for (int i = 0; i < d.count; ++i)
        *p++ = static_cast<char>('0' + d.digits[static_cast<size_t>(i)]);
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, d.exponent - d.count).ptr;
    double v = 0;
    const auto res = std::from_chars(buf, p, v);
    if (res.ec == std::errc::result_out_of_range)
        return d.exponent > 0
                   ? (d.negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max())
                   : 0.0;
    return v;
}

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Reads a whole number text: optional sign, digits with one decimal sign (`point`, or the
// character at `altPoint`), optional exponent (E or e, optional sign, digits). False when
// anything else is in the text or no digit is.
bool parseDecimal(QStringView s, QChar point, qsizetype altPoint, Decimal& out) {
    out = Decimal{};
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        out.negative = s[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    int intDigits = 0; // digits before the point, leading zeros excluded
    int leadingFractionZeros = 0;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            anyDigit = true;
            const char v = static_cast<char>(c.unicode() - u'0');
            if (out.count == 0 && v == 0) {
                if (seenPoint)
                    ++leadingFractionZeros;
                continue;
            }
            if (out.count < kMaxDigits)
                out.digits[static_cast<size_t>(out.count++)] = v;
            if (!seenPoint)
                ++intDigits;
        } else if (!seenPoint && (c == point || i == altPoint)) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    long long exp10 = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == u'-' || s[i] == u'+')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        if (i >= n || !isDigit(s[i]))
            return false;
        for (; i < n && isDigit(s[i]); ++i)
            exp10 = std::min<long long>(exp10 * 10 + (s[i].unicode() - u'0'), 100000);
        if (expNegative)
            exp10 = -exp10;
    }
    if (i != n)
        return false;
    out.exponent = static_cast<int>((intDigits > 0 ? intDigits : -leadingFractionZeros) + exp10);
    out.trim();
    return true;
}

// ---------------------------------------------------------------------------------------
// Output buffer: characters gathered on the stack, one QString at the end.
// ---------------------------------------------------------------------------------------
using Buffer = QVarLengthArray<QChar, 64>;

void append(Buffer& b, QStringView s) {
    for (QChar c : s)
        b.append(c);
}
void appendLatin1(Buffer& b, const char* s) {
    for (; *s; ++s)
        b.append(QLatin1Char(*s));
}
QString toQString(const Buffer& b) {
    return QString(b.constData(), b.size());
}

// General number text: up to 15 significant digits, plain between 1E-4 and 1E+15,
// otherwise "1.5E-05" style.
void writeGeneral(Buffer& out, Decimal d, QChar point) {
    roundDigitsHalfAway(d, kSignificant);
    if (d.isZero()) {
        out.append(QLatin1Char('0'));
        return;
    }
    if (d.negative)
        out.append(QLatin1Char('-'));
    const int e = d.exponent - 1; // power of ten of the first digit
    if (e < -4 || e >= kSignificant) {
        out.append(QLatin1Char(static_cast<char>('0' + d.digitAt(0))));
        if (d.count > 1) {
            out.append(point);
            for (int i = 1; i < d.count; ++i)
                out.append(QLatin1Char(static_cast<char>('0' + d.digitAt(i))));
        }
        out.append(QLatin1Char('E'));
        out.append(QLatin1Char(e < 0 ? '-' : '+'));
        const int a = std::abs(e);
        if (a < 10)
            out.append(QLatin1Char('0'));
        char buf[8];
        const auto r = std::to_chars(buf, buf + sizeof buf, a);
        for (const char* p = buf; p < r.ptr; ++p)
            out.append(QLatin1Char(*p));
        return;
    }
    if (d.exponent <= 0) {
        out.append(QLatin1Char('0'));
    } else {
        for (int i = 0; i < d.exponent; ++i)
            out.append(QLatin1Char(static_cast<char>('0' + d.digitAt(i))));
    }
    if (d.count > d.exponent) {
        out.append(point);
        for (int i = d.exponent; i < d.count; ++i)
            out.append(QLatin1Char(static_cast<char>('0' + d.digitAt(i))));
    }
}

// ---------------------------------------------------------------------------------------
// Format patterns: "0" digit or zero, "#" digit or nothing, "." decimal sign, "," group
// separator between digit places (scaling by 1000 right before the point or at the end),
// "%" percent, "E+00"/"E-00" exponent, "\x" and "..." literal text; up to three sections
// "positive;negative;zero"; the named formats "General Number", "Fixed", "Standard",
// "Percent" and "Scientific". Literal text stands before or after the number.
// ---------------------------------------------------------------------------------------
struct NumberPattern {
    QVarLengthArray<QChar, 16> prefix;
    QVarLengthArray<QChar, 16> suffix;
    int intZeros = 0;
    int intPlaces = 0;
    bool grouping = false;
    int scale = 0; // thousands
    bool point = false;
    int fracZeros = 0;
    int fracPlaces = 0;
    bool percent = false;
    bool exponent = false;
    QChar expChar = QLatin1Char('E');
    bool expPlus = false;
    int expZeros = 0;
    bool general = false;
    bool empty = true; // the section had no text at all
};

NumberPattern parseSection(QStringView s) {
    NumberPattern p;
    p.empty = s.isEmpty();
    bool seenPlace = false;
    bool inExp = false;
    int pendingCommas = 0;
    auto literal = [&](QChar c) {
        if (seenPlace)
            p.suffix.append(c);
        else
            p.prefix.append(c);
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            for (++i; i < s.size() && s[i] != u'"'; ++i)
                literal(s[i]);
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < s.size())
                literal(s[++i]);
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (inExp) {
                if (c == u'0')
                    ++p.expZeros;
            } else if (p.point) {
                ++p.fracPlaces;
                if (c == u'0')
                    p.fracZeros = p.fracPlaces;
            } else {
                if (pendingCommas > 0)
                    p.grouping = true;
                pendingCommas = 0;
                ++p.intPlaces;
                // Every place from the first "0" on is written, zero when empty.
                if (c == u'0' || p.intZeros > 0)
                    ++p.intZeros;
            }
            seenPlace = true;
            continue;
        }
        if (c == u'.' && !p.point && !inExp && p.suffix.isEmpty()) {
            p.scale += pendingCommas;
            pendingCommas = 0;
            p.point = true;
            seenPlace = true;
            continue;
        }
        if (c == u',' && seenPlace && !p.point && !inExp) {
            ++pendingCommas;
            continue;
        }
        if ((c == u'E' || c == u'e') && seenPlace && !inExp && i + 1 < s.size() &&
            (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            p.scale += pendingCommas;
            pendingCommas = 0;
            inExp = true;
            p.exponent = true;
            p.expChar = c;
            p.expPlus = s[i + 1] == u'+';
            ++i;
            continue;
        }
        if (c == u'%')
            p.percent = true;
        if (seenPlace) {
            p.scale += pendingCommas;
            pendingCommas = 0;
        }
        literal(c);
    }
    p.scale += pendingCommas;
    return p;
}

bool equalsNoCase(QStringView a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The section of `pattern` for a value of the given sign; `useMinus` when the value's own
// minus sign is to be written.
NumberPattern patternFor(QStringView pattern, bool negative, bool zero, bool& useMinus) {
    useMinus = negative;
    const QStringView trimmed = pattern.trimmed();
    if (trimmed.isEmpty() || equalsNoCase(trimmed, "General Number")) {
        NumberPattern g;
        g.general = true;
        g.empty = false;
        return g;
    }
    if (equalsNoCase(trimmed, "Fixed"))
        return parseSection(u"0.00");
    if (equalsNoCase(trimmed, "Standard"))
        return parseSection(u"#,##0.00");
    if (equalsNoCase(trimmed, "Percent"))
        return parseSection(u"0.00%");
    if (equalsNoCase(trimmed, "Scientific"))
        return parseSection(u"0.00E+00");

    std::array<QStringView, 3> sections;
    int count = 0;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size() && count < 2; ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted)
            ++i;
        else if (c == u';' && !quoted) {
            sections[static_cast<size_t>(count++)] = pattern.mid(start, i - start);
            start = i + 1;
        }
    }
    sections[static_cast<size_t>(count++)] = pattern.mid(start);

    if (zero && count >= 3 && !sections[2].isEmpty())
        return parseSection(sections[2]);
    if (negative && count >= 2 && !sections[1].isEmpty()) {
        useMinus = false;
        return parseSection(sections[1]);
    }
    return parseSection(sections[0]);
}

void appendDigits(Buffer& out, const Decimal& d, int from, int to) {
    for (int i = from; i < to; ++i)
        out.append(QLatin1Char(static_cast<char>('0' + d.digitAt(i))));
}

// Writes d (already rounded to 15 significant digits) with the pattern.
void formatWith(Buffer& out, Decimal d, QStringView pattern, const QLocale& locale) {
    bool useMinus = false;
    const NumberPattern p = patternFor(pattern, d.negative, d.isZero(), useMinus);
    const QString pointText = locale.decimalPoint();
    const QChar point = pointText.isEmpty() ? QLatin1Char('.') : pointText.front();
    if (p.general) {
        writeGeneral(out, d, point);
        return;
    }
    d.negative = false;
    if (!d.isZero()) {
        if (p.percent)
            d.exponent += 2;
        d.exponent -= 3 * p.scale;
    }

    Buffer number;
    if (p.exponent) {
        const int intPlaces = std::max(1, p.intPlaces);
        int exp10 = 0;
        if (!d.isZero()) {
            roundDigitsHalfAway(d, intPlaces + p.fracPlaces);
            exp10 = d.exponent - intPlaces;
        }
        appendDigits(number, d, 0, intPlaces);
        int fracLen = p.fracPlaces;
        while (fracLen > p.fracZeros && d.digitAt(intPlaces + fracLen - 1) == 0)
            --fracLen;
        if (fracLen > 0) {
            number.append(point);
            appendDigits(number, d, intPlaces, intPlaces + fracLen);
        }
        number.append(p.expChar);
        if (exp10 < 0)
            number.append(QLatin1Char('-'));
        else if (p.expPlus)
            number.append(QLatin1Char('+'));
        char buf[12];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(exp10));
        for (int pad = static_cast<int>(r.ptr - buf); pad < p.expZeros; ++pad)
            number.append(QLatin1Char('0'));
        for (const char* c = buf; c < r.ptr; ++c)
            number.append(QLatin1Char(*c));
    } else {
        roundDecimalsHalfAway(d, p.fracPlaces);
        const int intDigits = std::max(0, d.exponent);
        const int intLen = std::max(intDigits, p.intZeros);
        const QString groupText = p.grouping ? locale.groupSeparator() : QString();
        for (int k = 0; k < intLen; ++k) {
            // digit k of intLen, counted from the left; zero padding first
            const int pad = intLen - intDigits;
            number.append(QLatin1Char(static_cast<char>('0' + (k < pad ? 0 : d.digitAt(k - pad)))));
            const int fromRight = intLen - 1 - k;
            if (p.grouping && fromRight > 0 && fromRight % 3 == 0)
                append(number, groupText);
        }
        int fracLen = p.fracPlaces;
        while (fracLen > p.fracZeros && d.digitAt(d.exponent + fracLen - 1) == 0)
            --fracLen;
        if (fracLen > 0) {
            number.append(point);
            appendDigits(number, d, d.exponent, d.exponent + fracLen);
        }
    }
    if (useMinus && !d.isZero())
        out.append(QLatin1Char('-'));
    for (QChar c : p.prefix)
        out.append(c);
    for (QChar c : number)
        out.append(c);
    for (QChar c : p.suffix)
        out.append(c);
}

// Appends a formatted number without its leading zeros (one stays before the decimal sign);
// the minus sign comes back only in front of a value that is not shown as zero.
void appendWithoutLeadingZeros(Buffer& out, const Buffer& formatted, bool negative) {
    qsizetype skip = 0;
    while (formatted.size() - skip > 1 && formatted[skip] == u'0' && formatted[skip + 1] != u'.' &&
           formatted[skip + 1] != u',')
        ++skip;
    bool nonZero = false;
    for (qsizetype i = skip; i < formatted.size(); ++i)
        nonZero = nonZero || (isDigit(formatted[i]) && formatted[i] != u'0');
    if (negative && nonZero)
        out.append(QLatin1Char('-'));
    for (qsizetype i = skip; i < formatted.size(); ++i)
        out.append(formatted[i]);
}

// Leading-number value; the character at `altPoint` (when not -1) counts as a ".".
double leadingNumber(QStringView s, qsizetype altPoint) {
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    char buf[256];
    std::size_t len = 0;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool seenPoint = false;
    bool anyDigit = false;
    int intDigits = 0; // significant digits before the point (for the size of an overflow)
    int fracZeros = 0;
    int droppedIntDigits = 0; // integer digits beyond the buffer, kept as a power of ten
    bool significant = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (c != u'0')
                significant = true;
            if (!seenPoint && significant)
                ++intDigits;
            if (seenPoint && !significant)
                ++fracZeros;
            if (len < sizeof buf - 24)
                buf[len++] = static_cast<char>(c.unicode());
            else if (!seenPoint)
                ++droppedIntDigits;
        } else if (!seenPoint && (c == u'.' || i == altPoint)) {
            seenPoint = true;
            if (len < sizeof buf - 24)
                buf[len++] = '.';
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0.0;
    long long exp10 = 0;
    if (i + 1 < n && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            expNegative = s[j] == u'-';
            ++j;
        }
        if (j < n && isDigit(s[j])) {
            for (; j < n && isDigit(s[j]); ++j)
                exp10 = std::min<long long>(exp10 * 10 + (s[j].unicode() - u'0'), 100000);
            if (expNegative)
                exp10 = -exp10;
        }
    }
    exp10 += droppedIntDigits;
    if (exp10 != 0) {
        buf[len++] = 'e';
        len = static_cast<std::size_t>(std::to_chars(buf + len, buf + sizeof buf, exp10).ptr - buf);
    }
    double v = 0;
    const auto res = std::from_chars(buf, buf + len, v);
    if (res.ec == std::errc::result_out_of_range) {
        const long long magnitude = (intDigits > 0 ? intDigits : -fracZeros) + exp10;
        v = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -v : v;
}

double prefixValue(QChar c, bool acceptK) {
    switch (c.unicode()) {
    case u'T':
        return 1e12;
    case u'G':
        return 1e9;
    case u'M':
        return 1e6;
    case u'k':
        return 1e3;
    case u'K':
        return acceptK ? 1e3 : 0.0;
    case u'm':
        return 1e-3;
    case u'u':
        return 1e-6;
    case u'n':
        return 1e-9;
    case u'p':
        return 1e-12;
    case u'f':
        return 1e-15;
    case u'a':
        return 1e-18;
    default:
        return 0.0;
    }
}

double firstLetterMultiplier(QStringView unit, bool acceptK) {
    if (unit.isEmpty())
        return 1.0;
    const double m = prefixValue(unit.front(), acceptK);
    return m == 0.0 ? 1.0 : m;
}

// Start of the trailing unit of UnitOf: after the last digit or ".".
qsizetype unitStart(QStringView text) {
    qsizetype i = text.size();
    while (i > 0 && !isDigit(text[i - 1]) && text[i - 1] != u'.')
        --i;
    return i;
}

bool belongsToUnit(QChar c) {
    const char16_t u = c.unicode();
    return u >= 58 || u == u'%' || u == u'/' || u == u'.' || u == u'"' || u == u'\'';
}

} // namespace

double LeadingNumberValue(QStringView text) {
    return leadingNumber(text, -1);
}

double ValComma(QStringView text) {
    return leadingNumber(text, text.indexOf(u','));
}

std::optional<double> ExactNumberValue(QStringView text) {
    const QStringView t = text.trimmed();
    Decimal d;
    if (!parseDecimal(t, QLatin1Char('.'), t.indexOf(u','), d))
        return std::nullopt;
    return toDouble(d);
}

namespace {
// Where the decimal sign of a text's leading number stands (blanks, "<" or ">", blanks, a sign,
// digits, the sign, a digit, and no second sign with a digit after its digits: "1,234.5" may be
// grouped); -1 when it has none.
qsizetype leadingDecimalSign(QStringView t) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n && t[i] == u' ')
        ++i;
    if (i < n && (t[i] == u'<' || t[i] == u'>'))
        ++i;
    while (i < n && t[i] == u' ')
        ++i;
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    while (i < n && isDigit(t[i]))
        ++i;
    const qsizetype sign = i;
    if (sign + 1 >= n || (t[sign] != u'.' && t[sign] != u',') || !isDigit(t[sign + 1]))
        return -1;
    for (i = sign + 1; i < n && isDigit(t[i]); ++i) {
    }
    if (i + 1 < n && (t[i] == u'.' || t[i] == u',') && isDigit(t[i + 1]))
        return -1;
    return sign;
}

QString withDecimalSign(const QString& text, QChar point) {
    const qsizetype at = leadingDecimalSign(text);
    if (at < 0 || text[at] == point)
        return text;
    QString out = text;
    out[at] = point;
    return out;
}
} // namespace

QString StoredNumberText(const QString& text) {
    return withDecimalSign(text, QLatin1Char('.'));
}

QString ShownNumberText(const QString& text, const QLocale& locale) {
    return withDecimalSign(text, DecimalSign(locale));
}

QString ShownNumberText(const QString& text, QChar decimalSign) {
    return withDecimalSign(text, decimalSign);
}

QString UngroupedNumberText(const QString& text, const QLocale& locale) {
    const LocaleNumber read = ReadLocaleNumber(text, locale);
    if (!read.whole())
        return text;
    // The blanks around the text stay as they were.
    qsizetype from = 0;
    while (from < text.size() && text[from].isSpace())
        ++from;
    qsizetype to = text.size();
    while (to > from && text[to - 1].isSpace())
        --to;
    return text.left(from) + read.ungrouped + read.rest + text.mid(to);
}

QString FittedValueText(const QString& valueText, int width, const QLocale& locale) {
    if (valueText.size() <= width)
        return valueText;
    const QString t = valueText.trimmed();
    if (t.size() <= width)
        return t;
    const qsizetype cut = unitStart(t);
    const QString unit = t.mid(cut);
    const QString number = t.left(cut);
    static const QRegularExpression plainNumber(
        QStringLiteral("^[+-]?(?:\\d+(?:[.,](\\d*))?|[.,](\\d+))([eE][+-]?\\d+)?$"));
    const QRegularExpressionMatch m = plainNumber.match(number);
    const qsizetype room = width - unit.size();
    const double value = ValComma(number);
    if (!m.hasMatch() || room < 1 || !std::isfinite(value))
        return valueText;
    const qsizetype point = number.indexOf(u'.');
    const qsizetype sign = point >= 0 ? point : number.indexOf(u',');
    const QChar decimalSign = sign >= 0 ? number[sign] : DecimalSign(locale);
    const auto written = [&](const QString& pattern) {
        QString n = FormatNumber(value, pattern, QLocale::c());
        if (decimalSign != u'.')
            n.replace(u'.', decimalSign);
        return n;
    };
    // The most decimals that fit, when the number was written without an exponent.
    QString fixed;
    if (m.capturedLength(3) == 0) {
        const qsizetype decimals = std::max(m.capturedLength(1), m.capturedLength(2));
        for (qsizetype d = decimals - 1; d >= 0 && fixed.isEmpty(); --d) {
            const QString n = written(d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, u'0'));
            if (n.size() <= room)
                fixed = n;
        }
    }
    // The most significant digits that fit in the scientific form, zeros among them ("1.0000000E+15"
    // for 999999999999999): no more than the text wrote, and 15 at most, as a double's.
    qsizetype writtenDigits = 0;
    bool significant = false;
    for (const QChar c :
         QStringView(number).left(m.capturedLength(3) > 0 ? m.capturedStart(3) : number.size())) {
        significant = significant || (isDigit(c) && c != u'0');
        writtenDigits += significant && isDigit(c) ? 1 : 0;
    }
    QString scientific;
    for (int d = static_cast<int>(std::clamp<qsizetype>(writtenDigits - 1, 0, 14));
         d >= 0 && scientific.isEmpty(); --d) {
        const QString n =
            written(QStringLiteral("0") + (d > 0 ? QStringLiteral(".") + QString(d, u'0') : QString()) +
                    QStringLiteral("E+00"));
        if (n.size() <= room)
            scientific = n;
    }
    // Fewer decimals unless the scientific form keeps the value closer: a small value rounded
    // to the decimals that fit would keep none of its digits.
    const auto offBy = [&](const QString& n) { return std::fabs(ValComma(n) - value); };
    if (!fixed.isEmpty() && (scientific.isEmpty() || offBy(fixed) <= offBy(scientific)))
        return fixed + unit;
    if (!scientific.isEmpty())
        return scientific + unit;
    return valueText;
}

double ParseEngValue(const QString& text, QString& unit) {
    // The text is read as if three blanks stood in front; they never belong to the unit.
    const QStringView t(text);
    const qsizetype n = t.size();
    const bool endsR4 = t.endsWith(u"R4");
    qsizetype end = n; // one past the last character walked over
    if (n > 2 && endsR4)
        end = n - 1;
    qsizetype start = end;
    while (start > 0 && belongsToUnit(t[start - 1]))
        --start;
    const QStringView walked = t.mid(start, end - start);
    if (endsR4) {
        unit.resize(walked.size() + 1);
        std::copy(walked.begin(), walked.end(), unit.begin());
        unit[walked.size()] = QLatin1Char('4');
    } else {
        unit = walked.toString();
    }
    const QStringView numberPart = t.left(std::max<qsizetype>(0, n - unit.size()));
    const double number = leadingNumber(numberPart, t.indexOf(u','));
    return number * firstLetterMultiplier(unit, false);
}

QString UnitOf(const QString& text) {
    return text.mid(unitStart(text));
}

QString StripPrefix(const QString& unit) {
    if (!unit.isEmpty() && prefixValue(unit.front(), true) != 0.0)
        return unit.mid(1);
    return unit;
}

QString PrefixFor(double value) {
    const double m = std::fabs(value);
    static constexpr struct {
        double threshold;
        const char* letter;
    } table[] = {{1e12, "T"}, {1e9, "G"},  {1e6, "M"},   {1e3, "k"},   {1, ""},     {1e-3, "m"},
                 {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"}};
    for (const auto& row : table) {
        if (m >= row.threshold)
            return QString::fromLatin1(row.letter);
    }
    return QString();
}

double PrefixScale(const QString& unit) {
    return firstLetterMultiplier(unit, false);
}

double PrefixFactor(const QString& unit) {
    return firstLetterMultiplier(unit, true);
}

double PrefixMultiplierOf(const QString& unit, QString& noPrefixFlag) {
    noPrefixFlag = QStringLiteral("0");
    const double m = unit.isEmpty() ? 0.0 : prefixValue(unit.front(), false);
    if (m == 0.0) {
        noPrefixFlag = QStringLiteral("1");
        return 1.0;
    }
    return m;
}

double EngValueOf(QStringView valueText) {
    const qsizetype split = unitStart(valueText);
    const double factor = firstLetterMultiplier(valueText.mid(split), true);
    const QStringView numberPart = valueText.left(split);
    const double n = leadingNumber(numberPart, numberPart.indexOf(u','));
    if (!(std::fabs(n) <= 1e38))
        return 0;
    // The prefix's factor in double precision: one in single precision would add digits nobody
    // typed (1000.000000mV read as 1.000000047V).
    return toDouble(fromDouble(n * factor));
}

QString EngValueText(const QString& valueText) {
    Buffer out;
    writeGeneral(out, fromDouble(EngValueOf(valueText)), DecimalSign());
    return toQString(out);
}

QString FormatFixedDigits(double value, const QString& unit, int decimals, double* nominalPrefixMultiplier) {
    QString flag;
    const double multiplier = PrefixMultiplierOf(unit, flag);
    if (nominalPrefixMultiplier)
        *nominalPrefixMultiplier = multiplier;
    const QStringView baseUnit = flag == QLatin1String("0") ? QStringView(unit).mid(1) : QStringView(unit);

    // The prefix is chosen by the size of the value; zero and non-finite values take no
    // prefix, negative values the prefix of their magnitude.
    const double m = std::fabs(value);
    const char* prefix = "";
    double divisor = 1;
    if (m == 0 || !std::isfinite(m)) {
        prefix = "";
    } else {
        static constexpr struct {
            double above;
            const char* letter;
        } table[] = {{1e18, "E"}, {1e15, "P"}, {1e12, "T"}, {1e9, "G"},  {1e6, "M"},   {1e3, "k"},
                     {1, ""},     {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}};
        prefix = "a";
        divisor = 1e-18;
        for (const auto& row : table) {
            if (m > row.above) {
                prefix = row.letter;
                divisor = row.above;
                break;
            }
        }
    }
    Buffer out;
    if (!std::isfinite(value)) {
        appendLatin1(out, std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf"));
    } else {
        Decimal ratio = fromDouble(value / divisor);
        if (decimals >= 0 && decimals <= 7) {
            static constexpr const char16_t* patterns[] = {u"000000000",  u"00000000.0", u"0000000.00",
                                                           u"000000.000", u"00000.0000", u"0000.00000",
                                                           u"000.000000", u"00.0000000"};
            const bool negative = ratio.negative;
            ratio.negative = false;
            Buffer formatted;
            formatWith(formatted, ratio, patterns[decimals], QLocale());
            appendWithoutLeadingZeros(out, formatted, negative);
        } else {
            writeGeneral(out, ratio, QLatin1Char('.'));
        }
    }
    appendLatin1(out, prefix);
    append(out, baseUnit);
    qsizetype lead = 0;
    while (lead < out.size() && out[lead] == u' ')
        ++lead;
    return QString(out.constData() + lead, out.size() - lead);
}

QString FormatLocal(const QString& text, const QString& pattern, const QLocale& locale) {
    QStringView t = QStringView(text).trimmed();
    const bool minus = t.startsWith(u'-');
    if (minus)
        t = t.mid(1);
    const QChar sign = DecimalSign(locale);
    const QChar other = sign == u',' ? QLatin1Char('.') : QLatin1Char(',');
    Decimal d;
    if (!parseDecimal(t, sign, t.indexOf(other), d)) {
        // Not a number: the text stands as it is.
        return minus ? QLatin1Char('-') + t.toString() : t.toString();
    }
    roundDigitsHalfAway(d, kSignificant);
    Buffer formatted;
    formatWith(formatted, d, pattern, locale);
    Buffer out;
    appendWithoutLeadingZeros(out, formatted, minus);
    return toQString(out);
}

QString FormatLocal(QString& text, const QString& pattern) {
    text = FormatLocal(text, pattern, QLocale());
    return text;
}

QString FormatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf"));
    Buffer out;
    formatWith(out, fromDouble(value), pattern, locale);
    return toQString(out);
}

double Significant15(double value) {
    if (!std::isfinite(value))
        return value;
    return toDouble(fromDouble(value));
}

double RoundHalfAway(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    Decimal d = fromDouble(value);
    roundDecimalsHalfAway(d, decimals);
    return toDouble(d);
}

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    Decimal d = fromDouble(value);
    roundDigitsHalfEven(d, d.exponent + decimals);
    return toDouble(d);
}

QChar DecimalSign(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

namespace {
// The locale's short date with the year always in four digits. A locale whose short
// date spells the month ("14 Mar 2026", the C locale) gets day/month/year in digits: the
// date fields of the databases and screens hold 10 characters.
QString fourDigitYearFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1String("MMM")))
        return QStringLiteral("dd/MM/yyyy");
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}
} // namespace

QString ShortDate(const QDate& date, const QLocale& locale) {
    if (!date.isValid())
        return QString();
    return locale.toString(date, fourDigitYearFormat(locale));
}

QString ShortDateForm(const QLocale& locale) {
    const QString format = fourDigitYearFormat(locale);
    QString form;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        i += run;
        if (c == u'd')
            form += QStringLiteral("DD");
        else if (c == u'M')
            form += QStringLiteral("MM");
        else if (c == u'y')
            form += QStringLiteral("YYYY");
        else if (c != u'\'')
            form += QString(run, c);
    }
    return form;
}

namespace {
// The date of three numbers in the order of `fields` ('d' day, 'M' month, 'y' year), each
// parted from the next by one sign of `separators` (any sign that is no digit, letter or blank
// when empty); day and month in one or two digits, the year in two or four. A two-digit year
// takes its century before the date is checked.
QDate numericDate(QStringView t, const std::array<char, 3>& fields, QStringView separators = {}) {
    int day = 0, month = 0, year = 0, yearDigits = 0;
    qsizetype i = 0;
    for (qsizetype f = 0; f < 3; ++f) {
        if (f > 0) {
            if (i >= t.size())
                return QDate();
            const QChar sign = t[i];
            const bool parts = separators.isEmpty() ? !sign.isDigit() && !sign.isLetter() && !sign.isSpace()
                                                    : separators.contains(sign);
            if (!parts)
                return QDate();
            ++i;
        }
        int value = 0;
        const qsizetype start = i;
        while (i < t.size() && i - start < 4 && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            value = value * 10 + (t[i++].unicode() - '0');
        const qsizetype digits = i - start;
        const char field = fields[static_cast<size_t>(f)];
        if (field == 'y') {
            if (digits != 2 && digits != 4)
                return QDate();
            year = value;
            yearDigits = static_cast<int>(digits);
        } else if (digits < 1 || digits > 2) {
            return QDate();
        } else {
            (field == 'd' ? day : month) = value;
        }
    }
    if (i != t.size())
        return QDate();
    if (yearDigits == 2)
        year += year < 30 ? 2000 : 1900;
    return QDate(year, month, day);
}

// The order of day, month and year in a date format, none when it spells the month or lacks a
// field.
std::optional<std::array<char, 3>> fieldOrder(const QString& format) {
    if (format.contains(QLatin1String("MMM")))
        return std::nullopt;
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0)
        return std::nullopt;
    std::array<std::pair<qsizetype, char>, 3> at = {{{d, 'd'}, {m, 'M'}, {y, 'y'}}};
    std::sort(at.begin(), at.end());
    return std::array<char, 3>{at[0].second, at[1].second, at[2].second};
}
} // namespace

QDate ParseShortDate(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    const QString format = fourDigitYearFormat(locale);
    if (const auto order = fieldOrder(format)) {
        const QDate date = numericDate(t, *order);
        if (date.isValid())
            return date;
    } else {
        // A format that spells the month: the locale reads it.
        QString spelled = format;
        spelled.replace(QLatin1String("dd"), QLatin1String("d"));
        const QDate date = locale.toDate(t, spelled);
        if (date.isValid())
            return date;
    }
    return QDate::fromString(t, Qt::ISODate);
}

QDate ReadStoredDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    const QDate date = numericDate(t, {'d', 'M', 'y'}, u"/.");
    return date.isValid() ? date : QDate::fromString(t, Qt::ISODate);
}

QString StoredDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate ReadWrittenDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    // A slashed date with a two-digit year: month first (en_US) or day first, told apart only
    // by a number above 12.
    static const QRegularExpression slashedShortYear(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/\\d{2}$"));
    if (const QRegularExpressionMatch m = slashedShortYear.match(t); m.hasMatch()) {
        const int first = StoredWholeNumber(m.capturedView(1)).value_or(0);
        const int second = StoredWholeNumber(m.capturedView(2)).value_or(0);
        if (first > 12)
            return numericDate(t, {'d', 'M', 'y'}, u"/");
        if (second > 12)
            return numericDate(t, {'M', 'd', 'y'}, u"/");
        return QDate();
    }
    // With a four-digit year it is day first, the stored form, unless only month first is a date
    // ("12/18/2026", as a month-first locale wrote it).
    static const QRegularExpression slashedMonthFirst(
        QStringLiteral("^(\\d{1,2})/(1[3-9]|2\\d|3[01])/\\d{4}$"));
    if (slashedMonthFirst.match(t).hasMatch())
        return numericDate(t, {'M', 'd', 'y'}, u"/");
    // A slashed four-digit year with a day or month of one digit is no stored form (which writes
    // "dd/MM/yyyy"): a month-first locale wrote "12/5/2026" for 5 December, a day-first one
    // "5/12/2026" for the same day. Day first when the first number is above 12; else its order
    // cannot be known, and the date is kept as written.
    static const QRegularExpression slashedUnpadded(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/\\d{4}$"));
    if (const QRegularExpressionMatch m = slashedUnpadded.match(t);
        m.hasMatch() && (m.capturedLength(1) == 1 || m.capturedLength(2) == 1) &&
        StoredWholeNumber(m.capturedView(1)).value_or(0) <= 12)
        return QDate();
    if (const QDate stored = ReadStoredDate(t); stored.isValid())
        return stored;
    // Year first, the year in four digits.
    static const QRegularExpression yearFirst(QStringLiteral("^\\d{4}[/.-]"));
    if (yearFirst.match(t).hasMatch())
        return numericDate(t, {'y', 'M', 'd'}, u"/.-");
    return QLocale::c().toDate(t, QStringLiteral("d MMM yyyy"));
}

QString StoredDateOfTyped(const QString& typed, const QLocale& locale) {
    const QDate date = ParseShortDate(typed, locale);
    return date.isValid() ? StoredDate(date) : typed.trimmed();
}

QString ShownDate(const QString& stored, const QLocale& locale) {
    const QDate date = ReadStoredDate(stored);
    return date.isValid() ? ShortDate(date, locale) : stored;
}

} // namespace common::text
