#pragma once
// A test that needs a program the set-up installs (sqlite3, pdftotext, a tool of our own
// build). Run by hand on a machine without it, the test is skipped with the reason; run by
// scripts/test.sh (SUITE_REQUIRE_TOOLS=1), whose set-up installs every such program, a
// missing program is a failure, so that CI never loses a test silently.

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace testsupport {

inline bool toolsRequired() {
    return qEnvironmentVariable("SUITE_REQUIRE_TOOLS") == QStringLiteral("1");
}

} // namespace testsupport

// Skips (by hand) or fails (under scripts/test.sh) the current test, naming what is missing.
#define SUITE_SKIP_WITHOUT(condition, why)                                                                   \
    do {                                                                                                     \
        if (condition) {                                                                                     \
            if (testsupport::toolsRequired())                                                                \
                GTEST_FAIL() << why << " (the set-up installs it; SUITE_REQUIRE_TOOLS=1 requires it)";       \
            else                                                                                             \
                GTEST_SKIP() << why;                                                                         \
        }                                                                                                    \
    } while (false)
