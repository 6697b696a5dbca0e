#pragma once
// The maker's serial calibrators as a pseudo-terminal peer answers for them, and a virtual
// clock that lets the peer answer before every wait, so that an exchange on the real serial
// transport runs byte for byte while its pauses cost nothing.
//
// The scripted calibrators answer as the instruments do: "T" with their identification
// (58 characters for the 8400/7400 and 8600, 18 for the 8500/7500), the firmware number in
// the first four characters of "T" (or the tester's "V"), the recalled values to "W", the
// calibration data to "U", and "*0" CR LF to every other command.

#include "common/services/Clock.h"

#include "PtyPeer.h"

#include <functional>
#include <QByteArray>

namespace testsupport {

class PeerSettledClock : public common::VirtualClock {
public:
    // Before each wait the peer takes in everything the program wrote (`programWritten`
    // counts it) and answers.
    void attach(PtyPeer& peer, std::function<qint64()> programWritten);
    // No peer to wait for (one that was pulled out).
    void detach() { peer_ = nullptr; }

    void pauseSeconds(double seconds) override;
    bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) override;
    // False once the peer failed to settle within its time-out.
    bool settledEveryTime() const { return settled_; }

private:
    void settle();

    PtyPeer* peer_ = nullptr;
    std::function<qint64()> programWritten_;
    bool settled_ = true;
};

struct MakerScript {
    static inline const QByteArray Ack = "*0\r\n";

    // An acknowledged reply of exactly `length` characters that begins with `firmware`.
    static QByteArray identification(const QByteArray& firmware, int length);
    // The 8400/7400 or 8600: "T" identifies with 58 characters, "W" gives `recalled`
    // (acknowledged), every other command is acknowledged.
    static void multiProduct(PtyPeer& peer, const QByteArray& firmware,
                             const QByteArray& recalled = "*0\r\n");
    // The 8500/7500: "T" identifies with 18 characters, "V" gives `version`, "U" gives
    // `calibrationData`, every other command is acknowledged.
    static void electricalTest(PtyPeer& peer, const QByteArray& version,
                               const QByteArray& calibrationData = "*0\r\n");
    // Acknowledges every command.
    static void acknowledgeAll(PtyPeer& peer);
};

} // namespace testsupport
