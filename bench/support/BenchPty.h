#pragma once
// A serial instrument on the other side of a pseudo-terminal for the benchmarks: every line
// that ends in `end` gets the reply `answer` makes of it, at once (an empty reply: none).

#include <atomic>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <QByteArray>
#include <QString>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace bench {

class BenchPty {
public:
    using Answer = std::function<QByteArray(const QByteArray& line)>;

    BenchPty(char end, Answer answer) : end_(end), answer_(std::move(answer)) {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        path_ = QString::fromLocal8Bit(name);
        thread_ = std::thread([this] { run(); });
    }
    ~BenchPty() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(master_);
        ::close(slave_);
    }
    BenchPty(const BenchPty&) = delete;
    BenchPty& operator=(const BenchPty&) = delete;

    QString path() const { return path_; }

private:
    void run() {
        QByteArray line;
        char buffer[256];
        while (!stop_) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                line.append(buffer[i]);
                if (buffer[i] != end_)
                    continue;
                const QByteArray reply = answer_(line);
                if (!reply.isEmpty() &&
                    ::write(master_, reply.constData(), static_cast<size_t>(reply.size())) < 0)
                    return;
                line.clear();
            }
        }
    }

    char end_;
    Answer answer_;
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Writes the request straight on the device and reads until the reply ends with `end`: the
// exchange without any transport, for the baselines. False when the peer did not answer.
inline bool rawExchange(int fd, const QByteArray& request, const QByteArray& end, QByteArray* reply) {
    if (::write(fd, request.constData(), static_cast<size_t>(request.size())) != request.size())
        return false;
    char buffer[256];
    while (!reply->endsWith(end)) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 1000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            reply->append(buffer, n);
    }
    return true;
}

} // namespace bench
