#pragma once
// Accept and Accept All of the procedure search, without its window: the question naming the
// chosen procedures, the progress, and the work by mode word on each chosen line in list
// order. Copy and delete run here (LibraryOperations); the other modes call the operations
// built elsewhere through ChosenProcedureOperations.

#include "common/lang/LanguageTable.h"
#include "common/repositories/Records.h"
#include "procedure-editor/library/core/ChosenProcedureOperations.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <optional>
#include <QString>
#include <vector>

namespace stenrow {

// A line of the result list as Accept sees it: its text, the registry row it was made from
// (none for a data-set line of the legacy import) and its place in the list (from 0).
struct ChosenLine {
    QString text;
    std::optional<common::repositories::RegistryRecord> row;
    int index = 0;
};

// What the search window does for the operations.
class ResultListView {
public:
    virtual ~ResultListView() = default;
    // The lists and the four result buttons together.
    virtual void EnableResultList() {}
    virtual void DisableResultList() {}
    // The legacy conversion's box: the data set being converted.
    virtual void ShowConversionText(const QString& /*text*/) {}
};

// How a click ended, for the window.
enum class AcceptEnd {
    KeepOpen,           // the window stays (result list enabled again)
    CloseSearch,        // close the window and give back the main window's commands
    BehindHeaderEditor, // "EDIT": the header editor is open; the window waits behind it
};

// The procedure number of a chosen line; nullopt, after a box naming the line, when the line
// has no registry row or its row holds no usable number.
std::optional<int> chosenProcedureNumber(common::DialogService& dialogs, const ChosenLine& line);

// The question of Accept (`all` false, on the chosen lines) or Accept All (every line); in the
// words of the search's language row where it has them for the mode.
QString confirmationText(Mode mode, bool all, const std::vector<ChosenLine>& lines,
                         const common::lang::LanguageTable& lang = {});
QString confirmationCaption(Mode mode, bool all, const common::lang::LanguageTable& lang = {});

// The progress bar over `count` procedures: the value to show after each one (nullopt:
// unchanged); 100 follows the last.
class ProgressSteps {
public:
    explicit ProgressSteps(int count);
    std::optional<int> next();

private:
    int increment_ = 1;
    int value_ = 1;
    double share_ = 100.0;
    double total_ = 100.0;
};

class AcceptRun {
public:
    AcceptRun(StenrowContext& ctx, CreateView& main, ResultListView& list,
              ChosenProcedureOperations& operations);

    // Accept (`all` false: `lines` are the chosen lines) or Accept All (`lines` are all of them).
    // An export ends with a box naming the packages written: those whose Done outcome names
    // its file in its message.
    AcceptEnd run(const std::vector<ChosenLine>& lines, bool all);

    // "SAVE", "GENWEB": true until the package dialog has given the export folder.
    bool ExportFolderPending = false;
    // The export folder to be asked for anew when the mode word is an export.
    void ResetExportFolder();
    QString ExportFolder;
    // The search's language row (its boxes, question and status texts); English when empty.
    common::lang::LanguageTable Language;

private:
    AcceptEnd edit(const std::vector<ChosenLine>& lines);
    AcceptEnd procedures(Mode mode, const std::vector<ChosenLine>& lines, bool all);
    AcceptEnd legacy(Mode mode, const std::vector<ChosenLine>& lines, bool all);
    // Runs one operation until it is done or skipped; false when the user gave the click up.
    bool runOperation(const QString& step, const std::function<OperationOutcome()>& operation);
    AcceptEnd giveUp();
    bool refuseWithoutNumber(const ChosenLine& line);

    StenrowContext& ctx_;
    CreateView& main_;
    ResultListView& list_;
    ChosenProcedureOperations& operations_;
};

} // namespace stenrow
