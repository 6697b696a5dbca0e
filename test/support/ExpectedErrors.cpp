/*
 * Keeps the living ExpectedErrors as a chain from the innermost outwards. A report goes to the
 * first one that accepts it, and fails the test if none does.
 */
#include "ExpectedErrors.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The innermost expectation alive; each one links to the one it was made inside.
ExpectedErrors* innermost = nullptr;

} // namespace

void FailingErrorPolicy::report(const common::CaughtError& error) {
    for (ExpectedErrors* expected = innermost; expected; expected = expected->outer_) {
        if (expected->accepts(error)) {
            expected->reports_.push_back(error);
            return;
        }
    }
    ADD_FAILURE() << "unexpected error in step \"" << error.step.toStdString()
                  << "\": " << error.text().toStdString();
}

// Links itself in front of the chain; the destructor puts the outer one back, so the objects must
// end in reverse order, as scoped locals do.
ExpectedErrors::ExpectedErrors(QString step) : step_(std::move(step)), outer_(innermost) {
    innermost = this;
}

ExpectedErrors::~ExpectedErrors() {
    innermost = outer_;
    if (reports_.empty())
        ADD_FAILURE() << "expected an error in step \"" << step_.toStdString() << "\", but none came";
}

bool ExpectedErrors::accepts(const common::CaughtError& error) const {
    return step_.isEmpty() || error.step.contains(step_);
}

} // namespace testsupport
