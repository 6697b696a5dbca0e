#pragma once
// The boxes of a certificate load: a certificate or its result lines that cannot be read,
// and a certificate whose two result sets are both incomplete.

#include "certificate-print/certificate/CertificateData.h"
#include "common/services/DialogService.h"

namespace tolmere {

// Shows the box the outcome calls for, if any. False when the load failed (the print
// dialog closes and loading ends).
bool reportLoad(common::DialogService& dialogs, const LoadOutcome& outcome, const QString& certNo);

} // namespace tolmere
