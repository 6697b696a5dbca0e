#pragma once
// A scripted serial instrument on the other side of a pseudo-terminal pair. The program
// under test opens devicePath() as its serial port; the peer answers requests from its
// script in a thread of its own: at once, slowly, in pieces, or never.

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <QByteArray>
#include <QString>
#include <thread>
#include <vector>

namespace testsupport {

class PtyPeer {
public:
    struct Answer {
        QByteArray reply;   // empty: take the request and say nothing
        int delayMs = 0;    // before the first byte
        int pieces = 1;     // the reply split into this many parts...
        int pieceGapMs = 0; // ...this far apart
        int times = -1;     // how often the rule answers (-1 always)
    };

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool isOpen() const { return master_ >= 0; }
    QString error() const { return error_; }
    // The device the program opens (the pseudo-terminal's slave side).
    QString devicePath() const { return devicePath_; }

    // When the bytes received since the last answered request end with `request`, the
    // answer is sent. Rules are tried in the order they were added.
    void on(const QByteArray& request, const Answer& answer);
    void on(const QByteArray& request, const QByteArray& reply) { on(request, Answer{reply}); }
    // Forgets every rule: the instrument says nothing until given new ones.
    void clearRules();
    // Sends bytes unasked, after a delay.
    void send(const QByteArray& bytes, int delayMs = 0);

    // Every byte received so far.
    QByteArray received() const;
    void clearReceived();
    // Waits until the received bytes contain `needle`.
    bool waitForReceived(const QByteArray& needle, int timeoutMs) const;

    // Waits until the peer has taken in `programWritten` bytes in all (the program's count
    // of bytes written), has sent every answer they asked for and the program's side of the
    // line holds those answers. A test on a virtual clock calls it before each wait, so that
    // the program sees exactly the replies an instrument would have given by then. False
    // when that does not happen within the time-out.
    bool settle(qint64 programWritten, int timeoutMs = 5000) const;
    // Makes each answer wait until the program's side holds it, as settle() needs (off by
    // default: tests in real time time the pieces of a reply themselves).
    void confirmDelivery(bool on);

private:
    struct Rule {
        QByteArray request;
        Answer answer;
    };
    struct Outgoing {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };
    void run();
    void schedule(const Answer& answer);
    void enqueue(Outgoing item);

    int master_ = -1;
    int slave_ = -1;
    QString devicePath_;
    QString error_;
    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    std::deque<Outgoing> outgoing_;
    QByteArray received_;
    qint64 receivedTotal_ = 0; // not reset by clearReceived()
    bool writing_ = false;
    bool confirmDelivery_ = false;
    QByteArray pending_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
