/*
 * Finds the test numbers written in a formula and renumbers them when tests are inserted or
 * deleted. A single left-to-right scan decides what counts as a reference, and the three public
 * functions each hand it a callback, so renumbering, lookup and listing agree. Nothing is kept
 * between calls.
 */
#include "common/schema/FormulaTestRefs.h"

#include "common/text/NumberReading.h"

namespace common::schema {

namespace {

// ASCII digits only; QChar::isDigit would also accept the decimal digits of other scripts.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Calls `onRef(start, end, number)` for each reference: the "T" at `start`, its digits up to
// `end` (exclusive). A run of digits too long for an int is no usable reference.
template <class OnRef> void forEachRef(const QString& formula, OnRef&& onRef) {
    const qsizetype n = formula.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (formula[i] != QLatin1Char('T') || i + 1 >= n || !isDigit(formula[i + 1]))
            continue;
        qsizetype end = i + 1;
        while (end < n && isDigit(formula[end]))
            ++end;
        const std::optional<int> number =
            text::ReadStoredNumber(QStringView(formula).mid(i + 1, end - i - 1), text::AfterNumber::Nothing)
                .wholeNumber<int>();
        if (number)
            onRef(i, end, *number);
        // The loop's ++i then resumes at `end`, the first character after the digits.
        i = end - 1;
    }
}

} // namespace

QString ShiftFormulaTestRef(const QString& formula, int direction, int changedTest) {
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    forEachRef(formula, [&](qsizetype start, qsizetype end, int number) {
        int shifted = number;
        // With changedTest 5, an insert of 2 turns T5 into T7, while a delete keeps T5 and turns
        // T6 into T5.
        if (direction > 0 && number >= changedTest)
            shifted = number + direction;
        else if (direction < 0 && number > changedTest)
            shifted = number - 1;
        if (shifted == number)
            return; // written as it was, leading zeros included
        if (!changed)
            out.reserve(formula.size() + 2);
        changed = true;
        // The +1 takes the "T" along: for "N=T10/E15" raised by one, "N=T" is copied, then "11",
        // and the tail "/E15" follows after the scan.
        out.append(QStringView(formula).mid(copied, start + 1 - copied));
        out.append(QString::number(shifted));
        copied = end;
    });
    if (!changed)
        return formula;
    out.append(QStringView(formula).mid(copied));
    return out;
}

bool FormulaNamesTest(const QString& formula, int number) {
    bool found = false;
    forEachRef(formula, [&](qsizetype, qsizetype, int n) { found = found || n == number; });
    return found;
}

std::vector<int> FormulaTestRefs(const QString& formula) {
    std::vector<int> refs;
    forEachRef(formula, [&](qsizetype, qsizetype, int n) { refs.push_back(n); });
    return refs;
}

} // namespace common::schema
