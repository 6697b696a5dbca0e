/*
 * Answers dialog requests from a queue that the expect methods fill. message, input, file and
 * printer each turn their request into a ShownPrompt and hand it to take(), which compares it with
 * the front of the queue only, so prompts must come in the order they were expected. An unexpected
 * prompt records a test failure but still gets a fallback answer, so the code under test runs on.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace common;

namespace testsupport {

namespace {
const char* kindName(ShownPrompt::Kind kind) {
    switch (kind) {
    case ShownPrompt::Kind::Message:
        return "message";
    case ShownPrompt::Kind::Input:
        return "input";
    case ShownPrompt::Kind::File:
        return "file";
    case ShownPrompt::Kind::Printer:
        return "printer";
    }
    return "?";
}

} // namespace

QString describe(const ShownPrompt& prompt) {
    return QStringLiteral("%1 [%2] \"%3\"")
        .arg(QString::fromLatin1(kindName(prompt.kind)), prompt.title, prompt.text);
}

ScriptedDialogs::~ScriptedDialogs() {
    verify();
}

void ScriptedDialogs::verify() {
    for (const auto& e : expected_)
        ADD_FAILURE() << "expected " << kindName(e.kind) << " prompt never shown: " << e.match.toStdString();
    // Emptied so that the destructor, which calls this again, does not report the same prompts
    // twice.
    expected_.clear();
}

const ShownPrompt& ScriptedDialogs::last() const {
    static const ShownPrompt none;
    return shown_.empty() ? none : shown_.back();
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& match, MsgAnswer answer) {
    expected_.push_back({ShownPrompt::Kind::Message, match, answer, std::nullopt, std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& match, std::optional<QString> answer) {
    // MsgAnswer::Ok only fills the field here, as input() reads just the text; an answer of
    // nullopt is handed on as no value.
    expected_.push_back({ShownPrompt::Kind::Input, match, MsgAnswer::Ok, std::move(answer), std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFile(const QString& match, std::optional<QString> answer) {
    expected_.push_back({ShownPrompt::Kind::File, match, MsgAnswer::Ok, std::move(answer), std::nullopt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPrinter(const QString& match, std::optional<PrinterChoice> answer) {
    expected_.push_back({ShownPrompt::Kind::Printer, match, MsgAnswer::Ok, std::nullopt, std::move(answer)});
    return *this;
}

const ScriptedDialogs::Expected* ScriptedDialogs::take(ShownPrompt::Kind kind, const ShownPrompt& prompt) {
    // Logged before any check, so shown() also holds the unexpected prompts.
    shown_.push_back(prompt);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << describe(prompt).toStdString();
        return nullptr;
    }
    const Expected& next = expected_.front();
    // The title must be equal, the text need only contain the match: "Serial" fits the text
    // "Serial of the unit" but not the title "Serial number". An empty match is refused, since
    // every text contains it.
    const bool matches = next.kind == kind && !next.match.isEmpty() &&
                         (prompt.title == next.match || prompt.text.contains(next.match));
    // The expectation stays at the front after a mismatch, so the right prompt can still meet it
    // later.
    if (!matches) {
        ADD_FAILURE() << "prompt " << describe(prompt).toStdString() << " shown while expecting "
                      << kindName(next.kind) << " '" << next.match.toStdString() << "'";
        return nullptr;
    }
    // Copied before pop_front destroys the element; the pointer returned is good until the next
    // matching prompt overwrites current_.
    current_ = next;
    expected_.pop_front();
    return &current_;
}

MsgAnswer ScriptedDialogs::message(const MessageRequest& request) {
    ShownPrompt p{ShownPrompt::Kind::Message, request.title, request.text, request.icon, request.buttons, {},
                  request.defaultButton};
    // Runs ahead of take(), so it also sees unexpected messages, and shown() does not hold this
    // one yet.
    if (onMessage)
        onMessage(p);
    const Expected* e = take(ShownPrompt::Kind::Message, p);
    if (!e)
        return escapeAnswer(request.buttons);
    // Taken out of current_ first, because a prompt raised while showAs runs would overwrite it.
    const MsgAnswer answer = e->answer;
    if (showAs)
        showAs(request, answer);
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const InputRequest& request) {
    ShownPrompt p{ShownPrompt::Kind::Input, request.title,      request.prompt, MsgIcon::None,
                  MsgButtons::OkCancel,     request.defaultText};
    const Expected* e = take(ShownPrompt::Kind::Input, p);
    return e ? e->text : std::nullopt;
}

std::optional<QString> ScriptedDialogs::file(const FileRequest& request) {
    // The folder serves as the prompt's text, so expectFile matches the title or a part of the
    // folder.
    ShownPrompt p{ShownPrompt::Kind::File, request.title,        request.folder,
                  MsgIcon::None,           MsgButtons::OkCancel, request.defaultName};
    const Expected* e = take(ShownPrompt::Kind::File, p);
    return e ? e->text : std::nullopt;
}

std::optional<PrinterChoice> ScriptedDialogs::printer(const QString& title, const PrinterChoice& initial) {
    // Here the text is the initial printer's name, which expectPrinter can match in part.
    ShownPrompt p{ShownPrompt::Kind::Printer, title, initial.printerName, MsgIcon::None,
                  MsgButtons::OkCancel,       {}};
    const Expected* e = take(ShownPrompt::Kind::Printer, p);
    return e ? e->printer : std::nullopt;
}

} // namespace testsupport
