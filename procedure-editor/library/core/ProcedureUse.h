#pragma once
// Which procedures the units of the results database name as theirs. A unit keeps the number
// of its procedure; a procedure deleted leaves its number to the next one made, so the delete
// says how many units name each procedure it is asked to delete before it deletes.

#include "procedure-editor/library/core/StenrowContext.h"

#include <map>
#include <optional>
#include <QString>
#include <vector>

namespace stenrow {

// The procedure number a unit's stored procedure names: "3" or "PROC3" (any letter case,
// blanks around it aside); nullopt for anything else.
std::optional<int> storedProcedureNumber(const QString& stored);

struct ProcedureUse {
    std::map<int, int> units; // procedure number -> units that name it
    QString unknown;          // why the results database could not be read; empty when it was
};

// Read from the results database of the laboratory (the certificates folder).
ProcedureUse unitsUsingProcedures(StenrowContext& ctx);

// What the delete's question adds for the procedures `numbers`: the units that name each of
// them (the first `listed` of those used, then their count), or that none does, or that it is
// not known.
QString procedureUseText(const ProcedureUse& use, const std::vector<int>& numbers, int listed);

} // namespace stenrow
