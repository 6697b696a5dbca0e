#pragma once
// Commands and readings on the GPIB bus, over the NI-488.2 driver (IeeeCardType 2) or
// the external reader's mailbox (IeeeCardType 1). Every exchange opens its device,
// writes or reads once and releases it. Every driver call's status is checked: a
// failure or time-out is shown on the status line and never taken as a reading.

#include "calibration-run/instruments/ports/CancelToken.h"
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/instruments/ports/OperatorBoxes.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace common {
class Clock;
} // namespace common

namespace runval {

class GpibApi;
class StatusSink;
struct PortSetup;

// Outcome of a driver exchange.
struct GpibResult {
    bool ok = true;
    int error = 0;       // iberr, or 53 for a missing driver library, 13 for a bad address, 1252 for a
                         // command the mailbox's reader cannot send
    QString description; // the driver's description of the error
    QString reply;       // what a read received (trimmed); empty after a failure
};

// How one reading is taken from a device over the NI-488.2 driver: the device opened with a
// time limit and end-of-string mode, optionally cleared, the commands written one call
// each, a wait, then reads into one blank buffer until `complete` accepts it or `maxReads`
// reads have been made, with a pause after each read.
struct GpibQueryPlan {
    int timeoutCode = 11; // 1 s
    int eos = 0;
    bool clearFirst = false;
    QStringList writes;
    double waitSeconds = 0;
    int bufferLength = 30;
    int maxReads = 1;
    double pauseAfterRead = 0;
    // Whether the buffer holds the reply; null: any read that did not time out does.
    std::function<bool(const QString& buffer)> complete;
};

// What a query got. A read that times out leaves the buffer as it was (blank at first) and
// counts as a read without a reply; any other driver failure ends the query with `ok` false.
struct GpibReading {
    bool ok = true;
    bool answered = false; // the buffer holds the reply (the plan's rule was met)
    bool stopped = false;  // the cancel token stopped the query between reads
    int reads = 0;
    QString buffer; // bufferLength characters, blank padded, as the device left them
    int error = 0;
    QString description;
};

class GpibTransport {
public:
    static constexpr int BadAddressError = 13;
    static constexpr int MissingLibraryError = 53;
    // The mailbox's reader cannot send a character of the command (its code page's number).
    static constexpr int UnsentCharactersError = 1252;
    static constexpr int ReplyLength = 30;

    GpibTransport(const PortSetup& setup, GpibApi& api, const OperatorQuestion& tell, common::Clock& clock,
                  StatusSink& status);

    // Time-limit code with which GpibSend and GpibRead open the device (default 10 s).
    void setTimeoutCode(int code) { timeoutCode_ = code; }
    int timeoutCode() const { return timeoutCode_; }

    // Sends one command; `command` holds the expanded text afterwards.
    void GpibSend(const QString& address, QString& command);
    // Sends one command of a sequence (an output's commands, a range's settings). A command
    // that the bus does not take (no listener, a time-out) is put to the operator at once,
    // through the question function: Retry sends it again, Cancel gives up the commands still
    // to come. False when the operator gave them up. A missing driver library, an address
    // that is no number or a command the mailbox's reader cannot send is only reported, as by
    // GpibSend: sending again could not help.
    bool GpibSendInSequence(const QString& address, QString& command);
    // What the last GpibSend over the NI-488.2 board got (ok for the mailbox, whose
    // reader reports its own faults, unless the command was not sent; ok when no card is
    // configured).
    const GpibResult& lastSend() const { return lastSend_; }
    // Reads one reply of at most 30 characters, returned trimmed in the result's reply. On
    // a failure the status line says why and nothing is returned as a reading: the caller
    // keeps what it had.
    GpibResult GpibRead(const QString& address);
    // One reading over the NI-488.2 driver, whatever the card type says; the descriptor is
    // always released. Between reads and during waits window events run, and `cancel` is
    // asked. Reads after the first show their progress on the status line.
    GpibReading GpibQuery(const QString& address, const GpibQueryPlan& plan, const CancelToken& cancel = {});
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
    const OperatorQuestion& tell_;
    common::Clock& clock_;
    StatusSink& status_;
    GpibMailbox mailbox_;
    int timeoutCode_;
    bool missingLibraryShown_ = false;
    GpibResult lastSend_;
};

} // namespace runval
