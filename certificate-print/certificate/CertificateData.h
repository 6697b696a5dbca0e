#pragma once
// One saved certificate as every printed page reads it: its row of Calibrations, its
// accreditation and uncertainty statements, and its result lines as an 18-column table of
// texts, with the result sets it can show (As Found, After Adjustment or both) and its
// page count. Loaded by LoadCertData; nothing here shows a box (see CertificateMessages.h).

#include "common/repositories/Records.h"
#include "common/repositories/ResultsRepository.h"

#include <array>
#include <QString>
#include <vector>

namespace tolmere {

// The columns of a certificate row (1-based, as the pages name them).
enum CertColumn : int {
    kTestTitle = 1,
    kAppliedB = 2,
    kAppliedA = 3,
    kResultValueB = 4,
    kResultValueA = 5,
    kPerSpecB = 6,
    kPerSpecA = 7,
    kUncertB = 8,
    kUncertA = 9,
    kHiLim = 10,
    kLoLim = 11,
    kTestType = 12,
    kTestSubType = 13,
    kTestStatus = 14,
    kPrnType = 15,
    kNoDp = 16,
    kResultB = 17,
    kResultA = 18,
};

// One row of CertResults; at(column) reads it by the 1-based column.
struct CertRow {
    std::array<QString, 18> cells;
    const QString& at(int column) const { return cells[static_cast<size_t>(column - 1)]; }
    QString& at(int column) { return cells[static_cast<size_t>(column - 1)]; }
};

// Which result sets the certificate prints: As Found ("B"), After Adjustment ("A") or
// both as two sections ("BA"). Unset until a certificate has decided it.
enum class ResultMode { Unset, AsFound, After, Both };
// "B", "A", "BA", "" for Unset.
QString resultModeCode(ResultMode mode);

// The print type of a row: the number of its column 15 (no number counts as 0).
int printTypeOf(const CertRow& row);
// Whether a print-only-if-failed row prints: its % of specification is 100 or more. A
// percentage beyond what the field holds is stored as ">999" and counts as at least 100.
bool specPercentFailed(const QString& percent);
// A row whose print type is below 3 (always print, print only if failed, none).
bool isCountable(const CertRow& row);

// The row of a result line: the ordinary load, or the merged load, which completes the
// After Adjustment columns from the As Found ones. A test's values, limits and uncertainties
// are read in their stored form and given in the locale's decimal sign.
CertRow certRowFrom(const common::repositories::ResultRecord& record, bool merged);
// The same in the locale whose decimal sign is given, for the rows of one load.
CertRow certRowFrom(const common::repositories::ResultRecord& record, bool merged, QChar decimalSign);

struct CertificateState {
    QString PrintInstId;
    QString PrintCertNo;
    common::repositories::CalibrationRecord calibration; // the certificate's row
    bool CertAccredited = false;                         // NAMAS is exactly "Y"
    std::array<QString, 10> CertUncertStatements;        // UNCERT1..10, Null as ""
    std::vector<CertRow> CertResults;
    bool AsFoundPresent = false;
    bool AfterPresent = false;
    bool AsFoundComplete = true;
    bool AfterComplete = true;
    bool CertHasUncertainties = false;
    ResultMode mode = ResultMode::Unset; // kept from the last certificate that decided it
    int CertPageCount = 2;
    int PageRowCount = 0;
    int CertPageNo = 1;

    int CertRowCount() const { return static_cast<int>(CertResults.size()); }
};

// Fills CertResults from the result lines and computes the presence and completeness flags
// and CertHasUncertainties from them.
void fillResults(CertificateState& state, const std::vector<common::repositories::ResultRecord>& records,
                 bool merged);

// How the print dialog's result options are set for the loaded certificate.
struct ResultOptions {
    enum class Box { Enabled, Disabled, Unchecked };
    Box asFound = Box::Enabled;
    Box after = Box::Enabled;
    bool merge = false;      // merge the As Found results into the After Adjustment ones
    bool showMerge = false;  // the merge option is shown (checked) to the operator
    bool incomplete = false; // both sets present, neither complete: the operator is told
};

// Chooses the result mode (kept when incomplete) and the dialog's options. `offerMerge`: the
// advanced options are being prepared, or the results sheet option is shown and checked.
ResultOptions chooseResultMode(CertificateState& state, bool offerMerge);

// The pages of the certificate, cover included, by the layout of the results sheets (53 rows
// a page with uncertainties, 39 without; a "BA" certificate as two sections). Leaves the
// row count of the last page in PageRowCount.
int countPages(CertificateState& state);

// The outcome of a load, for the boxes the caller shows.
struct LoadOutcome {
    enum class Stage { Loaded, CertificateUnreadable, ResultsUnreadable };
    Stage stage = Stage::Loaded;
    ResultOptions options;
    QString error; // the database's message when not Loaded
    bool ok() const { return stage == Stage::Loaded; }
};

// The statement that reads a certificate's result lines, as the failure box names it.
QString resultQueryText();

// Loads certificate `certNo` of unit `instId` into `state` (which keeps its result mode when
// the new certificate cannot decide one).
LoadOutcome loadCertData(common::repositories::ResultsRepository& results, const QString& instId,
                         const QString& certNo, bool offerMerge, CertificateState& state);

} // namespace tolmere
