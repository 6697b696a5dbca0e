/*
 * Maps the message-box enums to other values and keeps no state. One function picks the answer
 * that stands for closing a box without pressing a button, judged by its button set. The toString
 * overloads give fixed English words for answers, button sets and icons.
 */
#include "common/services/DialogService.h"

namespace common {

MsgAnswer escapeAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
    case MsgButtons::AbortRetry:
        return MsgAnswer::Abort;
    // OkCancel, YesNoCancel and RetryCancel land here, and each offers a Cancel button; a new set
    // without one needs its own case above.
    default:
        return MsgAnswer::Cancel;
    }
}

QString toString(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Ok:
        return QStringLiteral("OK");
    case MsgAnswer::Cancel:
        return QStringLiteral("Cancel");
    case MsgAnswer::Abort:
        return QStringLiteral("Abort");
    case MsgAnswer::Retry:
        return QStringLiteral("Retry");
    case MsgAnswer::Ignore:
        return QStringLiteral("Ignore");
    case MsgAnswer::Yes:
        return QStringLiteral("Yes");
    case MsgAnswer::No:
        return QStringLiteral("No");
    }
    // Reached only when the value matches no enumerator, such as an integer cast to the type; the
    // result is then a null string.
    return {};
}

QString toString(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QStringLiteral("OK");
    case MsgButtons::OkCancel:
        return QStringLiteral("OK/Cancel");
    case MsgButtons::AbortRetryIgnore:
        return QStringLiteral("Abort/Retry/Ignore");
    case MsgButtons::YesNoCancel:
        return QStringLiteral("Yes/No/Cancel");
    case MsgButtons::YesNo:
        return QStringLiteral("Yes/No");
    case MsgButtons::RetryCancel:
        return QStringLiteral("Retry/Cancel");
    case MsgButtons::AbortRetry:
        return QStringLiteral("Abort/Retry");
    }
    return {};
}

QString toString(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QStringLiteral("none");
    case MsgIcon::Information:
        return QStringLiteral("information");
    case MsgIcon::Exclamation:
        return QStringLiteral("exclamation");
    case MsgIcon::Critical:
        return QStringLiteral("critical");
    case MsgIcon::Question:
        return QStringLiteral("question");
    }
    return {};
}

} // namespace common
