#pragma once
// A serial instrument behind a USB adapter, as the program reaches it through a stable device
// name: ComPorts.ini maps the COM number to a link, and the link leads to the pseudo-terminal
// of the peer plugged in. Pulled, the peer hangs up and the link goes (the program's line to
// the old device is dead, and its name no longer opens); plugged back, a new peer answers
// under the same name with the same rules. A test on a PeerSettledClock has the clock follow
// the peer plugged in.

#include "PtyPeer.h"
#include "SimMakerCalibrator.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace testsupport {

class PluggablePeer {
public:
    // `link`: the name the program opens; `rules` are given to every peer plugged in.
    PluggablePeer(QString link, std::function<void(PtyPeer&)> rules);
    ~PluggablePeer();
    PluggablePeer(const PluggablePeer&) = delete;
    PluggablePeer& operator=(const PluggablePeer&) = delete;

    // The clock waits for the plugged peer's answers; `programWritten` counts every byte the
    // program wrote.
    void settleOn(PeerSettledClock& clock, std::function<qint64()> programWritten);

    const QString& link() const { return link_; }
    bool plugged() const { return peer_ != nullptr; }
    // The peer plugged in (a plugged() check first).
    PtyPeer& peer() { return *peer_; }
    // What the plugged peer received, once it has taken in all the program wrote since it was
    // plugged in (settleOn first); empty, with a failed expectation, when it did not.
    QByteArray received();
    QString error() const { return error_; }

    void pull();
    // False when the new peer or its link could not be made (error() says why).
    bool plugBack();

    // The devices of peers pulled so far.
    const QStringList& pulledDevices() const { return pulled_; }
    // The descriptors this process still holds on a pulled device ("/dev/pts/4 (deleted)").
    QStringList descriptorsOfPulledDevices() const;

private:
    void follow();

    QString link_;
    std::function<void(PtyPeer&)> rules_;
    std::unique_ptr<PtyPeer> peer_;
    QString error_;
    QStringList pulled_;
    PeerSettledClock* clock_ = nullptr;
    std::function<qint64()> programWritten_;
    qint64 writtenBefore_ = 0; // by the program before this peer was plugged in
};

} // namespace testsupport
