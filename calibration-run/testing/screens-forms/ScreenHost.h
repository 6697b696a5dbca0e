#pragma once
// What a test screen asks of the run around it: an action letter, a pick in the test list,
// the out-of-specification question and the main window's items.

#include <QString>
#include <QStringList>

namespace runval {

class MulFormHost {
public:
    virtual ~MulFormHost() = default;
    virtual void TestAction(const QString& /*code*/) {}
    // A pick in the test list. Returns false when the run stays on this test (a refused
    // pick, a comment edited): the screen then selects its own entry again and shows
    // `lines` when they are given.
    virtual bool SelectListIndex(int /*index*/, QStringList& /*lines*/) { return false; }
    // 3 Abort, 4 Retry, 5 Ignore.
    virtual int OutOfSpecPrompt(const QString& /*text*/) { return 5; }
    virtual int failMessageMode() const { return 0; }
    // The pause and abort dialog (the run's end of a run owns it).
    virtual void ShowAbortDialog() {}
    // The main window's action line.
    virtual void setActionText(const QString& /*text*/) {}
    // The screen's auto-step label was double-clicked: the run's auto-step and the main
    // window's tick are inverted.
    virtual void toggleAutoStep() {}
    // The screen's calibration help button: the main window's Help menu pops up.
    virtual void popUpHelpMenu() {}
};

} // namespace runval
