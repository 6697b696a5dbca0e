#pragma once
// The conversion of one chosen line of the procedure search in a legacy mode: the slot it
// names is read and converted, its warnings and recoverable errors are shown, and the new
// procedure is built whole (number claimed to the end, header and tests in one transaction,
// registry row last). A conversion that cannot finish leaves neither a new database nor a
// registry row, and its box names the data set; the search then goes on with the next line.

#include "procedure-editor/legacy-import/core/LegacyConversion.h"
#include "procedure-editor/library/core/ChosenProcedureOperations.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/ProcedureBuild.h"

#include <functional>

namespace stenrow::legacy {

struct ConversionOptions {
    // Tests only: false makes that step of the build fail as a database error would.
    std::function<bool(BuildStep)> faultHook;
};

// What a conversion did: Done with the new procedure in ctx.CurrentProc, or Cancelled after
// its box (the search goes on with the next line). Reads ctx.LegacyFolder.
OperationOutcome ConvertLegacySlot(StenrowContext& ctx, CreateView& view, Mode mode, const LegacyDataSet& set,
                                   const ConversionOptions& options = {});

// The new procedure's values from a converted slot.
NewProcedure newProcedureOf(const LegacyProcedure& converted);

} // namespace stenrow::legacy
