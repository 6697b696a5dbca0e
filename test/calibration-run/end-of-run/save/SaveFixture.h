/*
 * Builds a finished run in memory over a temporary lab and lets tests save it and look at the
 * outcome. SetUp checks the lab and calls prepare, which sets the folders and entries and then has
 * finishWalk load the procedure and fill the results table. Each save() works on the same run,
 * dialogs and hooks, so a later save starts from what the earlier one left; to save another run,
 * tests call newRun and prepare first. The outcome is read back from the lab's database and files,
 * not from the run.
 */
#pragma once
// A finished run on the demo lab, ready to save: unit P0000001 with procedure PROC1, its
// results table filled as the test walk leaves it (every test stored and passed, the
// certificate-format lines marked), and hooks that record what the save asked of the
// screens.
#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/end-of-run/save/SaveCalibration.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "common/files/FileLayer.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Schema.h"

#include "LabFixture.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QFile>

namespace savetest {

using namespace runval;

// The lists and runsEnded add up over all saves of a test, because nothing here clears them; a
// test that needs one save's calls must clear the list itself. `busy` keeps just the latest state,
// so false after a save means it was released.
struct RecordingSaveHooks : SaveHooks {
    std::vector<int> progress;
    QStringList menuStates;
    std::vector<PrintHandOver> printed;
    QStringList calibratorCommands;
    int runsEnded = 0;
    bool busy = false;
    void setBusy(bool b) override { busy = b; }
    void setProgress(int p) override { progress.push_back(p); }
    void setMenuState(const QString& word) override { menuStates << word; }
    void printCertificate(const PrintHandOver& h) override { printed.push_back(h); }
    void runEnded() override { ++runsEnded; }
    void calibratorCommand(const QString& c) override { calibratorCommands << c; }
    QStringList scripts;
    void runCommandScript(const QString& s) override { scripts << s; }
};

// Fills the run as a finished walk of `procName` leaves it.
inline void finishWalk(testsupport::RunData run, const QString& procName) {
    // The procedure is read from ProcPath, so the caller must have set the paths before this
    // point.
    common::repositories::ProcedureRepository procedures(*run.Program.Databases, run.Program.Paths.ProcPath);
    auto model = procedures.load(procName);
    // A failed ASSERT leaves only this function: the caller carries on with a run that has no
    // procedure or results.
    ASSERT_TRUE(model) << model.error().message.toStdString();
    run.Setup.ProcName = procName;
    run.Setup.ProcDb = std::make_shared<OpenedProcedure>(std::move(model).value());
    // This reference points into the procedure that run.Setup.ProcDb now owns, so ProcDb must not
    // be replaced while the loop runs.
    const auto& tests = run.Setup.ProcDb->TEST_INFORMATION;
    run.Tests.TestCount = static_cast<int>(tests.size());
    run.Tests.RunResults.reset(run.Tests.TestCount);
    for (int i = 1; i <= run.Tests.TestCount; ++i) {
        // Result rows count from 1 and the procedure's tests from 0, hence i - 1.
        const auto& t = tests[static_cast<size_t>(i - 1)];
        ResultRow& r = run.Tests.RunResults.row(i);
        r[ResultRow::Test_Title] = common::repositories::text(t.TEST_TITLE);
        r[ResultRow::Prn_Type] = common::repositories::text(t.PRINT_RESULTS).trimmed();
        r[ResultRow::APV_Swap] = QStringLiteral("0");
        // Test type 6 is a format line: it keeps its title, print type and swap flag, and gets no
        // values, limits or result.
        if (common::repositories::text(t.TEST_TYPE).trimmed() == QLatin1String("6")) {
            r[ResultRow::Test_Status] = TestStatus::FormatLine;
            continue;
        }
        r[ResultRow::Applied_Value_B] = QStringLiteral("%1.000").arg(i);
        r[ResultRow::Result_Value_B] = QStringLiteral("%1.001").arg(i);
        r[ResultRow::HI_Lim] = QStringLiteral("%1.010").arg(i);
        // The lower limit is built from i - 1 to fall just below the applied value. Test 2 has
        // 2.000 applied, 2.001 read and limits of 1.990 to 2.010, so every measured row is within
        // its limits.
        r[ResultRow::LO_Lim] = QStringLiteral("%1.990").arg(i - 1);
        r[ResultRow::Per_Spec_B] = QStringLiteral("10.0");
        r[ResultRow::Result_B] = QStringLiteral("P");
        r[ResultRow::Uncert_B] = QStringLiteral("0.002");
        r[ResultRow::Test_Status] = TestStatus::Done;
    }
}

// The demo lab's first unit of Demo Customer Ltd at the end of its walk of PROC1, as the
// end-of-run windows receive it.
inline void finishDemoUnitRun(testsupport::RunData run) {
    // No folders are set here, so the caller has to fill run.Program.Paths first or finishWalk
    // can't find PROC1.
    run.Setup.RunKind = 1;
    run.Setup.CertificateType = QStringLiteral("B");
    run.Setup.Unit.CurInstId = QStringLiteral("P0000001");
    run.Setup.Unit.CurSerialNo = QStringLiteral("DM100-0001");
    run.Setup.Unit.InstStatusCode = QStringLiteral("E");
    run.Setup.CustFields[1] = QStringLiteral("Demo Customer Ltd");
    run.Setup.CustFields[9] = QStringLiteral("20");
    finishWalk(run, QStringLiteral("PROC1"));
}

// Each test gets its own lab and run, so certificates saved by one test can't collide with numbers
// used in another.
class SaveTest : public ::testing::Test {
protected:
    SaveTest() : lab(testsupport::LabFixture::Options{true, true}) {}
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        prepare(run);
    }
    // Also called by tests after newRun and on separate RunPhases. It sets the run kind,
    // certificate type and unit again, so a test's own changes to them must come after it.
    void prepare(testsupport::RunPhases& r) {
        r.Program.Paths.DataPath = lab.programs();
        r.Program.Paths.ResultsPath = lab.certificates();
        r.Program.Paths.ProcPath = lab.procedures();
        r.Setup.RunKind = 1;
        r.Setup.CertificateType = QStringLiteral("A");
        r.Setup.Unit.CurInstId = QStringLiteral("P0000001");
        r.Setup.Unit.CurManufacturer = QStringLiteral("Demo Instruments");
        r.Setup.Unit.CurModelNo = QStringLiteral("DM-100");
        r.Setup.Unit.CurSerialNo = QStringLiteral("DM100-0001");
        r.Setup.Unit.InstStatusCode = QStringLiteral("M");
        r.Setup.Unit.CurProcVersion = QStringLiteral("1.0");
        r.Setup.CustFields[1] = QStringLiteral("Demo Customer Ltd");
        r.Setup.CustFields[7] = QStringLiteral("PO-1234");
        r.Setup.CustFields[8] = QStringLiteral("52");
        r.Setup.CustFields[9] = QStringLiteral("20.5");
        r.Setup.CustFields[14] = QStringLiteral("14/12/2026");
        r.Setup.CustFields[15] = QStringLiteral("A. Engineer");
        r.Setup.CertComments[1] = QStringLiteral("Calibrated as received");
        // Statements count from 1: the empty first entry makes the text land in the Uncert1 field.
        r.Setup.UncertStatements =
            QStringList{QString(), QStringLiteral("The reported expanded uncertainty ...")};
        r.Ending.RunQualityCode = 1;
        // Comes last because it loads PROC1 through the ProcPath set above.
        finishWalk(r, QStringLiteral("PROC1"));
    }

    SaveOutcome save(const QString& box, bool enabled = true) {
        // A fresh CalibrationSave for every call, with a fixed day so that the date stamped on the
        // procedure can be compared with a constant. `enabled` is false when results are added to
        // an existing certificate, whose number box isn't checked.
        CalibrationSave s(run, dialogs, hooks, &instruments);
        s.setToday(QDate(2026, 12, 14));
        return s.SaveCalibration(box, enabled);
    }
    QVariant results(const QString& sql) {
        // Opens the database itself, apart from the run's own connections, so tests see what was
        // stored.
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        return db.scalar(sql);
    }
    QByteArray file(const QString& name) const {
        const auto path = common::files::resolve(lab.certificates(), name);
        // A file that is missing or can't be read gives empty bytes, not an error.
        return path ? common::files::readAll(*path).value_or(QByteArray()) : QByteArray();
    }
    QString counts() {
        // Row counts of the four tables in one string, compared before and after a save that must
        // write nothing. Added or removed rows show up; a changed value in an existing row
        // doesn't.
        return QStringLiteral("%1/%2/%3/%4")
            .arg(results("SELECT count(*) FROM Instruments").toInt())
            .arg(results("SELECT count(*) FROM Calibrations").toInt())
            .arg(results("SELECT count(*) FROM \"Additional Data\"").toInt())
            .arg(results("SELECT count(*) FROM Results").toInt());
    }

    // Declared before the run so that it is destroyed after it, when the run no longer has the
    // lab's databases open.
    testsupport::LabFixture lab;
    testsupport::RunPhases run;
    runval::InstrumentState instruments; // what the laboratory's drivers found
    testsupport::ScriptedDialogs dialogs;
    RecordingSaveHooks hooks;
};

} // namespace savetest
