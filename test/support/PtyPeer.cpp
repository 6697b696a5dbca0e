/*
 * Plays a serial device on a pseudo-terminal: the program opens the slave side by its path, and a
 * background thread serves the master side. run() collects incoming bytes, compares their end with
 * the rules and queues the matching answer, then writes queued items once they are due. The rules,
 * queue and received bytes are shared between that thread and the test's calls under mutex_.
 * settle() tells the test when the peer has read a given number of bytes and has nothing left to
 * send.
 */
#include "PtyPeer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

PtyPeer::PtyPeer() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        // The destructor closes only descriptors that are not negative, and no thread was started.
        master_ = slave_ = -1;
        return;
    }
    // Raw line on the slave side, so that nothing is echoed or translated; the peer keeps
    // the slave open so that the master never sees a hang-up between openings.
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    devicePath_ = QString::fromLocal8Bit(name);
    // Started last, since run() uses both descriptors at once.
    thread_ = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer() {
    // run() sees the flag after at most one poll of 20 ms plus any writing in hand; joining before
    // the closes keeps it from using a closed descriptor.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

// Rules are tried in the order added and the first match wins.
void PtyPeer::on(const QByteArray& request, const Answer& answer) {
    std::lock_guard lock(mutex_);
    rules_.push_back(Rule{request, answer});
}

void PtyPeer::clearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

void PtyPeer::send(const QByteArray& bytes, int delayMs) {
    std::lock_guard lock(mutex_);
    enqueue(Outgoing{std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), bytes});
}

// The caller holds mutex_. The queue stays sorted by due time, and upper_bound puts an item after
// those due at the same moment, so equal times go out in the order queued.
void PtyPeer::enqueue(Outgoing item) {
    const auto at = std::upper_bound(outgoing_.begin(), outgoing_.end(), item.due,
                                     [](auto due, const Outgoing& o) { return due < o.due; });
    outgoing_.insert(at, std::move(item));
}

QByteArray PtyPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Dropping pending_ too means a half-received request can no longer complete. receivedTotal_ is
// kept, because settle() compares it with everything the program has written.
void PtyPeer::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
    pending_.clear();
}

bool PtyPeer::waitForReceived(const QByteArray& needle, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (received().contains(needle))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look, for bytes that came during the final sleep or when timeoutMs is 0.
    return received().contains(needle);
}

bool PtyPeer::settle(qint64 programWritten, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // run() counts the bytes and queues their answer under one lock, so a request never
            // shows here as received with its answer not yet queued. An answer still waiting out
            // its delay counts as unsettled.
            if (receivedTotal_ >= programWritten && !writing_ && outgoing_.empty())
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void PtyPeer::confirmDelivery(bool on) {
    std::lock_guard lock(mutex_);
    confirmDelivery_ = on;
}

// The caller holds mutex_, as enqueue() requires.
void PtyPeer::schedule(const Answer& answer) {
    if (answer.reply.isEmpty())
        return;
    // Held between 1 and the reply's length, so that no piece is empty.
    const int pieces = std::max(1, std::min<int>(answer.pieces, static_cast<int>(answer.reply.size())));
    const qsizetype size = answer.reply.size() / pieces;
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.delayMs);
    for (int i = 0; i < pieces; ++i) {
        const qsizetype from = i * size;
        // The last piece takes the remainder: 10 bytes in 3 pieces go out as 3, 3 and 4.
        const qsizetype length = i == pieces - 1 ? answer.reply.size() - from : size;
        enqueue(Outgoing{due, answer.reply.mid(from, length)});
        due += std::chrono::milliseconds(answer.pieceGapMs);
    }
}

void PtyPeer::run() {
    char buffer[4096];
    while (!stop_) {
        int timeoutMs = 20; // how soon a stop is noticed
        {
            std::lock_guard lock(mutex_);
            if (!outgoing_.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    outgoing_.front().due - std::chrono::steady_clock::now());
                // An item due in 7 ms gives a wait of 7, one due in 500 ms gives 20, and an
                // overdue one gives 0.
                timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 20));
            }
        }
        pollfd pfd{master_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, timeoutMs);
        if (ready > 0 && (pfd.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                received_.append(buffer, n);
                receivedTotal_ += n;
                // Gathers across reads, so a request arriving as "AB" and then "C" still matches a
                // rule for "ABC".
                pending_.append(buffer, n);
                for (auto it = rules_.begin(); it != rules_.end(); ++it) {
                    // The request must be the last thing read so far; bytes before it do not
                    // matter.
                    if (!pending_.endsWith(it->request))
                        continue;
                    pending_.clear();
                    schedule(it->answer);
                    // Scheduled first, because erasing the rule destroys its answer; the break
                    // then leaves the loop before the invalid iterator is used. A times of 0 or
                    // less never runs out.
                    if (it->answer.times > 0 && --it->answer.times == 0)
                        rules_.erase(it);
                    break;
                }
            }
        }
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        writing_ = !outgoing_.empty() && outgoing_.front().due <= now;
        while (!outgoing_.empty() && outgoing_.front().due <= now) {
            const QByteArray& bytes = outgoing_.front().bytes;
            // Bytes the program has not read yet, counted so that the wait below can tell the new
            // ones apart.
            int before = 0;
            ::ioctl(slave_, FIONREAD, &before);
            qsizetype written = 0;
            while (written < bytes.size()) {
                const ssize_t w = ::write(master_, bytes.constData() + written,
                                          static_cast<size_t>(bytes.size() - written));
                // The master does not block, so a full line gives EAGAIN and the write is tried
                // again; any other error drops the rest of this item.
                if (w < 0 && errno != EAGAIN && errno != EINTR)
                    break;
                if (w > 0)
                    written += w;
            }
            outgoing_.pop_front();
            // The line hands the bytes to the program's side a moment later: wait until they
            // are there (or, after a short while, assume the program took them), so that
            // settle() means what it says.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (confirmDelivery_) {
                int waiting = 0;
                ::ioctl(slave_, FIONREAD, &waiting);
                // With 5 bytes unread before and 8 written, waits for 13. If the program reads
                // meanwhile the count may never get there, and the time limit ends the wait.
                if (waiting >= before + written || std::chrono::steady_clock::now() >= until)
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
        writing_ = false;
    }
}

} // namespace testsupport
