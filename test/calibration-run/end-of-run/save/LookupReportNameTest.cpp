// The report file of the run's certificate: the procedure's for a new certificate, the
// certificate's own for results added to it.
#include "SaveFixture.h"

#include "common/repositories/ResultsRepository.h"

#include <gtest/gtest.h>

using namespace savetest;

namespace {

TEST_F(SaveTest, TheReportNameComesFromTheProcedureOrFromTheCertificateResultsAreAddedTo) {
    run.Setup.ProcDb->INSTRUMENT_INFORMATION->ReportName = QStringLiteral("  Meter Report.rpt ");
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        run.Setup.RunKind = kind;
        run.Ending.CurReportName = QStringLiteral("earlier.rpt");
        LookupReportName(run);
        EXPECT_EQ(run.Ending.CurReportName, "Meter Report.rpt");
    }
    run.Setup.ProcDb->INSTRUMENT_INFORMATION->ReportName = std::nullopt;
    LookupReportName(run);
    EXPECT_EQ(run.Ending.CurReportName, "");

    // A saved certificate, its report recorded; a run adding results to it.
    ASSERT_EQ(save("R-100"), SaveOutcome::Saved);
    prepare(run);
    common::repositories::ResultsRepository results(*run.Program.Databases, lab.certificates());
    ASSERT_TRUE(results.saveReportName("P0000001", "R-100", "Certificate 'B'.rpt"));
    run.Setup.RunKind = 2;
    run.Setup.Unit.CurCertNo = QStringLiteral("R-100");
    run.Setup.ProcDb->INSTRUMENT_INFORMATION->ReportName = QStringLiteral("Meter Report.rpt");
    LookupReportName(run);
    EXPECT_EQ(run.Ending.CurReportName, "Certificate 'B'.rpt");
    // A certificate number that holds quotes is a bound value, not part of the statement.
    run.Setup.Unit.CurCertNo = QStringLiteral("R-100' OR '1'='1");
    LookupReportName(run);
    EXPECT_EQ(run.Ending.CurReportName, "");
}

} // namespace
