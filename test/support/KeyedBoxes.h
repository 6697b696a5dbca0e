#pragma once
// The program's real boxes answered with the keys an engineer presses: the box that comes up
// next is answered by Tab to the button of the answer (none when it has the focus already)
// and Enter, once it is up with the keys in it (a real box runs its own event loop: the keys
// come from a timer that runs inside it, see Waits.h).
#include "common/services/Messages.h"

#include <functional>

class QWidget;

namespace common {
class DialogService;
}

namespace testsupport {

class ScriptedDialogs;

// Arms the keys for the next message box; fails the test when none comes up within the wait's
// bound or the box has no button for `answer`. `seen`, when given, is called with the box
// as it is answered (its title, size, owner).
void answerNextBoxWithKeys(common::MsgAnswer answer, std::function<void(QWidget* box)> seen = {});

// Arms `key` for the next modal dialog named `dialogName`: pressed where the dialog's keys
// are once it is up and active; fails the test when none comes up within the waits' bound.
void pressInNextDialog(const QString& dialogName, int key);

// Each message that `script` expects is shown as `real`'s box too and answered there with
// the keys; the box must give the scripted answer. `seen` as for answerNextBoxWithKeys.
void showThroughRealBoxes(ScriptedDialogs& script, common::DialogService& real,
                          std::function<void(QWidget* box)> seen = {});

} // namespace testsupport
