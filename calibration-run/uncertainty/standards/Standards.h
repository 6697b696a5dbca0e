#pragma once
// The laboratory's register of reference standards (table TRACEABILITY of the setup
// database) as a run reads it while tests are loaded and evaluated.
//
// Two copies of the setup database may hold register rows: the local ZynInit.MDB in the
// programs folder, and the shared copy found from the certificates folder (see
// serverSetupDatabasePath). A local row whose Location is "S" only points at the shared
// copy's row of the same slot. Both files are opened afresh on every call, read only.
// Every database step is guarded: a missing file, table or row leaves the results
// described below and nothing is shown to the operator.

#include "calibration-run/context/TestRun.h"

#include <QString>

namespace runval {

class StandardsRegister {
public:
    // Reads the paths from ctx.Program.Paths and writes the run's standard globals
    // (ctx.CurrentTest.ModelCode and the addresses in ctx.Roles).
    explicit StandardsRegister(TestRun& ctx);

    // The VALUE text of the standard in `slot`, or "*" when there is none (or its value is
    // blank). With makeCurrent it also sets ctx.CurrentTest.ModelCode from the description and
    // ctx.Roles.MeterAddress from the standard's bus address or serial port ("COM3" gives 3).
    QString SelectStandard(int slot, bool makeCurrent);

    // Refreshes the address of one of the fixed role slots 1..7 from the local register:
    // 1 calibrator (CalibratorAddress / CalibratorComPort), 2 reference meter (MeterAddress),
    // 3 oscilloscope calibrator (OscCalAddress / OscCalComPort), 4 electrical-test calibrator
    // (TesterComPort), 5 LCR bridge (BridgeAddress), 6 pressure controller (Dpi515ComPort),
    // 7 second pressure instrument (Dpi415ComPort). Other roles, missing rows and empty
    // addresses change nothing.
    void LoadStandardAddress(int role);

    // The INST_DESCRIPTION of the standard in `slot` ("" when there is none); puts its VALUE
    // into `value`, which is left unchanged when the register holds none.
    QString GetStandardValue(int slot, QString& value);

    // The register key of a slot: "05" for 5, "12" for 12.
    static QString slotKey(int slot);
    // The model code a standard's description selects ("8441A..." gives "8400").
    static QString modelCodeFor(const QString& description);
    // The shared setup database: ResultsPath up to "certificates" (any case), then
    // Programs/ZynInit.MDB; "" when the path holds no "certificates".
    static QString serverSetupDatabasePath(const QString& resultsPath);
    // The leading number of an address text, or the port number of "COMn" (whole: "COM12"
    // gives 12); 0 when there is none.
    static int addressNumber(const QString& text);

private:
    TestRun& ctx_;
};

} // namespace runval
