/*
 * Turns stored values and titles into the text a certificate page shows, and cuts or breaks text
 * to the width it may take. The number formatting works on strings alone, while the fitting
 * measures on the canvas, so the face must be set there before a fitting call. Cutting and line
 * breaking both search by halves for the longest piece that fits, which relies on a text growing
 * wider with its length. fitInLines sets the point size itself; the drawing calls use the style
 * they find.
 */
#include "certificate-print/pages/ValueTexts.h"

#include "common/files/FileLayer.h"
#include "common/text/EngValue.h"
#include "common/text/StoredText.h"

#include <algorithm>
#include <QFile>
#include <QRegularExpression>

namespace tolmere {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isDigitOrSign(QChar c) {
    return isDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-');
}

// Blanks behind every third digit after the decimal sign, while another digit follows.
QString groupFraction(const QString& fraction) {
    QString out;
    int digits = 0;
    for (qsizetype k = 0; k < fraction.size(); ++k) {
        out += fraction[k];
        // Only digits count towards a group: "56789" becomes "567 89". The look ahead keeps "567"
        // from ending in a blank.
        if (!isDigit(fraction[k]) || ++digits % 3 != 0)
            continue;
        bool digitFollows = false;
        for (qsizetype m = k + 1; m < fraction.size() && !digitFollows; ++m)
            digitFollows = isDigit(fraction[m]);
        if (digitFollows)
            out += QLatin1Char(' ');
    }
    return out;
}

// `text` cut short with "..." to take no more than `room` mm.
QString cutToRoom(const common::canvas::PageCanvas& canvas, const QString& text, double room) {
    if (canvas.textWidth(text) <= room)
        return text;
    const QString more = QStringLiteral("...");
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounding up keeps `mid` above `low`, so the range shrinks on each pass; rounded down,
        // low 0 and high 1 would loop forever. When no character fits beside the dots, the dots
        // alone are returned.
        const qsizetype mid = (low + high + 1) / 2;
        if (canvas.textWidth(text.left(mid) + more) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low) + more;
}

// `text` cut so that, starting at `fromX`, it ends before the right edge.
QString fitted(const common::canvas::PageCanvas& canvas, const QString& text, double fromX) {
    return cutToRoom(canvas, text, kPageRightEdge - fromX);
}

// How many characters of `text` from `from` fit in `room` (mm) at the canvas's style, never
// splitting a surrogate pair; at least one.
qsizetype fittingChars(const common::canvas::PageCanvas& canvas, const QString& text, qsizetype from,
                       double room) {
    qsizetype low = 0;
    qsizetype high = text.size() - from;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (canvas.textWidth(text.mid(from, mid)) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    // A piece that would end on the first half of a surrogate pair gives that half back, to be
    // taken with its other half on the next line.
    if (low > 0 && from + low < text.size() && text[from + low - 1].isHighSurrogate())
        --low;
    // `from` must lie inside the text, since its character is read here. Taking at least one
    // character, or one pair, keeps brokenLines moving forward even where `room` is narrower than
    // the character.
    return std::max<qsizetype>(low, text[from].isHighSurrogate() && from + 1 < text.size() ? 2 : 1);
}

// The text broken into lines of `room` mm: at the last blank that fits, else where it fills the
// line. Empty when it takes more than `maxLines` lines.
QStringList brokenLines(const common::canvas::PageCanvas& canvas, const QString& text, double room,
                        int maxLines) {
    QStringList lines;
    qsizetype at = 0;
    while (at < text.size()) {
        // Text is left but the lines are used up; the empty list makes fitInLines go on to a
        // smaller size.
        if (lines.size() == maxLines)
            return {};
        qsizetype take = fittingChars(canvas, text, at, room);
        if (at + take < text.size()) {
            // The search includes the character behind the piece, so a word ending exactly at the
            // limit stays whole: with two characters of "ab cd" fitting, the blank at 2 is found
            // and "ab" taken. A blank at `at` is passed over, as it would take nothing and stall
            // the loop.
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), at + take);
            if (blank > at)
                take = blank - at;
        }
        lines << text.mid(at, take).trimmed();
        at += take;
        while (at < text.size() && text[at] == QLatin1Char(' '))
            ++at;
    }
    return lines;
}

} // namespace

double lineHeightMm(double points) {
    // An inch has 72 points and 25.4 mm: 10 points are 3.53 mm, and 4.06 mm with the factor 1.15.
    return points * 25.4 / 72 * 1.15;
}

FittedLines fitInLines(common::canvas::PageCanvas& canvas, const QString& text, double room, double largest,
                       double largestOfTwo, double smallest) {
    FittedLines out;
    // The size goes to the canvas before measuring, and returning from inside the loop leaves it
    // there for the caller's drawing. From 12 down to 10 the sizes tried are 12, 11.5, 11, 10.5
    // and 10.
    for (double points = largest; points >= largestOfTwo; points -= 0.5) {
        canvas.style().points = points;
        if (canvas.textWidth(text) <= room)
            return {{text}, points, false};
    }
    for (double points = largestOfTwo; points >= smallest; points -= 0.5) {
        canvas.style().points = points;
        if (QStringList lines = brokenLines(canvas, text, room, 2); !lines.isEmpty())
            return {lines, points, false};
    }
    // No size fits it whole: the first line as it breaks, the rest cut short.
    canvas.style().points = smallest;
    const qsizetype first = fittingChars(canvas, text, 0, room);
    qsizetype take = first;
    if (const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), first); blank > 0)
        take = blank;
    out.lines << text.left(take).trimmed() << cutToRoom(canvas, text.mid(take).trimmed(), room);
    out.points = smallest;
    out.cut = true;
    return out;
}

QString groupDigits(const QString& value, bool english, bool groupNegative) {
    if (value.startsWith(QLatin1Char('.')) || value.startsWith(QLatin1Char('<')) ||
        value.startsWith(QLatin1Char('>')) || (!groupNegative && value.startsWith(QLatin1Char('-'))))
        return value;
    const QString s = value.trimmed();
    if (s.isEmpty())
        return s;
    if (!isDigitOrSign(s[0]))
        return value;
    // A number in the scientific form ("1E+20V", an overload's reading) has no digits to group:
    // it is printed whole, its exponent kept.
    static const QRegularExpression scientific(QStringLiteral("^([+-]?\\d+(?:[.,]\\d*)?[eE][+-]?\\d+)(.*)$"));
    // In "1E+20V" group 1 is "1E+20" and the unit "V", giving "1E+20 V" outside English.
    if (const QRegularExpressionMatch m = scientific.match(s); m.hasMatch()) {
        const QString unit = m.captured(2).trimmed();
        return unit.isEmpty() || english ? s : m.captured(1) + QLatin1Char(' ') + unit;
    }

    // For "1234.56789mV" the first digit is at 0 and the run ends at 3. A leading sign belongs to
    // the run but lies before the first digit, so it is left out here and put back further down.
    qsizetype first = -1; // the first digit
    for (qsizetype k = 0; k < s.size() && first < 0; ++k)
        if (isDigit(s[k]))
            first = k;
    qsizetype last = -1; // the end of the run of digits and signs at the start
    while (last + 1 < s.size() && isDigitOrSign(s[last + 1]))
        ++last;

    QString number;
    // In "+.5" the first digit, at 2, lies behind the run, which ends at 0: there is no whole part
    // to group, and the text is taken from the point on.
    if (first >= 0 && last >= first) {
        const QString digits = s.mid(first, last - first + 1);
        for (qsizetype k = 0; k < digits.size(); ++k) {
            // Groups are counted from the right: in "1234" only k = 1 has a multiple of three
            // digits left, which gives "1 234".
            if (k > 0 && (digits.size() - k) % 3 == 0)
                number += QLatin1Char(' ');
            number += digits[k];
        }
    }
    qsizetype separator = -1;
    for (qsizetype k = 0; k < s.size() && separator < 0; ++k)
        if (s[k] == QLatin1Char('.') || s[k] == QLatin1Char(','))
            separator = k;
    if (separator >= 0) {
        number += s.mid(separator);
    } else {
        // The run is in `number` already, so only the other characters, such as the unit, are
        // added.
        for (QChar c : s)
            if (!isDigitOrSign(c))
                number += c;
    }
    if (!isDigit(s[0]))
        number.prepend(s[0]);

    // The unit: the characters after the last digit.
    qsizetype unitAt = number.size();
    while (unitAt > 0 && !isDigit(number[unitAt - 1]))
        --unitAt;
    QString head = number.left(unitAt);
    const QString unit = number.mid(unitAt).trimmed();
    // The decimal sign is looked up again because the blanks have moved it: from 4 in "1234.5" to
    // 5 in "1 234.5".
    const qsizetype sep = head.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (sep >= 0)
        head = head.left(sep + 1) + groupFraction(head.mid(sep + 1));
    head = head.trimmed();
    if (unit.isEmpty())
        return head;
    return head + (english ? QString() : QStringLiteral(" ")) + unit;
}

QString formatEnvValue(const QString& value, const QString& unit, const QLocale& locale) {
    const QString t = value.trimmed();
    // The first "+" starts the tolerance, wherever it stands. In "20+/-2" it splits off "+/-2",
    // which is respaced to "+/- 2"; a one-sided "+5" keeps its stored form.
    const qsizetype plus = t.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return common::text::ShownNumberText(t, locale) + unit;
    QString tolerance = t.mid(plus);
    if (tolerance.startsWith(QLatin1String("+/-")))
        tolerance =
            QStringLiteral("+/- ") + common::text::ShownNumberText(tolerance.mid(3).trimmed(), locale);
    return common::text::ShownNumberText(t.left(plus).trimmed(), locale) + unit + QLatin1Char(' ') +
           tolerance + unit;
}

bool hasEnvReading(const QString& value) {
    return !value.section(QLatin1Char('+'), 0, 0).trimmed().isEmpty();
}

std::optional<QStringList> readTextLines(const QString& folder, const QString& name, int maxLines) {
    const auto path = common::files::resolve(folder, name);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = common::text::readText(file.readAll());
    // "\r\n" comes first among the alternatives, so that a Windows line end splits once and leaves
    // no empty line between its two characters.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    QStringList out;
    for (qsizetype k = 0; k < lines.size() && k < maxLines; ++k)
        out << lines[k].trimmed();
    return out;
}

void fitText(common::canvas::PageCanvas& canvas, QPointF at, const QString& text) {
    canvas.text(at, fitted(canvas, text, at.x()));
}

void fitText(common::canvas::PageCanvas& canvas, const QString& text) {
    canvas.text(fitted(canvas, text, canvas.nextTextAt().x()));
}

void drawTitleText(common::canvas::PageCanvas& canvas, QPointF at, const QString& title) {
    const QString text = fitted(canvas, title, at.x());
    QString run;
    bool positioned = false;
    // The first piece is drawn at `at`, and later ones continue where the canvas stopped, behind
    // the last ohm sign. "4.7kR" draws "4.7k" at `at` and then the sign.
    const auto flush = [&] {
        if (!positioned)
            canvas.text(at, run);
        else if (!run.isEmpty())
            canvas.text(run);
        positioned = true;
        run.clear();
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar before = k > 0 ? text[k - 1] : QChar();
        const bool ohm = text[k] == QLatin1Char('R') && k > 0 &&
                         (isDigit(before) || QStringLiteral("umkMG").contains(before));
        if (!ohm) {
            run += text[k];
            continue;
        }
        flush();
        common::canvas::drawOhmSign(canvas);
    }
    // An empty title still reaches the canvas once, as an empty text at `at`.
    if (!run.isEmpty() || !positioned)
        flush();
}

} // namespace tolmere
