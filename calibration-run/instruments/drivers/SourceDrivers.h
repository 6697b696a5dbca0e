#pragma once
// Drivers of the calibrators on GPIB, the oscilloscope calibrator 9803, the 5051 on the
// digital I/O card (Vezu5051Driver.h) and the DPI 515 pressure controller, one class per model. Their
// start-up routines send nothing yet; each model's commands go into its class.

#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/drivers/Vezu5051Driver.h"

namespace runval {

RUNVAL_MODEL_DRIVER(Calibrator982xDriver, "Init982x")
RUNVAL_MODEL_DRIVER(Datron470xDriver, "InitDatron470x")
RUNVAL_MODEL_DRIVER(Fluke5100Driver, "InitFluke5100")
// The 5500/5700 calibrators; the 5700 reads back its actual output (Readbacks.h).
class Fluke5x00Driver final : public StandardDriver {
public:
    using StandardDriver::StandardDriver;
    static constexpr const char* Routine = "InitFluke5x00";

    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }
};
RUNVAL_MODEL_DRIVER(Wavetek9100Driver, "InitWavetek9100")
RUNVAL_MODEL_DRIVER(OscCal9803Driver, "Init9803")
// The pressure controller: its reading on the port the screen opened (Readbacks.h).
class Dpi515Driver final : public StandardDriver {
public:
    using StandardDriver::StandardDriver;
    static constexpr const char* Routine = "InitDpi515";

    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }
};

} // namespace runval
