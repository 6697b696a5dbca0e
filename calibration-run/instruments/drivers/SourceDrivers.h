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
RUNVAL_MODEL_DRIVER(Fluke5x00Driver, "InitFluke5x00")
RUNVAL_MODEL_DRIVER(Wavetek9100Driver, "InitWavetek9100")
RUNVAL_MODEL_DRIVER(OscCal9803Driver, "Init9803")
RUNVAL_MODEL_DRIVER(Dpi515Driver, "InitDpi515")

} // namespace runval
