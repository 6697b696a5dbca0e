#pragma once
// What differs between the programs that print the certificate's pages. The defaults are the
// certificate utility's; the run program sets its own.

#include "certificate-print/canvas/PageCanvas.h"

#include <QColor>
#include <QString>

namespace tolmere {

struct PageOptions {
    // Digit grouping of a value that starts with "-": regrouped with its sign kept in front,
    // or printed as stored.
    bool groupNegativeValues = false;
    // The line above the uncertainty statements at the foot of a results page.
    QColor statementsRuleColour = Qt::black;
    // "* Indicates adjustment made" at the foot of every page showing After Adjustment results.
    bool markAdjustedPages = false;
    // The certificate of conformance prints its test date as stored instead of as a long date.
    bool conformanceDateAsStored = false;
};

// Progress and status of a page being drawn; the main window shows them.
class PageProgress {
public:
    virtual ~PageProgress() = default;
    virtual void setProgress(int /*percent*/) {}
    virtual void setStatus(const QString& /*text*/) {}
};

} // namespace tolmere
