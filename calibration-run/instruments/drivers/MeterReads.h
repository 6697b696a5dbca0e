#pragma once
// Readings of the reference meters: per model, how the reading is taken over the NI-488.2
// driver (a plan for the GPIB transport), the reader's letter on the mailbox path, and what
// is cut, trimmed or scaled before the reply becomes the reading text. readMeter chooses the
// path by the interface card and the address and takes the reading through the ports.

#include "calibration-run/instruments/drivers/Reading.h"
#include "calibration-run/instruments/ports/CancelToken.h"
#include "calibration-run/instruments/ports/GpibTransport.h"

#include <functional>
#include <optional>
#include <QString>

namespace common {
class Clock;
}

namespace runval {

class Ports;

// What a meter reading needs of the current test.
struct MeterReadContext {
    QString function;     // the test's function word ("OHMS4" after the fold)
    QString range;        // the test's range name
    int digits = 6;       // resolution digits (the settling wait of the 3245 and the 1061/1071)
    QString functionCode; // the function command its range operation chose (the 1061/1071's rules)
};

// The plan of one bus reading of the model; nullopt for a model that has no bus reading.
std::optional<GpibQueryPlan> meterBusPlan(const QString& model, int digits);
// The reader's letter that asks for the model's next reading; empty for a model that the
// mailbox reader does not serve.
QString meterMailboxLetter(const QString& model);
// The reading text of a bus buffer (after the model's cut, trim, scaling and overload
// check), or no reading when the reply is blank or lacks the character a cut needs.
Reading meterBusReading(const QString& model, const QString& buffer, const MeterReadContext& test);
// The reading text of a mailbox record: the record whole, the overload check, and the
// 4503's scaling.
Reading meterMailboxReading(const QString& model, const QString& record, const MeterReadContext& test);
// The 4503's reply in the test's units: currents in mA below the 1 A ranges, resistances in
// kohm (Mohm on "10MR").
QString scale4503(const QString& text, const MeterReadContext& test);

// Reads the meter `model` at `address` (its GPIB address, or its COM port when it is
// reached over RS232) by the path the interface card and the address choose. A meter that
// times out on its serial line asks the operator through `ask` whether to try again.
Reading readMeter(const QString& model, int address, const MeterReadContext& test, Ports& ports,
                  const OperatorQuestion& ask, common::Clock& clock, const CancelToken& cancel = {});

// The simulated meter: nominal − tolerance/5 − (tolerance/10) × r for r from `random` in
// [0, 1) (a fresh pseudo-random number when none is given), then a pause of 0.5 s.
Reading ReadDemoMeter(double nominal, double tolerance, common::Clock& clock,
                      const std::function<double()>& random = {});

} // namespace runval
