/*
 * Scans a formula from left to right, cutting one token off the front at a time until nothing is
 * left. Tokens of two or more characters are judged by their first character, and a single
 * character is judged only when it ends the formula. Findings go straight into the caller's error
 * text, and the scan carries on after each, so one pass can report several.
 */
#include "procedure-editor/editor/core/FormulaCheck.h"

#include "procedure-editor/editor/core/ValueScanner.h"

#include <algorithm>

namespace stenrow {

namespace {

// The split sets: where the first token ends, and where the later ones end.
constexpr QStringView kFirstSplit = u"+-/*=";
constexpr QStringView kLaterSplit = u"+-*=XP\\";
// "=" splits but does not count as a reason to split: a rest such as "N=5" is taken whole, while
// "N=5+1" is cut after "N=".
constexpr QStringView kLaterPresence = u"+-*XP\\";

qsizetype firstOf(const QString& text, QStringView set) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (set.contains(text[i]))
            return i;
    return -1;
}

class FormulaScan {
public:
    explicit FormulaScan(QString& errors) : errors_(errors) {}

    bool found() const { return found_; }

    // An operand with the operator after it.
    void token(const QString& t) {
        const QChar first = t.front();
        if (isDigitChar(first) || QStringView(u".T+-/*=EP").contains(first)) {
            operand(t);
        } else if (first == u'X') {
            // the reading: nothing follows it that needs a check
        } else if (first == u'Z') {
            // Two characters are the symbol and its operator, as in "Z-"; a third means that
            // something stood between them.
            if (t.size() > 2)
                add(QStringLiteral("Formula : Invalid character after calibrator zero symbol (Z)."));
        } else if (first == u'N') {
            if (t.size() > 2)
                add(QStringLiteral("Formula : Invalid character after N= (Nominal =)."));
        } else {
            add(QStringLiteral("Formula : Unexpected character group '") + t +
                QStringLiteral("'  in formula"));
        }
    }

    // A token of one character that ends the formula.
    void last(QChar c) {
        // The named cases must come before the range tests, because ".", "+", "-" and "*" also lie
        // below 48, the code of "0". Digits, 48 to 57, fall through without a finding.
        if (c == u'T')
            add(QStringLiteral("Formula : Number required after test identifier."));
        else if (c == u'.')
            add(QStringLiteral("Formula : Value required after decimal point."));
        else if (QStringView(u"+-*\\").contains(c))
            add(QStringLiteral("Formula : Value required after operand."));
        else if (c.unicode() < 48)
            add(QStringLiteral("Formula : Unexpected character(s) '") + c + QStringLiteral("' in formula."));
        else if (c.unicode() > 57 && c != u'X' && c != u'Z')
            add(QStringLiteral("Formula : Unexpected character '") + c + QStringLiteral("'  in formula."));
    }

private:
    // A value or a test or slot reference, up to the operator that ends it.
    void operand(const QString& t) {
        // The "T" or "E" is skipped, so that of "T12+" only "12" is examined.
        const qsizetype start = (t.front() == u'T' || t.front() == u'E') ? 1 : 0;
        int points = 0;
        for (qsizetype i = start; i < t.size() && !QStringView(u"+-*/").contains(t[i]); ++i) {
            const QChar c = t[i];
            if (c == u'.' && ++points > 1)
                add(QStringLiteral("Formula : Duplicate decimal place encountered."));
            if (c != u'X' && c != u'E' && c != u'P' && !isDigitChar(c) && !QStringView(u"*+-./").contains(c))
                add(QStringLiteral("Invalid character where value/test number expected."));
        }
    }

    void add(const QString& message) {
        errors_ += message + QLatin1Char('\r');
        found_ = true;
    }

    QString& errors_;
    bool found_ = false;
};

} // namespace

bool CheckFormula(QString& formula, QString& ErrorContext) {
    QString& f = formula;
    // Past this test the first split is certain to be found, so p starts at 1 or more.
    if (firstOf(f, u"+-*/=") < 0)
        return false;
    FormulaScan scan(ErrorContext);
    qsizetype p = firstOf(f, kFirstSplit) + 1;
    // "T1+X-5" is cut into "T1+", "X", "-" and "5": the first goes to token(), the next two are
    // passed over, and "5" is checked as the last character.
    while (!f.isEmpty()) {
        const QString t = f.left(p).trimmed();
        if (t.size() > 1) {
            scan.token(t);
        } else if (t.size() == 1 && t != QLatin1String("X") && t != QLatin1String("P") &&
                   f.size() <= t.size()) {
            scan.last(t.front());
        }
        // A token of blanks alone still moves the scan on.
        f.remove(0, t.isEmpty() ? std::max<qsizetype>(p, 1) : t.size());
        // With no splitter left the whole rest is the final token; once the text is empty, p is 0
        // and the loop ends.
        if (firstOf(f, kLaterPresence) < 0)
            p = f.size();
        else
            p = firstOf(f, kLaterSplit) + 1;
    }
    return scan.found();
}

} // namespace stenrow
