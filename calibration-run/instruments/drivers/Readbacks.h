#pragma once
// Readbacks of the standards that are not reference meters: what the multi-product
// calibrator measures at its input, what the electrical test calibrator measures, the actual
// output of the 5700-class calibrator and the pressure of the DPI 515. Each returns a
// reading or no reading with the reason; the caller keeps its nominal when there is none.

#include "calibration-run/instruments/drivers/Reading.h"
#include "calibration-run/instruments/ports/CancelToken.h"

#include <functional>
#include <QString>

namespace common {
class Clock;
}

namespace runval {

class Ports;
class StatusSink;

// The maker's command exchange: sends a command and returns the acknowledged reply.
using MakerCommand = std::function<QString(const QString& command)>;

// The multi-product calibrator's input: "v" in microvolts (the reading in volts), or for
// the temperature functions "21" and "22" "X" in degrees C (the sign taken from the nominal).
Reading ReadMultiProductInput(const MakerCommand& command, StatusSink& status, const QString& function,
                              const QString& nominal);

// The electrical test calibrator's measurement ("T"), made into the reading of the test
// kind's word ("VoltMeasure", "LoopBond"...) with the firmware's scaling.
Reading ReadElectricalTestCalibrator(const MakerCommand& command, StatusSink& status, common::Clock& clock,
                                     const QString& testKind, float firmware);

// The 5700-class calibrator's actual output ("OUT?"), over GPIB at address 5 or more, else
// over RS232 on the open port, in the unit of the nominal ("R", "kR", "MR", "GR"), which
// comes back in `unitText`.
Reading ReadFluke5700Output(Ports& ports, int address, const QString& nominal, QString* unitText,
                            const CancelToken& cancel = {});

// The pressure controller's reading (":SENS:SCM?") on the open port.
Reading ReadDpi515(Ports& ports, const CancelToken& cancel = {});

} // namespace runval
