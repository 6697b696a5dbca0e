/*
 * Rereads the whole procedure and replaces the loaded model only once the read holds at least one
 * test, so a failure leaves the old model in place.
 */
#include "procedure-editor/editor/core/EditorSession.h"

#include <algorithm>

namespace stenrow {

bool EditorSession::reloadTests(int number) {
    auto loaded = repository().load(ctx_.CurrentProc);
    if (!loaded.ok()) {
        failure_ = {kTestStage, loaded.error().message};
        return false;
    }
    if (loaded.value().TEST_INFORMATION.empty()) {
        failure_ = {kTestStage, QStringLiteral("The procedure holds no tests.")};
        return false;
    }
    model_ = std::move(loaded).value();
    // With 5 tests left, a request for 7 binds test 5; the empty check above keeps the upper limit
    // from falling below 1.
    return bind(std::clamp(number, 1, testCount()));
}

} // namespace stenrow
