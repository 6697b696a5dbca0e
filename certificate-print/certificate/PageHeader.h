#pragma once
// The top of every page of the certificate: the title box, then the issue block of the cover
// or the accreditation line, result-set heading and column titles of a results page, with the
// page box of the certificate number and the page line. It also decides the result columns
// the results sheets use below it.

#include "certificate-print/certificate/CertificateCaptions.h"
#include "certificate-print/certificate/CertificateData.h"
#include "common/canvas/PageCanvas.h"

namespace tolmere {

// The result column of the results pages: 1 percentage of specification, 2 error, 3 pass or
// fail, 4 none. RESULT_OPT as a whole number; 3 when Null or blank.
int resultOptionOf(const common::repositories::Text& resultOpt);
// The column layout 1-8 by result option, uncertainties and accreditation.
int resultLayoutFor(int resultOption, bool hasUncertainties, bool accredited);

// A stored date with dots between its parts, with slashes instead.
QString dotsToSlashes(const QString& date);
// "DD MMMM YYYY" of a stored date in the system's language; the text unchanged when it is
// no date.
QString longDate(const QString& date);
// The system's long date format of a stored date; the text unchanged when it is no date.
QString systemLongDate(const QString& date);

struct PageHeaderResult {
    int ResultOption = 3;
    int ResultLayout = 2;
};

struct PageHeaderInput {
    const CertificateState& certificate;
    const CaptionRule& captions;
    bool english = true; // LanguageName is English
    // The run program's cover: the date of issue in the system's long date format and the
    // top line of the page box (not accredited) in dark blue.
    bool systemLongDates = false;
    bool blueCoverTopRule = false;
};

// Draws the header of the page CertPageNo. `mode` is the result set the page shows (a "BA"
// certificate prints each section with its own). Leaves the canvas in ARIAL 10, regular, black.
PageHeaderResult printPageHeader(common::canvas::PageCanvas& canvas, const PageHeaderInput& input,
                                 bool isCover, ResultMode mode);

} // namespace tolmere
