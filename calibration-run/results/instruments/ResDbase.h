#pragma once
// RESDBASE: the lookups of a unit under test in the results database (ZynResDB.MDB) and
// the small writers of its Instruments rows, over the results repository of common/ on the
// run's connections (RunContext::Databases: the file stays open for the program's life and
// is reopened when replaced); every key goes to the engine as a bound parameter. The
// repository returns typed results; this class turns them into the run's outcomes and the
// boxes the lookups show.
//
// Outcomes travel in the run context (CurManufacturer: "*" not found, "INPROGRESS"
// refused) and in the returned LookupOutcome. A database that cannot be opened or read
// raises common::db::DbError from the lookups, so that the caller reports it and stops
// instead of taking a known unit for a new one.

#include <array>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

#include "calibration-run/context/RunSetup.h"
#include "common/db/Database.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/ResultsRepository.h"

namespace common {
class DialogService;
}

namespace runval {

enum class LookupOutcome {
    Found,
    NotFound,       // CurManufacturer "*"
    Refused,        // CurManufacturer "INPROGRESS"; the user has been told
    SeveralMatches, // serial search: the choice is pending in the match list
};

// The value the lookups leave in CurManufacturer.
inline const QString kNotFoundMarker = QStringLiteral("*");
inline const QString kInProgressMarker = QStringLiteral("INPROGRESS");

// Search modes of FindInstrument.
enum FindMode : int { FindByCertificate = 1, FindBySerial = 2, FindByJob = 3 };

class ResDbase {
public:
    ResDbase(SetUpRun run, common::DialogService& dialogs);

    // Finds the unit by certificate, serial or job number. Throws common::db::DbError when
    // the database cannot be read (CurManufacturer is then "", neither found nor not found).
    LookupOutcome FindInstrument(const QString& key, int mode);
    // Serial search with several matches: the lines of the match list and its caption.
    const QStringList& matchLines() const { return matchLines_; }
    QString matchCaption() const;

    // Loads the unit's row into the run; an unknown ID gives "*" (NotFound). Throws DbError.
    LookupOutcome LoadInstrumentDetails(const QString& id);
    // The status check (SCheck.dat), then as LoadInstrumentDetails. Throws DbError.
    LookupOutcome CheckInstrumentInProgress(const QString& id);
    // ProcName from Instruments.Procedure ("0" when none). Throws DbError.
    void LoadInstrumentProcedure(const QString& id);
    // InstStatusCode from the row of CurInstId ("*" when none). Throws DbError.
    void LoadInstrumentStatus();
    // Adds the Instruments row of a new unit from the run; each failing field is skipped.
    // Throws DbError when the row itself cannot be added.
    void CreateInstrumentRecord();
    // No_Certs + 1 (1 when Null), stored and returned. Throws DbError (also for an unknown ID).
    int IncrementCertCount(const QString& id);
    // Cert_No of the unit's last Calibrations row by Cal_Ref; `certNo` unchanged when Null.
    // Throws DbError, also when the unit has no Calibrations row.
    void LastCertNo(QString& certNo, const QString& id);
    // CurCertNo as LastCertNo; kept for a unit without calibrations and, reported to the error
    // policy, when the database cannot be read.
    void LoadLastCertNo();
    // RecalledComments from the Calibrations row of CurCertNo (CurInstId): the comment lines
    // stored with the certificate whose results the run recalled; nullopt when that row is not
    // found, and, reported to the error policy, when the database cannot be read.
    void LoadRecalledComments();
    // True when any Calibrations row has the certificate number (letter case ignored).
    bool CertNoExists(const QString& certNo);
    // CustMemo of the unit's last Additional Data row; "" when none. Throws DbError.
    QString LastCustMemo();
    // Manufacturer, model and status of the first Instruments row; a failing read is reported
    // to the error policy and skipped.
    void ReadFirstInstrumentRecord();

    // The procedure's tables that the save reads (ProcName + ".mdb" in ProcPath), read once
    // as the procedure model. Throws DbError (Missing "File not found: <ProcName>.mdb").
    void OpenProcedureTables();
    void CloseProcedureTables();
    bool procedureTablesOpen() const { return saveProcedure_.has_value(); }
    // TEST_INFORMATION in TEST_NUMBER order (empty when not open).
    const std::vector<common::repositories::TestInformation>& SaveTestInfoRs() const;
    // The INSTRUMENT_INFORMATION row (nullopt when not open or empty).
    const std::optional<common::repositories::InstrumentInformation>& SaveInstInfoRs() const;

    // One line of the serial match list: 77 characters in four fixed columns, each the value
    // then blanks to its width: ID, manufacturer, model (cut to one less than its width so
    // that a blank follows it), serial number.
    static constexpr std::array<int, 4> kMatchColumnWidths{21, 21, 14, 21};
    static QString matchLine(const QString& id, const QString& manufacturer, const QString& model,
                             const QString& serial);

private:
    common::repositories::ResultsRepository results() const;
    // LastCertNo's read: false when the unit has no Calibrations row.
    bool readLastCertNo(QString& certNo, const QString& id);
    // The status-check refusal of FindInstrument; true when refused.
    bool refusedByStatus(const common::repositories::InstrumentRecord& row);
    void loadRow(const common::repositories::InstrumentRecord& row);
    using InstrumentRead = common::repositories::Result<common::repositories::InstrumentRecord>;
    LookupOutcome loadDetails(const QString& id);
    // The same on a row already read.
    LookupOutcome loadDetails(const InstrumentRead& row);

    SetUpRun run_;
    common::DialogService& dialogs_;
    QStringList matchLines_;
    std::optional<common::repositories::ProcedureModel> saveProcedure_;
};

} // namespace runval
