#pragma once
// The program's open ports, held in one place: the serial-port control and its transport,
// the GPIB driver's transport and the external reader's mailbox. The program's main makes
// it and passes it down; start-up configures it once it knows the laboratory, and the main
// window shows its state by passing itself as the status sink.

#include "calibration-run/instruments/ports/GpibTransport.h"
#include "calibration-run/instruments/ports/OperatorBoxes.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/instruments/ports/SerialControl.h"
#include "calibration-run/instruments/ports/SerialTransport.h"
#include "calibration-run/instruments/ports/StatusSink.h"

namespace common {
class Clock;
} // namespace common

namespace runval {

class GpibApi;

class Ports {
public:
    // `ask` puts the ports' questions (a serial read that timed out) and their once-told
    // problems (no GPIB driver library, no interface card chosen) to the operator; the
    // program shows them through its dialog service.
    Ports(OperatorQuestion ask, common::Clock& clock, GpibApi& gpib);
    Ports(const Ports&) = delete;
    Ports& operator=(const Ports&) = delete;

    // The laboratory's programs folder (its ComPorts.ini maps the serial ports) and GPIB
    // interface card type.
    void configure(const QString& programsFolder, int ieeeCardType);
    const PortSetup& setup() const { return setup_; }

    // Where the ports report; null: nowhere (a quiet sink).
    void setStatusSink(StatusSink* sink) { status_.setTarget(sink); }
    StatusRelay& status() { return status_; }

    SerialControl& serialControl() { return serialControl_; }
    SerialTransport& serial() { return serial_; }
    GpibTransport& gpib() { return gpib_; }
    GpibMailbox& mailbox() { return gpib_.mailbox(); }

private:
    OperatorQuestion ask_;
    PortSetup setup_;
    StatusRelay status_;
    SerialControl serialControl_;
    SerialTransport serial_;
    GpibTransport gpib_;
};

} // namespace runval
