#pragma once
// Errors in tests: the test main installs FailingErrorPolicy, under which an error that a
// guard reports fails the running test, unless the test said it expects that error with an
// ExpectedErrors alive at the time.

#include "common/services/ErrorPolicy.h"

#include <vector>

namespace testsupport {

// Fails the running test with the step's name and the error's text, unless an ExpectedErrors
// accepts the report.
class FailingErrorPolicy final : public common::ErrorPolicy {
public:
    void report(const common::CaughtError& error) override;
};

// While alive, reports of a step whose name contains `step` (any step when empty) are
// expected and kept; the test fails when none came by the end of the object's life.
class ExpectedErrors {
public:
    explicit ExpectedErrors(QString step = {});
    ~ExpectedErrors();
    ExpectedErrors(const ExpectedErrors&) = delete;
    ExpectedErrors& operator=(const ExpectedErrors&) = delete;

    const std::vector<common::CaughtError>& reports() const { return reports_; }

private:
    friend class FailingErrorPolicy;
    bool accepts(const common::CaughtError& error) const;

    QString step_;
    std::vector<common::CaughtError> reports_;
    ExpectedErrors* outer_;
};

} // namespace testsupport
