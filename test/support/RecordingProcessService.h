#pragma once
// Test double of the process service: records every start and answers as told.

#include "common/services/ProcessService.h"

#include <functional>
#include <vector>

namespace testsupport {

struct ProcessCall {
    enum class Kind { StartDetached, RunAndWait, RunForOutput, OpenDocument, EditText };
    Kind kind = Kind::StartDetached;
    QString program; // the program, or the document for OpenDocument and EditText
    QStringList arguments;
    int timeoutMs = 0;
    QString workingFolder;
};

class RecordingProcessService : public common::ProcessService {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) override;
    bool runAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                    const QString& workingFolder = {}) override;
    // Answers the output set by setOutput, started (when the calls succeed; else not started).
    common::ProgramOutput runForOutput(const QString& program, const QStringList& arguments,
                                       int timeoutMs) override;
    bool openDocument(const QString& path) override;
    bool editText(const QString& path) override;
    bool textEditorAvailable() const override {
        return editorService_ ? editorService_->textEditorAvailable() : editorAvailable_;
    }

    // Whether the desktop has a text editor (true unless told otherwise).
    void setEditorAvailable(bool available) { editorAvailable_ = available; }
    // The service that finds and starts the text editor (recorded all the same): the system's,
    // for a test of the desktop's own editor; none: answers as told.
    void setEditorService(common::ProcessService* service) { editorService_ = service; }
    // What every call answers (true: started).
    void setSucceeds(bool succeeds) { succeeds_ = succeeds; }
    // What runForOutput answers.
    void setOutput(common::ProgramOutput output) { output_ = std::move(output); }
    // Every call throws std::runtime_error (a start that raises an error).
    void setThrows(bool throws) { throws_ = throws; }
    // Called with every call as it is recorded, while the files it names are still there.
    void setOnCall(std::function<void(const ProcessCall&)> onCall) { onCall_ = std::move(onCall); }

    const std::vector<ProcessCall>& calls() const { return calls_; }
    const ProcessCall& last() const;
    void clear() { calls_.clear(); }

private:
    bool record(ProcessCall call);

    std::vector<ProcessCall> calls_;
    bool succeeds_ = true;
    bool throws_ = false;
    bool editorAvailable_ = true;
    common::ProcessService* editorService_ = nullptr;
    common::ProgramOutput output_;
    std::function<void(const ProcessCall&)> onCall_;
};

} // namespace testsupport
