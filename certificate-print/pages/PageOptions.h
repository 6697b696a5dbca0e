#pragma once
// What differs between the programs that print the certificate's pages. The defaults are the
// certificate utility's; the run program sets its own.

#include "common/canvas/PageCanvas.h"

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
    // The certificate of conformance prints its test date in the locale's short form (a text
    // that is no date as stored) instead of as a long date.
    bool conformanceDateAsStored = false;
    // The cover's long dates (date of issue, date received, date of calibration) in the
    // system's long date format instead of "dd MMMM yyyy".
    bool systemLongDates = false;
    // The top line of a cover's page box (certificates that are not accredited) in dark blue.
    bool blueCoverTopRule = false;
    // The status text is cleared when the cover, the results pages or the certificate of
    // conformance are done.
    bool clearStatusAtEnd = false;

    // The cover sheet's layout where the run program's differs.
    struct Cover {
        // The signatories block on every certificate type, its heading always at Y 69, boxes
        // never crossed and no signature painted.
        bool signatoriesUnmarked = false;
        double customerX = 30; // the customer's name and address lines
        // The previous certificate's captions at X 115, each value following its caption.
        bool previousFollowsCaption = false;
        // Environmental conditions: temperature and humidity values at X 52, the mains
        // captions at X 120 and their values at X 158 (else 42, 115 and 145).
        bool wideEnvironment = false;
        // "Calibrated By : " and "Date of Calibration : " on every certificate type.
        bool calibratedByForEveryType = false;
        // The accredited footer stays in Arial (the rule above it does not change the font).
        bool accreditedFooterInArial = false;
        // An empty footer caption in another language falls back to the English text.
        bool emptyFooterCaptionFallsBack = false;
    } cover;
};

// The page options of the run program's certificates.
inline PageOptions runProgramPageOptions() {
    PageOptions o;
    o.groupNegativeValues = true;
    o.statementsRuleColour = common::canvas::kLabelBlue;
    o.markAdjustedPages = true;
    o.conformanceDateAsStored = true;
    o.systemLongDates = true;
    o.blueCoverTopRule = true;
    o.cover.signatoriesUnmarked = true;
    o.cover.customerX = 40;
    o.cover.previousFollowsCaption = true;
    o.cover.wideEnvironment = true;
    o.cover.calibratedByForEveryType = true;
    o.cover.accreditedFooterInArial = true;
    o.cover.emptyFooterCaptionFallsBack = true;
    o.clearStatusAtEnd = true;
    return o;
}

// Progress and status of a page being drawn; the main window shows them.
class PageProgress {
public:
    virtual ~PageProgress() = default;
    virtual void setProgress(int /*percent*/) {}
    virtual void setStatus(const QString& /*text*/) {}
};

} // namespace tolmere
