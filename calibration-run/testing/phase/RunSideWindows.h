#pragma once
// The windows a run opens beside its test screens from the main window's menus: the
// calibration prompt window PicForm, the uncertainty template document, the job sheet and
// the unit's entry screen, and the connection-prompt mark kept in the programs folder.

#include "calibration-run/context/TestRun.h"

#include <functional>
#include <QPointer>

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

class IdentForm;
class PicForm;

class RunSideWindows {
public:
    // `mainWindow` (may be null) owns PicForm and carries the menu marks.
    RunSideWindows(TestRun& run, common::DialogService& dialogs, common::ProcessService* processes,
                   IdentForm* mainWindow)
        : run_(run), dialogs_(dialogs), processes_(processes), mainWindow_(mainWindow) {}

    // The current test's calibration prompt file: a text, a picture or a video.
    void ViewHelpPic();
    // The current test's uncertainty template document.
    void ViewUncertaintyTemplate();
    // The "AutoConPromptMenu" mark, kept across runs by the marker NoConPrompt.dat in the
    // programs folder (present: no connection prompts).
    void ToggleConnectionPrompts();
    // The job sheet and the unit's entry screen reopened during the run; the menus go to
    // "ENTERCAL".
    void EditJob();
    void EditInst();
    void setJobSheetOpener(std::function<void()> show) { showJobSheet_ = std::move(show); }
    void setEntryScreenOpener(std::function<void()> show) { showEntryScreen_ = std::move(show); }

    PicForm* picForm() const;
    void closePicForm();

private:
    PicForm& openPicForm();

    TestRun& run_;
    common::DialogService& dialogs_;
    common::ProcessService* processes_;
    IdentForm* mainWindow_;
    QPointer<PicForm> picForm_;
    std::function<void()> showJobSheet_;
    std::function<void()> showEntryScreen_;
};

} // namespace runval
