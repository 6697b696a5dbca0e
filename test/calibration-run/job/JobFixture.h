#pragma once
// The demo lab with its stock catalogue and job lists, a run context on it, and helpers
// that add a job (a Calibrations row) to a demo unit and read rows back.
#include "calibration-run/context/RunContext.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include "LabFixture.h"
#include "RecordingProcessService.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace jobtest {

using namespace runval;

class JobTest : public ::testing::Test {
protected:
    // `withProcedures`: the demo procedures in the registry (for the pricing by procedure).
    explicit JobTest(bool withProcedures = false)
        : lab(testsupport::LabFixture::Options{true, withProcedures, true}) {}
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        run.Program.Paths.DataPath = lab.programs();
        run.Program.Paths.ResultsPath = lab.certificates();
        run.Program.Paths.ProcPath = lab.procedures();
        run.Program.Paths.ReportsFolder = lab.root() + QStringLiteral("/Reports/");
        run.Program.Paths.StockDbPath = lab.root() + QStringLiteral("/Stock/StockDB.mdb");
        run.Setup.Unit.CurInstId = QStringLiteral("P0000002");
        run.Setup.RunKind = 1;
    }
    // A Calibrations row of a demo unit: its Cal_Ref, job number and certificate number.
    void addJob(const QString& instId, int calRef, const QString& jobNo, const QString& certNo = QString()) {
        lab.execResults(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Job_no, Cert_No) "
                                       "VALUES (:id, :ref, :job, :cert)"),
                        {{QStringLiteral("id"), instId},
                         {QStringLiteral("ref"), calRef},
                         {QStringLiteral("job"), jobNo.isEmpty() ? QVariant() : QVariant(jobNo)},
                         {QStringLiteral("cert"), certNo.isEmpty() ? QVariant() : QVariant(certNo)}});
    }
    void addDetails(const QString& instId, int calRef, const QString& field, const QString& value) {
        lab.execResults(
            QStringLiteral("INSERT INTO [Additional Data] (Inst_ID, Cal_Ref, %1) VALUES (:id, :ref, :v)")
                .arg(common::schema::quoteName(field)),
            {{QStringLiteral("id"), instId}, {QStringLiteral("ref"), calRef}, {QStringLiteral("v"), value}});
    }
    QVariant results(const QString& sql) {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        return db.scalar(sql);
    }

    testsupport::LabFixture lab;
    testsupport::RunPhases run;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingProcessService processes;
};

} // namespace jobtest
