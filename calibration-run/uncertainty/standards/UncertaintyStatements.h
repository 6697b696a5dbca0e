#pragma once
// The standard uncertainty statements a procedure selects: its selection code (Uncert_State,
// or the older CUSTOM_UNCERT) names up to ten lines of the laboratory's catalogue
// StandardUncerts.MDB, whose texts the run keeps in ctx.Setup.UncertStatements 1..10 (the code
// in 11) for the certificate, and lists on the confirmation window.

#include "calibration-run/context/RunSetup.h"
#include "common/db/Database.h"
#include "common/repositories/Records.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace runval {

// The lines of the confirmation window's uncertainty list.
struct UncertaintyListing {
    QStringList lines;
    bool individualNote =
        false; // the list starts with (or holds) the "individual uncertainties" note: shown dark red
};

inline const QString kIndividualUncertaintiesNote =
    QStringLiteral("        Procedure uses individual or auto-calculation uncertainties");

// Takes the selection code of `instInfo` into ctx.Setup.UncertStatements[11] (left as it is when
// both fields are Null), then the ten statements from the catalogue (found from the
// procedures folder, settings::LabPaths::StandardUncertsFolder). Missing catalogue:
// the statements stay as they were and the listing is empty.
UncertaintyListing
LoadUncertaintyStatements(SetUpRun ctx,
                          const std::optional<common::repositories::InstrumentInformation>& instInfo);
// The same for the run's open procedure (ctx.Setup.ProcDb).
UncertaintyListing LoadUncertaintyStatements(SetUpRun ctx);

} // namespace runval
