/*
 * Each start goes through record(), which stores the call, runs the test's callback and then
 * throws or returns the scripted result. The public methods differ in the ProcessCall they build
 * and in what they make of that result.
 */
#include "RecordingProcessService.h"

#include <stdexcept>

namespace testsupport {

bool RecordingProcessService::record(ProcessCall call) {
    calls_.push_back(std::move(call));
    // The call is stored first, so a start that throws is still in calls(). The reference passed
    // here points into calls_ and lasts only until the callback records another call or clears the
    // list.
    if (onCall_)
        onCall_(calls_.back());
    if (throws_)
        throw std::runtime_error("process start raised an error");
    return succeeds_;
}

const ProcessCall& RecordingProcessService::last() const {
    // Stands in when nothing was recorded; its kind reads StartDetached, so calls() tells the two
    // apart.
    static const ProcessCall none;
    return calls_.empty() ? none : calls_.back();
}

bool RecordingProcessService::startDetached(const QString& program, const QStringList& arguments,
                                            const QString& workingFolder) {
    return record({ProcessCall::Kind::StartDetached, program, arguments, 0, workingFolder});
}

bool RecordingProcessService::runAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                                         const QString& workingFolder) {
    return record({ProcessCall::Kind::RunAndWait, program, arguments, timeoutMs, workingFolder});
}

common::ProgramOutput RecordingProcessService::runForOutput(const QString& program,
                                                            const QStringList& arguments, int timeoutMs) {
    if (record({ProcessCall::Kind::RunForOutput, program, arguments, timeoutMs, {}})) {
        // A copy, so output_ stays as the test set it for later calls.
        common::ProgramOutput started = output_;
        started.started = true;
        return started;
    }
    common::ProgramOutput notStarted;
    notStarted.errorText = QStringLiteral("Process failed to start");
    return notStarted;
}

bool RecordingProcessService::openDocument(const QString& path) {
    return record({ProcessCall::Kind::OpenDocument, path, {}, 0, {}});
}

bool RecordingProcessService::editText(const QString& path) {
    // With an editor service set, this result is dropped, but setThrows still takes effect.
    const bool answer = record({ProcessCall::Kind::EditText, path, {}, 0, {}});
    return editorService_ ? editorService_->editText(path) : answer;
}

} // namespace testsupport
