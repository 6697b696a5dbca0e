#pragma once
// Commands and readings on the GPIB bus, over the NI-488.2 driver (IeeeCardType 2) or
// the external reader's mailbox (IeeeCardType 1). Every exchange opens its device,
// writes or reads once and releases it. Every driver call's status is checked: a
// failure or time-out is shown on the status line and never taken as a reading.

#include "calibration-run/instruments/ports/GpibMailbox.h"

#include <QString>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class GpibApi;
class StatusSink;
struct PortSetup;

// Outcome of a driver exchange.
struct GpibResult {
    bool ok = true;
    int error = 0;       // iberr, or 53 for a missing driver library, 13 for a bad address
    QString description; // the driver's description of the error
    QString reply;       // what a read received (trimmed); empty after a failure
};

class GpibTransport {
public:
    static constexpr int BadAddressError = 13;
    static constexpr int MissingLibraryError = 53;
    static constexpr int ReplyLength = 30;

    GpibTransport(const PortSetup& setup, GpibApi& api, common::DialogService& dialogs, common::Clock& clock,
                  StatusSink& status);

    // Time-limit code with which GpibSend and GpibRead open the device (default 10 s).
    void setTimeoutCode(int code) { timeoutCode_ = code; }
    int timeoutCode() const { return timeoutCode_; }

    // Sends one command; `command` holds the expanded text afterwards.
    void GpibSend(const QString& address, QString& command);
    // Reads one reply of at most 30 characters, returned trimmed in the result's reply. On
    // a failure the status line says why and nothing is returned as a reading: the caller
    // keeps what it had.
    GpibResult GpibRead(const QString& address);
    // Selected device clear (1 s limit).
    GpibResult GpibClearDevice(const QString& address);
    // Start-up of the NI-488.2 board: interface clear, then remote enable.
    GpibResult InterfaceClear();
    GpibResult RemoteEnable();

    // The mailbox in the programs folder of the setup.
    GpibMailbox& mailbox();

private:
    GpibResult openDevice(const QString& address, int timeoutCode, int eos, int* ud);
    GpibResult driverFailure() const;
    GpibResult missingLibrary();

    const PortSetup& setup_;
    GpibApi& api_;
    common::DialogService& dialogs_;
    StatusSink& status_;
    GpibMailbox mailbox_;
    int timeoutCode_;
    bool missingLibraryShown_ = false;
};

} // namespace runval
