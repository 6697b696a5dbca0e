/*
 * Reads a calibrator's identity over a serial port and offers it to the user. DownloadForSlot
 * turns the slot into a calibrator name, DownloadCalibratorInfo repeats the query until a reply
 * comes or the user gives up, and the reply is then split into lines from which four values are
 * picked. An empty reply is the one sign of failure between these steps.
 */
#include "setup/core/CalibratorDownload.h"

#include "common/schema/StandardSlots.h"
#include "common/text/EngValue.h"
#include "setup/core/SerialPorts.h"
#include "setup/core/TracRules.h"

#include <QDate>
#include <QSerialPort>

namespace bramik {

namespace {

const QByteArray kTerminator("*0\r\n");
constexpr int kReplyLines = 11;

// The calibrator's date, day first as the laboratory's files hold dates, in the stored form
// ("dd/MM/yyyy") that the register's date box takes whatever the locale; a text that is no
// date stays as it came.
QString storedDownloadDate(const QString& text) {
    const QDate date = common::text::ReadStoredDate(text);
    return date.isValid() ? common::text::StoredDate(date) : text;
}

} // namespace

CalibratorLink::CalibratorLink(common::Clock& clock, common::settings::ComPortMap ports)
    : clock_(clock), ports_(std::move(ports)) {}

QString CalibratorLink::QueryCalibratorRS232(int port, const QString& query, bool* portClosed) {
    QSerialPort serial;
    if (portClosed)
        *portClosed = false;
    // A port that cannot be opened returns "" just as a silent calibrator does; portClosed is what
    // tells the two apart.
    if (port < 1 || !OpenSerial9600(serial, ports_.devicePath(port))) {
        if (portClosed)
            *portClosed = true;
        return {};
    }

    // Lets bytes already received reach the buffer so that the next line can discard them;
    // otherwise they would be taken for the start of the reply.
    serial.waitForReadyRead(0);
    serial.readAll(); // whatever was waiting before the question
    const qint64 sentAt = clock_.monotonicMs();
    serial.write(query.toLatin1() + '\r');
    serial.waitForBytesWritten(1000);

    QByteArray reply;
    for (;;) {
        clock_.waitWithEvents(kPollSeconds);
        serial.waitForReadyRead(0);
        // Tested before reading, so a complete reply is noticed one poll after its last bytes were
        // added.
        if (reply.endsWith(kTerminator))
            break;
        // The time runs from sending, not from the last byte. A reply still coming in at 2.5 s is
        // read on as long as each poll finds bytes waiting; the first empty poll after 2 s ends
        // the wait.
        if (clock_.monotonicMs() - sentAt > static_cast<qint64>(kSilenceSeconds * 1000) &&
            serial.bytesAvailable() == 0)
            break;
        reply += serial.readAll();
    }
    serial.waitForReadyRead(0);
    reply += serial.readAll();
    serial.close();
    return QString::fromLatin1(reply);
}

QString CalibratorQueryLetter(const QString& name) {
    return common::schema::DownloadCommandLetter(name);
}

QStringList SplitCalibratorReply(const QString& reply) {
    QStringList lines{QString()};
    // Example: "A", CR, LF, "B", CR, LF gives "A", "B" and an opened empty line, which the padding
    // below extends to 11 entries.
    for (QChar c : reply) {
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n')) {
            lines.last() = lines.last().trimmed();
            if (lines.size() == kReplyLines)
                break; // characters after line 10 are dropped
            lines << QString();
            continue;
        }
        lines.last() += c;
    }
    // Padding gives callers 11 entries even for a short or empty reply.
    while (lines.size() < kReplyLines)
        lines << QString();
    return lines;
}

CalibratorInfo CalibratorInfoOf(const QStringList& lines) {
    // Trimmed here as well because a last line without its LF is not trimmed by the split; value()
    // gives "" for an index outside the list.
    const auto line = [&](int i) { return lines.value(i).trimmed(); };
    return {line(3), line(4).isEmpty() ? QString() : storedDownloadDate(line(4)), line(6), line(7)};
}

std::optional<CalibratorInfo> DownloadCalibratorInfo(common::DialogService& dialogs, CalibratorLink& link,
                                                     const QString& name, const QString& address) {
    const QString letter = CalibratorQueryLetter(name);
    const auto port = SerialPortOfAddress(address);
    QString reply;
    for (;;) {
        // An address without a COM port leaves the reply empty, so it leads to the same box as a
        // calibrator that does not answer.
        reply = port ? link.QueryCalibratorRS232(*port, letter) : QString();
        if (!reply.isEmpty())
            break;
        const auto answer = dialogs.show(
            name + QStringLiteral(" Not Detected"),
            QStringLiteral("Bramik has not detected a ") + name +
                QStringLiteral(
                    ".\n\nPlease ensure the RS232 lead is plugged into the calibrator RS232 socket and ") +
                address.trimmed() +
                QStringLiteral(" of the computer.\n\nClick RETRY to re-attempt detection, or CANCEL to abort "
                               "detection."),
            common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel);
        if (answer != common::MsgAnswer::Retry)
            return std::nullopt;
    }
    const CalibratorInfo info = CalibratorInfoOf(SplitCalibratorReply(reply));
    const bool use = dialogs.askYesNo(
        QStringLiteral("Confirm Information Download"),
        QStringLiteral("The following information has been downloaded from\nthe ") + name +
            QStringLiteral(" :\n\nSerial Number        : ") + info.serial +
            QStringLiteral("\nCertificate Number : ") + info.certificate +
            QStringLiteral("\nCalibration Date     : ") + common::text::ShownDate(info.date) +
            QStringLiteral("\nCalibration Interval : ") + info.interval +
            QStringLiteral("\n\nDo you want to use this information?"));
    if (!use)
        return std::nullopt;
    return info;
}

std::optional<CalibratorInfo> DownloadForSlot(common::DialogService& dialogs, CalibratorLink& link, int slot,
                                              const QString& address, const std::function<void()>& flash) {
    if (SerialPortOfAddress(address)) {
        const QString name = common::schema::DownloadCalibratorName(slot);
        // A slot without a downloadable calibrator ends quietly, with neither a box nor the flash.
        if (name.isEmpty())
            return std::nullopt;
        return DownloadCalibratorInfo(dialogs, link, name, address);
    }
    if (slot == 1)
        dialogs.show(QStringLiteral("Download 8400 Series Information"),
                     QStringLiteral("Please enter a COM Port before attempting to download the\n8400 Series "
                                    "Mutli-Product Calibrator information."),
                     common::MsgIcon::Exclamation);
    else if (slot == 4)
        dialogs.show(
            QStringLiteral("Download 8500 Calibrator Information"),
            QStringLiteral("Please enter a COM Port before attempting to download the\n8500 Electrical "
                           "Test Equipment Calibrator information."),
            common::MsgIcon::Exclamation);
    // Reached for slots without a box of their own too, so there the flash is the only response.
    if (flash)
        flash();
    return std::nullopt;
}

} // namespace bramik
