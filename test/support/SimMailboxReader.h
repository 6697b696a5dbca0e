#pragma once
// A stand-in for the external GPIB reader program: it serves the mailbox files of a
// folder from a script, polled from the event loop (every event pump of a wait).
//   "S"           records the address and command of OutData.dat, then sets "N";
//   a meter letter writes the next scripted reading into Sampdata.dat, then sets "R";
//   "Q"           notes the quit.
// With responding(false) it behaves like a reader that is not running.

#include <deque>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

namespace testsupport {

class SimMailboxReader {
public:
    struct Command {
        QByteArray record;  // all 40 bytes of OutData.dat
        QByteArray address; // bytes 1-10
        QByteArray command; // bytes 11-40
    };

    explicit SimMailboxReader(QString folder);

    void setResponding(bool on) { responding_ = on; }
    void addReading(const QByteArray& reading) { readings_.push_back(reading); }

    // Looks at the mailbox once.
    void serviceOnce();

    const std::vector<Command>& commands() const { return commands_; }
    QByteArray lastArmedLetter() const { return armed_; }
    int readingsServed() const { return served_; }
    bool quitSeen() const { return quit_; }

    // Raw file contents, for byte checks.
    QByteArray status() const;
    QByteArray outData() const;
    QByteArray sampData() const;
    void writeStatus(const QByteArray& letter) const;

private:
    QByteArray readFile(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    QString folder_;
    bool responding_ = true;
    std::deque<QByteArray> readings_;
    std::vector<Command> commands_;
    QByteArray armed_;
    int served_ = 0;
    bool quit_ = false;
    QTimer timer_;
};

} // namespace testsupport
