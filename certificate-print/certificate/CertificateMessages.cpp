/*
 * Turns the outcome of loadCertData into at most one message box and a yes or no for the caller.
 */
#include "certificate-print/certificate/CertificateMessages.h"

#include "common/text/ControlChars.h"

namespace tolmere {

using common::MsgIcon;

bool reportLoad(common::DialogService& dialogs, const LoadOutcome& outcome, const QString& certNo) {
    switch (outcome.stage) {
    case LoadOutcome::Stage::CertificateUnreadable:
        dialogs.show(QStringLiteral("Error opening print database file"),
                     QStringLiteral("Cannot open 'ZynResDB.MDB'"), MsgIcon::Critical);
        return false;
    case LoadOutcome::Stage::ResultsUnreadable:
        // The statement's text stands where the other failure box names the database file.
        dialogs.show(QStringLiteral("Error opening certificate database file"),
                     QStringLiteral("Cannot open '") + resultQueryText() + QStringLiteral("'"),
                     MsgIcon::Critical);
        return false;
    case LoadOutcome::Stage::Loaded:
        break;
    }
    // This box is a warning and not a failure: the rows are loaded, so the result is still true,
    // and the result mode is whatever the state held before.
    if (outcome.options.incomplete)
        dialogs.show(QStringLiteral("Incomplete Certificate Detected"),
                     QStringLiteral("Certificate Number '") + certNo.trimmed() +
                         QStringLiteral("' has incomplete results for both") + common::CR +
                         QStringLiteral("'As Found' and 'After Adjustment' readings."),
                     MsgIcon::Exclamation);
    return true;
}

} // namespace tolmere
