#pragma once
// Page 1 of a certificate: under the page header, the laboratory's number and address, the
// approved signatories with the chosen one crossed, the customer, the instrument, the job and
// the previous certificate, the environmental conditions, the comments, the calibration
// information (accredited) or the table of the standards used, the calibrated-by line, the
// footer and the logos.

#include "certificate-print/certificate/CertificateCaptions.h"
#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/pages/PageOptions.h"
#include "common/canvas/PageCanvas.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"

#include <optional>
#include <QStringList>

namespace tolmere {

// What the cover reads besides the certificate: the unit's row, the certificate before this
// one, and the laboratory's own footer.
struct CoverData {
    common::repositories::InstrumentRecord instrument;
    // The unit's certificate before this one (by Cal_Ref); nullopt for its first.
    std::optional<common::repositories::CalibrationRecord> previous;
    // The first four lines of StdFooter.txt, trimmed; nullopt when the file is missing or empty.
    std::optional<QStringList> footer;
};

// Reads the cover's data of the loaded certificate; `certificatesFolder` holds StdFooter.txt.
// What cannot be read is left empty: the cover is drawn all the same.
CoverData loadCoverData(common::repositories::ResultsRepository& results, const CertificateState& certificate,
                        const QString& certificatesFolder);

struct CoverSheetInput {
    const CertificateState& certificate; // CertPageNo 1
    const CoverData& data;
    const CaptionRule& captions;
    bool english = true;
    QString ChosenSignatory;        // the signatory of a PDF certificate; empty on paper
    QString picturesFolder;         // logos and signatures
    common::DialogService& dialogs; // a signature that cannot be drawn is told
    PageProgress* progress = nullptr;
};

// Draws the cover and ends its page.
void printCoverSheet(common::canvas::PageCanvas& canvas, const CoverSheetInput& input,
                     const PageOptions& options = {});

// Crosses the box of signatory n (1-5) in the signatories row; any other n draws nothing.
void markSignatory(common::canvas::PageCanvas& canvas, int n);

} // namespace tolmere
