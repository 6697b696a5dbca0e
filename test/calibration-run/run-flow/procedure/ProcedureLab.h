/*
 * Fills the databases of a lab tree with chosen rows and keeps a run context whose paths lead to
 * them. The constructor sets the folders in the context, and the helpers then write into the
 * database files, opening the one they need for that call. Rows travel as lists of column and
 * value pairs. Choosing a language also changes the context, so it has to come before code that
 * reads the language paths.
 */
#pragma once
// A lab tree with a procedure registry, procedure databases, register rows and statement
// lines made to measure, and a run context pointing at it.

#include "calibration-run/context/RunContext.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "LabFixture.h"
#include "RunPhases.h"

#include <gtest/gtest.h>
#include <optional>
#include <QVariant>
#include <utility>
#include <vector>

namespace proclab {

using Values = std::vector<std::pair<QString, QVariant>>;

// An absent value becomes a null QVariant, which stays distinct from a present but empty string.
inline QVariant opt(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}

class ProcedureLab {
public:
    ProcedureLab() : lab(testsupport::LabFixture::Options{false, false}) {
        // The fatal ASSERT macros cannot be used in a constructor, so a lab that failed to build
        // is reported here and the paths are still set.
        EXPECT_TRUE(lab.ok()) << lab.error().toStdString();
        ctx.Program.Paths.DataPath = lab.programs();
        ctx.Program.Paths.ResultsPath = lab.certificates();
        ctx.Program.Paths.ProcPath = lab.procedures();
        ctx.Setup.CertificateType = QStringLiteral("A");
    }

    common::db::Database registry() {
        return common::schema::openDatabase(lab.procedures(), common::schema::kRegistryFile);
    }

    void addRegistry(const QString& number, const std::optional<QString>& manufacturer,
                     const std::optional<QString>& model, const std::optional<QString>& description,
                     const std::optional<QString>& version) {
        auto db = registry();
        common::schema::insertRow(db, QStringLiteral("INSTINFO"),
                                  {{QStringLiteral("PROCEDURE"), number},
                                   {QStringLiteral("MANUFACTURER"), opt(manufacturer)},
                                   {QStringLiteral("MODEL"), opt(model)},
                                   {QStringLiteral("DESCRIPTION"), opt(description)},
                                   {QStringLiteral("VERSION"), opt(version)}});
    }

    // A procedure database with its instrument record and tests (each a list of fields).
    void makeProcedure(int number, const Values& info, const std::vector<Values>& tests) {
        const auto made = common::schema::CreateProcedureDB(lab.procedures(), number);
        // On failure this leaves only makeProcedure; the calling test runs on unless it checks for
        // fatal failures itself.
        ASSERT_TRUE(made.outcome.ok) << made.outcome.message.toStdString();
        auto db = common::schema::openProcedureDatabase(lab.procedures(), number);
        auto t = db.transaction();
        common::schema::insertRow(db, QStringLiteral("INSTRUMENT_INFORMATION"), info);
        int n = 1;
        for (const auto& test : tests) {
            // Tests are numbered from 1 in the order given, so two entries become TEST_NUMBER 1
            // and 2. The number is added to a copy of the row, and callers must not supply that
            // column themselves.
            Values row = test;
            row.push_back({QStringLiteral("TEST_NUMBER"), n++});
            common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"), row);
        }
        t.commit();
    }

    // Replaces the register row `instNo` of the setup database in `programsFolder`.
    static void setRegisterRow(const QString& programsFolder, const QString& instNo, const Values& fields) {
        auto db = common::schema::openDatabase(programsFolder, common::schema::kSetupDatabaseFile);
        // Deleting first means a second call for the same number leaves one row, and a first call
        // simply deletes nothing. Columns missing from the new fields are not carried over from
        // the old row.
        db.query(QStringLiteral("DELETE FROM TRACEABILITY WHERE INST_NO = :no"))
            .bind(QStringLiteral("no"), instNo)
            .exec();
        Values row = fields;
        row.insert(row.begin(), {QStringLiteral("INST_NO"), instNo});
        common::schema::insertRow(db, QStringLiteral("TRACEABILITY"), row);
    }
    void setRegisterRow(const QString& instNo, const Values& fields) {
        setRegisterRow(lab.programs(), instNo, fields);
    }
    // A complete, current standard.
    void setGoodStandard(const QString& instNo, const QString& description, const QString& address = {}) {
        // Serial and certificate numbers are derived from instNo, so standard 12 gets SN12 and C12
        // and different standards stay distinguishable. An empty address is stored as null.
        setRegisterRow(instNo,
                       {{QStringLiteral("INST_DESCRIPTION"), description},
                        {QStringLiteral("SERIAL_NO"), QStringLiteral("SN") + instNo},
                        {QStringLiteral("CERT_NO"), QStringLiteral("C") + instNo},
                        {QStringLiteral("CAL_DATE"), QStringLiteral("01/03/26")},
                        {QStringLiteral("CAL_PERIOD"), QStringLiteral("52")},
                        {QStringLiteral("IEEE\\RS232"), address.isEmpty() ? QVariant() : QVariant(address)},
                        {QStringLiteral("Location"), QStringLiteral("L")}});
    }

    void setStatement(int lineNo, const std::optional<QString>& description,
                      const std::optional<QString>& uncert) {
        auto db = common::schema::openDatabase(lab.programs(), common::schema::kStandardUncertsFile);
        // This updates an existing line and inserts none, so a lineNo not in the table changes
        // nothing. An absent description or uncertainty overwrites the stored one with null; it
        // does not mean keep the old value.
        db.query(QStringLiteral("UPDATE PREDEFINED_UNCERTAINTIES SET LINE_DESCRIPTION = :d, UNCERT = :u "
                                "WHERE LINE_NO = :n"))
            .bind(QStringLiteral("d"), opt(description))
            .bind(QStringLiteral("u"), opt(uncert))
            .bind(QStringLiteral("n"), QString::number(lineNo))
            .exec();
    }

    // Languages/<name>.mdb with one row per table, made the run's language.
    void useLanguage(const QString& name, const std::vector<testsupport::LabFixture::Caption>& captions) {
        // The same name goes to the created file, the context's language name and its path, so the
        // three agree. A later call switches the run to the newer language.
        lab.makeLanguage(name, captions);
        ctx.Program.Paths.LanguageName = name;
        ctx.Program.Paths.LanguageDatabasePath =
            common::files::join(lab.languages(), name + QStringLiteral(".mdb"));
    }

    // Declared before ctx, so the context is destroyed first, while the lab its paths point into
    // still exists.
    testsupport::LabFixture lab;
    testsupport::RunPhases ctx;
};

} // namespace proclab
