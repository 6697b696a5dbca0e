#pragma once
// The unit under test and its certificate.

#include <QString>

namespace runval {

// The unit under test and its certificate.
struct UnitUnderTest {
    QString CurInstId;
    // Also "*" (not found) and "INPROGRESS" (refused), kept for the screens; code decides on
    // the lookup's LookupOutcome.
    QString CurManufacturer;
    QString CurSerialNo;
    QString CurModelNo;
    QString CurDescription;
    int CurCertCount = 0;
    QString CurCertNo;
    QString CurJobNo;
    QString CurStoresNo;
    QString CurProcVersion;
    QString InstStatusCode = QStringLiteral("*");
    QString RecoverInstId;
    QString RepairInstId;
};

} // namespace runval
