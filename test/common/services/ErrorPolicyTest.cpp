/*
 * Checks how a guarded step turns a thrown error into one report, and where that report goes.
 * guard runs the step, catches what it throws and hands the error, with the step's name, to the
 * policy in force; an optional handler then shows it to the user. The tests watch this by putting
 * a recording policy in force for a scope, or by declaring an expected error that takes the
 * report. With neither, a report fails the running test. Policies and expectations act only while
 * their objects live, so they have to be declared before the guarded call.
 */
#include "ExpectedErrors.h"
#include "ScriptedDialogs.h"

#include "common/services/ErrorPolicy.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QStringList>
#include <stdexcept>

using common::CaughtError;
using testsupport::ExpectedErrors;

namespace {

// Keeps every report, for tests of what a guard reports.
class RecordingPolicy final : public common::ErrorPolicy {
public:
    // Keeps a copy, so the tests can read the error after guard has returned.
    void report(const CaughtError& error) override { reports.push_back(error); }
    std::vector<CaughtError> reports;
};

// Stands for a thrown type outside std::exception, which carries no message to read.
struct NotAStdException {};

// The warnings Qt logs while the object lives.
class CapturedWarnings {
public:
    // The list is shared by all objects of this class, so it is cleared at the start; otherwise a
    // test would also see the warnings of an earlier one. The former handler is kept and put back
    // by the destructor.
    CapturedWarnings() : previous_(qInstallMessageHandler(&CapturedWarnings::handle)) { lines().clear(); }
    ~CapturedWarnings() { qInstallMessageHandler(previous_); }
    // A Qt message handler is a plain function with no object passed to it, so the lines must be
    // static. Two capturing objects alive at once would share them, and the later one would clear
    // what the earlier had caught.
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Messages of other levels are dropped, not passed on to the previous handler.
        if (type == QtWarningMsg)
            lines() << text;
    }
    QtMessageHandler previous_;
};

} // namespace

TEST(ErrorPolicy, GuardReportsWhatTheStepThrowsUnderItsName) {
    struct Case {
        const char* name;
        std::function<void()> action;
        bool finished;
        bool standard;
        QString text;
    };
    // A std::exception of any kind gives its own what() text. An int or a plain struct has none,
    // so text() falls back on a fixed sentence and standard is false.
    const std::vector<Case> cases = {
        {"finishes", [] {}, true, false, {}},
        {"std exception", [] { throw std::runtime_error("disk full"); }, false, true, "disk full"},
        {"logic error", [] { throw std::out_of_range("index 7"); }, false, true, "index 7"},
        {"an int", [] { throw 42; }, false, false, "an error that is no std::exception"},
        {"a struct", [] { throw NotAStdException{}; }, false, false, "an error that is no std::exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPolicy recording;
        // Declared after the recorder, so it is destroyed first and the former policy is back
        // before the recorder goes.
        common::ScopedErrorPolicy scope(recording);
        EXPECT_EQ(common::guard(u"Load the unit", c.action), c.finished);
        if (c.finished) {
            EXPECT_TRUE(recording.reports.empty());
            continue;
        }
        ASSERT_EQ(recording.reports.size(), 1u);
        EXPECT_EQ(recording.reports[0].step, QStringLiteral("Load the unit"));
        EXPECT_EQ(recording.reports[0].standard, c.standard);
        EXPECT_EQ(recording.reports[0].text(), c.text);
    }
}

TEST(ErrorPolicy, ProgramsLogTheStepAndTheError) {
    common::LoggingErrorPolicy logging;
    common::ScopedErrorPolicy scope(logging);
    CapturedWarnings warnings;
    common::guard(u"Close the COM port", [] { throw std::runtime_error("port gone"); });
    // Comparing the whole list also proves that the error was logged once and not repeated.
    EXPECT_EQ(CapturedWarnings::lines(), QStringList{QStringLiteral("Close the COM port failed: port gone")});
}

TEST(ErrorPolicy, AnUnexpectedReportFailsTheTestWithStepAndMessage) {
    EXPECT_NONFATAL_FAILURE(common::guard(u"Read the meter", [] { throw std::runtime_error("timeout"); }),
                            "unexpected error in step \"Read the meter\": timeout");
}

// The inner block ends the first expectation's life after its report has come, so it passes. The
// second is a temporary that dies at the end of its own statement with no report, which is what
// raises the failure.
TEST(ErrorPolicy, AnExpectedReportIsKeptAndAnExpectationLeftUnmetFails) {
    {
        ExpectedErrors expected(QStringLiteral("Read the meter"));
        common::guard(u"Read the meter", [] { throw std::runtime_error("timeout"); });
        ASSERT_EQ(expected.reports().size(), 1u);
        EXPECT_EQ(expected.reports()[0].message, QStringLiteral("timeout"));
    }
    EXPECT_NONFATAL_FAILURE(ExpectedErrors(QStringLiteral("Read the meter")),
                            "expected an error in step \"Read the meter\", but none came");
}

TEST(ErrorPolicy, AnExpectationAcceptsOnlyItsStep) {
    ExpectedErrors expected(QStringLiteral("Read the meter"));
    // Meets the expectation first, so that the only failure in this test is the one from the other
    // step.
    common::guard(u"Read the meter", [] { throw 1; });
    EXPECT_NONFATAL_FAILURE(common::guard(u"Set the output", [] { throw std::runtime_error("refused"); }),
                            "unexpected error in step \"Set the output\": refused");
}

TEST(ErrorPolicy, NestedGuardsReportOnceAtTheInnerStepAndTheOuterGoesOn) {
    RecordingPolicy recording;
    common::ScopedErrorPolicy scope(recording);
    bool outerWentOn = false;
    const bool outerFinished = common::guard(u"Start the run", [&] {
        common::guard(u"Open the port", [] { throw std::runtime_error("busy"); });
        outerWentOn = true;
    });
    // The inner guard has already dealt with the error, so nothing reaches the outer one: it
    // returns true and adds no second report.
    EXPECT_TRUE(outerFinished);
    EXPECT_TRUE(outerWentOn);
    ASSERT_EQ(recording.reports.size(), 1u);
    EXPECT_EQ(recording.reports[0].step, QStringLiteral("Open the port"));
}

// Inner expectations are asked first; an outer one takes what they do not accept.
TEST(ErrorPolicy, NestedExpectationsTakeTheirOwnSteps) {
    // An expectation names only part of a step: "Start" takes "Start the run" and "Open" takes
    // "Open the port".
    ExpectedErrors outer(QStringLiteral("Start"));
    {
        ExpectedErrors inner(QStringLiteral("Open"));
        common::guard(u"Open the port", [] { throw 1; });
        common::guard(u"Start the run", [] { throw 2; });
        EXPECT_EQ(inner.reports().size(), 1u);
    }
    EXPECT_EQ(outer.reports().size(), 1u);
}

TEST(ErrorPolicy, AGuardThatShowsReportsThenShowsTheSiteBox) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Runval Error Encountered"));
    ExpectedErrors expected(QStringLiteral("OK clicked"));
    const bool finished = common::guard(
        u"OK clicked", [] { throw std::runtime_error("no such table"); },
        [&](const CaughtError& error) {
            dialogs.show(QStringLiteral("Runval Error Encountered"), error.message,
                         common::MsgIcon::Critical);
        });
    EXPECT_FALSE(finished);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("no such table"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Critical);
    EXPECT_EQ(expected.reports().size(), 1u);
}

TEST(ErrorPolicy, TheWindowsErrorBoxShowsTheErrorsTextOrItsOwn) {
    testsupport::ScriptedDialogs dialogs;
    // One scripted answer for each of the two boxes below; the last guard shows none.
    dialogs.expectMessage(QStringLiteral("Bramik")).expectMessage(QStringLiteral("Bramik"));
    // The last text is the fallback for an error without a message of its own: "locked" is shown
    // as it is, while the thrown 3 shows "Unexpected error".
    const common::ErrorBox box{&dialogs, QStringLiteral("Bramik"), QStringLiteral("Unexpected error")};
    ExpectedErrors expected(QStringLiteral("FileSysSet"));
    common::guard(
        u"FileSysSet", [] { throw std::runtime_error("locked"); }, box);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("locked"));
    common::guard(
        u"FileSysSet", [] { throw 3; }, box);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Unexpected error"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Critical);
    EXPECT_EQ(expected.reports().size(), 2u);

    // Without a dialog service the error is still reported.
    common::guard(
        u"FileSysSet", [] { throw 4; }, common::ErrorBox{});
    EXPECT_EQ(expected.reports().size(), 3u);
}

TEST(ErrorPolicy, AnErrorCaughtAsATypedResultIsReportedUnderItsStep) {
    RecordingPolicy recording;
    common::ScopedErrorPolicy scope(recording);
    // Nothing is thrown here: code that gets its error as a returned value can still report it
    // through the same policy.
    common::reportError(u"Startup work folder", QStringLiteral("Path not found"));
    ASSERT_EQ(recording.reports.size(), 1u);
    EXPECT_EQ(recording.reports[0].step, QStringLiteral("Startup work folder"));
    EXPECT_EQ(recording.reports[0].text(), QStringLiteral("Path not found"));
}

// The handler itself throws, and guard must not let that escape. The first error is reported
// before the handler runs, so it is not lost, and the second follows as a report of its own.
TEST(ErrorPolicy, AnErrorWhileShowingIsReportedInItsTurn) {
    RecordingPolicy recording;
    common::ScopedErrorPolicy scope(recording);
    common::guard(
        u"Exit", [] { throw std::runtime_error("first"); },
        [](const CaughtError&) { throw std::runtime_error("second"); });
    ASSERT_EQ(recording.reports.size(), 2u);
    EXPECT_EQ(recording.reports[0].message, QStringLiteral("first"));
    EXPECT_EQ(recording.reports[1].message, QStringLiteral("second"));
}

TEST(ErrorPolicy, AScopedPolicyPutsBackTheOneBefore) {
    common::ErrorPolicy& before = common::errorPolicy();
    {
        RecordingPolicy recording;
        common::ScopedErrorPolicy scope(recording);
        // Addresses are compared, because the same object has to be in force, not merely one of
        // the same type.
        EXPECT_EQ(&common::errorPolicy(), &recording);
    }
    EXPECT_EQ(&common::errorPolicy(), &before);
}
