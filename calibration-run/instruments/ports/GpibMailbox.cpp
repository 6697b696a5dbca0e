/*
 * Passes commands and readings to and from a separate reader program through small files in one
 * folder. The letter in the status file decides whose turn it is: a sender waits for N, writes the
 * data record, and writes its own letter last, so the reader does not act on a half-prepared
 * record. Fetching a reading goes the other way, data first and then the letter that asks for
 * more. Paths are built anew on each use, so a changed folder applies from the next file access.
 */
#include "calibration-run/instruments/ports/GpibMailbox.h"

#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/files/FileLayer.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "common/text/StoredText.h"

#include <QFileInfo>

namespace runval {

namespace {
const QString kStatusFile = QStringLiteral("SampStat.dat");
const QString kOutDataFile = QStringLiteral("OutData.dat");
const QString kSampDataFile = QStringLiteral("Sampdata.dat");
const QString kReaderProgram = QStringLiteral("IEEEREAD.exe");
// Also compared with the status line in MailboxSendCommand to recognise a timeout, so both places
// must use this one constant.
const QString kTimeoutText = QStringLiteral("GPIB Timeout - Command Not Set");
constexpr double kPollSeconds = 0.02;
} // namespace

GpibMailbox::GpibMailbox(QString folder, common::Clock& clock, StatusSink& status)
    : folder_(std::move(folder)), clock_(clock), status_(status) {}

QString GpibMailbox::statusPath() const {
    return common::files::resolveForWrite(folder_, kStatusFile);
}
QString GpibMailbox::outDataPath() const {
    return common::files::resolveForWrite(folder_, kOutDataFile);
}
QString GpibMailbox::sampDataPath() const {
    return common::files::resolveForWrite(folder_, kSampDataFile);
}

// A missing, empty or unreadable file and a blank letter all give an empty text; `locked` singles
// out the file that exists but could not be read.
QString GpibMailbox::readStatus(bool* locked) const {
    if (locked)
        *locked = false;
    const QString path = statusPath();
    const auto bytes = common::files::readAll(path);
    if (!bytes) {
        if (locked && QFileInfo::exists(path))
            *locked = true;
        return {};
    }
    return common::files::fromWindows1252(bytes->left(1)).trimmed();
}

bool GpibMailbox::writeStatus(const QString& letter) {
    common::files::RecordFile file(statusPath(), 1);
    return file.write(letter.left(1));
}

// Polls until the reader's letter is N. Events are processed meanwhile, so other code of the
// program can run before this returns.
bool GpibMailbox::waitForIdle(bool showProgress) {
    const qint64 start = clock_.monotonicMs();
    for (;;) {
        if (showProgress)
            status_.setStatusText(QStringLiteral("Setting GPIB..."));
        bool locked = false;
        const QString letter = readStatus(&locked);
        if (locked && showProgress)
            status_.setStatusText(QStringLiteral("GPIB Status File Locked"));
        clock_.processEvents();
        // Tested before the time limit, so an N found on the last pass still counts as idle.
        if (letter == QLatin1String("N"))
            return true;
        if (clock_.monotonicMs() - start > static_cast<qint64>(IdleTimeoutSeconds * 1000)) {
            if (showProgress)
                status_.setStatusText(kTimeoutText);
            // After 5000 ms the letter is forced back to N, which discards whatever was waiting
            // and lets the next exchange start at once.
            writeStatus(QStringLiteral("N"));
            return false;
        }
        clock_.waitWithEvents(kPollSeconds);
    }
}

QString GpibMailbox::readerProgram() const {
    return common::files::resolveForWrite(folder_, kReaderProgram);
}

bool GpibMailbox::MailboxStart(common::ProcessService& processes) {
    // Written before the start, so the new reader does not find a letter left from earlier, such
    // as the Q of MailboxQuit. It is written even when the program turns out to be absent.
    writeStatus(QStringLiteral("N"));
    const QString program = readerProgram();
    if (!QFileInfo::exists(program))
        return false;
    return processes.startDetached(program, {}, folder_);
}

bool GpibMailbox::MailboxSendCommand(const QString& address, const QString& expandedCommand,
                                     QString* refusal) {
    // Builds exactly 40 characters, cutting what is too long: address "5" becomes "5" and nine
    // blanks, and a 35-character command loses its last five.
    const QString record = address.left(AddressLength).leftJustified(AddressLength, QLatin1Char(' ')) +
                           expandedCommand.left(CommandLength).leftJustified(CommandLength, QLatin1Char(' '));
    // A character the reader's code page lacks would reach the instrument as another one.
    if (const QString outside = common::text::outsideWindows1252(record); !outside.isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("The command \"%1\" for GPIB address %2 was not sent: the GPIB reader "
                                      "program takes only characters of Windows-1252, which lacks %3.")
                           .arg(expandedCommand, address.trimmed(), outside);
        return false;
    }
    // Cleared first, so a timeout text found after the wait belongs to this send and not to an
    // earlier one.
    status_.setStatusText(QString());
    // A timeout does not hold the command back: the record and the S are still written and the
    // result is true. The text left in the status line is the sign of it.
    waitForIdle(true);
    common::files::RecordFile(outDataPath(), OutDataLength).write(record);
    writeStatus(QStringLiteral("S"));
    if (status_.statusText() != kTimeoutText)
        status_.setStatusText(QString());
    return true;
}

bool GpibMailbox::MailboxArmMeter(const QString& letter, int address) {
    const bool idle = waitForIdle(false);
    // The address is in place before the letter tells the reader to use it.
    const QString record = QString::number(address).leftJustified(AddressLength, QLatin1Char(' '), true) +
                           QString(CommandLength, QLatin1Char(' '));
    common::files::RecordFile(outDataPath(), OutDataLength).write(record);
    // An empty letter leaves the reader idle with the address already in place.
    writeStatus(letter.isEmpty() ? QStringLiteral("N") : letter.left(1));
    return idle;
}

QString GpibMailbox::MailboxFetchReading(const QString& letter) {
    // Read before the letter is written, because the letter asks for the next reading, which would
    // replace this one.
    const QString reading = common::files::RecordFile(sampDataPath(), SampDataLength).read(1);
    writeStatus(letter.isEmpty() ? QStringLiteral("N") : letter.left(1));
    return reading;
}

void GpibMailbox::MailboxRelease() {
    writeStatus(QStringLiteral("N"));
}

// Does not wait for idle, so Q replaces any letter still waiting.
void GpibMailbox::MailboxQuit() {
    writeStatus(QStringLiteral("Q"));
}

// The match is exact, including case. Two models share the letter A, so a letter cannot be turned
// back into a model.
QString GpibMailbox::MeterLetter(const QString& modelCode) {
    static const struct {
        const char* model;
        const char* letter;
    } letters[] = {{"3458", "H"}, {"5075", "T"}, {"1281", "W"},  {"8840", "F"}, {"3245", "I"},
                   {"B905", "C"}, {"4503", "B"}, {"34401", "A"}, {"2000K", "A"}};
    for (const auto& entry : letters)
        if (modelCode == QLatin1String(entry.model))
            return QLatin1String(entry.letter);
    return QStringLiteral("N");
}

} // namespace runval
