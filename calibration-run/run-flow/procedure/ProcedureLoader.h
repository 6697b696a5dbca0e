#pragma once
// Opening the run's procedure and copying its instrument record into the run: the unit's
// identity texts, certificate comments, uncertainty statements and the laboratory standards
// the procedure names in IEEE_TRACE (with the unit's own address in slot 9, asked once per
// run through the address dialog).

#include "calibration-run/context/RunSetup.h"
#include "common/repositories/Result.h"
#include "common/services/DialogService.h"

#include <array>
#include <functional>
#include <optional>
#include <QString>

namespace runval {

// Asks for the unit's COM port or GPIB address; nullopt when no address was given.
using UutAddressAsker = std::function<std::optional<QString>()>;

class ProcedureLoader {
public:
    ProcedureLoader(SetUpRun ctx, common::DialogService& dialogs, UutAddressAsker askAddress = {});

    // Opens <ProcPath>/<ProcName>.mdb and reads its records into ctx.Setup.ProcDb (the procedure
    // model of common/repositories, on the run's connections). A procedure
    // that cannot be opened leaves ctx.Setup.ProcDb null (never an earlier procedure's), shows
    // "Procedure Not Opened" and returns false: the caller stops the run. A procedure
    // without tests is refused the same way ("Procedure Has No Tests").
    bool OpenProcedure();
    // Fills the unit's identity texts, CertComments, Uut5051Term and the uncertainty
    // statements from ctx.Setup.ProcDb, then resolves the standard slots of IEEE_TRACE into
    // ctx.Setup.RunStandardAddresses / RunStandardTypes. Call after OpenProcedure.
    void LoadProcedureInstrumentInfo();

    // Whether the procedures folder's registry lists a procedure whose file is not there.
    enum class Listing { Listed, NotListed, Unknown };
    // The box's text for a procedure that could not be opened: why, with what to do. A file
    // that is not there: a listed procedure is an interrupted copy that Stenrow finishes, one
    // not listed was deleted; no procedure named: none was chosen.
    static QString procedureNotOpenedText(const QString& procName, const QString& procPath,
                                          const common::repositories::Error& why, Listing listing);

private:
    void showTraceabilityError(const QString& slot);
    SetUpRun ctx_;
    common::DialogService& dialogs_;
    UutAddressAsker askAddress_;
};

} // namespace runval
