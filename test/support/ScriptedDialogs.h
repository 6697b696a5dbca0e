#pragma once
// Test double of the dialog service: a queue of expected prompts, each with its answer.
// A prompt that was not expected fails the test at once; an answer left over fails it
// when the double is destroyed (or at verify()).

#include "common/services/DialogService.h"

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

struct ShownPrompt {
    enum class Kind { Message, Input, File, Printer };
    Kind kind = Kind::Message;
    QString title;
    QString text;
    common::MsgIcon icon = common::MsgIcon::None;
    common::MsgButtons buttons = common::MsgButtons::Ok;
    QString defaultText;
    int defaultButton = 0; // messages: the index of the button Enter presses
};

class ScriptedDialogs : public common::DialogService {
public:
    ScriptedDialogs() = default;
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // `match` is the prompt's exact title or a fragment of its text.
    ScriptedDialogs& expectMessage(const QString& match, common::MsgAnswer answer = common::MsgAnswer::Ok);
    ScriptedDialogs& expectInput(const QString& match, std::optional<QString> answer);
    ScriptedDialogs& expectFile(const QString& match, std::optional<QString> answer);
    ScriptedDialogs& expectPrinter(const QString& match, std::optional<common::PrinterChoice> answer);

    common::MsgAnswer message(const common::MessageRequest& request) override;
    std::optional<QString> input(const common::InputRequest& request) override;
    std::optional<QString> file(const common::FileRequest& request) override;
    std::optional<common::PrinterChoice> printer(const QString& title,
                                                 const common::PrinterChoice& initial) override;

    // Every prompt shown so far, in order.
    const std::vector<ShownPrompt>& shown() const { return shown_; }
    const ShownPrompt& last() const;
    size_t pending() const { return expected_.size(); }
    // Called with each message as it is shown, before it is answered.
    std::function<void(const ShownPrompt&)> onMessage;
    // When set, called with each expected message and its scripted answer before the answer
    // is given (showThroughRealBoxes shows it as the program's real box).
    std::function<void(const common::MessageRequest&, common::MsgAnswer)> showAs;
    // Fails the test when answers are left over, then forgets them.
    void verify();

private:
    struct Expected {
        ShownPrompt::Kind kind;
        QString match;
        common::MsgAnswer answer = common::MsgAnswer::Ok;
        std::optional<QString> text;
        std::optional<common::PrinterChoice> printer;
    };
    const Expected* take(ShownPrompt::Kind kind, const ShownPrompt& prompt);

    std::deque<Expected> expected_;
    Expected current_;
    std::vector<ShownPrompt> shown_;
};

// Prompt text with title, for failure messages.
QString describe(const ShownPrompt& prompt);

} // namespace testsupport
