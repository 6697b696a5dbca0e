#pragma once
// The one-page certificate of conformance: a framed page with its title, the issuing
// laboratory's address, the laboratory's statement of conformance (Conformance.txt), the
// instrument, the tested-by line, a line for the approver's signature and the laboratory's
// logo. Always in English.

#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/pages/PageOptions.h"
#include "common/canvas/PageCanvas.h"
#include "common/services/DialogService.h"

namespace tolmere {

// Lines of Conformance.txt the page prints at most.
inline constexpr int kConformanceLines = 8;

struct ConformanceInput {
    const CertificateState& certificate; // the certificate's row: address, CAL_BY, CAL_DATE
    const common::repositories::InstrumentRecord& instrument;
    QString certificatesFolder;     // holds Conformance.txt
    QString picturesFolder;         // holds LOGO.Bmp and its position
    common::DialogService& dialogs; // a missing Conformance.txt is told
    PageProgress* progress = nullptr;
};

// Draws the page and ends it.
void printConformanceCert(common::canvas::PageCanvas& canvas, const ConformanceInput& input,
                          const PageOptions& options = {});

} // namespace tolmere
