// The report list of the status screen: which files and folders it lists, which file and
// records a chosen entry runs, and when it is offered at all.
#include "calibration-run/end-of-run/save/StatusReports.h"
#include "calibration-run/context/RunContext.h"

#include "RunPhases.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace runval;

namespace {

// Lays out a small reports folder on disk, points a run at it and checks three calls in turn.
// LoadAllReports turns the folder into one flat list, where a separator line names the sub-folder
// of the file names below it. chosenReport takes that list with an index and gives back the file,
// unit and job to run, or nothing. As b.rpt is listed twice, the name alone can't tell which file
// is meant; the position must.
QString separator(const char* folder) {
    // Two equals signs, the name, then 25 more: "Alpha" gives a line of 32 characters.
    return QStringLiteral("==") + QString::fromLatin1(folder) + QString(25, QLatin1Char('='));
}

class StatusReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // b.rpt is made before A.rpt, so the expected order has to come from a sort that ignores
        // case; notes.txt must be dropped for its extension.
        for (const char* file : {"b.rpt", "A.rpt", "notes.txt", "Certificates/Cert.rpt", "General/Units.rpt",
                                 "Jobs/Job Sheet.rpt", "Beta/b.rpt", "Zeta/z.rpt"}) {
            const QString path = reports.file(QString::fromLatin1(file));
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            // A fatal failure here ends SetUp, and gtest then skips the test body.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Alpha stays empty, so its separator is expected with no file under it.
        QDir().mkpath(reports.file("Alpha"));
        // The trailing slash matters: expected paths below are built as root + "A.rpt".
        run.Program.Paths.ReportsFolder = reports.path() + QLatin1Char('/');
        run.Setup.Unit.CurInstId = QStringLiteral("P0000001");
        run.Setup.Unit.CurJobNo = QStringLiteral("J-77");
    }
    testsupport::TempDir reports;
    testsupport::RunPhases run;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(StatusReportsTest, TheListHoldsTheFolderThenItsFirstFiveSubFoldersButCertificates) {
    // Alpha, Beta, Certificates, General and Jobs are the first five; Zeta is left out, and
    // Certificates counts among the five without being listed.
    EXPECT_EQ(LoadAllReports(run.Program.Paths.ReportsFolder),
              (QStringList{"A.rpt", "b.rpt", separator("Alpha"), separator("Beta"), "b.rpt",
                           separator("General"), "Units.rpt", separator("Jobs"), "Job Sheet.rpt"}));
    EXPECT_TRUE(LoadAllReports(reports.file("missing")).isEmpty());
    EXPECT_TRUE(LoadAllReports(QString()).isEmpty());
}

TEST_F(StatusReportsTest, AChosenEntryRunsFromItsFolderOnTheUnitsJob) {
    const QStringList entries = LoadAllReports(run.Program.Paths.ReportsFolder);
    const QString root = run.Program.Paths.ReportsFolder;
    struct Case {
        int index;
        std::optional<QString> file; // nullopt: nothing runs
    };
    // The list has nine entries, so 9 is one past its end and -1 stands for no row.
    const Case cases[] = {
        {0, root + "A.rpt"},
        {1, root + "b.rpt"},
        {2, std::nullopt}, // a separator
        {4, root + "Beta/b.rpt"},
        {6, root + "General/Units.rpt"},
        {8, root + "Jobs/Job Sheet.rpt"},
        {-1, std::nullopt},
        {9, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto report = chosenReport(run, entries, c.index, dialogs);
        // Must be fatal: the lines below dereference both optionals.
        ASSERT_EQ(report.has_value(), c.file.has_value());
        if (!report)
            continue;
        EXPECT_EQ(report->file, *c.file);
        EXPECT_EQ(report->reportName, entries[c.index]);
        EXPECT_EQ(report->instId, "P0000001");
        EXPECT_EQ(report->jobNo, "J-77");
    }
    // An empty entry runs nothing; without a job number the box says why.
    EXPECT_FALSE(chosenReport(run, {QString()}, 0, dialogs));
    run.Setup.Unit.CurJobNo = QStringLiteral("  ");
    dialogs.expectMessage(
        QStringLiteral("Cannnot display report - no current job number found for this instrument"));
    // Index 0 ran above with job J-77, so the blank job number alone stops it here.
    EXPECT_FALSE(chosenReport(run, entries, 0, dialogs));
    EXPECT_EQ(dialogs.last().title, "Cannot Display Report");
}

TEST_F(StatusReportsTest, ReportsAreOfferedForAKnownUnitWithReportOutputOn) {
    const struct {
        int option;
        int runKind;
        bool offered;
    } cases[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {0, 1, false}, {2, 2, false}};
    // Only option 1 with a nonzero run kind is offered; option 2 is refused although it is nonzero
    // too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option * 10 + c.runKind);
        run.Program.Options.OptCrystalReports = static_cast<std::int16_t>(c.option);
        run.Setup.RunKind = c.runKind;
        EXPECT_EQ(reportsOffered(run), c.offered);
    }
    EXPECT_EQ(
        reportProblemText("Jobs.rpt", 2, "not a report"),
        "The following problem was detected while launching report 'Jobs.rpt' :\r\rError 2 : not a report"
        "\r\rClick OK to Continue.");
}

} // namespace
