#pragma once
// The prompt files of a test: the before-test prompt and the calibration prompt, named in
// BEFORE_TEST_SCAN/TEXT and CALIBRATION_SCAN/TEXT and kept in the procedure's prompt folder
// ("<model> [PROCn]/Prompt Files", promptFolderFor). Names stay inside that folder: the
// calibration prompt may name one subfolder level ("video\start.avi", as stored), the
// before-test prompt none; absolute names and ".." are refused, as are names longer than the
// field's 20 characters. Text prompts are edited in the desktop's text editor; pictures and
// videos are picked with the file dialog.

#include "common/files/PromptNames.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"

#include <optional>
#include <QString>

namespace stenrow {

// The naming rule is shared with the run, which finds the files by it.
using common::files::kPromptNameLength;
using common::files::promptFilePath;
using common::files::PromptKind;
using common::files::promptNameProblem;
using common::files::promptNameProblemTitle;

// The default text prompt of a test: "BP_Test_<n>.txt" before the test, "CP_Test_<n>.txt"
// during the calibration.
QString defaultPromptName(PromptKind kind, int testNumber);

// The Text File, Image / Video and View Folder buttons of the Prompts tab over one prompt
// folder. Each returns the text the prompt box is to hold, or nullopt to leave it as it is.
class PromptFiles {
public:
    PromptFiles(QString promptFolder, common::DialogService& dialogs, common::ProcessService& processes);

    const QString& folder() const { return folder_; }

    // Text File: edits the box's ".txt" prompt, or, for an empty box, the test's default
    // prompt (created empty when missing, and then named in the box), in the text editor;
    // the editor does not wait for it. A picture or video is refused ("Cannot Edit File").
    std::optional<QString> edit(PromptKind kind, const QString& boxText, int testNumber);
    // Image / Video: picks a ".txt", ".bmp", ".avi" or ".mpg" file. A before-test prompt
    // from elsewhere is copied into the prompt folder (asking first when a file of that name
    // is there already: other tests may show it); a calibration prompt must already lie in
    // the prompt folder or one subfolder of it. A cancelled dialog changes nothing; a wrong
    // type or place empties the box after a warning.
    std::optional<QString> browse(PromptKind kind);
    // View Folder: opens the prompt folder on the desktop; says so when nothing could.
    void viewFolder();

private:
    QString folder_;
    common::DialogService& dialogs_;
    common::ProcessService& processes_;
};

// The instrument command help text "Instrument Control Commands.txt" of the programs folder,
// created empty when missing, opened in the text editor; false (after a box) when it could
// not be created or opened.
bool openCommandHelp(const QString& dataPath, common::DialogService& dialogs,
                     common::ProcessService& processes);

} // namespace stenrow
