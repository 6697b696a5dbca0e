#pragma once
// Scripting of the simulated GPIB bus library (libgpibsim.so, built next to the test
// executables). The program under test loads the same library through its own loader,
// so both share one bus.

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

class SimGpibBus {
public:
    enum Fault { NoFault = 0, Silent = 1, NoListener = 2, WriteTimeout = 3 };

    SimGpibBus();
    // Path of the simulated library beside the running test executable.
    static QString libraryPath();

    bool loaded() const { return loaded_; }
    QString errorString() const { return error_; }

    // Forgets instruments, descriptors and the call log.
    void reset();
    void addInstrument(int address);
    // After a write of exactly `request` (any write when empty) the next read gets `reply`.
    void reply(int address, const QByteArray& request, const QByteArray& reply);
    void setDefaultReply(int address, const QByteArray& reply);
    void setFault(int address, Fault fault);
    // The instrument takes `writes` more writes, then shows `fault` until it is set again.
    void setFaultAfterWrites(int address, Fault fault, int writes);
    void setBoardFault(bool on);
    // The next `reads` reads of the instrument time out before its replies come.
    void setSilentReads(int address, int reads);
    int openDescriptors() const;
    // Every call so far: "ibdev 0 22 0 13 1 1034", "ibwrt 22 <bytes>", "ibrd 22 30", ...
    std::vector<QByteArray> log() const;
    // The bytes written to one address, one entry per ibwrt.
    std::vector<QByteArray> writes(int address) const;

private:
    QLibrary lib_;
    bool loaded_ = false;
    QString error_;
    void (*reset_)() = nullptr;
    void (*addInstrument_)(int) = nullptr;
    void (*addRule_)(int, const char*, long, const char*, long) = nullptr;
    void (*setDefault_)(int, const char*, long) = nullptr;
    void (*setFault_)(int, int) = nullptr;
    void (*setFaultAfterWrites_)(int, int, int) = nullptr;
    void (*setBoardFault_)(int) = nullptr;
    void (*setSilentReads_)(int, int) = nullptr;
    int (*openDescriptors_)() = nullptr;
    int (*logCount_)() = nullptr;
    long (*logEntry_)(int, char*, long) = nullptr;
};

} // namespace testsupport
