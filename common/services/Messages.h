#pragma once
// The values of a message box: its icon, its buttons, the answer given and the request as
// a whole. Code that only describes a box (or the answer to a question) for another part to
// show includes this, not the dialog service.

#include <QString>

namespace common {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };

// Button sets of the classic message box (AbortRetry: a question whose Ignore is not offered).
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, AbortRetry };

enum class MsgAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0; // index into the button set, 0 = first
};

// The answer of a box closed without a button: the one that does the least.
MsgAnswer escapeAnswer(MsgButtons buttons);

} // namespace common
