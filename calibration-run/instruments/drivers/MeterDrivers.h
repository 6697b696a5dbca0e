#pragma once
// Drivers of the reference meters (and the LCR bridge), one class per model. Their start-up
// routines send nothing yet; each model's commands go into its class.

#include "calibration-run/instruments/drivers/StandardDriver.h"

namespace runval {

RUNVAL_MODEL_DRIVER(Time5075Driver, "InitTime5075")
RUNVAL_MODEL_DRIVER(Hp3458ADriver, "InitHp3458A")
RUNVAL_MODEL_DRIVER(Fluke8840ADriver, "InitFluke8840A")
RUNVAL_MODEL_DRIVER(Wavetek1281Driver, "InitWavetek1281")
RUNVAL_MODEL_DRIVER(Meter3245Driver, "Init3245")
RUNVAL_MODEL_DRIVER(WayneKerrB905Driver, "InitWayneKerrB905")
RUNVAL_MODEL_DRIVER(BlackStar4503Driver, "InitBlackStar4503")
RUNVAL_MODEL_DRIVER(Hp34401ADriver, "InitHp34401A")
RUNVAL_MODEL_DRIVER(Keithley2000KDriver, "InitKeithley2000K")
RUNVAL_MODEL_DRIVER(Datron1061Driver, "InitDatron1061")
RUNVAL_MODEL_DRIVER(Racal1992Driver, "InitRacal1992")
RUNVAL_MODEL_DRIVER(Keithley6517ADriver, "InitKeithley6517A")
RUNVAL_MODEL_DRIVER(Thurlby1906Driver, "InitThurlby1906")
RUNVAL_MODEL_DRIVER(Wavetek4950Driver, "InitWavetek4950")
RUNVAL_MODEL_DRIVER(Keithley3700Driver, "InitKeithley3700")

} // namespace runval
