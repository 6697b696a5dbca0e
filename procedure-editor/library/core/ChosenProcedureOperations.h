#pragma once
// What Accept and Accept All of the procedure search do with each chosen procedure in the
// modes whose work lives in other parts of the editor: open the header editor, choose a
// report, print the summary, ask the export folder, write a package, convert between
// accredited and standard, convert a legacy data set. Each routine takes the program's
// context (CurrentProc already set to the procedure) and the chosen procedure's registry row,
// and says how it went. Every routine is pure: the program's windows implement them all, and
// a routine left out fails to compile.

#include "common/repositories/Records.h"
#include "procedure-editor/library/core/LegacyDataSets.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <QString>

namespace stenrow {

struct OperationOutcome {
    enum class Kind {
        Done,      // the procedure was dealt with
        Failed,    // it failed: `message` says why, `errorNumber` is its file-error number
        Cancelled, // the user gave it up: nothing more is said
    };
    Kind kind = Kind::Done;
    QString message;
    int errorNumber = 75;

    static OperationOutcome done() { return {}; }
    static OperationOutcome failed(const QString& why, int errorNumber = 75) {
        return {Kind::Failed, why, errorNumber};
    }
    static OperationOutcome cancelled() { return {Kind::Cancelled, {}}; }
    bool ok() const { return kind == Kind::Done; }
};

// The export folder the package dialog asked for ("SAVE", "GENWEB").
struct ExportFolderChoice {
    OperationOutcome outcome; // Done with `folder`; Cancelled when the dialog was cancelled
    QString folder;
};

// A data set of the legacy import's list, with its place in the older files.
struct LegacyDataSet {
    LegacyLine line;
    LegacyPosition position;
    QString text; // the whole list line
};

class ChosenProcedureOperations {
public:
    virtual ~ChosenProcedureOperations() = default;
    using Row = common::repositories::RegistryRecord;

    // Before the first procedure of an Accept or Accept All (a batch that asks something once,
    // such as where summaries print, asks anew from here).
    virtual void AcceptStarts(StenrowContext& ctx, Mode mode, bool all) = 0;
    // "EDIT": the header editor PROCINST on the procedure, not modal; it keeps the
    // procedure's claim while it is open.
    virtual OperationOutcome EditHeader(StenrowContext& ctx, const Row& row) = 0;
    // "PRINT", Accept: the main window's report pop-up over the search for the procedure.
    virtual OperationOutcome ChooseReport(StenrowContext& ctx, const Row& row) = 0;
    // "PRINT", Accept All: the printed summary of the procedure.
    virtual OperationOutcome PrintSummary(StenrowContext& ctx, const Row& row) = 0;
    // "SAVE", "GENWEB", before the first export of the window: the package dialog asking
    // where the packages go (modal).
    virtual ExportFolderChoice ChooseExportFolder(StenrowContext& ctx, Mode mode) = 0;
    // "SAVE": the package of the procedure, named `packageName`, into `folder`.
    virtual OperationOutcome SavePackage(StenrowContext& ctx, const Row& row, const QString& packageName,
                                         const QString& model, const QString& folder) = 0;
    // "GENWEB": the web package; `listIndex` is the line's place in the list (the web
    // name is made from the package name and it).
    virtual OperationOutcome SaveWebPackage(StenrowContext& ctx, const Row& row, const QString& packageName,
                                            const QString& model, int listIndex, const QString& folder) = 0;
    // "UCONV" (toAccredited) and "SCONV".
    virtual OperationOutcome ConvertAccreditation(StenrowContext& ctx, const Row& row, bool toAccredited) = 0;
    // "FALCONV", "DORCONV", "HARNCONV": the mode's converter on one data set.
    virtual OperationOutcome ConvertLegacy(StenrowContext& ctx, Mode mode, const LegacyDataSet& set) = 0;
};

} // namespace stenrow
