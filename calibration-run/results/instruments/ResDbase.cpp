#include "calibration-run/results/instruments/ResDbase.h"

#include "calibration-run/context/RunContext.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/InstrumentStatus.h"
#include "common/schema/Schema.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"

namespace runval {

using common::db::Database;
using common::db::DbError;
using common::db::Row;

namespace {

const QChar CR(u'\r');

QString padded(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

bool statusBlocks(const Row& row) {
    if (row.isNull(QStringLiteral("Status")))
        return false;
    const QString letter = row.text(QStringLiteral("Status"));
    if (letter.isEmpty())
        return false;
    return !common::schema::statusAllowsCalibration(letter);
}

} // namespace

ResDbase::ResDbase(RunContext& run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

Database ResDbase::open() const {
    return common::schema::openDatabase(run_.Paths.ResultsPath, common::schema::kResultsDatabaseFile);
}

QString ResDbase::matchLine(const QString& id, const QString& manufacturer, const QString& model,
                            const QString& serial) {
    return padded(id, 21) + padded(manufacturer, 21) + padded(model.left(13), 14) + padded(serial, 21);
}

QString ResDbase::matchCaption() const {
    return QStringLiteral("Please select the required instrument - ") + QLatin1Char(' ') +
           QString::number(matchLines_.size()) + QStringLiteral(" Match(es) found");
}

void ResDbase::loadRow(const Row& row) {
    auto copy = [&row](const char* field, QString& target) {
        const QString name = QString::fromLatin1(field);
        if (!row.isNull(name))
            target = row.text(name);
    };
    copy("Manufacturer", run_.Unit.CurManufacturer);
    copy("Serial_No", run_.Unit.CurSerialNo);
    copy("Description", run_.Unit.CurDescription);
    copy("Model_No", run_.Unit.CurModelNo);
    if (!row.isNull(QStringLiteral("No_Certs")))
        run_.Unit.CurCertCount = row.value(QStringLiteral("No_Certs")).toInt();
}

bool ResDbase::refusedByStatus(const Row& row) {
    if (!common::settings::StatusCheckOn(run_.Paths.DataPath))
        return false;
    if (run_.EntryMode == QLatin1String("ResumeCal") || run_.EntryMode == QLatin1String("Recall"))
        return false;
    if (!statusBlocks(row))
        return false;
    const QString letter = row.text(QStringLiteral("Status"));
    QString first = QStringLiteral("This instrument is not available for calibration.");
    QString second;
    if (letter == QLatin1String("J")) {
        first = QStringLiteral("Calibration has already begun for this instrument");
        second = QStringLiteral("Please use the 'Resume a Calibration' function to continue calibration.");
    } else if (letter == QLatin1String("M")) {
        first = QStringLiteral("Calibration is already completed for this instrument.");
        second = QStringLiteral("This instrument is ready for paperwork to be printed.");
    } else {
        QString reason;
        if (const auto status = common::schema::instrumentStatus(letter); status && letter.size() == 1)
            reason = status->refusalReason;
        second = QStringLiteral("Reason : Instrument is currently ") + reason;
    }
    dialogs_.show(QStringLiteral("Calibration Cannot Continue (Status = ") + letter + QLatin1Char(')'),
                  first + CR + second + CR + CR + QStringLiteral("Calibration will now be cancelled."),
                  common::MsgIcon::Exclamation);
    run_.Unit.CurManufacturer = kInProgressMarker;
    return true;
}

LookupOutcome ResDbase::FindInstrument(const QString& key, int mode) {
    run_.Unit.CurManufacturer.clear();
    matchLines_.clear();
    Database db = open();
    if (mode == FindByCertificate || mode == FindByJob) {
        const QString field =
            mode == FindByCertificate ? QStringLiteral("Cert_No") : QStringLiteral("Job_No");
        auto row = db.query(QStringLiteral("SELECT Inst_ID FROM Calibrations WHERE %1 = :key "
                                           "ORDER BY Inst_ID, Cal_Ref")
                                .arg(field))
                       .bind(QStringLiteral("key"), key)
                       .first();
        run_.Unit.CurInstId = row ? row->text(QStringLiteral("Inst_ID")) : QString();
    } else if (mode == FindBySerial) {
        auto rows =
            db.query(QStringLiteral("SELECT Inst_ID, Manufacturer, Model_no, Serial_no FROM Instruments "
                                    "WHERE Serial_no = :key ORDER BY Inst_ID"))
                .bind(QStringLiteral("key"), key)
                .all();
        if (rows.empty()) {
            run_.Unit.CurInstId.clear();
        } else if (rows.size() == 1) {
            run_.Unit.CurInstId = rows.front().text(QStringLiteral("Inst_ID"));
        } else {
            for (const Row& r : rows)
                matchLines_ << matchLine(
                    r.text(QStringLiteral("Inst_ID")), r.text(QStringLiteral("Manufacturer")),
                    r.text(QStringLiteral("Model_no")), r.text(QStringLiteral("Serial_no")));
            run_.Unit.CurManufacturer = kNotFoundMarker;
            return LookupOutcome::SeveralMatches;
        }
    }
    auto row = db.query(QStringLiteral("SELECT * FROM Instruments WHERE Inst_ID = :id"))
                   .bind(QStringLiteral("id"), run_.Unit.CurInstId)
                   .first();
    if (row && refusedByStatus(*row))
        return LookupOutcome::Refused;
    if (!row) {
        run_.Unit.CurManufacturer = kNotFoundMarker;
        return LookupOutcome::NotFound;
    }
    loadRow(*row);
    return LookupOutcome::Found;
}

LookupOutcome ResDbase::LoadInstrumentDetails(const QString& id) {
    Database db = open();
    return loadDetails(db, id);
}

LookupOutcome ResDbase::loadDetails(Database& db, const QString& id) {
    auto row = db.query(QStringLiteral("SELECT * FROM Instruments WHERE Inst_ID = :id"))
                   .bind(QStringLiteral("id"), id)
                   .first();
    if (!row) {
        run_.Unit.CurManufacturer = kNotFoundMarker;
        return LookupOutcome::NotFound;
    }
    run_.Unit.CurManufacturer.clear();
    run_.Unit.CurSerialNo.clear();
    run_.Unit.CurDescription.clear();
    run_.Unit.CurModelNo.clear();
    run_.Unit.CurCertCount = 0;
    loadRow(*row);
    return LookupOutcome::Found;
}

LookupOutcome ResDbase::CheckInstrumentInProgress(const QString& id) {
    run_.Unit.CurManufacturer.clear();
    Database db = open();
    auto row = db.query(QStringLiteral("SELECT Status FROM Instruments WHERE Inst_ID = :id"))
                   .bind(QStringLiteral("id"), id)
                   .first();
    if (row && common::settings::StatusCheckOn(run_.Paths.DataPath) && statusBlocks(*row)) {
        const QString letter = row->text(QStringLiteral("Status"));
        dialogs_.show(
            QStringLiteral("Calibration in Progress For Instrument ") + id,
            QStringLiteral("This calibration has already been started ") + QStringLiteral("(Status = ") +
                letter + QLatin1Char(')') + CR + CR +
                QStringLiteral("Use the 'Resume a Calibration' function to resume this calibration."),
            common::MsgIcon::Information);
        run_.Unit.CurManufacturer = kInProgressMarker;
        return LookupOutcome::Refused;
    }
    return loadDetails(db, id);
}

void ResDbase::LoadInstrumentProcedure(const QString& id) {
    run_.ProcName = QStringLiteral("0");
    Database db = open();
    auto row = db.query(QStringLiteral("SELECT Procedure FROM Instruments WHERE Inst_ID = :id"))
                   .bind(QStringLiteral("id"), id)
                   .first();
    if (!row)
        return;
    const QString stored = row->text(QStringLiteral("Procedure"));
    if (stored.trimmed().isEmpty())
        return;
    run_.ProcName =
        stored.front().isDigit() && stored.front().unicode() < 128 ? QStringLiteral("PROC") + stored : stored;
}

void ResDbase::LoadInstrumentStatus() {
    run_.Unit.InstStatusCode = kNotFoundMarker;
    Database db = open();
    auto row = db.query(QStringLiteral("SELECT Status FROM Instruments WHERE Inst_ID = :id"))
                   .bind(QStringLiteral("id"), run_.Unit.CurInstId)
                   .first();
    if (row && !row->isNull(QStringLiteral("Status")))
        run_.Unit.InstStatusCode = row->text(QStringLiteral("Status"));
}

void ResDbase::CreateInstrumentRecord() {
    Database db = open();
    auto t = db.transaction();
    db.query(QStringLiteral("INSERT INTO Instruments (Inst_ID, No_Certs) VALUES (:id, 1)"))
        .bind(QStringLiteral("id"), run_.Unit.CurInstId)
        .exec();
    const std::pair<const char*, QString> fields[] = {
        {"Manufacturer", run_.Unit.CurManufacturer}, {"Model_no", run_.Unit.CurModelNo},
        {"Serial_no", run_.Unit.CurSerialNo},        {"Description", run_.Unit.CurDescription},
        {"Stores_Code", run_.Unit.CurStoresNo},      {"Cust_Name", run_.CustFields[1].trimmed()},
        {"Cust_Add1", run_.CustFields[2].trimmed()}, {"Cust_Add2", run_.CustFields[3].trimmed()},
        {"Cust_Add3", run_.CustFields[4].trimmed()}, {"Cust_Add4", run_.CustFields[5].trimmed()},
        {"Status", run_.Unit.InstStatusCode},
    };
    for (const auto& [field, value] : fields) {
        if (value.isEmpty())
            continue; // an empty value leaves the field Null
        try {
            db.query(QStringLiteral("UPDATE Instruments SET %1 = :v WHERE Inst_ID = :id")
                         .arg(QLatin1String(field)))
                .bind(QStringLiteral("v"), value)
                .bind(QStringLiteral("id"), run_.Unit.CurInstId)
                .exec();
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::Busy)
                throw;
            // A value that does not fit its field is not stored; the next field is tried.
        }
    }
    t.commit();
}

int ResDbase::IncrementCertCount(const QString& id) {
    Database db = open();
    auto t = db.transaction();
    auto row = db.query(QStringLiteral("SELECT No_Certs FROM Instruments WHERE Inst_ID = :id"))
                   .bind(QStringLiteral("id"), id)
                   .first();
    if (!row)
        throw DbError(DbError::Kind::Sql, QStringLiteral("No current record."));
    const int count =
        row->isNull(QStringLiteral("No_Certs")) ? 1 : row->value(QStringLiteral("No_Certs")).toInt() + 1;
    db.query(QStringLiteral("UPDATE Instruments SET No_Certs = :n WHERE Inst_ID = :id"))
        .bind(QStringLiteral("n"), count)
        .bind(QStringLiteral("id"), id)
        .exec();
    t.commit();
    return count;
}

void ResDbase::LastCertNo(QString& certNo, const QString& id) {
    if (!readLastCertNo(certNo, id))
        throw DbError(DbError::Kind::Sql, QStringLiteral("No current record."));
}

bool ResDbase::readLastCertNo(QString& certNo, const QString& id) {
    Database db = open();
    auto rows = db.query(QStringLiteral("SELECT Cert_No FROM Calibrations WHERE Inst_ID = :id "
                                        "ORDER BY Cal_Ref DESC LIMIT 1"))
                    .bind(QStringLiteral("id"), id)
                    .all();
    if (rows.empty())
        return false;
    if (!rows.front().isNull(QStringLiteral("Cert_No")))
        certNo = rows.front().text(QStringLiteral("Cert_No"));
    return true;
}

void ResDbase::LoadLastCertNo() {
    // CurCertNo keeps its value when the lookup fails; the lookup goes on.
    common::guard(u"LoadLastCertNo", [this] { readLastCertNo(run_.Unit.CurCertNo, run_.Unit.CurInstId); });
}

bool ResDbase::CertNoExists(const QString& certNo) {
    Database db = open();
    return db.query(QStringLiteral("SELECT 1 FROM Calibrations WHERE Cert_No = :c LIMIT 1"))
        .bind(QStringLiteral("c"), certNo)
        .first()
        .has_value();
}

QString ResDbase::LastCustMemo() {
    Database db = open();
    auto row = db.query(QStringLiteral("SELECT CustMemo FROM \"Additional Data\" WHERE Inst_ID = :id "
                                       "ORDER BY Cal_Ref DESC LIMIT 1"))
                   .bind(QStringLiteral("id"), run_.Unit.CurInstId)
                   .first();
    return row ? row->text(QStringLiteral("CustMemo")) : QString();
}

void ResDbase::ReadFirstInstrumentRecord() {
    try {
        Database db = open();
        auto row =
            db.query(QStringLiteral("SELECT Manufacturer, Model_no, Status FROM Instruments ORDER BY rowid "
                                    "LIMIT 1"))
                .first();
        if (row) {
            if (!row->isNull(QStringLiteral("Manufacturer")))
                run_.Unit.CurManufacturer = row->text(QStringLiteral("Manufacturer"));
            if (!row->isNull(QStringLiteral("Model_no")))
                run_.Unit.CurModelNo = row->text(QStringLiteral("Model_no"));
            if (!row->isNull(QStringLiteral("Status"))) {
                QString s = row->text(QStringLiteral("Status"));
                while (s.startsWith(QLatin1Char(' ')))
                    s.remove(0, 1);
                run_.Unit.InstStatusCode = s;
            }
        }
    } catch (const DbError&) {
        // The unit's fields keep their values; the status falls back below.
        common::reportCurrentError(u"ReadFirstInstrumentRecord");
    }
    if (run_.Unit.InstStatusCode.isEmpty())
        run_.Unit.InstStatusCode = kNotFoundMarker;
}

void ResDbase::OpenProcedureTables() {
    CloseProcedureTables();
    const auto path = common::files::resolve(run_.Paths.ProcPath, run_.ProcName + QStringLiteral(".mdb"));
    if (!path)
        throw DbError(DbError::Kind::Missing, QStringLiteral("File not found: %1.mdb").arg(run_.ProcName));
    saveProcDb_.emplace(Database::open(*path, Database::Mode::ReadOnly));
    saveTestInfo_ =
        saveProcDb_->query(QStringLiteral("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC")).all();
    saveInstInfo_ = saveProcDb_->query(QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION")).all();
}

void ResDbase::CloseProcedureTables() {
    saveInstInfo_.clear();
    saveTestInfo_.clear();
    // Closing cannot fail: the connection's destructor throws nothing.
    saveProcDb_.reset();
}

} // namespace runval
