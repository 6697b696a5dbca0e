#pragma once
// What the instruments have for the operator. A driver or port shows no box of its own: it
// hands each box back to the screen, phase or script that called it, which shows it through
// the dialog service; and it puts a question (a retry, a yes or no) through the function the
// program gave it, which asks the operator and tells the driver or port the answer.

#include "common/services/Messages.h"

#include <functional>
#include <QString>

namespace runval {

// One box the operator is shown: title, text and icon exactly as they read.
struct DriverBox {
    QString title;
    QString message;
    common::MsgIcon icon = common::MsgIcon::None;
};

// Asks the operator the question (title, text, icon and buttons) and gives the answer.
using OperatorQuestion = std::function<common::MsgAnswer(const common::MessageRequest& question)>;

// The operator's answer through `ask`; with none to ask, the answer that does the least.
inline common::MsgAnswer askOperator(const OperatorQuestion& ask, const common::MessageRequest& question) {
    return ask ? ask(question) : common::escapeAnswer(question.buttons);
}

// A box with only OK put to the operator through `ask` (nothing without one).
inline void tellOperator(const OperatorQuestion& ask, const DriverBox& box) {
    if (ask)
        ask({box.title, box.message, box.icon, common::MsgButtons::Ok, 0});
}

} // namespace runval
