/*
 * Decides whether a typed value has the form of a number with its unit, and turns apostrophes
 * typed for degree signs into real ones. The scan works from the end of the text: it finds how
 * many characters belong to the unit, then checks the rest as a number. Once a text is refused it
 * stays refused, but scanning goes on so that the unit's length is still reported where there is
 * one. The scan changes nothing, while the apostrophe pass rewrites the screen's texts in place.
 */
#include "procedure-editor/editor/core/ValueScanner.h"

#include "procedure-editor/library/core/ValueScanning.h"

namespace stenrow {

namespace {

// The unit part of a text whose end is none of the fixed units: every character that is
// not a number character, in order.
QString looseUnitPart(const QString& s) {
    QString unit;
    for (const QChar c : s)
        if (!isNumberCharacter(c))
            unit += c;
    return unit;
}

bool endsInOneOf(const QString& text, QStringView letters) {
    return text.size() >= 1 && letters.contains(text.back());
}

} // namespace

QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

bool isNumberCharacter(QChar c) {
    return isDigitChar(c) || c == u'+' || c == u',' || c == u'-' || c == u'.';
}

ValueScan SCANVALUE(const QString& ScanText, const QString& testType, const QString& testFunction) {
    const QString type = testType.trimmed();
    const QString function = testFunction.trimmed();
    const QString& s = ScanText;
    const qsizetype n = s.size();
    ValueScan out;
    if (n < 2) {
        out.refused = type != QLatin1String("2") && function != QLatin1String("27");
        return out;
    }
    if (isDigitChar(s.back()) && s.back() != u'4' && function != QLatin1String("5"))
        out.refused = true;

    // Left unset where a fixed unit is all the text: the text is refused already.
    std::optional<int> unitLength;
    // In "50Hz" the third character from the end is a digit, so the unit takes two characters; in
    // "1.5kHz" it is "k", so the unit takes three.
    if (s.back() == u'z') {
        if (n <= 2) {
            out.refused = true;
        } else if (isDigitChar(s[n - 3])) {
            unitLength = 2;
        } else {
            if (!IsPrefixLetter(s[n - 3]) || s[n - 2] != u'H')
                out.refused = true;
            unitLength = 3;
        }
    } else if (s.endsWith(QLatin1String("V/DIV"), Qt::CaseInsensitive)) {
        if (n <= 5) {
            out.refused = true;
        } else if (isDigitChar(s[n - 6])) {
            unitLength = 5;
        } else {
            if (!IsPrefixLetter(s[n - 6]))
                out.refused = true;
            unitLength = 6;
        }
    } else if (s.endsWith(QLatin1String("'C"), Qt::CaseInsensitive) ||
               s.endsWith(QStringLiteral("°C"), Qt::CaseInsensitive)) {
        // No prefix is looked for here: in "25m'C" the "m" stays in the number part and is refused
        // there.
        if (n <= 2)
            out.refused = true;
        else
            unitLength = 2;
    } else {
        // Gathered from the whole text, so "1k5V" gives "kV" and a length of 2. The number part is
        // then "1k", whose "k" gets the text refused below.
        const QString unit = looseUnitPart(s);
        if (unit.size() == 1 && IsPrefixLetter(unit.front())) {
            out.refused = true; // a prefix without its unit
        } else if ((unit.size() >= 2 && endsInOneOf(unit, u"VARF")) ||
                   (unit.size() == 2 && unit.back() == u'H')) {
            if (!IsPrefixLetter(unit.front()) && type != QLatin1String("2") &&
                function != QLatin1String("25"))
                out.refused = true;
        }
        unitLength = static_cast<int>(unit.size());
    }
    out.ScanUnitLength = unitLength;
    if (!unitLength)
        return out;

    // The number part: the text before the unit, at least its first character.
    const qsizetype m = n - *unitLength;
    bool separatorSeen = false;
    // Looks at one character even when the unit takes up the whole text; s has at least two here,
    // so s[0] exists.
    for (qsizetype i = 0; i < std::max<qsizetype>(m, 1); ++i) {
        const QChar c = s[i];
        if ((c == u'+' || c == u'-') && i > 0) {
            out.refused = true;
        } else if (c == u'.' || c == u',') {
            if (separatorSeen)
                out.refused = true;
            separatorSeen = true;
        } else if (!isNumberCharacter(c)) {
            out.refused = true;
        }
    }
    if (m == 0)
        out.refused = true;
    return out;
}

void AutoCharCheck(TestScreen& screen) {
    static const QString degree = QStringLiteral("°");
    const qsizetype apostrophe = screen.TITLTEXT.indexOf(u'\'');
    if (apostrophe >= 0)
        screen.TITLTEXT.replace(apostrophe, 1, degree);

    QString* const texts[] = {&screen.TVALTEXT,     &screen.INSTRNGLIST, &screen.DMMRNGLIST,
                              &screen.INSTZEROTEXT, &screen.UNCERTEXT,   &screen.TotAccText};
    const bool phaseAngle =
        testTypeCode(screen) == QLatin1String("2") && testFunctionCode(screen) == QLatin1String("26");
    for (QString* text : texts) {
        if (phaseAngle) {
            if (text->endsWith(u'\''))
                text->replace(text->size() - 1, 1, degree);
        } else if (text->contains(QLatin1String("'C"))) {
            // The test above ensures that there is an apostrophe. Whatever follows it is dropped:
            // "25'C max" becomes "25°C".
            text->truncate(text->indexOf(u'\''));
            text->append(degree + QLatin1Char('C'));
        }
    }
}

} // namespace stenrow
