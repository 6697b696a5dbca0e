/*
 * Whole-test writes go to the repository first, and the model in memory follows only after
 * success, so a failed write leaves it as it was. Both functions rely on test n standing at index
 * n - 1 of the model's list.
 */
#include "procedure-editor/editor/core/EditorSession.h"

namespace stenrow {

using common::repositories::RecordLayout;
using common::repositories::TestInformation;

common::repositories::Status EditorSession::writeTest(const TestInformation& row) {
    if (current_ < 1)
        return common::repositories::Error::noCurrentRecord();
    common::repositories::TestChanges changes;
    const auto names = RecordLayout<TestInformation>::names();
    const auto members = RecordLayout<TestInformation>::members();
    for (size_t i = 0; i < names.size(); ++i) {
        const QString name(names[i]);
        // The number is a test's place in the procedure, not part of its content, so it is left
        // out of the write.
        if (members[i] == &TestInformation::TEST_NUMBER || !model_.hasTestInformationField(name))
            continue;
        changes.emplace_back(name, row.*members[i]);
    }
    const auto status = repository().writeTestFields(ctx_.CurrentProc, current_, changes);
    if (status.ok()) {
        TestInformation written = row;
        // Content taken from test 7 and written over test 3 must still carry number 3.
        written.TEST_NUMBER = model_.TEST_INFORMATION[static_cast<size_t>(current_ - 1)].TEST_NUMBER;
        model_.TEST_INFORMATION[static_cast<size_t>(current_ - 1)] = written;
        // Showing the written row also clears the change flags, so a later commit does not write
        // these fields again.
        bound_.show(written);
    }
    return status;
}

common::repositories::Status EditorSession::appendTest() {
    const int number = testCount() + 1;
    TestInformation blank;
    blank.TEST_NUMBER = QString::number(number);
    const auto first = repository().appendTests(ctx_.CurrentProc, {blank});
    if (!first.ok())
        return first.error();
    // The list grows only when the numbers agree: with 4 tests loaded the new one must be 5, to
    // land at index 4.
    if (first.value() != number)
        return common::repositories::Error::refused(
            QStringLiteral("TEST_NUMBER"),
            QStringLiteral("The new test was numbered %1 where %2 was expected.")
                .arg(first.value())
                .arg(number));
    model_.TEST_INFORMATION.push_back(blank);
    return common::repositories::done();
}

} // namespace stenrow
