#pragma once
// What the end of a run makes of it: the review's verdict on the results, and the
// certificate's entries the end-of-run screens choose (its number, the unit's status, the job
// number, the comments, the job sheet's lines, the report file). An entry not chosen is the
// one the set-up gave. The end-of-run phase owns it (EndOfRunPhase) and forgets it with the
// run.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"

#include <array>
#include <optional>
#include <QString>

namespace runval {

struct RunContext;

struct RunEnding {
    // The review's verdict.
    int RunQualityCode = 0; // 0 not computed, 1..6 as the review computes it
    int RunFailCount = 0;
    int RunMarginalCount = 0;
    int RunIncompleteCount = 0;
    QString RunTestTime; // "hh:mm:ss" since the start of testing

    // The certificate's entries chosen at the end of the run.
    std::optional<QString> CertNo;                  // the number the save writes the certificate under
    std::optional<QString> StatusCode;              // EndRun's status letter
    std::optional<QString> JobNo;                   // the job sheet's job
    std::optional<std::array<QString, 6>> Comments; // SaveForm's lines 1..5
    std::array<QString, 2> JobComments{};           // the job sheet's two lines for a new certificate
    QString CurReportName;                          // the certificate's report file

    // A new run was handed over: the verdict and the entries chosen for the last one go (the
    // job sheet's lines and the report file stay until the run is forgotten).
    void newRun() {
        RunQualityCode = RunFailCount = RunMarginalCount = RunIncompleteCount = 0;
        RunTestTime.clear();
        CertNo.reset();
        StatusCode.reset();
        JobNo.reset();
        Comments.reset();
    }
    // The run is forgotten: nothing of it stays.
    void forget() { *this = RunEnding{}; }

    // The entries as the certificate takes them: chosen here, else the set-up's.
    QString certNo(const RunSetup& setup) const { return CertNo.value_or(setup.Unit.CurCertNo); }
    QString statusCode(const RunSetup& setup) const { return StatusCode.value_or(setup.Unit.InstStatusCode); }
    QString jobNo(const RunSetup& setup) const { return JobNo.value_or(setup.Unit.CurJobNo); }
    const std::array<QString, 6>& comments(const RunSetup& setup) const {
        return Comments ? *Comments : setup.certificateComments();
    }
};

// The run as its end works on it: the program's context and the run's facts as the other
// phases leave them, to read; the tests it took over, to read, changed only through
// TestsUnderReview; and its own verdict and entries.
struct EndingRun {
    const RunContext& Program;
    const RunSetup& Setup;
    const TestRun& Tests;
    TestsUnderReview& Review;
    RunEnding& Ending;
};

} // namespace runval
