#pragma once
// The two operations on chosen procedures that the procedure library does itself: copying a
// procedure to the next free number, and deleting one. Both show their boxes through the
// context's dialog service, write their status through the main window's view and leave the
// library whole when a step fails: nothing half made, nothing half deleted.

#include "common/repositories/Records.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/LibraryFaults.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <QString>
#include <QStringView>

namespace stenrow {

// How an operation on one procedure ended, for the loop over the chosen lines.
enum class OperationEnd {
    Done,    // the procedure was dealt with
    Skipped, // it was not (its box has said why); go on with the next
    StopAll, // the user stopped the whole operation
};

// Copies the procedure of `row` (its database through a consistent copy, its registry row
// with "Copy of " before the description, its prompt folder) to the lowest free number,
// under the number's claim, so that a failed copy leaves neither a file nor a row. A failed
// step asks Retry or Cancel; Cancel stops the whole operation. On success `copiedTo` (when
// given) is the copy's number and CurrentProc the copy, unless its file could not take its name
// after its row was written (a box says so): CurrentProc then stays the procedure copied, and
// the next start or writer of the library gives the file its name (FinishPendingFiles).
OperationEnd CopyProcedure(StenrowContext& ctx, CreateView& view,
                           const common::repositories::RegistryRecord& row, int* copiedTo = nullptr);

// Deletes the procedure of `row`: refused while another window or program holds the
// procedure's claim; otherwise its database (with its journal and lock files) is set aside,
// its registry row deleted, then the set-aside files removed; a failure puts the files back.
// A failed step asks Retry or Cancel; Cancel ends this procedure's delete (Skipped). The
// procedure's prompt folder stays.
OperationEnd DeleteProcedure(StenrowContext& ctx, CreateView& view,
                             const common::repositories::RegistryRecord& row);

// "Copy of " + the description, cut to its first 38 characters and " >" when longer than 40.
QString copyDescription(const QString& description);

// The steps a copy or delete names to the library's fault hook (LibraryFaults.h): "copy
// database", "copy description", "register copy"; "set aside", "unregister", "remove".

} // namespace stenrow
