// What printing records with a certificate: its signatory and the report file it was printed
// with.

#include "common/db/Statement.h"
#include "common/repositories/ResultsRepository.h"

namespace common::repositories {

namespace {

// The Cal_Ref of the certificate, or nullopt when there is none.
std::optional<qint64> certificateRef(db::Database& db, const QString& instId, const QString& certNo) {
    // Ordering by Cal_Ref makes the pick repeatable: if the unit had rows 3 and 7 under one
    // number, row 3 is returned each time. The AddToCertificate branch of saveCertificate picks
    // its row by the same rule, so both reach the same row.
    auto st = db.prepare(QStringLiteral(
        "SELECT Cal_Ref FROM Calibrations WHERE Inst_ID = :id AND Cert_No = :cert ORDER BY Cal_Ref LIMIT 1"));
    st.bind(QStringLiteral("id"), instId).bind(QStringLiteral("cert"), certNo).exec();
    if (!st.next())
        return std::nullopt;
    const qint64 ref = st.integer(0);
    // The value is copied out first; the reset then ends the read before the caller goes on to
    // write in the same transaction.
    st.reset();
    return ref;
}

} // namespace

// Returns the signatory that stands in the row after the call, which need not be `name`. With "A"
// already stored, a call with "B" changes nothing and returns "A", so a caller should print the
// returned name. A certificate without a row gives noCurrentRecord.
Result<QString> ResultsRepository::recordSignatory(const QString& instId, const QString& certNo,
                                                   const QString& name) {
    return guarded<QString>([&]() -> Result<QString> {
        db::Database& db = open();
        auto t = db.transaction();
        const std::optional<qint64> ref = certificateRef(db, instId, certNo);
        if (!ref)
            return Error::noCurrentRecord();
        // Only an empty signatory is written: two benches printing the same certificate at
        // once keep the first one's choice.
        auto update = db.prepare(QStringLiteral("UPDATE Calibrations SET Spare_1 = :name WHERE Inst_ID = :id "
                                                "AND Cal_Ref = :ref AND TRIM(COALESCE(Spare_1, '')) = ''"));
        update.bind(QStringLiteral("name"), name).bind(QStringLiteral("id"), instId);
        update.bind(QStringLiteral("ref"), *ref).exec();
        // Read back in the same transaction as the update, so the result is what this call wrote
        // or found there. The update alone would not tell which of the two happened.
        auto read = db.prepare(
            QStringLiteral("SELECT Spare_1 FROM Calibrations WHERE Inst_ID = :id AND Cal_Ref = :ref"));
        read.bind(QStringLiteral("id"), instId).bind(QStringLiteral("ref"), *ref).exec();
        QString stored;
        if (read.next())
            stored = read.optionalText(0).value_or(QString());
        read.reset();
        t.commit();
        return stored;
    });
}

// Unlike recordSignatory, this replaces whatever name is stored, so the last report saved for the
// certificate wins.
Status ResultsRepository::saveReportName(const QString& instId, const QString& certNo,
                                         const QString& reportName) {
    return guarded<Done>([&]() -> Status {
        db::Database& db = open();
        auto t = db.transaction();
        const std::optional<qint64> ref = certificateRef(db, instId, certNo);
        if (!ref)
            return Error::noCurrentRecord();
        auto update = db.prepare(QStringLiteral(
            "UPDATE \"Additional Data\" SET ReportName = :report WHERE Inst_ID = :id AND Cal_Ref = :ref"));
        update.bind(QStringLiteral("report"), reportName).bind(QStringLiteral("id"), instId);
        update.bind(QStringLiteral("ref"), *ref).exec();
        // No row matched, so this Cal_Ref has no additional data yet and gets its row here. SQLite
        // counts matched rows even when the value stays the same, so saving one name twice does
        // not lead to a second insert.
        if (update.rowsAffected() == 0) {
            auto insert =
                db.prepare(QStringLiteral("INSERT INTO \"Additional Data\" (Inst_ID, Cal_Ref, ReportName) "
                                          "VALUES (:id, :ref, :report)"));
            insert.bind(QStringLiteral("id"), instId).bind(QStringLiteral("ref"), *ref);
            insert.bind(QStringLiteral("report"), reportName).exec();
        }
        t.commit();
        return Done{};
    });
}

} // namespace common::repositories
