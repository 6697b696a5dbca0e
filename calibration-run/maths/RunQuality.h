#pragma once
// The quality code of a finished pass of a run: all passed, marginal, failed, faulty or
// incomplete, with its counts.

#include "ResultsCells.h"

#include <QString>

namespace runval {

enum RunQuality {
    QualityAllPassed = 1,
    QualityMarginal = 2,
    QualityOneFailed = 3,
    QualityFailed = 4,
    QualityFaulty = 5,
    QualityIncomplete = 6,
};

struct QualityFactor {
    int quality = QualityAllPassed;
    int fails = 0;
    int marginals = 0;
    int incomplete = 0;
};

// Judges records 1..asFoundEnd of the results table: section 1 the As Found results,
// any other section the After Adjustment results. Non-printing, page and title rows
// (print codes "3", "8", "9") are left out.
QualityFactor ComputeQualityFactor(const ResultsCells& results, int asFoundEnd, int section);

// The review screen's words for a quality code ("" for other codes).
QString QualityCodeText(int quality);

} // namespace runval
