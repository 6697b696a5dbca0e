/*
 * Grades a pass by walking the result rows once to count fails, marginals and unrun tests, then
 * turning the counts into one code. A fault is noted during the walk, while the other codes wait
 * until the totals are known. QualityCodeText separately gives the wording for a code.
 */
#include "RunQuality.h"

#include <algorithm>

namespace runval {

QualityFactor ComputeQualityFactor(const ResultsCells& results, int asFoundEnd, int section) {
    QualityFactor q;
    const int resultColumn = section == 1 ? ResultsCells::ResultB : ResultsCells::ResultA;
    // A limit of 0 or less, or an empty table, skips the loop and leaves the initial all-passed
    // code.
    const int last = std::min(asFoundEnd, results.rowCount());
    for (int row = 1; row <= last; ++row) {
        const QString print = results.cell(row, ResultsCells::PrnType);
        if (print == QLatin1String("3") || print == QLatin1String("8") || print == QLatin1String("9"))
            continue;
        const QString status = results.cell(row, ResultsCells::TestStatus);
        if (status == QLatin1String("1")) {
            const QString result = results.cell(row, resultColumn);
            if (result == QLatin1String("Fail") || result == QLatin1String("F"))
                ++q.fails;
            else if (result == QLatin1String("Marginal") || result == QLatin1String("M"))
                ++q.marginals;
        } else if (status == QLatin1String("2")) {
            q.quality = QualityFaulty;
        } else if (status == QLatin1String("0")) {
            ++q.incomplete;
        }
    }
    // Fails outrank marginals: one fail with three marginals gives QualityOneFailed, two fails
    // give QualityFailed. A fault keeps its code, though the counts are still returned.
    if (q.quality != QualityFaulty) {
        if (q.fails == 1)
            q.quality = QualityOneFailed;
        else if (q.fails > 1)
            q.quality = QualityFailed;
        else if (q.marginals > 0)
            q.quality = QualityMarginal;
    }
    // Tested last, so that a single unrun test replaces any other code, even a fault.
    if (q.incomplete > 0)
        q.quality = QualityIncomplete;
    return q;
}

QString QualityCodeText(int quality) {
    switch (quality) {
    case QualityAllPassed:
        return QStringLiteral("All Tests Passed");
    case QualityMarginal:
        return QStringLiteral("One or More Tests Marginal Pass");
    case QualityOneFailed:
        return QStringLiteral("One Test Failed");
    case QualityFailed:
        return QStringLiteral("More Than One Test Failed");
    case QualityFaulty:
        return QStringLiteral("Unit Faulty");
    case QualityIncomplete:
        return QStringLiteral("Tests Incomplete");
    default:
        return {};
    }
}

} // namespace runval
