#include "PluggablePeer.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <unistd.h>
#include <utility>

namespace testsupport {

PluggablePeer::PluggablePeer(QString link, std::function<void(PtyPeer&)> rules)
    : link_(std::move(link)), rules_(std::move(rules)) {
    plugBack();
}

PluggablePeer::~PluggablePeer() {
    if (clock_)
        clock_->detach();
    QFile::remove(link_);
}

void PluggablePeer::settleOn(PeerSettledClock& clock, std::function<qint64()> programWritten) {
    clock_ = &clock;
    programWritten_ = std::move(programWritten);
    follow();
}

void PluggablePeer::follow() {
    if (!clock_)
        return;
    if (!peer_) {
        clock_->detach();
        return;
    }
    // What the program wrote before this peer was plugged in never reaches it.
    writtenBefore_ = programWritten_();
    clock_->attach(*peer_, [written = programWritten_, before = writtenBefore_] { return written() - before; });
}

QByteArray PluggablePeer::received() {
    if (!peer_ || !programWritten_)
        return {};
    if (!peer_->settle(programWritten_() - writtenBefore_))
        return {};
    return peer_->received();
}

void PluggablePeer::pull() {
    if (!peer_)
        return;
    pulled_ << peer_->devicePath();
    QFile::remove(link_);
    peer_.reset(); // the peer closes both ends of its line: the program's end hangs up
    follow();
}

bool PluggablePeer::plugBack() {
    if (peer_)
        return true;
    auto peer = std::make_unique<PtyPeer>();
    if (!peer->isOpen()) {
        error_ = peer->error();
        return false;
    }
    if (rules_)
        rules_(*peer);
    QFile::remove(link_);
    if (!QFile::link(peer->devicePath(), link_)) {
        error_ = QStringLiteral("no link %1 to %2").arg(link_, peer->devicePath());
        return false;
    }
    peer_ = std::move(peer);
    follow();
    return true;
}

QStringList PluggablePeer::descriptorsOfPulledDevices() const {
    QStringList held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[PATH_MAX] = {};
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QString raw = QString::fromLocal8Bit(target, n);
        // A pulled device's name may go to a later peer: a descriptor of the old one reads as
        // deleted.
        for (const QString& device : pulled_)
            if (raw == device + QStringLiteral(" (deleted)"))
                held << raw;
    }
    return held;
}

} // namespace testsupport
