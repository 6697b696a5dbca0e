#pragma once
// The mailbox of the external GPIB reader program: three one-record files in the
// programs folder.
//   SampStat.dat  1 byte    status letter: N idle, S command waiting, R reading waiting,
//                           Q quit, or the letter of the meter to read
//   OutData.dat   40 bytes  bus address (10, blank padded) and command (30, blank padded)
//   Sampdata.dat  255 bytes the latest reading, blank padded

#include <QString>

namespace common {
class Clock;
class ProcessService;
} // namespace common

namespace runval {

class StatusSink;

class GpibMailbox {
public:
    static constexpr int OutDataLength = 40;
    static constexpr int AddressLength = 10;
    static constexpr int CommandLength = 30;
    static constexpr int SampDataLength = 255;
    // How long a send waits for the reader to become idle.
    static constexpr double IdleTimeoutSeconds = 5.0;

    GpibMailbox(QString folder, common::Clock& clock, StatusSink& status);

    void setFolder(const QString& folder) { folder_ = folder; }
    const QString& folder() const { return folder_; }
    QString statusPath() const;
    QString outDataPath() const;
    QString sampDataPath() const;

    // Status "N", then starts the reader program (IEEEREAD.exe in the folder) without
    // waiting. False when it could not be started.
    bool MailboxStart(common::ProcessService& processes);
    // The reader program's path.
    QString readerProgram() const;
    // Waits (at most 5 s) for "N", writes the address and the expanded command, then "S".
    // The reader takes Windows-1252 only: a command or address with a character outside it is
    // not sent (nothing is written) and false comes back with `refusal` naming the characters.
    bool MailboxSendCommand(const QString& address, const QString& expandedCommand,
                            QString* refusal = nullptr);
    // Waits (at most 5 s) for "N", writes the address, then the meter's letter. False when
    // the reader did not become idle in time (the letter is written all the same).
    bool MailboxArmMeter(const QString& letter, int address);
    // The whole 255-character reading; then asks for the next one with the letter.
    QString MailboxFetchReading(const QString& letter);
    void MailboxRelease();
    void MailboxQuit();

    // The status letter now: empty for a missing or empty file; nullopt-like `locked`
    // when the file exists but cannot be read.
    QString readStatus(bool* locked = nullptr) const;
    bool writeStatus(const QString& letter);

    // The reader's letter for a meter model code ("N" for a model without one).
    static QString MeterLetter(const QString& modelCode);

private:
    bool waitForIdle(bool showProgress);

    QString folder_;
    common::Clock& clock_;
    StatusSink& status_;
};

} // namespace runval
