#include "SimMakerCalibrator.h"

#include <utility>

namespace testsupport {

void PeerSettledClock::attach(PtyPeer& peer, std::function<qint64()> programWritten) {
    peer_ = &peer;
    programWritten_ = std::move(programWritten);
    peer.confirmDelivery(true);
}

void PeerSettledClock::settle() {
    // Once the peer failed to answer in time the test has failed: later waits do not wait for
    // it again, so that a broken exchange fails quickly instead of at every wait.
    if (peer_ && settled_ && !peer_->settle(programWritten_()))
        settled_ = false;
}

void PeerSettledClock::pauseSeconds(double seconds) {
    settle();
    VirtualClock::pauseSeconds(seconds);
}

bool PeerSettledClock::waitWithEvents(double seconds, const std::function<bool()>& stop) {
    settle();
    return VirtualClock::waitWithEvents(seconds, stop);
}

QByteArray MakerScript::identification(const QByteArray& firmware, int length) {
    QByteArray reply = firmware;
    const qsizetype body = length - Ack.size();
    while (reply.size() < body)
        reply += reply.size() % 2 ? '0' : ' ';
    return reply.left(body) + Ack;
}

void MakerScript::multiProduct(PtyPeer& peer, const QByteArray& firmware, const QByteArray& recalled) {
    peer.on("T\r", identification(firmware, 58));
    peer.on("W\r", recalled);
    acknowledgeAll(peer);
}

void MakerScript::electricalTest(PtyPeer& peer, const QByteArray& version,
                                 const QByteArray& calibrationData) {
    peer.on("T\r", identification("8500", 18));
    peer.on("V\r", version);
    peer.on("U\r", calibrationData);
    acknowledgeAll(peer);
}

void MakerScript::acknowledgeAll(PtyPeer& peer) {
    peer.on("\r", Ack);
}

} // namespace testsupport
